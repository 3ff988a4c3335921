#pragma once
// The birthday list on Letter paper, as the birthday window shows it: a
// heading with the period, then one line per grid row (day, customer and
// the three phones) under the grid's own column titles.

#include "reports/report.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace zol::customers {

class Trel_aniversariantes : public reports::Report {
public:
    // titles: the grid's seven column titles; rows: its rows, seven cells each
    // ("Cliente", "Nascimento", "Idade", three "Fone/Celular", "E-mail").
    Trel_aniversariantes(const QString &heading, const QStringList &titles, const QList<QStringList> &rows,
                         reports::ReportEnvironment environment = {});
};

} // namespace zol::customers
