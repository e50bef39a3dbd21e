/*
 * Works out the disk states a power cut could leave. It replays operations recorded through the
 * system-call seam on a model of a folder tree. snapshot reads a real folder into a Tree, and
 * materialise writes a Tree back out. crashStates first resolves the operations into Steps that
 * carry file numbers. It then finds, for each step, the first later flush that puts it on the
 * disk. Finally it rebuilds the tree for every prefix of the steps, with one unflushed step lost
 * or cut short, and keeps each distinct tree once, keyed by a hash of its contents.
 */
#include "support/crashstates.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace crashstates {
namespace {

using Kind = syscalls::Operation::Kind;

// The size at which an unflushed write may be cut short. For example, a write of 10000 bytes at
// offset 5000 crosses boundaries 8192 and 12288, so states keeping only its first 3192 and 7288
// bytes are built.
constexpr qint64 kBlock = 4096;

// An empty relative path names the root itself, so no slash is added.
QByteArray pathIn(const QByteArray& base, const QByteArray& relative) {
    return relative.isEmpty() ? base : base + '/' + relative;
}

// The folder holding a name, or "" (the root) for a name with no slash: "a/b" gives "a" and "a"
// gives "".
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash);
}

// The root as the seam tells paths: absolute, through no link, without a closing '/'.
QByteArray canonical(const QString& root) {
    char resolved[PATH_MAX];
    // When the root cannot be resolved, a non-fatal failure is recorded and the unresolved name is
    // used, so later comparisons with recorded paths may simply not match.
    if (!::realpath(QFile::encodeName(root).constData(), resolved)) {
        ADD_FAILURE() << "cannot resolve " << root.toStdString();
        return QFile::encodeName(root);
    }
    return QByteArray(resolved);
}

// Gives "" for the root itself, the rest after root + '/' for a path below it, and nullopt
// otherwise; requiring the slash keeps "/x/ab" from counting as below "/x/a".
std::optional<QByteArray> relativeTo(const QByteArray& root, const QByteArray& path) {
    if (path == root)
        return QByteArray();
    if (path.startsWith(root + '/'))
        return path.mid(root.size() + 1);
    return std::nullopt;
}

bool stands(const Tree& tree, const QByteArray& path) {
    return tree.folders.contains(path) || tree.files.contains(path) ||
           tree.symbolicLinks.contains(path);
}

// files and symbolicLinks are sorted maps, so only the first key at or after folder + '/' can
// start with that prefix and needs checking; folders is an unordered set and is scanned whole.
bool holdsAnything(const Tree& tree, const QByteArray& folder) {
    const QByteArray inside = folder + '/';
    const auto under = [&](const QByteArray& path) { return path.startsWith(inside); };
    const auto file = tree.files.lowerBound(inside);
    const auto link = tree.symbolicLinks.lowerBound(inside);
    return (file != tree.files.cend() && under(file.key())) ||
           (link != tree.symbolicLinks.cend() && under(link.key())) ||
           std::any_of(tree.folders.cbegin(), tree.folders.cend(), under);
}

// Writing past the end pads with zero bytes first. For example, 3 bytes of content with 2 bytes
// written at offset 5 grow to 7 bytes, bytes 3 and 4 zero.
void putBytes(QByteArray& content, qint64 offset, const QByteArray& bytes) {
    if (content.size() < offset + bytes.size())
        content.append(QByteArray(offset + bytes.size() - content.size(), '\0'));
    content.replace(offset, bytes.size(), bytes);
}

// An operation with its paths relative to the root, and the file it acts on numbered as in
// the tree.
struct Step {
    Kind kind;
    QByteArray path;
    // The new name for Rename and Link.
    QByteArray target;
    int file = -1;  // made, written, cut, flushed, renamed or linked
    // Where a Write starts, and the new length for a Truncate.
    qint64 offset = 0;
    QByteArray bytes;
};

