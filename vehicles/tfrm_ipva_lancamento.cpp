/*
 * Runs the modal window that records one IPVA payment for a ficha. The ficha number and the
 * trimmed plate are shown read-only. The description is picked from the instalment list, and the
 * date and value are typed into boxes with key filters. "Salvar" hands the three texts to
 * postIpvaPayment, which reports whether the payment was saved and which field needs attention.
 * The window closes only after a successful save.
 */
#include "vehicles/tfrm_ipva_lancamento.h"

#include "ui/guarded.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace zol::vehicles {

Tfrm_ipva_lancamento::Tfrm_ipva_lancamento(ui::AppContext &ctx, qint64 ficha, const QString &plate, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), ficha_(ficha)
{
    setObjectName(QStringLiteral("Tfrm_ipva_lancamento"));
    setTitle(QStringLiteral("Lançamento de IPVA"));
    setModal(true);
    auto *g = new QGridLayout(content());
    auto readOnly = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, content());
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    g->addWidget(new QLabel(QStringLiteral("Ficha"), content()), 0, 0);
    g->addWidget(readOnly("edtFicha", QString::number(ficha)), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Placa"), content()), 0, 1);
    g->addWidget(readOnly("edtPlaca", plate.trimmed()), 1, 1);

    description_ = new QComboBox(content());
    description_->setObjectName(QStringLiteral("cbDescricao"));
    description_->addItems(ipvaInstalments());
    // With no item selected, currentText() is empty until the user picks an instalment.
    description_->setCurrentIndex(-1);
    g->addWidget(new QLabel(QStringLiteral("Descrição"), content()), 2, 0, 1, 2);
    g->addWidget(description_, 3, 0, 1, 2);

    date_ = new QLineEdit(content());
    date_->setObjectName(QStringLiteral("edtDataPagamento"));
    ui::DateKeyFilter::install(date_);
    value_ = new QLineEdit(content());
    value_->setObjectName(QStringLiteral("edtValorPago"));
    value_->setAlignment(Qt::AlignRight);
    ui::AmountKeyFilter::install(value_);
    g->addWidget(new QLabel(QStringLiteral("Data do pagamento"), content()), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("Valor Pago"), content()), 4, 1);
    g->addWidget(date_, 5, 0);
    g->addWidget(value_, 5, 1);

    auto *saveButton = detail::button(content(), QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    g->addWidget(saveButton, 6, 1);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    resize(420, 260);
}

bool Tfrm_ipva_lancamento::save()
{
    // postIpvaPayment may set focus through the pointer. If the guarded call throws, saved and
    // focus keep their values from that point.
    IpvaField focus = IpvaField::None;
    bool saved = false;
    ui::guarded(ctx_, [&] {
        saved = postIpvaPayment(ctx_, ficha_, IpvaPayment{description_->currentText(), date_->text(), value_->text()}, &focus);
    });
    // The focus moves even when saving failed, which puts the cursor on the field the checks
    // named.
    if (focus == IpvaField::Description) description_->setFocus();
    if (focus == IpvaField::Date) date_->setFocus();
    if (focus == IpvaField::Value) value_->setFocus();
    // On failure the window stays open with every entry as typed.
    if (!saved) return false;
    ctx_.messages->info(QStringLiteral("Ok, tudo salvo !"));
    accept();
    return true;
}

} // namespace zol::vehicles
