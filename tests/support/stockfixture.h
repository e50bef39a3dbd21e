#pragma once

#include <QString>
#include <QStringList>

// One data folder's worth of stock for the listing and report tests: several codes, a
// quarantined line, a decimal quantity, a code and batch typed in lower case, and a left-over
// work file that is not a stock file. Returns the stock lines as they read back, by file.
struct StockFixture {
    static void writeInto(const QString& dataFolder);

    static QString abcInA10();   // ABC123, 10 in A10
    static QString abcInA02();   // ABC123, 2.5 in A02
    static QString xyzBonded();  // XYZ, 4 in A02, quarantined "WET"
    static QString lowerCase();  // low1 / b1x, 3 in C01
};
