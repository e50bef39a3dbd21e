#include "core/log/history.h"

#include "core/settings/workstationname.h"

#include "core/folder/foldernames.h"
#include "core/folder/historyfiles.h"
#include "core/ports/twohalves.h"
#include "core/record/stockrecord.h"
#include "core/stock/stockline.h"
#include "core/text/codepage.h"
#include "core/text/numbers.h"

#include <QMap>

#include <cstring>
#include <utility>

namespace history {

namespace {

const QByteArray kSeparator = transactionlog::kSeparator.toLatin1();
const QByteArray kTimePrefix = transactionlog::kTimePrefix.toLatin1();
// The totals table's columns: code, batch, added and issued, then the amendments.
constexpr qsizetype kTotalsColumnWidth = 12;
constexpr int kKindWidth = 26;

bool sameBytes(QByteArrayView line, QByteArrayView text) {
    return line.size() == text.size() &&
           std::memcmp(line.data(), text.data(), size_t(text.size())) == 0;
}

// Millions of lines go through here in a trace over a year: the kinds are told apart by their
// lengths first, so most lines cost one comparison.
bool isKind(QByteArrayView line) {
    static const QList<QByteArray> kinds = {
        transactionlog::kAddition.toLatin1(), transactionlog::kAmend.toLatin1(),
        transactionlog::kAmendedToZero.toLatin1(), transactionlog::kIssue.toLatin1(),
        transactionlog::kIssueAll.toLatin1()};
    for (const QByteArray& kind : kinds)
        if (sameBytes(line, kind))
            return true;
    return false;
}

// Each byte of the code page as its upper case, where that is one byte too.
struct UpperBytes {
    char of[256];
    UpperBytes() {
        for (int byte = 0; byte < 256; ++byte) {
            const char original = char(byte);
            const QByteArray upper =
                codepage::encode(codepage::toUpper(codepage::decode(QByteArrayView(&original, 1))));
            of[byte] = upper.size() == 1 ? upper[0] : original;
        }
    }
    QByteArray applied(QByteArray bytes) const {
        for (char& c : bytes)
            c = of[static_cast<unsigned char>(c)];
        return bytes;
    }
};

const UpperBytes& upperBytes() {
    static const UpperBytes table;
    return table;
}

// Decides, on the detail line's bytes, whether a record is wanted; the text is put into the
// data folder's code page once, so nothing is decoded but what is found.
class Matcher {
public:
    explicit Matcher(const Query& query) : batch_(query.match == Query::Match::Batch) {
        if (batch_) {
            // A batch is kept as it was typed; it is traced in whatever letter case it is typed.
            patterns_.append(upperBytes().applied(codepage::encode(query.text)));
            return;
        }
        if (query.text.isEmpty())
            return;
        patterns_.append(codepage::encode(query.text));
        const QByteArray upper = codepage::encode(codepage::toUpper(query.text));
        if (upper != patterns_.constFirst())
            patterns_.append(upper);
    }

