/*
 * Builds the SOAP 1.2 request around an NF-e message and its HTTP content type, and unwraps a
 * reply body down to its NF-e message. readReply checks, in order, that the body parses, that the
 * root is an Envelope in either SOAP namespace, that Body has a first element, that it is not a
 * Fault, and that it is nfeResultMsg. It stops at the first failed step with a Portuguese reason
 * in problem. The parsed document stays in the Reply, so message points into doc and lives as long
 * as it does.
 */
#include "nfe/soap.h"

#include <libxml/tree.h>

namespace NFe_Util_2G::soap {

namespace {

const char *kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
const char *kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

// Both the SOAP 1.2 and 1.1 envelope namespaces are accepted, so a 1.1 Fault is still recognised;
// a node with no namespace is rejected.
bool inSoapNamespace(xmlNode *node)
{
    return node && node->ns
        && (xmlStrEqual(node->ns->href, BAD_CAST kSoap12) || xmlStrEqual(node->ns->href, BAD_CAST kSoap11));
}

// Skips text and comment children, such as whitespace between tags. Returns null for a null node
// or one without element children.
xmlNode *firstElement(xmlNode *node)
{
    for (xmlNode *c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}

QString faultReason(xmlNode *fault)
{
    // SOAP 1.2: Reason/Text; SOAP 1.1: faultstring
    QString reason = dom::text(fault, "Reason/Text");
    if (reason.isEmpty()) reason = dom::text(fault, "faultstring");
    if (reason.isEmpty()) reason = dom::text(fault);
    return reason.simplified();
}

} // namespace

QByteArray envelope(const QString &serviceNamespace, const QByteArray &message)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap12:Body><nfeDadosMsg xmlns=\"")
        + serviceNamespace.toUtf8() + "\">" + message + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

QByteArray contentType(const QString &action)
{
    // For action X this gives: application/soap+xml; charset=utf-8; action="X".
    return "application/soap+xml; charset=utf-8; action=\"" + action.toUtf8() + '"';
}

Reply readReply(const QByteArray &body)
{
    Reply r;
    QString error;
    r.doc = dom::parse(body.trimmed(), &error);
    if (!r.doc) {
        r.problem = body.trimmed().isEmpty() ? QStringLiteral("a resposta veio vazia")
                                             : QStringLiteral("a resposta não é XML (%1)").arg(error);
        return r;
    }
    xmlNode *root = xmlDocGetRootElement(r.doc.get());
    if (!inSoapNamespace(root) || dom::localName(root) != QLatin1String("Envelope")) {
        r.problem = QStringLiteral("a resposta não é um envelope SOAP (elemento raiz %1)").arg(dom::localName(root));
        return r;
    }
    xmlNode *bodyNode = nullptr;
    // Keeps the last Body element found. With none, bodyNode stays null, firstElement returns null
    // and the reply gets the no-content problem.
    for (xmlNode *c = root->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && inSoapNamespace(c) && xmlStrEqual(c->name, BAD_CAST "Body")) bodyNode = c;
    xmlNode *content = firstElement(bodyNode);
    if (!content) {
        r.problem = QStringLiteral("o envelope SOAP da resposta não tem conteúdo");
        return r;
    }
    if (inSoapNamespace(content) && dom::localName(content) == QLatin1String("Fault")) {
        r.fault = faultReason(content);
        r.problem = QStringLiteral("o serviço devolveu uma falha SOAP: %1").arg(r.fault);
        return r;
    }
    // Only the local name is compared, so nfeResultMsg is accepted in any namespace.
    if (dom::localName(content) != QLatin1String("nfeResultMsg")) {
        r.problem = QStringLiteral("a resposta traz %1 em vez de nfeResultMsg").arg(dom::localName(content));
        return r;
    }
    r.message = firstElement(content);
    if (!r.message) r.problem = QStringLiteral("nfeResultMsg da resposta está vazio");
    return r;
}

} // namespace NFe_Util_2G::soap
