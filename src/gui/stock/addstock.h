#pragma once

#include "core/ports/services.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class SortedListBox;
class WorkstationState;

// "Add to Stock" and "Add Same": one new stock line for a pallet put away, with its "Addition To
// Stock" record in the log. "Add to Stock" then clears the panel for the next product; "Add
// Same" keeps everything but the location, for more pallets of the same product.
class AddStock final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QPushButton* addButton;
        QPushButton* addSameButton;
        QLineEdit* stockCodeBox;
        QLineEdit* batchBox;
        QLineEdit* descriptionBox;
        QLineEdit* quantityBox;
        QLineEdit* locationBox;
        SortedListBox* stockLineList;
    };

    AddStock(const Controls& controls, WorkstationState& state, Services services, QObject* parent);

    enum class Then { ClearPanel, KeepAllButLocation };
    void add(Then then);

Q_SIGNALS:
    // A line was added and its record written; `line` as it now stands in the stock file.
    void lineAdded(const QString& line);

private:
    bool entriesAccepted();

    Controls controls_;
    WorkstationState& state_;
    Services services_;
};
