/*
 * Records, corrects and reverses the entries of one ficha, using the FORMA_RECEBIMENTO columns for
 * Side::Sale and the FORMA_PAGTO columns otherwise. load reads the entries and caches their total
 * and balance in state_. insert, updateCheque and reverse each change entries, then, in the same
 * transaction, write the absolute gap between the operation value and the entries' sum to
 * FICHA_AUTOMOVEL. After commit, balanceWritten passes the new balance text to the caller.
 * Database errors are shown through the app's messages and become an empty or false result.
 */
#include "settlement/cashier.h"

#include "common/money_text.h"
#include "data/database.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "data/schema_columns.h"
#include "ui/app_context.h"

namespace zol::settlement {

using data::DbError;
using data::Query;
using data::Transaction;

namespace {

// The names of one side's table; fixed here, never from input.
struct Columns {
    // Column names of one side are formatted into the SQL text with QString::arg; every value goes
    // in as a bound parameter.
    const char *table, *generator, *id, *ficha, *plate, *type, *description, *value, *name, *bank, *branch, *account,
        *number, *date, *due, *balance;
};

constexpr Columns kSale{"FORMA_RECEBIMENTO", "FORMA_RECEBIMENTO_TFR_ID_GEN", "TFR_ID", "TFR_N_FICHA", "TFR_PLACA",
                        "TFR_TIPO_REBTO", "TFR_DESCRICAO_REBTO", "TFR_VLR_RECTO", "TFR_NOME", "TFR_BANCO", "TFR_AGENCIA",
                        "TFR_CONTA", "TFR_N_CHQ", "TFR_DATA", "TFR_VENCIMENTO", "TFA_SALDO_VENDA"};
constexpr Columns kPurchase{"FORMA_PAGTO", "FORMA_PAGTO_TFP_ID_GEN", "TFP_ID", "TFP_N_FICHA", "TFP_PLACA",
                            "TFP_TIPO_PGTO", "TFP_DESCRICAO_PGTO", "TFP_VLRPGTO", "TFP_NOME", "TFP_BANCO", "TFP_AGENCIA",
                            "TFP_CONTA", "TFP_N_CHQ", "TFP_DATA", "TFP_VENCIMENTO", "TFA_SALDO_COMPRA"};

// Any side other than Sale uses the purchase columns.
const Columns &columnsOf(Side side) { return side == Side::Sale ? kSale : kPurchase; }

QString s(const char *name) { return QString::fromLatin1(name); }

// Invalid dates and blank or all-space texts become a null QVariant and are stored as NULL; other
// texts are stored trimmed.
QVariant dateOrNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant textOrNull(const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); }

} // namespace

// The amount is rounded to cents, and a missing zero before the decimal comma is restored, e.g.
// ",50" becomes "0,50" and "-,50" becomes "-0,50".
QString amountText(Money amount)
{
    const QString text = formatMoney(amount.roundedToCents());
    if (text.startsWith(u',')) return QStringLiteral("0") + text;
    if (text.startsWith(QStringLiteral("-,"))) return QStringLiteral("-0") + text.mid(1);
    return text;
}

QString tableOf(Side side) { return s(columnsOf(side).table); }

// Builds a column name from the side's prefix, e.g. Sale with "PLACA" gives "TFR_PLACA", and any
// other side gives "TFP_PLACA".
QString columnOf(Side side, const char *suffix)
{
    return (side == Side::Sale ? QStringLiteral("TFR_") : QStringLiteral("TFP_")) + QString::fromLatin1(suffix);
}

Cashier::Cashier(ui::AppContext &ctx, SettlementContext &context) : ctx_(ctx), sc_(context) {}

// Each list begins with an empty entry before the kinds: 12 kinds for a sale, 8 for a purchase.
// Both lists are built once and returned by reference.
const QStringList &Cashier::kinds(Side side)
{
    static const QStringList sale = {QString(),
                                     QStringLiteral("AUTOMOVEL"),
                                     QStringLiteral("BOLETO"),
                                     QStringLiteral("CARTAO"),
                                     QStringLiteral("CHEQUE"),
                                     QStringLiteral("DEPOSITO"),
                                     QStringLiteral("DINHEIRO"),
                                     QStringLiteral("DOC"),
                                     QStringLiteral("FINANCIAMENTO"),
                                     QStringLiteral("OUTROS"),
                                     QStringLiteral("PROMISSORIA"),
                                     QStringLiteral("TED"),
                                     QStringLiteral("TRANSFERENCIA")};
    static const QStringList purchase = {QString(),
                                         QStringLiteral("AUTOMOVEL"),
                                         QStringLiteral("CHEQUE"),
                                         QStringLiteral("DEPOSITO"),
                                         QStringLiteral("DINHEIRO"),
                                         QStringLiteral("DOC"),
                                         QStringLiteral("OUTROS"),
                                         QStringLiteral("TED"),
                                         QStringLiteral("TRANSFERENCIA")};
    return side == Side::Sale ? sale : purchase;
}

