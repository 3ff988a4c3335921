#pragma once
// The payables search: one row per installment with its payable's header,
// by period, by the vehicle's ficha or by the bank data of the payment,
// always of the store's own payables; and the ficha picker's vehicle search.

#include "common/money.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::payables {

enum class SearchMode { Period, Ficha, Bank };

// The boxes of the search window, as typed.
struct SearchParams {
    SearchMode mode = SearchMode::Period;
    QString from, to;          // "Do dia", "ao dia"
    bool byIssueDate = false;  // "Por Data de Emissão"
    QString status;            // "PAGO", "PENDENTE" or empty
    QString account, category, creditor;
    QString ficha;
    QString bank, agency, bankAccount, document;
};

// The grid's 18 columns, in order.
enum SearchColumn {
    ColId, ColConta, ColFicha, ColCategoria, ColCredor, ColDataDespesa, ColTitulo, ColIdPgto, ColVencimento, ColValor,
    ColDataPgto, ColValorPgto, ColFormaPgto, ColBanco, ColAgencia, ColContaCorrente, ColNumDoc, ColObservacao,
    SearchColumnCount
};

struct SearchColumnDef {
    QString title;
    int width;
};
const QList<SearchColumnDef> &searchColumns();

struct SearchRow {
    QStringList cells;   // SearchColumnCount texts, as shown
    Money amount;        // cpp_valor (0 without installment)
    Money paid;          // cpp_valor_pago (0 when NULL)
};

struct SearchResult {
    QList<SearchRow> rows;
    Money launched, paid;
    Money rest() const { return launched - paid; }
};

// Runs the search of the mode. Checks first (message, *focus = the box);
// nullopt when a check fails or the registry cannot be read.
std::optional<SearchResult> searchPayables(ui::AppContext &ctx, const SearchParams &params, QString *focus = nullptr);

// The colour of a row by its "Valor Pgto" text: pink when zero, light green
// when above zero, none when empty or not a number.
QColor paymentColour(const QString &paidText);

// The grid's rows: texts, the payment colour on every column but the first.
class SearchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setRows(QList<SearchRow> rows);
    const QList<SearchRow> &rows() const { return rows_; }
    QString cell(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<SearchRow> rows_;
    QList<QColor> colours_;
};

// ------------------------------------------------------------------ ficha picker

struct PickedVehicle {
    int ficha = 0;
    QString plate, make, model, yearMade, yearModel, colour, fuel, status;
};

// Vehicles with a ficha whose plate (or model) starts with the text, by
// plate (or model). An empty text shows "Favor preencher o campo parâmetro !".
std::optional<QList<PickedVehicle>> searchFichaVehicles(ui::AppContext &ctx, bool byModel, const QString &text);

} // namespace zol::payables