// How much of one operation reached the disk.
enum class Part {
    Whole,
    Lost,
    NewNameOnly,      // a rename whose old name stayed too
    OldNameGoneOnly,  // a rename whose new name was lost
    FirstBytes,       // a write cut at a block boundary
};

// Takes the name out of the tree, and everything under it where it is a folder.
void forget(Tree& tree, const QByteArray& path) {
    tree.files.remove(path);
    tree.symbolicLinks.remove(path);
    // QSet::remove tells whether the name was a folder; only then is its subtree removed. Contents
    // stay keyed by file number even when no name is left, and keyOf ignores them.
    if (!tree.folders.remove(path))
        return;
    const QByteArray inside = path + '/';
    const auto under = [&](const QByteArray& each) { return each.startsWith(inside); };
    tree.folders.removeIf([&](const QByteArray& each) { return under(each); });
    tree.files.removeIf([&](const auto& each) { return under(each.key()); });
    tree.symbolicLinks.removeIf([&](const auto& each) { return under(each.key()); });
}

// Whether `step` could be made on `tree` as the program made it: what it removes or renames
// stands, what it makes does not yet.
bool possible(const Tree& tree, const Step& step) {
    switch (step.kind) {
        case Kind::CreateFile:
        case Kind::MakeFolder:
            return !stands(tree, step.path) && tree.folders.contains(folderOf(step.path));
        case Kind::Write:
        case Kind::Truncate:
        case Kind::FlushFile:
            return tree.files.contains(step.path);
        // A rename may replace a file or link standing at the new name, but not a folder.
        case Kind::Rename:
            return tree.files.contains(step.path) && !tree.folders.contains(step.target) &&
                   tree.folders.contains(folderOf(step.target));
        case Kind::Link:
            return tree.files.contains(step.path) && !stands(tree, step.target) &&
                   tree.folders.contains(folderOf(step.target));
        case Kind::Remove:
            return tree.files.contains(step.path) || tree.symbolicLinks.contains(step.path);
        case Kind::RemoveFolder:
            // Only an empty folder can be removed.
            return tree.folders.contains(step.path) && !holdsAnything(tree, step.path);
        case Kind::FlushFolder:
            return tree.folders.contains(step.path);
        case Kind::FlushAll:
            return true;
    }
    // Reached only by a kind outside the listed values.
    return false;
}

// Applies what of `step` reached the disk. A name operation sets or removes one entry of a
// folder, whatever the other entries hold: a rename puts the file it moved at its new name even
// where its old name never reached the disk. Only an entry in a folder that is not there cannot
// be made: such a step is lost as well.
void apply(Tree& tree, const Step& step, Part part = Part::Whole, qsizetype firstBytes = 0) {
    if (part == Part::Lost)
        return;
    const QByteArray& path = step.path;
    // The folder that must exist is the one receiving the new name: the target's for a rename or
    // link, otherwise the path's.
    const bool folderThere = tree.folders.contains(
        folderOf(step.kind == Kind::Rename || step.kind == Kind::Link ? step.target : path));
    switch (step.kind) {
        case Kind::CreateFile:
            if (folderThere) {
                // Whatever stood at the name, a folder's subtree included, gives way to a new
                // empty file under the step's fresh number.
                forget(tree, path);
                tree.files.insert(path, step.file);
                tree.contents.insert(step.file, QByteArray());
            }
            return;
        case Kind::MakeFolder:
            if (folderThere) {
                forget(tree, path);
                tree.folders.insert(path);
            }
            return;
        // Data goes to the file by number, not by name, so it lands even where the file's name was
        // lost; FirstBytes keeps only the first `firstBytes` bytes.
        case Kind::Write:
            putBytes(tree.contents[step.file], step.offset,
                     part == Part::FirstBytes ? step.bytes.first(firstBytes) : step.bytes);
            return;
        case Kind::Truncate: {
            // Truncating both shrinks and grows: 10 bytes cut to 4 keeps 4, and cut to 12 gains 2
            // zero bytes.
            QByteArray& content = tree.contents[step.file];
            if (content.size() > step.offset)
                content.truncate(step.offset);
            else
                content.append(QByteArray(step.offset - content.size(), '\0'));
            return;
        }
        case Kind::Rename:
            // Renaming a name onto itself changes nothing, so this check stops forget from
            // dropping the only name.
            if (!folderThere || path == step.target)
                return;
            // NewNameOnly keeps both names, so the file ends up with two; OldNameGoneOnly drops
            // the old name without adding the new one, so the file has none.
            if (part != Part::OldNameGoneOnly) {
                forget(tree, step.target);
                tree.files.insert(step.target, step.file);
            }
            if (part != Part::NewNameOnly)
                forget(tree, path);
            return;
        case Kind::Link:
            if (folderThere) {
                forget(tree, step.target);
                tree.files.insert(step.target, step.file);
            }
            return;
        case Kind::Remove:
        case Kind::RemoveFolder:
            // Removing a folder also forgets its subtree, which is empty in any replay that
            // `possible` accepted.
            forget(tree, path);
            return;
        case Kind::FlushFile:
        case Kind::FlushFolder:
        // Flushes change no tree; they only decide when earlier steps count as on the disk.
        case Kind::FlushAll:
            return;
    }
}

