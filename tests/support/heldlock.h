#pragma once

#include <QString>

// Holds a data folder's writer lock the way another workstation would, until destroyed.
class HeldWriterLock {
public:
    explicit HeldWriterLock(const QString& dataFolder);
    ~HeldWriterLock();
    HeldWriterLock(const HeldWriterLock&) = delete;
    HeldWriterLock& operator=(const HeldWriterLock&) = delete;

private:
    int fd_ = -1;
};
