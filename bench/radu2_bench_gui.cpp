// The operations of the bench that show a window or print, one per run of this process, as
// radu2_bench runs the rest: this tool links the windows and the printer, which the operations
// of the core never load.
//
//   radu2_bench_gui print-list FOLDER          the complete stock list printed, as a PDF where
//                                              no printer is installed
//   radu2_bench_gui save-list FOLDER xlsx|csv  the complete stock list saved as a spreadsheet
//                                              (here, to be paired with print-list in the same
//                                              kind of process)
//   radu2_bench_gui viewer FOLDER              the log viewer's window showing the whole log
//   radu2_bench_gui peer-viewer FOLDER         a list view over a string list model of the log

#include "benchsupport.h"

#include "core/folder/datafolder.h"
#include "core/ports/desktop.h"
#include "core/ports/dialogs.h"
#include "core/printouts/stockprintouts.h"
#include "core/sheets/savetable.h"
#include "core/sheets/stocktables.h"
#include "core/text/codepagelines.h"
#include "core/text/textformat.h"
#include "gui/log/eodviewer.h"
#include "gui/qt/qtprinter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using benchsupport::fail;
using benchsupport::NoClock;

// Printed as a user prints it: the printout laid out and drawn page by page by the program's
// printer, into a PDF (the caller leaves no printer for it to find).
int printList(DataFolder& folder) {
    const std::shared_ptr<const CodePageLines> lines = benchsupport::listing(folder);
    QtPrinter printer;
    const PrintResult result = printer.print(stockprintouts::fullStockList(lines, NoClock()));
    if (result.outcome != PrintResult::Outcome::SavedAsPdf)
        fail("the printout did not come out as a PDF");
    QFile::remove(result.detail);
    return int(lines->size());
}

int saveList(DataFolder& folder, const QString& path) {
    NoProgress quiet;
    const sheets::SaveOutcome saved = sheets::saveTable(
        stocktables::fullStockList(benchsupport::allLines(folder)), path, QString(), quiet);
    if (saved.kind != sheets::SaveOutcome::Kind::Saved)
        fail(qPrintable(saved.message));
    QFile::remove(path);
    return 0;
}

class NoDialogs final : public Dialogs {
public:
    Answer message(const QString&, Buttons, const QString&) override { fail("a message box"); }
    QString input(const QString&, const QString&, const QString&, Entry) override {
        fail("an input box");
    }
    QString saveFileName(const QString&, const QString&, const QStringList&) override {
        fail("a file chooser");
    }
    std::unique_ptr<Progress> progress(const QString&) override {
        return std::make_unique<NoProgress>();
    }
};

class NoPrinter final : public Printer {
public:
    PrintResult print(const Printout&) override { return {}; }
    PrintResult printLabels(const LabelPrintout&) override { return {}; }
    QStringList printerNames() const override { return {}; }
};

class NoDesktop final : public Desktop {
public:
    bool open(const QUrl&) override { return false; }
};

int viewer(const QString& folder) {
    NoDialogs dialogs;
    NoPrinter printer;
    NoClock clock;
    NoDesktop desktop;
    DataFolder data(folder);
    QWidget mainWindow;
    EodViewer viewer(data, mainWindow, {dialogs, printer, clock, desktop, InstallFolder(folder)});
    static_cast<QWidget&>(viewer).show();
    viewer.findChild<QPushButton*>(QStringLiteral("viewAllButton"))->click();
    QApplication::processEvents();
    return viewer.findChild<QListView*>(QStringLiteral("resultList"))->model()->rowCount();
}

int peerViewer(const QString& folder) {
    QFile log(folder + QStringLiteral("eod"));
    if (!log.open(QIODevice::ReadOnly))
        fail("peer log read");
    QStringListModel model(readFields(decodeFileText(log.readAll())));
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(624, 260);
    view.show();
    QApplication::processEvents();
    return model.rowCount();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        fail("usage: radu2_bench_gui OPERATION FOLDER [xlsx|csv]");
    const QByteArray operation = argv[1];
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (operation == "print-list") {
        // No printer to find, so the printout goes to a PDF in this home's documents folder.
        const QByteArray home = QByteArray(argv[2]) + "/../print-home";
        QDir().mkpath(QString::fromLocal8Bit(home + "/Documents"));
        qputenv("HOME", home);
        qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    }
    const QApplication application(argc, argv);
    QString folderPath = QString::fromLocal8Bit(argv[2]);
    if (!folderPath.endsWith(u'/'))
        folderPath += u'/';
    DataFolder folder(folderPath);

    const auto printed = [](int figure) { std::printf("%d\n", figure); };
    const std::map<QByteArray, std::function<void()>> operations = {
        {"print-list", [&] { printed(printList(folder)); }},
        {"save-list",
         [&] {
             printed(saveList(folder, folderPath + QStringLiteral("../saved-list.") +
                                          QString::fromLocal8Bit(argc > 3 ? argv[3] : "xlsx")));
         }},
        {"viewer", [&] { printed(viewer(folderPath)); }},
        {"peer-viewer", [&] { printed(peerViewer(folderPath)); }},
    };
    const auto found = operations.find(operation);
    if (found == operations.end())
        fail("unknown operation");
    found->second();
    return 0;
}
