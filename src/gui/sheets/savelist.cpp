#include "gui/sheets/savelist.h"

#include "core/ports/clock.h"
#include "core/ports/dialogs.h"
#include "core/sheets/savetable.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Where the chooser opens; a home without a documents folder opens at home. Only the chooser
// looks there: the file itself is written through the folder the user finally chose.
QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

void saveList(const sheets::Table& table, const QString& dataFolder, Dialogs& dialogs,
              const Clock& clock) {
    if (table.rowCount == 0) {
        dialogs.inform(QStringLiteral("There Are No Lines To Save"), messagetitle::info());
        return;
    }
    const QString path = dialogs.saveFileName(
        QStringLiteral("ORB V2.0 Save ") + table.name,
        documentsFolder() + u'/' + sheets::offeredFileName(table, clock.today()),
        {QStringLiteral("Excel Workbook (*.xlsx)"),
         QStringLiteral("Comma Separated Values (*.csv)")});
    if (path.isEmpty())
        return;
    sheets::SaveOutcome outcome;
    {
        const std::unique_ptr<Progress> progress = dialogs.progress(
            QStringLiteral("Saving ") + table.name + QStringLiteral("......Please Wait."));
        outcome = sheets::saveTable(table, path, dataFolder, *progress);
    }
    dialogs.inform(outcome.message, outcome.kind == sheets::SaveOutcome::Kind::Failed
                                        ? messagetitle::orbError()
                                        : messagetitle::info());
}