    bool wants(QByteArrayView detail) const {
        if (batch_) {
            QByteArrayView batch = stockline::batchField(detail);
            while (!batch.isEmpty() && batch.back() == ' ')
                batch.chop(1);
            const QByteArray& wanted = patterns_.constFirst();
            if (batch.size() != wanted.size())
                return false;
            const UpperBytes& upper = upperBytes();
            for (qsizetype i = 0; i < batch.size(); ++i)
                if (upper.of[static_cast<unsigned char>(batch[i])] != wanted[i])
                    return false;
            return true;
        }
        if (patterns_.isEmpty())
            return true;
        for (const QByteArray& pattern : patterns_)
            if (detail.contains(pattern))
                return true;
        return false;
    }

private:
    bool batch_;
    QList<QByteArray> patterns_;
};

QString decodeLine(QByteArrayView line) {
    return codepage::decode(line);
}

// Reads the records of one file of the log's form. A file that is cut inside a record, or holds
// lines that are no record, is read up to there; the rest is reported with the file's name.
void scan(QByteArrayView bytes, const QString& shownName, const QDate& day, const Matcher& matcher,
          Found& found) {
    QByteArrayView lines[4];
    int inRecord = 0;
    qsizetype pos = 0;
    qsizetype lineNumber = 0;
    qsizetype recordLine = 1;
    const auto refuse = [&](const QString& why) {
        found.problems.append(QStringLiteral("%1: %2; the rest of the file was left out")
                                  .arg(shownName, why.arg(recordLine)));
    };
    while (pos < bytes.size()) {
        const void* end = std::memchr(bytes.data() + pos, '\n', size_t(bytes.size() - pos));
        const qsizetype lineEnd = end ? static_cast<const char*>(end) - bytes.data() : bytes.size();
        QByteArrayView line = bytes.sliced(pos, lineEnd - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        pos = lineEnd + 1;
        ++lineNumber;
        lines[inRecord++] = line;
        if (inRecord == 1 && !isKind(line))
            return refuse(QStringLiteral("line %1 does not begin a record of the log"));
        if (inRecord < 4)
            continue;
        inRecord = 0;
        if (lines[2].size() < kTimePrefix.size() ||
            std::memcmp(lines[2].data(), kTimePrefix.constData(), size_t(kTimePrefix.size())) !=
                0 ||
            !sameBytes(lines[3], kSeparator))
            return refuse(QStringLiteral("the record from line %1 on is not whole"));
        if (matcher.wants(lines[1]))
            found.entries.append({day,
                                  {decodeLine(lines[0]), decodeLine(lines[1]), decodeLine(lines[2]),
                                   decodeLine(lines[3])}});
        recordLine = lineNumber + 1;
    }
    if (inRecord != 0)
        refuse(QStringLiteral("it ends inside the record from line %1 on"));
}

// The history days from `first` up to `end`, read and scanned in order.
Found scanDays(const StockRecord& record, const QList<StockRecord::HistoryDay>& days,
               qsizetype first, qsizetype end, const Matcher& matcher) {
    Found found;
    const QString folderPrefix = foldernames::kHistory + u'/';
    for (qsizetype i = first; i < end; ++i) {
        const StockRecord::HistoryDay& day = days[i];
        const FileResult<QByteArray> bytes = record.readHistoryDay(day);
        if (!bytes.ok()) {
            found.problems.append(bytes.error().message());
            continue;
        }
        scan(bytes.value(), folderPrefix + historyfiles::fileName(day.day), day.day, matcher,
             found);
    }
    return found;
}

// Below this many days a second thread costs more than it saves.
constexpr qsizetype kDaysWorthAThread = 16;

}  // namespace

// Reading the days is half the system's work, so a long range is read in two halves at once
// (the Matcher only reads); the records keep the days' order.
FileResult<Found> find(StockRecord& record, const Query& query, const QDate& today) {
    // A day after today was cleared by a workstation whose clock was ahead, and so before now:
    // a range that reaches today reaches it too.
    const FileResult<StockRecord::LogAndHistory> read =
        record.readLogAndHistory(query.from, query.to >= today ? QDate() : query.to);
    if (!read.ok())
        return read.error();
    Found found;
    for (const FileError& unreadable : read.value().unreadable)
        found.problems.append(unreadable.message());
    // When it was really cleared cannot be told, so a range that ends before today may leave out
    // records of its days: the user is told where they are.
    for (const QDate& day : read.value().laterDays)
        if (day > today)
            found.problems.append(
                QStringLiteral("%1/%2: its day is after today (the clock of the workstation that "
                               "cleared the log was ahead), so a search that ends before today "
                               "leaves it out; search up to today to see it")
                    .arg(foldernames::kHistory, historyfiles::fileName(day)));
    const Matcher matcher(query);
    const QList<StockRecord::HistoryDay>& days = read.value().days;
    for (Found& half :
         inTwoHalves(days.size(), kDaysWorthAThread, [&](qsizetype begin, qsizetype end) {
             return scanDays(record, days, begin, end, matcher);
         })) {
        found.entries.append(std::move(half.entries));
        found.problems.append(std::move(half.problems));
    }
    if (query.from <= today && today <= query.to)
        scan(read.value().log, foldernames::kLog, today, matcher, found);
    return found;
}

Found recordsOf(QByteArrayView bytes, const QString& shownName, const QDate& day,
                const Query& query) {
    Found found;
    scan(bytes, shownName, day, Matcher(query), found);
    return found;
}

Effect effectOf(const QString& kind) {
    if (kind == transactionlog::kAddition)
        return Effect::Added;
    if (kind == transactionlog::kIssue || kind == transactionlog::kIssueAll)
        return Effect::Issued;
    return Effect::Amended;
}

QList<Total> totals(const QList<Entry>& entries) {
    QMap<std::pair<QString, QString>, Total> byLine;
    for (const Entry& entry : entries) {
        const QString& detail = entry.record.detail;
        const QString code = stockline::stockCodeField(detail).trimmed().toString();
        const QString batch = stockline::batchField(detail).trimmed().toString();
        Total& total = byLine[{code, batch}];
        total.stockCode = code;
        total.batch = batch;
        const double quantity = stockline::quantityValue(detail);
        switch (effectOf(entry.record.kind)) {
            case Effect::Added:
                total.added += quantity;
                break;
            case Effect::Issued:
                total.issued += quantity;
                break;
            case Effect::Amended:
                ++total.amendments;
                break;
        }
    }
    return byLine.values();
}

QString lineOf(const Entry& entry) {
    return entry.day.toString(QStringLiteral("dd/MM/yyyy")) + u' ' +
           entry.record.timeOfDay().leftJustified(8) + QStringLiteral("  ") +
           entry.record.workstation().leftJustified(workstationname::kWidest) +
           QStringLiteral("  ") + entry.record.kind.leftJustified(kKindWidth) + u' ' +
           entry.record.detail;
}

QStringList linesOf(const QList<Entry>& entries) {
    QStringList lines;
    lines.reserve(entries.size());
    for (const Entry& entry : entries)
        lines.append(lineOf(entry));
    return lines;
}

QString totalsHeading() {
    return QStringLiteral("Stock Code  Batch       Added       Issued      Amendments");
}

QString lineOf(const Total& total) {
    return total.stockCode.leftJustified(kTotalsColumnWidth) +
           total.batch.leftJustified(kTotalsColumnWidth) +
           numberText(total.added).leftJustified(kTotalsColumnWidth) +
           numberText(total.issued).leftJustified(kTotalsColumnWidth) +
           QString::number(total.amendments);
}

QStringList totalLines(const QList<Entry>& entries) {
    QStringList lines;
    for (const Total& total : totals(entries))
        lines.append(lineOf(total));
    return lines;
}

}  // namespace history