// The schema width of the description column caps the descriptions written by insertIn and
// updateCheque; if the schema gives no positive width, 200 is used.
int Cashier::descriptionWidth() const
{
    const Columns &c = columnsOf(sc_.side);
    const int width = data::schemaColumnWidth(data::SchemaKind::Store, s(c.table), s(c.description));
    return width > 0 ? width : 200;
}

// Operation value text that cannot be parsed counts as zero.
Money Cashier::operationValue() const { return parseMoneyText(sc_.operationValue).value_or(Money()); }

std::optional<CashierState> Cashier::load()
{
    const Columns &c = columnsOf(sc_.side);
    CashierState st;
    try {
        Transaction t(*ctx_.store);
        // %1 appears twice and arg replaces both, so the id column is selected and also orders the
        // rows.
        Query q(t, QStringLiteral("select %1, %2, %3, %4 from %5 where %6 = :ficha order by %1")
                       .arg(s(c.id), s(c.type), s(c.description), s(c.value), s(c.table), s(c.ficha)),
                QStringLiteral("carregar lançamentos"));
        q.bind(QStringLiteral("ficha"), sc_.ficha).exec();
        while (q.next()) {
            CashierRow r{q.integer(s(c.id)), q.text(s(c.type)), q.text(s(c.description)), q.money(s(c.value))};
            st.total += r.value;
            st.rows << r;
        }
        t.commit();
    } catch (const DbError &e) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento carregar lançamentos !\n") + e.text());
        return std::nullopt;
    }
    // E.g. an operation of 1000,00 with entries totalling 1200,00 gives diff -200,00, so change is
    // set and balance is 200,00. With entries of 800,00, balance is 200,00 and change is false.
    st.operation = operationValue();
    const Money diff = st.operation - st.total;
    st.change = diff.isNegative();
    st.balance = st.change ? -diff : diff;
    // state_ changes only after a successful read; after a DbError it keeps the previous load.
    state_ = st;
    return st;
}

qint64 Cashier::nextId() { return data::nextGeneratorValue(*ctx_.store, s(columnsOf(sc_.side).generator)); }

void Cashier::insertIn(Transaction &t, qint64 id, const Entry &e)
{
    const Columns &c = columnsOf(sc_.side);
    QStringList cols = {s(c.id),    s(c.ficha), s(c.plate), s(c.type),   s(c.description), s(c.value), s(c.name),
                        s(c.bank),  s(c.branch), s(c.account), s(c.number), s(c.date),        s(c.due)};
    if (sc_.side == Side::Sale)
        cols << QStringLiteral("TFR_DET_TIPO_REBTO") << QStringLiteral("TFR_QTDE_PARCELA_REBTO")
             << QStringLiteral("TFR_VLR_PARCELA_REBTO") << QStringLiteral("TFR_CARENCIA") << QStringLiteral("TFR_CPF");
    // The value list is ":" followed by the column list joined with ", :", e.g. columns A, B give
    // "(A, B) values (:A, :B)", so each parameter is named after its column.
    Query q(t, QStringLiteral("insert into %1 (%2) values (:%3)")
                   .arg(s(c.table), cols.join(QStringLiteral(", ")), cols.join(QStringLiteral(", :"))),
            QStringLiteral("inserir lançamento"));
    // The plate is trimmed, the description is cut to descriptionWidth characters, the value is
    // rounded to cents, and the entry date is the clock's today.
    q.bind(s(c.id), id)
        .bind(s(c.ficha), sc_.ficha)
        .bind(s(c.plate), sc_.plate.trimmed())
        .bind(s(c.type), e.type)
        .bind(s(c.description), e.description.left(descriptionWidth()))
        .bind(s(c.value), e.value.roundedToCents())
        .bind(s(c.name), textOrNull(e.name))
        .bind(s(c.bank), textOrNull(e.bank))
        .bind(s(c.branch), textOrNull(e.branch))
        .bind(s(c.account), textOrNull(e.account))
        .bind(s(c.number), textOrNull(e.number))
        .bind(s(c.date), ctx_.clock->today())
        .bind(s(c.due), dateOrNull(e.due));
    // The five extra columns are written only on the sale side. Count and installment value are
    // NULL when the entry leaves them unset.
    if (sc_.side == Side::Sale) {
        q.bind(QStringLiteral("TFR_DET_TIPO_REBTO"), textOrNull(e.detail))
            .bind(QStringLiteral("TFR_QTDE_PARCELA_REBTO"), e.count ? QVariant(*e.count) : QVariant())
            .bind(QStringLiteral("TFR_VLR_PARCELA_REBTO"),
                  e.installmentValue ? QVariant::fromValue(e.installmentValue->roundedToCents()) : QVariant())
            .bind(QStringLiteral("TFR_CARENCIA"), textOrNull(e.grace))
            .bind(QStringLiteral("TFR_CPF"), textOrNull(e.cpf));
    }
    q.exec();
}

