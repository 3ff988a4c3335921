/*
 * Handles the financing and bank-return data kept on FICHA_AUTOMOVEL, plus counts of sales by
 * place. calculateFinancingReturn turns a financed amount and a set of rates into gross and net
 * return, plus, tax, and store and seller shares. FinancingReturns lists fichas that have a
 * financing receipt, with totals. It also loads one ficha's financing into box text and saves
 * edited boxes back. Rates come from the registry database (ctx_.registry) while fichas live in
 * the store (ctx_.store); lookupIla fills an empty ILA box from the registry's monthly table.
 * salesByCity and salesByDistrict count fichas by the buyer's city or district.
 */
#include "commission/financing.h"

#include "common/key_filters.h"
#include "common/money_text.h"
#include "common/plates.h"
#include "data/row_checks.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace zol::commission {

namespace {

// Shared select for the list queries. It ends with a space so callers can append a where clause.
// The inner join to FORMA_RECEBIMENTO keeps only fichas with a FINANCIAMENTO receipt and yields
// one row per such receipt. The left join to CLIENTE keeps fichas whose buyer has no customer row.
const QString kListColumns = QStringLiteral(
    "select TFA_ID, TFA_PLACA, TFA_DATA_VENDA, TFA_BANCO, TFA_DATA_FINANCIAMENTO, TFA_VLR_FINANCIADO, TFA_PRAZO, "
    "TFA_QTDE_PARCELA, TFA_VLR_PARCELA, TFA_VENC_PRIMEIRA, TFA_TABELA_BANCO, TFA_R, TFA_VLR_R_BRUTO, TFA_VLR_R_LIQUIDO, "
    "TFA_PLUS, TFA_PLUS_BRUTO, TFA_VLR_PLUS_LIQUIDO, TFA_ILA, TCL_NOME, TFR_VLR_RECTO "
    "from FICHA_AUTOMOVEL left join CLIENTE on (TCL_CPF_CNPJ = TFA_CPF_CHPJ_COMPRADOR) "
    "join FORMA_RECEBIMENTO on (TFR_N_FICHA = TFA_ID and TFR_TIPO_REBTO = 'FINANCIAMENTO') ");

// An invalid or null date gives an empty string.
QString dateText(const data::Query &q, const QString &column)
{
    const QDate d = q.date(column);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A null amount shows as an empty box rather than a formatted zero.
QString moneyText(const data::Query &q, const QString &column)
{
    return q.isNull(column) ? QString() : formatMoney(q.money(column));
}

// A number column shown as it is, with "," for decimals: 3 → "3", 1.5 → "1,5".
QString numberText(const data::Query &q, const QString &column)
{
    if (q.isNull(column)) return {};
    // Writes four decimals, strips trailing zeros and a bare point, then swaps '.' for ',': 1.2500
    // becomes '1,25' and 10.0000 becomes '10'.
    return Money::fromDouble(q.number(column)).toDecimalString(4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))).replace(u'.', u',');
}

QVariant textOrNull(const QString &text)
{
    // Blank text is bound as null; otherwise the trimmed text is bound.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

QVariant moneyOrNull(const std::optional<Money> &m)
{
    // Amounts are rounded to cents before writing; an absent amount becomes null.
    return m ? QVariant::fromValue(m->roundedToCents()) : QVariant();
}

// The registry's fraction columns (DECIMAL(9,6)) are read exactly.
Rate rateOf(const data::Query &q, const QString &column)
{
    // A null column gives a default Rate.
    return q.isNull(column) ? Rate() : Rate::fromDouble(q.number(column));
}

} // namespace

