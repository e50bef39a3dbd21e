#pragma once

#include <QString>

// The names of the data folder's own files and folders, in one place: every other file asks here,
// so a name is spelled once and none of them can be taken for a stock code by accident.
namespace foldernames {

inline const QString kLog = QStringLiteral("eod");                   // the day's transaction log
inline const QString kWarning = QStringLiteral("WARNING.TXT");       // tells people not to edit
inline const QString kHistory = QStringLiteral("History");           // cleared days, one file each
inline const QString kHistoryExtension = QStringLiteral(".eod");     // "<yyyy-mm-dd>.eod"
inline const QString kBackup = QStringLiteral("Backup");             // the copies
inline const QString kBackupNote = QStringLiteral("Backup.txt");     // when the last backup was
inline const QString kPrevious = QStringLiteral("Previous");         // older copies, by generation
inline const QString kManifest = QStringLiteral(".manifest");        // what each copy was made of
inline const QString kGenerations = QStringLiteral(".generations");  // the generations made
inline const QString kBackupLock = QStringLiteral(".backup-lock");   // one backup at a time
inline const QString kWriterLock = QStringLiteral(".lock");          // one writer at a time
inline const QString kRedo = QStringLiteral(".intent");              // the change being committed
inline const QString kWork = QStringLiteral(".work");                // files being written

// Names the older program left in data folders; they hold no stock.
inline const QString kOldSiteFile = QStringLiteral("data1");
inline const QString kOldAllData = QStringLiteral("alldat");
inline const QString kOldTemp = QStringLiteral("temp");

}  // namespace foldernames
