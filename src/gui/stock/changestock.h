#pragma once

#include "core/platform/services.h"

#include <QObject>

class MainWindow;
namespace stockchange {
struct Issue;
}

// The commands that change the stock line selected in the stock line list: "Amend Stock",
// "Issue Stock", "Issue All", "Put Stock In Quarantine" and "Remove From Quarantine".
class ChangeStock final : public QObject {
    Q_OBJECT

public:
    ChangeStock(MainWindow& window, Services services);

    void amend();
    void issuePart();
    void issueAll();
    void quarantine();
    void release();

private:
    std::optional<QString> issuableLine();
    void commitIssue(const QString& selected, const stockchange::Issue& issue, const QString& kind);
    QString askReason();
    // "Invalid Quantity", the focus to the quantity box.
    void refuseQuantity();

    MainWindow& window_;
    Services services_;
};
