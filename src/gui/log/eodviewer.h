#pragma once

#include "core/ports/services.h"

#include <QWidget>

#include <memory>
#include <optional>

class StockRecord;
struct FileError;

namespace Ui {
class EodViewer;
}
class QStringListModel;
namespace transactionlog {
struct Contents;
}
namespace logselection {
struct Selection;
}

// "ORB V2.0 End Of Day File Viewer": the day's log on screen, whole, by kind of record or by a
// text in the stock line, and printed as shown. It only reads the log. It stands beside the main
// window, which stays usable and is shown again when the viewer closes.
class EodViewer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EodViewer)

public:
    EodViewer(StockRecord& record, QWidget& mainWindow, Services services);
    ~EodViewer() override;

    void viewAll();
    void viewKind(const QString& word);
    void search();
    void clearSearch();
    void print();
    void save();
    void closeViewer();

private:
    bool logMissing();
    std::optional<transactionlog::Contents> readLog();
    void show(const QStringList& lines);
    void showSelection(const logselection::Selection& selection);
    void fail(const FileError* error);

    std::unique_ptr<Ui::EodViewer> ui_;
    QStringListModel* results_;
    StockRecord& record_;
    QWidget& mainWindow_;
    Services services_;
};