// returnGross is the financed amount at the return rate. returnNet passes it through lessRate for
// income tax, then ILA, then ISS, each step working on the previous result. The tax is charged on
// the amount after income tax and ILA (b), not after ISS. The plus chain works separately from the
// financed amount.
FinancingReturn calculateFinancingReturn(Money financed, const FinancingRates &r)
{
    FinancingReturn out;
    out.returnGross = applyRate(financed, r.ret);
    const Money a = lessRate(out.returnGross, r.incomeTax);
    const Money b = lessRate(a, r.ila);
    out.returnNet = lessRate(b, r.iss);
    out.plusGross = applyRate(financed, r.plus);
    out.plusNet = lessRate(out.plusGross, r.plusDeduction);
    out.taxOnReturn = applyRate(b, r.tax);
    // The taxed return is b minus the tax just computed; both shares below start from it.
    out.returnTaxed = b - out.taxOnReturn;
    // Each share uses lessRate with its own fixed rate on returnTaxed; neither share depends on
    // the other.
    out.storeShare = lessRate(out.returnTaxed, kStoreShareRate);
    out.sellerShare = lessRate(out.returnTaxed, kSellerShareRate);
    return out;
}

void FinancingReturns::upgradeTable()
{
    // Adds the six columns that save fills from a computed return: tax, taxed return, and the two
    // rates with their amounts. TFA_TRIBUTO_R is passed as the reference column.
    data::addColumnsIfMissing(*ctx_.store, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_TRIBUTO_R"),
                              {QStringLiteral("TFA_TRIBUTO_R NUMERIC(15,2)"), QStringLiteral("TFA_R_TRIBUTADO NUMERIC(15,2)"),
                               QStringLiteral("TFA_ALIC_ZUZODO NUMERIC(15,2)"), QStringLiteral("TFA_VLR_ALIC_ZUZODO NUMERIC(15,2)"),
                               QStringLiteral("TFA_ALIC_VENDEDOR NUMERIC(15,2)"),
                               QStringLiteral("TFA_VLR_ALIC_VENDEDOR NUMERIC(15,2)")});
}

// Names come from the registry's Banco table, the same table registryRates reads by tbc_banco, so
// a chosen name finds its rates there.
QStringList FinancingReturns::bankNames()
{
    data::Transaction t(*ctx_.registry);
    data::Query q(t, QStringLiteral("select tbc_banco from Banco order by tbc_banco"), QStringLiteral("bancos do retorno"));
    q.exec();
    QStringList names;
    while (q.next()) names << q.text(QStringLiteral("tbc_banco"));
    t.commit();
    return names;
}

// Runs a list query and binds every key in binds. Each result row becomes a 20-column display row
// in the order listed below, which differs from the select's column order. Totals add each ficha
// once.
FinancingList FinancingReturns::run(const QString &sql, const QVariantMap &binds)
{
    data::Transaction t(*ctx_.store);
    data::Query q(t, sql, QStringLiteral("lista de financiamentos"));
    for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    FinancingList list;
    // A set rather than a last-seen id, so a ficha counts once even if its rows are not adjacent.
    QSet<qint64> counted;
    while (q.next()) {
        const qint64 ficha = q.integer(QStringLiteral("TFA_ID"));
        list.rows << QStringList{QString::number(ficha),
                                 q.text(QStringLiteral("TCL_NOME")),
                                 dateText(q, QStringLiteral("TFA_DATA_VENDA")),
                                 formatPlate(q.text(QStringLiteral("TFA_PLACA")).trimmed()),
                                 q.text(QStringLiteral("TFA_BANCO")),
                                 dateText(q, QStringLiteral("TFA_DATA_FINANCIAMENTO")),
                                 moneyText(q, QStringLiteral("TFA_VLR_FINANCIADO")),
                                 q.text(QStringLiteral("TFA_PRAZO")),
                                 q.text(QStringLiteral("TFA_QTDE_PARCELA")),
                                 moneyText(q, QStringLiteral("TFA_VLR_PARCELA")),
                                 dateText(q, QStringLiteral("TFA_VENC_PRIMEIRA")),
                                 q.text(QStringLiteral("TFA_TABELA_BANCO")),
                                 numberText(q, QStringLiteral("TFA_R")),
                                 moneyText(q, QStringLiteral("TFA_VLR_R_BRUTO")),
                                 moneyText(q, QStringLiteral("TFA_VLR_R_LIQUIDO")),
                                 numberText(q, QStringLiteral("TFA_PLUS")),
                                 moneyText(q, QStringLiteral("TFA_PLUS_BRUTO")),
                                 moneyText(q, QStringLiteral("TFA_VLR_PLUS_LIQUIDO")),
                                 numberText(q, QStringLiteral("TFA_ILA")),
                                 moneyText(q, QStringLiteral("TFR_VLR_RECTO"))};
        // a ficha with two financing receipts shows twice but counts once
        if (counted.contains(ficha)) continue;
        counted.insert(ficha);
        // The totals come from ficha columns, which repeat on every receipt row; TFR_VLR_RECTO is
        // shown per row but never summed.
        list.financed += q.money(QStringLiteral("TFA_VLR_FINANCIADO"));
        list.plusNet += q.money(QStringLiteral("TFA_VLR_PLUS_LIQUIDO"));
        list.returnNet += q.money(QStringLiteral("TFA_VLR_R_LIQUIDO"));
    }
    t.commit();
    return list;
}

