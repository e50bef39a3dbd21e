#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Every failure to use a file falls into one of three classes, because the user is told
// different things for each: retry later, fix the code, or read the system's reason.
struct FileError {
    enum class Kind {
        InUse,     // the data folder's writer lock could not be had in time
        BadName,   // a stock code that cannot be a file name
        ViewOnly,  // a change asked of a view-only workstation
        Other,     // permission, disk full, missing folder, I/O
    };

    Kind kind = Kind::Other;
    QString file;         // the path the failure concerns
    QString action;       // what was being done to it: "read", "write", "create", "remove", ...
    QString reason;       // the system's words for it
    int errorNumber = 0;  // the system's number for it, where it gave one

    // Names the file and the reason, for a message box; a view-only refusal is its reason alone.
    QString message() const;

    static FileError fromErrno(const QString& file, const QString& action, int errorNumber);
    static FileError other(const QString& file, const QString& action, const QString& reason);
};

// The absence of a value means success.
using FileStatus = std::optional<FileError>;

// A value, or the file error that kept it from being produced.
template <class T>
class FileResult {
public:
    FileResult(T value) : state_(std::move(value)) {}
    FileResult(FileError error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T& value() & { return std::get<T>(state_); }
    // From a temporary result the value is moved out, so a loop over it has its own copy.
    T value() && { return std::get<T>(std::move(state_)); }
    const FileError& error() const { return std::get<FileError>(state_); }

private:
    std::variant<T, FileError> state_;
};
