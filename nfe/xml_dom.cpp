/*
 * Reads libxml2 trees by element local name and builds new NF-e documents from elements taken out
 * of others. DocPtr owns each parsed or built document and frees it with xmlFreeDoc. The lookup
 * helpers compare only node->name and ignore namespaces. They accept a null node and return null
 * or empty, so calls can be chained without checks in between. parse and join each keep a
 * security::ErrorCapture alive while they call into libxml2.
 */
#include "nfe/xml_dom.h"
#include "nfe/xml_security.h"

#include <libxml/tree.h>

namespace NFe_Util_2G::dom {

void DocFree::operator()(xmlDoc *doc) const
{
    xmlFreeDoc(doc);
}

DocPtr parse(const QByteArray &xml, QString *error)
{
    security::ErrorCapture capture;
    // A null pointer from security::parse gives an empty DocPtr. The capture object lives until
    // after the call returns.
    return DocPtr(security::parse(xml, error));
}

xmlNode *find(xmlNode *from, const char *localName)
{
    // The search is depth-first in document order, so the first match wins. A text or comment node
    // ends the search down that branch.
    if (!from || from->type != XML_ELEMENT_NODE) return nullptr;
    if (xmlStrEqual(from->name, BAD_CAST localName)) return from;
    for (xmlNode *c = from->children; c; c = c->next)
        if (xmlNode *found = find(c, localName)) return found;
    return nullptr;
}

QList<xmlNode *> children(xmlNode *node, const char *localName)
{
    QList<xmlNode *> out;
    for (xmlNode *c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST localName)) out << c;
    return out;
}

xmlNode *child(xmlNode *node, const char *localName)
{
    for (xmlNode *c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST localName)) return c;
    return nullptr;
}

QString text(xmlNode *node, const char *path)
{
    // Empty steps are skipped, so "/a//b" reads like "a/b". Once a step misses, node stays null,
    // because child(null) returns null.
    const QList<QByteArray> steps = QByteArray(path).split('/');
    for (const QByteArray &step : steps)
        if (!step.isEmpty()) node = child(node, step.constData());
    if (!node) return {};
    // xmlNodeGetContent joins the text of every descendant. An element with child elements
    // therefore yields their texts run together.
    xmlChar *value = xmlNodeGetContent(node);
    QString t = QString::fromUtf8(reinterpret_cast<const char *>(value ? value : BAD_CAST "")).trimmed();
    xmlFree(value);
    return t;
}

QString attribute(xmlNode *node, const char *name)
{
    // Namespaced attributes are not matched. A missing attribute reads as an empty string, and
    // unlike text() the value is not trimmed.
    xmlChar *value = node ? xmlGetNoNsProp(node, BAD_CAST name) : nullptr;
    QString t = QString::fromUtf8(reinterpret_cast<const char *>(value ? value : BAD_CAST ""));
    xmlFree(value);
    return t;
}

QString localName(xmlNode *node)
{
    return node ? QString::fromUtf8(reinterpret_cast<const char *>(node->name)) : QString();
}

QByteArray join(const char *root, const char *version, const QList<xmlNode *> &parts)
{
    security::ErrorCapture capture;
    DocPtr doc(xmlNewDoc(BAD_CAST "1.0"));
    xmlNode *top = xmlNewDocNode(doc.get(), nullptr, BAD_CAST root, nullptr);
    xmlDocSetRootElement(doc.get(), top);
    xmlSetProp(top, BAD_CAST "versao", BAD_CAST version);
    xmlSetNs(top, xmlNewNs(top, BAD_CAST "http://www.portalfiscal.inf.br/nfe", nullptr));
    for (xmlNode *part : parts) {
        // Namespaces the part inherited resolve to those in force under the
        // new root (declared again only where missing).
        xmlNode *copy = nullptr;
        // Each part is deep-cloned into the new document, and the source documents are left as
        // they were. If any clone fails, the whole join returns an empty array, and DocPtr frees
        // the partial document.
        if (xmlDOMWrapCloneNode(nullptr, part->doc, part, &copy, doc.get(), top, 1, 0) != 0 || !copy) return {};
        xmlAddChild(top, copy);
    }
    return security::serialise(doc.get());
}

} // namespace NFe_Util_2G::dom
