#pragma once

#include <QtGlobal>

namespace sheets {

// Told how far a long save has come; returns false when the user asked to stop.
class Progress {
public:
    virtual ~Progress() = default;
    virtual bool carryOn(qsizetype rowsDone, qsizetype rowCount) = 0;
};

// Progress that nobody watches.
class NoProgress final : public Progress {
public:
    bool carryOn(qsizetype, qsizetype) override { return true; }
};

}  // namespace sheets
