// The backup folder's ".generations", the record of the generations of older copies the backup
// made. What it reads as must be written so that it reads the same, or a backup would take its
// own generations for folders made by hand; and each generation's successor must be a name it
// reads as a generation again.
#include "core/backup/generationrecord.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<GenerationRecord> record =
        parsedAndRoundTripped<GenerationRecord>(fileBytes(data, size));
    if (!record)
        return 0;
    for (const QString& name : record->names) {
        const std::optional<qint64> number = GenerationRecord::numberOf(name);
        require(number.has_value(), "a recorded name is a generation's");
        const QString next = GenerationRecord::nameOf(GenerationRecord::after(*number),
                                                      QStringLiteral("2026-12-12 17.05"));
        require(GenerationRecord::numberOf(next).has_value(),
                "the next generation's name is read as a generation's");
    }
    return 0;
}
