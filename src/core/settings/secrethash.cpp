/*
 * Hashes secrets into libsodium's Argon2id text form and checks typed text against a stored value,
 * whether hashed or plain. Both hashSecret and secretMatches initialise libsodium first.
 * hashSecret swaps the commas in the hash text for semicolons, and secretMatches swaps them back
 * before verifying, so the two must keep the same separator.
 */
#include "core/settings/secrethash.h"

#include <sodium.h>

#include <stdexcept>

namespace {

// libsodium's own text form separates its parameters with commas, which the site file's reading
// rule would split; they are stored as semicolons instead.
constexpr char16_t kStoredSeparator = u';';
const QString kPrefix = QStringLiteral("$argon2id$");

void initialiseSodium() {
    // The static runs sodium_init once per process; a failure is remembered, so every later call
    // throws as well.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

QString hashSecret(const QString& plain) {
    initialiseSodium();
    const QByteArray secret = plain.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(
            hashed, secret.constData(), static_cast<unsigned long long>(secret.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a secret");
    return QString::fromLatin1(hashed).replace(u',', kStoredSeparator);
}

bool isHashedSecret(const QString& stored) {
    return stored.startsWith(kPrefix);
}

bool secretMatches(const QString& stored, const QString& typed) {
    // A value without the Argon2id prefix is taken as an unhashed secret and compared as exact
    // text.
    if (!isHashedSecret(stored))
        return stored == typed;
    initialiseSodium();
    const QByteArray hashed = QString(stored).replace(kStoredSeparator, u',').toLatin1();
    const QByteArray secret = typed.toUtf8();
    return crypto_pwhash_str_verify(hashed.constData(), secret.constData(),
                                    static_cast<unsigned long long>(secret.size())) == 0;
}
