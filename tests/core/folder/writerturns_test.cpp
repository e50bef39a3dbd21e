// Writers take turns: a workstation making changes back to back never shuts another out, while a
// writer that is stopped holding the lock still gives "in use" after the bounded wait, and one
// killed holding it lets the next change through.
#include "core/folder/datafolder.h"
#include "core/folder/datafoldersetup.h"
#include "core/record/logrecords.h"
#include "core/stock/rewrite.h"
#include "core/stock/stockline.h"
#include "support/tempinstall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Commits one change to the stock file named by `code` through commitStockChange. The callback
// gets the file's current bytes and returns them with one line appended, plus an Addition log
// record stamped 12:00:00. The line is built from batch B1, text ITEM, quantity 1 and `location`.
// The result is returned unchanged, so a refusal's kind and message reach the test.
FileResult<DataFolder::Outcome> addOne(DataFolder& folder, const QString& code,
                                       const QString& location) {
    const QString line = stockline::build(code, QStringLiteral("B1"), QStringLiteral("ITEM"),
                                          QStringLiteral("1"), location);
    return folder.commitStockChange(code, [&](const QByteArray& current) {
        return std::optional(DataFolder::StockChange{
            withLineAdded(current, line),
            transactionlog::record(transactionlog::kAddition, line, QStringLiteral("12:00:00"))});
    });
}

// A flag a child process reads and the test sets.
struct SharedFlag {
    // The mapping is anonymous and MAP_SHARED, so after fork the parent and child see the same
    // page. A store by the test is therefore visible to the child's loop.
    SharedFlag()
        : flag(static_cast<std::atomic<bool>*>(::mmap(nullptr, sizeof(std::atomic<bool>),
                                                      PROT_READ | PROT_WRITE,
                                                      MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {
        // mmap gives raw memory, so the atomic is built in place by placement new. It starts
        // false, which keeps the child writing until the test stores true.
        new (flag) std::atomic<bool>(false);
    }
    // The child leaves through _exit, so only the test process runs this destructor and unmaps its
    // view.
    ~SharedFlag() { ::munmap(flag, sizeof(std::atomic<bool>)); }
    std::atomic<bool>* flag;
};

class WriterTurns : public ::testing::Test {
protected:
    void SetUp() override { data = createDataFolder(home.path()).value(); }

    // A second process that makes changes back to back until `stop`, or stops itself holding
    // the lock at its first change when `stopHolding`.
    pid_t busyWriter(SharedFlag& stop, bool stopHolding = false) {
        // The child opens its own DataFolder on the same path. The two processes therefore contend
        // only through the folder's lock, not through shared objects.
        const pid_t pid = ::fork();
        if (pid == 0) {
            DataFolder folder(data);
            // `n` counts the child's changes. It cycles the location through L0 to L999 and picks
            // which changes use the other content shape below.
            for (int n = 0; !stop.flag->load(); ++n)
                (void)folder.commitStockChange(
                    QStringLiteral("BUSY"), [&](const QByteArray& current) {
                        // Raising SIGSTOP inside the callback stops the child in the middle of
                        // commitStockChange, which is where the test expects the lock to be held.
                        if (stopHolding)
                            ::raise(SIGSTOP);
                        const QString line = stockline::build(
                            QStringLiteral("BUSY"), QStringLiteral("B1"), QStringLiteral("ITEM"),
                            QStringLiteral("1"), QStringLiteral("L%1").arg(n % 1000));
                        // Every fiftieth change (n = 49, 99, ...) hands back an empty QByteArray
                        // instead of the file with a line added.
                        return std::optional(DataFolder::StockChange{
                            n % 50 == 49 ? QByteArray() : withLineAdded(current, line),
                            transactionlog::record(transactionlog::kAddition, line,
                                                   QStringLiteral("12:00:00"))});
                    });
            ::_exit(0);
        }
        // Only the parent gets here; the child never returns from the branch above.
        return pid;
    }

    TempHome home;
    QString data;
};

TEST_F(WriterTurns, ASingleChangeIsMadeWhileAnotherWorkstationChangesBackToBack) {
    SharedFlag stop;
    // The 200 ms sleep lets the child be committing back to back before the first add is tried.
    // The 2000 ms lock wait is the most each add may wait for its turn.
    const pid_t busy = busyWriter(stop);
    ::usleep(200000);  // well under way
    DataFolder folder(data);
    folder.setLockWait(2000ms);
    QStringList refused;
    // Twelve adds, 50 ms apart. The message of any refusal is kept, so a failure shows why the add
    // was refused.
    for (int i = 0; i < 12; ++i) {
        const FileResult<DataFolder::Outcome> added =
            addOne(folder, QStringLiteral("SINGLE"), QStringLiteral("A%1").arg(i));
        if (!added.ok())
            refused.append(added.error().message());
        ::usleep(50000);
    }
    // Stopping and reaping the child before reading the file means no change is still running
    // during the check. The child only writes BUSY, never SINGLE.
    stop.flag->store(true);
    ::waitpid(busy, nullptr, 0);
    EXPECT_EQ(refused, QStringList());
    // Each successful add puts one CRLF-ended line into SINGLE, so twelve line ends mean every add
    // went through.
    EXPECT_EQ(fileBytes(data + QStringLiteral("SINGLE")).count("\r\n"), 12);
}

TEST_F(WriterTurns, AWriterStoppedHoldingTheLockGivesInUseAndOneKilledLetsTheNextChangeThrough) {
    SharedFlag stop;
    const pid_t stopped = busyWriter(stop, true);
    int status = 0;
    // WUNTRACED makes waitpid return once the child stops itself. From here on, the child is
    // frozen while holding the lock.
    ASSERT_EQ(::waitpid(stopped, &status, WUNTRACED), stopped);
    ASSERT_TRUE(WIFSTOPPED(status));
    DataFolder folder(data);
    // A short lock wait keeps the failing add quick; it must still end in a refusal rather than
    // block forever.
    folder.setLockWait(300ms);
    const FileResult<DataFolder::Outcome> held =
        addOne(folder, QStringLiteral("SINGLE"), QStringLiteral("A1"));
    ASSERT_FALSE(held.ok());
    EXPECT_EQ(held.error().kind, FileError::Kind::InUse);
    ::kill(stopped, SIGKILL);
    ::waitpid(stopped, nullptr, 0);
    // The same folder object and the same 300 ms wait are reused. The only difference from the
    // first add is that the holder has been killed and reaped.
    const FileResult<DataFolder::Outcome> after =
        addOne(folder, QStringLiteral("SINGLE"), QStringLiteral("A1"));
    ASSERT_TRUE(after.ok()) << after.error().message().toStdString();
    EXPECT_EQ(after.value(), DataFolder::Outcome::Committed);
}

}  // namespace
