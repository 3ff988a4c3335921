/*
 * Checks that parseNamedParameters replaces each :name with a positional ? only outside string
 * literals, quoted identifiers and comments, and lists the names in order of appearance,
 * upper-cased. Each case pairs a backend with input SQL, the expected rewritten SQL and the
 * expected names. The loop runs every case, and SCOPED_TRACE labels any failure with its input. In
 * the last case the cast suffix ::text stays as written while :a becomes ?.
 */
#include "data/detail/backend.h"

#include <gtest/gtest.h>

using namespace zol::data;
using detail::parseNamedParameters;

TEST(NamedParameters, ParsedOutsideLiteralsAndComments)
{
    // params holds one name per ? in order, so a name used twice appears twice (A, B, A in the
    // first case), and :a and :A give the same name.
    struct Case {
        Backend backend;
        const char *sql;
        const char *expected;
        std::vector<QString> params;
    } cases[] = {
        {Backend::Firebird, "select * from T where A = :a and B = :b or A = :A", "select * from T where A = ? and B = ? or A = ?",
         {"A", "B", "A"}},
        {Backend::Firebird, "select 'x:y', ':no' from T where A = :a", "select 'x:y', ':no' from T where A = ?", {"A"}},
        {Backend::Firebird, "select 'it''s :no' from T where A=:a", "select 'it''s :no' from T where A=?", {"A"}},
        {Backend::Firebird, "select \"a:b\" from T -- :c\nwhere x = :x", "select \"a:b\" from T -- :c\nwhere x = ?", {"X"}},
        {Backend::Firebird, "/* :c */ select :p1, :p_2 from RDB$DATABASE", "/* :c */ select ?, ? from RDB$DATABASE",
         {"P1", "P_2"}},
        {Backend::Firebird, "select '12:30' from T where H = :hora", "select '12:30' from T where H = ?", {"HORA"}},
        // MariaDB honours backslash escapes inside literals
        {Backend::MariaDB, "select 'a\\':b' from T where x = :x", "select 'a\\':b' from T where x = ?", {"X"}},
        {Backend::MariaDB, "select `a:b` from T # :c\nwhere x = :x", "select `a:b` from T # :c\nwhere x = ?", {"X"}},
        {Backend::Firebird, "select cast(:a as integer)::text", "select cast(? as integer)::text", {"A"}},
    };
    // Every case runs even after a failure, because EXPECT_EQ does not stop the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const auto parsed = parseNamedParameters(QString::fromUtf8(c.sql), c.backend);
        EXPECT_EQ(parsed.sql, QString::fromUtf8(c.expected));
        EXPECT_EQ(parsed.params, c.params);
    }
}
