/*
 * Reads the rows behind the fiscal summary reports from the store database and computes the
 * exit-balance taxes from them. Each read runs in its own transaction, committed once the rows are
 * copied into a reports::TableData. The balance queries share one column list and one possessor
 * condition: filterSql appends the condition and bindFilter fills it for the same filter kind, so
 * the two must change together. Period ends are bound as the following day and compared with '<',
 * so every moment of the last day is included.
 */
#include "fiscal/balance_reports.h"

#include "data/database.h"
#include "fiscal/fiscal_files.h"

namespace zol::fiscal {

namespace {

QString filterSql(const PossessorFilter &filter)
{
    switch (filter.kind) {
    case PossessorFilter::Empresa:
    case PossessorFilter::Baieiro:
        // Empresa and Baieiro share one placeholder; only the bound value differs, the literal
        // "EMPRESA" or the chosen name.
        return QStringLiteral(" and TBN_PROPRIETARIO = :dono");
    case PossessorFilter::Todos:
        break;
    }
    return {};
}

void bindFilter(data::Query &q, const PossessorFilter &filter)
{
    if (filter.kind == PossessorFilter::Empresa) q.bind(QStringLiteral("dono"), QStringLiteral("EMPRESA"));
    else if (filter.kind == PossessorFilter::Baieiro) q.bind(QStringLiteral("dono"), filter.name);
}

const QString kBalanceColumns = QStringLiteral(
    "select TBN_PLACA, TBN_PROPRIETARIO, TBN_N_NOTA_ENTRADA, TBN_N_NOTA_SAIDA, TBN_DATA_ENTRADA, TBN_DATA_SAIDA, "
    "TBN_VLR_ENTRADA, TBN_VLR_SAIDA, TBN_ICMS_ENTRADA, TBN_ICMS_SAIDA from BALANCO_NOTA_FISCAL ");

// A NULL column counts as zero. For example, a row without an exit value gives a negative margin
// and adds nothing to profit.
Money moneyOf(const QVariant &v) { return v.isNull() ? Money() : Money::fromDouble(v.toDouble()); }

} // namespace

ExitBalanceTaxes ExitBalanceTaxes::of(const reports::TableData &rows)
{
    ExitBalanceTaxes t;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // ICMS differences are summed with their sign, so a row whose exit ICMS is below its entry
        // ICMS lowers the total.
        t.icms += moneyOf(rows.value(r, QStringLiteral("TBN_ICMS_SAIDA"))) - moneyOf(rows.value(r, QStringLiteral("TBN_ICMS_ENTRADA")));
        const Money margin = moneyOf(rows.value(r, QStringLiteral("TBN_VLR_SAIDA"))) - moneyOf(rows.value(r, QStringLiteral("TBN_VLR_ENTRADA")));
        if (margin > Money()) t.profit += margin;   // losses count as zero
    }
    // Each rate applies once to the summed profit, with half-even rounding. For example, profit
    // 1000.00 gives PIS 6.50, COFINS 30.00, contribuição social 28.80 and IRPJ 48.00, which is
    // 113.30 before ICMS is added.
    t.pis = t.profit.multipliedHalfEven(0.0065);
    t.cofins = t.profit.multipliedHalfEven(0.03);
    t.contribuicaoSocial = t.profit.multipliedHalfEven(0.0288);
    t.irpj = t.profit.multipliedHalfEven(0.048);
    t.total = t.pis + t.cofins + t.contribuicaoSocial + t.irpj + t.icms;
    return t;
}

reports::TableData readNfpList(data::Database &store, const ReportPeriod &period)
{
    data::Transaction t(store);
    // The transaction is committed as soon as the invoices are read; the table is built from the
    // returned list afterwards.
    const QList<FiscalInvoice> invoices = readInvoices(t, period.from, period.to, InvoiceSelection::Nfp);
    t.commit();
    reports::TableData rows({QStringLiteral("TNF_COD_PRODUTO"), QStringLiteral("TNF_DATA_SAIDA_ENTRADA"), QStringLiteral("TNF_N_NOTA"),
                             QStringLiteral("TNF_VLR_TT_NOTA"), QStringLiteral("TNF_VLR_ICMS"), QStringLiteral("TNF_TIPO_NF")});
    for (const FiscalInvoice &n : invoices)
        rows.addRow({n.codProduto, n.saidaEntrada, n.numero, QVariant::fromValue(n.ttNota), QVariant::fromValue(n.vlrIcms), n.tipoNf});
    return rows;
}