// Both dates are inclusive through < to plus one day. A bank filter is added unless the bank is
// empty or kAllBanks. A plate filter is added only when the normalised plate is not empty, and it
// is compared with TFA_PLACA as normalizePlate returns it.
FinancingList FinancingReturns::search(const QDate &from, const QDate &to, const QString &bank, const QString &plate)
{
    QString sql = kListColumns + QStringLiteral("where TFA_DATA_VENDA >= :INICIO and TFA_DATA_VENDA < :FINAL");
    QVariantMap binds{{QStringLiteral("INICIO"), from}, {QStringLiteral("FINAL"), to.addDays(1)}};
    if (!bank.isEmpty() && bank != kAllBanks) {
        sql += QStringLiteral(" and TFA_BANCO = :BANCO");
        binds[QStringLiteral("BANCO")] = bank;
    }
    if (!normalizePlate(plate).isEmpty()) {
        sql += QStringLiteral(" and TFA_PLACA = :PLACA");
        binds[QStringLiteral("PLACA")] = normalizePlate(plate);
    }
    // TFR_ID in the order keeps a ficha's receipt rows in receipt order.
    sql += QStringLiteral(" order by TFA_DATA_VENDA, TFA_ID, TFR_ID");
    return run(sql, binds);
}

// Unlike search, an empty plate is refused with a message and nullopt; the results list the newest
// sale first.
std::optional<FinancingList> FinancingReturns::searchPlate(const QString &plate)
{
    if (normalizePlate(plate).isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor digitar a placa do veículo !"));
        return std::nullopt;
    }
    return run(kListColumns + QStringLiteral("where TFA_PLACA = :PLACA order by TFA_DATA_VENDA desc, TFA_ID, TFR_ID"),
               {{QStringLiteral("PLACA"), normalizePlate(plate)}});
}

