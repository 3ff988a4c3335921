#pragma once
// The demo's NF-e: a vehicle sold to the demo customer whose CNPJ has
// letters, generated in homologation through the NF-e component.

#include "data/database.h"

#include <QtCore/QString>

namespace zol::admin {

struct DemoInvoice {
    QString key;       // the 44-character access key
    QString xmlFile;   // NFe<key>.xml in the demo folder, for "Visualizar DANFE"
};

// Builds the unsigned homologation NF-e (number 1 of the store's series) from
// the EMPRESA row and the customer's CLIENTE row, stores it as a finalised,
// generated NOTA_FISCAL row ready to be sent, and writes it to folder.
DemoInvoice createDemoInvoice(const data::ConnectionSettings &store, const QString &folder,
                              const QString &customerCnpj);

} // namespace zol::admin
