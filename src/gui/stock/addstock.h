#pragma once

#include "core/platform/services.h"

#include <QObject>

class MainWindow;

// "Add to Stock" and "Add Same": one new stock line for a pallet put away, with its "Addition To
// Stock" record in the log. "Add to Stock" then clears the panel for the next product; "Add
// Same" keeps everything but the location, for more pallets of the same product.
class AddStock final : public QObject {
    Q_OBJECT

public:
    AddStock(MainWindow& window, Services services);

    enum class Then { ClearPanel, KeepAllButLocation };
    void add(Then then);

private:
    bool entriesAccepted();

    MainWindow& window_;
    Services services_;
};
