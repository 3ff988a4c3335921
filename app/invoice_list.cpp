/*
 * Backs a grid that shows every NOTA_FISCAL column and lets cells be corrected in place. The
 * column list fixes both the display order and the model's column indexes. load builds a select
 * over that list, cuts each XML column to an excerpt, copies the result into rows_ and resets the
 * model. setData keeps edits in rows_, saving each touched row as read in original_ and each cell
 * in changed_. post validates every changed cell and then writes one UPDATE per row in a single
 * transaction; cancel puts the saved rows back.
 */
#include "app/invoice_list.h"

#include "customers/searches.h"
#include "data/database.h"
#include "data/schema_columns.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtGui/QColor>

namespace zol::app {

namespace {

// Key is read-only and Xml is read as an excerpt. The other kinds choose the display format in
// displayText and the conversion in post.
enum class Kind { Key, Text, Integer, Number, Date, Xml };

// Any column not named here falls back to Text, which post checks only against the schema width.
Kind kindOf(const QString &c)
{
    if (c == QLatin1String("TNF_ID")) return Kind::Key;
    if (c == QLatin1String("TNF_DATA_EMISSAO") || c == QLatin1String("TNF_DATA_SAIDA_ENTRADA")) return Kind::Date;
    if (c == QLatin1String("TNF_COD_CFOP") || c == QLatin1String("TNF_QUANTIDADE") || c == QLatin1String("TNF_ORIGEM_PRODUTO") ||
        c == QLatin1String("TNF_N_FICHA"))
        return Kind::Integer;
    if (c.startsWith(QLatin1String("TNF_VLR_")) || c.startsWith(QLatin1String("TNF_BC_")) || c == QLatin1String("TNF_ALIQ_ICMS") ||
        c == QLatin1String("TNF_OUTRAS_DESP_ACESS"))
        return Kind::Number;
    if (c == QLatin1String("TNF_XML_SEM_ASSINAR") || c == QLatin1String("TNF_XML_ASSINADO")) return Kind::Xml;
    return Kind::Text;
}

// Characters of each XML text that load reads. An excerpt that reaches this length shows a
// trailing ellipsis until its full text is loaded.
constexpr int kExcerpt = 80;

// The list holds TNF_VERSAO twice, but the select must name it once. load later maps both grid
// columns to the same result column by name.
QStringList distinctColumns()
{
    QStringList out;
    for (const InvoiceListColumn &c : invoiceListColumns())
        if (!out.contains(c.column)) out << c.column;
    return out;
}

// A null or invalid value shows as empty text for every kind.
QString displayText(const QVariant &v, Kind kind)
{
    if (!v.isValid() || v.isNull()) return {};
    switch (kind) {
    case Kind::Date: {
        // Accepts a date or a timestamp and keeps only the date part.
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case Kind::Number: {
        // Formats with four decimals and then trims zeros. 12.5 becomes "12.5000", then "12.5",
        // then "12,5". 100 becomes "100.0000", then "100.", then "100", because the zero loop
        // stops at the point.
        QString t = QString::number(v.toDouble(), 'f', 4);
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
        return t.replace(u'.', u',');
    }
    case Kind::Key:
    case Kind::Integer: return QString::number(v.toLongLong());
    case Kind::Text:
    case Kind::Xml: break;
    }
    return v.toString();
}

} // namespace

// Built once by a lambda on the first call. TNF_ID must stay first, because idAt reads the id from
// column 0 of each row.
const QList<InvoiceListColumn> &invoiceListColumns()
{
    static const QList<InvoiceListColumn> columns = [] {
        const char *pairs[][2] = {
            {"TNF_ID", "ID"}, {"TNF_N_NOTA", "N. Nota"}, {"TNF_ENTRADA", "E"}, {"TNF_SAIDA", "S"}, {"TNF_COD_CFOP", "CFOP"},
            {"TNF_DATA_EMISSAO", "Emissão"}, {"TNF_DATA_SAIDA_ENTRADA", "Saída"}, {"TNF_HORA_SAIDA", "Hora"},
            {"TNF_NOME_RSOCIAL", "Razão Social"}, {"TNF_ENDERECO", "Endereço"}, {"TNF_NUMERO", "Número"},
            {"TNF_BAIRRO", "Bairro"}, {"TNF_CEP", "CEP"}, {"TNF_CIDADE", "Cidade"}, {"TNF_UF", "UF"},
            {"TNF_CPF_CNPJ", "CPF/CNPJ"}, {"TNF_IE", "RG/IE"}, {"TNF_COD_PRODUTO", "Placa"},
            {"TNF_DESCRICAO_PRODUTO", "Descrição"}, {"TNF_SIT_TRIB", "CST"}, {"TNF_UNIDADE", "Unid."},
            {"TNF_QUANTIDADE", "Qtd."}, {"TNF_VLR_UNITARIO", "Vlr. Unit."}, {"TNF_VLR_TOTAL", "Vlr. Total"},
            {"TNF_ALIQ_ICMS", "Aliq. ICMS"}, {"TNF_BC_ICMS", "BC ICMS"}, {"TNF_VLR_ICMS", "Vlr. ICMS"},
            {"TNF_BC_ICMS_SUBSTITUICAO", "BC ICMS Subst."}, {"TNF_VLR_ICMS_SUBSTITUICAO", "Vlr. ICMS Subst."},
            {"TNF_VLR_TT_PRODUTO", "Vlr.Total Prod."}, {"TNF_VLR_FRETE", "Vlr. Frete"}, {"TNF_VLR_SEGURO", "Vlr. Seguro"},
            {"TNF_OUTRAS_DESP_ACESS", "Outras Desp."}, {"TNF_VLR_TT_IPI", "Vlr. TT IPI"}, {"TNF_VLR_TT_NOTA", "Vlr. TT Nota"},
            {"TNF_DADOS_ADICIONAIS", "Dados Adicionais"}, {"TNF_OBSERVACAO", "Observação"}, {"TNF_N_FICHA", "N. Ficha"},
            {"TNF_FECHADA", "Status"}, {"TNF_NF_COMPLEMENTAR", "NF Compl."}, {"TNF_TELEFONE", "Telefone"},
            {"TNF_COMPLEMENTO", "Complemento"}, {"TNF_CANCELADA", "Cancelada"}, {"TNF_MOTIVO_CANCEL", "Motivo Cancelamento"},
            {"TNF_DETALHE_PRODUTO", "Detalhe do Produto"}, {"TNF_NFE_DEST_ICMS", "Dest. ICMS"}, {"TNF_NF_BAIEIRO", "Tutor NF"},
            {"TNF_NOME_BAIEIRO", "Nome Tutor NF"}, {"TNF_TIPO_NF", "Tipo NF"}, {"TNF_FUNCAO_REGISTRO", "Função Reg."},
            {"TNF_CNPJ_FORNECEDOR", "CNPJ Fornecedor NF"}, {"TNF_MODELO", "Modelo"}, {"TNF_SERIE", "Série"},
            {"TNF_FORMA_PGTO", "Forma de Pgto"}, {"TNF_FORMA_EMISSAO", "Forma Emissão"},
            {"TNF_FINALIDADE_EMISSAO", "Finalidade Emissão"}, {"TNF_PRINT_DANFE", "Print DANFE"}, {"TNF_CHAVE", "Chave"},
            {"TNF_DV_CHAVE_ACESSO", "DV Chave"}, {"TNF_AMBIENTE", "Ambiente"}, {"TNF_VERSAO", "Versão"},
            {"TNF_ID_KEY_ACESSO", "ID Key Acesso"}, {"TNF_ORIGEM_PRODUTO", "Origem"}, {"TNF_NCM", "NCM"},
            {"TNF_CMUNIC_DEST", "Cod. Muc. Dest."}, {"TNF_CUF_DEST", "Cod. UF Muc. Dest"}, {"TNF_PROTOCOLO", "Protocolo NFe"},
            {"TNF_STATUS_NFE", "Status NFe"}, {"TNF_RECIBO", "Recibo NFe"}, {"TNF_XML_SEM_ASSINAR", "XML Sem Assinatura"},
            {"TNF_XML_ASSINADO", "XML Assinado"}, {"TNF_VERSAO", "Versão XML"}, {"TNF_NREF", "NFe de Referencia"},
            {"TNF_DEST_INDIEDEST", "Indicador da IE do Dest."}, {"TNF_BC_INTER", "Base Redução"}};
        QList<InvoiceListColumn> list;
        for (const auto &p : pairs) list.append({QLatin1String(p[0]), QString::fromUtf8(p[1])});
        return list;
    }();
    return columns;
}

// Both forms end with TNF_ID, so rows with equal keys keep a stable order.
std::optional<QString> invoiceListOrder(const QString &column)
{
    if (column == QLatin1String("TNF_ID") || column == QLatin1String("TNF_DATA_EMISSAO") ||
        column == QLatin1String("TNF_NOME_RSOCIAL"))
        return column + QStringLiteral(", TNF_ID");
    // numbers by value (9 before 10) without failing on a number typed with letters
    if (column == QLatin1String("TNF_N_NOTA")) return QStringLiteral("char_length(trim(TNF_N_NOTA)), trim(TNF_N_NOTA), TNF_ID");
    return std::nullopt;
}

InvoiceListModel::InvoiceListModel(data::Database &store, QObject *parent) : QAbstractTableModel(parent), store_(store) {}

// Rows are read into a local list, and the transaction commits before the model is reset. An
// exception from the query therefore leaves the previous rows and pending edits untouched. A
// successful load drops every pending edit and every XML cell read whole.
void InvoiceListModel::load(const QString &where, const QString &order, const QVariantMap &binds)
{
    QStringList select;
    for (const QString &c : distinctColumns()) {
        // Only the first kExcerpt characters are fetched. The excerpt is aliased back to the
        // column's own name so that columnIndex still finds it.
        if (kindOf(c) == Kind::Xml)
            select << QStringLiteral("cast(substring(%1 from 1 for %2) as varchar(%2)) as %1").arg(c).arg(kExcerpt);
        else
            select << c;
    }
    QList<QVariantList> rows;
    {
        data::Transaction t(store_);
        data::Query q(t, QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from NOTA_FISCAL ") + where +
                             QStringLiteral(" order by ") + order,
                      QStringLiteral("relação de notas fiscais"));
        for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
        q.exec();
        QList<int> indexes;
        // There is one index per list entry, not per selected column. Each row therefore has as
        // many values as the grid has columns, and the repeated TNF_VERSAO is read twice from one
        // result column.
        for (const InvoiceListColumn &c : invoiceListColumns()) indexes << q.columnIndex(c.column);
        while (q.next()) {
            QVariantList row;
            row.reserve(indexes.size());
            for (int i : indexes) row << q.value(i);
            rows << row;
        }
        t.commit();
    }
    beginResetModel();
    rows_ = std::move(rows);
    original_.clear();
    changed_.clear();
    blobLoaded_.clear();
    endResetModel();
}

void InvoiceListModel::loadAll(const QString &orderColumn)
{
    const std::optional<QString> order = invoiceListOrder(orderColumn);
    // A column without a defined order, including an empty name, falls back to emission date, then
    // number, then id.
    load({}, order ? *order : QStringLiteral("TNF_DATA_EMISSAO, TNF_N_NOTA, TNF_ID"), {});
}

void InvoiceListModel::loadNumber(const QString &digits)
{
    const QString number = digits.trimmed();
    // Any character other than an ASCII digit, such as "12a", loads an empty list through a
    // condition that is never true. The model is still reset.
    for (QChar c : number)
        if (!c.isDigit() || c.unicode() > 127) {
            load(QStringLiteral("where 1 = 0"), QStringLiteral("TNF_ID"), {});
            return;
        }
    // A blank input passes the check and is looked up as an empty number.
    load(QStringLiteral("where TNF_N_NOTA = :n"), QStringLiteral("TNF_ID"), {{QStringLiteral("n"), number}});
}

int InvoiceListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int InvoiceListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(invoiceListColumns().size()); }

// An unknown column name or a row out of range gives empty text.
QString InvoiceListModel::text(int row, const QString &column) const
{
    const int c = columnOf(column);
    if (row < 0 || row >= rows_.size() || c < 0) return {};
    return displayText(rows_[row][c], kindOf(column));
}

int InvoiceListModel::columnOf(const QString &column) const
{
    const auto &cols = invoiceListColumns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].column == column) return i;
    return -1;
}

