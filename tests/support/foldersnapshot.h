#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Every entry below a folder, links by their target, files by their bytes: two snapshots are
// equal only when nothing below the folder changed.
QMap<QString, QByteArray> snapshot(const QString& folder);
