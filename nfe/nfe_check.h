#pragma once
// Checking an NF-e, event or voiding XML file: the official schema of its
// kind, its XML signatures, its access keys and the authorisers' business
// rules (nfe/business_rules.h).

#include "nfe/business_rules.h"
#include "nfe/xml_security.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QTextStream;

namespace NFe_Util_2G {

struct CheckResult {
    QString document;                              // what the file is ("NF-e autorizada (nfeProc)")
    QString schema;                                // schema used, empty when none applies
    QStringList schemaProblems;
    QList<security::SignatureCheck> signatures;
    QStringList otherProblems;                     // unreadable XML, unknown kind, access keys
    QList<rules::Violation> ruleViolations;        // the authorisers' business rules broken

    bool ok() const;
    int problemCount() const;
    // The report zol-admin prints, in Portuguese, one finding per line.
    QString report() const;
};

CheckResult checkDocument(const QByteArray &xml);

// zol-admin nfe-check FILE: prints the report of the file. Returns 0 when
// the document is valid, 1 when problems were found, 2 when the file
// cannot be read.
int nfeCheckCommand(const QString &file, QTextStream &out);

} // namespace NFe_Util_2G
