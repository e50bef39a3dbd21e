#pragma once

#include "core/platform/services.h"

#include <QObject>

class MainWindow;

// The picking list's own buttons: "Add Text Line", "Clear List" and "Print Pick List". They ask
// for no full mode: a view-only workstation may use them too.
class PickingList final : public QObject {
    Q_OBJECT

public:
    PickingList(MainWindow& window, Services services);

    void addTextLine();
    void clear();
    void print();

private:
    MainWindow& window_;
    Services services_;
};
