#include "core/settings/databasesettings.h"

#include "core/sys/filesystem.h"
#include "core/text/controlcharacters.h"
#include "core/text/textformat.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>

namespace databasesettings {

namespace {

const QStringList kSslModes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                               QStringLiteral("prefer"),    QStringLiteral("require"),
                               QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// Up to five digits: no sign, blank or decimal point that toInt would pass over or stop at.
bool isWholeNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    return digits.match(text).hasMatch();
}

// One setting: its name in the file and in the connection string (the same), where it is kept,
// and what makes a value wrong for it beyond a control character, which no setting may hold.
struct Key {
    QString name;
    QString DatabaseSettings::*member;
    bool (*valid)(const QString& value);
    QString what;  // what a valid value is, for the refusal of one that is not
};

bool anyValue(const QString&) {
    return true;
}

// In the order they are written.
const std::array<Key, 9>& keys() {
    static const std::array<Key, 9> all = {{
        {QStringLiteral("host"), &DatabaseSettings::host, anyValue, {}},
        {QStringLiteral("port"), &DatabaseSettings::port, isPort,
         QStringLiteral("a whole number from 1 to 65535")},
        {QStringLiteral("dbname"), &DatabaseSettings::dbname, anyValue, {}},
        {QStringLiteral("user"), &DatabaseSettings::user, anyValue, {}},
        {QStringLiteral("viewuser"), &DatabaseSettings::viewUser, anyValue, {}},
        {QStringLiteral("sslmode"), &DatabaseSettings::sslMode,
         [](const QString& value) { return kSslModes.contains(value); },
         QStringLiteral("one of ") + kSslModes.join(QStringLiteral(", "))},
        {QStringLiteral("sslrootcert"), &DatabaseSettings::sslRootCert, anyValue, {}},
        {QStringLiteral("service"), &DatabaseSettings::service, anyValue, {}},
        {QStringLiteral("connect_timeout"), &DatabaseSettings::connectTimeout, isWholeNumber,
         QStringLiteral("a whole number of seconds")},
    }};
    return all;
}

const Key* keyNamed(const QString& name) {
    for (const Key& key : keys())
        if (key.name == name)
            return &key;
    return nullptr;
}

// Whatever its letter case or blanks: a line that would hand libpq a password, or the file of
// one, must be turned away before its value is looked at, let alone shown.
bool namesAPassword(const QString& name) {
    const QString plain = name.trimmed();
    return plain.compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0 ||
           plain.compare(QStringLiteral("passfile"), Qt::CaseInsensitive) == 0;
}

// Why `value` cannot be kept for `key`, naming the key; a value holding a control character is
// not shown, since the message box would show it as something else. An empty value gives nothing,
// as a setting left out does.
std::optional<QString> refusalOf(const Key& key, const QString& value) {
    if (value.isEmpty())
        return std::nullopt;
    if (std::any_of(value.begin(), value.end(), isControlCharacter))
        return QStringLiteral("%1 holds a control character").arg(key.name);
    if (!key.valid(value))
        return QStringLiteral("%1 \"%2\" is not %3").arg(key.name, value, key.what);
    return std::nullopt;
}

FileError refusedLine(const QString& path, qsizetype index, const QString& why) {
    return FileError::other(path, QStringLiteral("read"),
                            QStringLiteral("line %1%2").arg(index + 1).arg(why));
}

// A value in a connection string: libpq ends a quoted value at the first quote not escaped by a
// backslash.
QString quoted(const QString& value) {
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

}  // namespace

bool isPort(const QString& text) {
    return isWholeNumber(text) && text.toInt() >= 1 && text.toInt() <= 65535;
}

FileResult<DatabaseSettings> parse(const QByteArray& bytes, const QString& path) {
    DatabaseSettings settings;
    QSet<QString> given;
    const QStringList lines = splitLines(QString::fromUtf8(bytes));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString& line = lines[index];
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Only the name is ever repeated back: a line without one may be a password pasted in.
        if (equals < 0)
            return refusedLine(path, index, QStringLiteral(" is not a setting (name=value)"));
        const QString name = line.first(equals);
        if (namesAPassword(name))
            return refusedLine(path, index,
                               QStringLiteral(" gives a password, which this file never keeps: "
                                              "put it in ~/.pgpass or in a service of "
                                              "pg_service.conf"));
        const Key* key = keyNamed(name);
        if (!key)
            return refusedLine(path, index,
                               QStringLiteral(": \"%1\" is not a database setting").arg(name));
        if (given.contains(name))
            return refusedLine(path, index,
                               QStringLiteral(": %1 is given a second time").arg(name));
        given.insert(name);
        const QString value = line.sliced(equals + 1);
        if (const std::optional<QString> refusal = refusalOf(*key, value))
            return refusedLine(path, index, QStringLiteral(": ") + *refusal);
        settings.*key->member = value;
    }
    return settings;
}

FileResult<std::optional<DatabaseSettings>> read(const InstallFolder& install) {
    const QString path = install.databaseFile();
    const FileResult<QByteArray> bytes =
        filesystem::readWholeFile(path, filelimits::kSettingsFile, filesystem::Links::Follow);
    if (!bytes.ok()) {
        if (bytes.error().errorNumber == ENOENT)
            return std::optional<DatabaseSettings>();
        return bytes.error();
    }
    FileResult<DatabaseSettings> settings = parse(bytes.value(), path);
    if (!settings.ok())
        return settings.error();
    return std::optional(std::move(settings).value());
}

FileStatus write(const InstallFolder& install, const DatabaseSettings& settings) {
    QByteArray bytes;
    for (const Key& key : keys()) {
        const QString& value = settings.*key.member;
        if (value.isEmpty())
            continue;
        if (const std::optional<QString> refusal = refusalOf(key, value))
            return FileError::other(install.databaseFile(), QStringLiteral("write"), *refusal);
        bytes += (key.name + u'=' + value).toUtf8() + "\r\n";
    }
    return filesystem::replaceFile(install.databaseFile(), bytes, filesystem::Access::Private);
}

FileStatus remove(const InstallFolder& install) {
    return filesystem::removeFile(install.databaseFile());
}

QString connectionString(const DatabaseSettings& settings, bool viewOnly) {
    QStringList parts;
    for (const Key& key : keys()) {
        QString value = settings.*key.member;
        if (key.member == &DatabaseSettings::viewUser)
            continue;  // our own setting: libpq knows no such keyword
        if (key.member == &DatabaseSettings::user && viewOnly && !settings.viewUser.isEmpty())
            value = settings.viewUser;
        if (!value.isEmpty())
            parts.append(key.name + u'=' + quoted(value));
    }
    // The server itself refuses every change of a view-only session, whatever its role may do.
    if (viewOnly)
        parts.append(QStringLiteral("options='-c default_transaction_read_only=on'"));
    return parts.join(u' ');
}

QString describe(const DatabaseSettings& settings) {
    const QString database = settings.dbname.isEmpty() && !settings.service.isEmpty()
                                 ? QStringLiteral("the database of service ") + settings.service
                                 : QStringLiteral("database ") + settings.dbname;
    return database + QStringLiteral(" on ") +
           (settings.host.isEmpty() ? QStringLiteral("this workstation") : settings.host);
}

}  // namespace databasesettings