Money Cashier::writeBalanceIn(Transaction &t)
{
    const Columns &c = columnsOf(sc_.side);
    // The sum runs in the caller's transaction, so it already includes the entry just inserted,
    // changed or deleted.
    Query sum(t, QStringLiteral("select sum(%1) as TOTAL from %2 where %3 = :ficha").arg(s(c.value), s(c.table), s(c.ficha)),
              QStringLiteral("total dos lançamentos"));
    sum.bind(QStringLiteral("ficha"), sc_.ficha).exec();
    // With no result row the total is zero, so the balance equals the operation value.
    const Money total = sum.next() ? sum.money(QStringLiteral("TOTAL")) : Money();
    const Money diff = operationValue() - total;
    // E.g. an operation of 500,00 with entries of 650,00 gives 150,00; the stored balance never
    // carries a sign.
    const Money balance = (diff.isNegative() ? -diff : diff).roundedToCents();
    Query u(t, QStringLiteral("update FICHA_AUTOMOVEL set %1 = :saldo where TFA_ID = :ficha").arg(s(c.balance)),
            QStringLiteral("gravar saldo"));
    u.bind(QStringLiteral("saldo"), balance).bind(QStringLiteral("ficha"), sc_.ficha).exec();
    // If expectOneRow throws, commit is never reached and none of the transaction's changes are
    // committed.
    data::expectOneRow(u);
    return balance;
}

void Cashier::balanceWritten(Money balance)
{
    // The text is stored in the context even when no onBalance callback is set; the callback
    // receives the same text.
    sc_.callerBalance = amountText(balance);
    if (sc_.onBalance) sc_.onBalance(sc_.callerBalance);
}

// Returns the new ids in the order of entries, or nullopt when nothing was committed.
std::optional<QList<qint64>> Cashier::insert(const QList<Entry> &entries)
{
    QList<qint64> ids;
    try {
        // Ids are drawn from the generator before the transaction opens, one per entry, so ids[i]
        // belongs to entries[i].
        for (int i = 0; i < entries.size(); ++i) ids << nextId();
        Transaction t(*ctx_.store);
        for (int i = 0; i < entries.size(); ++i) insertIn(t, ids[i], entries[i]);
        const Money balance = writeBalanceIn(t);
        t.commit();
        // The caller is told the balance only after commit, so a failed write leaves its shown
        // balance unchanged.
        balanceWritten(balance);
        return ids;
    } catch (const data::RowNotFound &) {
        ctx_.messages->error(QStringLiteral("Ficha não localizada ! Nada foi gravado."));
    } catch (const DbError &e) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento inserir !\n") + e.text());
    }
    return std::nullopt;
}

std::optional<qint64> Cashier::insert(const Entry &entry)
{
    const auto ids = insert(QList<Entry>{entry});
    if (!ids) return std::nullopt;
    return ids->first();
}

