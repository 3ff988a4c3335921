/*
 * Edits one ficha's financing through FinancingReturns, which loads the entry, looks up ILA and
 * saves, working on a FinancingEntry that page and showPage copy out of and into the boxes. The
 * first show fills the bank list and loads the stored entry. Save sends the page together with the
 * cleared_ flag; on success it writes the four computed return and plus figures into the read-only
 * boxes. Leaving a blank ILA box looks ILA up from the rest of the page.
 */
#include "commission/tfrm_zuzodo_lancamentos.h"

#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::commission {

using Field = FinancingReturns::Field;
using vehicles::detail::button;

namespace {

// Base for every box below: a named line edit with no limits.
QLineEdit *box(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Money box: right-aligned, at most 17 characters, with AmountKeyFilter deciding which keys are
// accepted.
QLineEdit *amount(QWidget *parent, const char *name)
{
    auto *e = box(parent, name);
    e->setAlignment(Qt::AlignRight);
    e->setMaxLength(17);
    ui::AmountKeyFilter::install(e);
    return e;
}

// Read-only box for a computed figure; only showPage and a successful save write to it.
QLineEdit *shown(QWidget *parent, const char *name)
{
    auto *e = box(parent, name);
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(true);
    return e;
}

// Ten characters, enough for a dd/mm/yyyy date; DateKeyFilter handles the typing.
QLineEdit *date(QWidget *parent, const char *name)
{
    auto *e = box(parent, name);
    e->setMaxLength(10);
    ui::DateKeyFilter::install(e);
    return e;
}

// Accepts zero to length digits and nothing else. With length 9, "123456789" is accepted, but a
// tenth digit, a sign or a comma is refused.
QLineEdit *digits(QWidget *parent, const char *name, int length)
{
    auto *e = box(parent, name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(length)), e));
    return e;
}

} // namespace

