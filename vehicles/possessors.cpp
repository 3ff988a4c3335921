/*
 * Reads and writes the possessor table on the store database, and each public method runs in its
 * own transaction. fromRow turns result rows into Possessor values with every text trimmed. all
 * and search share read, which binds a name pattern only when one is given. save chooses insert or
 * update by whether the id is zero, draws new codes from a generator, and cuts each text to its
 * column width before binding. upgrade adds the date column and widens the phones on older tables.
 */
#include "vehicles/possessors.h"

#include "common/documents.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/generators.h"
#include "data/like.h"
#include "data/row_checks.h"
#include "data/schema_columns.h"
#include "data/schema_upgrade.h"

namespace zol::vehicles {

using data::Query;
using data::Transaction;

namespace {

// The three phone columns, which upgrade widens to the widths the store schema declares for them.
const QStringList kPhones = {QStringLiteral("TBA_FONE1"), QStringLiteral("TBA_FONE2"), QStringLiteral("TBA_FONE3")};

Possessor fromRow(const Query &q)
{
    Possessor p;
    p.id = q.integer(QStringLiteral("TBA_ID"));
    p.name = q.text(QStringLiteral("TBA_NOME")).trimmed();
    p.street = q.text(QStringLiteral("TBA_ENDERECO")).trimmed();
    p.district = q.text(QStringLiteral("TBA_BAIRRO")).trimmed();
    p.complement = q.text(QStringLiteral("TBA_COMPLEMENTO")).trimmed();
    p.city = q.text(QStringLiteral("TBA_CIDADE")).trimmed();
    p.uf = q.text(QStringLiteral("TBA_UF")).trimmed();
    p.cep = q.text(QStringLiteral("TBA_CEP")).trimmed();
    p.cpf = q.text(QStringLiteral("TBA_CPF")).trimmed();
    p.rg = q.text(QStringLiteral("TBA_RG")).trimmed();
    p.phone1 = q.text(QStringLiteral("TBA_FONE1")).trimmed();
    p.phone2 = q.text(QStringLiteral("TBA_FONE2")).trimmed();
    p.phone3 = q.text(QStringLiteral("TBA_FONE3")).trimmed();
    p.date = q.date(QStringLiteral("TBA_DATA"));
    return p;
}

// A text cut to its column (the boxes are limited already; this keeps a
// caller from failing the whole write with one long value).
QString fit(const QString &value, const char *column)
{
    // A width that is not positive leaves the trimmed text whole rather than cutting it to
    // nothing.
    const int width = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("BAIEIRO"), QLatin1String(column));
    const QString v = value.trimmed();
    return width > 0 ? v.left(width) : v;
}

// Keeps only digit characters, so a masked value such as "01234-567" becomes "01234567"; a value
// with no digits becomes empty.
QString digits(const QString &value)
{
    QString out;
    for (QChar c : value)
        if (c.isDigit()) out += c;
    return out;
}

} // namespace

void PossessorRegister::upgrade()
{
    // fromRow reads TBA_DATA and save writes it, so an older table must gain the column before
    // either runs.
    data::addColumnsIfMissing(store_, QStringLiteral("BAIEIRO"), QStringLiteral("TBA_DATA"), {QStringLiteral("TBA_DATA DATE")});
    data::widenToStoreSchema(store_, QStringLiteral("BAIEIRO"), kPhones);
}

QList<Possessor> PossessorRegister::read(const QString &sql, const QString &what, const QString &pattern)
{
    QList<Possessor> out;
    Transaction t(store_);
    Query q(t, sql, what);
    // all passes no pattern, and its statement has no :nome placeholder, so nothing is bound for
    // it.
    if (!pattern.isNull()) q.bind(QStringLiteral("nome"), pattern);
    q.exec();
    while (q.next()) out.append(fromRow(q));
    // The transaction is committed only after every row has been copied into out.
    t.commit();
    return out;
}

QList<Possessor> PossessorRegister::all()
{
    return read(QStringLiteral("select * from BAIEIRO order by TBA_ID"), QStringLiteral("possessores"));
}

QList<Possessor> PossessorRegister::search(const QString &text)
{
    // The escape clause is chosen for the connection's backend, so the escaping done by
    // likeContains matches the text literally.
    return read(QStringLiteral("select * from BAIEIRO where TBA_NOME like :nome") + data::likeEscapeClause(store_.backend()) +
                    QStringLiteral(" order by TBA_NOME"),
                QStringLiteral("busca de possessores"), data::likeContains(text));
}

