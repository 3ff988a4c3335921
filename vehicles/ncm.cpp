/*
 * Reads the whole NCM table from the registry, ordered by code, in one transaction. A DbError
 * shows the load message and returns nullopt, so an empty table still comes back as an empty list.
 */
#include "vehicles/ncm.h"

#include "ui/app_context.h"

namespace zol::vehicles {

std::optional<QList<NcmEntry>> ncmList(ui::AppContext &ctx)
{
    try {
        data::Transaction t(*ctx.registry);
        data::Query q(t, QStringLiteral("select TMC_CODIGO, TMC_DESCRICAO from NCM order by TMC_CODIGO"), QStringLiteral("lista NCM"));
        q.exec();
        QList<NcmEntry> out;
        while (q.next()) out << NcmEntry{q.text(QStringLiteral("TMC_CODIGO")), q.text(QStringLiteral("TMC_DESCRICAO"))};
        t.commit();
        return out;
    } catch (const data::DbError &) {
        ctx.messages->error(QStringLiteral("Erro no procedimento carregar NCM !"));
        return std::nullopt;
    }
}

} // namespace zol::vehicles
