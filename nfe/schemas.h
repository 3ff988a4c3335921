#pragma once
// The official NF-e schemas, compiled in as Qt resources (nfe/schemas/).

#include <QtCore/QString>
#include <QtCore/QStringList>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

namespace NFe_Util_2G::schemas {

// Validates a document against a schema given by its path inside
// nfe/schemas/ ("PL_009p_NT2024_003_v1.02/nfe_v4.00.xsd"). Returns the
// problems found, one per line ("linha N: ..."), empty when valid. Each
// schema is read once per process.
QStringList validate(xmlDoc *doc, const QString &schemaPath);

// The package of NF-e documents (NFe, enviNFe, nfeProc): PL_009p, or the
// tax reform's PL_010 (NT 2025.002-RTC) for a document that carries any of
// the reform's groups (IBSCBS, IBSCBSTot, IS, ISTot). The reform's package
// also accepts a document without them; PL_009p stays the check of those.
inline const QString kNfePackage = QStringLiteral("PL_009p_NT2024_003_v1.02/");
inline const QString kReformNfePackage = QStringLiteral("PL_010_NT2025_002_RTC/");
QString nfePackageFor(xmlNode *root);

} // namespace NFe_Util_2G::schemas
