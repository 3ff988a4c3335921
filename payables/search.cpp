/*
 * Searches the store's payables joined with their installments, by period, by ficha or by bank
 * data, and builds one display row per joined record along with running totals of launched and
 * paid amounts. SearchModel takes those rows, works out a background colour per row from its
 * payment cell, and serves text, colours and headers to a table view. searchFichaVehicles
 * separately lists vehicles that have a ficha, matched by model or plate. Every search runs inside
 * its own transaction, and a failed check or database error ends it with a message and nullopt.
 */
#include "payables/search.h"

#include "common/money_text.h"
#include "data/database.h"
#include "data/like.h"
#include "payables/payables.h"
#include "ui/app_context.h"

namespace zol::payables {

namespace {

// Backgrounds chosen by paymentColour: kUnpaid for a paid value of zero, kPaid for a positive one.
const QColor kUnpaid(0xF2, 0xC6, 0xCC);
const QColor kPaid(0xB0, 0xFC, 0x9A);

// A NULL column gives empty text rather than "0". For example, a payable with no installment
// leaves every P column NULL through the LEFT JOIN, so its "ID Pgto" cell is blank.
QString numberOrEmpty(const data::Query &q, const QString &column)
{
    return q.isNull(column) ? QString() : QString::number(q.integer(column));
}

} // namespace

// The header titles and widths. The cells built in searchPayables are positional, so these 18
// entries must stay in the same order as those 18 cells.
const QList<SearchColumnDef> &searchColumns()
{
    static const QList<SearchColumnDef> columns = {
        {QStringLiteral("ID"), 50},          {QStringLiteral("Conta"), 150},      {QStringLiteral("Ficha"), 40},
        {QStringLiteral("Categoria"), 80},   {QStringLiteral("Credor"), 150},     {QStringLiteral("Data Despesa"), 80},
        {QStringLiteral("Título"), 80},      {QStringLiteral("ID Pgto"), 50},     {QStringLiteral("Vencimeto"), 65},
        {QStringLiteral("Valor"), 65},       {QStringLiteral("Data Pgto"), 65},   {QStringLiteral("Valor Pgto"), 65},
        {QStringLiteral("Forma Pgto"), 80},  {QStringLiteral("Banco"), 50},       {QStringLiteral("Agencia"), 50},
        {QStringLiteral("Conta"), 70},       {QStringLiteral("N. Chq/Doc"), 80},  {QStringLiteral("Observações"), 200},
    };
    return columns;
}

std::optional<SearchResult> searchPayables(ui::AppContext &ctx, const SearchParams &p, QString *focus)
{
    // Shows the warning, names the box to focus, and returns an empty optional so each check can
    // end the search with `return stop(...)`.
    auto stop = [&](const QString &message, const QString &box) {
        ctx.messages->warning(message);
        if (focus) *focus = box;
        return std::optional<SearchResult>();
    };
    // the conditions are fixed texts; every value typed is a bound parameter
    QString where;
    QVariantMap binds;
    // The store's CNPJ is always bound, because the condition appended after the switch restricts
    // every mode to the store's payables.
    binds[QStringLiteral("cnpj")] = ctx.session.companyCnpj;
    switch (p.mode) {
    // Each case starts the text with "WHERE", and every later piece starts with "AND", so the
    // pieces chain in any combination.
    case SearchMode::Period: {
        const QDate from = parseDate(p.from), to = parseDate(p.to);
        const QString message = QStringLiteral("Por genileza preencha pelo menos os campos períodos !");
        // Both period boxes are required; an unparsable date focuses the box that failed, the
        // start date first.
        if (!from.isValid()) return stop(message, QStringLiteral("edtDoDia"));
        if (!to.isValid()) return stop(message, QStringLiteral("edtAoDia"));
        binds[QStringLiteral("inicio")] = from;
        binds[QStringLiteral("fim")] = to;
        where = p.byIssueDate ? QStringLiteral("WHERE (C.cpg_data_despesa BETWEEN :inicio AND :fim) ")
                              : QStringLiteral("WHERE (P.cpp_data_vencimento BETWEEN :inicio AND :fim) AND "
                                               "(P.cpp_cnpj_empresa = :cnpj) ");
        // Empty filter boxes add no condition, and typed values are trimmed before binding.
        if (!p.account.trimmed().isEmpty()) {
            where += QStringLiteral("AND (C.cpg_conta_despesa = :conta) ");
            binds[QStringLiteral("conta")] = p.account.trimmed();
        }
        if (!p.category.trimmed().isEmpty()) {
            where += QStringLiteral("AND (C.cpg_categoria = :categoria) ");
            binds[QStringLiteral("categoria")] = p.category.trimmed();
        }
        if (!p.creditor.trimmed().isEmpty()) {
            where += QStringLiteral("AND (C.cpg_credor = :credor) ");
            binds[QStringLiteral("credor")] = p.creditor.trimmed();
        }
        // PENDENTE also matches NULL, which covers installments with no paid value and payables
        // with no installment at all. Any other status adds no filter.
        if (p.status == QLatin1String("PENDENTE"))
            where += QStringLiteral("AND ((P.cpp_valor_pago = 0) OR (P.cpp_valor_pago IS NULL)) ");
        else if (p.status == QLatin1String("PAGO"))
            where += QStringLiteral("AND (P.cpp_valor_pago > 0) ");
        break;
    }
    case SearchMode::Ficha: {
        bool ok = false;
        // Empty or non-numeric text fails toInt, so the ficha number is required.
        const int ficha = p.ficha.trimmed().toInt(&ok);
        if (!ok) return stop(QStringLiteral("Favor informar o número da ficha !"), QStringLiteral("edtFicha"));
        where = QStringLiteral("WHERE (C.cpg_cod_ficha = :ficha) ");
        binds[QStringLiteral("ficha")] = ficha;
        break;
    }
    case SearchMode::Bank: {
        // Only the bank is required. Agency, account and document narrow the search when filled.
        if (p.bank.trimmed().isEmpty()) return stop(QStringLiteral("Favor informar o banco !"), QStringLiteral("edtBanco"));
        where = QStringLiteral("WHERE (P.cpp_banco = :banco) AND (P.cpp_cnpj_empresa = :cnpj) ");
        binds[QStringLiteral("banco")] = p.bank.trimmed();
        if (!p.agency.trimmed().isEmpty()) {
            where += QStringLiteral("AND (P.cpp_agencia = :agencia) ");
            binds[QStringLiteral("agencia")] = p.agency.trimmed();
        }
        if (!p.bankAccount.trimmed().isEmpty()) {
            where += QStringLiteral("AND (P.cpp_conta = :contacorrente) ");
            binds[QStringLiteral("contacorrente")] = p.bankAccount.trimmed();
        }
        if (!p.document.trimmed().isEmpty()) {
            bool ok = false;
            // A document number that is filled must parse as a whole number, or the search stops
            // at its box.
            const qint64 doc = p.document.trimmed().toLongLong(&ok);
            if (!ok) return stop(QStringLiteral("Favor informar o número do documento !"), QStringLiteral("edtNumDoc"));
            where += QStringLiteral("AND (P.cpp_num_documento = :documento) ");
            binds[QStringLiteral("documento")] = doc;
        }
        break;
    }
    }
    where += QStringLiteral("AND (C.cpg_cod_empr = :cnpj) ");

    // The payables are ordered by id, and each payable's installments by due date and then id, so
    // a payable's rows stay together.
    SearchResult out;
    try {
        data::Transaction t(*ctx.registry);
        data::Query q(t,
                      QStringLiteral("SELECT C.cpg_id, C.cpg_conta_despesa, C.cpg_cod_ficha, C.cpg_categoria, C.cpg_credor, "
                                     "C.cpg_data_despesa, C.cpg_titulo, P.cpp_id, P.cpp_cod_cpgto, P.cpp_data_vencimento, "
                                     "P.cpp_valor, P.cpp_data_pgto, P.cpp_valor_pago, P.cpp_tipo_pgto, P.cpp_banco, P.cpp_agencia, "
                                     "P.cpp_conta, P.cpp_num_documento, P.cpp_observacao FROM Contas_Pagar C LEFT JOIN "
                                     "Contas_Pagar_Pgto P ON (P.cpp_cod_cpgto = C.cpg_id) ") +
                          where + QStringLiteral("order by C.cpg_id, P.cpp_data_vencimento, P.cpp_id"),
                      QStringLiteral("pesquisa das contas a pagar"));
        // Parameters are bound by name, so the map's key order does not matter.
        for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bind(it.key(), it.value());
        q.exec();
        while (q.next()) {
            SearchRow r;
            r.amount = q.money(QStringLiteral("cpp_valor"));
            r.paid = q.money(QStringLiteral("cpp_valor_pago"));
            r.cells = QStringList{
                QString::number(q.integer(QStringLiteral("cpg_id"))),
                q.text(QStringLiteral("cpg_conta_despesa")),
                numberOrEmpty(q, QStringLiteral("cpg_cod_ficha")),
                q.text(QStringLiteral("cpg_categoria")),
                q.text(QStringLiteral("cpg_credor")),
                dateText(q.date(QStringLiteral("cpg_data_despesa"))),
                q.text(QStringLiteral("cpg_titulo")),
                numberOrEmpty(q, QStringLiteral("cpp_id")),
                dateText(q.date(QStringLiteral("cpp_data_vencimento"))),
                formatMoney(r.amount),
                dateText(q.date(QStringLiteral("cpp_data_pgto"))),
                formatMoney(r.paid),
                q.text(QStringLiteral("cpp_tipo_pgto")),
                q.text(QStringLiteral("cpp_banco")),
                q.text(QStringLiteral("cpp_agencia")),
                q.text(QStringLiteral("cpp_conta")),
                numberOrEmpty(q, QStringLiteral("cpp_num_documento")),
                q.text(QStringLiteral("cpp_observacao")),
            };
            // The totals add up every joined row, that is, one amount per installment.
            out.launched += r.amount;
            out.paid += r.paid;
            out.rows << std::move(r);
        }
        t.commit();
    } catch (const data::DbError &e) {
        // On a database error the rows already read are dropped and only the message is shown.
        ctx.messages->error(QStringLiteral("Problemas com a pesquisa das contas a pagar, reporte o suporte ZOL !\n") + e.text());
        return std::nullopt;
    }
    return out;
}

// Returns an invalid colour (no background) for empty, unparsable or negative text, kUnpaid for
// text that parses to zero, and kPaid for anything positive.
QColor paymentColour(const QString &paidText)
{
    if (paidText.trimmed().isEmpty()) return {};
    const auto paid = parseMoneyText(paidText);
    if (!paid) return {};
    if (paid->isZero()) return kUnpaid;
    if (!paid->isNegative()) return kPaid;
    return {};
}

void SearchModel::setRows(QList<SearchRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    // colours_ is rebuilt inside the reset so it stays the same length as rows_, because data()
    // indexes it by row.
    colours_.clear();
    colours_.reserve(rows_.size());
    for (const SearchRow &r : rows_) colours_ << paymentColour(r.cells.value(ColValorPgto));
    endResetModel();
}

QString SearchModel::cell(int row, int column) const
{
    // A row out of range gives an empty string, and QStringList::value gives empty text for a
    // column out of range.
    return row >= 0 && row < rows_.size() ? rows_[row].cells.value(column) : QString();
}

// A flat table: only the invisible root has children.
int SearchModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int SearchModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : SearchColumnCount; }

