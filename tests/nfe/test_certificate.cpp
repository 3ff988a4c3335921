/*
 * Creates test certificates with the OpenSSL library and packs them with private keys into PKCS#12
 * files by running the openssl command. writePkcs12 uses makeCertificate and one RSA key shared by
 * the whole process, which is both the subject key and the signing key of every certificate it
 * makes. writeTestPki generates fresh keys and builds an authority, a server certificate and two
 * store certificates through issue, addExtension and finish, in that order, because extensions
 * must be in place before signing. PEM files are written with writePem as input for openssl, and
 * the key PEM beside a packed file is removed afterwards.
 */
#include "test_certificate.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace zol::test {

namespace {

// One key per process keeps the tests fast; certificates differ anyway.
EVP_PKEY *sharedKey()
{
    // A function-local static, so the 2048-bit key is generated once, on first call, and then
    // shared by every file writePkcs12 writes; all those files hold the same private key.
    static EVP_PKEY *key = EVP_RSA_gen(2048);
    return key;
}

// Subject and issuer names hold C=BR and the given CN; the certificate is always signed with the
// shared key whatever issuerCn says. With ca set it gets a critical basicConstraints CA:TRUE
// extension.
X509 *makeCertificate(const QString &subjectCn, const QString &issuerCn, int fromDays, int toDays, bool ca)
{
    X509 *cert = X509_new();
    // Version value 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    // Serial from the current milliseconds modulo 10^9: 5000000123456 ms gives 123456, so two
    // certificates made in the same millisecond share a serial.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(QDateTime::currentMSecsSinceEpoch() % 1000000000));
    // Day offsets become seconds from now: -30 days is -2592000 seconds.
    X509_gmtime_adj(X509_getm_notBefore(cert), long(fromDays) * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), long(toDays) * 86400);
    X509_set_pubkey(cert, sharedKey());
    const auto name = [](const QString &cn) {
        X509_NAME *n = X509_NAME_new();
        // Length -1 makes OpenSSL measure the string; location -1 with set 0 appends a new entry.
        X509_NAME_add_entry_by_txt(n, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("BR"), -1, -1, 0);
        const QByteArray utf8 = cn.toUtf8();
        X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(utf8.constData()),
                                   -1, -1, 0);
        return n;
    };
    X509_NAME *subject = name(subjectCn), *issuer = name(issuerCn);
    X509_set_subject_name(cert, subject);
    X509_set_issuer_name(cert, issuer);
    // The set calls copy the names, so the local ones are freed here.
    X509_NAME_free(subject);
    X509_NAME_free(issuer);
    if (ca) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // Issuer and subject are both this certificate.
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        if (X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, "critical,CA:TRUE")) {
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
    }
    // Signing comes last, because any field changed afterwards would no longer match the
    // signature.
    X509_sign(cert, sharedKey(), EVP_sha256());
    return cert;
}

// Writes the certificate when one is given, otherwise the private key without encryption; false
// when the file cannot be opened or the write fails.
bool writePem(const QString &path, X509 *cert, EVP_PKEY *key)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!f) return false;
    const bool ok = cert ? PEM_write_X509(f, cert) : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    return ok;
}

struct KeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509 *cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

// Builds an extension from an OpenSSL config string with issuer and subject in the context, so
// values such as "hash" and "keyid:always" can read their keys; the subject's public key must
// already be set. A value that cannot be parsed adds nothing.
void addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

// A certificate for `key`, issued by `issuer` (self-issued when null); signed
// by finish() once its extensions are in.
CertPtr issue(const QString &cn, EVP_PKEY *key, X509 *issuer, int fromDays, int toDays)
{
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    // A random 64-bit value shifted right once clears the top bit, keeping the serial positive and
    // below 2^63.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert), QRandomGenerator::global()->generate64() >> 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), long(fromDays) * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), long(toDays) * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME *subject = X509_NAME_new();
    X509_NAME_add_entry_by_txt(subject, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("BR"), -1, -1, 0);
    const QByteArray utf8 = cn.toUtf8();
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(utf8.constData()),
                               -1, -1, 0);
    X509_set_subject_name(cert, subject);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
    X509_NAME_free(subject);
    // The subject key identifier hashes the public key set above; the authority's own identifier
    // is what its children's authority key identifier copies.
    addExtension(cert, issuer ? issuer : cert, NID_subject_key_identifier, "hash");
    if (issuer) addExtension(cert, issuer, NID_authority_key_identifier, "keyid:always");
    // The certificate is returned unsigned; finish() must follow its last extension.
    return CertPtr(cert);
}

bool finish(X509 *cert, EVP_PKEY *signer)
{
    // X509_sign returns the signature size, so only a positive value means success.
    return X509_sign(cert, signer, EVP_sha256()) > 0;
}

} // namespace

