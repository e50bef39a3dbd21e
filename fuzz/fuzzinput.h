#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

// The fuzzer's input as the program gets a file's content: read whole into a byte array.
inline QByteArray fileBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Ends the run where a property of the reader fails, so libFuzzer keeps the input as a crash.
inline void require(bool holds, const char* property) {
    if (holds)
        return;
    std::fprintf(stderr, "Property failed: %s\n", property);
    std::abort();
}

// The record that `bytes` parse as, if any. What it serializes to must parse back to a record
// that serializes the same, or a record the program wrote could not be read back by recovery.
// Comparing the serialized forms keeps this free of the record's fields.
template <class Record>
std::optional<Record> parsedAndRoundTripped(const QByteArray& bytes) {
    const std::optional<Record> record = Record::parse(bytes);
    if (!record)
        return std::nullopt;
    const QByteArray written = record->serialize();
    const std::optional<Record> back = Record::parse(written);
    require(back.has_value(), "a serialized record parses");
    require(back->serialize() == written, "a serialized record parses back to the same record");
    return record;
}
