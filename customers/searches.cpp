/*
 * Lookups behind the pickers: customers by name or CPF/CNPJ from the store database, cities from
 * the reference database matched without regard to accents, and professions from the registry.
 * Each opens its own transaction for one read and returns rows with their text trimmed. On a
 * DbError each shows the failure with its detail and returns nullopt. cityColumns turns a picked
 * City into the column/value pairs of the table it fills.
 */
#include "customers/searches.h"

#include "common/documents.h"
#include "common/text_cleaning.h"
#include "data/like.h"
#include "ui/app_context.h"

namespace zol::customers {

using data::Query;
using data::Transaction;

namespace {

// A text column compared without regard to accents or case: the column is
// read as Windows-1252 (which is how columns without a character set hold
// their text) and compared in the Brazilian collation, so "SAO" finds
// "SÃO PAULO" as well as "SAO PAULO".
QString accentFree(const char *column)
{
    // The column name is pasted into the SQL text, so it must be one of the fixed names chosen in
    // searchCities.
    return QStringLiteral("cast(%1 as varchar(100) character set WIN1252) collate WIN_PTBR").arg(QLatin1String(column));
}

// Makes the typed text comparable with the collated column: " são " becomes "SAO".
QString removeAccentsUpper(const QString &text) { return removeAccents(text.trimmed().toUpper()); }

void showFailure(ui::AppContext &ctx, const QString &what, const QString &detail)
{
    ctx.messages->error(what + u'\n' + detail);
}

} // namespace

std::optional<QList<CustomerListRow>> searchCustomers(ui::AppContext &ctx, CustomerSearchBy by, const QString &text)
{
    const bool byName = by == CustomerSearchBy::Name;
    // a CPF or CNPJ is stored bare: the mask and the case it is typed in do not matter
    const QString typed = byName ? text.trimmed().toUpper() : bareDocument(text);
    try {
        Transaction t(*ctx.store);
        Query q(t,
                byName ? QStringLiteral("select TCL_CPF_CNPJ, TCL_NOME, TCL_FONE1 from CLIENTE where TCL_NOME like :texto") +
                             data::likeEscapeClause(ctx.store->backend()) + QStringLiteral(" ORDER BY TCL_NOME")
                       : QStringLiteral("select TCL_CPF_CNPJ, TCL_NOME, TCL_FONE1 from CLIENTE where TCL_CPF_CNPJ = :texto "
                                        "ORDER BY TCL_NOME"),
                QStringLiteral("busca de clientes"));
        // The same :texto parameter carries either the contains pattern or the bare document,
        // matching the statement chosen above.
        q.bind(QStringLiteral("texto"), byName ? data::likeContains(typed) : typed).exec();
        QList<CustomerListRow> rows;
        while (q.next())
            rows.append(CustomerListRow{q.text(QStringLiteral("TCL_CPF_CNPJ")).trimmed(), q.text(QStringLiteral("TCL_NOME")).trimmed(),
                                        q.text(QStringLiteral("TCL_FONE1")).trimmed()});
        t.commit();
        return rows;
    } catch (const data::DbError &e) {
        showFailure(ctx, QStringLiteral("Não foi possível buscar os clientes."), e.text());
        return std::nullopt;
    }
}

std::optional<QList<City>> searchCities(ui::AppContext &ctx, CitySearchBy by, const QString &text)
{
    // The reference database may be absent; then only the message is shown and no query is
    // attempted.
    if (!ctx.reference) {
        ctx.messages->error(QStringLiteral("Não foi possível buscar as cidades.\nO banco de cidades não está configurado."));
        return std::nullopt;
    }
    // the column comes from this list, never from the user
    const char *column = by == CitySearchBy::District ? "TCD_DISTRITO" : "TCD_CIDADE";
    // A district search looks at TCD_DISTRITO, anything else at TCD_CIDADE. The same accent-free
    // expression is used for the WHERE and the ORDER BY, so rows are sorted the way they were
    // matched.
    const QString pattern = data::likeContains(removeAccentsUpper(text));
    try {
        Transaction t(*ctx.reference);
        Query q(t,
                QStringLiteral("select TCD_CIDADE, TCD_DISTRITO, TCD_UF, TCD_CEP, TCD_COD_UF, TCD_IBGE from Cidade where %1 like :texto")
                        .arg(accentFree(column)) +
                    data::likeEscapeClause(ctx.reference->backend()) +
                    QStringLiteral(" ORDER BY %1").arg(accentFree(column)),
                QStringLiteral("busca de cidades"));
        q.bind(QStringLiteral("texto"), pattern).exec();
        QList<City> rows;
        while (q.next())
            rows.append(City{q.text(QStringLiteral("TCD_CIDADE")).trimmed(), q.text(QStringLiteral("TCD_DISTRITO")).trimmed(),
                             q.text(QStringLiteral("TCD_UF")).trimmed(), q.text(QStringLiteral("TCD_CEP")).trimmed(),
                             q.text(QStringLiteral("TCD_COD_UF")).trimmed(), q.text(QStringLiteral("TCD_IBGE")).trimmed()});
        t.commit();
        return rows;
    } catch (const data::DbError &e) {
        showFailure(ctx, QStringLiteral("Não foi possível buscar as cidades."), e.text());
        return std::nullopt;
    }
}

// Each target gets its own table's column names. The city name is uppercased; the other fields are
// passed on as stored. Only CompanyRegister receives the CEP.
QVariantMap cityColumns(CityTarget target, const City &city)
{
    switch (target) {
    case CityTarget::RawInvoiceList:
        return {{QStringLiteral("TNF_CIDADE"), city.city.toUpper()},
                {QStringLiteral("TNF_UF"), city.state},
                {QStringLiteral("TNF_CUF_DEST"), city.stateCode},
                {QStringLiteral("TNF_CMUNIC_DEST"), city.ibge}};
    case CityTarget::CompanyRegister:
        return {{QStringLiteral("TEP_CIDADE"), city.city.toUpper()},
                {QStringLiteral("TEP_UF"), city.state},
                {QStringLiteral("TEP_CEP"), city.cep},
                {QStringLiteral("TEP_COD_MUNIC_IBGE"), city.ibge},
                {QStringLiteral("TEP_COD_UF_IBGE"), city.stateCode}};
    }
    // A target not handled in the switch gives an empty map.
    return {};
}

std::optional<QStringList> searchProfessions(ui::AppContext &ctx, const QString &text)
{
    try {
        Transaction t(*ctx.registry);
        Query q(t,
                QStringLiteral("SELECT tcp_profissao FROM Cliente_Profissao WHERE tcp_profissao like :texto") +
                    data::likeEscapeClause(ctx.registry->backend()) + QStringLiteral(" ORDER BY tcp_profissao"),
                QStringLiteral("busca de profissões"));
        // Professions are found by their beginning, unlike the contains search used for customer
        // and city names.
        q.bind(QStringLiteral("texto"), data::likeStartsWith(text.trimmed())).exec();
        QStringList rows;
        while (q.next()) rows << q.text(QStringLiteral("tcp_profissao")).trimmed();
        t.commit();
        return rows;
    } catch (const data::DbError &e) {
        showFailure(ctx, QStringLiteral("Não foi possível buscar as profissões."), e.text());
        return std::nullopt;
    }
}

} // namespace zol::customers
