#include "test_certificate.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace zol::test {

namespace {

// One key per process keeps the tests fast; certificates differ anyway.
EVP_PKEY *sharedKey()
{
    static EVP_PKEY *key = EVP_RSA_gen(2048);
    return key;
}

X509 *makeCertificate(const QString &subjectCn, const QString &issuerCn, int fromDays, int toDays, bool ca)
{
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(QDateTime::currentMSecsSinceEpoch() % 1000000000));
    X509_gmtime_adj(X509_getm_notBefore(cert), long(fromDays) * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), long(toDays) * 86400);
    X509_set_pubkey(cert, sharedKey());
    const auto name = [](const QString &cn) {
        X509_NAME *n = X509_NAME_new();
        X509_NAME_add_entry_by_txt(n, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("BR"), -1, -1, 0);
        const QByteArray utf8 = cn.toUtf8();
        X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(utf8.constData()),
                                   -1, -1, 0);
        return n;
    };
    X509_NAME *subject = name(subjectCn), *issuer = name(issuerCn);
    X509_set_subject_name(cert, subject);
    X509_set_issuer_name(cert, issuer);
    X509_NAME_free(subject);
    X509_NAME_free(issuer);
    if (ca) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        if (X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_basic_constraints, "critical,CA:TRUE")) {
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
    }
    X509_sign(cert, sharedKey(), EVP_sha256());
    return cert;
}

bool writePem(const QString &path, X509 *cert, EVP_PKEY *key)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!f) return false;
    const bool ok = cert ? PEM_write_X509(f, cert) : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    return ok;
}

} // namespace

QString writePkcs12(const QString &dir, const QString &name, const QString &password, const TestCertificate &spec,
                    QString *error)
{
    const QString base = QDir(dir).filePath(name);
    X509 *cert = makeCertificate(spec.holder, spec.withChain ? QStringLiteral("AC TESTE") : spec.holder,
                                 spec.validFromDays, spec.validToDays, false);
    bool ok = writePem(base + ".crt.pem", cert, nullptr) && writePem(base + ".key.pem", nullptr, sharedKey());
    X509_free(cert);
    QStringList args{QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-in"), base + ".crt.pem",
                     QStringLiteral("-inkey"), base + ".key.pem", QStringLiteral("-passout"),
                     QStringLiteral("pass:") + password, QStringLiteral("-out"), base + ".p12"};
    if (spec.withChain) {
        X509 *ca = makeCertificate(QStringLiteral("AC TESTE"), QStringLiteral("AC TESTE"), -30, 3650, true);
        ok = ok && writePem(base + ".ca.pem", ca, nullptr);
        X509_free(ca);
        args << QStringLiteral("-certfile") << base + ".ca.pem";
    }
    if (spec.legacyCipher) args << QStringLiteral("-legacy");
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
    QFile::remove(base + ".key.pem");
    return base + ".p12";
}

} // namespace zol::test
