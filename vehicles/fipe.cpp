/*
 * Reads the FIPE reference price tables from the registry database: the makes, the models of a
 * make that have a row for a year, and the FIPE code and value of one model. Each read runs in its
 * own Transaction on ctx_.registry. A DbError from any step is caught, the method's own error
 * message is shown, and nullopt is returned, so callers can tell a failure from an empty result.
 */
#include "vehicles/fipe.h"

#include "common/money.h"
#include "common/money_text.h"
#include "data/like.h"
#include "ui/app_context.h"

namespace zol::vehicles {

using data::DbError;
using data::Query;
using data::Transaction;

std::optional<QStringList> FipeCatalog::makes()
{
    try {
        Transaction t(*ctx_.registry);
        Query q(t, QStringLiteral("select marca from fp_marca order by marca"), QStringLiteral("marcas FIPE"));
        q.exec();
        QStringList out;
        while (q.next()) out << q.text(QStringLiteral("marca"));
        t.commit();
        return out;
    } catch (const DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento carregar marca !"));
        return std::nullopt;
    }
}

std::optional<QStringList> FipeCatalog::models(const QString &make, const QString &year)
{
    try {
        Transaction t(*ctx_.registry);
        // The WHERE test on a.ano drops the rows the LEFT JOINs leave without a year, so only
        // models with a fp_ano row for that year come back. DISTINCT removes a model repeated
        // across several year rows.
        Query q(t, QStringLiteral("SELECT DISTINCT md.modelo FROM fp_marca mc LEFT JOIN fp_modelo md ON (md.codigo_marca = "
                                  "mc.codigo_marca) LEFT JOIN fp_ano a ON (a.codigo_modelo = md.codigo_modelo) WHERE mc.marca = "
                                  ":marca AND a.ano = :ano ORDER BY md.modelo"),
                QStringLiteral("modelos FIPE"));
        q.bind(QStringLiteral("marca"), make.trimmed()).bind(QStringLiteral("ano"), year.trimmed()).exec();
        QStringList out;
        while (q.next()) out << q.text(QStringLiteral("modelo"));
        t.commit();
        return out;
    } catch (const DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento carregar modelo !"));
        return std::nullopt;
    }
}

std::optional<FipeCatalog::Value> FipeCatalog::value(const QString &make, const QString &year, const QString &model)
{
    // A blank make or model returns an empty Value without querying. So does a year that toInt
    // turns into 1900 or less; non-numeric text gives 0 and lands here.
    if (make.trimmed().isEmpty() || model.trimmed().isEmpty() || year.trimmed().toInt() <= 1900) return Value{};
    try {
        Transaction t(*ctx_.registry);
        // The make is matched with LIKE on a contains-pattern, using the escape clause the backend
        // needs. Year and model must match exactly, and only the first row is read.
        Query q(t, QStringLiteral("SELECT md.codigo_fipe, a.valor FROM fp_marca mc LEFT JOIN fp_modelo md ON (md.codigo_marca = "
                                  "mc.codigo_marca) LEFT JOIN fp_ano a ON (a.codigo_modelo = md.codigo_modelo) WHERE mc.marca LIKE "
                                  ":marca") + data::likeEscapeClause(ctx_.registry->backend()) +
                       QStringLiteral(" AND a.ano = :ano AND md.modelo = :modelo"),
                QStringLiteral("valor FIPE"));
        q.bind(QStringLiteral("marca"), data::likeContains(make.trimmed()))
            .bind(QStringLiteral("ano"), year.trimmed())
            .bind(QStringLiteral("modelo"), model.trimmed())
            .exec();
        Value v;
        if (q.next()) {
            v.code = q.text(QStringLiteral("codigo_fipe"));
            // A NULL valor leaves value empty, so a row that has only a code still gives a
            // non-empty Value.
            if (!q.isNull(QStringLiteral("valor"))) v.value = formatMoney(q.money(QStringLiteral("valor")));
        }
        t.commit();
        return v;
    } catch (const DbError &) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento valor fipe !"));
        return std::nullopt;
    }
}

} // namespace zol::vehicles
