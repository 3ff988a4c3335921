/*
 * Rewrites SQL that uses :name placeholders into positional '?' text. Each name is recorded
 * upper-cased in the order it occurs, so a name used twice appears twice in params. Quoted text
 * and comments are copied unchanged, so a colon inside them is not taken as a parameter. For
 * MariaDB, backtick quoting, backslash escapes and '#' comments are also recognised.
 */
#include "data/detail/backend.h"

namespace zol::data::detail {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

} // namespace

ParsedSql parseNamedParameters(const QString &sql, Backend backend)
{
    const bool maria = backend == Backend::MariaDB;
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // quoted text: 'string', "string or identifier", `identifier`
        if (c == u'\'' || c == u'"' || (maria && c == u'`')) {
            const QChar quote = c;
            out.sql += c;
            ++i;
            while (i < n) {
                const QChar d = sql[i];
                // In MariaDB a backslash escapes the next character inside strings, so 'it\'s'
                // does not end at the escaped quote. Backtick identifiers have no such escape.
                if (maria && d == u'\\' && quote != u'`' && i + 1 < n) {
                    out.sql += d;
                    out.sql += sql[i + 1];
                    i += 2;
                    continue;
                }
                out.sql += d;
                ++i;
                if (d == quote) {
                    if (i < n && sql[i] == quote) { // doubled quote stays inside
                        out.sql += sql[i];
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        // -- line comment (and # in MariaDB)
        if ((c == u'-' && i + 1 < n && sql[i + 1] == u'-') || (maria && c == u'#')) {
            while (i < n && sql[i] != u'\n') out.sql += sql[i++];
            continue;
        }
        // /* block comment */
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            const qsizetype stop = end < 0 ? n : end + 2;
            out.sql += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        // The check for a preceding colon keeps a '::' cast such as x::int from being read as a
        // parameter.
        if (c == u':' && i + 1 < n && isNameStart(sql[i + 1]) && (i == 0 || sql[i - 1] != u':')) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            out.params.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out.sql += u'?';
            i = j;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

} // namespace zol::data::detail
