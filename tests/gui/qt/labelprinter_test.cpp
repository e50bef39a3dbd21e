#include "gui/qt/qtprinter.h"

#include "core/labels/labelprintout.h"
#include "core/printouts/sendtoprinter.h"
#include "support/cupsqueue.h"
#include "support/pdfwords.h"
#include "support/scripteddialogs.h"
#include "support/tempinstall.h"

#include <QDir>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr double kDotsPerInch = 300;
constexpr double kMmPerInch = 25.4;

// The tools that read the printed labels back; a missing one fails the test, naming its package.
bool toolsArePresent() {
    bool present = true;
    for (const auto& [tool, package] :
         {std::pair{"pdftoppm", "poppler-utils"}, std::pair{"zbarimg", "zbar-tools"},
          std::pair{"pdftotext", "poppler-utils"}})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            ADD_FAILURE() << tool << " is missing: install " << package
                          << " (scripts/install-deps.sh)";
            present = false;
        }
    return present;
}

// Each page of the PDF as the printer's dots would have it: 300 dots per inch, in grey.
QList<QImage> rasterise(const QString& pdf, const QTemporaryDir& work) {
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(kDotsPerInch), QStringLiteral("-gray"),
                    pdf, work.filePath(QStringLiteral("page"))});
    EXPECT_TRUE(pdftoppm.waitForFinished(60000) && pdftoppm.exitCode() == 0)
        << "pdftoppm failed: " << pdftoppm.readAllStandardError().toStdString();
    QList<QImage> pages;
    for (const QString& name :
         QDir(work.path()).entryList({QStringLiteral("page-*.pgm")}, QDir::Files, QDir::Name))
        pages.append(QImage(work.filePath(name)));
    return pages;
}

// What a scanner reads in `image`: each symbol's data, sorted.
QStringList symbolsIn(const QImage& image, const QTemporaryDir& work) {
    const QString file = work.filePath(QStringLiteral("scan.png"));
    EXPECT_TRUE(image.save(file));
    QProcess zbarimg;
    zbarimg.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                              QStringLiteral("--nodbus"), file});
    EXPECT_TRUE(zbarimg.waitForFinished(60000)) << "zbarimg did not finish";
    QStringList symbols =
        QString::fromLatin1(zbarimg.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    symbols.sort();
    return symbols;
}

// The printers are hidden from the program, so the labels become a PDF.
PrintResult printWithoutPrinters(const LabelPrintout& labels) {
    qputenv("CUPS_SERVER", "/nonexistent/radu2-no-cups.sock");
    EXPECT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "a printer is still visible";
    QtPrinter printer;
    return printer.printLabels(labels);
}

LabelItem barcode(const QString& text) {
    return LabelItem{LabelItem::Kind::Barcode, text};
}

LabelItem text(const QString& text) {
    return LabelItem{LabelItem::Kind::Text, text};
}

// Codes in both letter cases, as long as the entry boxes allow (stock code, batch and location
// all take 10 characters), and every character of the code page a symbol carries.
const QStringList kCodes = {
    QStringLiteral("AbCdEfGhIj"), QStringLiteral("abcdefghij"),  QStringLiteral("ABCDEFGHIJ"),
    QStringLiteral("B1c2D3e4F5"), QStringLiteral("A01-B02-C3"),  QStringLiteral("0123456789"),
    QStringLiteral("#&'()*+,-."), QStringLiteral("/:;<=>?@[\\"), QStringLiteral("]^_`{|}~!\""),
    QStringLiteral("$% A B"),
};

// A sheet of 26 labels, so a third of a second A4 sheet is used: each a code over a text line.
// Started at `startAt`, the first sheet's labels before it are left as they are.
LabelPrintout sheetOfLabels(int startAt = 1) {
    LabelPrintout printout;
    printout.name = QStringLiteral("Location Labels");
    printout.startAt = startAt;
    for (int n = 0; n < 26; ++n) {
        const QString code = n < kCodes.size() ? kCodes[n] : QStringLiteral("LOC-%1").arg(n);
        printout.labels.append(
            Label{{barcode(code), text(QStringLiteral("LABEL %1 OF 26").arg(n + 1))}});
    }
    return printout;
}

// Pallet labels on a roll: a stock code and a batch, each under its bars, and the description.
LabelPrintout rollOfLabels() {
    LabelPrintout printout;
    printout.name = QStringLiteral("Pallet Label");
    printout.paper = {LabelPaper::Kind::Roll, 62, 29, 1, 1, 62, 29};
    for (int n = 0; n + 1 < kCodes.size(); n += 2)
        printout.labels.append(Label{{barcode(kCodes[n]), barcode(kCodes[n + 1]),
                                      text(QStringLiteral("BLUE WIDGET 12\u20AC"))}});
    return printout;
}

struct PrintedLabel {
    QStringList symbols;  // sorted
    QString words;        // in reading order
    bool operator==(const PrintedLabel&) const = default;
};