int InvoiceListModel::rowOfId(qint64 id) const
{
    for (int r = 0; r < rows_.size(); ++r)
        if (idAt(r) == id) return r;
    return -1;
}

// Gives 0 for a row out of range.
qint64 InvoiceListModel::idAt(int row) const { return row >= 0 && row < rows_.size() ? rows_[row][0].toLongLong() : 0; }

QVariant InvoiceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const QString column = invoiceListColumns()[index.column()].column;
    const QVariant &v = rows_[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        QString t = displayText(v, kindOf(column));
        // An excerpt exactly kExcerpt long also gets the ellipsis, since the model cannot tell
        // whether the text continued.
        if (kindOf(column) == Kind::Xml && !blobLoaded_.contains({index.row(), index.column()}) && t.size() >= kExcerpt)
            t += QStringLiteral("…");
        // The display is capped at 200 characters with line breaks flattened. EditRole below
        // returns the whole cell text.
        return t.left(200).replace(u'\n', u' ');
    }
    case Qt::EditRole: return displayText(v, kindOf(column));
    case Qt::BackgroundRole:
        // record numbers from 1: odd rows money green, even rows cream
        return (index.row() + 1) % 2 == 1 ? QColor(192, 220, 192) : QColor(255, 251, 240);
    case Qt::ForegroundRole: return QColor(Qt::black);
    default: return {};
    }
}

