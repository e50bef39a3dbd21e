/*
 * Turns the XML that pdftotext -bbox writes into words with their boxes in points, page numbers
 * and text. The first page's size is read from the first page tag, and words are collected page by
 * page. They are then put in reading order: by page, then by line, then left to right.
 */
#include "support/pdfwords.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// pdftotext writes a word's text as XML.
QString unescaped(QString text) {
    // "&amp;" comes last so that "&amp;lt;" becomes "&lt;" rather than "<".
    const std::pair<const char*, char16_t> entities[] = {
        {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&apos;", u'\''}, {"&amp;", u'&'}};
    for (const auto& [entity, character] : entities)
        text.replace(QString::fromLatin1(entity), QChar(character));
    return text;
}

}  // namespace

PdfText readPdf(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A failed or slow run is recorded as a failure; the words found in whatever output there is
    // are still returned.
    EXPECT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (poppler-utils) did not run";
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QRegularExpression wordPattern(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    PdfText pdf;
    const QRegularExpressionMatch page =
        QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""))
            .match(html);
    pdf.pageWidth = page.captured(1).toDouble();
    pdf.pageHeight = page.captured(2).toDouble();
    // The piece before the first "<page " is the header, so pages number from 1 and the count is
    // one less than the pieces.
    const QStringList pages = html.split(QStringLiteral("<page "));
    pdf.pages = int(pages.size()) - 1;
    for (int page = 1; page < pages.size(); ++page)
        for (const QRegularExpressionMatch& m : wordPattern.globalMatch(pages[page]))
            pdf.words.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                              m.captured(3).toDouble(), m.captured(4).toDouble(),
                              unescaped(m.captured(5))});
    // Page by page (they come in page order), then line by line, left to right.
    std::stable_sort(pdf.words.begin(), pdf.words.end(), [](const Word& a, const Word& b) {
        // Words whose tops differ by at most one point count as one line: tops at 100.4 and 100.9
        // are ordered by x, while 100 and 101.5 are ordered by y.
        return a.page != b.page ? a.page < b.page : std::abs(a.y - b.y) > 1 ? a.y < b.y : a.x < b.x;
    });
    return pdf;
}