QVariant SearchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return rows_.at(index.row()).cells.value(index.column());
    // The ID column is never coloured. The other columns take the row's colour only when it is
    // valid.
    if (role == Qt::BackgroundRole && index.column() != ColId) {
        const QColor &c = colours_.at(index.row());
        if (c.isValid()) return c;
    }
    return {};
}

QVariant SearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section beyond the list returns the title of a default-constructed definition.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return searchColumns().value(section).title;
    return {};
}

// ------------------------------------------------------------------ ficha picker

std::optional<QList<PickedVehicle>> searchFichaVehicles(ui::AppContext &ctx, bool byModel, const QString &text)
{
    // The text is upper-cased, and a plate search drops hyphens, so "abc-1234" is matched as
    // "ABC1234".
    QString value = text.trimmed().toUpper();
    if (!byModel) value.remove(u'-');
    // Text that is empty after trimming, or a plate made only of hyphens, stops the search with a
    // warning.
    if (value.isEmpty()) {
        ctx.messages->warning(QStringLiteral("Favor preencher o campo parâmetro !"));
        return std::nullopt;
    }
    // The escape clause is taken from the store connection's backend so that it matches the
    // pattern built by likeStartsWith.
    const QString escape = data::likeEscapeClause(ctx.store->backend());
    const QString condition = byModel ? QStringLiteral(" where TAT_MODELO like :parametro") + escape + QStringLiteral(" ORDER BY TAT_MODELO")
                                      : QStringLiteral(" where TAT_PLACA like :parametro") + escape + QStringLiteral(" ORDER BY TAT_PLACA");
    try {
        QList<PickedVehicle> out;
        // This search reads ctx.store, not the registry the payable search uses.
        data::Transaction t(*ctx.store);
        // The inner join keeps only vehicles that have a ficha. A plate with several fichas comes
        // back once per ficha.
        data::Query q(t,
                      QStringLiteral("SELECT TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR, "
                                     "TAT_COMBUSTIVEL, TFA_ID, TFA_STATUS_FICHA FROM AUTOMOVEL INNER JOIN FICHA_AUTOMOVEL ON "
                                     "(TFA_PLACA = TAT_PLACA)") +
                          condition,
                      QStringLiteral("busca da ficha do veículo"));
        q.bind(QStringLiteral("parametro"), data::likeStartsWith(value)).exec();
        while (q.next()) {
            PickedVehicle v;
            v.ficha = int(q.integer(QStringLiteral("TFA_ID")));
            v.plate = q.text(QStringLiteral("TAT_PLACA")).trimmed();
            v.make = q.text(QStringLiteral("TAT_MARCA")).trimmed();
            v.model = q.text(QStringLiteral("TAT_MODELO")).trimmed();
            v.yearMade = q.text(QStringLiteral("TAT_ANO_FABRICACAO")).trimmed();
            v.yearModel = q.text(QStringLiteral("TAT_ANO_MODELO")).trimmed();
            v.colour = q.text(QStringLiteral("TAT_COR")).trimmed();
            v.fuel = q.text(QStringLiteral("TAT_COMBUSTIVEL")).trimmed();
            v.status = q.text(QStringLiteral("TFA_STATUS_FICHA")).trimmed();
            out << v;
        }
        t.commit();
        return out;
    } catch (const data::DbError &e) {
        ctx.messages->error(QStringLiteral("Problemas com a busca da ficha do veículo, reporte o suporte ZOL !\n") + e.text());
        return std::nullopt;
    }
}

} // namespace zol::payables
