/*
 * Reads, adds, corrects and deletes the expense rows of one ficha in DESPESA_AUTO, and reads the
 * values a cost estimate starts from. Each method opens its own Transaction on the store and
 * commits it at the end. Every write calls recomputeExpenseTotal on that same transaction before
 * committing, so the row change and the recomputed total land together. save checks the form's
 * text and then either hands a new row to insert or runs the update itself; postTaxes also goes
 * through insert. Every query is filtered by the ficha given to the constructor.
 */
#include "vehicles/expenses.h"

#include "common/money_text.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "data/schema_columns.h"
#include "ui/app_context.h"
#include "vehicles/costs.h"

namespace zol::vehicles {

using data::Query;
using data::Transaction;

ExpenseList ExpenseLogic::list()
{
    ExpenseList out;
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select * from DESPESA_AUTO where TDP_N_FICHA = :TDP_N_FICHA order by TDP_ID"),
            QStringLiteral("despesas da ficha"));
    q.bind(QStringLiteral("TDP_N_FICHA"), ficha_).exec();
    while (q.next()) {
        ExpenseRow r;
        r.id = q.integer(QStringLiteral("TDP_ID"));
        r.date = q.date(QStringLiteral("TDP_DATA"));
        r.user = q.text(QStringLiteral("TDP_FUNCIONARIO")).trimmed();
        r.description = q.text(QStringLiteral("TDP_DESCRICAO")).trimmed();
        r.value = q.money(QStringLiteral("TDP_VALOR"));
        // Each row adds to total and to exactly one of taxes or others. The split is an exact
        // comparison of the trimmed description with kTaxExpense. For example, a tax row of 100,00
        // and another row of 50,00 give total 150,00, taxes 100,00 and others 50,00.
        out.total += r.value;
        (r.description == kTaxExpense ? out.taxes : out.others) += r.value;
        out.rows.append(r);
    }
    t.commit();
    return out;
}

bool ExpenseLogic::save(qint64 editingId, const QString &description, const QString &value, Field *focus)
{
    // Shows the warning and reports the field to focus when the caller asked for it. It returns
    // false, so each check can return its result directly.
    auto fail = [&](const QString &message, Field field) {
        ctx_.messages->warning(message);
        if (focus) *focus = field;
        return false;
    };
    // Reset first, so a save that passes every check reports Field::None.
    if (focus) *focus = Field::None;
    // The description is stored trimmed and upper-cased; text made only of spaces counts as empty.
    const QString text = description.trimmed().toUpper();
    if (text.isEmpty()) return fail(QStringLiteral("Favor preencher o campo Descrição !"), Field::Description);
    // parseMoneyText yields an empty optional for text it cannot read. On both paths the amount is
    // rounded to the cent before it is written.
    const auto amount = parseMoneyText(value.trimmed());
    if (!amount) return fail(QStringLiteral("Favor preencher o campo Valor !"), Field::Value);
    // editingId 0 means a new row; insert supplies the id, today's date and the login.
    if (editingId == 0) {
        insert(text, amount->roundedToCents());
        return true;
    }
    Transaction t(*ctx_.store);
    // A correction changes only description and value; date and user keep their stored values. The
    // ficha condition limits the update to a row of this ficha.
    Query q(t, QStringLiteral("update DESPESA_AUTO set TDP_DESCRICAO = :TDP_DESCRICAO, TDP_VALOR = :TDP_VALOR where TDP_ID = :TDP_ID "
                              "and TDP_N_FICHA = :TDP_N_FICHA"),
            QStringLiteral("alteração da despesa"));
    q.bind(QStringLiteral("TDP_DESCRICAO"), text)
        .bind(QStringLiteral("TDP_VALOR"), amount->roundedToCents())
        .bind(QStringLiteral("TDP_ID"), editingId)
        .bind(QStringLiteral("TDP_N_FICHA"), ficha_)
        .exec();
    data::expectOneRow(q);
    // The total is recomputed in t after the update, so the corrected value is counted in the
    // total committed with it.
    recomputeExpenseTotal(t, int(ficha_));
    t.commit();
    return true;
}

void ExpenseLogic::insert(const QString &description, Money value)
{
    // The id comes from the generator on the store before the insert's transaction opens. The
    // login is cut to TDP_FUNCIONARIO's schema width so it fits the column.
    const qint64 id = data::nextGeneratorValue(*ctx_.store, QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"));
    const int userWidth = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("DESPESA_AUTO"), QStringLiteral("TDP_FUNCIONARIO"));
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("insert into DESPESA_AUTO(TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, TDP_VALOR) "
                              "values(:TDP_ID, :TDP_N_FICHA, :TDP_DATA, :TDP_FUNCIONARIO, :TDP_DESCRICAO, :TDP_VALOR)"),
            QStringLiteral("nova despesa"));
    q.bind(QStringLiteral("TDP_ID"), id)
        .bind(QStringLiteral("TDP_N_FICHA"), ficha_)
        .bind(QStringLiteral("TDP_DATA"), ctx_.clock->today())
        .bind(QStringLiteral("TDP_FUNCIONARIO"), ctx_.session.userName.left(userWidth))
        .bind(QStringLiteral("TDP_DESCRICAO"), description)
        .bind(QStringLiteral("TDP_VALOR"), value)
        .exec();
    // The total is recomputed in t after the insert, so the new row is included when both commit.
    recomputeExpenseTotal(t, int(ficha_));
    t.commit();
}

bool ExpenseLogic::remove(qint64 id)
{
    // A zero id means no row is chosen and returns false without asking. A declined confirmation
    // also returns false with nothing deleted.
    if (id == 0 || !ctx_.messages->confirm(QStringLiteral("Você tem certeza que deseja excluir o registro?"))) return false;
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("delete from DESPESA_AUTO where TDP_ID = :cod and TDP_N_FICHA = :ficha"),
            QStringLiteral("exclusão da despesa"));
    q.bind(QStringLiteral("cod"), id).bind(QStringLiteral("ficha"), ficha_).exec();
    data::expectOneRow(q);
    recomputeExpenseTotal(t, int(ficha_));
    t.commit();
    return true;
}

// Two reads share one transaction: first the SUM of the ficha's expense rows, then the purchase
// and sale values from FICHA_AUTOMOVEL. When the ficha row is not found, purchase and sale keep
// their default Money values.
CostBasis ExpenseLogic::costBasis()
{
    CostBasis b;
    Transaction t(*ctx_.store);
    Query d(t, QStringLiteral("select SUM(TDP_VALOR) as soma from DESPESA_AUTO where TDP_N_FICHA = :ficha"),
            QStringLiteral("soma das despesas"));
    d.bind(QStringLiteral("ficha"), ficha_).exec();
    if (d.next()) b.expenses = d.money(QStringLiteral("soma"));
    Query f(t, QStringLiteral("select TFA_VLR_COMPRA, TFA_VLR_VENDA from FICHA_AUTOMOVEL where TFA_ID = :ficha"),
            QStringLiteral("valores da ficha"));
    f.bind(QStringLiteral("ficha"), ficha_).exec();
    if (f.next()) {
        b.purchase = f.money(QStringLiteral("TFA_VLR_COMPRA"));
        b.sale = f.money(QStringLiteral("TFA_VLR_VENDA"));
    }
    t.commit();
    return b;
}

// Goes through insert, so the tax row is dated today, carries the session's login and updates the
// expense total like any new expense.
void ExpenseLogic::postTaxes(Money total) { insert(kTaxExpense, total.roundedToCents()); }

} // namespace zol::vehicles
