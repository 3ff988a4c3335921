/*
 * Runs the commission closing screen over the COMISSAO table. searchQuery and periodQuery turn the
 * typed boxes into a ListQuery. open() runs that query and loads the seller and bank name lookups
 * in the same transaction, and sortedBy changes only the order column. A grid edit goes through
 * editCell: it checks the text into a copy of the row, runs the calculator triggers with
 * bankRates, and writes the copy through post() before the caller's record is replaced.
 * applyCommission, applyIla and totals act on the whole period or on the listed rows; totals adds
 * the sellers' bonuses, which bonusTotal reads from FICHA_AUTOMOVEL.
 */
#include "commission/commission_closing.h"

#include "common/key_filters.h"
#include "common/money_text.h"
#include "common/rate.h"
#include "data/database.h"
#include "data/like.h"
#include "data/row_checks.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

namespace zol::commission {

namespace {

// Day/month/year with leading zeros; dateText uses it for every date cell in the grid.
const QString kDate = QStringLiteral("dd/MM/yyyy");

// A null or invalid date shows as an empty cell, so a row with no credit date has a blank "Data do
// Crédito".
QString dateText(const QDate &d) { return d.isValid() ? d.toString(kDate) : QString(); }

// Text of only spaces counts as not typed, so a box holding "  " gets the same message as an empty
// one.
bool blank(const QString &s) { return s.trimmed().isEmpty(); }

} // namespace

// Built once on first call. The entries must stay in CommissionColumn order, because cellText,
// editCell and sortedBy index this list by the enum value; 32 entries match the 32 enum values. An
// empty field marks a lookup or calculated column, which sortedBy refuses to sort. readOnly makes
// editCell reject the column.
const QList<CommissionColumnDef> &commissionColumns()
{
    // title, stored column, width, read-only, shown only in the closing view
    static const QList<CommissionColumnDef> columns = {
        {QStringLiteral("Ficha"), QStringLiteral("TCM_ID_FICHA"), 45, true, false},
        {QStringLiteral("Data da Venda"), QStringLiteral("TCM_DATA_VENDA"), 80, true, false},
        {QStringLiteral("Veículo"), QStringLiteral("TCM_VEICULO"), 260, true, false},
        {QStringLiteral("IDV"), QStringLiteral("TCM_ID_VENDEDOR"), 35, false, false},
        {QStringLiteral("Vendedor"), {}, 120, true, false},
        {QStringLiteral("Comissão da Venda"), QStringLiteral("TCM_COMISSAO_VENDEDOR"), 100, false, false},
        {QStringLiteral("IDB"), QStringLiteral("TCM_BANCO"), 40, true, false},
        {QStringLiteral("Banco"), {}, 110, true, false},
        {QStringLiteral("Data do Financiamento"), QStringLiteral("TCM_DATA_FINANCIAMENTO"), 90, false, false},
        {QStringLiteral("Valor Financiado"), QStringLiteral("TCM_VLR_FINANCIADO"), 95, true, false},
        {QStringLiteral("R Loja"), QStringLiteral("TCM_R_LOJA"), 45, false, false},
        {QStringLiteral("ILA (%)"), QStringLiteral("TCM_ILA"), 50, false, false},
        {QStringLiteral("Valor Bruto R Loja"), QStringLiteral("TCM_VLR_R_BRUTO_LOJA"), 95, false, false},
        {QStringLiteral("Valor Liquido R Loja"), QStringLiteral("TCM_VLR_R_LIQ_LOJA"), 100, false, false},
        {QStringLiteral("Plus no Ato (%)"), QStringLiteral("TCM_PLUS_ATO"), 80, false, true},
        {QStringLiteral("Valor Plus no Ato"), QStringLiteral("TCM_VLR_PLUS_ATO"), 95, false, true},
        {QStringLiteral("Plus Final (%)"), QStringLiteral("TCM_PLUS_FINAL"), 80, false, true},
        {QStringLiteral("Valor Plus Final"), QStringLiteral("TCM_VLR_PLUS_FIM"), 95, false, true},
        {QStringLiteral("R Vendedor"), QStringLiteral("TCM_R_VENDEDOR"), 65, false, false},
        {QStringLiteral("Valor Bruto R Vendedor"), QStringLiteral("TCM_VLR_R_BRUTO_VENDEDOR"), 110, true, false},
        {QStringLiteral("Valor Liquido R Vendedor"), QStringLiteral("TCM_VLR_R_LIQ_VENDEDOR"), 115, true, false},
        {QStringLiteral("% R Vendedor"), QStringLiteral("TCM_PERC_COM_VEND"), 75, false, false},
        {QStringLiteral("Vlr R a Receber"), QStringLiteral("TCM_TTCR_VEND"), 90, true, true},
        {QStringLiteral("Data do Crédito"), QStringLiteral("TCM_DATA_CREDITO"), 85, false, true},
        {QStringLiteral("Conta"), QStringLiteral("TCM_CONTA"), 80, false, true},
        {QStringLiteral("Valor da Compra"), QStringLiteral("TCM_VLR_COMPRA"), 95, true, false},
        {QStringLiteral("Valor da Venda"), QStringLiteral("TCM_VLR_VENDA"), 95, true, true},
        {QStringLiteral("Lucro Bruto (Venda-Compra)"), {}, 120, true, true},
        {QStringLiteral("Despesa do Veículo"), QStringLiteral("TCM_DESPESA_VEICULO"), 95, false, true},
        {QStringLiteral("soma_linha"), {}, 90, true, true},
        {QStringLiteral("TT Retorno Loja"), {}, 95, true, true},
        {QStringLiteral("Saldo"), {}, 95, true, true},
    };
    // The reference is to a function-local static, so callers may keep it for as long as the
    // program runs.
    return columns;
}

// Maps one enum column to display text. Names come from the two hashes that open() filled, keyed
// by the same ids the record holds; an id missing from a hash gives an empty string. A column
// outside the enum also gives an empty string.
QString cellText(const CommissionRecord &rec, int column, const QHash<qint64, QString> &sellers, const QHash<QString, QString> &banks)
{
    const CommissionRow &r = rec.row;
    switch (column) {
    case CFicha: return QString::number(r.ficha);
    case CDataVenda: return dateText(rec.saleDate);
    case CVeiculo: return rec.vehicle;
    // Seller 0 means no seller and shows blank rather than "0".
    case CIdVendedor: return rec.seller ? QString::number(rec.seller) : QString();
    case CVendedor: return sellers.value(rec.seller);
    case CComissao: return formatMoney(r.sellerCommission);
    case CIdBanco: return r.bank;
    // open() trims both the row's bank and the hash keys, so the lookup on the next line matches
    // them.
    case CBanco: return banks.value(r.bank);
    case CDataFinanciamento: return dateText(rec.financingDate);
    case CFinanciado: return formatMoney(r.financed);
    // Return codes show as plain numbers, so 0 is shown as "0", unlike the seller id.
    case CRLoja: return QString::number(r.storeReturnCode);
    case CIla: return formatPercent(r.ila);
    case CBrutoLoja: return formatMoney(r.storeGross);
    case CLiquidoLoja: return formatMoney(r.storeNet);
    case CPlusAto: return formatPercent(r.plusAtSale);
    case CVlrPlusAto: return formatMoney(r.plusAtSaleValue);
    case CPlusFinal: return formatPercent(r.plusAtEnd);
    case CVlrPlusFinal: return formatMoney(r.plusAtEndValue);
    case CRVendedor: return QString::number(r.sellerReturnCode);
    case CBrutoVendedor: return formatMoney(r.sellerGross);
    case CLiquidoVendedor: return formatMoney(r.sellerNet);
    case CPercVendedor: return formatPercent(r.sellerPercent);
    case CReceber: return formatMoney(r.sellerReturn);
    case CDataCredito: return dateText(rec.creditDate);
    case CConta: return rec.account;
    case CCompra: return formatMoney(r.purchaseValue);
    case CVenda: return formatMoney(r.saleValue);
    // These last columns have no stored field. They are worked out from the row by the calculator
    // each time the cell is drawn, and post() never writes them.
    case CLucroBruto: return formatMoney(r.grossProfit());
    case CDespesa: return formatMoney(r.expenses);
    case CSomaLinha: return formatMoney(r.sellerTotal());
    case CRetornoLoja: return formatMoney(r.storeReturnTotal());
    case CSaldo: return formatMoney(r.balance());
    default: return {};
    }
}

// Only data::DbError is turned into the message and false; any other exception passes to the
// caller.
bool CommissionClosing::upgradeTable()
{
    try {
        data::widenVarchar(*ctx_.store, QStringLiteral("COMISSAO"), QStringLiteral("TCM_VEICULO"), 150);
        return true;
    } catch (const data::DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento alterar campo !"));
        return false;
    }
}

QString CommissionClosing::companyName(const QString &id)
{
    bool ok = false;
    // The trimmed id must parse as an integer. For "abc" or an empty box the function returns ""
    // without opening a transaction.
    const qint64 key = id.trimmed().toLongLong(&ok);
    if (!ok) return {};
    data::Transaction t(*ctx_.store);
    data::Query q(t, QStringLiteral("select TEP_NOME_FANTASIA from EMPRESA where TEP_ID = :id"), QStringLiteral("nome da empresa"));
    q.bind(QStringLiteral("id"), key).exec();
    // When no company has that id the name is "". A found name is trimmed.
    const QString name = q.next() ? q.text(QStringLiteral("TEP_NOME_FANTASIA")).trimmed() : QString();
    t.commit();
    return name;
}

// Checks both boxes for blank before parsing either one. A non-empty missing text replaces the
// three specific messages. from and to are written only on success, so after false they hold what
// the caller passed in.
bool CommissionClosing::readPeriod(const ClosingSearch &search, QDate *from, QDate *to, const QString &missing)
{
    const bool noFrom = blank(search.from), noTo = blank(search.to);
    if (noFrom || noTo) {
        if (!missing.isEmpty()) ctx_.messages->warning(missing);
        else if (noFrom && noTo) ctx_.messages->warning(QStringLiteral("Favor digitar o período !"));
        else if (noFrom) ctx_.messages->warning(QStringLiteral("Favor digitar a data inicial do período !"));
        else ctx_.messages->warning(QStringLiteral("Favor digitar a data final do período !"));
        return false;
    }
    // parseTypedDate yields an empty optional on bad text. Either date failing gives the single
    // "Data inválida !" message.
    const auto f = parseTypedDate(search.from), t = parseTypedDate(search.to);
    if (!f || !t) {
        ctx_.messages->warning(QStringLiteral("Data inválida !"));
        return false;
    }
    *from = *f;
    *to = *t;
    return true;
}

// The upper bound is the day after to, and the comparison is <, so every sale on the last day is
// kept whatever its time. For a period ending on the 31st, fim is the 1st of the next month.
ListQuery CommissionClosing::periodQuery(const QDate &from, const QDate &to)
{
    ListQuery q;
    q.where = QStringLiteral("TCM_DATA_VENDA >= :inicio and TCM_DATA_VENDA < :fim");
    q.binds = {{QStringLiteral("inicio"), from}, {QStringLiteral("fim"), to.addDays(1)}};
    return q;
}

std::optional<ListQuery> CommissionClosing::searchQuery(const ClosingSearch &search)
{
    // A blank company code only informs the user; the search still goes on and is then not
    // filtered by company.
    if (blank(search.company))
        ctx_.messages->info(QStringLiteral("Quando não é informado o código da empresa ") + QStringLiteral("\n\r") +
                            QStringLiteral("o sistema busca todas as vendas de todas as filiais !"));
    QDate from, to;
    // The period is checked after the company notice, so the user can see both messages.
    if (!readPeriod(search, &from, &to)) return std::nullopt;
    ListQuery q = periodQuery(from, to);
    const QString code = search.code.trimmed();
    // The escape clause chosen for the store's backend is appended right after each LIKE that uses
    // a likeContains pattern.
    const QString escape = data::likeEscapeClause(ctx_.store->backend());
    switch (search.type) {
    case SearchType::Banco:
        // With no code typed, the type only requires that column to be non-null, keeping the rows
        // that have a bank, a vehicle or a seller.
        if (code.isEmpty()) {
            q.where += QStringLiteral(" and TCM_BANCO is not null");
        } else {
            q.where += QStringLiteral(" and TCM_BANCO like :codigo") + escape;
            q.binds[QStringLiteral("codigo")] = data::likeContains(code);
        }
        break;
    case SearchType::Veiculo:
        if (code.isEmpty()) {
            q.where += QStringLiteral(" and TCM_VEICULO is not null");
        } else {
            q.where += QStringLiteral(" and TCM_VEICULO like :codigo") + escape;
            // The vehicle text is uppercased before the contains pattern is built; the bank code
            // is not.
            q.binds[QStringLiteral("codigo")] = data::likeContains(code.toUpper());
        }
        break;
    case SearchType::Vendedor:
        if (code.isEmpty()) {
            q.where += QStringLiteral(" and TCM_ID_VENDEDOR is not null");
        } else {
            q.where += QStringLiteral(" and TCM_ID_VENDEDOR = :codigo");
            // The seller code is an exact match. Text that is not a number converts to 0.
            q.binds[QStringLiteral("codigo")] = code.toLongLong();
        }
        break;
    }
    // The company filter is added only when a code was typed; the trimmed text is bound as an
    // integer.
    if (!blank(search.company)) {
        q.where += QStringLiteral(" and TCM_COD_EMPRESA = :empresa");
        q.binds[QStringLiteral("empresa")] = search.company.trimmed().toLongLong();
    }
    return q;
}

// Builds the select from the caller's where and order, with TCM_ID_FICHA as a tie-break so rows
// with equal sort values keep one order. It binds every map entry by name, then loads all sellers
// and banks inside the same transaction before committing. Per its declaration it throws
// data::DbError.
CommissionList CommissionClosing::open(const ListQuery &query)
{
    CommissionList list;
    data::Transaction t(*ctx_.store);
    // the order column comes from commissionColumns() only (sortedBy)
    data::Query q(t, QStringLiteral("select * from COMISSAO where ") + query.where + QStringLiteral(" order by ") + query.order +
                         QStringLiteral(", TCM_ID_FICHA"),
                  QStringLiteral("abrir_comissao"));
    // Each key in binds must match a :name placeholder in where.
    for (auto it = query.binds.begin(); it != query.binds.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    while (q.next()) {
        CommissionRecord rec;
        CommissionRow &r = rec.row;
        // amounts of an older store are single-precision FLOAT: money() takes
        // them to four decimals
        auto m = [&](const char *c) { return q.money(QLatin1String(c)); };
        // TCM_ID_FICHA is the key that post, applyIla and remove use to address the row.
        r.ficha = q.integer(QStringLiteral("TCM_ID_FICHA"));
        rec.saleDate = q.date(QStringLiteral("TCM_DATA_VENDA"));
        rec.vehicle = q.text(QStringLiteral("TCM_VEICULO"));
        rec.seller = q.integer(QStringLiteral("TCM_ID_VENDEDOR"));
        r.saleValue = m("TCM_VLR_VENDA");
        r.purchaseValue = m("TCM_VLR_COMPRA");
        r.sellerCommission = m("TCM_COMISSAO_VENDEDOR");
        // The bank is trimmed so it matches the trimmed keys of banks and the bank bound by
        // bankRates.
        r.bank = q.text(QStringLiteral("TCM_BANCO")).trimmed();
        rec.financingDate = q.date(QStringLiteral("TCM_DATA_FINANCIAMENTO"));
        r.financed = m("TCM_VLR_FINANCIADO");
        r.storeReturnCode = q.integer(QStringLiteral("TCM_R_LOJA"));
        r.ila = m("TCM_ILA");
        r.storeGross = m("TCM_VLR_R_BRUTO_LOJA");
        r.storeNet = m("TCM_VLR_R_LIQ_LOJA");
        r.plusAtSale = m("TCM_PLUS_ATO");
        r.plusAtSaleValue = m("TCM_VLR_PLUS_ATO");
        r.plusAtEnd = m("TCM_PLUS_FINAL");
        r.plusAtEndValue = m("TCM_VLR_PLUS_FIM");
        r.sellerReturnCode = q.integer(QStringLiteral("TCM_R_VENDEDOR"));
        r.sellerGross = m("TCM_VLR_R_BRUTO_VENDEDOR");
        r.sellerNet = m("TCM_VLR_R_LIQ_VENDEDOR");
        r.sellerPercent = m("TCM_PERC_COM_VEND");
        r.sellerReturn = m("TCM_TTCR_VEND");
        rec.creditDate = q.date(QStringLiteral("TCM_DATA_CREDITO"));
        rec.account = q.text(QStringLiteral("TCM_CONTA"));
        r.expenses = m("TCM_DESPESA_VEICULO");
        // The company is kept in the record so post() writes it back unchanged.
        rec.company = q.integer(QStringLiteral("TCM_COD_EMPRESA"));
        list.rows << rec;
    }
    // The whole FUNCIONARIO table is loaded, not only the sellers that appear in the list.
    data::Query s(t, QStringLiteral("select TFC_ID, TFC_NOME from FUNCIONARIO"), QStringLiteral("vendedores"));
    s.exec();
    while (s.next()) list.sellers.insert(s.integer(QStringLiteral("TFC_ID")), s.text(QStringLiteral("TFC_NOME")).trimmed());
    data::Query b(t, QStringLiteral("select TBC_ID, TBC_NOME from BANCO"), QStringLiteral("bancos"));
    b.exec();
    while (b.next()) list.banks.insert(b.text(QStringLiteral("TBC_ID")).trimmed(), b.text(QStringLiteral("TBC_NOME")).trimmed());
    t.commit();
    return list;
}

// Maps a grid column to its stored field. For example, CVeiculo gives order "TCM_VEICULO", while
// CVendedor has no field and gives nullopt after the message. The filter and binds are copied
// unchanged, so the caller reruns open() with the result.
std::optional<ListQuery> CommissionClosing::sortedBy(const ListQuery &query, int column)
{
    // The range check comes first, so a negative or too-large column never indexes the table.
    const QString field = column >= 0 && column < CommissionColumnCount ? commissionColumns()[column].field : QString();
    if (field.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Este campo não pode ser ordenado !"));
        return std::nullopt;
    }
    ListQuery sorted = query;
    sorted.order = field;
    return sorted;
}

// A blank bank returns default rates without a query. Otherwise BANCO's bank-wide percentages are
// joined with the TRB_TAXA of the one RETORNO_BANCO code. Only the first result row is read, and
// with no row the defaults stay.
BankReturnRates CommissionClosing::bankRates(const QString &bank, qint64 code)
{
    BankReturnRates rates;
    if (bank.trimmed().isEmpty()) return rates;
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("select TBC_PLUS_ATO, TBC_PLUS_FINAL, TBC_BASE_CAL_RET, TBC_DEDUCAO, TBC_PERC_R_VENDEDOR, TBC_ILA, "
                                 "TRB_TAXA from BANCO inner join RETORNO_BANCO on BANCO.TBC_ID = RETORNO_BANCO.TRB_COD_BANCO "
                                 "where TRB_COD_BANCO = :banco and TRB_CODIGO = :codigo"),
                  QStringLiteral("retorno do banco"));
    q.bind(QStringLiteral("banco"), bank.trimmed()).bind(QStringLiteral("codigo"), code).exec();
    if (q.next()) {
        rates.plusAtSale = q.money(QStringLiteral("TBC_PLUS_ATO"));
        rates.plusAtEnd = q.money(QStringLiteral("TBC_PLUS_FINAL"));
        rates.calculationBase = q.money(QStringLiteral("TBC_BASE_CAL_RET"));
        rates.deduction = q.money(QStringLiteral("TBC_DEDUCAO"));
        rates.sellerShare = q.money(QStringLiteral("TBC_PERC_R_VENDEDOR"));
        rates.ila = q.money(QStringLiteral("TBC_ILA"));
        rates.rate = q.money(QStringLiteral("TRB_TAXA"));
    }
    t.commit();
    return rates;
}

// Out-of-range and read-only columns return false with no message. All changes go to the copy r,
// so a failed check, or an exception from post(), leaves the caller's record as it was.
bool CommissionClosing::editCell(CommissionRecord &record, int column, const QString &typed)
{
    if (column < 0 || column >= CommissionColumnCount || commissionColumns()[column].readOnly) return false;
    CommissionRecord r = record;
    CommissionRow &row = r.row;
    const QString text = typed.trimmed();
    // Empty text counts as zero money. Text that does not parse warns and leaves the target
    // untouched. The lambda returns whether a value was set.
    auto amount = [&](Money *target) {
        const auto v = text.isEmpty() ? std::optional<Money>(Money()) : parseMoneyText(text);
        if (!v) ctx_.messages->warning(QStringLiteral("Valor inválido !"));
        else *target = *v;
        return v.has_value();
    };
    // Same rule as amount, but the text is parsed as a percentage.
    auto percent = [&](Money *target) {
        const auto v = text.isEmpty() ? std::optional<Money>(Money()) : parsePercentText(text);
        if (!v) ctx_.messages->warning(QStringLiteral("Valor inválido !"));
        else *target = *v;
        return v.has_value();
    };
    // Empty text means code 0. Non-numeric or negative text, such as "-3", is rejected with
    // "Código inválido !".
    auto code = [&](qint64 *target) {
        bool ok = true;
        const qint64 v = text.isEmpty() ? 0 : text.toLongLong(&ok);
        if (!ok || v < 0) ctx_.messages->warning(QStringLiteral("Código inválido !"));
        else *target = v;
        return ok && v >= 0;
    };
    // Empty text clears the date to an invalid QDate, which post() then writes as NULL.
    auto date = [&](QDate *target) {
        if (text.isEmpty()) {
            *target = QDate();
            return true;
        }
        const auto d = parseTypedDate(text);
        if (!d) ctx_.messages->warning(QStringLiteral("Data inválida !"));
        else *target = *d;
        return d.has_value();
    };
    // Starts true because the CConta case cannot fail and does not set ok.
    bool ok = true;
    switch (column) {
    case CIdVendedor: ok = code(&r.seller); break;
    case CComissao: ok = amount(&row.sellerCommission); break;
    case CDataFinanciamento: ok = date(&r.financingDate); break;
    case CRLoja:
        // The trigger runs only after the new code is stored, and the rates are looked up with
        // that new code, so the row's dependent figures follow the edit before it is posted.
        if ((ok = code(&row.storeReturnCode))) storeReturnChanged(row, bankRates(row.bank, row.storeReturnCode));
        break;
    case CIla:
        // A new ILA is recomputed with the rates of the row's current store return code.
        if ((ok = percent(&row.ila))) ilaChanged(row, bankRates(row.bank, row.storeReturnCode));
        break;
    case CBrutoLoja: ok = amount(&row.storeGross); break;
    case CLiquidoLoja: ok = amount(&row.storeNet); break;
    case CPlusAto:
        // The plus triggers need no bank rates; they recompute from the row alone.
        if ((ok = percent(&row.plusAtSale))) plusAtSaleChanged(row);
        break;
    case CVlrPlusAto: ok = amount(&row.plusAtSaleValue); break;
    case CPlusFinal:
        if ((ok = percent(&row.plusAtEnd))) plusAtEndChanged(row);
        break;
    case CVlrPlusFinal: ok = amount(&row.plusAtEndValue); break;
    case CRVendedor:
        // The seller's return rates come from the same bank, looked up by the seller return code
        // instead of the store's.
        if ((ok = code(&row.sellerReturnCode))) sellerReturnChanged(row, bankRates(row.bank, row.sellerReturnCode));
        break;
    case CPercVendedor:
        if ((ok = percent(&row.sellerPercent))) sellerPercentChanged(row);
        break;
    case CDataCredito: ok = date(&r.creditDate); break;
    // The account is trimmed, uppercased and cut to 20 characters; " ab-123" becomes "AB-123".
    case CConta: r.account = text.toUpper().left(20); break;
    case CDespesa: ok = amount(&row.expenses); break;
    default: return false;
    }
    if (!ok) return false;
    // The write comes before the assignment, so the caller's record changes only when post()
    // returns normally.
    post(r);
    record = r;
    return true;
}

// Writes every stored column of the row by its ficha. Empty or zero markers are sent as NULL:
// invalid dates, seller 0, an empty bank, an empty account and company 0. Money values and return
// codes are always sent as values, zero included.
void CommissionClosing::post(const CommissionRecord &rec)
{
    const CommissionRow &r = rec.row;
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("update COMISSAO set TCM_VEICULO = :veiculo, TCM_DATA_VENDA = :data_venda, TCM_VLR_VENDA = :venda, "
                                 "TCM_VLR_COMPRA = :compra, TCM_ID_VENDEDOR = :vendedor, TCM_COMISSAO_VENDEDOR = :comissao, "
                                 "TCM_BANCO = :banco, TCM_DATA_FINANCIAMENTO = :data_financ, TCM_VLR_FINANCIADO = :financiado, "
                                 "TCM_R_LOJA = :r_loja, TCM_ILA = :ila, TCM_VLR_R_BRUTO_LOJA = :bruto_loja, "
                                 "TCM_VLR_R_LIQ_LOJA = :liq_loja, TCM_PLUS_ATO = :plus_ato, TCM_VLR_PLUS_ATO = :vlr_plus_ato, "
                                 "TCM_PLUS_FINAL = :plus_final, TCM_VLR_PLUS_FIM = :vlr_plus_fim, TCM_R_VENDEDOR = :r_vendedor, "
                                 "TCM_VLR_R_BRUTO_VENDEDOR = :bruto_vend, TCM_VLR_R_LIQ_VENDEDOR = :liq_vend, "
                                 "TCM_PERC_COM_VEND = :perc_vend, TCM_TTCR_VEND = :ttcr, TCM_DATA_CREDITO = :data_credito, "
                                 "TCM_CONTA = :conta, TCM_DESPESA_VEICULO = :despesa, TCM_COD_EMPRESA = :empresa "
                                 "where TCM_ID_FICHA = :ficha"),
                  QStringLiteral("gravação da comissão"));
    // An invalid date is bound as a null QVariant, so the column gets NULL instead of a bad date.
    auto date = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    q.bind(QStringLiteral("veiculo"), rec.vehicle)
        .bind(QStringLiteral("data_venda"), date(rec.saleDate))
        .bind(QStringLiteral("venda"), r.saleValue)
        .bind(QStringLiteral("compra"), r.purchaseValue)
        .bind(QStringLiteral("vendedor"), rec.seller ? QVariant(rec.seller) : QVariant())
        .bind(QStringLiteral("comissao"), r.sellerCommission)
        .bind(QStringLiteral("banco"), r.bank.isEmpty() ? QVariant() : QVariant(r.bank))
        .bind(QStringLiteral("data_financ"), date(rec.financingDate))
        .bind(QStringLiteral("financiado"), r.financed)
        .bind(QStringLiteral("r_loja"), r.storeReturnCode)
        .bind(QStringLiteral("ila"), r.ila)
        .bind(QStringLiteral("bruto_loja"), r.storeGross)
        .bind(QStringLiteral("liq_loja"), r.storeNet)
        .bind(QStringLiteral("plus_ato"), r.plusAtSale)
        .bind(QStringLiteral("vlr_plus_ato"), r.plusAtSaleValue)
        .bind(QStringLiteral("plus_final"), r.plusAtEnd)
        .bind(QStringLiteral("vlr_plus_fim"), r.plusAtEndValue)
        .bind(QStringLiteral("r_vendedor"), r.sellerReturnCode)
        .bind(QStringLiteral("bruto_vend"), r.sellerGross)
        .bind(QStringLiteral("liq_vend"), r.sellerNet)
        .bind(QStringLiteral("perc_vend"), r.sellerPercent)
        .bind(QStringLiteral("ttcr"), r.sellerReturn)
        .bind(QStringLiteral("data_credito"), date(rec.creditDate))
        .bind(QStringLiteral("conta"), rec.account.isEmpty() ? QVariant() : QVariant(rec.account))
        .bind(QStringLiteral("despesa"), r.expenses)
        .bind(QStringLiteral("empresa"), rec.company ? QVariant(rec.company) : QVariant())
        .bind(QStringLiteral("ficha"), r.ficha)
        .exec();
    // Checks the update before the commit; the declaration says a row deleted elsewhere is an
    // error here.
    data::expectOneRow(q);
    t.commit();
}