// Writes authority.pem, servidor.pem and servidor.key into dir, plus two store PKCS#12 files
// signed by the authority. On failure the reason goes into error when it is given, and nullopt is
// returned.
std::optional<TestPki> writeTestPki(const QString &dir, const QString &authorityName, const QString &password,
                                    const TestCertificate &store, QString *error)
{
    const auto failed = [error](const QString &why) {
        if (error) *error = why;
        return std::nullopt;
    };
    const QDir d(dir);
    TestPki pki{d.filePath(QStringLiteral("autoridade.pem")), d.filePath(QStringLiteral("servidor.pem")),
                d.filePath(QStringLiteral("servidor.key")), d.filePath(QStringLiteral("loja.p12")),
                d.filePath(QStringLiteral("loja-letras.p12"))};
    // Three fresh keys, freed by KeyPtr on every return path.
    const KeyPtr caKey(EVP_RSA_gen(2048)), serverKey(EVP_RSA_gen(2048)), storeKey(EVP_RSA_gen(2048));
    if (!caKey || !serverKey || !storeKey) return failed(QStringLiteral("RSA key generation failed"));

    // The authority runs from 30 days ago to 3650 days ahead; its CA extensions go in before
    // finish.
    CertPtr ca = issue(authorityName, caKey.get(), nullptr, -30, 3650);
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    CertPtr server = issue(QStringLiteral("127.0.0.1"), serverKey.get(), ca.get(), -1, 365);
    addExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    // Both are signed with the authority's key, the authority thus self-signed.
    if (!finish(ca.get(), caKey.get()) || !finish(server.get(), caKey.get()))
        return failed(QStringLiteral("certificate signing failed"));
    if (!writePem(pki.authority, ca.get(), nullptr) || !writePem(pki.serverCertificate, server.get(), nullptr)
        || !writePem(pki.serverKey, nullptr, serverKey.get()))
        return failed(QStringLiteral("could not write the PEM files into %1").arg(dir));
    // The server key is left readable and writable only by its owner.
    QFile::setPermissions(pki.serverKey, QFile::ReadOwner | QFile::WriteOwner);

    // each store's A1: its certificate with the authority's, packed by openssl
    const auto storeFile = [&](const QString &holder, EVP_PKEY *key, const QString &file) -> QString {
        // Store certificates use the store's validity window, so expired or future A1 files come
        // out the same way. The lambda returns an empty string on success, otherwise the reason.
        CertPtr client = issue(holder, key, ca.get(), store.validFromDays, store.validToDays);
        addExtension(client.get(), ca.get(), NID_ext_key_usage, "clientAuth");
        if (!finish(client.get(), caKey.get())) return QStringLiteral("certificate signing failed");
        const QString clientPem = file + QStringLiteral(".crt.pem"), clientKey = file + QStringLiteral(".key.pem");
        if (!writePem(clientPem, client.get(), nullptr) || !writePem(clientKey, nullptr, key))
            return QStringLiteral("could not write the PEM files into %1").arg(dir);
        // The password reaches the openssl command through its environment.
        QProcess openssl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZOL_TEST_PKCS12_PASSWORD"), password);
        openssl.setProcessEnvironment(env);
        // -certfile adds the authority's certificate to the packed file.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-in"), clientPem,
                       QStringLiteral("-inkey"), clientKey, QStringLiteral("-certfile"), pki.authority,
                       QStringLiteral("-passout"), QStringLiteral("env:ZOL_TEST_PKCS12_PASSWORD"),
                       QStringLiteral("-out"), file});
        // A 30-second timeout or a non-zero exit counts as failure, and openssl's stderr becomes
        // the reason; the PEM files are removed either way.
        const bool packed = openssl.waitForFinished(30000) && openssl.exitCode() == 0;
        QFile::remove(clientKey);
        QFile::remove(clientPem);
        return packed ? QString() : QString::fromLocal8Bit(openssl.readAllStandardError());
    };
    // Both store files share storeKey and differ only by holder, store.holder or kLettersHolder.
    if (const QString why = storeFile(store.holder, storeKey.get(), pki.storeCertificate); !why.isEmpty())
        return failed(why);
    if (const QString why = storeFile(kLettersHolder, storeKey.get(), pki.lettersStoreCertificate); !why.isEmpty())
        return failed(why);
    return pki;
}

// Writes name.crt.pem, name.key.pem and, with a chain, name.ca.pem into dir, then packs them into
// name.p12; returns that path, or an empty string with error filled.
QString writePkcs12(const QString &dir, const QString &name, const QString &password, const TestCertificate &wanted,
                    QString *error)
{
    const QString base = QDir(dir).filePath(name);
    // Without a chain the certificate is self-issued under the holder's name.
    X509 *cert = makeCertificate(wanted.holder, wanted.withChain ? QStringLiteral("AC TESTE") : wanted.holder,
                                 wanted.validFromDays, wanted.validToDays, false);
    bool ok = writePem(base + ".crt.pem", cert, nullptr) && writePem(base + ".key.pem", nullptr, sharedKey());
    X509_free(cert);
    QStringList args{QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-in"), base + ".crt.pem",
                     QStringLiteral("-inkey"), base + ".key.pem", QStringLiteral("-passout"),
                     QStringLiteral("pass:") + password, QStringLiteral("-out"), base + ".p12"};
    if (wanted.withChain) {
        // The chain certificate is a CA made with the same shared key, valid from 30 days ago to
        // 3650 days ahead.
        X509 *ca = makeCertificate(QStringLiteral("AC TESTE"), QStringLiteral("AC TESTE"), -30, 3650, true);
        ok = ok && writePem(base + ".ca.pem", ca, nullptr);
        X509_free(ca);
        args << QStringLiteral("-certfile") << base + ".ca.pem";
    }
    // Asks openssl pkcs12 for its older encryption algorithms.
    if (wanted.legacyCipher) args << QStringLiteral("-legacy");
    // Checked after the arguments are built, so a failed PEM write stops before openssl runs.
    if (!ok) {
        if (error) *error = QStringLiteral("could not write the PEM files");
        return {};
    }
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), args);
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        if (error) *error = QString::fromLocal8Bit(openssl.readAllStandardError());
        return {};
    }
    // Only the key PEM is removed; the certificate PEMs stay in dir.
    QFile::remove(base + ".key.pem");
    return base + ".p12";
}

} // namespace zol::test
