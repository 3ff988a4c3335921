#pragma once
// "Translado do Veículo": the transfer log of the deal sheet's ficha.

#include "ui/window_templates.h"
#include "vehicles/transfers.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zol::ui {
class Grid;
}

namespace zol::vehicles {

class Tfrm_translado : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_translado(ui::AppContext &ctx, qint64 ficha, QWidget *parent = nullptr);

    void list();
    bool save();
    // "Excluir": the double-clicked row.
    void removeChosen();
    void chooseRow(int row);

    ui::Grid *grid() const { return grid_; }

private:
    ui::AppContext &ctx_;
    TransferLogic logic_;
    ui::Grid *grid_;
    QLineEdit *date_, *description_;
    QPushButton *delete_;
    QLabel *total_;
    qint64 chosenId_ = 0;
};

} // namespace zol::vehicles