QVariant InvoiceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return invoiceListColumns().value(section).title;
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

Qt::ItemFlags InvoiceListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Every column except TNF_ID is editable.
    if (index.isValid() && kindOf(invoiceListColumns()[index.column()].column) != Kind::Key) f |= Qt::ItemIsEditable;
    return f;
}

// Reads one column of one invoice in its own transaction. An unknown id gives an empty string.
QString InvoiceListModel::fullText(qint64 id, const QString &column)
{
    // the whole XML only for the cell being edited; column from the fixed list
    data::Transaction t(store_);
    data::Query q(t, QStringLiteral("select %1 from NOTA_FISCAL where TNF_ID = :id").arg(column), QStringLiteral("XML da nota fiscal"));
    q.bind(QStringLiteral("id"), id).exec();
    const QString text = q.next() ? q.text(column) : QString();
    t.commit();
    return text;
}

void InvoiceListModel::loadCell(const QModelIndex &index)
{
    if (!index.isValid()) return;
    const QString column = invoiceListColumns()[index.column()].column;
    // Non-XML cells and cells already read whole are left alone, so each cell costs at most one
    // query until the next load.
    if (kindOf(column) != Kind::Xml || blobLoaded_.contains({index.row(), index.column()})) return;
    rows_[index.row()][index.column()] = fullText(idAt(index.row()), column);
    blobLoaded_.insert({index.row(), index.column()});
    emit dataChanged(index, index);
}

