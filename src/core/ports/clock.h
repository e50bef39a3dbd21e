#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Where the date and time of day come from, so that tests can fix them.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QTime now() const = 0;

    // The short date, as it appears on printouts and in the backup note: dd/MM/yyyy.
    QString shortDate() const;
    // The time of day as hh:mm:ss.
    QString timeOfDay() const;
};

class SystemClock final : public Clock {
public:
    QDate today() const override;
    QTime now() const override;
};
