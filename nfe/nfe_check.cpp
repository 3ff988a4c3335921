/*
 * Checks one XML of the NF-e family and reports, in Portuguese, what is wrong with it.
 * checkDocument parses the bytes and requires the NF-e namespace on the root. It picks the kind
 * and schema from the root name (for events, also from the first tpEvento). It then runs schema
 * validation, signature verification, access-key and CNPJ check digits, and business rules, each
 * adding to one CheckResult. Signatures are verified before the rules, because a valid signature
 * supplies the signer the rules judge against. nfeCheckCommand reads a file under a size cap,
 * prints the report and returns 0, 1 or 2.
 */
#include "nfe/nfe_check.h"
#include "nfe/access_key.h"
#include "common/documents.h"
#include "nfe/schemas.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTextStream>

#include <libxml/tree.h>

#include <memory>

namespace NFe_Util_2G {

namespace {

// Compared with the root's namespace href; a root in no namespace, or in another one, is refused.
const xmlChar *kNfeNs = BAD_CAST "http://www.portalfiscal.inf.br/nfe";

using schemas::kNfePackage;   // voiding and the web-service messages
// Schema package folders: a schema is a package path followed by a file name, as in kCCePackage +
// "CCe_v1.00.xsd".
const QString kCancelPackage = QStringLiteral("Evento_Cancelamento_110111_v1.00/");
const QString kCCePackage = QStringLiteral("Evento_CCe_110110_v1.00/");
const QString kEventPackage = QStringLiteral("Evento_Generico_PL_v1.01/");

// The node's local name, without any prefix.
QString name(xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->name));
}

// The first direct element child with that local name, in any namespace. A null node gives null,
// so lookups can chain: text(child(prot, "chNFe")) is empty when prot has no chNFe.
xmlNode *child(xmlNode *node, const char *localName)
{
    for (xmlNode *c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST localName)) return c;
    return nullptr;
}

// All text under the node, joined and trimmed; a null node gives an empty string.
QString text(xmlNode *node)
{
    xmlChar *value = node ? xmlNodeGetContent(node) : nullptr;
    QString t = QString::fromUtf8(reinterpret_cast<const char *>(value ? value : BAD_CAST "")).trimmed();
    xmlFree(value);
    return t;
}

// Walks depth-first, in document order, over node, its following siblings and all their
// descendants. It matches by local name only, so matches nested inside other matches are collected
// too.
void findAll(xmlNode *node, const char *localName, QList<xmlNode *> &out)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(node->name, BAD_CAST localName)) out << node;
        findAll(node->children, localName, out);
    }
}

// An empty description means the root is not one of the documents handled here.
struct Kind {
    QString description;
    QString schema;
};

