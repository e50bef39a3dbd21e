#pragma once

#include "core/ports/services.h"
#include "gui/stock/stockentry.h"

#include <QObject>

class QPushButton;
class WorkstationState;
namespace stockchange {
struct Issue;
}

// The commands that change the stock line selected in the stock line list: "Amend Stock",
// "Issue Stock", "Issue All", "Put Stock In Quarantine" and "Remove From Quarantine".
class ChangeStock final : public QObject {
    Q_OBJECT

public:
    struct Controls {
        StockEntry entry;
        QPushButton* amendButton;
        QPushButton* issueButton;
        QPushButton* issueAllButton;
        QPushButton* quarantineButton;
        QPushButton* releaseButton;
    };

    ChangeStock(const Controls& controls, WorkstationState& state, Services services,
                QObject* parent);

    void amend();
    void issuePart();
    void issueAll();
    void quarantine();
    void release();

Q_SIGNALS:
    // Stock was issued: its line for the picking list. Said only once the change stands, so a
    // failed issue leaves the picking list as it was.
    void issued(const QString& pickingLine);

private:
    std::optional<QString> issuableLine();
    void commitIssue(const QString& selected, const stockchange::Issue& issue, const QString& kind);
    QString askReason();
    // "Invalid Quantity", the focus to the quantity box.
    void refuseQuantity();

    Controls controls_;
    WorkstationState& state_;
    Services services_;
};
