#pragma once
// "ZOL - Informações sobre o sistema": the program's name, version and what
// it does.

#include "ui/window_templates.h"

namespace zol::ui {
struct AppContext;
}

namespace zol::app {

class Tfrm_informacao_zol : public ui::Tfrm_modelo_simples_azul {
    Q_OBJECT
public:
    explicit Tfrm_informacao_zol(ui::AppContext &ctx, QWidget *parent = nullptr);
    // "Versão do ZOL: 1,52"
    static QString versionLine(double version);
};

} // namespace zol::app
