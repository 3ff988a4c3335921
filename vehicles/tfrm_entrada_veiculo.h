#pragma once
// "Entrada do Veículo - comprou de": from whom the store bought the vehicle
// of a ficha, for how much, and in which condition it came.

#include "vehicles/deal_side_window.h"

namespace zol::vehicles {

class Tfrm_entrada_veiculo : public DealSideWindow {
    Q_OBJECT
public:
    Tfrm_entrada_veiculo(ui::AppContext &ctx, const FichaContext &context, QWidget *parent = nullptr);
};

} // namespace zol::vehicles
