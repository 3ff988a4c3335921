#pragma once
// Throw-away A1 certificates for tests and benchmarks: an RSA key and a
// certificate made with OpenSSL, packed into a PKCS#12 file by the openssl
// command (so the legacy cipher never needs this process's providers).

#include <QtCore/QString>

namespace zol::test {

struct TestCertificate {
    QString holder = QStringLiteral("LOJA DE VEICULOS TESTE LTDA:12345678000195");
    int validFromDays = -1;      // relative to now
    int validToDays = 365;
    bool legacyCipher = false;   // RC2-40 / 3DES with a SHA-1 MAC, as old exports
    bool withChain = false;      // the issuing CA certificate goes into the file too
};

// Writes `dir`/`name`.p12 protected by `password` and returns its path
// (empty on failure, with the reason in *error).
QString writePkcs12(const QString &dir, const QString &name, const QString &password, const TestCertificate &spec,
                    QString *error = nullptr);

} // namespace zol::test
