#pragma once
// "Saída do Veículo - vendeu para": to whom, by which seller and for how much
// the vehicle of a ficha was sold. Saving marks the ficha "VENDIDO".

#include "vehicles/deal_side_window.h"

namespace zol::vehicles {

class Tfrm_saida_veiculo : public DealSideWindow {
    Q_OBJECT
public:
    Tfrm_saida_veiculo(ui::AppContext &ctx, const FichaContext &context, QWidget *parent = nullptr);
};

} // namespace zol::vehicles
