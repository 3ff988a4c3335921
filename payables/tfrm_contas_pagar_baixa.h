#pragma once
// "Contas à Pagar -  Baixa": settles one installment of the store (payment
// date, amount paid, method and bank data); the window stays open.

#include "ui/window_templates.h"

namespace zol::ui {
struct AppContext;
}

namespace zol::payables {

class InstallmentBoxes;

class Tfrm_contas_pagar_baixa : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_contas_pagar_baixa(ui::AppContext &ctx, QWidget *parent = nullptr);

    bool loadInstallment(qint64 id);
    bool save();   // "Salvar Registro"
    InstallmentBoxes *boxes() const { return boxes_; }

private:
    ui::AppContext &ctx_;
    InstallmentBoxes *boxes_;
};

} // namespace zol::payables
