#pragma once
// "Detalhes das Despesas": the line items of one payable (quantity,
// description, unit price, total) compared with the payable's total.

#include "payables/payables.h"
#include "ui/window_templates.h"

class QLabel;
class QLineEdit;

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::payables {

class Tfrm_contas_pagar_det : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_contas_pagar_det(ui::AppContext &ctx, QWidget *parent = nullptr);

    void setPayable(qint64 id, Money total);
    // Leaving "Valor Unitário": "Valor Total" = quantity × unit price.
    bool computeTotal();
    bool save();
    bool remove();
    void clearBoxes();
    void loadRow(int row);
    void refresh();

    ItemForm form() const;
    void setForm(const ItemForm &form);
    ui::Grid *grid() const { return grid_; }
    QString totalText(const char *box) const;
    // What closing says about the items against the payable's total.
    QStringList closingMessages() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ui::AppContext &ctx_;
    PayablesLogic logic_;
    qint64 payable_ = 0;
    Money total_;
    Money launched_;
    int count_ = 0;
    QLineEdit *idd_, *payableBox_, *quantity_, *description_, *unit_, *itemTotal_;
    ui::Grid *grid_;
    QLabel *records_;
    QLineEdit *registered_, *launchedBox_, *balance_;
};

} // namespace zol::payables