bool Cashier::updateCheque(qint64 id, const Entry &e)
{
    const Columns &c = columnsOf(sc_.side);
    try {
        Transaction t(*ctx_.store);
        // arg with nine arguments fills %1 to %9; the second arg then fills the lowest placeholder
        // left, %10, with the id column.
        Query q(t, QStringLiteral("update %1 set %2 = :descricao, %3 = :valor, %4 = :nome, %5 = :banco, %6 = :agencia, "
                                  "%7 = :conta, %8 = :numero, %9 = :vencimento where %10 = :id")
                       .arg(s(c.table), s(c.description), s(c.value), s(c.name), s(c.bank), s(c.branch), s(c.account),
                            s(c.number), s(c.due))
                       .arg(s(c.id)),
                QStringLiteral("alterar cheque"));
        // Only description, value and the cheque fields change; type, ficha, plate, entry date and
        // the sale-only columns keep their stored values.
        q.bind(QStringLiteral("descricao"), e.description.left(descriptionWidth()))
            .bind(QStringLiteral("valor"), e.value.roundedToCents())
            .bind(QStringLiteral("nome"), textOrNull(e.name))
            .bind(QStringLiteral("banco"), textOrNull(e.bank))
            .bind(QStringLiteral("agencia"), textOrNull(e.branch))
            .bind(QStringLiteral("conta"), textOrNull(e.account))
            .bind(QStringLiteral("numero"), textOrNull(e.number))
            .bind(QStringLiteral("vencimento"), dateOrNull(e.due))
            .bind(QStringLiteral("id"), id)
            .exec();
        // Zero rows updated means the entry is gone, reported as possibly reversed at another
        // station.
        data::expectOneRow(q);
        const Money balance = writeBalanceIn(t);
        t.commit();
        balanceWritten(balance);
        return true;
    } catch (const data::RowNotFound &) {
        ctx_.messages->error(QStringLiteral("Registro não localizado ! Ele pode ter sido estornado em outra estação."));
    } catch (const DbError &e) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento alterar !\n") + e.text());
    }
    return false;
}

bool Cashier::reverse(qint64 id)
{
    // An id of zero or less means no row is selected: the user is warned, and nothing is asked or
    // deleted.
    if (id <= 0) {
        ctx_.messages->warning(QStringLiteral("Favor selecionar o registro a estornar !"));
        return false;
    }
    // Declining the confirmation returns false without touching the database.
    if (!ctx_.messages->confirm(QStringLiteral("Você tem certeza que deseja excluir o registro?"))) return false;
    const Columns &c = columnsOf(sc_.side);
    try {
        Transaction t(*ctx_.store);
        Query q(t, QStringLiteral("delete from %1 where %2 = :cod").arg(s(c.table), s(c.id)), QStringLiteral("estornar"));
        q.bind(QStringLiteral("cod"), id).exec();
        data::expectOneRow(q);
        const Money balance = writeBalanceIn(t);
        t.commit();
        balanceWritten(balance);
        return true;
    } catch (const data::RowNotFound &) {
        ctx_.messages->error(QStringLiteral("Registro não localizado ! Ele pode ter sido estornado em outra estação."));
    } catch (const DbError &e) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento estornar !\n") + e.text());
    }
    return false;
}

// Writes state_.balance, the value from the last load, only when it differs from the balance the
// caller shows; returns true only if it was written. E.g. the caller shows "150,00" and state
// holds 150,00, so nothing is written and the result is false. Caller text that cannot be parsed
// counts as zero.
bool Cashier::saveBalanceOnClose()
{
    const Money shown = parseMoneyText(sc_.callerBalance).value_or(Money()).roundedToCents();
    if (shown == state_.balance.roundedToCents()) return false;
    const Columns &c = columnsOf(sc_.side);
    try {
        Transaction t(*ctx_.store);
        Query u(t, QStringLiteral("update FICHA_AUTOMOVEL set %1 = :saldo where TFA_ID = :ficha").arg(s(c.balance)),
                QStringLiteral("gravar saldo"));
        u.bind(QStringLiteral("saldo"), state_.balance.roundedToCents()).bind(QStringLiteral("ficha"), sc_.ficha).exec();
        data::expectOneRow(u);
        t.commit();
    } catch (const data::RowNotFound &) {
        ctx_.messages->error(QStringLiteral("Ficha não localizada ! O saldo não foi gravado."));
        return false;
    } catch (const DbError &e) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento gravar saldo !\n") + e.text());
        return false;
    }
    // This runs after the try block, so the caller's balance text changes only after a successful
    // commit.
    balanceWritten(state_.balance);
    return true;
}

} // namespace zol::settlement
