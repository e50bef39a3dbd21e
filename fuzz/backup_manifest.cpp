// The backup folder's ".manifest". What it reads as must be written so that it reads the same,
// or the next backup compares every file again.
#include "core/backup/backupmanifest.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const BackupManifest manifest = BackupManifest::parse(fileBytes(data, size));
    require(BackupManifest::parse(manifest.serialize()) == manifest,
            "a written manifest reads back the same");
    return 0;
}
