#pragma once
// Throw-away A1 certificates for tests and benchmarks: an RSA key and a
// certificate made with OpenSSL, packed into a PKCS#12 file by the openssl
// command (so the legacy cipher never needs this process's providers).

#include <QtCore/QString>

#include <optional>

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
QString writePkcs12(const QString &dir, const QString &name, const QString &password, const TestCertificate &wanted,
                    QString *error = nullptr);

// A small public-key infrastructure for the test SEFAZ, each with its own
// RSA key: an authority, the server's certificate for 127.0.0.1 and
// localhost, and the store's A1 (PKCS#12 with the authority in its chain),
// both issued by the authority. Two calls with different authority names
// make authorities that do not trust each other.
struct TestPki {
    QString authority;           // authority certificate, PEM
    QString serverCertificate;   // PEM
    QString serverKey;           // PEM, not encrypted (a throw-away key)
    QString storeCertificate;    // PKCS#12 protected by the password given
    // another store's A1 from the same authority, for an issuer whose CNPJ
    // has letters (kLettersHolder)
    QString lettersStoreCertificate;
};
inline const QString kLettersHolder = QStringLiteral("LOJA ALFANUMERICA TESTE LTDA:12ABC34501DE35");

// Writes autoridade.pem, servidor.pem, servidor.key, loja.p12 and
// loja-letras.p12 into dir.
std::optional<TestPki> writeTestPki(const QString &dir, const QString &authorityName, const QString &password,
                                    const TestCertificate &store = {}, QString *error = nullptr);

} // namespace zol::test
