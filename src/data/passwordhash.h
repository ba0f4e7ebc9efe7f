// Salted slow hashes of operator passwords.
#pragma once
#include <QString>

namespace PasswordHash {
// A new salted hash of the password (Argon2id); throws std::runtime_error when out of memory.
QString hash(const QString &password);
// True when the password matches the stored hash. A value that is not a hash never matches.
bool verify(const QString &password, const QString &stored);
}