// Checks seller, then amount, then period, and stops at the first failure, so only one message is
// shown. The blank amount and the unparsable amount share one message. One update then sets the
// amount on every row of that seller in the period's half-open range.
bool CommissionClosing::applyCommission(const ClosingSearch &search, const QString &seller, const QString &amountText)
{
    if (blank(seller)) {
        ctx_.messages->warning(QStringLiteral("Favor preencher o código do vendedor !"));
        return false;
    }
    if (blank(amountText)) {
        ctx_.messages->warning(QStringLiteral("Favor informar o valor da comissão !"));
        return false;
    }
    const auto amount = parseMoneyText(amountText);
    if (!amount) {
        ctx_.messages->warning(QStringLiteral("Favor informar o valor da comissão !"));
        return false;
    }
    QDate from, to;
    if (!readPeriod(search, &from, &to)) return false;
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("update COMISSAO set TCM_COMISSAO_VENDEDOR = :TCM_COMISSAO_VENDEDOR where TCM_ID_VENDEDOR = "
                                 ":TCM_ID_VENDEDOR and TCM_DATA_VENDA >= :datai and TCM_DATA_VENDA < :dataf"),
                  QStringLiteral("aplicar comissão"));
    q.bind(QStringLiteral("TCM_COMISSAO_VENDEDOR"), *amount)
        .bind(QStringLiteral("TCM_ID_VENDEDOR"), seller.trimmed().toLongLong())
        .bind(QStringLiteral("datai"), from)
        .bind(QStringLiteral("dataf"), to.addDays(1))
        .exec();
    // No row count is checked, so a period with no sales of that seller still returns true.
    t.commit();
    return true;
}

