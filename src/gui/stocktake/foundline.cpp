#include "gui/stocktake/foundline.h"

#include "core/ports/dialogs.h"
#include "core/reports/listingfailure.h"
#include "core/stock/stockline.h"
#include "core/stocktake/count.h"
#include "core/stocktake/countset.h"
#include "core/text/codepage.h"
#include "core/text/controlcharacters.h"

namespace {

const QString kTitle = QStringLiteral("Found Line");

// One answer, at most `widest` characters; nothing on Cancel or a refusal (told).
std::optional<QString> ask(Dialogs& dialogs, const QString& prompt, qsizetype widest) {
    // A scanner's control characters (GS between fields, a tab) are taken out, as the main
    // window's boxes take them out: no line of the count may hold one.
    const QString answer = withoutControlCharacters(dialogs.input(prompt, kTitle)).trimmed();
    if (answer.isEmpty())
        return std::nullopt;
    if (answer.size() > widest) {
        dialogs.inform(QStringLiteral("Invalid Entry, At Most %1 Characters").arg(widest),
                       messagetitle::info());
        return std::nullopt;
    }
    return answer;
}

}  // namespace

std::optional<FoundLine> askFoundLine(Dialogs& dialogs) {
    const std::optional<QString> code =
        ask(dialogs, QStringLiteral("Stock Code Of The Pallet Found:"), stockline::kKeyWidth);
    if (!code)
        return std::nullopt;
    const std::optional<QString> batch =
        ask(dialogs, QStringLiteral("Its Batch:"), stockline::kKeyWidth);
    if (!batch)
        return std::nullopt;
    const std::optional<QString> description =
        ask(dialogs, QStringLiteral("Its Description:"), stockline::kDescriptionField.width - 2);
    if (!description)
        return std::nullopt;
    const std::optional<QString> counted = ask(dialogs, QStringLiteral("Quantity Counted:"), 6);
    if (!counted)
        return std::nullopt;
    if (const std::optional<QString> refusal = stocktake::refusalOfCountedFigure(*counted)) {
        dialogs.inform(*refusal, messagetitle::info());
        return std::nullopt;
    }
    const std::optional<QString> location =
        ask(dialogs, QStringLiteral("Location Where It Stands:"), stockline::kKeyWidth);
    if (!location)
        return std::nullopt;
    const QString line = stockline::build(*code, *batch, *description, *counted, *location);
    // As adding stock refuses them: a comma splits a line for every reader, and a character
    // without a byte in the files would be lost.
    if (line.contains(u',')) {
        dialogs.inform(QStringLiteral("Invalid Entry Please Remove Any Comma`s"));
        return std::nullopt;
    }
    if (const std::optional<QString> refusal = codepage::refusalOfUnstorable(line)) {
        dialogs.inform(*refusal);
        return std::nullopt;
    }
    return FoundLine{line, *counted};
}

std::optional<int> askAndAddFoundLine(StockRecord& record, Dialogs& dialogs,
                                      stocktake::Count& count) {
    const std::optional<FoundLine> found = askFoundLine(dialogs);
    if (!found)
        return std::nullopt;
    const FileResult<std::optional<QString>> refusal =
        stocktake::addFoundLine(record, count, found->line, found->counted);
    if (!refusal.ok()) {
        reportListingFailure(dialogs, refusal.error());
        return std::nullopt;
    }
    if (refusal.value()) {
        dialogs.inform(*refusal.value(), messagetitle::info());
        return std::nullopt;
    }
    const auto at = std::find_if(
        count.lines.begin(), count.lines.end(),
        [&](const stocktake::CountLine& l) { return l.found == found->line && !l.applied; });
    return int(at - count.lines.begin());
}
