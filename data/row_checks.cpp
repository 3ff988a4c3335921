/*
 * Turns the affected-row count of a just-run UPDATE or DELETE into an error: zero rows throws
 * RowNotFound, and any count other than one throws a usage DbError.
 */
#include "data/row_checks.h"

#include "data/database.h"

namespace zol::data {

RowNotFound::RowNotFound(const QString &statementName)
    : DbError(Kind::Statement, QStringLiteral("o registro não existe mais (excluído em outra estação?)"), statementName)
{
}

void expectOneRow(const Query &q)
{
    const qint64 n = q.rowsAffected();
    if (n == 0) throw RowNotFound(q.statementName());
    if (n != 1)
        throw DbError(DbError::Kind::Usage, QStringLiteral("%1 linhas alteradas onde se esperava uma").arg(n),
                      q.statementName());
}

} // namespace zol::data
