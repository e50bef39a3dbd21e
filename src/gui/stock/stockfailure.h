#pragma once

#include <QString>

class Dialogs;
class QLineEdit;
struct FileError;

// The end of a stock command whose file work failed: the message for the failure's class (the
// data in use by another workstation, an unusable stock code, or the file and the system's
// reason), then the stock code box emptied, which empties the panel through the lookup, and the
// focus put there for the retry. `lead` goes before the message.
void endStockCommandOnFailure(Dialogs& dialogs, QLineEdit& stockCode, const FileError& error,
                              const QString& lead = {});