void PrintTo(const PrintedLabel& label, std::ostream* os) {
    *os << "symbols [" << label.symbols.join(QStringLiteral("] [")).toStdString() << "] words \""
        << label.words.toStdString() << '"';
}

// What each label should show: its symbols, and its texts (a symbol's under its bars) in order.
QList<PrintedLabel> expectedLabels(const LabelPrintout& printout) {
    QList<PrintedLabel> expected;
    for (const Label& label : printout.labels) {
        PrintedLabel printed;
        QStringList words;
        for (const LabelItem& item : label.items) {
            if (item.kind == LabelItem::Kind::Barcode)
                printed.symbols.append(item.text);
            words.append(item.text.simplified());
        }
        printed.symbols.sort();
        printed.words = words.join(u' ');
        expected.append(printed);
    }
    return expected;
}

// The place of label `index` counted from the first sheet's first label.
int placeOf(const LabelPrintout& printout, int index) {
    return printout.startAt - 1 + index;
}

// Where label `index` sits on its page, in millimetres: a sheet's grid stands centred on the page.
QRectF labelPlaceMm(const LabelPrintout& printout, int index) {
    const LabelPaper& paper = printout.paper;
    if (paper.kind == LabelPaper::Kind::Roll)
        return QRectF(0, 0, paper.labelWidthMm, paper.labelHeightMm);
    const int onPage = placeOf(printout, index) % (paper.columns * paper.rows);
    const double left = (paper.pageWidthMm - paper.columns * paper.labelWidthMm) / 2;
    const double top = (paper.pageHeightMm - paper.rows * paper.labelHeightMm) / 2;
    return QRectF(left + onPage % paper.columns * paper.labelWidthMm,
                  top + onPage / paper.columns * paper.labelHeightMm, paper.labelWidthMm,
                  paper.labelHeightMm);
}

int pageOf(const LabelPrintout& printout, int index) {
    const LabelPaper& paper = printout.paper;
    return paper.kind == LabelPaper::Kind::Roll
               ? index
               : placeOf(printout, index) / (paper.columns * paper.rows);
}

