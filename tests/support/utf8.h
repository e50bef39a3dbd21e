#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

// Test texts written as they read: the sources are UTF-8, and the build takes no char* as a
// QString unasked.
inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

inline QStringList u8List(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list.append(u8(text));
    return list;
}