// Needs only the start date; its month and year pick the rate from Banco_Ila in ctx_.registry. For
// a start in March the query binds mes = 3 and that year.
std::optional<int> CommissionClosing::applyIla(const ClosingSearch &search, const QList<CommissionRecord> &rows)
{
    QDate from;
    if (blank(search.from)) {
        ctx_.messages->warning(QStringLiteral("Favor digitar a data inicial do período !"));
        return std::nullopt;
    }
    const auto start = parseTypedDate(search.from);
    if (!start) {
        ctx_.messages->warning(QStringLiteral("Data inválida !"));
        return std::nullopt;
    }
    from = *start;
    // The optional tells "no rate row" apart from a rate of zero.
    std::optional<Money> rate;
    {
        // The inner block ends this transaction before the registry is closed below.
        data::Transaction t(*ctx_.registry);
        data::Query q(t, QStringLiteral("SELECT Alicota_Ila FROM Banco_Ila WHERE Mes_Ila = :mes AND Ano_Ila = :ano"),
                      QStringLiteral("alíquota ILA"));
        q.bind(QStringLiteral("mes"), from.month()).bind(QStringLiteral("ano"), from.year()).exec();
        if (q.next()) rate = q.money(QStringLiteral("Alicota_Ila"));
        t.commit();
    }
    // The registry is closed whether or not a rate was found.
    ctx_.registry->close();
    if (!rate) {
        ctx_.messages->warning(QStringLiteral("Desculpe, não localizei em nosso arquivos a alícota ILA !"));
        return std::nullopt;
    }
    // rates first (each a read of its own), then every row in one transaction
    QList<CommissionRecord> changed;
    // Rows with no bank are skipped and not counted. The copies are changed, so the caller's list
    // keeps its old figures.
    for (const CommissionRecord &rec : rows) {
        if (rec.row.bank.trimmed().isEmpty()) continue;
        CommissionRecord r = rec;
        r.row.ila = *rate;
        // Only the seven columns the update below writes are stored from this recomputation.
        ilaChanged(r.row, bankRates(r.row.bank, r.row.storeReturnCode));
        changed << r;
    }
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("update COMISSAO set TCM_ILA = :ila, TCM_VLR_R_BRUTO_LOJA = :bruto, TCM_VLR_R_LIQ_LOJA = :liq, "
                                 "TCM_PLUS_ATO = :plus_ato, TCM_VLR_PLUS_ATO = :vlr_plus_ato, TCM_PLUS_FINAL = :plus_final, "
                                 "TCM_VLR_PLUS_FIM = :vlr_plus_fim where TCM_ID_FICHA = :ficha"),
                  QStringLiteral("aplicar ILA"));
    // One prepared statement is bound again for each changed row inside the single transaction.
    for (const CommissionRecord &r : changed) {
        q.bind(QStringLiteral("ila"), r.row.ila)
            .bind(QStringLiteral("bruto"), r.row.storeGross)
            .bind(QStringLiteral("liq"), r.row.storeNet)
            .bind(QStringLiteral("plus_ato"), r.row.plusAtSale)
            .bind(QStringLiteral("vlr_plus_ato"), r.row.plusAtSaleValue)
            .bind(QStringLiteral("plus_final"), r.row.plusAtEnd)
            .bind(QStringLiteral("vlr_plus_fim"), r.row.plusAtEndValue)
            .bind(QStringLiteral("ficha"), r.row.ficha)
            .exec();
        // Each update must hit exactly one ficha; an error here propagates before the commit.
        data::expectOneRow(q);
    }
    t.commit();
    // The count is the number of rows written, which leaves out the skipped bankless rows.
    return int(changed.size());
}