// Gives the description printed after "Documento:" and the schema path for the root. For events,
// the first tpEvento anywhere decides: 110111 means cancellation, 110110 a correction letter, and
// any other code the generic schema. A lone evento of another code gets no schema, since it has no
// generic file.
Kind kindOf(xmlNode *root)
{
    const QString root_ = name(root);
    QList<xmlNode *> types;
    findAll(root, "tpEvento", types);
    const QString tpEvento = types.isEmpty() ? QString() : text(types.first());
    // Picks the cancellation, correction-letter or generic file passed for the root. For example,
    // envEvento with tpEvento 110110 gives kCCePackage + "envCCe_v1.00.xsd" and the description
    // "lote de eventos (envEvento), carta de correção".
    const auto event = [&](const char *what, const QString &cancel, const QString &cce, const QString &generic) {
        QString label = tpEvento == QLatin1String("110111") ? QStringLiteral("cancelamento")
                      : tpEvento == QLatin1String("110110") ? QStringLiteral("carta de correção")
                                                            : QStringLiteral("tpEvento %1").arg(tpEvento);
        const QString schema = tpEvento == QLatin1String("110111") ? kCancelPackage + cancel
                             : tpEvento == QLatin1String("110110") ? kCCePackage + cce
                             : generic.isEmpty()                   ? QString()
                                                                   : kEventPackage + generic;
        return Kind{QStringLiteral("%1 (%2), %3").arg(QString::fromUtf8(what), root_, label), schema};
    };
    const QString notes = schemas::nfePackageFor(root);   // with or without the reform's groups
    if (root_ == QLatin1String("NFe")) return {QStringLiteral("NF-e (NFe)"), notes + "nfe_v4.00.xsd"};
    if (root_ == QLatin1String("nfeProc"))
        return {QStringLiteral("NF-e autorizada (nfeProc)"), notes + "procNFe_v4.00.xsd"};
    if (root_ == QLatin1String("enviNFe"))
        return {QStringLiteral("lote de NF-e (enviNFe)"), notes + "enviNFe_v4.00.xsd"};
    if (root_ == QLatin1String("inutNFe"))
        return {QStringLiteral("pedido de inutilização (inutNFe)"), kNfePackage + "inutNFe_v4.00.xsd"};
    if (root_ == QLatin1String("ProcInutNFe"))
        return {QStringLiteral("inutilização homologada (ProcInutNFe)"), kNfePackage + "procInutNFe_v4.00.xsd"};
    if (root_ == QLatin1String("retInutNFe"))
        return {QStringLiteral("resposta de inutilização (retInutNFe)"), kNfePackage + "retInutNFe_v4.00.xsd"};
    if (root_ == QLatin1String("evento"))
        return event("evento", "eventoCancNFe_v1.00.xsd", "CCe_v1.00.xsd", QString());
    if (root_ == QLatin1String("envEvento"))
        return event("lote de eventos", "envEventoCancNFe_v1.00.xsd", "envCCe_v1.00.xsd", "envEvento_v1.00.xsd");
    if (root_ == QLatin1String("procEventoNFe"))
        return event("evento registrado", "procEventoCancNFe_v1.00.xsd", "procCCeNFe_v1.00.xsd",
                     "procEventoNFe_v1.00.xsd");
    if (root_ == QLatin1String("retEnvEvento"))
        return event("resposta de eventos", "retEnvEventoCancNFe_v1.00.xsd", "retEnvCCe_v1.00.xsd",
                     "retEnvEvento_v1.00.xsd");
    return {};
}

// Checks digits only. Each infNFe Id must be NFe followed by a valid key. Each chNFe anywhere
// (protocols, events, references) must be a valid key. Each 14-character CNPJ or CNPJDest must be
// a valid CNPJ. Every problem is appended; none stops the rest.
void checkKeys(xmlNode *root, QStringList &problems)
{
    QList<xmlNode *> notes;
    findAll(root, "infNFe", notes);
    for (xmlNode *infNFe : notes) {
        xmlChar *idValue = xmlGetNoNsProp(infNFe, BAD_CAST "Id");
        const QString id = QString::fromUtf8(reinterpret_cast<const char *>(idValue ? idValue : BAD_CAST ""));
        xmlFree(idValue);
        // Drops the three-letter NFe prefix; for an Id of NFe followed by 44 digits, the key is
        // those 44.
        const QString key = id.mid(3);
        // whether its parts are the note's is a business rule (502)
        if (!id.startsWith(QLatin1String("NFe")) || !access_key::isValid(key))
            problems << QStringLiteral("chave de acesso: o Id \"%1\" de infNFe não é \"NFe\" seguido de uma chave de 44 "
                                       "caracteres com dígito verificador correto").arg(id);
    }
    QList<xmlNode *> references;
    findAll(root, "chNFe", references);
    for (xmlNode *ref : references)
        if (!access_key::isValid(text(ref)))
            problems << QStringLiteral("chave de acesso: chNFe \"%1\" tem dígito verificador incorreto").arg(text(ref));

    // every CNPJ of the document (issuer, recipient, carrier, event author...),
    // with or without letters; its shape is the schema's business
    for (const char *element : {"CNPJ", "CNPJDest"}) {
        QList<xmlNode *> numbers;
        findAll(root, element, numbers);
        for (xmlNode *n : numbers) {
            const QString cnpj = text(n);
            // Only a 14-character value has its digits checked; other lengths are left to the
            // schema. The message names the parent element, such as emit or dest.
            if (cnpj.size() == 14 && !zol::isValidCnpj(cnpj))
                problems << QStringLiteral("CNPJ: %1 \"%2\" em %3 tem dígito verificador incorreto")
                                .arg(QString::fromUtf8(element), cnpj, name(n->parent));
        }
    }
}

