/*
 * Builds the modal window used for both the purchase side and the sale side of a ficha, and moves
 * data between its boxes and a DealSide value through side() and showSide(). The constructor lays
 * out the boxes and wires the buttons. It then has DealSideLogic upgrade the table and load the
 * stored side, shows that side, records it in snapshot_ and locks the window when the logic says
 * so. closeEvent compares the boxes with snapshot_ to decide whether to offer a save. Customer and
 * seller lookups fall back to search windows that return their choice through callbacks guarded by
 * QPointer. The cashier, contract and printouts read the current box contents, and fichaSaved is
 * emitted after every successful write.
 */
#include "vehicles/deal_side_window.h"

#include "app/tfrm_senha.h"
#include "commission/tfrm_busca_vendedor.h"
#include "common/documents.h"
#include "settlement/tfrm_caixa.h"
#include "settlement/tfrm_contrato_cv.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "ui/report_environment.h"
#include "vehicles/tfrm_entrada_veiculo.h"
#include "vehicles/tfrm_saida_veiculo.h"
#include "vehicles/trel_ficha_compra.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

using detail::button;
using ui::guarded;
using Kind = DealSideLogic::Kind;
using Field = DealSideLogic::Field;

namespace {

// Every editable box passed to ui::limitToStoreColumn is tied to a column of this table, so one
// constant keeps all of them in step.
const QString kTable = QStringLiteral("FICHA_AUTOMOVEL");

// With a null column no column limit is applied, and the box is only upper-cased and named. The
// object name lets other code find the box by name.
QLineEdit *upper(QWidget *parent, const char *name, const char *column = nullptr)
{
    auto *e = new ui::UpperCaseEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (column) ui::limitToStoreColumn(e, kTable, QLatin1String(column));
    return e;
}

// These boxes are filled from customer records, the seller chooser or the logic, never typed into.
// applyLock does not touch them, so they stay read-only after an unlock as well.
QLineEdit *shown(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

// Digits only (a CNPJ may also hold letters), upper case.
QLineEdit *documentBox(QWidget *parent, const char *name, const QString &hint)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Any mix of ASCII letters and digits is accepted, including empty. Dots, slashes and dashes
    // are refused as they are typed.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), e));
    // Fourteen characters is the length of a bare CNPJ; a bare CPF has eleven.
    e->setMaxLength(14);
    e->setToolTip(hint);
    // textEdited fires only on user edits and not on setText, so the setText below does not
    // re-enter this lambda. For example, typing "a" after "123" gives "123a" with the caret at 4;
    // the box becomes "123A" and the caret is put back at 4, because setText would otherwise move
    // it to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        if (t == t.toUpper()) return;
        const int caret = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(caret);
    });
    return e;
}

// Used as the caption of the confirm dialogs in clear() and closeEvent().
const QString kCaption = QStringLiteral("Atenção os dados serão deletados!");

} // namespace

