/*
 * Writes a Table as a one-sheet .xlsx workbook in memory and returns its bytes. xlsxFile opens an
 * anonymous file and has libxlsxwriter write to it through its /proc path in constant-memory mode.
 * It drives SheetWriter in the only order that mode allows: header, every row by rising index,
 * finish, then workbook_close. Rows are fetched one at a time from Table::row, and progress is
 * asked every 1024 rows. A cancel or a library error returns at once, and the unique_ptr frees the
 * unfinished workbook; after a successful close, bytesOf reads the file back.
 */
#include "core/sheets/xlsxfile.h"

#include "core/sheets/cellformat.h"
#include "core/sys/syscalls.h"

#include <xlsxwriter.h>

#include <QDate>

#include <cerrno>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace sheets {
namespace {

// Progress is asked at row 0 and at every 1024th row after it.
constexpr qsizetype kRowsBetweenProgress = 1024;
constexpr int kWidestColumn = 60;
// The read-back grows its buffer by 1 MiB per read.
constexpr qsizetype kReadPiece = 1 << 20;

// A workbook given up on (a failure, a cancel) is freed without writing the rest of it.
struct WorkbookFreer {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookFreer>;

// Closes the anonymous file on every return path of xlsxFile, after bytesOf has read it on
// success.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

MadeFile failed(const QString& why) {
    return {MadeFile::Outcome::Failed, {}, why};
}

MadeFile libraryFailed(lxw_error error) {
    return failed(QStringLiteral("The Workbook Could Not Be Written: ") +
                  QString::fromUtf8(lxw_strerror(error)));
}

// A spreadsheet's date: days since 30 December 1899; its time: the fraction of a day.
double serialOf(const QDate& date) {
    // Example: 1 January 1900 gives 2.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}
double serialOf(const QTime& time) {
    // Example: 18:00:00 is 64,800,000 ms, giving 0.75.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

// "A1"-style name of a column, counted from 0.
QString columnName(int column) {
    // Bijective base 26. Column 25 gives n = 26 and "Z". Column 26 gives n = 27: (27 - 1) % 26 = 0
    // prepends 'A', then n = 1 prepends another 'A', giving "AA".
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

class SheetWriter {
public:
    // The three formats belong to the workbook and are used by every cell written with them;
    // widths_ and totals_ hold one entry per column.
    SheetWriter(lxw_workbook* workbook, const Table& table)
        : table_(table),
          sheet_(workbook_add_worksheet(workbook, table.name.toUtf8().constData())),
          bold_(workbook_add_format(workbook)),
          date_(workbook_add_format(workbook)),
          time_(workbook_add_format(workbook)),
          widths_(table.columns.size(), 0),
          totals_(table.columns.size(), 0.0) {
        format_set_bold(bold_);
        format_set_num_format(date_, "dd/mm/yyyy");
        format_set_num_format(time_, "hh:mm:ss");
    }

    // The header row, and what applies to the whole sheet: rows stream out in order, so the
    // library takes ranges that begin at the header only before the rows.
    lxw_error header() {
        worksheet_freeze_panes(sheet_, 1, 0);
        // The filter covers the header at row 0 and the data rows 1 to rowCount, leaving out the
        // total row that finish puts below them.
        if (lxw_error e = worksheet_autofilter(sheet_, 0, 0, lxw_row_t(table_.rowCount),
                                               lxw_col_t(table_.columns.size() - 1)))
            return e;
        for (int c = 0; c < table_.columns.size(); ++c) {
            const QString& heading = table_.columns[c].heading;
            widen(c, heading);
            if (lxw_error e = worksheet_write_string(sheet_, 0, lxw_col_t(c),
                                                     heading.toUtf8().constData(), bold_))
                return e;
        }
        return LXW_NO_ERROR;
    }

    lxw_error row(lxw_row_t at, const Row& cells) {
        // Cells past the last column are ignored, and a short row leaves its last columns blank;
        // empty cells are skipped, so they neither widen the column nor reach write.
        for (int c = 0; c < table_.columns.size() && c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            if (std::holds_alternative<std::monostate>(cell))
                continue;
            widen(c, cellText(cell));
            if (lxw_error e = write(at, lxw_col_t(c), cell))
                return e;
        }
        return LXW_NO_ERROR;
    }

    // The total row under the rows, and each column's width, known once every row is out.
    lxw_error finish() {
        // Counted from 0, the data rows are 1 to rowCount, so the total goes in the row right
        // after them. Example: with 3 rows, the data is sheet rows 2 to 4 in A1 terms, column E's
        // range is E2:E4, and the total sits in sheet row 5.
        const lxw_row_t lastRow = lxw_row_t(table_.rowCount);
        const lxw_row_t totalRow = lastRow + 1;
        bool labelled = false;
        for (int c = 0; c < table_.columns.size(); ++c) {
            if (!table_.columns[c].totalled)
                continue;
            // The label goes into column 0 once, and only when the first totalled column is not
            // column 0, so it never takes the place of that column's total.
            if (!labelled && c > 0) {
                if (lxw_error e = worksheet_write_string(sheet_, totalRow, 0, "Total", bold_))
                    return e;
                labelled = true;
            }
            const QString range =
                columnName(c) + u'2' + u':' + columnName(c) + QString::number(lastRow + 1);
            // SUBTOTAL with 109 sums only the rows a filter leaves visible; totals_[c] is stored
            // as the value shown until the formula is recalculated.
            const QByteArray formula = (QStringLiteral("=SUBTOTAL(109,") + range + u')').toUtf8();
            if (lxw_error e = worksheet_write_formula_num(sheet_, totalRow, lxw_col_t(c),
                                                          formula.constData(), bold_, totals_[c]))
                return e;
        }
        // Each width is the longest text seen plus 2, at most 60.
        for (int c = 0; c < table_.columns.size(); ++c)
            if (lxw_error e =
                    worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                         std::min(widths_[c] + 2, kWidestColumn), nullptr))
                return e;
        return LXW_NO_ERROR;
    }

private:
    lxw_error write(lxw_row_t at, lxw_col_t c, const Cell& cell) {
        // Text goes in as a string and is never parsed, so "000123" and "=x" stay as typed.
        if (const auto* text = std::get_if<QString>(&cell))
            return worksheet_write_string(sheet_, at, c, text->toUtf8().constData(), nullptr);
        if (const auto* number = std::get_if<double>(&cell)) {
            // Every number written adds to its column's running total, which finish uses for the
            // totalled columns.
            totals_[c] += *number;
            return worksheet_write_number(sheet_, at, c, *number, nullptr);
        }
        if (const auto* date = std::get_if<QDate>(&cell))
            return worksheet_write_number(sheet_, at, c, serialOf(*date), date_);
        // Reached only with a QTime: row() skips the empty alternative, and the other three are
        // handled above.
        return worksheet_write_number(sheet_, at, c, serialOf(std::get<QTime>(cell)), time_);
    }

    void widen(int column, const QString& text) {
        widths_[column] = std::max(widths_[column], int(text.size()));
    }

    const Table& table_;
    lxw_worksheet* sheet_;
    lxw_format* bold_;
    lxw_format* date_;
    lxw_format* time_;
    QList<int> widths_;
    QList<double> totals_;
};

// The bytes the library wrote to the file in memory, read in pieces to its end.
MadeFile bytesOf(int fd) {
    MadeFile made;
    for (;;) {
        const qsizetype at = made.bytes.size();
        // Room for one more piece is made, then cut back to what pread returned. pread reads at an
        // explicit offset, so the file position the library left does not matter; a read of 0
        // bytes marks the end.
        made.bytes.resize(at + kReadPiece);
        const ssize_t got = syscalls::pread(fd, made.bytes.data() + at, kReadPiece, off_t(at));
        if (got < 0)
            return failed(QStringLiteral("The Workbook Could Not Be Read Back: ") +
                          QString::fromLocal8Bit(std::strerror(errno)));
        made.bytes.resize(at + got);
        if (got == 0)
            return made;
    }
}

}  // namespace

MadeFile xlsxFile(const Table& table, Progress& progress) {
    // Two rows beyond the data are needed, the header and the total, so 1,048,574 rows is the most
    // that fits.
    if (table.rowCount + 2 > kMostWorksheetRows)
        return failed(
            QStringLiteral("The List Has Too Many Lines For A Workbook, Save It As .csv"));
    // The library can only write to a path; a file in memory takes it, so nothing of a half-made
    // workbook ever stands in a folder.
    const Descriptor memory{syscalls::anonymousFile("radu2-workbook")};
    if (memory.fd < 0)
        return failed(QStringLiteral("The Workbook Could Not Be Made In Memory: ") +
                      QString::fromLocal8Bit(std::strerror(errno)));
    // The library opens this path, which names the anonymous file through its descriptor.
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(memory.fd);
    lxw_workbook_options options{};
    // Constant-memory mode writes each row out once a later row begins, which is why rows must
    // arrive in rising order.
    options.constant_memory = LXW_TRUE;
    Workbook workbook(workbook_new_opt(path.constData(), &options));
    if (!workbook)
        return libraryFailed(LXW_ERROR_MEMORY_MALLOC_FAILED);
    SheetWriter sheet(workbook.get(), table);
    if (lxw_error e = sheet.header())
        return libraryFailed(e);
    for (qsizetype i = 0; i < table.rowCount; ++i) {
        // A cancel returns before the workbook is closed; the unique_ptr then frees it, and the
        // memory file is closed unread.
        if (i % kRowsBetweenProgress == 0 && !progress.carryOn(i, table.rowCount))
            return {MadeFile::Outcome::Cancelled, {}, {}};
        if (lxw_error e = sheet.row(lxw_row_t(i + 1), table.row(i)))
            return libraryFailed(e);
    }
    if (lxw_error e = sheet.finish())
        return libraryFailed(e);
    // A last report at the full count; its answer is not used, since every row is already out.
    progress.carryOn(table.rowCount, table.rowCount);
    // workbook_close writes the file and frees the workbook, so ownership is released first to
    // keep the unique_ptr from freeing it a second time.
    if (lxw_error e = workbook_close(workbook.release()))
        return libraryFailed(e);
    return bytesOf(memory.fd);
}

}  // namespace sheets
