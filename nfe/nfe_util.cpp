/*
 * Implements util's access-key generation, certificate-name lookup, signing and re-indenting. Each
 * method clears or overwrites its output strings and returns a status code, so callers branch on
 * the returned number. CriaChaveNFe2G validates its arguments in a fixed order and stops at the
 * first bad one. The certificate methods open the certificate from the stored settings on every
 * call.
 */
#include "nfe/nfe_util.h"
#include "nfe/access_key.h"
#include "common/documents.h"
#include "nfe/certificate.h"
#include "nfe/xml_security.h"
#include "nfe/xml_text.h"

#include <QtCore/QRandomGenerator>

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <array>
#include <memory>

namespace NFe_Util_2G {

util::util(CertificateSettings certificate) : certificate_(std::move(certificate)) {}

namespace {

// An empty string is not digits, and only ASCII 0–9 count.
bool isDigits(const QString &s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The 27 accepted two-digit state codes.
constexpr std::array kStateCodes{11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                                 28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};

} // namespace

int util::CriaChaveNFe2G(const QString &cUF, const QString &ano, const QString &mes, const QString &cnpj,
                         const QString &modelo, const QString &serie, const QString &numero, const QString &tpEmis,
                         const QString &palavraFixa, QString &msgResultado, QString &cNF, QString &cDV,
                         QString &chave)
{
    // The outputs are cleared first, so a rejected call leaves them empty.
    Q_UNUSED(palavraFixa);
    cNF.clear();
    cDV.clear();
    chave.clear();
    const QString uf = cUF.trimmed(), year = ano.trimmed(), month = mes.trimmed(), model = modelo.trimmed(),
                  series = serie.trimmed(), number = numero.trimmed(), type = tpEmis.trimmed();
    // a CNPJ may hold letters (zol::documentKind); a CPF is padded to 14 digits
    const QString issuer = xml::lettersAndDigits(cnpj);
    const zol::DocumentKind issuerKind = zol::documentKind(issuer);

    const auto invalid = [&](const char *what, const QString &value) {
        msgResultado = QStringLiteral("Chave de acesso não gerada: %1 inválido (\"%2\").")
                           .arg(QString::fromUtf8(what), value);
        return int(KeyArgumentInvalid);
    };
    if (!isDigits(uf) || uf.size() != 2 || !std::count(kStateCodes.begin(), kStateCodes.end(), uf.toInt()))
        return invalid("código da UF", cUF);
    if (!isDigits(year) || year.size() > 2) return invalid("ano", ano);
    if (!isDigits(month) || month.size() > 2 || month.toInt() < 1 || month.toInt() > 12) return invalid("mês", mes);
    if (issuerKind == zol::DocumentKind::None) return invalid("CNPJ do emitente", cnpj);
    if (model != QLatin1String("55") && model != QLatin1String("65")) return invalid("modelo", modelo);
    if (!isDigits(series) || series.size() > 3) return invalid("série", serie);
    if (!isDigits(number) || number.size() > 9 || number.toLongLong() < 1) return invalid("número da nota", numero);
    if (!isDigits(type) || type.size() != 1 || type == QLatin1String("0") || type == QLatin1String("8"))
        return invalid("tipo de emissão", tpEmis);

    const qint64 invoiceNumber = number.toLongLong();
    // The random part is drawn through the system generator, with the invoice number passed to
    // drawRandomCode.
    const QString code = access_key::drawRandomCode(invoiceNumber, [](std::uint32_t bound) {
        return QRandomGenerator::system()->bounded(bound);
    });
    const QString first43 = uf + year.rightJustified(2, u'0') + month.rightJustified(2, u'0')
        + issuer.rightJustified(14, u'0') + model + series.rightJustified(3, u'0')
        + number.rightJustified(9, u'0') + type + code;
    cNF = code;
    // The check digit is computed over the 43 preceding characters and appended to make the key.
    cDV = QString::number(access_key::checkDigit(first43));
    chave = first43 + cDV;
    msgResultado = QStringLiteral("Chave de acesso gerada com sucesso.");
    return KeyCreated;
}

int util::PegaNomeCertificado(QString &nome, QString &msgResultado)
{
    const Certificate::Opened opened = Certificate::open(certificate_);
    // The holder name is empty when no certificate opened; the status and message are passed
    // through.
    nome = opened.certificate ? opened.certificate->holder() : QString();
    msgResultado = opened.message;
    return opened.status;
}

int util::AssinaXML(const QString &xml, const QString &tagAssinar, const QString &certificado,
                    QString &xmlAssinado, QString &msgResultado)
{
    xmlAssinado.clear();
    const Certificate::Opened opened = Certificate::open(certificate_, certificado);
    // Signing is attempted only after a successful read.
    if (opened.status != CertificateRead) {
        msgResultado = opened.message;
        return opened.status;
    }
    const security::SignResult r = security::signElement(xml.toUtf8(), tagAssinar, *opened.certificate);
    // The output stays empty unless signing succeeded.
    if (r.status == XmlSigned) xmlAssinado = QString::fromUtf8(r.xml);
    msgResultado = r.message;
    return r.status;
}

int util::IdentaXML(const QString &xml, QString &xmlIdentado)
{
    security::ErrorCapture errors;
    const QByteArray bytes = xml.trimmed().toUtf8();
    std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> doc(security::parse(bytes, nullptr, true), xmlFreeDoc);
    if (!doc) {
        // On a parse failure, the input is returned unchanged.
        xmlIdentado = xml;
        return XmlNotReadable;
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    // A declaration is written only when the trimmed input began with one.
    const int options = XML_SAVE_FORMAT | (bytes.startsWith("<?xml") ? 0 : XML_SAVE_NO_DECL);
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", options);
    xmlSaveDoc(save, doc.get());
    xmlSaveClose(save);
    xmlIdentado = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer))
                      .trimmed();
    xmlBufferFree(buffer);
    return XmlReadable;
}

} // namespace NFe_Util_2G