// Every widget is built before the loading steps at the end, because showSide and takeSnapshot
// read and write all the boxes. On a purchase, sellerId_, sellerName_ and findSeller_ stay null,
// and every method that uses them checks for that first.
DealSideWindow::DealSideWindow(ui::AppContext &ctx, Kind kind, const FichaContext &context, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx, kind), context_(context)
{
    const bool sale = kind == Kind::Sale;
    setObjectName(sale ? QStringLiteral("Tfrm_saida_veiculo") : QStringLiteral("Tfrm_entrada_veiculo"));
    setTitle(sale ? QStringLiteral("Saída do Veículo - vendeu para") : QStringLiteral("Entrada do Veículo - comprou de"));
    setModal(true);
    QWidget *c = content();
    auto *outer = new QVBoxLayout(c);

    // ---- the customer
    auto *party = new QGroupBox(sale ? QStringLiteral("Vendeu para") : QStringLiteral("Comprou de"), c);
    party->setObjectName(QStringLiteral("gbCliente"));
    auto *pg = new QGridLayout(party);
    // The Enter hint is set only for a sale, but lookUpCustomer is connected on both sides.
    document_ = documentBox(party, "edtCpfCnpj",
                            sale ? QStringLiteral("Após digitar, tecle Enter para buscar o cliente") : QString());
    findCustomer_ = button(party, QStringLiteral("sbBuscarCliente"), QStringLiteral("Buscar Cliente"));
    rgIe_ = shown(party, "edtRgIe");
    name_ = shown(party, "edtNome");
    street_ = shown(party, "edtEndereco");
    number_ = shown(party, "edtNumero");
    complement_ = shown(party, "edtComplemento");
    district_ = shown(party, "edtBairro");
    city_ = shown(party, "edtCidade");
    state_ = shown(party, "edtUF");
    cep_ = shown(party, "edtCEP");
    phone1_ = shown(party, "edtFone1");
    phone2_ = shown(party, "edtFone2");
    phone3_ = shown(party, "edtFone3");
    radio_ = shown(party, "edtRadio");
    contact_ = shown(party, "edtContato");
    email_ = shown(party, "edtEmail");
    auto label = [](QWidget *p, const QString &t) { return new QLabel(t, p); };
    pg->addWidget(label(party, QStringLiteral("CPF ou CNPJ")), 0, 0);
    pg->addWidget(document_, 0, 1);
    pg->addWidget(findCustomer_, 0, 2);
    pg->addWidget(label(party, QStringLiteral("RG ou IE")), 0, 3);
    pg->addWidget(rgIe_, 0, 4);
    pg->addWidget(label(party, QStringLiteral("Nome ou Razão Social")), 1, 0);
    pg->addWidget(name_, 1, 1, 1, 4);
    pg->addWidget(label(party, QStringLiteral("Endereço")), 2, 0);
    pg->addWidget(street_, 2, 1, 1, 2);
    pg->addWidget(label(party, QStringLiteral("Número")), 2, 3);
    pg->addWidget(number_, 2, 4);
    pg->addWidget(label(party, QStringLiteral("Complemento")), 3, 0);
    pg->addWidget(complement_, 3, 1, 1, 2);
    pg->addWidget(label(party, QStringLiteral("Bairro")), 3, 3);
    pg->addWidget(district_, 3, 4);
    pg->addWidget(label(party, QStringLiteral("Cidade")), 4, 0);
    pg->addWidget(city_, 4, 1, 1, 2);
    pg->addWidget(label(party, QStringLiteral("UF")), 4, 3);
    pg->addWidget(state_, 4, 4);
    pg->addWidget(label(party, QStringLiteral("CEP")), 5, 0);
    pg->addWidget(cep_, 5, 1);
    pg->addWidget(label(party, QStringLiteral("e-mail")), 5, 3);
    pg->addWidget(email_, 5, 4);
    pg->addWidget(label(party, QStringLiteral("Fone/Celular")), 6, 0);
    auto *phones = new QHBoxLayout;
    for (QLineEdit *p : {phone1_, phone2_, phone3_}) phones->addWidget(p);
    pg->addLayout(phones, 6, 1, 1, 2);
    pg->addWidget(label(party, QStringLiteral("Radio")), 6, 3);
    pg->addWidget(radio_, 6, 4);
    pg->addWidget(label(party, QStringLiteral("Contato")), 7, 0);
    pg->addWidget(contact_, 7, 1, 1, 2);
    outer->addWidget(party);

    // ---- value, balance, date and time
    auto *middle = new QHBoxLayout;
    // Kept as a member so that applyLock can hide the whole value, balance, date and time group
    // while the window is locked.
    payment_ = new QGroupBox(sale ? QStringLiteral("Recebimento") : QStringLiteral("Pagamento"), c);
    payment_->setObjectName(sale ? QStringLiteral("gbRecebimento") : QStringLiteral("gbPagamento"));
    auto *vg = new QGridLayout(payment_);
    value_ = new QLineEdit(payment_);
    value_->setObjectName(QStringLiteral("edtValor"));
    value_->setAlignment(Qt::AlignRight);
    ui::AmountKeyFilter::install(value_);
    balance_ = shown(payment_, "edtSaldo");
    balance_->setAlignment(Qt::AlignRight);
    // The balance note, like the other delivery boxes below, writes to a column that depends on
    // the side.
    balanceNote_ = upper(payment_, "edtDescricaoSaldo", sale ? "TFA_OBS_SALDO_VENDA" : "TFA_OBS_SALDO");
    date_ = new QLineEdit(payment_);
    date_->setObjectName(QStringLiteral("edtData"));
    ui::DateKeyFilter::install(date_);
    date_->setMaxLength(10);
    time_ = new QLineEdit(payment_);
    time_->setObjectName(QStringLiteral("edtHora"));
    ui::TimeKeyFilter::install(time_);
    time_->setMaxLength(5);
    employee_ = shown(payment_, "edtFuncionario");
    vg->addWidget(label(payment_, sale ? QStringLiteral("Valor da Venda") : QStringLiteral("Valor da Compra")), 0, 0);
    vg->addWidget(value_, 0, 1);
    vg->addWidget(label(payment_, QStringLiteral("Saldo")), 1, 0);
    vg->addWidget(balance_, 1, 1);
    vg->addWidget(label(payment_, QStringLiteral("Descrição do Saldo")), 2, 0);
    vg->addWidget(balanceNote_, 2, 1);
    vg->addWidget(label(payment_, QStringLiteral("Data")), 3, 0);
    vg->addWidget(date_, 3, 1);
    vg->addWidget(label(payment_, QStringLiteral("Hora")), 4, 0);
    vg->addWidget(time_, 4, 1);
    vg->addWidget(label(payment_, QStringLiteral("Funcionário")), 5, 0);
    vg->addWidget(employee_, 5, 1);
    middle->addWidget(payment_);

    auto *right = new QVBoxLayout;
    // The seller group exists only on the sale window. side(), showSide(), applyLock and
    // focusField skip it when it is absent.
    if (sale) {
        auto *sellerBox = new QGroupBox(QStringLiteral("Vendedor"), c);
        sellerBox->setObjectName(QStringLiteral("gbVendedor"));
        auto *sl = new QHBoxLayout(sellerBox);
        sellerId_ = new QLineEdit(sellerBox);
        sellerId_->setObjectName(QStringLiteral("edtVendedor"));
        // Zero to nine digits are allowed. An empty id is valid here, and lookUpSeller then clears
        // the seller name.
        sellerId_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), sellerId_));
        sellerId_->setToolTip(QStringLiteral("Após digitar, tecle Enter para buscar o vendedor"));
        sellerId_->setMaximumWidth(70);
        sellerName_ = shown(sellerBox, "edtNomeVendedor");
        findSeller_ = button(sellerBox, QStringLiteral("sbBuscarVendedor"), QStringLiteral("Buscar Vendedor"));
        sl->addWidget(sellerId_);
        sl->addWidget(sellerName_, 1);
        sl->addWidget(findSeller_);
        right->addWidget(sellerBox);
    }
    auto *delivery = new QGroupBox(QStringLiteral("Condições da entrega"), c);
    delivery->setObjectName(QStringLiteral("gbCondicoes"));
    auto *dg = new QGridLayout(delivery);
    manual_ = new QCheckBox(QStringLiteral("Manual Entregue"), delivery);
    manual_->setObjectName(QStringLiteral("cbManual"));
    manualNote_ = upper(delivery, "edtObsManual", sale ? "TFA_OBS_MANUAL_VENDA" : "TFA_OBS_MANUAL_COMPRA");
    spareKey_ = new QCheckBox(QStringLiteral("Chave Reserva Entregue"), delivery);
    spareKey_->setObjectName(QStringLiteral("cbChaveReserva"));
    spareKeyNote_ = upper(delivery, "edtObsChave", sale ? "TFA_OBS_CHAVE_RESERVA_VENDA" : "TFA_OBS_CHAVE_RESERVA_COMPRA");
    dpvat_ = upper(delivery, "edtDpvat", sale ? "TFA_DPVAT_VENDA" : "TFA_DPVAT_COMPRA");
    licensing_ = upper(delivery, "edtLicenciamento", sale ? "TFA_LICENCIAMENTO_VENDA" : "TFA_LICENCIAMENTO_COMPRA");
    ipva_ = upper(delivery, "edtIpva", sale ? "TFA_IPVA_VENDA" : "TFA_IPVA_COMPRA");
    km_ = upper(delivery, "edtKm", sale ? "TFA_KM_VENDA" : "TFA_KM_COMPRA");
    dg->addWidget(manual_, 0, 0);
    dg->addWidget(manualNote_, 0, 1, 1, 3);
    dg->addWidget(spareKey_, 1, 0);
    dg->addWidget(spareKeyNote_, 1, 1, 1, 3);
    dg->addWidget(label(delivery, QStringLiteral("DPVAT")), 2, 0);
    dg->addWidget(dpvat_, 2, 1);
    dg->addWidget(label(delivery, QStringLiteral("Licenciamento")), 2, 2);
    dg->addWidget(licensing_, 2, 3);
    dg->addWidget(label(delivery, QStringLiteral("IPVA")), 3, 0);
    dg->addWidget(ipva_, 3, 1);
    dg->addWidget(label(delivery, QStringLiteral("KM")), 3, 2);
    dg->addWidget(km_, 3, 3);
    right->addWidget(delivery);
    middle->addLayout(right, 1);
    outer->addLayout(middle);

    outer->addWidget(label(c, sale ? QStringLiteral("Observações da Venda") : QStringLiteral("Observações da Compra")));
    remarks_ = new QPlainTextEdit(c);
    remarks_->setObjectName(QStringLiteral("mmObservacoes"));
    // Remarks go to TFA_OBS_VENDA on a sale and to TFA_OBS on a purchase.
    ui::limitToStoreColumn(remarks_, kTable, sale ? QStringLiteral("TFA_OBS_VENDA") : QStringLiteral("TFA_OBS"));
    remarks_->setMaximumHeight(90);
    outer->addWidget(remarks_);
    // remarks are typed in upper case like every other box
    connect(remarks_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = remarks_->toPlainText();
        // This early return ends the chain: once the text is all upper case, nothing is rewritten.
        if (t == t.toUpper()) return;
        QTextCursor cur = remarks_->textCursor();
        const int pos = cur.position();
        // The blocker keeps the setPlainText below from firing textChanged again while the text is
        // being replaced.
        const QSignalBlocker block(remarks_);
        remarks_->setPlainText(t.toUpper());
        cur = remarks_->textCursor();
        // Upper-casing can change the length of the text (for example "ß" becomes "SS"), so the
        // old caret position is clamped to the new length.
        cur.setPosition(std::min<int>(pos, int(remarks_->toPlainText().size())));
        remarks_->setTextCursor(cur);
    });

    // ---- buttons
    auto *bar = new QHBoxLayout;
    QPushButton *cashier = sale ? button(c, QStringLiteral("sbRecebimento"), QStringLiteral("Recebimento"))
                                : button(c, QStringLiteral("sbPagamento"), QStringLiteral("Pagamento"));
    auto *contract = button(c, QStringLiteral("sbContrato"), QStringLiteral("Contrato"));
    release_ = button(c, QStringLiteral("sbLiberarJanela"), QStringLiteral("Liberar Janela"));
    // The release button starts disabled; only applyLock(true) enables it.
    release_->setEnabled(false);
    auto *clearButton = button(c, QStringLiteral("sbLimpar"), QStringLiteral("Limpar"));
    auto *saveButton = button(c, QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    bar->addWidget(cashier);
    if (sale) {
        auto *proposal = button(c, QStringLiteral("sbProposta"), QStringLiteral("Propósta"));
        auto *negotiation = button(c, QStringLiteral("sbNegociacao"), QStringLiteral("Negociação"));
        auto *saleSheet = button(c, QStringLiteral("sbFichaVenda"), QStringLiteral("Ficha Venda"));
        bar->addWidget(contract);
        bar->addWidget(proposal);
        bar->addWidget(negotiation);
        bar->addWidget(saleSheet);
        connect(proposal, &QPushButton::clicked, this, [this] { printDeal(DealPrintout::Proposal); });
        connect(negotiation, &QPushButton::clicked, this, [this] { printDeal(DealPrintout::Negotiation); });
        connect(saleSheet, &QPushButton::clicked, this, [this] { printDeal(DealPrintout::SaleSheet); });
        // These buttons are disabled while the window is locked and enabled again by unlock.
        lockable_ = {cashier, contract, saleSheet, negotiation, clearButton, saveButton};
    } else {
        auto *purchaseSheet = button(c, QStringLiteral("sbFichaCompra"), QStringLiteral("Ficha Compra"));
        bar->addWidget(purchaseSheet);
        bar->addWidget(contract);
        connect(purchaseSheet, &QPushButton::clicked, this, &DealSideWindow::printPurchaseSheet);
        // On a purchase the list has the purchase sheet button in place of the sale printouts.
        lockable_ = {cashier, purchaseSheet, contract, clearButton, saveButton};
    }
    bar->addWidget(release_);
    bar->addStretch();
    bar->addWidget(clearButton);
    bar->addWidget(saveButton);
    outer->addLayout(bar);

    connect(cashier, &QPushButton::clicked, this, &DealSideWindow::openCashier);
    connect(contract, &QPushButton::clicked, this, &DealSideWindow::openContract);
    connect(release_, &QPushButton::clicked, this, &DealSideWindow::authorise);
    connect(clearButton, &QPushButton::clicked, this, &DealSideWindow::clear);
    // The lambda discards save's bool result, since a click has nowhere to return it.
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(findCustomer_, &QPushButton::clicked, this, &DealSideWindow::searchCustomer);
    // editingFinished fires on Enter and on focus loss, which is why lookUpCustomer skips a
    // document it has already looked up.
    connect(document_, &QLineEdit::editingFinished, this, &DealSideWindow::lookUpCustomer);
    if (sale) {
        connect(sellerId_, &QLineEdit::editingFinished, this, &DealSideWindow::lookUpSeller);
        connect(findSeller_, &QPushButton::clicked, this, &DealSideWindow::searchSeller);
    }
    new ui::EnterAsTab(this);

    // ---- opening
    guarded(ctx_, [&] { logic_.upgradeTable(); });
    DealSide loaded;
    bool found = false;
    // If the load finds nothing or does not complete, loaded stays a default DealSide and found
    // stays false. The window then opens with empty boxes and is never locked.
    guarded(ctx_, [&] {
        if (auto d = logic_.load(context_.ficha)) {
            loaded = *d;
            found = true;
        }
    });
    showSide(loaded);
    status_ = loaded.status;
    // Seeding lastLookedUp_ with the stored document means the first focus loss on an unchanged
    // document does not look up the customer again and overwrite the loaded customer data.
    lastLookedUp_ = loaded.document;
    // The snapshot is taken after showSide, so it holds what the boxes really show, including
    // upper-cased remarks, and an untouched window closes without a prompt.
    takeSnapshot();
    // Whether the window locks depends on both the session's level name and the loaded side, and a
    // window with no stored side is never locked.
    applyLock(found && DealSideLogic::isLocked(ctx_.session.levelName, loaded));
    resize(900, 680);
}

