#pragma once
// "Relatório de Estoque por Parâmetros": the stock on a typed day.

#include "ui/window_templates.h"

#include <functional>

class QLineEdit;

namespace zol::reports {
class Report;
}
namespace zol::ui {
struct AppContext;
}

namespace zol::fiscal {

class Tfrm_param_rel_estoque : public ui::Tfrm_modelo_simples_azul {
    Q_OBJECT
public:
    explicit Tfrm_param_rel_estoque(ui::AppContext &ctx, QWidget *parent = nullptr);

    void imprimir();   // "  &Imprimir"
    void setReportViewer(std::function<void(const reports::Report &)> viewer) { viewer_ = std::move(viewer); }

private:
    ui::AppContext &ctx_;
    QLineEdit *date_;
    std::function<void(const reports::Report &)> viewer_;
};

} // namespace zol::fiscal
