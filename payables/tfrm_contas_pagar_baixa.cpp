/*
 * Settles one installment. loadInstallment fills InstallmentBoxes, with the due data locked, from
 * the row that PayablesLogic returns, and save hands the boxes' form to settle. Each call builds a
 * short-lived PayablesLogic from the stored context, and a failure moves focus to the box the
 * logic names.
 */
#include "payables/tfrm_contas_pagar_baixa.h"

#include "payables/installment_boxes.h"
#include "payables/window_parts.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace zol::payables {

Tfrm_contas_pagar_baixa::Tfrm_contas_pagar_baixa(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_contas_pagar_baixa"));
    setTitle(QStringLiteral("Contas à Pagar -  Baixa"));
    setWindowTitle(QStringLiteral("Contas à Pagar -  Baixa"));
    auto *layout = new QVBoxLayout(content());
    boxes_ = new InstallmentBoxes(content());
    boxes_->lockDue();
    layout->addWidget(boxes_);
    auto *buttons = new QHBoxLayout;
    auto *saveButton = vehicles::detail::button(content(), QStringLiteral("sbSalvarRegistro"), QStringLiteral("Salvar Registro"));
    buttons->addWidget(saveButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    connect(saveButton, &QPushButton::clicked, this, &Tfrm_contas_pagar_baixa::save);
    resize(760, 240);
}

bool Tfrm_contas_pagar_baixa::loadInstallment(qint64 id)
{
    // When no row comes back it returns false and leaves the boxes showing what they held before.
    const auto row = PayablesLogic(ctx_).installment(id);
    if (!row) return false;
    boxes_->display(*row);
    return true;
}

bool Tfrm_contas_pagar_baixa::save()
{
    QString focus;
    // On success the boxes keep their values and the window stays open.
    if (!PayablesLogic(ctx_).settle(boxes_->form(), &focus)) {
        detail::focusBox(this, focus);
        return false;
    }
    return true;
}

} // namespace zol::payables