// The trimmed document is stored twice, as d.document and as the customer's document. On a
// purchase the seller fields keep their defaults. The status is not read from a box; it comes from
// status_.
DealSide DealSideWindow::side() const
{
    DealSide d;
    d.document = document_->text().trimmed();
    d.customer = PartyInfo{d.document,       rgIe_->text(),   name_->text(),   street_->text(),  number_->text(),
                           complement_->text(), district_->text(), city_->text(), state_->text(), cep_->text(),
                           phone1_->text(),  phone2_->text(), phone3_->text(), radio_->text(),   contact_->text(),
                           email_->text()};
    d.value = value_->text();
    d.balance = balance_->text();
    d.balanceNote = balanceNote_->text();
    if (sellerId_) {
        d.sellerId = sellerId_->text();
        d.sellerName = sellerName_->text();
    }
    d.date = date_->text();
    d.time = time_->text();
    d.employee = employee_->text();
    d.manual = manual_->isChecked();
    d.manualNote = manualNote_->text();
    d.spareKey = spareKey_->isChecked();
    d.spareKeyNote = spareKeyNote_->text();
    d.dpvat = dpvat_->text();
    d.licensing = licensing_->text();
    d.ipva = ipva_->text();
    d.km = km_->text();
    d.remarks = remarks_->toPlainText();
    d.status = status_;
    return d;
}

