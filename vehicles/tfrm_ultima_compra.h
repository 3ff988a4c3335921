#pragma once
// "Última Compra": the customers whose latest purchase fell in a given year,
// the receipts of that purchase ("Detalhes da Compra"), a follow-up contact
// and the printout of names and phones ("Relatório de Venda").

#include "reports/report.h"
#include "ui/window_templates.h"
#include "vehicles/last_purchase.h"

#include <memory>

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zol::ui {
class Grid;
}

namespace zol::vehicles {

class Tfrm_rel_ultima_compra;

class Tfrm_ultima_compra : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_ultima_compra(ui::AppContext &ctx, QWidget *parent = nullptr);

    void search();
    void selectRow(int row);
    // Double-click: the receipts of the chosen sale (modal).
    void openDetail();
    // "Agendar contato" for the chosen row.
    void schedule();
    // The calendar's double-click: the date box takes its date.
    void pickDate(const QDate &date);
    void print();
    std::unique_ptr<Tfrm_rel_ultima_compra> report() const;

    ui::Grid *grid() const { return grid_; }
    QLineEdit *yearBox() const { return year_; }
    QLineEdit *dateBox() const { return date_; }
    QLabel *totalLabel() const { return total_; }
    QCalendarWidget *calendar() const { return calendar_; }

private:
    ui::AppContext &ctx_;
    LastPurchaseLogic logic_;
    QLineEdit *year_;
    QCalendarWidget *calendar_;
    QLineEdit *date_;
    ui::Grid *grid_;
    QLabel *total_;
    QList<LastPurchaseRow> rows_;
    std::optional<LastPurchaseRow> chosen_;
};

class Tfrm_ultima_compra_det : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_ultima_compra_det(ui::AppContext &ctx, qint64 ficha, QWidget *parent = nullptr);
    QPlainTextEdit *memo() const { return memo_; }
    QGroupBox *group() const { return group_; }

private:
    QGroupBox *group_;
    QPlainTextEdit *memo_;
};

class Tfrm_rel_ultima_compra : public reports::Report {
public:
    // rows: the grid's title row first, then its rows (name and three phones).
    Tfrm_rel_ultima_compra(const QString &year, const QList<QStringList> &rows, const QString &total,
                           reports::ReportEnvironment environment = {});
};

} // namespace zol::vehicles
