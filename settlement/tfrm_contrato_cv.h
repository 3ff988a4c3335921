#pragma once
// "Contrato de Compra e Venda de Veículos": the contract of the deal, opened
// by "Contrato" of the purchase and sale windows. It writes the purchase-and-
// sale contract with the clauses of the model clicked in the list, or the
// consignment contract of a vehicle received.

#include "settlement/contracts.h"
#include "ui/window_templates.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace zol::ui {
class Grid;
}

namespace zol::settlement {

class Tfrm_contrato_cv : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_contrato_cv(ui::AppContext &ctx, const ContractInput &input, QWidget *parent = nullptr);

    // "Imprimir Contrato" of the two groups.
    ContractLogic::Outcome GerarContrato();
    ContractLogic::Outcome GerarConsignacao();

    // The boxes as typed and the model clicked.
    ContractOptions options() const;
    void selectModel(int row);
    // Double click: the model's articles, read only.
    void showArticles(int row);

    ui::Grid *models() const { return models_; }

private:
    ui::AppContext &ctx_;
    ContractLogic logic_;
    ContractInput input_;
    QLineEdit *taxes_, *theft_, *fines_, *lien_, *others_;
    QPlainTextEdit *remarks_, *articles_;
    ui::Grid *models_;
    QCheckBox *possessor_, *replace_, *replaceConsigned_;
    std::optional<qint64> model_;
};

} // namespace zol::settlement
