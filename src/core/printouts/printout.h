#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct LabelPrintout;

// A whole printout as data: the report builders produce it, the printer only draws it, and tests
// compare its lines exactly.
struct Printout {
    struct Line {
        QString text;
        bool bold = false;
        bool operator==(const Line&) const = default;
    };

    QString name;  // what it is, e.g. "Picking List"; names the PDF file when no printer exists
    QString fontName = QStringLiteral("Courier New");
    int fontSize = 10;
    QList<Line> lines;

    // A body too long to hold as strings (the full stock list of a million lines), made a line at
    // a time as it is drawn; it follows `lines`. Whatever `lineAt` reads, it holds a share of, so
    // a printout kept after its maker is gone still prints.
    struct Body {
        qsizetype count = 0;
        std::function<Line(qsizetype)> lineAt;
    };
    Body body;

    // Every line, `lines` then the body's.
    qsizetype lineCount() const { return lines.size() + body.count; }
    Line lineAt(qsizetype i) const {
        return i < lines.size() ? lines[i] : body.lineAt(i - lines.size());
    }
    // Every line at once: for printouts known to be short, and for checking them.
    QList<Line> allLines() const;

    // A printout whose first line is its title, moved `indent` blanks in to stand centred.
    static Printout titled(const QString& name, int fontSize, int indent, const QString& title,
                           bool bold = false);
    // A titled printout that is dated: after the title come `beforeDate` (most printouts set the
    // date off by one empty line), then `dateLine` and an empty line.
    static Printout titledAndDated(const QString& name, int fontSize, int indent,
                                   const QString& title, const QList<Line>& beforeDate,
                                   const QString& dateLine);

    void add(const QString& text, bool bold = false) { lines.append(Line{text, bold}); }
    void addEmpty() { lines.append(Line{}); }
    // Each line followed by an empty one, leaving room for ticks and hand-written figures.
    void addDoubleSpaced(const QList<QString>& texts) {
        lines.reserve(lines.size() + 2 * texts.size());
        for (const QString& text : texts) {
            add(text);
            addEmpty();
        }
    }
};

// The pieces a printed line takes on a page `columns` characters wide: a longer line goes on
// over the next lines, each indented, so nothing is lost at the page's edge; a line that fits
// stays whole and keeps its columns.
QStringList wrappedToWidth(const QString& text, int columns);

// Where a printout went, or why it did not.
struct PrintResult {
    enum class Outcome { Printed, SavedAsPdf, Failed };
    Outcome outcome = Outcome::Printed;
    QString detail;  // the PDF's path, or the reason for the failure
};

class Printer {
public:
    virtual ~Printer() = default;
    virtual PrintResult print(const Printout& printout) = 0;
    // Labels, each symbol drawn as vector bars at the printer's resolution, on the printer they
    // name. One that is not installed prints nothing and fails, naming it.
    virtual PrintResult printLabels(const LabelPrintout& labels) = 0;
    // The names of the system's printers, for a choice of where labels go.
    virtual QStringList printerNames() const = 0;
};
