/*
 * Checks that, when no default printer exists, a printout is saved as a PDF under the home's
 * Documents folder with each word starting at its character column. The test builds a two-page
 * printout, prints it, runs pdftotext with -bbox on the saved file and pulls each word's box out
 * of the HTML-like output. The words are sorted into reading order. Each word's start is then
 * measured in columns, one column being a third of the width of the three-letter word A02.
 */
#include "platform/qtprinter.h"

#include "support/tempinstall.h"

#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// With no printer installed the printout becomes a PDF whose text keeps the columns.
TEST(QtPrinter, SavesAPdfWithTheLinesInTheirColumnsWhenNoPrinterIsInstalled) {
    // The PDF path is taken only when no default printer is visible, so with one installed the
    // test would send a real job.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is installed; this test would print on it";
    TempHome home;
    Printout printout;
    printout.name = QStringLiteral("Picking List");
    printout.add(QStringLiteral("PICKING LIST"), true);
    printout.addEmpty();
    printout.add(QStringLiteral("A02         ABC123      B1          WIDGETS     4"));
    printout.add(QStringLiteral("            ZZZZ text line"));
    for (int i = 0; i < 100; ++i)  // runs onto a second page
        printout.add(QStringLiteral("line %1").arg(i));

    QtPrinter printer;
    const PrintResult result = printer.print(printout);
    ASSERT_EQ(result.outcome, PrintResult::Outcome::SavedAsPdf) << result.detail.toStdString();
    EXPECT_TRUE(result.detail.startsWith(home.path(QStringLiteral("Documents/Picking List "))));
    EXPECT_TRUE(result.detail.endsWith(QStringLiteral(".pdf")));

    // pdftotext gives each word with its box; in a fixed-pitch font every word must begin at its
    // character column.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), result.detail, QStringLiteral("-")});
    // waitForFinished gives up after 30 seconds, or returns false at once if pdftotext cannot be
    // started, so the test stops before reading empty output.
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QRegularExpression wordPattern(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    struct Word {
        int page;
        double x, y, right;
        QString text;
    };
    QList<Word> words;
    // Splitting on "<page " leaves the header before the first page at index 0, so pages are read
    // from index 1 and the page count is the piece count less one.
    const QStringList pages = html.split(QStringLiteral("<page "));
    for (int page = 1; page < pages.size(); ++page)
        for (const QRegularExpressionMatch& m : wordPattern.globalMatch(pages[page]))
            words.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4)});
    ASSERT_GE(words.size(), 8) << html.toStdString();
    // In reading order: page by page (they come in page order), then line by line, left to right.
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        // Words whose tops differ by at most one point count as one line and are ordered by x, so
        // small baseline differences inside a line do not split it.
        return a.page != b.page ? a.page < b.page
               : std::abs(a.y - b.y) > 1 ? a.y < b.y
                                          : a.x < b.x;
    });
    EXPECT_EQ(words[0].text, QStringLiteral("PICKING"));
    EXPECT_EQ(words[1].text, QStringLiteral("LIST"));
    const Word& a02 = words[2];
    ASSERT_EQ(a02.text, QStringLiteral("A02"));
    // A02 has three characters, so its box width over three is one character cell in the
    // fixed-pitch font. For example, ABC123 is expected at column 12 because the line pads A02
    // with blanks to twelve characters.
    const double column = (a02.right - a02.x) / 3;
    const auto columnOf = [&](const Word& word) { return (word.x - a02.x) / column; };
    const QStringList expected = {QStringLiteral("ABC123"), QStringLiteral("B1"), QStringLiteral("WIDGETS"),
                                  QStringLiteral("4"), QStringLiteral("ZZZZ"), QStringLiteral("text")};
    // "text" is expected at column 17: twelve blanks, the four letters of ZZZZ and one blank come
    // before it.
    const double expectedColumns[] = {12, 24, 36, 48, 12, 17};
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(words[3 + i].text, expected[i]);
        EXPECT_NEAR(columnOf(words[3 + i]), expectedColumns[i], 0.05) << expected[i].toStdString();
    }
    EXPECT_NEAR(columnOf(words[0]), 0, 0.05);
    EXPECT_EQ(words.last().text, QStringLiteral("99"));
    EXPECT_EQ(pages.size() - 1, 2);
}

}  // namespace
