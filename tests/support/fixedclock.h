#pragma once

#include "core/ports/clock.h"

// A clock that stands still, so dates and times on printouts and in files can be compared.
class FixedClock final : public Clock {
public:
    FixedClock(QDate date = {2026, 12, 12}, QTime time = {8, 30, 0}) : date_(date), time_(time) {}
    QDate today() const override { return date_; }
    QTime now() const override { return time_; }
    // Moves the clock on, to another day of work.
    void set(QDate date, QTime time) {
        date_ = date;
        time_ = time;
    }

private:
    QDate date_;
    QTime time_;
};
