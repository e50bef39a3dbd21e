/*
 * A workstation is view-only exactly while its mode file exists: marking it writes that file with
 * one fixed line and private access, and full mode removes the file.
 */
#include "core/settings/modefile.h"

#include "core/sys/filesystem.h"
#include "core/text/textformat.h"

bool isViewOnly(const InstallFolder& install) {
    return filesystem::exists(install.modeFile());
}

FileStatus markViewOnly(const InstallFolder& install) {
    return filesystem::replaceFile(install.modeFile(),
                                   crlfLines({QStringLiteral("ORB DATA FILE DO NOT MODIFY")}),
                                   filesystem::Access::Private);
}

FileStatus markFullMode(const InstallFolder& install) {
    return filesystem::removeFile(install.modeFile());
}
