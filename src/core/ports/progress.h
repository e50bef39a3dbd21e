#pragma once

#include <QtGlobal>

// Told how far long work has come (a save of many rows, an apply of many corrections); returns
// false once the user asked to stop.
class Progress {
public:
    virtual ~Progress() = default;
    virtual bool carryOn(qsizetype done, qsizetype total) = 0;
};

// Progress that nobody watches.
class NoProgress final : public Progress {
public:
    bool carryOn(qsizetype, qsizetype) override { return true; }
};
