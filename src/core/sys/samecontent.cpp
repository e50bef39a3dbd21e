#include "core/sys/filesystem.h"

#include <algorithm>
#include <cstring>

// Comparing what files hold, a piece at a time: a backup compares a file with its copy before it
// writes the copy again, and neither may be held whole.
namespace filesystem {
namespace {

constexpr qsizetype kPiece = 64 * 1024;

}  // namespace

FileResult<bool> sameContent(QByteArrayView bytes, const OpenFile& file, const QString& path) {
    if (file.size() != bytes.size())
        return false;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (qsizetype offset = 0;; offset += kPiece) {
        const FileResult<qsizetype> n = readPiece(file.fd(), path, piece.data(), kPiece, offset);
        if (!n.ok())
            return n.error();
        if (n.value() != std::min(kPiece, bytes.size() - offset) ||
            std::memcmp(piece.constData(), bytes.data() + offset, size_t(n.value())) != 0)
            return false;
        if (n.value() < kPiece)
            return true;
    }
}

FileResult<bool> sameContent(const OpenFile& a, const OpenFile& b, const QString& pathOfA,
                             const QString& pathOfB) {
    QByteArray pieceA(kPiece, Qt::Uninitialized), pieceB(kPiece, Qt::Uninitialized);
    for (qint64 offset = 0;; offset += kPiece) {
        const FileResult<qsizetype> n = readPiece(a.fd(), pathOfA, pieceA.data(), kPiece, offset);
        if (!n.ok())
            return n.error();
        const FileResult<qsizetype> m = readPiece(b.fd(), pathOfB, pieceB.data(), kPiece, offset);
        if (!m.ok())
            return m.error();
        if (n.value() != m.value() ||
            std::memcmp(pieceA.constData(), pieceB.constData(), size_t(n.value())) != 0)
            return false;
        if (n.value() < kPiece)
            return true;
    }
}

}  // namespace filesystem
