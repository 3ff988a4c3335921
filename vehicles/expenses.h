#pragma once
// The expense and cost windows' rules: a ficha's expense rows (list, add,
// correct, delete), the values its cost estimate starts from, and posting the
// estimated taxes as an expense. Every write keeps TFA_TT_DESPESA equal to
// the sum of the rows, in the same transaction.

#include "common/money.h"
#include "vehicles/deal_sheet.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

// What the deal sheet hands to the windows of its costs: the ficha shown and
// its vehicle.
struct CostContext {
    qint64 ficha = 0;
    QString plate;
    VehicleInfo vehicle;
};

struct ExpenseRow {
    qint64 id = 0;
    QDate date;
    QString user;
    QString description;
    Money value;
};

struct ExpenseList {
    QList<ExpenseRow> rows;
    Money total;    // "Total Geral"
    Money taxes;    // "Total Impostos": the "IMPOSTOS" rows
    Money others;   // "Total Despesas"
};

// What the cost estimate of a ficha starts from.
struct CostBasis {
    Money purchase;   // TFA_VLR_COMPRA
    Money expenses;   // sum of the expense rows
    Money sale;       // TFA_VLR_VENDA
};

class ExpenseLogic {
public:
    enum class Field { None, Description, Value };

    ExpenseLogic(ui::AppContext &ctx, qint64 ficha) : ctx_(ctx), ficha_(ficha) {}

    ExpenseList list();
    // A new row (editingId 0: today, the session's login) or the correction of
    // a row, after the same checks; false with the field to focus after the
    // check's message.
    bool save(qint64 editingId, const QString &description, const QString &value, Field *focus = nullptr);
    // Asks "Você tem certeza que deseja excluir o registro?"; true when the row
    // was deleted.
    bool remove(qint64 id);

    CostBasis costBasis();
    // An "IMPOSTOS" row of the amount, rounded to the cent.
    void postTaxes(Money total);

private:
    void insert(const QString &description, Money value);
    ui::AppContext &ctx_;
    qint64 ficha_;
};

} // namespace zol::vehicles
