#include "core/datafolder/historyfiles.h"

namespace historyfiles {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kExtension = QStringLiteral(".eod");
}  // namespace

QString fileName(const QDate& day) {
    return day.toString(kDateFormat) + kExtension;
}

std::optional<QDate> dayOf(const QString& name) {
    // Exactly the form fileName makes: a name read from the folder or from a redo record may be
    // anything, and must not lead anywhere else.
    if (name.size() != kDateFormat.size() + kExtension.size() || !name.endsWith(kExtension))
        return std::nullopt;
    const QDate day = QDate::fromString(name.first(kDateFormat.size()), kDateFormat);
    if (!day.isValid() || fileName(day) != name)
        return std::nullopt;
    return day;
}

}  // namespace historyfiles