// Returns nullopt when the ficha does not exist. receivedText fills the financed box only while
// TFA_VLR_FINANCIADO is still null.
std::optional<FinancingEntry> FinancingReturns::load(qint64 ficha, const QString &receivedText)
{
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("select TFA_BANCO, TFA_DATA_FINANCIAMENTO, TFA_VLR_FINANCIADO, TFA_QTDE_PARCELA, TFA_VLR_PARCELA, "
                                 "TFA_VENC_PRIMEIRA, TFA_TABELA_BANCO, TFA_R, TFA_VLR_R_BRUTO, TFA_VLR_R_LIQUIDO, TFA_PLUS, "
                                 "TFA_PLUS_BRUTO, TFA_VLR_PLUS_LIQUIDO, TFA_ILA from FICHA_AUTOMOVEL where TFA_ID = :OLD_TFA_ID"),
                  QStringLiteral("financiamento da ficha"));
    q.bind(QStringLiteral("OLD_TFA_ID"), ficha).exec();
    if (!q.next()) return std::nullopt;
    FinancingEntry e;
    e.bank = q.text(QStringLiteral("TFA_BANCO"));
    e.date = dateText(q, QStringLiteral("TFA_DATA_FINANCIAMENTO"));
    e.financed = q.isNull(QStringLiteral("TFA_VLR_FINANCIADO")) ? receivedText : moneyText(q, QStringLiteral("TFA_VLR_FINANCIADO"));
    e.installments = q.text(QStringLiteral("TFA_QTDE_PARCELA"));
    e.installmentValue = moneyText(q, QStringLiteral("TFA_VLR_PARCELA"));
    e.firstDue = dateText(q, QStringLiteral("TFA_VENC_PRIMEIRA"));
    e.bankTable = q.text(QStringLiteral("TFA_TABELA_BANCO"));
    // numberText shows an integral index such as 3 as '3', which save parses back with toLongLong.
    e.returnIndex = numberText(q, QStringLiteral("TFA_R"));
    e.returnGross = moneyText(q, QStringLiteral("TFA_VLR_R_BRUTO"));
    e.returnNet = moneyText(q, QStringLiteral("TFA_VLR_R_LIQUIDO"));
    // Plus and ILA are shown as amounts with moneyText; save reads them back with parseMoneyText
    // and parsePercentText.
    e.plus = moneyText(q, QStringLiteral("TFA_PLUS"));
    e.plusGross = moneyText(q, QStringLiteral("TFA_PLUS_BRUTO"));
    e.plusNet = moneyText(q, QStringLiteral("TFA_VLR_PLUS_LIQUIDO"));
    e.ila = moneyText(q, QStringLiteral("TFA_ILA"));
    t.commit();
    return e;
}

// A filled ILA box wins: it is parsed as a percent, and a box that cannot be read gives a default
// Rate without touching the registry. With an empty box, the financing date's month and year
// select the Banco_Ila row.
Rate FinancingReturns::lookupIla(FinancingEntry &entry)
{
    if (!entry.ila.trimmed().isEmpty()) {
        const auto percent = parsePercentText(entry.ila);
        return percent ? Rate::fromPercent(*percent) : Rate();
    }
    const auto date = parseTypedDate(entry.date);
    // An empty or unreadable financing date returns a default Rate and leaves the ILA box empty.
    if (!date || date->isNull()) return {};
    data::Transaction t(*ctx_.registry);
    data::Query q(t, QStringLiteral("select Alicota_Ila from Banco_Ila where Mes_Ila = :Mes_Ila and Ano_Ila = :Ano_Ila"),
                  QStringLiteral("ILA do mês"));
    q.bind(QStringLiteral("Mes_Ila"), date->month()).bind(QStringLiteral("Ano_Ila"), date->year()).exec();
    Money percent;
    if (q.next()) percent = q.money(QStringLiteral("Alicota_Ila"));
    t.commit();
    // The box is filled even when the month has no row; it then shows formatPercent of a default
    // Money.
    entry.ila = formatPercent(percent);
    return Rate::fromPercent(percent);
}

// ret comes from Banco_Retorno by the integer return index, and that lookup is skipped when the
// text is not a number. ISS, income tax, tax and plus deduction come from the Banco row with this
// name. A missing row or null column leaves that rate at its default. ila and plus are not set
// here; save fills them from the boxes.
FinancingRates FinancingReturns::registryRates(const QString &bank, const QString &returnIndex)
{
    FinancingRates r;
    data::Transaction t(*ctx_.registry);
    bool ok = false;
    const qint64 index = returnIndex.trimmed().toLongLong(&ok);
    if (ok) {
        data::Query q(t, QStringLiteral("select Valor_Retorno from Banco_Retorno where Indice_Retorno = :Indice_Retorno"),
                      QStringLiteral("taxa de retorno"));
        q.bind(QStringLiteral("Indice_Retorno"), index).exec();
        if (q.next()) r.ret = rateOf(q, QStringLiteral("Valor_Retorno"));
    }
    data::Query b(t, QStringLiteral("select tbc_iss, tbc_imposto_renda, tbc_iptu_nf, tbc_plus_desc from Banco where tbc_banco = "
                                    ":tbc_banco"),
                  QStringLiteral("taxas do banco"));
    b.bind(QStringLiteral("tbc_banco"), bank).exec();
    if (b.next()) {
        r.iss = rateOf(b, QStringLiteral("tbc_iss"));
        r.incomeTax = rateOf(b, QStringLiteral("tbc_imposto_renda"));
        r.tax = rateOf(b, QStringLiteral("tbc_iptu_nf"));
        r.plusDeduction = rateOf(b, QStringLiteral("tbc_plus_desc"));
    }
    t.commit();
    return r;
}

