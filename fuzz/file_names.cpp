// The names of the data folder's files and the code page of their text. The input is taken both
// as a name's bytes, as the folder lists them, and as the UTF-16 of a text, as typed.
#include "core/folder/historyfiles.h"
#include "core/folder/stockname.h"
#include "core/sys/filenames.h"
#include "core/text/codepage.h"
#include "fuzzinput.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fileBytes(data, size);

    const QString name = filenames::decode(bytes);
    require(filenames::encode(name) == bytes, "a name read opens the same file again");
    filenames::readable(name);
    stockname::isSafe(name);
    if (const std::optional<QDate> day = historyfiles::dayOf(name))
        require(historyfiles::fileName(*day) == name, "a history file's day names that file");

    const QString fileText = codepage::decode(bytes);
    require(codepage::encode(fileText) == bytes, "every byte of a file's text comes back");
    require(!codepage::firstUnstorable(fileText), "a file's text can be stored");

    QString typed(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(typed.data(), data, size / 2 * 2);
    const std::optional<QString> unstorable = codepage::firstUnstorable(typed);
    require(unstorable.has_value() == codepage::refusalOfUnstorable(typed).has_value(),
            "a text is refused exactly when it cannot be stored");
    if (!unstorable)
        require(codepage::decode(codepage::encode(typed)) == typed,
                "a storable text comes back as typed");
    const QString upper = codepage::toUpper(typed);
    require(upper.size() == typed.size(), "upper case keeps a text's length");
    if (!unstorable)
        require(!codepage::firstUnstorable(upper), "upper case keeps a text storable");
    return 0;
}
