/*
 * Opens an A1 certificate from a PKCS#12 file and reports a status with a Portuguese message for
 * the user. open runs its checks in a fixed order: configured path, readable file, PKCS#12
 * decoding, MAC against the password, key and certificate extraction, RSA key, then validity dates
 * against the current UTC time. Each failure frees what has been taken so far and returns early.
 * Once built, a Certificate owns the key, the holder certificate and the issuer chain, and frees
 * them in its destructor. The second open overload runs the first and then compares the holder.
 */
#include "nfe/certificate.h"
#include "nfe/xml_security.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <ctime>

namespace NFe_Util_2G {

namespace {

// Shows a UTC instant as a local calendar date, so a limit just after midnight UTC can print as
// the previous day in a zone behind UTC.
QString shortDate(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// Peeks at the newest OpenSSL error without popping it, then clears the whole queue so later calls
// start clean; an empty queue or a code with no text gives "erro desconhecido".
QString lastOpenSslReason()
{
    const unsigned long code = ERR_peek_last_error();
    const char *reason = code ? ERR_reason_error_string(code) : nullptr;
    ERR_clear_error();
    return reason ? QString::fromLatin1(reason) : QStringLiteral("erro desconhecido");
}

// Bytes of a password that are wiped when done.
class Secret {
public:
    // Holds the password as UTF-8 bytes; the destructor overwrites them with OPENSSL_cleanse
    // before the buffer is released.
    explicit Secret(const QString &text) : bytes_(text.toUtf8()) {}
    ~Secret() { OPENSSL_cleanse(bytes_.data(), size_t(bytes_.size())); }
    const char *data() const { return bytes_.constData(); }
    int size() const { return int(bytes_.size()); }
    bool isEmpty() const { return bytes_.isEmpty(); }

private:
    QByteArray bytes_;
};

// A file without a MAC is accepted here, and PKCS12_parse decides later; otherwise the MAC must
// verify with the password bytes.
bool macMatches(PKCS12 *p12, const Secret &password)
{
    if (!PKCS12_mac_present(p12)) return true;
    if (PKCS12_verify_mac(p12, password.data(), password.size())) return true;
    // An empty password may have been stored as "no password".
    return password.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0);
}

} // namespace

// Uses the first CN entry converted to UTF-8; with no CN, or a failed conversion, it falls back to
// the one-line text of the whole subject. Both buffers come from OpenSSL and go back through
// OPENSSL_free.
QString certificateHolder(X509 *cert)
{
    X509_NAME *subject = X509_get_subject_name(cert);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index >= 0) {
        ASN1_STRING *data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
        unsigned char *utf8 = nullptr;
        const int length = ASN1_STRING_to_UTF8(&utf8, data);
        if (length >= 0) {
            QString name = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
            OPENSSL_free(utf8);
            return name;
        }
    }
    char *line = X509_NAME_oneline(subject, nullptr, 0);
    QString name = QString::fromUtf8(line ? line : "");
    OPENSSL_free(line);
    return name;
}

// tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1. A null or unreadable time
// gives an invalid QDateTime, and open then skips that date check.
QDateTime certificateTime(const void *asn1Time)
{
    std::tm tm{};
    if (!asn1Time || !ASN1_TIME_to_tm(static_cast<const ASN1_TIME *>(asn1Time), &tm)) return {};
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                     QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}

// Takes ownership of key, cert and every chain entry; holder and validity times are derived once
// here.
Certificate::Certificate(EVP_PKEY *key, X509 *cert, std::vector<X509 *> chain)
    : key_(key), cert_(cert), chain_(std::move(chain)), holder_(certificateHolder(cert)),
      notBefore_(certificateTime(X509_get0_notBefore(cert))), notAfter_(certificateTime(X509_get0_notAfter(cert)))
{
}

Certificate::~Certificate()
{
    EVP_PKEY_free(key_);
    X509_free(cert_);
    for (X509 *c : chain_) X509_free(c);
}

