#include "vehicles/costs.h"

#include "data/database.h"

namespace zol::vehicles {

Money recomputeExpenseTotal(data::Transaction &t, int ficha)
{
    data::Query sum(t, QStringLiteral("select coalesce(sum(TDP_VALOR), 0) as TOTAL from DESPESA_AUTO where TDP_N_FICHA = :ficha"),
                    QStringLiteral("soma das despesas"));
    sum.bind(QStringLiteral("ficha"), ficha).exec();
    const Money total = sum.next() ? sum.money(QStringLiteral("TOTAL")).roundedToCents() : Money();
    data::Query upd(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_TT_DESPESA = :total where TFA_ID = :ficha"),
                    QStringLiteral("total de despesas da ficha"));
    upd.bind(QStringLiteral("total"), total).bind(QStringLiteral("ficha"), ficha).exec();
    return total;
}

} // namespace zol::vehicles