qint64 PossessorRegister::save(const Possessor &p)
{
    Transaction t(store_);
    qint64 id = p.id;
    const bool insert = id == 0;
    if (insert) {
        // The generator advances inside the insert's transaction. A value outside 1..32767 is
        // refused before any row is written, because TBA_ID cannot hold it.
        id = data::nextGeneratorValue(t, QStringLiteral("BAIEIRO_TBA_ID_GEN"));
        if (id > kLastPossessorId || id < 1)
            throw data::DbError(data::DbError::Kind::Usage,
                                QStringLiteral("Limite de possessores atingido: o código não pode passar de 32767."));
    }
    Query q(t,
            insert ? QStringLiteral("insert into BAIEIRO (TBA_ID, TBA_NOME, TBA_ENDERECO, TBA_BAIRRO, TBA_COMPLEMENTO, TBA_CIDADE, "
                                    "TBA_UF, TBA_CEP, TBA_CPF, TBA_RG, TBA_FONE1, TBA_FONE2, TBA_FONE3, TBA_DATA) values "
                                    "(:id, :nome, :endereco, :bairro, :complemento, :cidade, :uf, :cep, :cpf, :rg, :fone1, "
                                    ":fone2, :fone3, :data)")
                   : QStringLiteral("update BAIEIRO set TBA_NOME = :nome, TBA_ENDERECO = :endereco, TBA_BAIRRO = :bairro, "
                                    "TBA_COMPLEMENTO = :complemento, TBA_CIDADE = :cidade, TBA_UF = :uf, TBA_CEP = :cep, "
                                    "TBA_CPF = :cpf, TBA_RG = :rg, TBA_FONE1 = :fone1, TBA_FONE2 = :fone2, "
                                    "TBA_FONE3 = :fone3, TBA_DATA = :data where TBA_ID = :id"),
            insert ? QStringLiteral("novo possessor") : QStringLiteral("alteração do possessor"));
    // Texts are trimmed and cut by fit. CEP, CPF and phones keep only their digits before the cut,
    // and UF is upper-cased, so "(11) 98765-4321" is stored as "11987654321". An invalid date is
    // bound as a typed null.
    q.bind(QStringLiteral("id"), id)
        .bind(QStringLiteral("nome"), fit(p.name, "TBA_NOME"))
        .bind(QStringLiteral("endereco"), fit(p.street, "TBA_ENDERECO"))
        .bind(QStringLiteral("bairro"), fit(p.district, "TBA_BAIRRO"))
        .bind(QStringLiteral("complemento"), fit(p.complement, "TBA_COMPLEMENTO"))
        .bind(QStringLiteral("cidade"), fit(p.city, "TBA_CIDADE"))
        .bind(QStringLiteral("uf"), fit(p.uf.toUpper(), "TBA_UF"))
        .bind(QStringLiteral("cep"), fit(digits(p.cep), "TBA_CEP"))
        .bind(QStringLiteral("cpf"), fit(digits(p.cpf), "TBA_CPF"))
        .bind(QStringLiteral("rg"), fit(p.rg, "TBA_RG"))
        .bind(QStringLiteral("fone1"), fit(digits(p.phone1), "TBA_FONE1"))
        .bind(QStringLiteral("fone2"), fit(digits(p.phone2), "TBA_FONE2"))
        .bind(QStringLiteral("fone3"), fit(digits(p.phone3), "TBA_FONE3"))
        .bind(QStringLiteral("data"), p.date.isValid() ? QVariant(p.date) : QVariant(QMetaType(QMetaType::QDate)));
    q.exec();
    // An update that matched no row throws from expectOneRow, so commit is never reached; inserts
    // are not checked this way.
    if (!insert) data::expectOneRow(q);
    t.commit();
    return id;
}

void PossessorRegister::remove(qint64 id)
{
    Transaction t(store_);
    Query q(t, QStringLiteral("delete from BAIEIRO where TBA_ID = :id"), QStringLiteral("exclusão do possessor"));
    q.bind(QStringLiteral("id"), id).exec();
    // Removing a code with no row fails the same way as updating one, before the commit.
    data::expectOneRow(q);
    t.commit();
}

} // namespace zol::vehicles