// The operations replayed on the tree they started from, as the program made them: each must
// be possible there, or the recording does not describe what happened.
QList<Step> resolve(Tree tree, const QByteArray& root,
                    const QList<syscalls::Operation>& operations) {
    // New file numbers start past the largest number in `before`: with contents keyed 0, 1 and 2,
    // the first created file is 3.
    int nextFile = 0;
    for (auto it = tree.contents.cbegin(); it != tree.contents.cend(); ++it)
        nextFile = std::max(nextFile, it.key() + 1);
    QList<Step> steps;
    for (const syscalls::Operation& operation : operations) {
        Step step{operation.kind,
                  relativeTo(root, operation.path).value_or(operation.path),
                  relativeTo(root, operation.target).value_or(operation.target),
                  -1,
                  operation.offset,
                  operation.bytes};
        // A created file gets a fresh number. Every other step takes the number of the file
        // standing at its path in the tree as replayed so far, or -1 where no file stands there.
        step.file = step.kind == Kind::CreateFile ? nextFile++ : tree.files.value(step.path, -1);
        if (step.kind == Kind::Rename && tree.folders.contains(step.path))
            ADD_FAILURE() << "renaming a folder is not modelled: "
                          << describe(operation, QString::fromUtf8(root)).toStdString();
        else if (!possible(tree, step))
            ADD_FAILURE() << "the recorded operation does not replay: "
                          << describe(operation, QString::fromUtf8(root)).toStdString();
        else
            apply(tree, step);
        // Every step is kept, even one that failed to replay, so steps[i] and operations[i] stay
        // the same operation for `named`.
        steps.append(step);
    }
    return steps;
}

// The index of the first step after `from` that puts what `covers` says on the disk; the
// number of steps where none does.
template <typename Covers>
int flushedAt(const QList<Step>& steps, int from, Covers covers) {
    for (int j = from + 1; j < steps.size(); ++j)
        if (steps[j].kind == Kind::FlushAll || covers(steps[j]))
            return j;
    // Returning the step count means "never flushed": crashStates compares against prefix lengths
    // of at most that count, so such a step is on the disk in no prefix.
    return int(steps.size());
}

int dataFlushedAt(const QList<Step>& steps, int i) {
    return flushedAt(steps, i, [&](const Step& step) {
        // Matched by file number, so flushing a file through another of its hard-link names counts
        // too.
        return step.kind == Kind::FlushFile && step.file == steps[i].file;
    });
}

int entryFlushedAt(const QList<Step>& steps, int i, const QByteArray& name) {
    return flushedAt(steps, i, [&](const Step& step) {
        // An entry is on the disk once the folder holding that name is flushed.
        return step.kind == Kind::FlushFolder && step.path == folderOf(name);
    });
}

