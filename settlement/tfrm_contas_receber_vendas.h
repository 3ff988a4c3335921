#pragma once
// "Contas a Receber de Vendas": the receipts of sales of a period by kind and
// status with their total; a click picks a receipt for "Baixar", a double
// click opens it in "Contas a receber vendas - Editar".

#include "settlement/receivables_follow_up.h"
#include "ui/window_templates.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zol::ui {
class Grid;
}

namespace zol::settlement {

class Tfrm_contas_receber_vendas_editar;

class Tfrm_contas_receber_vendas : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_contas_receber_vendas(ui::AppContext &ctx, QWidget *parent = nullptr);

    // The search button.
    void search();
    // A click on a list row: its ID into "N.º do Documento".
    void selectRow(int row);
    // "Baixar".
    void baixar();
    // A double click: the editing window of the row (one instance, given the row).
    Tfrm_contas_receber_vendas_editar *edit(int row);

    QLineEdit *startBox() const { return start_; }
    QLineEdit *endBox() const { return end_; }
    QComboBox *kindBox() const { return kind_; }
    QComboBox *statusBox() const { return status_; }
    QComboBox *baixaBox() const { return baixa_; }
    QLineEdit *documentBox() const { return document_; }
    QLineEdit *totalBox() const { return total_; }
    QLabel *countLabel() const { return count_; }
    ui::Grid *grid() const { return grid_; }
    const QList<Receivable> &rows() const { return rows_; }

private:
    ui::AppContext &ctx_;
    ReceivablesFollowUp logic_;
    QList<Receivable> rows_;            // the listed receipts, in grid order
    int selected_ = -1;
    QLineEdit *start_;
    QLineEdit *end_;
    QComboBox *kind_;
    QComboBox *status_;
    QLineEdit *document_;
    QComboBox *baixa_;
    ui::Grid *grid_;
    QLabel *count_;
    QLineEdit *total_;
};

// "Contas a receber vendas - Editar": one receipt's details corrected.
class Tfrm_contas_receber_vendas_editar : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_contas_receber_vendas_editar(ui::AppContext &ctx, const Receivable &row, QWidget *parent = nullptr);

    // Shows a receipt in the boxes (the follow-up's double click).
    void setRow(const Receivable &row);
    const Receivable &row() const { return row_; }
    // The save button; the window stays open.
    bool save();

    QLineEdit *box(const QString &objectName) const;

private:
    ui::AppContext &ctx_;
    ReceivablesFollowUp logic_;
    Receivable row_;
    QLineEdit *id_, *ficha_, *plate_, *type_, *date_, *status_, *customer_;
    QLineEdit *description_, *installment_, *due_, *value_, *bank_, *branch_, *account_, *document_;
};

} // namespace zol::settlement
