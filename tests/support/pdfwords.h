#pragma once

#include <QList>
#include <QString>

struct Word {
    int page;                    // from 1
    double x, y, right, bottom;  // in points from the page's top left corner
    QString text;
};

struct PdfText {
    double pageWidth = 0;  // of the first page, in points
    double pageHeight = 0;
    int pages = 0;
    QList<Word> words;  // in reading order
};

// Every word of the PDF with its box, as pdftotext (poppler-utils) gives them.
PdfText readPdf(const QString& path);
