/*
 * Collects one day in a date box and previews the stock report for that day. The print button
 * reads and checks the date, then builds Trel_param_estoque_contador and hands it to viewer_.
 * viewer_ previews on this window unless setReportViewer has replaced it.
 */
#include "fiscal/tfrm_param_rel_estoque.h"

#include "data/database.h"
#include "fiscal/trel_param_estoque_contador.h"
#include "ui/app_context.h"
#include "ui/guarded.h"
#include "ui/key_filters.h"
#include "ui/report_environment.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::fiscal {

Tfrm_param_rel_estoque::Tfrm_param_rel_estoque(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_simples_azul(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_param_rel_estoque"));
    setTitle(QStringLiteral("Relatório de Estoque por Parâmetros"));
    auto *layout = new QVBoxLayout(content());
    layout->addWidget(new QLabel(QStringLiteral("Data do Estoque"), content()));
    date_ = new QLineEdit(content());
    date_->setObjectName(QStringLiteral("edtDataEstoque"));
    ui::DateKeyFilter::install(date_);
    layout->addWidget(date_);
    auto *buttons = new QHBoxLayout;
    QPushButton *print = vehicles::detail::button(content(), QStringLiteral("sbImprimir"), QStringLiteral("  &Imprimir"));
    QPushButton *sair = vehicles::detail::button(content(), QStringLiteral("sbSair"), QStringLiteral("    Sai&r"));
    connect(print, &QPushButton::clicked, this, &Tfrm_param_rel_estoque::imprimir);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(print);
    buttons->addWidget(sair);
    layout->addLayout(buttons);
    // This default viewer previews on this window. setReportViewer swaps it out, so imprimir never
    // has to know how the report gets shown.
    viewer_ = [this](const reports::Report &r) { r.preview(this); };
    resize(360, 140);
}

void Tfrm_param_rel_estoque::imprimir()
{
    QDate day;
    // A false return from readDateBox ends the click here. A true return that still leaves day
    // invalid is treated as an unfilled box and gets the warning below.
    if (!ui::readDateBox(*ctx_.messages, date_, &day)) return;
    if (!day.isValid()) {
        ctx_.messages->warning(QStringLiteral("Favor preencher o campo \"Data do Estoque\" !"));
        date_->setFocus();
        return;
    }
    ui::guarded(ctx_, [&] {
        // The report receives both the parsed day and the trimmed text as typed. The report object
        // lives only inside this lambda, so viewer_ must not keep the reference after it returns.
        Trel_param_estoque_contador report(*ctx_.store, day, date_->text().trimmed(), ui::reportEnvironment(ctx_));
        viewer_(report);
    });
}

} // namespace zol::fiscal
