#pragma once
// The history of a vehicle: every HISTORICO line of its plate (ficha, date,
// "ENTRADA"/"SAIDA", description), descriptions wrapped in their cells.

#include "ui/window_templates.h"

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::vehicles {

class Tfrm_veiculo_historico : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_veiculo_historico(ui::AppContext &ctx, const QString &plate, QWidget *parent = nullptr);
    ui::Grid *grid() const { return grid_; }

private:
    ui::Grid *grid_;
};

} // namespace zol::vehicles
