#pragma once

#include "core/ports/clock.h"

#include <QStringList>

#include <memory>

class CodePageLines;
class DataFolder;
class StockRecord;

// What both bench tools use: the one that links only the core, and the one that links the
// windows and the printer.
namespace benchsupport {

class NoClock final : public Clock {
public:
    QDate today() const override { return {2026, 1, 1}; }
    QTime now() const override { return {12, 0}; }
};

[[noreturn]] void fail(const char* what);

// Every stock line, as the complete stock list holds them.
std::shared_ptr<const CodePageLines> listing(StockRecord& record);
// Every stock line as text, as the count sheet and the saved stock list read them.
QStringList allLines(DataFolder& folder);

}  // namespace benchsupport
