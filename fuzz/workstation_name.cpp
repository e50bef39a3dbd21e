// The workstation's name "workstation", which every record it writes carries on its time line: a
// name read must keep the record four lines that every reader splits alike.
#include "core/settings/workstationname.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FileResult<QString> name =
        workstationname::parse(fileBytes(data, size), QStringLiteral("workstation"));
    if (!name.ok())
        return 0;
    require(!workstationname::refusalOf(name.value()), "a name read passes the rules");
    require(!name.value().contains(u',') && !name.value().contains(u'\r') &&
                !name.value().contains(u'\n'),
            "a name read holds no comma and no line end");
    require(name.value().size() <= workstationname::kWidest,
            "a name read is at most 15 characters");
    return 0;
}