bool InvoiceListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid()) return false;
    const int row = index.row();
    const QString column = invoiceListColumns()[index.column()].column;
    if (kindOf(column) == Kind::Key) return false;
    // A row's values are saved only on its first edit, so cancel restores what was read rather
    // than an earlier edit.
    if (!original_.contains(row)) original_.insert(row, rows_[row]);
    // a column shown twice (TNF_VERSAO) changes in both places
    const auto &cols = invoiceListColumns();
    for (int c = 0; c < cols.size(); ++c) {
        if (cols[c].column != column) continue;
        // The value is stored as text whatever the column kind; post converts it back.
        rows_[row][c] = value.toString();
        changed_.insert({row, c});
        // An edited XML cell counts as whole, so post writes it instead of skipping it as an
        // unread excerpt.
        if (kindOf(column) == Kind::Xml) blobLoaded_.insert({row, c});
        emit dataChanged(this->index(row, c), this->index(row, c));
    }
    return true;
}

void InvoiceListModel::applyCity(int row, const customers::City &city)
{
    if (row < 0 || row >= rows_.size()) return;
    // columnOf gives -1 for a missing name, which makes an invalid index that setData rejects.
    setData(index(row, columnOf(QStringLiteral("TNF_CIDADE"))), city.city.toUpper());
    setData(index(row, columnOf(QStringLiteral("TNF_UF"))), city.state);
    setData(index(row, columnOf(QStringLiteral("TNF_CUF_DEST"))), city.stateCode);
    setData(index(row, columnOf(QStringLiteral("TNF_CMUNIC_DEST"))), city.ibge);
}