// With cleared false, every box from bank to ILA must be filled and readable. The return is then
// recomputed from registry rates plus the typed plus and ILA, and the four result boxes in e are
// rewritten. With cleared set, the boxes are written as they stand and no result is computed, so
// the tax and share columns are bound as null.
bool FinancingReturns::save(qint64 ficha, FinancingEntry &e, bool cleared, Field *focus)
{
    auto refuse = [&](const QString &message, Field field) {
        ctx_.messages->warning(message);
        if (focus) *focus = field;
        return false;
    };
    auto emptyBox = [](const QString &text) { return text.trimmed().isEmpty(); };
    // a date box: empty is no date; unreadable text stops the save
    std::optional<QDate> date = parseTypedDate(e.date);
    std::optional<QDate> firstDue = parseTypedDate(e.firstDue);
    // A blank box is nullopt without parsing, so in normal mode a blank box and an unreadable one
    // fail the same check.
    std::optional<Money> financed = emptyBox(e.financed) ? std::nullopt : parseMoneyText(e.financed);
    std::optional<Money> installmentValue = emptyBox(e.installmentValue) ? std::nullopt : parseMoneyText(e.installmentValue);
    std::optional<Money> plus = emptyBox(e.plus) ? std::nullopt : parseMoneyText(e.plus);
    std::optional<Money> ila = emptyBox(e.ila) ? std::nullopt : parsePercentText(e.ila);
    bool indexOk = false;
    // indexOk is false for blank text as well as for text that is not a number.
    const qint64 index = e.returnIndex.trimmed().toLongLong(&indexOk);

    std::optional<FinancingReturn> result;
    if (!cleared) {
        if (emptyBox(e.bank)) return refuse(QStringLiteral("Favor informar o banco !"), Field::Bank);
        if (!date || date->isNull()) return refuse(QStringLiteral("Favor informar a data do financiamento !"), Field::Date);
        if (!financed) return refuse(QStringLiteral("Favor informar o valor financiado !"), Field::Financed);
        if (emptyBox(e.installments)) return refuse(QStringLiteral("Favor informar a quantidade de parcelas !"), Field::Installments);
        if (!installmentValue) return refuse(QStringLiteral("Favor informar o valor da parcela !"), Field::InstallmentValue);
        if (!firstDue || firstDue->isNull())
            return refuse(QStringLiteral("Favor informar o vencimento da primeira parcela !"), Field::FirstDue);
        if (!indexOk) return refuse(QStringLiteral("Favor informar o retorno !"), Field::ReturnIndex);
        if (!plus) return refuse(QStringLiteral("Favor informar a alicota do plus !"), Field::Plus);
        if (!ila) return refuse(QStringLiteral("Favor informar a alicota do ILA !"), Field::Ila);
        // Registry rates come first; the typed ILA and plus percentages then replace those two
        // fields.
        FinancingRates rates = registryRates(e.bank, e.returnIndex);
        rates.ila = Rate::fromPercent(*ila);
        rates.plus = Rate::fromPercent(*plus);
        result = calculateFinancingReturn(*financed, rates);
        // e is updated in place, so the caller's boxes show the computed amounts, and the update
        // below reads them back through shown().
        e.returnGross = formatMoney(result->returnGross);
        e.returnNet = formatMoney(result->returnNet);
        e.plusGross = formatMoney(result->plusGross);
        e.plusNet = formatMoney(result->plusNet);
    } else {
        // the boxes as they stand; text that cannot be read is not written over the ficha
        if (!date) return refuse(QStringLiteral("Favor informar a data do financiamento !"), Field::Date);
        if (!firstDue) return refuse(QStringLiteral("Favor informar o vencimento da primeira parcela !"), Field::FirstDue);
        // In cleared mode only unreadable dates, ILA or return index stop the save; an amount box
        // that cannot be read is bound as null.
        if (!emptyBox(e.ila) && !ila) return refuse(QStringLiteral("Favor informar a alicota do ILA !"), Field::Ila);
        if (!emptyBox(e.returnIndex) && !indexOk) return refuse(QStringLiteral("Favor informar o retorno !"), Field::ReturnIndex);
    }
    // Result boxes are re-read from their text, so in cleared mode the stored return and plus
    // amounts are whatever the boxes show, or null when blank.
    auto shown = [&](const QString &text) { return emptyBox(text) ? std::nullopt : parseMoneyText(text); };

    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("update FICHA_AUTOMOVEL set TFA_BANCO = :TFA_BANCO, TFA_DATA_FINANCIAMENTO = :TFA_DATA_FINANCIAMENTO, "
                                 "TFA_VLR_FINANCIADO = :TFA_VLR_FINANCIADO, TFA_QTDE_PARCELA = :TFA_QTDE_PARCELA, "
                                 "TFA_VLR_PARCELA = :TFA_VLR_PARCELA, TFA_VENC_PRIMEIRA = :TFA_VENC_PRIMEIRA, "
                                 "TFA_TABELA_BANCO = :TFA_TABELA_BANCO, TFA_R = :TFA_R, TFA_VLR_R_BRUTO = :TFA_VLR_R_BRUTO, "
                                 "TFA_VLR_R_LIQUIDO = :TFA_VLR_R_LIQUIDO, TFA_PLUS = :TFA_PLUS, TFA_PLUS_BRUTO = :TFA_PLUS_BRUTO, "
                                 "TFA_VLR_PLUS_LIQUIDO = :TFA_VLR_PLUS_LIQUIDO, TFA_ILA = :TFA_ILA, TFA_TRIBUTO_R = :TFA_TRIBUTO_R, "
                                 "TFA_R_TRIBUTADO = :TFA_R_TRIBUTADO, TFA_ALIC_ZUZODO = :TFA_ALIC_ZUZODO, "
                                 "TFA_VLR_ALIC_ZUZODO = :TFA_VLR_ALIC_ZUZODO, TFA_ALIC_VENDEDOR = :TFA_ALIC_VENDEDOR, "
                                 "TFA_VLR_ALIC_VENDEDOR = :TFA_VLR_ALIC_VENDEDOR where TFA_ID = :OLD_TFA_ID"),
                  QStringLiteral("retorno do financiamento"));
    // An empty date box yields a null QDate for its column. TFA_R is the integer index or null.
    // Typed plus and ILA go through moneyOrNull and are rounded to cents like amounts.
    // TFA_ALIC_ZUZODO and TFA_ALIC_VENDEDOR receive the fractions of kStoreShareRate and
    // kSellerShareRate.
    q.bind(QStringLiteral("TFA_BANCO"), textOrNull(e.bank))
        .bind(QStringLiteral("TFA_DATA_FINANCIAMENTO"), date.value_or(QDate()))
        .bind(QStringLiteral("TFA_VLR_FINANCIADO"), moneyOrNull(financed))
        .bind(QStringLiteral("TFA_QTDE_PARCELA"), textOrNull(e.installments))
        .bind(QStringLiteral("TFA_VLR_PARCELA"), moneyOrNull(installmentValue))
        .bind(QStringLiteral("TFA_VENC_PRIMEIRA"), firstDue.value_or(QDate()))
        .bind(QStringLiteral("TFA_TABELA_BANCO"), textOrNull(e.bankTable))
        .bind(QStringLiteral("TFA_R"), indexOk ? QVariant(index) : QVariant())
        .bind(QStringLiteral("TFA_VLR_R_BRUTO"), moneyOrNull(shown(e.returnGross)))
        .bind(QStringLiteral("TFA_VLR_R_LIQUIDO"), moneyOrNull(shown(e.returnNet)))
        .bind(QStringLiteral("TFA_PLUS"), moneyOrNull(plus))
        .bind(QStringLiteral("TFA_PLUS_BRUTO"), moneyOrNull(shown(e.plusGross)))
        .bind(QStringLiteral("TFA_VLR_PLUS_LIQUIDO"), moneyOrNull(shown(e.plusNet)))
        .bind(QStringLiteral("TFA_ILA"), moneyOrNull(ila))
        .bind(QStringLiteral("TFA_TRIBUTO_R"), result ? moneyOrNull(result->taxOnReturn) : QVariant())
        .bind(QStringLiteral("TFA_R_TRIBUTADO"), result ? moneyOrNull(result->returnTaxed) : QVariant())
        .bind(QStringLiteral("TFA_ALIC_ZUZODO"), result ? QVariant::fromValue(kStoreShareRate.fraction()) : QVariant())
        .bind(QStringLiteral("TFA_VLR_ALIC_ZUZODO"), result ? moneyOrNull(result->storeShare) : QVariant())
        .bind(QStringLiteral("TFA_ALIC_VENDEDOR"), result ? QVariant::fromValue(kSellerShareRate.fraction()) : QVariant())
        .bind(QStringLiteral("TFA_VLR_ALIC_VENDEDOR"), result ? moneyOrNull(result->sellerShare) : QVariant())
        .bind(QStringLiteral("OLD_TFA_ID"), ficha)
        .exec();
    // data::expectOneRow checks the update against a single row before the commit is reached.
    data::expectOneRow(q);
    t.commit();
    return true;
}