// The name a step makes or removes (the new one of a rename), whose folder must be flushed.
const QByteArray& entryOf(const Step& step) {
    return step.kind == Kind::Link || step.kind == Kind::Rename ? step.target : step.path;
}

// A SHA-256 key that equal trees share. Folders are sorted because sets have no order, while the
// maps iterate by name. Tags, '\0' separators and the length before the bytes keep fields from
// running into one another.
QByteArray keyOf(const Tree& tree) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QList<QByteArray> folders(tree.folders.cbegin(), tree.folders.cend());
    std::sort(folders.begin(), folders.end());
    for (const QByteArray& folder : folders)
        hash.addData(QByteArray("D") + folder + '\0');
    QHash<int, int> numbers;  // in order of first name, so hard links compare as such
    for (auto it = tree.files.cbegin(); it != tree.files.cend(); ++it) {
        // File numbers are replaced by the order of first appearance, so two trees that differ
        // only in internal numbering get one key.
        auto number = numbers.constFind(it.value());
        if (number == numbers.cend())
            number = numbers.insert(it.value(), int(numbers.size()));
        const int file = *number;
        const QByteArray& content = tree.contents.value(it.value());
        hash.addData(QByteArray("F") + it.key() + '\0' + QByteArray::number(file) + '\0' +
                     QByteArray::number(content.size()) + '\0');
        hash.addData(content);
    }
    for (auto it = tree.symbolicLinks.cbegin(); it != tree.symbolicLinks.cend(); ++it)
        hash.addData(QByteArray("L") + it.key() + '\0' + it.value() + '\0');
    return hash.result();
}

// Recursive walk under `root`; `numbers` maps a (device, inode) pair to a file number, so every
// name of one inode maps to one number whose bytes are read once.
void walk(const QByteArray& root, const QByteArray& relative, Tree& tree,
          QHash<QPair<dev_t, ino_t>, int>& numbers) {
    // The folder is recorded before it is listed, so it stands in the tree even when it cannot be
    // listed.
    tree.folders.insert(relative);
    const QByteArray folder = pathIn(root, relative);
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        ADD_FAILURE() << "cannot list " << folder.constData();
        return;
    }
    // Names are gathered and the directory closed before recursing, so only one directory stream
    // is open at a time.
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
        if (QByteArray(entry->d_name) != "." && QByteArray(entry->d_name) != "..")
            names.append(entry->d_name);
    ::closedir(dir);
    for (const QByteArray& name : names) {
        const QByteArray child = relative.isEmpty() ? name : relative + '/' + name;
        const QByteArray path = pathIn(root, child);
        struct stat st {};
        // lstat does not follow links, so a link is recorded as a link rather than as what it
        // points to.
        if (::lstat(path.constData(), &st) != 0) {
            ADD_FAILURE() << "cannot look at " << path.constData();
        } else if (S_ISDIR(st.st_mode)) {
            walk(root, child, tree, numbers);
        } else if (S_ISREG(st.st_mode)) {
            const QPair<dev_t, ino_t> inode(st.st_dev, st.st_ino);
            if (!numbers.contains(inode)) {
                numbers.insert(inode, int(numbers.size()));
                QFile file(QFile::decodeName(path));
                if (!file.open(QIODevice::ReadOnly))
                    ADD_FAILURE() << "cannot read " << path.constData();
                tree.contents.insert(numbers.value(inode), file.readAll());
            }
            tree.files.insert(child, numbers.value(inode));
        } else if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            // readlink writes no terminating '\0', so its returned length bounds the target; a
            // failure yields an empty target.
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            tree.symbolicLinks.insert(child, QByteArray(target, n < 0 ? 0 : n));
        } else {
            ADD_FAILURE() << "neither file, folder nor link, which the model does not hold: "
                          << path.constData();
        }
    }
}

}  // namespace