bool InvoiceListModel::post(QString *error)
{
    // every pending cell is checked before anything is written
    struct Update {
        qint64 id;
        QVariantMap values;
    };
    QHash<int, Update> updates;
    // Edits to TNF_UF and TNF_VLR_FRETE on row 3 gather into one Update for row 3, keyed by column
    // name. The duplicated TNF_VERSAO therefore ends up as a single assignment.
    for (const auto &[row, c] : std::as_const(changed_)) {
        const InvoiceListColumn &col = invoiceListColumns()[c];
        const QString text = rows_[row][c].toString().trimmed();
        QVariant value;
        bool ok = true;
        switch (kindOf(col.column)) {
        case Kind::Key: continue;
        case Kind::Integer:
            // An empty cell leaves value null, to be bound as SQL null. Text such as "12a" fails
            // toLongLong and clears ok.
            if (!text.isEmpty()) value = text.toLongLong(&ok);
            break;
        case Kind::Number:
            if (!text.isEmpty()) {
                QString t = text;
                // Text with a comma is read in Brazilian form: "1.234,56" drops the dots and
                // becomes 1234.56. Without a comma, "12.5" is parsed as it is.
                if (t.contains(u',')) t = t.remove(u'.').replace(u',', u'.');
                value = t.toDouble(&ok);
            }
            break;
        case Kind::Date:
            if (!text.isEmpty()) {
                const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
                ok = d.isValid();
                value = d;
            }
            break;
        case Kind::Text: {
            const int width = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("NOTA_FISCAL"), col.column);
            // The width is checked on the untrimmed text, and a width of zero or less skips the
            // check. An empty text is written as null.
            if (width > 0 && rows_[row][c].toString().size() > width) {
                *error = QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres !").arg(col.title).arg(width);
                return false;
            }
            if (!rows_[row][c].toString().isEmpty()) value = rows_[row][c].toString();
            break;
        }
        case Kind::Xml:
            // An XML cell never read whole is not written, so an excerpt cannot overwrite the
            // stored text.
            if (!blobLoaded_.contains({row, c})) continue;
            if (!rows_[row][c].toString().isEmpty()) value = rows_[row][c].toString();
            break;
        }
        if (!ok) {
            *error = QStringLiteral("Valor inválido no campo \"%1\" !").arg(col.title);
            return false;
        }
        Update &u = updates[row];
        u.id = idAt(row);
        u.values.insert(col.column, value);
    }
    // Writing starts only after every cell has passed. All row updates share this transaction and
    // commit together.
    data::Transaction t(store_);
    for (const Update &u : std::as_const(updates)) {
        QStringList sets;
        for (auto it = u.values.begin(); it != u.values.end(); ++it) sets << it.key() + QStringLiteral(" = :") + it.key();
        data::Query q(t, QStringLiteral("update NOTA_FISCAL set ") + sets.join(QStringLiteral(", ")) +
                             QStringLiteral(" where TNF_ID = :tnf_id_antigo"),
                      QStringLiteral("correção da nota fiscal"));
        for (auto it = u.values.begin(); it != u.values.end(); ++it) {
            if (it.value().isNull() || !it.value().isValid()) q.bindNull(it.key());
            else q.bind(it.key(), it.value());
        }
        q.bind(QStringLiteral("tnf_id_antigo"), u.id).exec();
    }
    t.commit();
    // blobLoaded_ is kept, so XML cells read whole keep their full text after posting.
    original_.clear();
    changed_.clear();
    return true;
}

void InvoiceListModel::cancel()
{
    // Each edited row goes back to the values saved on its first edit. A single change signal then
    // covers the whole grid, but only if something was restored.
    for (auto it = original_.begin(); it != original_.end(); ++it) rows_[it.key()] = it.value();
    const bool any = !original_.isEmpty();
    original_.clear();
    changed_.clear();
    if (any) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

} // namespace zol::app
