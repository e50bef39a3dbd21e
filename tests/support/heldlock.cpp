/*
 * Takes an open-file-description write lock on one byte of the data folder's .lock file, creating
 * the file if needed, and lets closing the descriptor release it.
 */
#include "support/heldlock.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

HeldWriterLock::HeldWriterLock(const QString& dataFolder) {
    fd_ = ::open(QFile::encodeName(dataFolder + QStringLiteral("/.lock")).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(1) << 30;
    lock.l_len = 1;
    // F_OFD_SETLK does not wait: where another holder conflicts it fails at once, and the failure
    // is recorded without ending the test.
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lock), 0);
}

HeldWriterLock::~HeldWriterLock() {
    ::close(fd_);
}