Certificate::Opened Certificate::open(const CertificateSettings &settings)
{
    security::ensureInitialised();
    Opened r;
    // Surrounding blanks are ignored, so a path of only spaces counts as not configured.
    const QString file = settings.file.trimmed();
    if (file.isEmpty()) {
        r.status = CertificateNotConfigured;
        r.message = QStringLiteral("Nenhum certificado digital foi configurado. Informe o arquivo do certificado A1 "
                                   "(.pfx ou .p12) e a sua senha no arquivo Path.ini, seção [Certificado], chaves "
                                   "Arquivo e Senha.");
        return r;
    }
    const QFileInfo info(file);
    QFile f(file);
    // isFile rejects directories as well as missing paths before any read is attempted.
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        r.status = CertificateFileMissing;
        r.message = QStringLiteral("O arquivo do certificado digital não foi encontrado ou não pode ser lido: %1. "
                                   "Confira o caminho informado em Path.ini, seção [Certificado], chave Arquivo.")
                        .arg(file);
        return r;
    }
    const QByteArray bytes = f.readAll();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    // Failure clears the OpenSSL error queue so a stale error does not appear in a later message.
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(bytes.size()));
    if (!p12) {
        ERR_clear_error();
        r.status = CertificateUnusable;
        r.message = QStringLiteral("O arquivo %1 não é um certificado digital A1 válido (PKCS#12, .pfx ou .p12).")
                        .arg(file);
        return r;
    }
    // The Secret lives until the function returns, covering both the MAC check and PKCS12_parse.
    const Secret password(settings.password);
    if (!macMatches(p12, password)) {
        PKCS12_free(p12);
        ERR_clear_error();
        r.status = CertificateWrongPassword;
        r.message = QStringLiteral("A senha do certificado digital não confere com o arquivo %1. Confira a senha "
                                   "informada em Path.ini, seção [Certificado], chave Senha.").arg(file);
        return r;
    }
    EVP_PKEY *pkey = nullptr;
    X509 *cert = nullptr;
    STACK_OF(X509) *issuers = nullptr;
    const bool parsed = PKCS12_parse(p12, password.data(), &pkey, &cert, &issuers) == 1;
    PKCS12_free(p12);
    std::vector<X509 *> chain;
    // The null check covers a file that carries no issuer certificates.
    for (int i = 0; issuers && i < sk_X509_num(issuers); ++i) chain.push_back(sk_X509_value(issuers, i));
    sk_X509_free(issuers);   // the certificates themselves now belong to `chain`
    // Frees the chain on the failure paths below, where no Certificate owns it yet.
    const auto freeChain = [&chain] {
        for (X509 *c : chain) X509_free(c);
        chain.clear();
    };
    // Decoded but lacking a key or holder certificate gives the "no private key" message; a parse
    // failure reports OpenSSL's reason instead, read before anything is freed.
    if (!parsed || !pkey || !cert) {
        const QString reason = parsed ? QString() : lastOpenSslReason();
        EVP_PKEY_free(pkey);
        X509_free(cert);
        freeChain();
        r.status = CertificateUnusable;
        r.message = parsed
            ? QStringLiteral("O arquivo %1 não contém a chave privada e o certificado do titular.").arg(file)
            : QStringLiteral("Não foi possível abrir o certificado digital do arquivo %1 (%2).").arg(file, reason);
        return r;
    }
    if (EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA) {
        EVP_PKEY_free(pkey);
        X509_free(cert);
        freeChain();
        r.status = CertificateUnusable;
        r.message = QStringLiteral("O certificado digital do arquivo %1 não usa chave RSA, exigida para assinar a "
                                   "NF-e.").arg(file);
        return r;
    }
    // From here the Certificate owns every pointer, so the date branches free nothing;
    // r.certificate stays set even for an expired or not-yet-valid file, so callers can still show
    // the holder.
    const std::shared_ptr<const Certificate> certificate(new Certificate(pkey, cert, std::move(chain)));
    r.certificate = certificate;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Expiry is tested before the start date; when both are broken, Expired is reported.
    if (certificate->notAfter().isValid() && now > certificate->notAfter()) {
        r.status = CertificateExpired;
        r.message = QStringLiteral("O certificado digital de %1 venceu em %2. Instale o certificado renovado e "
                                   "informe o novo arquivo e a senha em Path.ini, seção [Certificado].")
                        .arg(certificate->holder(), shortDate(certificate->notAfter()));
    } else if (certificate->notBefore().isValid() && now < certificate->notBefore()) {
        r.status = CertificateNotYetValid;
        r.message = QStringLiteral("O certificado digital de %1 só é válido a partir de %2. Confira a data e a hora "
                                   "deste computador.").arg(certificate->holder(), shortDate(certificate->notBefore()));
    } else {
        r.status = CertificateRead;
        r.message = QStringLiteral("Certificado digital de %1, válido até %2.")
                        .arg(certificate->holder(), shortDate(certificate->notAfter()));
    }
    return r;
}

Certificate::Opened Certificate::open(const CertificateSettings &settings, const QString &expectedHolder)
{
    Opened r = open(settings);
    const QString expected = expectedHolder.trimmed();
    // Only a usable certificate is compared; any other status, or an empty expected holder,
    // returns unchanged. Only the expected text is trimmed, not the holder.
    if (r.status != CertificateRead || expected.isEmpty()
        || expected.compare(r.certificate->holder(), Qt::CaseInsensitive) == 0)
        return r;
    r.status = CertificateOtherHolder;
    r.message = QStringLiteral("O certificado digital do arquivo %1 é de %2, e não de %3 (titular informado no "
                               "cadastro da empresa). Confira Path.ini, seção [Certificado], ou atualize o "
                               "titular no cadastro da empresa.")
                    .arg(settings.file.trimmed(), r.certificate->holder(), expected);
    return r;
}

} // namespace NFe_Util_2G
