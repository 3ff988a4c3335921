/*
 * Each relationship-centre search checks its typed boxes, then passes a WHERE/ORDER tail and a
 * binding lambda to run. run builds the SELECT over the customer columns, executes it in one
 * transaction and maps every row to a RelationshipCustomer. purchases and receipts read a
 * customer's deals and a deal's receipts. The free functions readDealReceipts and
 * readCustomerDeals let DbError reach their caller, while the member methods catch it, show a
 * message and return nullopt.
 */
#include "customers/relationship.h"

#include "common/money.h"
#include "common/money_text.h"
#include "ui/app_context.h"
#include "common/key_filters.h"
#include "data/like.h"

namespace zol::customers {

namespace {

// run reads these columns by name from every customer query, so any column mapped there must be
// listed here.
const QString kCustomerColumns = QStringLiteral(
    "TCL_CPF_CNPJ, TCL_NOME, TCL_FONE1, TCL_DESCFONEA, TCL_FONE2, TCL_DESCFONEB, TCL_FONE3, TCL_DESCFONEC, TCL_PROFISSAO, "
    "TCL_ULTIMA_ATUAL");

QString readFailure(const data::DbError &e) { return QStringLiteral("Não foi possível ler os clientes.\n") + e.text(); }

// A box of digits only: its number, or nullopt.
std::optional<int> number(const QString &text)
{
    // Accepts only a whole number of zero or more, blanks around it ignored: " 12 " gives 12,
    // while "-3", "1,5" or "abc" give nullopt.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

} // namespace

// With sales set, the customer columns are left-joined with the deals and the purchase date and
// ficha are read too. A customer then appears once per deal that passes the WHERE. Otherwise
// prefix, when given, replaces "SELECT " and must itself begin the statement.
std::optional<QList<RelationshipCustomer>> RelationshipLogic::run(const QString &where,
                                                                  const std::function<void(data::Query &)> &bind, bool sales,
                                                                  const QString &prefix)
{
    QList<RelationshipCustomer> out;
    try {
        data::Transaction t(*ctx_.store);
        QString sql;
        if (sales)
            sql = QStringLiteral("SELECT ") + kCustomerColumns +
                  QStringLiteral(", TFA_DATA_COMPRA, TFA_CPF_CHPJ_COMPRADOR, TFA_ID FROM CLIENTE LEFT JOIN FICHA_AUTOMOVEL ON "
                                 "(TFA_CPF_CHPJ_COMPRADOR = TCL_CPF_CNPJ) ") +
                  where;
        else
            sql = (prefix.isEmpty() ? QStringLiteral("SELECT ") : prefix) + kCustomerColumns + QStringLiteral(" FROM CLIENTE ") +
                  where;
        data::Query q(t, sql, QStringLiteral("central de relacionamento"));
        // The lambda binds the named parameters its own WHERE or prefix uses. It must run before
        // exec, and any parameter it leaves out stays unbound.
        bind(q);
        q.exec();
        while (q.next()) {
            RelationshipCustomer c;
            c.document = q.text(QStringLiteral("TCL_CPF_CNPJ"));
            c.name = q.text(QStringLiteral("TCL_NOME"));
            c.phone1 = q.text(QStringLiteral("TCL_FONE1"));
            c.phoneNote1 = q.text(QStringLiteral("TCL_DESCFONEA"));
            c.phone2 = q.text(QStringLiteral("TCL_FONE2"));
            c.phoneNote2 = q.text(QStringLiteral("TCL_DESCFONEB"));
            c.phone3 = q.text(QStringLiteral("TCL_FONE3"));
            c.phoneNote3 = q.text(QStringLiteral("TCL_DESCFONEC"));
            c.profession = q.text(QStringLiteral("TCL_PROFISSAO"));
            // Only the sales query selects TFA_DATA_COMPRA and TFA_ID, so reading them in the
            // other searches would ask for missing columns.
            if (sales) {
                c.purchase = q.date(QStringLiteral("TFA_DATA_COMPRA"));
                c.ficha = q.integer(QStringLiteral("TFA_ID"));
            }
            out.append(c);
        }
        t.commit();
    } catch (const data::DbError &e) {
        ctx_.messages->error(readFailure(e));
        return std::nullopt;
    }
    return out;
}

// Shows the warning, sets the focus field when the caller asked for it, and returns nullopt from
// the enclosing search. The do/while(0) keeps it a single statement after an unbraced if. It needs
// ctx_ and focus in scope, and field must name a Field enumerator.
#define ZOL_FAIL(message, field)                                                                                              \
    do {                                                                                                                      \
        ctx_.messages->warning(QStringLiteral(message));                                                                      \
        if (focus) *focus = Field::field;                                                                                     \
        return std::nullopt;                                                                                                  \
    } while (0)

std::optional<QList<RelationshipCustomer>> RelationshipLogic::byName(const QString &name, Field *focus)
{
    // Reset first, so a search that passes its checks never leaves the focus from an earlier
    // failure.
    if (focus) *focus = Field::None;
    if (name.trimmed().isEmpty()) ZOL_FAIL("Favor preencher o campo nome !", Name);
    // The name is matched anywhere in TCL_NOME. The pattern and its escape clause come from
    // data/like, and the clause follows the store's backend.
    const QString pattern = data::likeContains(name.trimmed());
    return run(QStringLiteral("WHERE TCL_NOME LIKE :nome") + data::likeEscapeClause(ctx_.store->backend()) +
                   QStringLiteral(" ORDER BY TCL_NOME"),
               [&](data::Query &q) { q.bind(QStringLiteral("nome"), pattern); });
}

std::optional<QList<RelationshipCustomer>> RelationshipLogic::byPeriod(const QString &from, const QString &to, Field *focus)
{
    if (focus) *focus = Field::None;
    // "/  /" is what an untouched date mask leaves after trimming, so it counts as unfilled just
    // like an empty box.
    if (from.trimmed().isEmpty() || from.trimmed() == QStringLiteral("/  /")) ZOL_FAIL("Favor preencher o campo data inicial !", From);
    if (to.trimmed().isEmpty() || to.trimmed() == QStringLiteral("/  /")) ZOL_FAIL("Favor preencher o campo data final !", To);
    // A filled date that parseTypedDate rejects gets "Data inválida !", with focus on the box that
    // failed.
    const auto start = parseTypedDate(from.trimmed());
    if (!start) ZOL_FAIL("Data inválida !", From);
    const auto end = parseTypedDate(to.trimmed());
    if (!end) ZOL_FAIL("Data inválida !", To);
    // BETWEEN keeps both days; customers are matched on TCL_ULTIMA_ATUAL.
    return run(QStringLiteral("WHERE TCL_ULTIMA_ATUAL BETWEEN :INICIO AND :FINAL ORDER BY TCL_NOME"), [&](data::Query &q) {
        q.bind(QStringLiteral("INICIO"), *start).bind(QStringLiteral("FINAL"), *end);
    });
}

std::optional<QList<RelationshipCustomer>> RelationshipLogic::byProfession(const QString &profession, Field *focus)
{
    if (focus) *focus = Field::None;
    // Unlike byName, this is an exact match on the trimmed profession.
    if (profession.trimmed().isEmpty()) ZOL_FAIL("Favor preencher o campo profissão !", Profession);
    return run(QStringLiteral("WHERE TCL_PROFISSAO = :profissao ORDER BY TCL_NOME"),
               [&](data::Query &q) { q.bind(QStringLiteral("profissao"), profession.trimmed()); });
}

std::optional<QList<RelationshipCustomer>> RelationshipLogic::byRange(const QString &quantity, const QString &skip, Field *focus)
{
    if (focus) *focus = Field::None;
    if (quantity.trimmed().isEmpty()) ZOL_FAIL("Favor preencher o campo quantidade !", Quantity);
    const auto first = number(quantity);
    // A quantity that is not a whole number of zero or more gets the same message as an empty one.
    if (!first) ZOL_FAIL("Favor preencher o campo quantidade !", Quantity);
    // an empty "Pular" skips nobody
    const int skipped = skip.trimmed().isEmpty() ? 0 : number(skip).value_or(0);
    // INICIO carries the quantity and FINAL the skip. Quantity 50 with Pular 100 gives customers
    // 101 to 150 in name order. The prefix stands in for "SELECT " in run.
    return run(QStringLiteral("ORDER BY TCL_NOME"),
               [&](data::Query &q) { q.bind(QStringLiteral("INICIO"), *first).bind(QStringLiteral("FINAL"), skipped); }, false,
               QStringLiteral("Select first :INICIO skip :FINAL "));
}

std::optional<QList<RelationshipCustomer>> RelationshipLogic::bySales(const QString &firstMonth, const QString &lastMonth,
                                                                      const QString &year, Field *focus)
{
    if (focus) *focus = Field::None;
    if (firstMonth.trimmed().isEmpty()) ZOL_FAIL("Favor preencher o campo mês inicial !", FirstMonth);
    if (lastMonth.trimmed().isEmpty()) ZOL_FAIL("Favor preencher o campo mês final !", LastMonth);
    if (year.trimmed().isEmpty()) ZOL_FAIL("Favor preencher o campo ano !", Year);
    // Emptiness is checked for all three boxes before any is parsed, so an empty year is reported
    // before a malformed first month.
    const auto m1 = number(firstMonth), m2 = number(lastMonth), y = number(year);
    if (!m1) ZOL_FAIL("Favor preencher o campo mês inicial !", FirstMonth);
    if (!m2) ZOL_FAIL("Favor preencher o campo mês final !", LastMonth);
    if (!y) ZOL_FAIL("Favor preencher o campo ano !", Year);
    // Months are bound as typed, with no range check. Rows come in name order, each customer's
    // latest purchase first, once per deal in the span.
    return run(QStringLiteral("WHERE extract(MONTH from TFA_DATA_COMPRA) BETWEEN :INICIO AND :FINAL  AND extract(YEAR from "
                              "TFA_DATA_COMPRA) = :ANO ORDER BY TCL_NOME, TFA_DATA_COMPRA DESC"),
               [&](data::Query &q) {
                   q.bind(QStringLiteral("INICIO"), *m1).bind(QStringLiteral("FINAL"), *m2).bind(QStringLiteral("ANO"), *y);
               },
               true);
}

#undef ZOL_FAIL

// The vehicle is left-joined, so a deal whose plate has no AUTOMOVEL row still appears, with the
// missing parts of its description left empty.
std::optional<QList<CustomerPurchase>> RelationshipLogic::purchases(const QString &document)
{
    QList<CustomerPurchase> out;
    try {
        data::Transaction t(*ctx_.store);
        data::Query q(t,
                      QStringLiteral("Select F.TFA_ID, F.TFA_PLACA, F.TFA_DATA_VENDA, F.TFA_VLR_VENDA, V.TAT_MARCA, V.TAT_MODELO, "
                                     "V.TAT_ANO_FABRICACAO, V.TAT_ANO_MODELO, V.TAT_COR, V.TAT_COMBUSTIVEL from FICHA_AUTOMOVEL F "
                                     "LEFT JOIN AUTOMOVEL V ON (F.TFA_PLACA = V.TAT_PLACA) LEFT JOIN CLIENTE C ON "
                                     "(F.TFA_CPF_CHPJ_COMPRADOR = C.TCL_CPF_CNPJ) where F.TFA_CPF_CHPJ_COMPRADOR = "
                                     ":CPF_CNPJ_COMPRADOR  order by F.TFA_DATA_VENDA DESC"),
                      QStringLiteral("compras do cliente"));
        q.bind(QStringLiteral("CPF_CNPJ_COMPRADOR"), document).exec();
        while (q.next()) {
            CustomerPurchase p;
            p.ficha = q.integer(QStringLiteral("TFA_ID"));
            p.sale = q.date(QStringLiteral("TFA_DATA_VENDA"));
            p.plate = q.text(QStringLiteral("TFA_PLACA"));
            // Fields are joined with two blanks and a slash between the years, for example "GOL
            // 2010/2011  PRATA  FLEX".
            p.description = q.text(QStringLiteral("TAT_MODELO")) + QStringLiteral("  ") + q.text(QStringLiteral("TAT_ANO_FABRICACAO")) +
                            u'/' + q.text(QStringLiteral("TAT_ANO_MODELO")) + QStringLiteral("  ") +
                            q.text(QStringLiteral("TAT_COR")) + QStringLiteral("  ") + q.text(QStringLiteral("TAT_COMBUSTIVEL"));
            p.value = formatMoney(q.money(QStringLiteral("TFA_VLR_VENDA")));
            out.append(p);
        }
        t.commit();
    } catch (const data::DbError &e) {
        ctx_.messages->error(readFailure(e));
        return std::nullopt;
    }
    // No rows is not a failure: the message is shown and an empty list, not nullopt, is returned.
    if (out.isEmpty()) ctx_.messages->info(QStringLiteral("Não encontrei nenhum registro !"));
    return out;
}

// Has no catch of its own: a DbError leaves before commit and reaches the caller, as receipts
// relies on.
QList<DealReceipt> readDealReceipts(ui::AppContext &ctx, qint64 ficha)
{
    QList<DealReceipt> out;
    data::Transaction t(*ctx.store);
    data::Query q(t,
                  QStringLiteral("SELECT FR.TFR_TIPO_REBTO, FR.TFR_DET_TIPO_REBTO, FR.TFR_DESCRICAO_REBTO, "
                                 "FR.TFR_QTDE_PARCELA_REBTO,  FR.TFR_VLR_PARCELA_REBTO, FR.TFR_VLR_RECTO, FR.TFR_N_FICHA  FROM "
                                 "FORMA_RECEBIMENTO FR  WHERE FR.TFR_N_FICHA = :pcod"),
                  QStringLiteral("recebimentos da ficha"));
    q.bind(QStringLiteral("pcod"), ficha).exec();
    while (q.next()) {
        DealReceipt r;
        r.type = q.text(QStringLiteral("TFR_TIPO_REBTO"));
        r.detail = q.text(QStringLiteral("TFR_DET_TIPO_REBTO"));
        r.description = q.text(QStringLiteral("TFR_DESCRICAO_REBTO"));
        r.installments = int(q.integer(QStringLiteral("TFR_QTDE_PARCELA_REBTO")));
        const Money installment = q.money(QStringLiteral("TFR_VLR_PARCELA_REBTO"));
        const Money total = q.money(QStringLiteral("TFR_VLR_RECTO"));
        r.installmentValue = formatMoney(installment);
        r.total = formatMoney(total);
        // Each amount is kept twice, as formatMoney text and as a double from the same Money
        // value.
        r.installmentAmount = installment.toDouble();
        r.totalAmount = total.toDouble();
        out.append(r);
    }
    t.commit();
    return out;
}

// Wraps readDealReceipts, turning a DbError into an error message and nullopt; success shows
// nothing.
std::optional<QList<DealReceipt>> RelationshipLogic::receipts(qint64 ficha)
{
    try {
        return readDealReceipts(ctx_, ficha);
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("Não foi possível ler os recebimentos.\n") + e.text());
        return std::nullopt;
    }
}

} // namespace zol::customers