// The dark dots within 1 mm of the label's edges: the margin keeps everything clear of them.
int darkDotsAtTheEdges(const QImage& label) {
    const int strip = int(kDotsPerInch / kMmPerInch);
    int dark = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            if ((x < strip || y < strip || x >= label.width() - strip ||
                 y >= label.height() - strip) &&
                qGray(label.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

// Each label of the PDF read at its place: the symbols a scanner finds in it and the words in it.
QList<PrintedLabel> readLabels(const QString& pdf, const LabelPrintout& printout) {
    QTemporaryDir work;
    const QList<QImage> pages = rasterise(pdf, work);
    const PdfText pdfText = readPdf(pdf);
    QList<PrintedLabel> labels;
    for (int index = 0; index < printout.labels.size() && pageOf(printout, index) < pages.size();
         ++index) {
        const QRectF mm = labelPlaceMm(printout, index);
        const double dotsPerMm = kDotsPerInch / kMmPerInch;
        const QImage& page = pages[pageOf(printout, index)];
        // The last label of a row or column ends at the page's edge, which may fall inside a dot.
        const QImage label = page.copy(QRectF(mm.topLeft() * dotsPerMm, mm.size() * dotsPerMm)
                                           .toRect()
                                           .intersected(page.rect()));
        EXPECT_EQ(darkDotsAtTheEdges(label), 0) << "label " << index;
        const QRectF points(mm.topLeft() * 72 / kMmPerInch, mm.size() * 72 / kMmPerInch);
        QStringList words;
        for (const Word& word : pdfText.words)
            if (word.page == pageOf(printout, index) + 1 &&
                points.contains(QRectF(word.x, word.y, word.right - word.x, word.bottom - word.y)))
                words.append(word.text);
        labels.append({symbolsIn(label, work), words.join(u' ')});
    }
    return labels;
}

// A sheet started at its 20th label: the first sheet's last five, then 21 of a second sheet.
TEST(LabelPrinter, PrintsLabelsThatScanAsTheirTextOnASheetAndOnARollAsAPdf) {
    ASSERT_TRUE(toolsArePresent());
    for (const LabelPrintout& printout : {sheetOfLabels(), sheetOfLabels(20), rollOfLabels()}) {
        SCOPED_TRACE(printout.name.toStdString());
        TempHome home;
        const PrintResult result = printWithoutPrinters(printout);
        ASSERT_EQ(result.outcome, PrintResult::Outcome::SavedAsPdf) << result.detail.toStdString();
        EXPECT_TRUE(result.detail.startsWith(
            home.path(QStringLiteral("Documents/") + printout.name + u' ')));

        const PdfText pdf = readPdf(result.detail);
        EXPECT_EQ(pdf.pages, pageOf(printout, int(printout.labels.size()) - 1) + 1);
        EXPECT_NEAR(pdf.pageWidth, printout.paper.pageWidthMm * 72 / kMmPerInch, 0.5);
        EXPECT_NEAR(pdf.pageHeight, printout.paper.pageHeightMm * 72 / kMmPerInch, 0.5);
        EXPECT_EQ(readLabels(result.detail, printout), expectedLabels(printout));
    }
}

// In the QtPrinter suite with the other tests that need the CUPS queue. The road labels take in a
// warehouse: Qt, CUPS and the default queue, a cups-pdf printer (see scripts/start-cups.sh) that
// writes each job as a PDF into the job's user's PDF folder. The roll goes to the queue by its
// name, as to a label printer chosen for the labels, among the printers the program lists.
TEST(QtPrinter, PrintsLabelsThatScanThroughTheDefaultCupsQueue) {
    ASSERT_TRUE(toolsArePresent());
    qunsetenv("CUPS_SERVER");
    ASSERT_FALSE(QPrinterInfo::defaultPrinter().isNull())
        << "no default printer: scripts/test.sh starts a CUPS server with a cups-pdf queue "
           "(scripts/start-cups.sh)";
    LabelPrintout namedRoll = rollOfLabels();
    namedRoll.printer = QStringLiteral("radu2-pdf");
    EXPECT_TRUE(QtPrinter().printerNames().contains(namedRoll.printer));
    for (const LabelPrintout& printout : {sheetOfLabels(), namedRoll}) {
        SCOPED_TRACE(printout.name.toStdString());
        const QStringList before = queuedPdfs();
        QtPrinter printer;
        const PrintResult result = printer.printLabels(printout);
        ASSERT_EQ(result.outcome, PrintResult::Outcome::Printed) << result.detail.toStdString();

        // The queue writes the job's PDF a moment later, and finishes it a moment after that.
        const QString printed = awaitQueuedPdf(before, printout.name);
        ASSERT_FALSE(printed.isEmpty()) << "the queue wrote no PDF of the labels";
        const QList<PrintedLabel> expected = expectedLabels(printout);
        qsizetype expectedWords = 0;
        for (const PrintedLabel& label : expected)
            expectedWords += label.words.split(u' ').size();
        for (int wait = 0; wait < 100 && readPdf(printed).words.size() < expectedWords; ++wait)
            QTest::qWait(100);
        const QList<PrintedLabel> labels = readLabels(printed, printout);
        EXPECT_EQ(labels, expected);
        QFile::remove(printed);
    }
}

// The refusals happen before the printer is asked: no PDF is made.
TEST(LabelPrinter, RefusesALabelNoScannerWouldReadAndMakesNoPdf) {
    struct Case {
        LabelPaper paper;
        QString code;
        QString message;
    };
    const Case cases[] = {
        {{LabelPaper::Kind::Sheet, 70, 37, 3, 8, 210, 297},
         QStringLiteral("AB\u20AC1"),
         QStringLiteral("The Character \"\u20AC\" In Stock Code \"AB\u20AC1\" Cannot Be Printed In "
                        "A Barcode")},
        {{LabelPaper::Kind::Roll, 38, 25, 1, 1, 38, 25},
         QStringLiteral("ABCDEFGHIJ"),
         QStringLiteral("Stock Code \"ABCDEFGHIJ\" Is Too Long For A 38 x 25 mm Label")},
    };
    for (const Case& c : cases) {
        TempHome home;
        qputenv("CUPS_SERVER", "/nonexistent/radu2-no-cups.sock");
        LabelItem item = barcode(c.code);
        item.what = QStringLiteral("Stock Code");
        const LabelPrintout printout{QStringLiteral("Pallet Label"), c.paper, {Label{{item}}}};
        QtPrinter printer;
        ScriptedDialogs dialogs;
        dialogs.expectMessage(c.message, QStringLiteral("Info"));
        EXPECT_FALSE(sendLabelsToPrinter(printer, dialogs, printout));
        EXPECT_FALSE(QDir(home.path(QStringLiteral("Documents"))).exists() &&
                     !QDir(home.path(QStringLiteral("Documents"))).isEmpty());
    }
}

// Labels for a printer the system does not have (a label printer unplugged, or renamed) print
// nowhere else: not on the default printer, not as a PDF.
TEST(LabelPrinter, LabelsForAPrinterNotInstalledPrintNothingAndSaySo) {
    TempHome home;
    qputenv("CUPS_SERVER", "/nonexistent/radu2-no-cups.sock");
    LabelPrintout printout = rollOfLabels();
    printout.printer = QStringLiteral("zebra-zd420");
    QtPrinter printer;
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("The Printout Could Not Be Printed\r\nThe printer "
                                         "\"zebra-zd420\" is not installed."),
                          QStringLiteral("ORB Error"));
    EXPECT_FALSE(sendLabelsToPrinter(printer, dialogs, printout));
    EXPECT_TRUE(dialogs.allPlayed());
    EXPECT_FALSE(QDir(home.path(QStringLiteral("Documents"))).exists() &&
                 !QDir(home.path(QStringLiteral("Documents"))).isEmpty());
}

}  // namespace
