#pragma once
// What the fiscal summaries read: the invoices of the NFP list, the rows of
// BALANCO_NOTA_FISCAL of a period with the possessor filter, the taxes of the
// exit balance and the stock on a date. The reports take the rows read here.

#include "common/money.h"
#include "reports/data_source.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace zol::data {
class Database;
}

namespace zol::fiscal {

// "Selecione o Grupo para Pesquisa": the rows of the store, of one baieiro
// (by name) or all of them.
struct PossessorFilter {
    enum Kind { Empresa, Baieiro, Todos } kind = Todos;
    QString name;   // the baieiro's name
};

// The period of a report as the fiscal files window gives it: the two days
// and the two boxes' texts ("Período de 01/11/2026 até 30/11/2026.").
struct ReportPeriod {
    QDate from, to;
    QString fromText, toText;
    QString text() const { return QStringLiteral("Período de ") + fromText + QStringLiteral(" até ") + toText + u'.'; }
};

// The taxes of the exit balance over a period and filter.
struct ExitBalanceTaxes {
    Money icms;        // sum of (exit ICMS - entry ICMS), losses included
    Money profit;      // sum of the positive (exit value - entry value)
    Money pis, cofins, contribuicaoSocial, irpj, total;
    // over the rows of readExitBalance
    static ExitBalanceTaxes of(const reports::TableData &rows);
};

// The NFP list: the invoices of the NFP file.
reports::TableData readNfpList(data::Database &store, const ReportPeriod &period);
// Exit balance: the stays closed in the period.
reports::TableData readExitBalance(data::Database &store, const ReportPeriod &period, const PossessorFilter &filter);
// Entry balance: the stays opened in the period; only those still open
// (no exit date) when `pendingOnly`.
reports::TableData readEntryBalance(data::Database &store, const ReportPeriod &period, const PossessorFilter &filter,
                                    bool pendingOnly);
// Stock on a day: the stays opened before the day and not closed by its end,
// with their vehicle when registered; the total of their entry values.
reports::TableData readStockOnDate(data::Database &store, const QDate &day);

// The names of the BAIEIRO table, in order.
QStringList baieiroNames(data::Database &store);

} // namespace zol::fiscal