Tree snapshot(const QString& root) {
    Tree tree;
    QHash<QPair<dev_t, ino_t>, int> numbers;
    walk(canonical(root), QByteArray(), tree, numbers);
    return tree;
}

void materialise(const Tree& tree, const QString& into) {
    const QByteArray root = QFile::encodeName(into);
    QList<QByteArray> folders(tree.folders.cbegin(), tree.folders.cend());
    // Sorting places a parent before the folders below it because it is their prefix; "" comes
    // first and makes `into` itself.
    std::sort(folders.begin(), folders.end());  // each folder after the one holding it
    for (const QByteArray& folder : folders)
        if (::mkdir(pathIn(root, folder).constData(), 0777) != 0)
            ADD_FAILURE() << "cannot make " << pathIn(root, folder).constData();
    QHash<int, QByteArray> firstName;
    for (auto it = tree.files.cbegin(); it != tree.files.cend(); ++it) {
        const QByteArray path = pathIn(root, it.key());
        if (firstName.contains(it.value())) {
            // A second name of a file number becomes a hard link to the path first written for it.
            if (::link(firstName.value(it.value()).constData(), path.constData()) != 0)
                ADD_FAILURE() << "cannot link " << path.constData();
            continue;
        }
        firstName.insert(it.value(), path);
        QFile file(QFile::decodeName(path));
        const QByteArray& content = tree.contents.value(it.value());
        // NewOnly makes the open fail where the file already exists.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            file.write(content) != content.size())
            ADD_FAILURE() << "cannot write " << path.constData();
    }
    // Links are made last, their targets written as recorded, without checking what they point to.
    for (auto it = tree.symbolicLinks.cbegin(); it != tree.symbolicLinks.cend(); ++it)
        if (::symlink(it.value().constData(), pathIn(root, it.key()).constData()) != 0)
            ADD_FAILURE() << "cannot make the link " << pathIn(root, it.key()).constData();
}

States crashStates(const Tree& before, const QString& root,
                   const QList<syscalls::Operation>& operations) {
    const QList<Step> steps = resolve(before, canonical(root), operations);
    const int count = int(steps.size());
    // When each step is on the disk: its data, or its (new) name; a rename's old name apart.
    QList<int> onDisk(count), oldNameOnDisk(count);
    for (int i = 0; i < count; ++i) {
        const Step& step = steps[i];
        const bool data = step.kind == Kind::Write || step.kind == Kind::Truncate;
        onDisk[i] = data ? dataFlushedAt(steps, i) : entryFlushedAt(steps, i, entryOf(step));
        oldNameOnDisk[i] =
            step.kind == Kind::Rename ? entryFlushedAt(steps, i, step.path) : onDisk[i];
    }

    States states;
    QHash<QByteArray, qsizetype> seen;
    // Rebuilds `before` with the first `prefix` steps, applying only step `changed` as `part` (-1
    // changes none). Every call counts in `built`; a tree already seen only adds the afterReturn
    // flag to the state recorded first.
    const auto add = [&](int prefix, int changed, Part part, qsizetype firstBytes,
                         const QString& how) {
        ++states.built;
        Tree tree = before;
        for (int j = 0; j < prefix; ++j)
            apply(tree, steps[j], j == changed ? part : Part::Whole, firstBytes);
        const QByteArray key = keyOf(tree);
        // Only the full recording counts as "after the call returned".
        const bool afterReturn = prefix == count;
        if (const auto known = seen.constFind(key); known != seen.cend()) {
            states.distinct[*known].afterReturn |= afterReturn;
            return;
        }
        seen.insert(key, states.distinct.size());
        states.distinct.append(
            {tree, afterReturn,
             QStringLiteral("cut after %1 of %2 operations").arg(prefix).arg(count) + how});
    };
    const auto named = [&](const QString& what, int i) {
        // Numbers shown from 1; operations[i] matches steps[i] because resolve keeps every step.
        return QStringLiteral("; %1: #%2 %3")
            .arg(what)
            .arg(i + 1)
            .arg(describe(operations[i], root));
    };
    for (int prefix = 0; prefix <= count; ++prefix) {
        // Prefix 0 is the tree as it was before the call.
        add(prefix, -1, Part::Whole, 0, QString());
        for (int i = 0; i < prefix; ++i) {
            const Step& step = steps[i];
            // Losing a flush changes no tree.
            if (step.kind == Kind::FlushFile || step.kind == Kind::FlushFolder ||
                step.kind == Kind::FlushAll)
                continue;
            // A step is on the disk in a prefix only when its flush lies inside that prefix. For
            // example, with a write then a flush, prefix 1 yields the write lost and prefix 2 does
            // not. For non-rename steps both flags agree, so only Lost can apply.
            const bool newOnDisk = onDisk[i] < prefix, oldOnDisk = oldNameOnDisk[i] < prefix;
            if (!newOnDisk && !oldOnDisk)
                add(prefix, i, Part::Lost, 0, named(QStringLiteral("lost"), i));
            else if (newOnDisk && !oldOnDisk)
                add(prefix, i, Part::NewNameOnly, 0,
                    named(QStringLiteral("its old name stayed"), i));
            else if (!newOnDisk && oldOnDisk)
                add(prefix, i, Part::OldNameGoneOnly, 0,
                    named(QStringLiteral("its new name was lost"), i));
            // Only an unflushed write that crosses a block boundary gets partial states, one per
            // boundary crossed.
            if (step.kind == Kind::Write && !newOnDisk)
                for (qint64 boundary = (step.offset / kBlock + 1) * kBlock;
                     boundary < step.offset + step.bytes.size(); boundary += kBlock)
                    add(prefix, i, Part::FirstBytes, boundary - step.offset,
                        named(QStringLiteral("only its first %1 bytes").arg(boundary - step.offset),
                              i));
        }
    }
    return states;
}

