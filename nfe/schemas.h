#pragma once
// The official NF-e schemas, compiled in as Qt resources (nfe/schemas/).

#include <QtCore/QString>
#include <QtCore/QStringList>

typedef struct _xmlDoc xmlDoc;

namespace NFe_Util_2G::schemas {

// Validates a document against a schema given by its path inside
// nfe/schemas/ ("PL_009p_NT2024_003_v1.02/nfe_v4.00.xsd"). Returns the
// problems found, one per line ("linha N: ..."), empty when valid. Each
// schema is read once per process.
QStringList validate(xmlDoc *doc, const QString &schemaPath);

} // namespace NFe_Util_2G::schemas
