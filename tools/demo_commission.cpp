/*
 * Fills the demo store's commission data through the program's own logic, in a fixed order. One
 * transaction gives every seller of a ficha the commission text and sets goals and bonuses from
 * their sale counts. It is committed before CommissionImport reads the period from
 * demoCommissionFrom to today. CommissionClosing then opens that period and sets return codes on
 * one row. A refusal throws AdminError with the first import failure or the last recorded message.
 */
#include "tools/demo_commission.h"

#include "commission/commission_closing.h"
#include "commission/commission_import.h"
#include "tools/admin.h"
#include "ui/app_context.h"

#include <QtCore/QMap>

namespace zol::admin {

using data::Query;
using data::Transaction;

QDate demoCommissionFrom(const QDate &today)
{
    // The first day of the current month one year back, so the period holds twelve whole months
    // plus the current one up to today.
    const QDate yearAgo = today.addYears(-1);
    return QDate(yearAgo.year(), yearAgo.month(), 1);
}

void demoCommissionRows(const data::ConnectionSettings &storeSettings, const data::ConnectionSettings &registry)
{
    ui::RecordingMessages messages;
    ui::FixedClock clock(QDateTime::currentDateTime());
    ui::AppContext ctx;
    ctx.store = std::make_unique<data::Database>(storeSettings);
    ctx.registry = std::make_unique<data::Database>(registry);
    ctx.messages = &messages;
    ctx.clock = &clock;
    const QDate today = clock.today();
    const QDate from = demoCommissionFrom(today);

    // the sellers' commission per sale, as the register keeps it (text)
    QMap<qint64, qint64> sales;   // seller → sales of the period
    {
        Transaction t(*ctx.store);
        Query q(t, QStringLiteral("update FUNCIONARIO set TFC_COMISSAO = '350,00' where TFC_ID in (select TFA_ID_VENDEDOR from "
                                  "FICHA_AUTOMOVEL where TFA_ID_VENDEDOR is not null)"));
        q.exec();
        Query c(t, QStringLiteral("select TFA_ID_VENDEDOR, count(*) as N from FICHA_AUTOMOVEL where TFA_ID_VENDEDOR is not null and "
                                  "TFA_DATA_VENDA >= :inicio and TFA_DATA_VENDA < :fim group by TFA_ID_VENDEDOR order by 2 desc, 1"));
        // The end bound is tomorrow under a strict less-than, so today's sales count.
        c.bind(QStringLiteral("inicio"), from).bind(QStringLiteral("fim"), today.addDays(1)).exec();
        while (c.next()) sales.insert(c.integer(QStringLiteral("TFA_ID_VENDEDOR")), c.integer(QStringLiteral("N")));
        // the best seller beats the goal by one sale; the others stay under it
        bool first = true;
        Query g(t, QStringLiteral("update FUNCIONARIO set TFC_META_VENDA = :meta, TFC_BONUS = :bonus where TFC_ID = :id"));
        qint64 best = 0;
        // QMap walks keys in ascending order and only a strictly greater count replaces best, so
        // on a tie the lowest seller id wins. Every grouped count is at least one, so a seller
        // with sales is always chosen.
        for (auto it = sales.begin(); it != sales.end(); ++it)
            if (it.value() > sales.value(best)) best = it.key();
        for (auto it = sales.begin(); it != sales.end(); ++it) {
            const bool beats = it.key() == best && first;
            if (beats) first = false;
            // The best seller's goal is one under their sales, never below zero, so 7 sales give a
            // goal of 6. Everyone else gets sales + 3, so only one seller beats the goal.
            g.bind(QStringLiteral("meta"), beats ? qMax<qint64>(0, it.value() - 1) : it.value() + 3)
                .bind(QStringLiteral("bonus"), Money::fromUnits(150))
                .bind(QStringLiteral("id"), it.key())
                .exec();
        }
        t.commit();
    }

    const commission::ImportResult imported = commission::CommissionImport(ctx).run(from, today);
    if (!imported.failures.isEmpty()) throw AdminError(QStringLiteral("Demonstração (comissões): ") + imported.failures.first());

    // one financed row with the store's and the seller's return codes chosen
    commission::CommissionClosing closing(ctx);
    commission::CommissionList list = closing.open(commission::CommissionClosing::periodQuery(from, today));
    for (commission::CommissionRecord &rec : list.rows) {
        // Only the first row with a bank is edited. editCell reports a refusal through the
        // recorded messages.
        if (rec.row.bank.isEmpty()) continue;
        if (!closing.editCell(rec, commission::CRLoja, QStringLiteral("4")) ||
            !closing.editCell(rec, commission::CRVendedor, QStringLiteral("2")))
            throw AdminError(QStringLiteral("Demonstração (comissões): ") + messages.last());
        break;
    }
}

} // namespace zol::admin
