/*
 * Hashes and checks passwords in libsodium's Argon2id string format at its interactive cost
 * limits. initSodium runs the library setup once per process and throws on every call if that
 * setup failed.
 */
#include "data/password.h"

#include "data/db_error.h"

#include <sodium.h>

namespace zol::data {

namespace {
void initSodium()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw DbError(DbError::Kind::Usage, QStringLiteral("biblioteca de criptografia indisponível"));
}
} // namespace

QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DbError(DbError::Kind::Usage, QStringLiteral("memória insuficiente para proteger a senha"));
    // The hash string is ASCII and NUL-terminated, so converting it as Latin-1 keeps it exactly as
    // written.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &storedHash, const QString &typed)
{
    // A stored value without the Argon2id prefix never matches, even when it equals the typed
    // text.
    if (!isPasswordHash(storedHash)) return false;
    initSodium();
    const QByteArray hash = storedHash.toLatin1();
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

} // namespace zol::data