// This is the inverse of side() with one exception: the status is not shown. Callers set status_
// themselves.
void DealSideWindow::showSide(const DealSide &d)
{
    document_->setText(d.document);
    const PartyInfo &p = d.customer;
    rgIe_->setText(p.rgIe);
    name_->setText(p.name);
    street_->setText(p.street);
    number_->setText(p.number);
    complement_->setText(p.complement);
    district_->setText(p.district);
    city_->setText(p.city);
    state_->setText(p.state);
    cep_->setText(p.cep);
    phone1_->setText(p.phone1);
    phone2_->setText(p.phone2);
    phone3_->setText(p.phone3);
    radio_->setText(p.radio);
    contact_->setText(p.contact);
    email_->setText(p.email);
    value_->setText(d.value);
    balance_->setText(d.balance);
    balanceNote_->setText(d.balanceNote);
    if (sellerId_) {
        sellerId_->setText(d.sellerId);
        sellerName_->setText(d.sellerName);
    }
    date_->setText(d.date);
    time_->setText(d.time);
    employee_->setText(d.employee);
    manual_->setChecked(d.manual);
    manualNote_->setText(d.manualNote);
    spareKey_->setChecked(d.spareKey);
    spareKeyNote_->setText(d.spareKeyNote);
    dpvat_->setText(d.dpvat);
    licensing_->setText(d.licensing);
    ipva_->setText(d.ipva);
    km_->setText(d.km);
    remarks_->setPlainText(d.remarks);
}