// The business rules of every note and event in the document. A note is
// judged as at its authorisation (the protocol's dhRecbto) when it has one,
// else as if sent now; the signer is the holder of its valid signature.
void checkRules(xmlNode *root, const QList<security::SignatureCheck> &signatures, QList<rules::Violation> &out)
{
    QList<xmlNode *> notes, events;
    findAll(root, "infNFe", notes);
    findAll(root, "infEvento", events);
    QList<xmlNode *> protocols;
    findAll(root, "infProt", protocols);
    for (xmlNode *infNFe : notes) {
        xmlChar *idValue = xmlGetNoNsProp(infNFe, BAD_CAST "Id");
        const QString id = QString::fromUtf8(reinterpret_cast<const char *>(idValue ? idValue : BAD_CAST ""));
        xmlFree(idValue);
        rules::InvoiceContext context;
        // The default moment is now, used for a note with no matching protocol.
        context.received = QDateTime::currentDateTime();
        // A protocol matches when its chNFe equals the Id without its NFe prefix; with several
        // matches, the last in document order wins.
        for (xmlNode *prot : protocols)
            if (text(child(prot, "chNFe")) == id.mid(3))
                context.received = QDateTime::fromString(text(child(prot, "dhRecbto")), Qt::ISODate);
        // a signature that does not hold says nothing of who signed this content
        for (const auto &sig : signatures)
            if (sig.valid && sig.element == QLatin1String("infNFe") && sig.reference == QLatin1Char('#') + id)
                context.signer = sig.signer;
        // Each note gets its own context, so the notes of a batch are judged one by one.
        out << rules::checkInvoice(infNFe, context);
    }
    // an event the file shows registered (the authoriser's retEvento) was
    // judged by the authoriser: its registration is the answer
    QStringList registered;
    // Codes 135, 136 and 155 mark a registered event, recorded as chNFe immediately followed by
    // tpEvento.
    for (xmlNode *e : events) {
        const QString status = text(child(e, "cStat"));
        if (status == QLatin1String("135") || status == QLatin1String("136") || status == QLatin1String("155"))
            registered << text(child(e, "chNFe")) + text(child(e, "tpEvento"));
    }
    // The request's infEvento and the answer's share chNFe and tpEvento, so one registered answer
    // exempts both. Only events with no such answer go to checkEvent.
    for (xmlNode *infEvento : events)
        if (!registered.contains(text(child(infEvento, "chNFe")) + text(child(infEvento, "tpEvento"))))
            out << rules::checkEvent(infEvento);
}

} // namespace

// True only when problemCount is zero, so an invalid signature fails the check as much as a listed
// problem does.
bool CheckResult::ok() const
{
    return problemCount() == 0;
}

int CheckResult::problemCount() const
{
    // Each invalid signature adds one; a valid one adds nothing.
    int n = int(schemaProblems.size() + otherProblems.size() + ruleViolations.size());
    for (const auto &s : signatures) n += s.valid ? 0 : 1;
    return n;
}

