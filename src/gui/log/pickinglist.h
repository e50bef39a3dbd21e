#pragma once

#include "core/ports/services.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class SortedListBox;
class WorkstationState;

// The picking list's own buttons: "Add Text Line", "Clear List" and "Print Pick List", and the
// list saved as a spreadsheet. They ask for no full mode: a view-only workstation may use them.
class PickingList final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QPushButton* addTextLineButton;
        QPushButton* clearListButton;
        QPushButton* printPickListButton;
        SortedListBox* pickingList;
        // Only given the focus back.
        QLineEdit* stockCodeBox;
    };

    PickingList(const Controls& controls, WorkstationState& state, Services services,
                QObject* parent);

    void addTextLine();
    void clear();
    void print();
    void save();

private:
    Controls controls_;
    WorkstationState& state_;
    Services services_;
};
