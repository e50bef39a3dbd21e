// The workstation's site file "data1" (and the site defaults, read by the same rule). Reading it
// rewrites it with its secrets hashed, so what it is written as must read back the same, or the
// workstation is locked out by its own rewrite.
#include "core/settings/secrethash.h"
#include "core/settings/sitefile.h"
#include "fuzzinput.h"

namespace {

// A stored hash in the form hashSecret writes; hashing here would slow the fuzzer a thousandfold.
const QString kHashed = QStringLiteral(
    "$argon2id$v=19$m=65536;t=2;p=1$c2FsdHNhbHRzYWx0c2FsdA$"
    "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");

bool operator==(const SiteSettings& a, const SiteSettings& b) {
    return a.reserved == b.reserved && a.accessCode == b.accessCode &&
           a.lockPassword == b.lockPassword;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = QStringLiteral("data1");
    const FileResult<SiteSettings> read = parseSiteSettings(fileBytes(data, size), path);
    if (!read.ok())
        return 0;
    // The file is written back with its secrets hashed and its reserved line as read.
    SiteSettings written = read.value();
    for (QString* secret : {&written.accessCode, &written.lockPassword})
        if (!isHashedSecret(*secret))
            *secret = kHashed;
    const FileResult<SiteSettings> back = parseSiteSettings(siteFileBytes(written), path);
    require(back.ok() && back.value() == written, "a written site file reads back the same");
    return 0;
}
