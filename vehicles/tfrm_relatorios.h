#pragma once
// "Impressões": the report chooser of the stock list ("Imprimir"). Every
// option prints the stock list's current list: the salesmen's listing, the
// cost report after the expense totals are brought up to date, the sales
// audit, the adverts and the simplified sales.

#include "ui/window_templates.h"
#include "vehicles/stock_list.h"

#include <functional>

class QRadioButton;

namespace zol::reports {
class Report;
}

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

// What the stock list hands the chooser.
struct StockPrintInput {
    QList<StockRow> rows;      // the grid, in its order
    StockQuery list;           // the statement of the list shown
    QString periodFrom, periodTo;   // the period boxes as typed
};

// "Gerencia": TFA_TT_DESPESA of every listed ficha brought to the sum of its
// expenses, all in one transaction (nothing is written for an empty list).
void recomputeListedExpenses(data::Database &store, const QList<StockRow> &rows);

class Tfrm_relatorios : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    enum class Option { Vendedor, Gerencia, Diretoria, Anuncio, VendasSimplificado };

    Tfrm_relatorios(ui::AppContext &ctx, StockPrintInput input, QWidget *parent = nullptr);

    void setOption(Option option);
    Option option() const;
    // "Imprimir": the chosen report, after the access check.
    void print();
    // Where a report goes: the preview unless set (snapshots, tests).
    void setOutput(std::function<void(const reports::Report &)> output) { output_ = std::move(output); }

    static bool needsPrivilege(Option option) { return option != Option::Vendedor; }
    // "Relatorio de: " of the cost report.
    static QString listCaption(const StockPrintInput &input);

private:
    void send(const reports::Report &report, QWidget *parent);

    ui::AppContext &ctx_;
    StockPrintInput input_;
    QList<QRadioButton *> options_;
    std::function<void(const reports::Report &)> output_;
};

} // namespace zol::vehicles
