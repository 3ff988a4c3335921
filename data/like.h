#pragma once
// Search patterns for LIKE, bound as parameters. The search text is escaped
// so that '%', '_' and '\' typed by the user match themselves; the statement
// must carry the escape clause of its database:
//
//   "... where upper(TCL_NOME) like :nome" + likeEscapeClause(db.backend())
//   q.bind("nome", likeContains(text.toUpper()));

#include "data/database.h"

namespace zol::data {

QString escapeLike(const QString &text);
inline QString likeContains(const QString &text) { return u'%' + escapeLike(text) + u'%'; }
inline QString likeStartsWith(const QString &text) { return escapeLike(text) + u'%'; }
// " ESCAPE '\'" for Firebird, " ESCAPE '\\'" for MariaDB (where the
// backslash must itself be escaped inside the literal).
QString likeEscapeClause(Backend backend);

} // namespace zol::data
