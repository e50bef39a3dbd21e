#pragma once

#include <QChar>
#include <QString>

// Control characters (tab, CR, LF, a scanner's group separator, DEL, the C1 range): the data
// files can hold most of them as bytes, where they would break the fixed columns of a stock line
// and the lines of the log, so no text a command writes may hold one.
inline bool isControlCharacter(QChar c) {
    return c.category() == QChar::Other_Control;
}

inline QString withoutControlCharacters(QString text) {
    text.removeIf(isControlCharacter);
    return text;
}