// snapshot_ is the baseline that closeEvent compares with sameEntries. It is refreshed after every
// load, save and confirmed clear.
void DealSideWindow::takeSnapshot() { snapshot_ = side(); }

// Locking hides the payment group, disables the lockable buttons and the search buttons and
// checkboxes, makes the typed boxes read-only, and enables only "Liberar Janela". Unlocking
// reverses each of these steps.
void DealSideWindow::applyLock(bool locked)
{
    locked_ = locked;
    payment_->setVisible(!locked);
    for (QPushButton *b : lockable_) b->setEnabled(!locked);
    release_->setEnabled(locked);
    // a locked window shows the recorded deal and changes nothing
    for (QLineEdit *e : {document_, balanceNote_, value_, date_, time_, manualNote_, spareKeyNote_, dpvat_, licensing_, ipva_, km_})
        e->setReadOnly(locked);
    if (sellerId_) {
        sellerId_->setReadOnly(locked);
        findSeller_->setEnabled(!locked);
    }
    findCustomer_->setEnabled(!locked);
    manual_->setEnabled(!locked);
    spareKey_->setEnabled(!locked);
    remarks_->setReadOnly(locked);
}

// Only the window state changes here; nothing is written and snapshot_ stays as it was.
void DealSideWindow::unlock()
{
    applyLock(false);
    update();
}

