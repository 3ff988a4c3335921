// geraPDFDANFE: the DANFE of an NF-e document, written as a PDF or shown;
// and IdentaXML with the reason an unreadable text gives.

#include "nfe/danfe.h"
#include "nfe/nfe_util.h"
#include "nfe/xml_security.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <libxml/tree.h>

namespace NFe_Util_2G {

namespace {

// A logo argument equal to this text (after trimming) selects paper with the issuer preprinted;
// kNFeIdPdf in the output name is replaced by the note's file name.
constexpr const char *kSemDadosEmitente = "[SEM DADOS EMITENTE]";
constexpr const char *kNFeIdPdf = "[NFeId.PDF]";

// A one-letter option among its allowed values.
bool option(const QString &value, const char *allowed, QChar &out)
{
    // Trimmed and uppercased, so " s" matches "S"; an empty or multi-letter value fails.
    const QString v = value.trimmed().toUpper();
    if (v.size() != 1 || !QByteArray(allowed).contains(char(v.at(0).toLatin1()))) return false;
    out = v.at(0);
    return true;
}

} // namespace

int util::IdentaXML(const QString &xml, QString &xmlIdentado, QString &msgResultado)
{
    // On failure the trimmed text is parsed again only to learn the parser's reason; no reason
    // reads "vazio".
    const int status = IdentaXML(xml, xmlIdentado);
    if (status == XmlReadable) {
        msgResultado = QStringLiteral("XML lido.");
    } else {
        QString reason;
        xmlDoc *doc = security::parse(xml.trimmed().toUtf8(), &reason);
        if (doc) xmlFreeDoc(doc);
        msgResultado = QStringLiteral("O texto não é um XML legível: %1.").arg(reason.isEmpty() ? QStringLiteral("vazio") : reason);
    }
    return status;
}

int util::geraPDFDANFE(const QString &xml, const QString &logo, const QString &canhoto, const QString &fatura,
                       const QString &issqn, const QString &dpec, const QString &separador, const QString &saida,
                       QString &msgResultado)
{
    return geraPDFDANFE(xml, logo, canhoto, fatura, issqn, dpec, separador, saida, msgResultado, DanfeEnvironment{});
}

int util::geraPDFDANFE(const QString &xml, const QString &logo, const QString &canhoto, const QString &fatura,
                       const QString &issqn, const QString &dpec, const QString &separador, const QString &saida,
                       QString &msgResultado, const DanfeEnvironment &ambiente)
{
    QString error;
    // An unreadable or non-NF-e text stops here with danfeFromXml's reason as the message.
    const std::optional<DanfeData> data = danfeFromXml(xml.toUtf8(), &error);
    if (!data) {
        msgResultado = error;
        return DanfeXmlInvalid;
    }

    DanfeOptions options;
    QChar receipt, invoiceBox, issqnBox, separator;
    const auto invalid = [&](const char *what, const QString &value) {
        msgResultado = QStringLiteral("Opção do DANFE inválida: %1 (\"%2\").").arg(QString::fromUtf8(what), value);
        return int(DanfeOptionInvalid);
    };
    // Options are checked in this order and the first invalid one is the one reported.
    if (!option(canhoto, "SI", receipt)) return invalid("posição do canhoto", canhoto);
    if (!option(fatura, "SN", invoiceBox)) return invalid("quadro fatura", fatura);
    if (!option(issqn, "SN", issqnBox)) return invalid("quadro ISSQN", issqn);
    if (!option(separador, "LTBZ", separator)) return invalid("separador dos itens", separador);
    options.canhotoNoTopo = receipt == u'S';
    options.quadroFatura = invoiceBox == u'S';
    options.quadroIssqn = issqnBox == u'S';
    options.dpec = dpec.trimmed();
    // option allows only L, T, B or Z here, so the last branch is Z.
    options.separador = separator == u'L'   ? DanfeSeparador::Continua
                        : separator == u'T' ? DanfeSeparador::Tracejada
                        : separator == u'B' ? DanfeSeparador::EmBranco
                                            : DanfeSeparador::Sombreado;

    QStringList notes;
    const QString logoText = logo.trimmed();
    if (logoText.isEmpty()) {
        options.emitente = DanfeEmitente::DadosDoXml;
    } else if (logoText == QLatin1String(kSemDadosEmitente)) {
        options.emitente = DanfeEmitente::ImpressoPersonalizado;
    } else {
        options.emitente = DanfeEmitente::Logotipo;
        // An unreadable logo does not fail the DANFE: the image is reset to null and a note is
        // appended.
        if (!options.logo.load(logoText)) {
            options.logo = QImage();
            notes << QStringLiteral("Logotipo %1 não pôde ser lido; o DANFE saiu sem ele.").arg(logoText);
        }
    }

    const Trel_danfe danfe(*data, options, ambiente.report);
    const QString output = saida.trimmed();
    // An empty output shows the DANFE, through the environment's viewer when one is set, else the
    // print preview.
    if (output.isEmpty()) {
        try {
            if (ambiente.show) ambiente.show(danfe);
            else danfe.preview();
        } catch (const zol::reports::ReportError &e) {
            msgResultado = e.message();
            return DanfeNotWritten;
        }
        notes.prepend(QStringLiteral("DANFE exibido."));
        msgResultado = notes.join(u' ');
        return DanfeShown;
    }

    QString fileName = output;
    // Case-insensitive, so "[nfeid.pdf]" with key K becomes "NFeK.pdf"; a relative name is then
    // resolved against ambiente.folder or the current folder.
    fileName.replace(QLatin1String(kNFeIdPdf), QStringLiteral("NFe") + data->chave + QStringLiteral(".pdf"),
                     Qt::CaseInsensitive);
    const QString folder = ambiente.folder.isEmpty() ? QDir::currentPath() : ambiente.folder;
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(fileName));
    try {
        danfe.exportPdf(path);
    } catch (const zol::reports::ReportError &e) {
        msgResultado = e.message();
        return DanfeNotWritten;
    }
    // The result sentence goes before any logo note.
    notes.prepend(QStringLiteral("DANFE gravado em %1.").arg(QDir::toNativeSeparators(path)));
    msgResultado = notes.join(u' ');
    return DanfeWritten;
}

} // namespace NFe_Util_2G