// Counts each seller's fichas in the half-open period and joins the seller's goal and bonus, so
// each group is one seller. sellerBonus turns count, goal and bonus into that seller's amount, and
// the amounts are summed.
Money CommissionClosing::bonusTotal(const QDate &from, const QDate &to)
{
    // each seller's sales of the period, whatever the ficha's status, with
    // the seller's goal and bonus
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("select F.TFA_ID_VENDEDOR, count(*) as VENDAS, V.TFC_META_VENDA, V.TFC_BONUS from FICHA_AUTOMOVEL F "
                                 "left join FUNCIONARIO V on V.TFC_ID = F.TFA_ID_VENDEDOR where F.TFA_ID_VENDEDOR is not null and "
                                 "F.TFA_DATA_VENDA >= :inicio and F.TFA_DATA_VENDA < :fim "
                                 "group by F.TFA_ID_VENDEDOR, V.TFC_META_VENDA, V.TFC_BONUS"),
                  QStringLiteral("bônus dos vendedores"));
    q.bind(QStringLiteral("inicio"), from).bind(QStringLiteral("fim"), to.addDays(1)).exec();
    // A default Money is the starting sum, so a period with no sales gives that value.
    Money total;
    while (q.next())
        total += sellerBonus(q.integer(QStringLiteral("VENDAS")), q.integer(QStringLiteral("TFC_META_VENDA")),
                             q.money(QStringLiteral("TFC_BONUS")));
    t.commit();
    return total;
}

