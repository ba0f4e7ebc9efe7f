/*
 * Turns operator passwords into libsodium hash strings and checks typed ones against them; salt
 * and cost settings are part of the string, so verify needs nothing else stored.
 */
#include "passwordhash.h"

#include <sodium.h>
#include <stdexcept>

namespace {
void ensureInit()
{
    // The static runs sodium_init once, even with several threads; a library that was already
    // initialised returns 1, which counts as success too.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("The password library could not be initialised.");
}
} // namespace

namespace PasswordHash {

bool acceptable(const QString &password)
{
    if (password.isEmpty() || password.size() > 7)
        return false;
    for (QChar c : password)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString hash(const QString &password)
{
    ensureInit();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Not enough memory to hash the password.");
    return QString::fromLatin1(out);
}

bool verify(const QString &password, const QString &stored)
{
    ensureInit();
    const QByteArray h = stored.toLatin1();
    // A string of crypto_pwhash_STRBYTES or more has no room for its closing zero, so hash()
    // cannot have produced it.
    if (h.isEmpty() || !h.startsWith("$argon2") || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

} // namespace PasswordHash
