/*
 * Words file errors for the user: action, file and reason in one sentence, and a view-only refusal
 * as its reason alone. fromErrno takes the system's text for the number and keeps the number.
 */
#include "core/sys/fileerror.h"

#include <cstring>

QString FileError::message() const {
    if (kind == Kind::ViewOnly)
        return reason;
    return QStringLiteral("Cannot %1 \"%2\": %3").arg(action, file, reason);
}

FileError FileError::fromErrno(const QString& file, const QString& action, int errorNumber) {
    FileError error = other(file, action, QString::fromLocal8Bit(std::strerror(errorNumber)));
    error.errorNumber = errorNumber;
    return error;
}

FileError FileError::other(const QString& file, const QString& action, const QString& reason) {
    return FileError{Kind::Other, file, action, reason};
}