reports::TableData readExitBalance(data::Database &store, const ReportPeriod &period, const PossessorFilter &filter)
{
    data::Transaction t(store);
    data::Query q(t,
                  kBalanceColumns + QStringLiteral("where TBN_DATA_SAIDA >= :de and TBN_DATA_SAIDA < :ate") + filterSql(filter) +
                      QStringLiteral(" order by TBN_DATA_SAIDA, TBN_ID"),
                  QStringLiteral("balanço de saída"));
    // A period from day D to day E binds :ate as E plus one day, so rows whose exit falls at any
    // time on E are included.
    q.bind(QStringLiteral("de"), period.from).bind(QStringLiteral("ate"), period.to.addDays(1));
    bindFilter(q, filter);
    q.exec();
    reports::TableData rows = reports::TableData::fromQuery(q);
    t.commit();
    return rows;
}

reports::TableData readEntryBalance(data::Database &store, const ReportPeriod &period, const PossessorFilter &filter,
                                    bool pendingOnly)
{
    data::Transaction t(store);
    // pendingOnly keeps only stays with no exit date at all, whatever the period end.
    data::Query q(t,
                  kBalanceColumns + QStringLiteral("where TBN_DATA_ENTRADA >= :de and TBN_DATA_ENTRADA < :ate") + filterSql(filter) +
                      (pendingOnly ? QStringLiteral(" and TBN_DATA_SAIDA is null") : QString()) +
                      QStringLiteral(" order by TBN_DATA_ENTRADA, TBN_N_NOTA_ENTRADA, TBN_ID"),
                  QStringLiteral("balanço de entrada"));
    q.bind(QStringLiteral("de"), period.from).bind(QStringLiteral("ate"), period.to.addDays(1));
    bindFilter(q, filter);
    q.exec();
    reports::TableData rows = reports::TableData::fromQuery(q);
    t.commit();
    return rows;
}

reports::TableData readStockOnDate(data::Database &store, const QDate &day)
{
    // by whole days: bought before the day, not sold by its end; a plate
    // without vehicle record is listed too, so the list adds up to the total
    data::Transaction t(store);
    data::Query q(t,
                  QStringLiteral("select B.TBN_PLACA, B.TBN_DATA_ENTRADA, B.TBN_DATA_SAIDA, B.TBN_ICMS_ENTRADA, B.TBN_VLR_ENTRADA, "
                                 "B.TBN_N_NOTA_ENTRADA, A.TAT_MARCA, A.TAT_MODELO, A.TAT_ANO_FABRICACAO, A.TAT_ANO_MODELO, A.TAT_COR "
                                 "from BALANCO_NOTA_FISCAL B left join AUTOMOVEL A on A.TAT_PLACA = B.TBN_PLACA "
                                 "where B.TBN_DATA_ENTRADA < :dia and (B.TBN_DATA_SAIDA >= :seguinte or B.TBN_DATA_SAIDA is null) "
                                 "order by B.TBN_DATA_ENTRADA, B.TBN_ID"),
                  QStringLiteral("estoque na data"));
    // For day D, a row entered on D itself or exited on D is left out. Rows entered before D that
    // exited on D+1 or later, or never, are listed. The left join keeps plates without an
    // AUTOMOVEL row, with null vehicle columns.
    q.bind(QStringLiteral("dia"), day).bind(QStringLiteral("seguinte"), day.addDays(1)).exec();
    reports::TableData rows = reports::TableData::fromQuery(q);
    t.commit();
    return rows;
}

QStringList baieiroNames(data::Database &store)
{
    data::Transaction t(store);
    data::Query q(t, QStringLiteral("select TBA_NOME from BAIEIRO order by TBA_NOME"), QStringLiteral("nomes dos baieiros"));
    q.exec();
    QStringList names;
    while (q.next()) names << q.text(QStringLiteral("TBA_NOME"));
    t.commit();
    return names;
}

} // namespace zol::fiscal
