#pragma once
// The authorisers' business rules that a schema cannot express (the NF-e
// manual's rule tables), each with the rejection code and reason the
// authoriser answers. zol-sefaz-sim rejects with the first rule broken;
// zol-admin nfe-check prints every one. docs/nfe.md lists the rules.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

typedef struct _xmlNode xmlNode;

namespace NFe_Util_2G::rules {

struct Violation {
    int code = 0;            // the authoriser's cStat
    QString reason;          // its xMotivo ("Rejeição: ...")
    QString detail;          // what in this document breaks it, in Portuguese
};

struct InvoiceContext {
    // When the authoriser receives the note (the simulator's clock, the
    // protocol's dhRecbto of an authorised file, or now); invalid: the
    // date rules are not checked.
    QDateTime received;
    // Holder of the certificate that signed infNFe ("NAME:CNPJ", the
    // ICP-Brasil form); empty or without a CNPJ: not checked.
    QString signer;
};

// The rules of an NF-e: infNFe and its groups.
QList<Violation> checkInvoice(xmlNode *infNFe, const InvoiceContext &context);
// The rules of an event: infEvento (the author of a cancellation or a
// correction letter must be the note's issuer).
QList<Violation> checkEvent(xmlNode *infEvento);

// State registration check digits of the state (SP; the others are
// accepted as they are). "ISENTO" is valid.
bool isValidStateRegistration(const QString &uf, const QString &ie);
// The CNPJ of a certificate holder "NAME:CNPJ", empty when it has none.
QString certificateCnpj(const QString &holder);

} // namespace NFe_Util_2G::rules
