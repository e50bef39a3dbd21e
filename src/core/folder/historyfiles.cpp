#include "core/folder/historyfiles.h"

namespace historyfiles {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
}  // namespace

QString fileName(const QDate& day) {
    return day.toString(kDateFormat) + foldernames::kHistoryExtension;
}

std::optional<QDate> dayOf(const QString& name) {
    // Exactly the form fileName makes: a name read from the folder or from a redo record may be
    // anything, and must not lead anywhere else.
    if (name.size() != kDateFormat.size() + foldernames::kHistoryExtension.size() ||
        !name.endsWith(foldernames::kHistoryExtension))
        return std::nullopt;
    const QDate day = QDate::fromString(name.first(kDateFormat.size()), kDateFormat);
    if (!day.isValid() || fileName(day) != name)
        return std::nullopt;
    return day;
}

FileResult<QString> folderOf(const QString& dataFolder, filesystem::MakeMissing make,
                             const QString& action) {
    const QString path = dataFolder + foldernames::kHistory;
    const FileResult<bool> there =
        filesystem::realFolderAt(path, make, action, QStringLiteral("the data folder"));
    if (!there.ok())
        return there.error();
    return there.value() ? path + u'/' : QString();
}

}  // namespace historyfiles
