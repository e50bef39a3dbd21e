#pragma once

#include "core/sys/syscalls.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// Every state of the disk a power cut could leave while a piece of the program runs, worked out
// from the calls it made through the system-call seam, in the manner of ALICE and CrashMonkey.
//
// The model is the one POSIX promises, not what one file system happens to do. Data written to a
// file is on the disk once that file was flushed (or the whole file system was); an entry made,
// renamed, linked or removed in a folder once that folder was flushed, and a rename between two
// folders needs both: its new name and the removal of its old one reach the disk apart. Until
// then each may be lost on its own: the data of a file may be lost although a later rename of it
// survived, which is why a file is flushed before it is renamed into place.
//
// A cut comes after any number of the operations (each prefix); within a prefix, at most one
// operation not yet on the disk is lost, or one unflushed write is there only in its first
// 4096-byte blocks. Each entry of a folder stands for itself, so a rename still puts its file at
// the new name where the old name never reached the disk; what cannot apply without the lost
// operation (an entry in a folder whose making was lost) is lost with it. So a prefix of k
// operations yields at most 1 + k states, and a few more for writes longer than a block.
namespace crashstates {

// A folder tree as it stands on the disk, by paths relative to its root ("" the root itself).
// Files are numbered, so that two names of one file (hard links) stay one file.
struct Tree {
    QSet<QByteArray> folders;
    QMap<QByteArray, int> files;
    QMap<QByteArray, QByteArray> symbolicLinks;  // where each points
    QHash<int, QByteArray> contents;             // of each file by its number
};

// What stands under `root` now: every folder, file (its bytes) and link.
Tree snapshot(const QString& root);
// Makes the folder `into` (which must not exist) hold `tree`.
void materialise(const Tree& tree, const QString& into);

// Keeps every operation told through the seam while it lives.
class Recording final : public syscalls::Recorder {
public:
    Recording() { syscalls::setRecorder(this); }
    ~Recording() override { syscalls::setRecorder(nullptr); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    void record(const syscalls::Operation& operation) override { operations.append(operation); }

    QList<syscalls::Operation> operations;
};

struct State {
    Tree tree;
    // Reached with every recorded operation issued: the call had returned before the cut.
    bool afterReturn = false;
    QString how;  // which cut and which loss made it, for a failure message
};

struct States {
    int built = 0;          // every cut and loss
    QList<State> distinct;  // less those that left the same tree
};

// The states a cut during or after `operations` could leave, where the tree at `root` was
// `before` when they started. Every operation must act inside `root` (see `outside`).
States crashStates(const Tree& before, const QString& root,
                   const QList<syscalls::Operation>& operations);

// The operations (described) that act on anything outside `root`.
QStringList outside(const QString& root, const QList<syscalls::Operation>& operations);

// An operation in words, its paths relative to `root`.
QString describe(const syscalls::Operation& operation, const QString& root);

}  // namespace crashstates
