/*
 * Lets the user choose the possessors that the exit or entry balance report covers, then previews
 * that report for the period given at construction. The mode set in the constructor picks the
 * title and shows the report-type radios only for entries. It also decides which report class
 * relatorio builds. Checking "Baieiro" in the group radios makes groupChanged fill the editable
 * name combo from the store. filter() then pairs the checked group with the combo's text.
 */
#include "fiscal/tfrm_parametros_balanco_nf.h"

#include "data/database.h"
#include "fiscal/trel_balanco_nf_entrada.h"
#include "fiscal/trel_rel_balanco_nf.h"
#include "reports/report_error.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/guarded.h"
#include "ui/radio_group.h"
#include "ui/report_environment.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::fiscal {

Tfrm_parametros_balanco_nf::Tfrm_parametros_balanco_nf(ui::AppContext &ctx, Mode mode, ReportPeriod period, QWidget *parent)
    : ui::Tfrm_modelo_simples_azul(parent), ctx_(ctx), mode_(mode), period_(std::move(period))
{
    setObjectName(QStringLiteral("Tfrm_parametros_balanco_nf"));
    setTitle(mode == Mode::Saida ? QStringLiteral("A T E N Ç Ã O  ! ! !  Balanço das  Notas Fiscais de SAÍDA")
                                 : QStringLiteral("A T E N Ç Ã O  ! ! !  Balanço das Notas Fiscais de ENTRADA"));
    auto *layout = new QVBoxLayout(content());

    layout->addWidget(new QLabel(QStringLiteral("Nome do Baieiro"), content()));
    baieiro_ = new QComboBox(content());
    baieiro_->setObjectName(QStringLiteral("cbBaieiro"));
    baieiro_->setEditable(true);
    ui::limitToStoreColumn(baieiro_->lineEdit(), QStringLiteral("BALANCO_NOTA_FISCAL"), QStringLiteral("TBN_PROPRIETARIO"));
    // Typed names are forced to upper case. setText moves the cursor to the end, so the cursor
    // position is saved and put back. setText does not emit textEdited, so this handler is not run
    // again by its own change.
    connect(baieiro_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = baieiro_->lineEdit()->cursorPosition();
            baieiro_->lineEdit()->setText(t.toUpper());
            baieiro_->lineEdit()->setCursorPosition(pos);
        }
    });
    layout->addWidget(baieiro_);

    auto *tipoBox = new QGroupBox(QStringLiteral("Tipo do Relatório"), content());
    tipoBox->setObjectName(QStringLiteral("rgTipoRelatorio"));
    // Id 0, the pending stock, starts checked, and pendingOnly is true only while that id stays
    // checked.
    tipo_ = ui::radioGroup(tipoBox, {QStringLiteral("Estoque (Notas de Entrada Pendentes)"), QStringLiteral("Todas as Notas de Entrada")},
                       QStringLiteral("rbTipo"), 0);
    // Hidden for exit notes, because the exit report takes no pendingOnly flag.
    tipoBox->setVisible(mode == Mode::Entrada);
    layout->addWidget(tipoBox);

    auto *grupoBox = new QGroupBox(QStringLiteral("Selecione o Grupo para Pesquisa"), content());
    grupoBox->setObjectName(QStringLiteral("rgGrupo"));
    grupo_ = ui::radioGroup(grupoBox, {QStringLiteral("Empresa"), QStringLiteral("Baieiro"), QStringLiteral("Todos")},
                        QStringLiteral("rbGrupo"), 2);
    // idToggled fires for both the button turned off and the one turned on. Only the one turned on
    // triggers a reload, so groupChanged runs once per change.
    connect(grupo_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) groupChanged();
    });
    layout->addWidget(grupoBox);

    auto *buttons = new QHBoxLayout;
    QPushButton *rel = vehicles::detail::button(content(), QStringLiteral("sbRelatorio"), QStringLiteral("Relatório"));
    QPushButton *cancel = vehicles::detail::button(content(), QStringLiteral("sbCancelar"), QStringLiteral("Cancelar"));
    connect(rel, &QPushButton::clicked, this, &Tfrm_parametros_balanco_nf::relatorio);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(rel);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    viewer_ = [this](const reports::Report &r) { r.preview(this); };
}

void Tfrm_parametros_balanco_nf::groupChanged()
{
    // the names are read again each time "Baieiro" is chosen, never added twice
    baieiro_->clear();
    if (grupo_->checkedId() != PossessorFilter::Baieiro) return;
    QStringList names;
    ui::guarded(ctx_, [&] { names = baieiroNames(*ctx_.store); });
    baieiro_->addItems(names);
    // No name is selected after loading, so the user has to pick or type one.
    baieiro_->setCurrentIndex(-1);
}

PossessorFilter Tfrm_parametros_balanco_nf::filter() const
{
    // The checked id is cast straight to Kind, so the order of the group radios must match the
    // enum's values.
    return {PossessorFilter::Kind(grupo_->checkedId()), baieiro_->currentText().trimmed()};
}

bool Tfrm_parametros_balanco_nf::pendingOnly() const { return tipo_->checkedId() == 0; }

void Tfrm_parametros_balanco_nf::relatorio()
{
    try {
        // Each report object exists only while viewer_ runs, so a viewer must not keep the
        // reference after returning.
        if (mode_ == Mode::Saida) {
            Trel_rel_balanco_nf report(*ctx_.store, period_, filter(), ui::reportEnvironment(ctx_));
            viewer_(report);
        } else {
            Trel_balanco_nf_entrada report(*ctx_.store, period_, filter(), pendingOnly(), ui::reportEnvironment(ctx_));
            viewer_(report);
        }
    } catch (const data::DbError &) {
        ctx_.messages->error(QStringLiteral("Problemas com abertura deste relatório, informe ao Varno !"));
        close();
    } catch (const reports::ReportError &) {
        ctx_.messages->error(QStringLiteral("Problemas com abertura deste relatório, informe ao Varno !"));
        close();
    }
}

} // namespace zol::fiscal