// The logic reports which field failed its checks, and this method moves the focus there.
// Field::Seller does nothing on a purchase, where sellerId_ is null.
void DealSideWindow::focusField(Field field)
{
    switch (field) {
    case Field::Customer: document_->setFocus(); break;
    case Field::Value: value_->setFocus(); break;
    case Field::Seller:
        if (sellerId_) sellerId_->setFocus();
        break;
    case Field::Date: date_->setFocus(); break;
    case Field::Time: time_->setFocus(); break;
    case Field::None: break;
    }
}

// The boxes are saved with the checks turned on, even on a purchase.
bool DealSideWindow::save()
{
    DealSide d = side();
    Field focus = Field::None;
    const bool ok = logic_.save(d, context_.ficha, context_.plate, true, &focus);
    // On failure the focus moves to the failing field, and snapshot_ is left unchanged so that
    // closing the window still offers the save.
    if (!ok) {
        focusField(focus);
        return false;
    }
    // d.employee and d.status are read back after logic_.save, so any values it placed in d show
    // in the window and are kept in status_.
    employee_->setText(d.employee);
    status_ = d.status;
    takeSnapshot();
    emit fichaSaved(context_.ficha);
    return true;
}

// The boxes are emptied before the confirmation. If the user declines, they stay empty but nothing
// is written and snapshot_ is unchanged, so closing the window asks again. Clearing lastLookedUp_
// lets the same document be looked up again.
void DealSideWindow::clear()
{
    showSide(DealSide{});
    lastLookedUp_.clear();
    if (!ctx_.messages->confirm(isSale() ? QStringLiteral("Deseja salvar a ficha limpar?") : QStringLiteral("Deseja salvar a ficha limpa?"),
                                kCaption))
        return;
    if (!logic_.clear(context_.ficha)) return;
    // A cleared sale ficha takes the status LIBERADO. A purchase keeps its current status_.
    if (isSale()) status_ = QStringLiteral("LIBERADO");
    takeSnapshot();
    emit fichaSaved(context_.ficha);
}

void DealSideWindow::lookUpCustomer()
{
    // only while the window is open (a box also loses the focus when the window closes)
    if (!isVisible()) return;
    const QString document = document_->text().trimmed();
    // lastLookedUp_ is set before the query runs, so a document that was not found is not queried
    // again until its text changes.
    if (document.isEmpty() || document == lastLookedUp_) return;
    lastLookedUp_ = document;
    guarded(ctx_, [&] {
        // When the customer is found, only the customer part is replaced; the value, dates and
        // other boxes keep what was typed.
        if (const auto p = logic_.customer(document)) {
            DealSide d = side();
            d.customer = *p;
            showSide(d);
            return;
        }
        ctx_.messages->info(QStringLiteral("Cliente não cadastrado!  Vamos cadastra-lo primeiro."));
        searchCustomer();
    });
}