// Needs the period, using its own missing message, and a non-empty list, since the totals run over
// the rows already filtered. The row figures are copied into a plain list and passed with the
// period's bonus total to commissionTotals.
std::optional<CommissionTotals> CommissionClosing::totals(const ClosingSearch &search, const QList<CommissionRecord> &rows,
                                                          const QString &adminPercent)
{
    QDate from, to;
    if (!readPeriod(search, &from, &to, QStringLiteral("Favor preencher o período para gerar este relatório !"))) return std::nullopt;
    if (rows.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Calculos cancelados, execute primeiro os filtros !"));
        return std::nullopt;
    }
    // A blank or unparsable admin percent becomes zero without a warning; "abc" is treated like an
    // empty box.
    const Money percent = blank(adminPercent) ? Money() : parsePercentText(adminPercent).value_or(Money());
    QList<CommissionRow> figures;
    figures.reserve(rows.size());
    for (const CommissionRecord &r : rows) figures << r.row;
    // The bonus query runs only after both checks pass.
    return commissionTotals(figures, bonusTotal(from, to), percent);
}

// Asks first; a refusal shows "Exclusão Cancelada !" and returns false without touching the store.
bool CommissionClosing::remove(qint64 ficha)
{
    if (!ctx_.messages->confirm(QStringLiteral("Tem certeza que deseja excluir esta ficha !"), QStringLiteral("A T E N Ç Ã O"))) {
        ctx_.messages->info(QStringLiteral("Exclusão Cancelada !"));
        return false;
    }
    data::Transaction t(*ctx_.store);
    data::Query q(t, QStringLiteral("delete from COMISSAO where TCM_ID_FICHA = :ficha"), QStringLiteral("exclusão da comissão"));
    q.bind(QStringLiteral("ficha"), ficha).exec();
    // The delete must remove exactly one row before the commit.
    data::expectOneRow(q);
    t.commit();
    return true;
}

} // namespace zol::commission
