#pragma once

#include <QString>

// The lock password and the site access code are kept as salted slow hashes (Argon2id). The stored
// text holds no comma and no blank, so the site file keeps one value per line and its reading
// rule. Files written before hashing hold the plain value; such a value still matches and is
// replaced by its hash the first time the program reads it.

QString hashSecret(const QString& plain);

bool isHashedSecret(const QString& stored);

// Whether `typed` is the secret that `stored` holds, hashed or plain. Case counts.
bool secretMatches(const QString& stored, const QString& typed);