namespace zol::customers {

// :doc is bound once and used for both the seller and the buyer column. Rows follow ficha order,
// and the vehicle is left-joined, so a deal with no AUTOMOVEL row still appears.
QList<CustomerDeal> readCustomerDeals(ui::AppContext &ctx, const QString &document)
{
    QList<CustomerDeal> out;
    data::Transaction t(*ctx.store);
    data::Query q(t,
                  QStringLiteral("select TFA_ID, TFA_PLACA, TFA_CNPJ_CPF_VENDEDOR, TFA_CPF_CHPJ_COMPRADOR, TAT_MODELO, "
                                 "TAT_ANO_FABRICACAO, TAT_ANO_MODELO from FICHA_AUTOMOVEL left join AUTOMOVEL on (TAT_PLACA = "
                                 "TFA_PLACA) where TFA_CNPJ_CPF_VENDEDOR = :doc or TFA_CPF_CHPJ_COMPRADOR = :doc order by TFA_ID"),
                  QStringLiteral("historico do cliente"));
    q.bind(QStringLiteral("doc"), document).exec();
    while (q.next()) {
        CustomerDeal d;
        d.ficha = q.integer(QStringLiteral("TFA_ID"));
        d.plate = q.text(QStringLiteral("TFA_PLACA"));
        d.vehicle = q.text(QStringLiteral("TAT_MODELO")) + u' ' + q.text(QStringLiteral("TAT_ANO_FABRICACAO")) + u'/' +
                    q.text(QStringLiteral("TAT_ANO_MODELO"));
        // When the customer is the deal's seller, the store bought from them ("COMPROU"). Any
        // other row, where they can only be the buyer, is "VENDEU".
        d.role = q.text(QStringLiteral("TFA_CNPJ_CPF_VENDEDOR")) == document ? QStringLiteral("COMPROU") : QStringLiteral("VENDEU");
        out.append(d);
    }
    t.commit();
    return out;
}

} // namespace zol::customers
