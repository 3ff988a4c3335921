#pragma once
// The store's A1 certificate opened from its PKCS#12 file.

#include "nfe/nfe_util.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <memory>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace NFe_Util_2G {

class Certificate {
public:
    struct Opened {
        int status = CertificateNotConfigured;   // CertificateRead when it can sign now
        QString message;                          // for the user; never holds the password
        std::shared_ptr<const Certificate> certificate;   // set whenever the file could be read
    };
    // Opens the file of the settings and checks that it can sign now.
    static Opened open(const CertificateSettings &settings);
    // The same, and when `expectedHolder` (the holder registered for the
    // store) is not empty the certificate must be that holder's (case and
    // edge blanks aside), else CertificateOtherHolder.
    static Opened open(const CertificateSettings &settings, const QString &expectedHolder);

    ~Certificate();
    Certificate(const Certificate &) = delete;
    Certificate &operator=(const Certificate &) = delete;

    QString holder() const { return holder_; }   // subject common name
    QDateTime notBefore() const { return notBefore_; }
    QDateTime notAfter() const { return notAfter_; }
    EVP_PKEY *privateKey() const { return key_; }
    X509 *x509() const { return cert_; }
    // The issuing certificates the file carries (presented in TLS, never signed in).
    const std::vector<X509 *> &chain() const { return chain_; }

private:
    Certificate(EVP_PKEY *key, X509 *cert, std::vector<X509 *> chain);

    EVP_PKEY *key_ = nullptr;
    X509 *cert_ = nullptr;
    std::vector<X509 *> chain_;
    QString holder_;
    QDateTime notBefore_, notAfter_;
};

// Subject common name of a certificate (the whole subject when it has none).
QString certificateHolder(X509 *cert);
// A certificate time as a UTC date-time (invalid when unreadable).
QDateTime certificateTime(const void *asn1Time);

} // namespace NFe_Util_2G
