#pragma once
// "Todas as NF-e": every column of NOTA_FISCAL in a grid for inspection and
// direct correction. The rows are read without the two XML texts (an
// excerpt stands in their cells); the full text is read when a cell of them
// is edited. Edits are held in the model until they are posted, all in one
// transaction.

#include <QtCore/QAbstractTableModel>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace zol::data {
class Database;
}
namespace zol::customers {
struct City;
}

namespace zol::app {

struct InvoiceListColumn {
    QString column;
    QString title;
};
// The 75 columns of the list, in order, with their titles.
const QList<InvoiceListColumn> &invoiceListColumns();

// The orders a title click may ask for; nullopt for other columns.
std::optional<QString> invoiceListOrder(const QString &column);

class InvoiceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit InvoiceListModel(data::Database &store, QObject *parent = nullptr);

    // Reads every invoice in the order given (a column of invoiceListOrder,
    // or the default emission date and number), or the invoices of one
    // number (digits only; anything else finds nothing).
    void loadAll(const QString &orderColumn = {});
    void loadNumber(const QString &digits);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The text shown for the cell (dates "dd/mm/yyyy", numbers with a comma).
    QString text(int row, const QString &column) const;
    int columnOf(const QString &column) const;
    int rowOfId(qint64 id) const;
    qint64 idAt(int row) const;
    bool hasPendingChanges() const { return !changed_.isEmpty(); }

    // Before an XML cell is edited: its whole text replaces the excerpt.
    void loadCell(const QModelIndex &index);
    // Sets the city columns of a row (pending): TNF_CIDADE upper case,
    // TNF_UF, TNF_CUF_DEST, TNF_CMUNIC_DEST.
    void applyCity(int row, const customers::City &city);
    // Writes the pending changes in one transaction; a text that is not a
    // number or date of its column is refused with its message (*error) and
    // nothing is written. Throws DbError.
    bool post(QString *error);
    void cancel();

private:
    void load(const QString &where, const QString &order, const QVariantMap &binds);
    QString fullText(qint64 id, const QString &column);

    data::Database &store_;
    QList<QVariantList> rows_;
    QHash<int, QVariantList> original_;         // rows changed: their values as read
    QSet<QPair<int, int>> changed_;              // (row, column) edited
    QSet<QPair<int, int>> blobLoaded_;           // XML cells read whole
};

} // namespace zol::app
