/*
 * Joins a signed NF-e with its authoriser protocol into an nfeProc, refusing with a Portuguese
 * reason at the first failed check. Both inputs are trimmed and parsed, and the NFe element is
 * located from the root so that a stored nfeProc works too. The checks run in a fixed order: the
 * Id shape, a present DigestValue, a readable protocol, then key, status and digest against the
 * protocol. The join is only attempted after every check passes, and the error text is cleared on
 * success.
 */
#include "nfe/nfe_proc.h"
#include "nfe/xml_dom.h"

#include <libxml/tree.h>

namespace nfe {

namespace dom = NFe_Util_2G::dom;

bool protocolMakesNfeProc(int cStat)
{
    switch (cStat) {
    case 100: case 150:                             // authorised (150: late)
    case 110: case 301: case 302: case 303:         // use denied
        return true;
    default:
        return false;
    }
}

// The prefix tested includes " - ", so with status 204 a text like "2040 - x" still gets the code
// prepended.
QString statusText(int status, const QString &text)
{
    const QString code = QString::number(status) + QStringLiteral(" - ");
    return text.startsWith(code) ? text : code + text;
}

std::optional<QByteArray> joinNfeProc(const QByteArray &signedNFe, const QByteArray &protNFe, QString *error)
{
    const auto refuse = [error](const QString &why) -> std::optional<QByteArray> {
        // error may be null; the reason is then dropped and only nullopt tells of the failure.
        if (error) *error = why;
        return std::nullopt;
    };
    QString parseError;
    const dom::DocPtr nfeDoc = dom::parse(signedNFe.trimmed(), &parseError);
    if (!nfeDoc) return refuse(QStringLiteral("A NF-e assinada não pôde ser lida (%1).").arg(parseError));
    xmlNode *nfeNode = dom::find(xmlDocGetRootElement(nfeDoc.get()), "NFe");
    xmlNode *infNFe = dom::child(nfeNode, "infNFe");
    const QString id = dom::attribute(infNFe, "Id");
    // 47 is "NFe" plus a 44-character key. A missing infNFe gives an empty Id and fails here.
    if (!id.startsWith(QLatin1String("NFe")) || id.size() != 47)
        return refuse(QStringLiteral("O XML guardado não é uma NF-e (infNFe com Id \"NFe\" e a chave de acesso)."));
    const QString digest = dom::text(dom::find(dom::child(nfeNode, "Signature"), "SignedInfo"), "Reference/DigestValue");
    if (digest.isEmpty()) return refuse(QStringLiteral("A NF-e guardada não está assinada."));

    const dom::DocPtr protDoc = dom::parse(protNFe.trimmed(), &parseError);
    if (!protDoc) return refuse(QStringLiteral("O protocolo da SEFAZ não pôde ser lido (%1).").arg(parseError));
    xmlNode *protocol = dom::find(xmlDocGetRootElement(protDoc.get()), "protNFe");
    xmlNode *info = dom::child(protocol, "infProt");
    if (!info) return refuse(QStringLiteral("A resposta da SEFAZ não traz o protocolo da NF-e (protNFe)."));

    // The key is the Id without its "NFe" prefix. It must equal chNFe before the status is even
    // looked at.
    const QString key = id.mid(3), chNFe = dom::text(info, "chNFe"), cStat = dom::text(info, "cStat");
    if (chNFe != key)
        return refuse(QStringLiteral("O protocolo é da NF-e %1, não da NF-e guardada (%2).").arg(chNFe, key));
    if (!protocolMakesNfeProc(cStat.toInt()))
        return refuse(QStringLiteral("O protocolo não autoriza nem denega a NF-e: %1 - %2.")
                          .arg(cStat, dom::text(info, "xMotivo")));
    if (dom::text(info, "digVal") != digest)
        return refuse(QStringLiteral("O protocolo foi dado a outra versão da NF-e %1 (o resumo digVal \"%2\" difere "
                                     "do da NF-e guardada, \"%3\"): guarde o XML que a SEFAZ autorizou.")
                          .arg(key, dom::text(info, "digVal"), digest));
    // An empty result is the only failure sign from join.
    const QByteArray joined = dom::join("nfeProc", "4.00", {nfeNode, protocol});
    if (joined.isEmpty()) return refuse(QStringLiteral("O nfeProc da NF-e %1 não pôde ser montado.").arg(key));
    if (error) error->clear();
    return joined;
}

} // namespace nfe
