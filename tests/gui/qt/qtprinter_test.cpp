#include "gui/qt/qtprinter.h"

#include "support/cupsqueue.h"
#include "support/pdfwords.h"
#include "support/tempinstall.h"

#include <QDir>
#include <QPrinterInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The printers are hidden from the program (CUPS asked at an address where none answers), so
// the printout becomes a PDF on every machine, whatever printers it has.
PrintResult printWithoutPrinters(const Printout& printout) {
    qputenv("CUPS_SERVER", "/nonexistent/radu2-no-cups.sock");
    EXPECT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "a printer is still visible";
    QtPrinter printer;
    return printer.print(printout);
}

// A short picking sheet: a bold title, an empty line, a picking line and a text line.
Printout pickingSheet() {
    Printout printout;
    printout.name = QStringLiteral("Picking List");
    printout.add(QStringLiteral("PICKING LIST"), true);
    printout.addEmpty();
    printout.add(QStringLiteral("A02         ABC123      B1          WIDGETS     4"));
    printout.add(QStringLiteral("            ZZZZ text line"));
    return printout;
}

// With no printer installed the printout becomes a PDF whose text keeps the columns.
TEST(QtPrinter, SavesAPdfWithTheLinesInTheirColumnsWhenNoPrinterIsInstalled) {
    TempHome home;
    Printout printout = pickingSheet();
    for (int i = 0; i < 100; ++i)  // runs onto a second page
        printout.add(QStringLiteral("line %1").arg(i));

    const PrintResult result = printWithoutPrinters(printout);
    ASSERT_EQ(result.outcome, PrintResult::Outcome::SavedAsPdf) << result.detail.toStdString();
    EXPECT_TRUE(result.detail.startsWith(home.path(QStringLiteral("Documents/Picking List "))));
    EXPECT_TRUE(result.detail.endsWith(QStringLiteral(".pdf")));

    // In a fixed-pitch font every word must begin at its character column.
    const PdfText pdf = readPdf(result.detail);
    const QList<Word>& words = pdf.words;
    ASSERT_GE(words.size(), 8);
    EXPECT_EQ(words[0].text, QStringLiteral("PICKING"));
    EXPECT_EQ(words[1].text, QStringLiteral("LIST"));
    const Word& a02 = words[2];
    ASSERT_EQ(a02.text, QStringLiteral("A02"));
    const double column = (a02.right - a02.x) / 3;
    const auto columnOf = [&](const Word& word) { return (word.x - a02.x) / column; };
    const QStringList expected = {QStringLiteral("ABC123"),  QStringLiteral("B1"),
                                  QStringLiteral("WIDGETS"), QStringLiteral("4"),
                                  QStringLiteral("ZZZZ"),    QStringLiteral("text")};
    const double expectedColumns[] = {12, 24, 36, 48, 12, 17};
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(words[3 + i].text, expected[i]);
        EXPECT_NEAR(columnOf(words[3 + i]), expectedColumns[i], 0.05) << expected[i].toStdString();
    }
    EXPECT_NEAR(columnOf(words[0]), 0, 0.05);
    EXPECT_EQ(words.last().text, QStringLiteral("99"));
    EXPECT_EQ(pdf.pages, 2);
}

// A quarantined line with its reason is wider than the paper at size 11: what would be drawn past
// the edge still sits in the PDF, so only words inside the page count.
TEST(QtPrinter, PrintsALineWiderThanThePageWholeOnTheNextLineIndented) {
    TempHome home;
    Printout printout;
    printout.name = QStringLiteral("Complete Stock List");
    printout.fontSize = 11;
    const QString wide = QStringLiteral(
        "ABC123      B1          BLUE WIDGET                               10      A01        "
        "BONDED    WET AND DAMAGED BY A FORKLIFT TRUCK");
    ASSERT_GT(wide.size(), 100);
    printout.add(QStringLiteral("A02         ABC123      B1          WIDGETS     4"));
    printout.add(wide);
    printout.add(QStringLiteral("            ZZZZ text line"));

    const PrintResult result = printWithoutPrinters(printout);
    ASSERT_EQ(result.outcome, PrintResult::Outcome::SavedAsPdf) << result.detail.toStdString();
    const PdfText pdf = readPdf(result.detail);
    ASSERT_GT(pdf.pageWidth, 500);
    QStringList inside;
    for (const Word& word : pdf.words)
        if (word.right <= pdf.pageWidth)
            inside.append(word.text);
    const QString expected = QStringLiteral("A02 ABC123 B1 WIDGETS 4 ") + wide.simplified() +
                             QStringLiteral(" ZZZZ text line");
    EXPECT_EQ(inside.join(u' '), expected);

    const Word& a02 = pdf.words[0];
    const double column = (a02.right - a02.x) / 3;
    const auto columnOf = [&](const QString& text) {
        for (const Word& word : pdf.words)
            if (word.text == text)
                return (word.x - a02.x) / column;
        return -1.0;
    };
    EXPECT_NEAR(columnOf(QStringLiteral("BLUE")), 24, 0.05);
    EXPECT_NEAR(columnOf(QStringLiteral("ZZZZ")), 12, 0.05) << "the next line keeps its columns";
    // The piece that went on to the next line stands 4 columns in.
    const Word& last = pdf.words[pdf.words.size() - 4];
    EXPECT_EQ(last.text, QStringLiteral("TRUCK"));
    double lineStart = last.x;
    for (const Word& word : pdf.words)
        if (std::abs(word.y - last.y) <= 1)
            lineStart = std::min(lineStart, word.x);
    EXPECT_NEAR((lineStart - a02.x) / column, 4, 0.05);
}

// The road every printout takes in a warehouse: Qt, CUPS, the queue. The test script starts a
// CUPS server whose default printer, a cups-pdf queue, writes each job as a PDF into the PDF
// folder of the job's user; the sheet is read back from there.
TEST(QtPrinter, PrintsThroughTheDefaultCupsQueue) {
    qunsetenv("CUPS_SERVER");
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    ASSERT_FALSE(queue.isNull())
        << "no default printer: scripts/test.sh starts a CUPS server with a "
           "cups-pdf queue (scripts/start-cups.sh)";
    const QStringList before = queuedPdfs();

    const Printout printout = pickingSheet();
    QtPrinter printer;
    const PrintResult result = printer.print(printout);
    ASSERT_EQ(result.outcome, PrintResult::Outcome::Printed) << result.detail.toStdString();

    // The queue writes the job's PDF a moment later.
    const QString printed = awaitQueuedPdf(before, printout.name);
    ASSERT_FALSE(printed.isEmpty()) << "the queue wrote no PDF of the picking list";
    QStringList words;
    for (int wait = 0; wait < 100 && words.size() < 9; ++wait) {  // until the queue has finished it
        QTest::qWait(100);
        words.clear();
        for (const Word& word : readPdf(printed).words)
            words.append(word.text);
    }
    EXPECT_EQ(words.join(u' '),
              QStringLiteral("PICKING LIST A02 ABC123 B1 WIDGETS 4 ZZZZ text line"));
    QFile::remove(printed);
}

}  // namespace
