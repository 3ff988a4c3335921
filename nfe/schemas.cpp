/*
 * Validates parsed NF-e documents against XSD schemas read from qrc:/nfe-schemas/. Each schema
 * path is compiled at most once and kept, with its errors, in a process-wide map guarded by a
 * mutex. Parser and validator errors share one collector, which makes each libxml2 error a "linha
 * N: ..." line, drops the NF-e namespace and shortens the signature namespace to ds:.
 * nfePackageFor picks the package by searching the tree for the tax reform's groups.
 */
#include "nfe/schemas.h"
#include "nfe/xml_security.h"

#include <libxml/xmlschemas.h>

#include <map>
#include <mutex>

namespace NFe_Util_2G::schemas {

namespace {

struct Loaded {
    xmlSchemaPtr schema = nullptr;
    QStringList errors;
};

std::mutex mutex;
std::map<QString, Loaded> loaded;   // kept for the life of the process

void collect(void *list, xmlErrorPtr error)
{
    if (!error) return;
    QString message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    message.remove(QStringLiteral("{http://www.portalfiscal.inf.br/nfe}"));
    message.replace(QStringLiteral("{http://www.w3.org/2000/09/xmldsig#}"), QStringLiteral("ds:"));
    static_cast<QStringList *>(list)->append(QStringLiteral("linha %1: %2").arg(error->line).arg(message));
}

// A failed parse is cached too, so later calls return the same errors without reading the file
// again. The lock is held across the parse, so concurrent first loads of one path compile it once.
const Loaded &schemaFor(const QString &path)
{
    std::lock_guard lock(mutex);
    auto it = loaded.find(path);
    if (it != loaded.end()) return it->second;
    Loaded l;
    const QByteArray url = "qrc:/nfe-schemas/" + path.toUtf8();
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(url.constData());
    xmlSchemaSetParserStructuredErrors(parser, collect, &l.errors);
    l.schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!l.schema) l.errors.prepend(QStringLiteral("o esquema %1 não pôde ser lido").arg(path));
    return loaded.emplace(path, l).first->second;
}

} // namespace

namespace {

// Checks the node, its following siblings and, depth first, all their descendants, and stops at
// the first element named like a reform group.
bool hasReformGroup(xmlNode *node)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        for (const char *name : {"IBSCBS", "IBSCBSTot", "IS", "ISTot"})
            if (xmlStrEqual(node->name, BAD_CAST name)) return true;
        if (hasReformGroup(node->children)) return true;
    }
    return false;
}

} // namespace

QString nfePackageFor(xmlNode *root)
{
    return root && hasReformGroup(root) ? kReformNfePackage : kNfePackage;
}

QStringList validate(xmlDoc *doc, const QString &schemaPath)
{
    security::ErrorCapture capture;
    const Loaded &l = schemaFor(schemaPath);
    if (!l.schema) return l.errors;
    QStringList problems;
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(l.schema);
    xmlSchemaSetValidStructuredErrors(ctx, collect, &problems);
    const int rc = xmlSchemaValidateDoc(ctx, doc);
    xmlSchemaFreeValidCtxt(ctx);
    // A nonzero result with no reported message still yields one line, so an empty list keeps
    // meaning valid.
    if (rc != 0 && problems.isEmpty()) problems << QStringLiteral("o documento não segue o esquema %1").arg(schemaPath);
    return problems;
}

} // namespace NFe_Util_2G::schemas
