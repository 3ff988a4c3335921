#pragma once
// The parameters of the exit or entry balance report: possessor group,
// baieiro name and, for entries, stock only or every note of the period.

#include "fiscal/balance_reports.h"
#include "ui/window_templates.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;

namespace zol::reports {
class Report;
}
namespace zol::ui {
struct AppContext;
}

namespace zol::fiscal {

class Tfrm_parametros_balanco_nf : public ui::Tfrm_modelo_simples_azul {
    Q_OBJECT
public:
    enum class Mode { Saida, Entrada };
    Tfrm_parametros_balanco_nf(ui::AppContext &ctx, Mode mode, ReportPeriod period, QWidget *parent = nullptr);

    PossessorFilter filter() const;
    bool pendingOnly() const;
    void relatorio();   // "Relatório": previews the report of the mode
    void setReportViewer(std::function<void(const reports::Report &)> viewer) { viewer_ = std::move(viewer); }

private:
    void groupChanged();

    ui::AppContext &ctx_;
    Mode mode_;
    ReportPeriod period_;
    QComboBox *baieiro_;
    QButtonGroup *tipo_;
    QButtonGroup *grupo_;
    std::function<void(const reports::Report &)> viewer_;
};

} // namespace zol::fiscal
