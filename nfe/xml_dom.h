#pragma once
// Reading parsed NF-e messages (libxml2 trees) by local names, and joining
// signed documents with the authoriser's replies into the files to keep.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

namespace NFe_Util_2G::dom {

struct DocFree {
    void operator()(xmlDoc *doc) const;
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Parses as security::parse does (no network, no entities); null when the
// text is not XML, with the reason in *error.
DocPtr parse(const QByteArray &xml, QString *error = nullptr);

// The element itself or its first descendant with that local name.
xmlNode *find(xmlNode *from, const char *localName);
// The direct child elements with that local name.
QList<xmlNode *> children(xmlNode *node, const char *localName);
xmlNode *child(xmlNode *node, const char *localName);
// The trimmed text of the element down a path of child names ("infRec/nRec");
// empty when a step is missing. An empty path reads the node itself.
QString text(xmlNode *node, const char *path = "");
QString attribute(xmlNode *node, const char *name);
QString localName(xmlNode *node);

// A new document <root versao="version" xmlns="http://www.portalfiscal.inf.br/nfe">
// with copies of the elements as its children, in order, serialised without
// XML declaration or added blanks (nfeProc, procEventoNFe, ProcInutNFe).
QByteArray join(const char *root, const char *version, const QList<xmlNode *> &parts);

} // namespace NFe_Util_2G::dom
