#pragma once

#include <QList>
#include <QString>

// Labels as data, like a printout: the builders produce them, the printer only draws them, and
// tests compare them exactly. What a label shows is a column of items, top to bottom.
struct LabelItem {
    enum class Kind {
        Barcode,  // a Code 128 symbol of `text`, with `text` in the fixed-pitch font under it
        Text,     // a line of `text` alone
    };
    Kind kind = Kind::Text;
    QString text;
    // What the text is, as a refusal names it: "Stock Code", "Batch", "Location".
    QString what = QStringLiteral("Code");
    bool operator==(const LabelItem&) const = default;
};

struct Label {
    QList<LabelItem> items;
    bool operator==(const Label&) const = default;
};

// How labels go on paper: a grid of labels on a sheet (A4, Letter), or one label per page of a
// label printer's roll, the page the size of the label.
struct LabelPaper {
    enum class Kind { Sheet, Roll };
    Kind kind = Kind::Sheet;
    double labelWidthMm = 70;
    double labelHeightMm = 37;
    int columns = 3;  // a sheet's grid; a roll has one label per page
    int rows = 8;
    double pageWidthMm = 210;  // a sheet's paper; a roll's page is the label
    double pageHeightMm = 297;
    bool operator==(const LabelPaper&) const = default;
};

struct LabelPrintout {
    QString name;  // what it is, e.g. "Pallet Label"; names the PDF file when no printer exists
    LabelPaper paper;
    QList<Label> labels;
    QString printer{};  // the printer's name; empty: the system's default printer
    // The place of the first label on the first sheet: 1 the top left, counted along the rows,
    // so a sheet some of whose labels were used before is used up before a fresh one.
    int startAt = 1;
    bool operator==(const LabelPrintout&) const = default;
};

// A roll has one label a page.
inline int labelsPerPage(const LabelPaper& paper) {
    return paper.kind == LabelPaper::Kind::Roll ? 1 : paper.columns * paper.rows;
}

// The place the label after `labels` goes to: the next one of their last sheet, or the first of a
// fresh sheet where they filled it.
inline int placeAfter(const LabelPrintout& labels) {
    return int((labels.startAt - 1 + labels.labels.size()) % labelsPerPage(labels.paper)) + 1;
}
