/*
 * Shows a listing failure as an error: a file in use gets a plain try-again message, anything else
 * its own message.
 */
#include "core/reports/listingfailure.h"

#include "core/ports/dialogs.h"
#include "core/sys/fileerror.h"

void reportListingFailure(Dialogs& dialogs, const FileError& error) {
    dialogs.inform(
        error.kind == FileError::Kind::InUse
            ? QStringLiteral("A Stock File Is Being Accessed By Another User, Please Try Again")
            : error.message(),
        messagetitle::orbError());
}
