#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <future>
#include <optional>

// The names of a data folder's stock files by their readable lower-case form: every name of one
// form, so that the codes whose files are named in neither the typed nor the upper-case form are
// found (made by hand, or by the older program), and so are two files that read as one code. The
// program itself names every new stock file in upper case, so such files are rare, and listing
// the whole folder for them must never hold up a keystroke or the writer lock: when the folder
// has changed since the index was built, a lookup starts a rebuild on a thread of its own and
// answers from the index as it stands. A file made by hand is therefore found from the first
// lookup after the rebuild that follows its making.
class StockFileIndex {
public:
    explicit StockFileIndex(QString folder);
    StockFileIndex(const StockFileIndex&) = delete;
    StockFileIndex& operator=(const StockFileIndex&) = delete;
    ~StockFileIndex();

    // The indexed file names that read as the file name `name` in any letter case; none when
    // there is none. A lookup while typing starts a rebuild when the folder changed; a writer's
    // does not, so no listing competes with the changes of the folder.
    enum class Refresh { WhenChanged, Never };
    QStringList find(const QString& name, Refresh refresh);

    bool refreshing() const { return pending_.valid(); }
    void waitForRefresh();

private:
    // The folder's modification time and identity when a listing began.
    struct FolderState {
        long long seconds = -1, nanoseconds = -1, inode = -1;
        bool operator==(const FolderState&) const = default;
    };
    struct Built {
        FolderState state;
        QMultiHash<QString, QString> names;
    };

    static std::optional<FolderState> stateOf(const QString& folder);
    static Built build(const QString& folder, FolderState state);
    void adoptFinished();

    QString folder_;
    Built current_;
    std::future<Built> pending_;
};
