#pragma once
// "Pagamentos": the installments of one payable, one by one: typed,
// changed, deleted, settled or duplicated month by month. Every change
// rewrites the payable's total paid and is announced to the payable window.

#include "payables/payables.h"
#include "ui/window_templates.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::payables {

class InstallmentBoxes;

class Tfrm_contas_pagar_pagamentos : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_contas_pagar_pagamentos(ui::AppContext &ctx, QWidget *parent = nullptr);

    // The payable whose installments the window shows, with its total.
    void setPayable(qint64 id, Money total);
    // Loads one of the list's installments into the boxes (the double click).
    void loadInstallment(qint64 id);
    void loadRow(int row);
    bool save();          // "Salvar Registro"
    void clearBoxes();    // "Novo Registro"
    bool remove();        // "Apagar Registro"
    bool duplicate();     // "Duplicar"
    void refresh();

    InstallmentBoxes *boxes() const { return boxes_; }
    ui::Grid *grid() const { return grid_; }
    QString totalText(const char *box) const;

signals:
    void installmentsChanged(qint64 payable);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void changed();

    ui::AppContext &ctx_;
    PayablesLogic logic_;
    qint64 payable_ = 0;
    Money total_;
    InstallmentBoxes *boxes_;
    QPushButton *delete_;
    QLineEdit *copies_;
    ui::Grid *grid_;
    QLabel *records_;
    QLineEdit *registered_, *launched_, *difference_, *paid_, *rest_;
};

} // namespace zol::payables