// The register window is shown without blocking, so its callback can run after this window has
// been destroyed. The QPointer check drops the result in that case, and a customer with an empty
// document also changes nothing.
void DealSideWindow::searchCustomer()
{
    // the register opens on the typed document and hands its page back
    QPointer<DealSideWindow> self(this);
    customers::CustomerRegisterCaller caller;
    caller.document = document_->text().trimmed();
    caller.onClose = [self](const customers::Customer &c) {
        if (!self || c.document().isEmpty()) return;
        DealSide d = self->side();
        d.document = c.document();
        d.customer = PartyInfo{c.document(), c.rgIe(), c.name,   c.street, c.number,  c.complement, c.district, c.city,
                               c.state,      c.cep,    c.phone1, c.phone2, c.phone3, c.radio,      c.contact,  c.email};
        // Recording the returned document stops the next editingFinished on the document box from
        // looking the customer up again.
        self->lastLookedUp_ = d.document;
        self->showSide(d);
    };
    auto *w = new customers::Tfrm_cadastro_cliente(ctx_, caller, this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

// Unlike the customer lookup, there is no repeat guard here, so every editingFinished queries the
// seller again. An unknown id clears the name, shows a message and opens the seller search.
void DealSideWindow::lookUpSeller()
{
    if (!sellerId_ || !isVisible()) return;
    const QString id = sellerId_->text().trimmed();
    if (id.isEmpty()) {
        sellerName_->clear();
        return;
    }
    guarded(ctx_, [&] {
        if (const auto name = logic_.sellerName(id)) {
            sellerName_->setText(*name);
            return;
        }
        sellerName_->clear();
        ctx_.messages->info(QStringLiteral("Com esse número não encontrei o vendedor, tente novamente !"));
        searchSeller();
    });
}

void DealSideWindow::searchSeller()
{
    if (!sellerId_) return;
    QPointer<DealSideWindow> self(this);
    auto *w = new commission::Tfrm_busca_vendedor(
        ctx_,
        [self](qint64 id, const QString &name) {
            if (!self) return;
            // The chosen id is written as a plain decimal number, which fits the box's digits-only
            // validator.
            self->sellerId_->setText(QString::number(id));
            self->sellerName_->setText(name);
        },
        this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->open();
}

// Nothing is saved before the cashier opens. The value and the balance are passed exactly as they
// stand in the boxes.
void DealSideWindow::openCashier()
{
    // the cashier works on this window's ficha and value and hands back each
    // new balance for "Saldo"; nothing else typed here is touched
    settlement::SettlementContext sc;
    sc.side = isSale() ? settlement::Side::Sale : settlement::Side::Purchase;
    sc.ficha = context_.ficha;
    sc.plate = context_.plate;
    sc.vehicle = context_.vehicle;
    sc.buyerDocument = zol::bareDocument(document_->text());
    sc.operationValue = value_->text().trimmed();
    sc.callerBalance = balance_->text().trimmed();
    QPointer<QLineEdit> balance(balance_);
    // The callback holds a QPointer to the balance box, so a balance that arrives after the box is
    // gone is dropped.
    sc.onBalance = [balance](const QString &saldo) {
        if (balance) balance->setText(saldo);
    };
    const bool opened = isSale() ? settlement::openSaleCashier(ctx_, sc, this) : settlement::openPurchaseCashier(ctx_, sc, this);
    // If the cashier does not open, the focus goes to the value box.
    if (!opened) value_->setFocus();
}

void DealSideWindow::openContract()
{
    Field focus = Field::None;
    // The contract opens only after the same checks the logic applies, and the focus moves to the
    // first failing field.
    if (!logic_.validate(side(), &focus)) {
        focusField(focus);
        return;
    }
    // the contract works on this window's boxes and the deal sheet's ficha
    settlement::ContractInput in;
    in.side = isSale() ? settlement::ContractInput::Side::Sale : settlement::ContractInput::Side::Purchase;
    in.ficha = context_.ficha;
    in.plate = context_.plate;
    in.vehicle = context_.vehicle;
    in.possessor = context_.possessor;
    const DealSide d = side();
    in.customer = d.customer;
    in.customer.document = d.document;
    in.value = d.value;
    in.balance = d.balance;
    in.balanceNote = d.balanceNote;
    in.date = d.date;
    in.time = d.time;
    in.km = d.km;
    auto *w = new settlement::Tfrm_contrato_cv(ctx_, in, this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->open();
}

// The password window runs without blocking, and its success callback unlocks this window only if
// the window still exists.
void DealSideWindow::authorise()
{
    QPointer<DealSideWindow> self(this);
    auto *w = new app::Tfrm_senha_autorizacao(
        ctx_, isSale() ? QStringLiteral("venda") : QStringLiteral("compra"),
        [self] {
            if (self) self->unlock();
        },
        this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->open();
}

// Database errors show their own text, and any other std::exception shows a generic message. The
// sheet is built from the current boxes and the logic's lines for this ficha and plate.
void DealSideWindow::printPurchaseSheet()
{
    try {
        Trel_ficha_compra report(PurchaseSheet{context_, side(), logic_.purchaseSheetLines(context_.ficha, context_.plate)}, ui::reportEnvironment(ctx_));
        report.preview(this);
    } catch (const data::DbError &e) {
        ctx_.messages->error(e.text());
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Problemas com o relatório, contacte suporte ZOL !"));
    }
}

// Unlike printPurchaseSheet, this catches nothing, so database and report errors reach the caller.
int DealSideWindow::exportPurchaseSheet(const QString &file)
{
    Trel_ficha_compra report(PurchaseSheet{context_, side(), logic_.purchaseSheetLines(context_.ficha, context_.plate)}, ui::reportEnvironment(ctx_));
    return report.exportPdf(file);
}

// The stored data is read first, and then only d.ficha and d.sale are replaced with the window's
// context and current boxes.
DealPrintData DealSideWindow::printData() const
{
    // the ficha as stored, with what the deal sheet and this window show
    DealPrintData d = dealPrintData(ctx_, context_.ficha);
    d.ficha = context_;
    d.sale = side();
    return d;
}

// The caller owns the returned report.
std::unique_ptr<reports::Report> DealSideWindow::dealPrintout(DealPrintout which) const
{
    return makeDealPrintout(which, printData(), ui::reportEnvironment(ctx_));
}

void DealSideWindow::printDeal(DealPrintout which)
{
    try {
        // The temporary report is destroyed as soon as preview returns. Errors are handled as in
        // printPurchaseSheet.
        dealPrintout(which)->preview(this);
    } catch (const data::DbError &e) {
        ctx_.messages->error(e.text());
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Problemas com o relatório, contacte suporte ZOL !"));
    }
}

// These three methods give the cashier direct access to the value and balance boxes.
QString DealSideWindow::valueText() const { return value_->text(); }
QString DealSideWindow::balanceText() const { return balance_->text(); }
void DealSideWindow::setBalance(const QString &balance) { balance_->setText(balance); }

void DealSideWindow::closeEvent(QCloseEvent *event)
{
    // a locked window changed nothing and never writes
    if (!locked_) {
        const DealSide now = side();
        // A sale that has a buyer but no seller cannot be closed. Ignoring the event keeps the
        // window open with the focus on the seller box, which always exists on a sale.
        if (isSale() && !now.document.isEmpty() && now.sellerId.trimmed().isEmpty()) {
            ctx_.messages->warning(QStringLiteral("Favor informar o vendedor !"));
            sellerId_->setFocus();
            event->ignore();
            return;
        }
        // The save prompt appears only when the boxes differ from snapshot_. Declining it closes
        // the window without writing anything.
        if (!now.sameEntries(snapshot_) &&
            ctx_.messages->confirm(QStringLiteral("A ficha foi alterada, deseja salvar?"), kCaption)) {
            // the sale is saved with its checks (a sale never goes without buyer, value or
            // date); the purchase as it is
            DealSide d = now;
            Field focus = Field::None;
            // isSale() turns the checks on for a sale and off for a purchase. A failed save keeps
            // the window open with the focus on the failing field.
            if (!logic_.save(d, context_.ficha, context_.plate, isSale(), &focus)) {
                focusField(focus);
                event->ignore();
                return;
            }
            emit fichaSaved(context_.ficha);
        }
    }
    ui::Tfrm_modelo_janela::closeEvent(event);
}

void DealSideWindow::keyPressEvent(QKeyEvent *event)
{
    // the window closes by its close box, which asks about unsaved changes
    if (event->key() == Qt::Key_Escape) return;
    // Every key except Escape goes on to the base window.
    ui::Tfrm_modelo_janela::keyPressEvent(event);
}

// The purchase window only fixes the kind to Kind::Purchase; everything else is shared.
Tfrm_entrada_veiculo::Tfrm_entrada_veiculo(ui::AppContext &ctx, const FichaContext &context, QWidget *parent)
    : DealSideWindow(ctx, Kind::Purchase, context, parent)
{
}

// The sale window only fixes the kind to Kind::Sale, which adds the seller group and the sale
// printouts.
Tfrm_saida_veiculo::Tfrm_saida_veiculo(ui::AppContext &ctx, const FichaContext &context, QWidget *parent)
    : DealSideWindow(ctx, Kind::Sale, context, parent)
{
}

} // namespace zol::vehicles