QString CheckResult::report() const
{
    // The report runs in this order: document, schema verdict with its problems, each signature,
    // other problems, rule violations, and a closing result line that agrees with ok().
    QString out;
    QTextStream s(&out);
    if (!document.isEmpty()) s << "Documento: " << document << "\n";
    if (!schema.isEmpty()) {
        if (schemaProblems.isEmpty()) {
            s << "Esquema " << schema << ": válido\n";
        } else {
            s << "Esquema " << schema << ": " << schemaProblems.size() << " problema(s)\n";
            for (const QString &p : schemaProblems) s << "  " << p << "\n";
        }
    }
    for (const auto &sig : signatures) {
        s << "Assinatura de " << sig.element << " (" << sig.reference << "): ";
        if (sig.valid) s << "válida";
        else s << "INVÁLIDA: " << sig.problem;
        if (!sig.signer.isEmpty()) s << "; certificado de " << sig.signer << " (" << sig.validity << ")";
        s << "\n";
    }
    // Printed only once a document kind has been recognised, so an unparsable file gets no
    // signature line.
    if (signatures.isEmpty() && !document.isEmpty()) s << "Sem assinatura digital.\n";
    for (const QString &p : otherProblems) s << "Problema: " << p << "\n";
    for (const rules::Violation &v : ruleViolations)
        s << "Regra " << v.code << ": " << v.reason << " (" << v.detail << ")\n";
    if (ok()) s << "Resultado: documento válido.\n";
    else s << "Resultado: " << problemCount() << " problema(s) encontrado(s).\n";
    return out;
}

// Returns early on unreadable XML, on a root outside the NF-e namespace, or on an unknown root.
// Those results carry only otherProblems and an empty document, so the report prints just the
// problem and the result line.
CheckResult checkDocument(const QByteArray &xml)
{
    CheckResult r;
    QString parseError;
    // The unique_ptr with xmlFreeDoc releases the tree on every return path.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> doc(security::parse(xml, &parseError), xmlFreeDoc);
    if (!doc) {
        r.otherProblems << QStringLiteral("o arquivo não é um XML legível (%1)").arg(parseError);
        return r;
    }
    xmlNode *root = xmlDocGetRootElement(doc.get());
    if (!root || !root->ns || !xmlStrEqual(root->ns->href, kNfeNs)) {
        r.otherProblems << QStringLiteral("o elemento raiz (%1) não pertence ao padrão da NF-e (namespace %2)")
                               .arg(root ? name(root) : QStringLiteral("nenhum"),
                                    QString::fromUtf8(reinterpret_cast<const char *>(kNfeNs)));
        return r;
    }
    const Kind kind = kindOf(root);
    if (kind.description.isEmpty()) {
        r.otherProblems << QStringLiteral("tipo de documento não reconhecido: %1").arg(name(root));
        return r;
    }
    r.document = kind.description;
    r.schema = kind.schema;
    // A single event of a type with no schema of its own is reported as a problem, and the
    // remaining checks still run.
    if (r.schema.isEmpty()) r.otherProblems << QStringLiteral("não há esquema para este tipo de evento isolado");
    else r.schemaProblems = schemas::validate(doc.get(), r.schema);
    // Verified before checkRules, which takes the signer from these results.
    r.signatures = security::verifySignatures(doc.get());
    checkKeys(root, r.otherProblems);
    checkRules(root, r.signatures, r.ruleViolations);
    return r;
}

// Exit status is 0 for a valid document, 1 for one checked with problems, and 2 for a file that is
// unreadable or too large; in the last case no report is printed.
int nfeCheckCommand(const QString &file, QTextStream &out)
{
    // an NF-e or event is some kilobytes; anything past a few megabytes is
    // not one (and a device such as /dev/zero never ends)
    constexpr qint64 kMaxBytes = 5 * 1024 * 1024;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        out << "Arquivo: " << file << "\nerro: o arquivo não pode ser lido (" << f.errorString() << ")\n";
        return 2;
    }
    // Reading one byte past the cap tells a file over 5 MB from one of exactly 5 MB, without
    // reading the rest of it.
    const QByteArray content = f.read(kMaxBytes + 1);
    if (content.size() > kMaxBytes) {
        // kMaxBytes >> 20 prints the cap in megabytes, which is 5.
        out << "Arquivo: " << file << "\nerro: o arquivo passa de " << (kMaxBytes >> 20)
            << " MB; não é um XML de NF-e, evento ou inutilização\n";
        return 2;
    }
    const CheckResult r = checkDocument(content);
    out << "Arquivo: " << file << "\n" << r.report();
    return r.ok() ? 0 : 1;
}

} // namespace NFe_Util_2G
