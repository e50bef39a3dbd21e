#pragma once

#include <QByteArray>
#include <QString>

namespace sheets {

// The bytes of a saved list, made in memory before any of them reaches the chosen folder, so a
// failure or a cancel leaves nothing behind there.
struct MadeFile {
    enum class Outcome { Made, Cancelled, Failed };
    Outcome outcome = Outcome::Made;
    QByteArray bytes;
    QString failure;  // why it could not be made, in the user's words
};

}  // namespace sheets