QStringList outside(const QString& root, const QList<syscalls::Operation>& operations) {
    const QByteArray base = canonical(root);
    QStringList found;
    for (const syscalls::Operation& operation : operations)
        if (!relativeTo(base, operation.path) ||
            (!operation.target.isEmpty() && !relativeTo(base, operation.target)))
            found.append(describe(operation, root));
    return found;
}

QString describe(const syscalls::Operation& operation, const QString& root) {
    const QByteArray base = canonical(root);
    const auto name = [&](const QByteArray& path) {
        const std::optional<QByteArray> relative = relativeTo(base, path);
        // A path below the root is shown relative, the root itself as ".", and any other path as
        // it is.
        return QString::fromUtf8(!relative ? path : relative->isEmpty() ? "." : *relative);
    };
    const QString path = name(operation.path), target = name(operation.target);
    switch (operation.kind) {
        case Kind::CreateFile:
            return QStringLiteral("create %1").arg(path);
        case Kind::MakeFolder:
            return QStringLiteral("make the folder %1").arg(path);
        case Kind::Write:
            return QStringLiteral("write %1 bytes at %2 of %3")
                .arg(operation.bytes.size())
                .arg(operation.offset)
                .arg(path);
        case Kind::Truncate:
            return QStringLiteral("cut %1 to %2 bytes").arg(path).arg(operation.offset);
        case Kind::Rename:
            return QStringLiteral("rename %1 to %2").arg(path, target);
        case Kind::Link:
            return QStringLiteral("link %1 as %2").arg(path, target);
        case Kind::Remove:
            return QStringLiteral("remove %1").arg(path);
        case Kind::RemoveFolder:
            return QStringLiteral("remove the folder %1").arg(path);
        case Kind::FlushFile:
            return QStringLiteral("flush the file %1").arg(path);
        case Kind::FlushFolder:
            return QStringLiteral("flush the folder %1").arg(path);
        case Kind::FlushAll:
            return QStringLiteral("flush the file system");
    }
    return QString();
}

}  // namespace crashstates
