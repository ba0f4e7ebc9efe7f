// Salted slow hashes of operator passwords.
#pragma once
#include <QString>

namespace PasswordHash {
// True when the text can be an operator password: 1 to 7 digits and nothing else, as the
// password dialogs take them (no sign, no blank, no line end).
bool acceptable(const QString &password);
// A new salted hash of the password (Argon2id); throws std::runtime_error when out of memory.
QString hash(const QString &password);
// True when the password matches the stored hash. A value that is not a hash never matches.
bool verify(const QString &password, const QString &stored);
}
