/*
 * Turns the clock's day and time into printout text; the system clock answers both from the
 * machine's own time.
 */
#include "core/ports/clock.h"

QString Clock::shortDate() const {
    return today().toString(QStringLiteral("dd/MM/yyyy"));
}

QString Clock::timeOfDay() const {
    return now().toString(QStringLiteral("hh:mm:ss"));
}

QDate SystemClock::today() const {
    return QDate::currentDate();
}

QTime SystemClock::now() const {
    return QTime::currentTime();
}
