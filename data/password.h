#pragma once
// User passwords of the registry are stored as Argon2id hashes (libsodium's
// "$argon2id$..." text), never in clear.

#include <QtCore/QString>

namespace zol::data {

QString hashPassword(const QString &password);
bool verifyPassword(const QString &storedHash, const QString &typed);
bool isPasswordHash(const QString &stored);

} // namespace zol::data