Tfrm_zuzodo_lancamentos::Tfrm_zuzodo_lancamentos(ui::AppContext &ctx, qint64 ficha, const QString &receivedText, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx), ficha_(ficha), receivedText_(receivedText)
{
    setObjectName(QStringLiteral("Tfrm_zuzodo_lancamentos"));
    setWindowTitle(QStringLiteral("Lançamentos Zuzodo"));
    setTitle(QStringLiteral("Zuzodo Lançamentos "));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *bar = new QHBoxLayout;
    auto *clear = button(content(), QStringLiteral("sbLimpar"), QStringLiteral("Limpar Campos"));
    clear->setToolTip(QStringLiteral("Limpar Campos"));
    auto *saveButton = button(content(), QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    saveButton->setToolTip(QStringLiteral("Salvar"));
    bar->addWidget(clear);
    bar->addWidget(saveButton);
    bar->addStretch();
    layout->addLayout(bar);

    bank_ = new QComboBox(content());
    bank_->setObjectName(QStringLiteral("cbBanco"));
    bank_->setMinimumWidth(180);
    date_ = date(content(), "edtData");
    financed_ = amount(content(), "edtValorFinanciado");
    installments_ = digits(content(), "edtTotalParcela", 20);
    ui::limitToStoreColumn(installments_, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_QTDE_PARCELA"));
    installmentValue_ = amount(content(), "edtValorParcela");
    firstDue_ = date(content(), "edtVencimento");
    bankTable_ = new ui::UpperCaseEdit(content());
    bankTable_->setObjectName(QStringLiteral("edtTabelaBanco"));
    ui::limitToStoreColumn(bankTable_, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_TABELA_BANCO"));
    returnIndex_ = digits(content(), "edtRetorno", 9);
    ui::noTextColumn(returnIndex_);   // TFA_R is a number
    returnGross_ = shown(content(), "edtRBruto");
    returnNet_ = shown(content(), "edtRLiquido");
    plus_ = amount(content(), "edtPlus");
    plusGross_ = shown(content(), "edtPlusBruto");
    plusNet_ = shown(content(), "edtPlusLiquido");
    ila_ = box(content(), "edtILA");
    ui::noTextColumn(ila_);   // TFA_ILA is a number
    ila_->setMaxLength(10);
    ila_->setAlignment(Qt::AlignRight);

    auto *g = new QGridLayout;
    int r = 0;
    // Places label/widget pairs in columns 0–1 and 2–3 of grid row r, then advances r. A call
    // without w2 leaves the right half of that row empty.
    auto row = [&](const QString &l1, QWidget *w1, const QString &l2 = {}, QWidget *w2 = nullptr) {
        g->addWidget(new QLabel(l1, content()), r, 0);
        g->addWidget(w1, r, 1);
        if (w2) {
            g->addWidget(new QLabel(l2, content()), r, 2);
            g->addWidget(w2, r, 3);
        }
        ++r;
    };
    row(QStringLiteral("Banco"), bank_, QStringLiteral("Data"), date_);
    row(QStringLiteral("Valor Financiado"), financed_, QStringLiteral("Total de Parcela"), installments_);
    row(QStringLiteral("Valor da Parcela"), installmentValue_, QStringLiteral("Vencto. 1 Parcela"), firstDue_);
    row(QStringLiteral("Tabela do Banco"), bankTable_, QStringLiteral("Retorno (R)"), returnIndex_);
    row(QStringLiteral("R Bruto"), returnGross_, QStringLiteral("R Liquido"), returnNet_);
    row(QStringLiteral("Plus"), plus_, QStringLiteral("Plus Bruto"), plusGross_);
    row(QStringLiteral("Plus Liquido"), plusNet_, QStringLiteral("ILA"), ila_);
    layout->addLayout(g);
    layout->addStretch();

    connect(clear, &QPushButton::clicked, this, &Tfrm_zuzodo_lancamentos::clearFields);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    // The filter sends the ILA box's focus-out to eventFilter, which triggers lookupIla.
    ila_->installEventFilter(this);
    new ui::EnterAsTab(this);
    resize(640, 330);
}

void Tfrm_zuzodo_lancamentos::showEvent(QShowEvent *event)
{
    ui::Tfrm_modelo_janela::showEvent(event);
    // Loading happens on the first show only, so showing the window again does not overwrite edits
    // on the page.
    if (shown_) return;
    shown_ = true;
    ui::guarded(ctx_, [&] {
        // an empty registry table leaves the list as it is
        const QStringList banks = logic_.bankNames();
        if (!banks.isEmpty()) {
            bank_->clear();
            bank_->addItems(banks);
        }
        // When load yields nothing, the page keeps its empty boxes.
        if (const auto e = logic_.load(ficha_, receivedText_)) showPage(*e);
    });
}

FinancingEntry Tfrm_zuzodo_lancamentos::page() const
{
    FinancingEntry e;
    // Index -1, such as a stored bank that is not in the list, gives an empty bank rather than any
    // combo text.
    e.bank = bank_->currentIndex() < 0 ? QString() : bank_->currentText();
    e.date = date_->text();
    e.financed = financed_->text();
    e.installments = installments_->text();
    e.installmentValue = installmentValue_->text();
    e.firstDue = firstDue_->text();
    e.bankTable = bankTable_->text();
    e.returnIndex = returnIndex_->text();
    e.returnGross = returnGross_->text();
    e.returnNet = returnNet_->text();
    e.plus = plus_->text();
    e.plusGross = plusGross_->text();
    e.plusNet = plusNet_->text();
    e.ila = ila_->text();
    return e;
}

void Tfrm_zuzodo_lancamentos::showPage(const FinancingEntry &e)
{
    // the stored bank is selected when listed; otherwise none is
    bank_->setCurrentIndex(e.bank.isEmpty() ? -1 : bank_->findText(e.bank));
    date_->setText(e.date);
    financed_->setText(e.financed);
    installments_->setText(e.installments);
    installmentValue_->setText(e.installmentValue);
    firstDue_->setText(e.firstDue);
    bankTable_->setText(e.bankTable);
    returnIndex_->setText(e.returnIndex);
    returnGross_->setText(e.returnGross);
    returnNet_->setText(e.returnNet);
    plus_->setText(e.plus);
    plusGross_->setText(e.plusGross);
    plusNet_->setText(e.plusNet);
    ila_->setText(e.ila);
}

void Tfrm_zuzodo_lancamentos::lookupIla()
{
    FinancingEntry e = page();
    // An ILA the user typed is kept; only a blank box starts the lookup. The whole page is passed
    // so the lookup can use the other fields, and its result is written back even if it is still
    // blank.
    if (!e.ila.trimmed().isEmpty()) return;
    ui::guarded(ctx_, [&] { logic_.lookupIla(e); });
    ila_->setText(e.ila);
}

void Tfrm_zuzodo_lancamentos::focusField(Field field)
{
    QWidget *w = nullptr;
    // Field::None leaves the focus where it is.
    switch (field) {
    case Field::Bank: w = bank_; break;
    case Field::Date: w = date_; break;
    case Field::Financed: w = financed_; break;
    case Field::Installments: w = installments_; break;
    case Field::InstallmentValue: w = installmentValue_; break;
    case Field::FirstDue: w = firstDue_; break;
    case Field::ReturnIndex: w = returnIndex_; break;
    case Field::Plus: w = plus_; break;
    case Field::Ila: w = ila_; break;
    case Field::None: break;
    }
    if (w) w->setFocus();
}

bool Tfrm_zuzodo_lancamentos::save()
{
    FinancingEntry e = page();
    Field focus = Field::None;
    bool ok = false;
    // ok starts false, so the failure branch runs unless logic_.save itself returned true. focus
    // is whatever field save reported, or None.
    ui::guarded(ctx_, [&] { ok = logic_.save(ficha_, e, cleared_, &focus); });
    if (!ok) {
        focusField(focus);
        return false;
    }
    // Only the four computed figures are copied back; the typed fields stay as the user left them.
    returnGross_->setText(e.returnGross);
    returnNet_->setText(e.returnNet);
    plusGross_->setText(e.plusGross);
    plusNet_->setText(e.plusNet);
    // After a failed save cleared_ stays set, so a retry still tells save that the page was
    // cleared.
    cleared_ = false;
    return true;
}

void Tfrm_zuzodo_lancamentos::clearFields()
{
    // An empty entry also clears the bank selection, because showPage maps an empty bank to index
    // -1.
    showPage(FinancingEntry{});
    cleared_ = true;
}

bool Tfrm_zuzodo_lancamentos::eventFilter(QObject *watched, QEvent *event)
{
    // The event is always passed on to the base class, so this filter never consumes the
    // focus-out.
    if (watched == ila_ && event->type() == QEvent::FocusOut) lookupIla();
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

} // namespace zol::commission
