/*
 * Keeps a ficha's stored expense total in step with its DESPESA_AUTO rows, and estimates a sale's
 * taxes, cost and profit. Both recompute functions go through ExpenseTotalWriter. Its two queries
 * live in the caller's transaction and are reused for each ficha, so the caller's commit of t
 * makes the totals permanent together with the expense change. estimateCosts is arithmetic on
 * doubles, converted back to Money at the end.
 */
#include "vehicles/costs.h"

#include "common/money_text.h"
#include "data/database.h"

namespace zol::vehicles {

namespace {

// The two statements of the rule, prepared once for any number of fichas.
struct ExpenseTotalWriter {
    explicit ExpenseTotalWriter(data::Transaction &t)
        : sum(t, QStringLiteral("select coalesce(sum(TDP_VALOR), 0) as TOTAL from DESPESA_AUTO where TDP_N_FICHA = :ficha"),
              QStringLiteral("soma das despesas")),
          upd(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_TT_DESPESA = :total where TFA_ID = :ficha"),
              QStringLiteral("total de despesas da ficha"))
    {
    }
    Money write(int ficha)
    {
        sum.bind(QStringLiteral("ficha"), ficha).exec();
        // The aggregate yields one row even when there are no expenses, and coalesce turns its
        // null into 0. Rounding before the update makes the stored total equal to the returned
        // one.
        const Money total = sum.next() ? sum.money(QStringLiteral("TOTAL")).roundedToCents() : Money();
        // No row count is checked, so a ficha that does not exist is not an error here.
        upd.bind(QStringLiteral("total"), total).bind(QStringLiteral("ficha"), ficha).exec();
        return total;
    }
    data::Query sum, upd;
};

} // namespace

Money recomputeExpenseTotal(data::Transaction &t, int ficha) { return ExpenseTotalWriter(t).write(ficha); }

void recomputeExpenseTotals(data::Transaction &t, const QList<int> &fichas)
{
    ExpenseTotalWriter writer(t);
    for (int ficha : fichas) writer.write(ficha);
}

CostEstimate estimateCosts(Money purchase, Money expenses, Money sale, bool withIrpj, const QDate &today)
{
    auto max0 = [](double x) { return x >= 0 ? x : 0.0; };
    const double c = purchase.toDouble(), d = expenses.toDouble(), v = sale.toDouble();
    const double base = today >= QDate(2017, 1, 31) ? 0.10 : 0.05;
    // ICMS is taken on the sale value, not on the margin, so it still applies when the sale makes
    // a loss.
    const double icms = max0(v * base * 0.18);
    const double m = v - c;
    // Example: purchase 20000, expenses 1000, sale 30000 from 31/01/2017 on gives ICMS 540 and a
    // margin of 10000, hence PIS 65, COFINS 300 and CSLL 288. Taxes are 1193 without IRPJ, total
    // cost is 22193 and profit is 7807. With a loss the margin is negative and these three clamp
    // to 0.
    const double pis = max0(m * 0.0065), cofins = max0(m * 0.03), csll = max0(m * 0.0288);
    const double irpj = withIrpj ? max0(m * 0.048) : 0.0;
    const double t = icms + pis + cofins + csll + irpj;
    CostEstimate e;
    e.icms = Money::fromDouble(icms);
    e.pis = Money::fromDouble(pis);
    e.cofins = Money::fromDouble(cofins);
    e.csll = Money::fromDouble(csll);
    e.irpj = Money::fromDouble(irpj);
    e.totalTax = Money::fromDouble(t);
    e.costWithoutTax = Money::fromDouble(c + d);
    e.totalCost = Money::fromDouble(c + d + t);
    e.profit = Money::fromDouble(v - (c + d + t));
    return e;
}

Money amountInBox(const QString &text)
{
    QString s = text;
    // Every space is dropped, not only the one after R$, so "R$ 1 500" is passed on as "1500".
    s.remove(QStringLiteral("R$")).remove(u' ');
    return parseMoneyText(s).value_or(Money());
}

} // namespace zol::vehicles
