/*
 * Lists receipt and document lines whose alert flag is 'T' and shapes them for two grids. Each
 * grid's fixed column table gives both the titles shown and the sort field for a clicked title. So
 * alertColumnTitles, alertSortField, alertFlagColumn and alertCells all follow the same column
 * order. listAlerts builds its ORDER BY only from that table's field strings, reads the rows
 * inside one transaction and commits once they are read.
 */
#include "vehicles/alerts.h"

#include "data/database.h"

namespace zol::vehicles {

using data::Query;
using data::Transaction;

namespace {

// A field of nullptr makes alertSortField return nothing for that column. The caller then keeps
// the grid's default order.
struct ColumnDef {
    const char *title;
    const char *field;   // nullptr: not sortable
};

// Fields come from these tables only; a column title never reaches the SQL.
const QList<ColumnDef> &columns(AlertGrid grid)
{
    // Receipt fields carry the alias R because the query joins FICHA_AUTOMOVEL. Placa has no field
    // because its value comes from the joined table.
    static const QList<ColumnDef> receipt = {
        {"ID", "R.TRC_ID"},          {"Ficha", "R.TRC_N_FICHA"},         {"Placa", nullptr},
        {"Data", "R.TRC_DATA"},      {"Descrição", "R.TRC_DESCRICAO"},   {"Funcionário", "R.TRC_FUNCIONARIO"},
        {"Alerta", "R.TRC_ALERTA"},
    };
    static const QList<ColumnDef> document = {
        {"ID", "THD_ID"},          {"Ficha", "THD_N_FICHA"},            {"Placa", "THD_PLACA"},
        {"Data", "THD_DATA"},      {"Ordem", "THD_ORDEM"},              {"Descrição", "THD_DESCRICAO"},
        {"Funcionário", "THD_FUNCIONARIO"}, {"Alerta", "THD_ALERTA_DOC"}, {"Agenda", "THD_DATA_AGENDA"},
    };
    // Any grid other than Receipt gets the document columns.
    return grid == AlertGrid::Receipt ? receipt : document;
}

// An invalid or null date becomes an empty cell instead of a formatted string.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

QStringList alertColumnTitles(AlertGrid grid)
{
    QStringList out;
    for (const ColumnDef &c : columns(grid)) out << QString::fromUtf8(c.title);
    return out;
}

std::optional<QString> alertSortField(AlertGrid grid, int column)
{
    const auto &cols = columns(grid);
    // For example, Receipt column 2 (Placa), column 7 or column -1 give nullopt, while column 3
    // gives "R.TRC_DATA".
    if (column < 0 || column >= cols.size() || !cols[column].field) return std::nullopt;
    return QString::fromLatin1(cols[column].field);
}

// These are the positions of "Alerta" in each column list: index 6 of the seven receipt columns
// and index 7 of the nine document columns. They must change together with the lists.
int alertFlagColumn(AlertGrid grid) { return grid == AlertGrid::Receipt ? 6 : 7; }

QStringList alertCells(AlertGrid grid, const AlertLine &l)
{
    // The empty string sits at index 6 or 7, where the grid draws the check box.
    if (grid == AlertGrid::Receipt)
        return {QString::number(l.id), QString::number(l.ficha), l.plate, dateText(l.date), l.text, l.user, QString()};
    return {QString::number(l.id), QString::number(l.ficha), l.plate, dateText(l.date), QString::number(l.order),
            l.text, l.user, QString(), dateText(l.agenda)};
}

QList<AlertLine> listAlerts(data::Database &store, AlertGrid grid, std::optional<int> sortColumn)
{
    const bool receipt = grid == AlertGrid::Receipt;
    // A chosen column replaces this whole default order rather than adding to it.
    QString order = receipt ? QStringLiteral("R.TRC_N_FICHA, R.TRC_DATA") : QStringLiteral("THD_N_FICHA, THD_ORDEM");
    if (sortColumn)
        if (const auto field = alertSortField(grid, *sortColumn)) order = *field;
    // The left join keeps receipts whose ficha has no FICHA_AUTOMOVEL row.
    const QString sql = receipt ? QStringLiteral("select R.*, F.TFA_PLACA from RECIBO R "
                                                 "left join FICHA_AUTOMOVEL F on F.TFA_ID = R.TRC_N_FICHA "
                                                 "where R.TRC_ALERTA = 'T' ORDER BY ")
                                : QStringLiteral("select * from HISTORICO_DOC where THD_ALERTA_DOC = 'T' ORDER BY ");
    QList<AlertLine> out;
    // Nothing here catches exceptions, so a failing query reaches the caller and commit is
    // skipped.
    Transaction t(store);
    Query q(t, sql + order, receipt ? QStringLiteral("recibos com alerta") : QStringLiteral("documentos com alerta"));
    q.exec();
    // Both tables share column suffixes, so one prefix reads ID, N_FICHA, DATA, DESCRICAO and
    // FUNCIONARIO from either table.
    const QString p = receipt ? QStringLiteral("TRC_") : QStringLiteral("THD_");
    while (q.next()) {
        AlertLine l;
        l.id = q.integer(p + QStringLiteral("ID"));
        l.ficha = q.integer(p + QStringLiteral("N_FICHA"));
        l.plate = q.text(receipt ? QStringLiteral("TFA_PLACA") : QStringLiteral("THD_PLACA")).trimmed();
        l.date = q.date(p + QStringLiteral("DATA"));
        if (!receipt) {
            l.order = int(q.integer(QStringLiteral("THD_ORDEM")));
            l.agenda = q.date(QStringLiteral("THD_DATA_AGENDA"));
        }
        l.text = q.text(p + QStringLiteral("DESCRICAO")).trimmed();
        l.user = q.text(p + QStringLiteral("FUNCIONARIO")).trimmed();
        l.alert = q.text(receipt ? QStringLiteral("TRC_ALERTA") : QStringLiteral("THD_ALERTA_DOC")).trimmed() == QLatin1String("T");
        out.append(l);
    }
    t.commit();
    return out;
}

} // namespace zol::vehicles
