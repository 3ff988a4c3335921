#pragma once
// "Tabela de ILA": a window with nothing on it yet (the month ILA rates are
// kept in the registry's Banco_Ila, outside the program).

#include "ui/window_templates.h"

namespace zol::commission {

class Tfrm_zuzodo_ila : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_zuzodo_ila(QWidget *parent = nullptr);
};

} // namespace zol::commission
