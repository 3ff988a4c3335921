/*
 * Puts a backslash before each backslash, percent and underscore, and picks the ESCAPE clause
 * matching that backslash for each backend.
 */
#include "data/like.h"

namespace zol::data {

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}

QString likeEscapeClause(Backend backend)
{
    return backend == Backend::MariaDB ? QStringLiteral(" ESCAPE '\\\\'") : QStringLiteral(" ESCAPE '\\'");
}

} // namespace zol::data
