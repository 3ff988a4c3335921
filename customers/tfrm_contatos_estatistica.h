#pragma once
// "Contatos - Estatistica": the contact list's five counters as labels with
// their share of the total and a bar per status in the status's colour.

#include "customers/contacts.h"
#include "reports/report.h"

namespace zol::customers {

class Tfrm_contatos_estatistica : public reports::Report {
public:
    // from, to: the list's period as typed.
    Tfrm_contatos_estatistica(const QString &from, const QString &to, const ContactCounts &counts,
                              reports::ReportEnvironment environment = {});
};

} // namespace zol::customers
