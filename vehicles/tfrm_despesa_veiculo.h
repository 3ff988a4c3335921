#pragma once
// "Despesas do Veículo": the expenses of the deal sheet's ficha.

#include "vehicles/expenses.h"
#include "ui/window_templates.h"

class QLineEdit;

namespace zol::ui {
class Grid;
}

namespace zol::vehicles {

class Tfrm_despesa_veiculo : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_despesa_veiculo(ui::AppContext &ctx, const CostContext &ficha, QWidget *parent = nullptr);

    // Lists the rows and the three totals.
    void list();
    // Double-click: the row goes into the edit line to be corrected.
    void editRow(int row);
    // "Salvar Despesa": the edit line as a new row, or the row being corrected.
    bool save();
    // "Deletar Despesa": the selected row, after the question.
    void removeSelected();
    // The expense sheet (preview).
    void print();

    ui::Grid *grid() const { return grid_; }
    qint64 editingId() const { return editingId_; }

private:
    void clearEditLine();

    ui::AppContext &ctx_;
    CostContext ficha_;
    ExpenseLogic logic_;
    ui::Grid *grid_;
    QLineEdit *total_, *taxes_, *others_;
    QLineEdit *description_, *value_;
    qint64 editingId_ = 0;
};

} // namespace zol::vehicles