// ---- sale places

namespace {

// Runs a grouping query with the given binds and maps each row to its QTDE count and the text of
// column, which names the place field the query returned.
QList<PlaceCount> counts(ui::AppContext &ctx, const QString &sql, const QString &column, const QVariantMap &binds)
{
    data::Transaction t(*ctx.store);
    data::Query q(t, sql, QStringLiteral("local das vendas"));
    for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    QList<PlaceCount> rows;
    while (q.next()) rows << PlaceCount{q.integer(QStringLiteral("QTDE")), q.text(column)};
    t.commit();
    return rows;
}

} // namespace

// Each sale counts once, in its buyer's city; customers who bought nothing
// are not sales.
QList<PlaceCount> salesByCity(ui::AppContext &ctx)
{
    // Grouped by city, largest count first, with ties ordered by city name.
    return counts(ctx,
                  QStringLiteral("select count(F.TFA_ID) as QTDE, C.TCL_CIDADE from CLIENTE C join FICHA_AUTOMOVEL F on "
                                 "(F.TFA_CPF_CHPJ_COMPRADOR = C.TCL_CPF_CNPJ) group by C.TCL_CIDADE order by 1 desc, 2"),
                  QStringLiteral("TCL_CIDADE"), {});
}

QList<PlaceCount> salesByDistrict(ui::AppContext &ctx, const QString &city)
{
    // The same count narrowed to one city and grouped by district; the city is trimmed before
    // binding and compared with TCL_CIDADE by equality.
    return counts(ctx,
                  QStringLiteral("select count(F.TFA_ID) as QTDE, C.TCL_BAIRRO from CLIENTE C join FICHA_AUTOMOVEL F on "
                                 "(F.TFA_CPF_CHPJ_COMPRADOR = C.TCL_CPF_CNPJ) where C.TCL_CIDADE = :pcidade "
                                 "group by C.TCL_BAIRRO order by 1 desc, 2"),
                  QStringLiteral("TCL_BAIRRO"), {{QStringLiteral("pcidade"), city.trimmed()}});
}

} // namespace zol::commission
