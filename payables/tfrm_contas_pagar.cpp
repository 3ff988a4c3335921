/*
 * Shows and edits one payable: the record boxes with three lookup combos, a box that generates
 * installments, and a grid of those installments with paid and to-pay totals. Each button takes a
 * snapshot of the boxes from form() and hands it to PayablesLogic. When the logic fails it names a
 * box, and focusOn moves the focus there. The id box is the shared state: payableId() reads it,
 * and saving, generating, the item window and the installment window all need it to hold a
 * positive number. The lookup lists load lazily, once, on the first show or load.
 */
#include "payables/tfrm_contas_pagar.h"

#include "common/money_text.h"
#include "payables/tfrm_contas_pagar_busca_veiculo.h"
#include "payables/tfrm_contas_pagar_det.h"
#include "payables/tfrm_contas_pagar_pagamentos.h"
#include "payables/window_parts.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/open_window.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zol::payables {

using vehicles::detail::button;
using vehicles::detail::selectOrAdd;

Tfrm_contas_pagar::Tfrm_contas_pagar(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_contas_pagar"));
    setTitle(QStringLiteral("Contas a Pagar - Empenho"));
    setWindowTitle(QStringLiteral("Contas a Pagar"));
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);

    auto *record = new QGroupBox(QStringLiteral("Cadastro e lançamento de contas "), c);
    auto *g = new QGridLayout(record);
    id_ = detail::readOnlyEdit(record, "edtID");
    id_->setFixedWidth(80);
    account_ = detail::lookupCombo(record, "cbConta", "Contas_Pagar", "cpg_conta_despesa");
    category_ = detail::lookupCombo(record, "cbCategoria", "Contas_Pagar", "cpg_categoria");
    creditor_ = detail::lookupCombo(record, "cbCredor", "Contas_Pagar", "cpg_credor");
    ficha_ = detail::digitsEdit(record, "edtCodFicha", 5);
    ficha_->setFixedWidth(80);
    post_ = new QCheckBox(QStringLiteral("Enviar para despesa na ficha do veículo"), record);
    post_->setObjectName(QStringLiteral("chkEnviarDespesa"));
    issue_ = detail::dateEdit(record, "edtDataEmissao");
    total_ = detail::amountEdit(record, "edtValorTotal");
    total_->setFixedWidth(120);
    title_ = new QComboBox(record);
    title_->setObjectName(QStringLiteral("cbTitulo"));
    // The list gets an empty entry after the document kinds so a blank title can be picked, and
    // index -1 leaves nothing selected until the user chooses.
    title_->addItems(documentKinds());
    title_->addItem(QString());
    title_->setCurrentIndex(-1);
    auto *newAccount = button(record, QStringLiteral("sbInsereConta"), QStringLiteral("Insere nova Conta"));
    auto *newCategory = button(record, QStringLiteral("sbInsereCategoria"), QStringLiteral("Insere nova Categoria"));
    auto *newCreditor = button(record, QStringLiteral("sbInsereCredor"), QStringLiteral("Insere novo Credor"));
    auto *findFicha = button(record, QStringLiteral("sbBuscaFicha"), QStringLiteral("Busca a Ficha"));
    g->addWidget(new QLabel(QStringLiteral("ID"), record), 0, 0);
    g->addWidget(id_, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Conta"), record), 1, 0);
    g->addWidget(account_, 1, 1, 1, 3);
    g->addWidget(newAccount, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Categoria"), record), 2, 0);
    g->addWidget(category_, 2, 1, 1, 3);
    g->addWidget(newCategory, 2, 4);
    g->addWidget(new QLabel(QStringLiteral("Credor"), record), 3, 0);
    g->addWidget(creditor_, 3, 1, 1, 3);
    g->addWidget(newCreditor, 3, 4);
    g->addWidget(new QLabel(QStringLiteral("Cód. Ficha"), record), 4, 0);
    auto *fichaLine = new QHBoxLayout;
    fichaLine->addWidget(ficha_);
    fichaLine->addWidget(findFicha);
    fichaLine->addWidget(post_);
    fichaLine->addStretch();
    g->addLayout(fichaLine, 4, 1, 1, 4);
    auto *valuesLine = new QHBoxLayout;
    valuesLine->addWidget(issue_);
    valuesLine->addSpacing(12);
    valuesLine->addWidget(new QLabel(QStringLiteral("Valor Total"), record));
    valuesLine->addWidget(total_);
    valuesLine->addSpacing(12);
    valuesLine->addWidget(new QLabel(QStringLiteral("Título"), record));
    valuesLine->addWidget(title_);
    valuesLine->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Data da Emissão"), record), 5, 0);
    g->addLayout(valuesLine, 5, 1, 1, 4);
    g->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    auto *newButton = button(record, QStringLiteral("sbNovo"), QStringLiteral("Novo"));
    auto *saveButton = button(record, QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    auto *deleteButton = button(record, QStringLiteral("sbExcluir"), QStringLiteral("Excluir"));
    auto *itemsButton = button(record, QStringLiteral("sbItens"), QStringLiteral("Itens da despesa"));
    for (QPushButton *b : {newButton, saveButton, deleteButton, itemsButton}) buttons->addWidget(b);
    buttons->addStretch();
    g->addLayout(buttons, 6, 0, 1, 5);
    layout->addWidget(record);

    auto *invoices = new QGroupBox(QStringLiteral("Gerar pagamentos, digite o dia do vencimento e a quantidade de parcelas"), c);
    auto *il = new QHBoxLayout(invoices);
    currentMonth_ = new QCheckBox(QStringLiteral("O primeiro vencimento é para o mês vigente"), invoices);
    currentMonth_->setObjectName(QStringLiteral("chkMesVigente"));
    day_ = detail::digitsEdit(invoices, "edtDiaVencimento", 2);
    day_->setFixedWidth(40);
    count_ = detail::digitsEdit(invoices, "edtQuantidade", 3);
    count_->setFixedWidth(50);
    generate_ = button(invoices, QStringLiteral("sbGerarFatura"), QStringLiteral("Gerar fatura"));
    // Starts disabled. Only save() on a newly created payable, or loadPayable() on a payable with
    // no installment rows, turns it back on.
    generate_->setEnabled(false);
    il->addWidget(currentMonth_);
    il->addSpacing(12);
    il->addWidget(new QLabel(QStringLiteral("Dia do vencimento"), invoices));
    il->addWidget(day_);
    il->addWidget(new QLabel(QStringLiteral("Quantidade"), invoices));
    il->addWidget(count_);
    il->addWidget(generate_);
    il->addStretch();
    layout->addWidget(invoices);

    layout->addWidget(new QLabel(QStringLiteral("Faturas geradas (Duplo click para abrir pagamentos)"), c));
    grid_ = new ui::Grid(c);
    grid_->setObjectName(QStringLiteral("sgFaturas"));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // openInstallments reads the installment id from column 0 of this grid, so the ID column must
    // stay first.
    grid_->setColumns({{QStringLiteral("ID"), 60},
                       {QStringLiteral("IDC"), 60},
                       {QStringLiteral("Vencimento"), 90},
                       {QStringLiteral("Valor"), 110, right},
                       {QStringLiteral("Data Pagamento"), 110},
                       {QStringLiteral("Valor Pago"), 110, right}});
    layout->addWidget(grid_, 1);
    auto *totals = new QHBoxLayout;
    records_ = new QLabel(c);
    records_->setObjectName(QStringLiteral("lblTotalRegistros"));
    grid_->setTotalLabel(records_);
    paid_ = detail::readOnlyEdit(c, "edtValorPago");
    toPay_ = detail::readOnlyEdit(c, "edtValorPagar");
    for (QLineEdit *e : {paid_, toPay_}) {
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(120);
    }
    totals->addWidget(records_);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Valor Pago"), c));
    totals->addWidget(paid_);
    totals->addWidget(new QLabel(QStringLiteral("Valor à Pagar"), c));
    totals->addWidget(toPay_);
    layout->addLayout(totals);

    // Each of the three buttons passes its kind, and addLookup maps that kind back to the matching
    // combo.
    connect(newAccount, &QPushButton::clicked, this, [this] { addLookup(Lookup::Account); });
    connect(newCategory, &QPushButton::clicked, this, [this] { addLookup(Lookup::Category); });
    connect(newCreditor, &QPushButton::clicked, this, [this] { addLookup(Lookup::Creditor); });
    connect(findFicha, &QPushButton::clicked, this, &Tfrm_contas_pagar::pickFicha);
    connect(newButton, &QPushButton::clicked, this, &Tfrm_contas_pagar::newPayable);
    connect(saveButton, &QPushButton::clicked, this, &Tfrm_contas_pagar::save);
    connect(deleteButton, &QPushButton::clicked, this, &Tfrm_contas_pagar::remove);
    connect(itemsButton, &QPushButton::clicked, this, &Tfrm_contas_pagar::openItems);
    connect(generate_, &QPushButton::clicked, this, &Tfrm_contas_pagar::generate);
    // Only the row is passed on; whichever column was double-clicked, the installment opens by the
    // id in column 0.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { openInstallments(row); });
    resize(820, 640);
}

// The base handler runs first, then the lookups load; after the first call the filled_ flag makes
// each later show a no-op.
void Tfrm_contas_pagar::showEvent(QShowEvent *event)
{
    ui::Tfrm_modelo_janela::showEvent(event);
    fillLookups();
}

// filled_ is set before the loop, so if a lookup returns nothing the loop stops, the later combos
// stay as they are, and no later show or load tries again.
void Tfrm_contas_pagar::fillLookups()
{
    if (filled_) return;
    filled_ = true;
    const std::pair<QComboBox *, Lookup> lists[] = {
        {account_, Lookup::Account}, {category_, Lookup::Category}, {creditor_, Lookup::Creditor}};
    for (const auto &[combo, kind] : lists) {
        const auto values = logic_.lookup(kind);
        if (!values) return;
        // The typed text is read before clear() drops it, then passed to selectOrAdd once the
        // fresh list is in, so a value the user had typed survives the reload.
        const QString typed = combo->currentText();
        combo->clear();
        combo->addItems(*values);
        selectOrAdd(combo, typed);
    }
}

// Copies the raw texts as typed with no parsing or checking; PayablesLogic validates them and
// reports the box to focus.
PayableForm Tfrm_contas_pagar::form() const
{
    PayableForm f;
    f.id = id_->text();
    f.account = account_->currentText();
    f.category = category_->currentText();
    f.creditor = creditor_->currentText();
    f.ficha = ficha_->text();
    f.issueDate = issue_->text();
    f.total = total_->text();
    f.title = title_->currentText();
    f.postToFicha = post_->isChecked();
    return f;
}

// toLongLong gives 0 for empty or non-numeric text, so callers treat id <= 0 as "not saved yet".
qint64 Tfrm_contas_pagar::payableId() const { return id_->text().toLongLong(); }

void Tfrm_contas_pagar::focusOn(const QString &box) { detail::focusBox(this, box); }

// The lookups load first so that selectOrAdd finds each combo's list already filled. If the load
// fails, the function returns false and leaves the boxes untouched. Otherwise it clears every box,
// then fills them.
bool Tfrm_contas_pagar::loadPayable(qint64 id)
{
    fillLookups();
    const auto p = logic_.load(id);
    if (!p) return false;
    clearBoxes();
    id_->setText(QString::number(p->id));
    selectOrAdd(account_, p->account);
    selectOrAdd(category_, p->category);
    selectOrAdd(creditor_, p->creditor);
    selectOrAdd(title_, p->title);
    // A ficha of 0 shows as an empty box rather than "0".
    ficha_->setText(p->ficha ? QString::number(p->ficha) : QString());
    issue_->setText(dateText(p->issued));
    total_->setText(formatMoney(p->total));
    // This sets paid from the stored payable, but refreshInstallments just below overwrites it
    // with the installment totals whenever the installment query succeeds.
    paid_->setText(formatMoney(p->paid));
    refreshInstallments();
    // a payable saved without its installments may still have them generated
    generate_->setEnabled(grid_->rowCount() == 0);
    return true;
}

// Each combo is set to index -1 and given an empty edit text, so editable combos show no leftover
// typing. This also disables generation and empties the grid.
void Tfrm_contas_pagar::clearBoxes()
{
    for (QLineEdit *e : {id_, ficha_, issue_, total_, day_, count_, paid_, toPay_}) e->clear();
    for (QComboBox *c : {account_, category_, creditor_, title_}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    post_->setChecked(false);
    currentMonth_->setChecked(false);
    generate_->setEnabled(false);
    grid_->clearRows();
}

void Tfrm_contas_pagar::newPayable() { clearBoxes(); }

// On failure the id box is untouched and focus goes to the box the logic names. On success the id
// box holds the saved id.
bool Tfrm_contas_pagar::save()
{
    QString focus;
    const auto saved = logic_.save(form(), &focus);
    if (!saved) {
        focusOn(focus);
        return false;
    }
    id_->setText(QString::number(saved->id));
    // Only a newly created payable enables generation; saving an existing one leaves the button as
    // it was.
    if (saved->created) generate_->setEnabled(true);
    refreshInstallments();
    return true;
}

// Without an id it returns false silently, with no message. After a successful delete every box is
// cleared, which also disables generation.
bool Tfrm_contas_pagar::remove()
{
    if (id_->text().trimmed().isEmpty()) return false;
    QString focus;
    if (!logic_.remove(form(), &focus)) {
        focusOn(focus);
        return false;
    }
    clearBoxes();
    return true;
}

// Any kind other than Account or Category selects the creditor combo. The combo's typed text
// becomes the new entry; the list is not reloaded here.
bool Tfrm_contas_pagar::addLookup(Lookup kind)
{
    QComboBox *combo = kind == Lookup::Account ? account_ : kind == Lookup::Category ? category_ : creditor_;
    QString focus;
    if (!logic_.addLookup(kind, combo->currentText(), &focus)) {
        focusOn(focus);
        return false;
    }
    return true;
}

// The day and count are passed as raw text together with the current-month flag, and the logic
// checks them.
bool Tfrm_contas_pagar::generate()
{
    QString focus;
    if (!logic_.generate(form(), day_->text(), count_->text(), currentMonth_->isChecked(), &focus)) {
        focusOn(focus);
        return false;
    }
    // On success the day, count and month boxes are reset and the button is disabled. Generating
    // again needs a reload that finds an empty grid.
    day_->clear();
    count_->clear();
    currentMonth_->setChecked(false);
    generate_->setEnabled(false);
    refreshInstallments();
    return true;
}

// The grid is emptied first. With no saved id, or when the query fails, the grid stays empty while
// the paid and to-pay boxes keep their previous text.
void Tfrm_contas_pagar::refreshInstallments()
{
    grid_->clearRows();
    const qint64 id = payableId();
    if (id <= 0) return;
    const auto rows = logic_.installments(id);
    if (!rows) return;
    // An installment with no paid amount shows an empty "Valor Pago" cell rather than zero.
    for (const Installment &i : *rows)
        grid_->addRow({QString::number(i.id), QString::number(i.payable), dateText(i.due), formatMoney(i.amount),
                       dateText(i.paidOn), i.paid ? formatMoney(*i.paid) : QString()});
    const InstallmentTotals t = totalsOf(*rows);
    paid_->setText(formatMoney(t.paid));
    toPay_->setText(formatMoney(t.due));
}

// Needs a saved payable. The total box is parsed for the item window; text that does not parse is
// sent as a default Money.
void Tfrm_contas_pagar::openItems()
{
    const qint64 id = payableId();
    if (id <= 0) {
        ctx_.messages->warning(QStringLiteral("Favor salvar as informações primeiro !"));
        return;
    }
    auto *w = ui::openWindow<Tfrm_contas_pagar_det>([&] { return new Tfrm_contas_pagar_det(ctx_, this); });
    w->setPayable(id, parseMoneyText(total_->text()).value_or(Money()));
}

// The installment window opens on the payable even when the row is out of range; in that case no
// installment is preloaded.
void Tfrm_contas_pagar::openInstallments(int row)
{
    const qint64 id = payableId();
    if (id <= 0) {
        ctx_.messages->warning(QStringLiteral("Este lançamento não foi identificado !"));
        return;
    }
    auto *w = ui::openWindow<Tfrm_contas_pagar_pagamentos>([&] { return new Tfrm_contas_pagar_pagamentos(ctx_, this); });
    w->setPayable(id, parseMoneyText(total_->text()).value_or(Money()));
    if (row >= 0 && row < grid_->rowCount()) w->loadInstallment(grid_->cell(row, 0).toLongLong());
    // With UniqueConnection, reopening the installment window does not add a second connection, so
    // each change triggers only one refresh.
    connect(w, &Tfrm_contas_pagar_pagamentos::installmentsChanged, this, &Tfrm_contas_pagar::installmentsChanged,
            Qt::UniqueConnection);
}

// A change to some other payable is ignored, for example after this window has moved on to a
// different id.
void Tfrm_contas_pagar::installmentsChanged(qint64 payable)
{
    if (payableId() == payable) refreshInstallments();
}

// The picker may outlive this window. The QPointer lets the callback write the ficha only while
// this window still exists.
void Tfrm_contas_pagar::pickFicha()
{
    QPointer<Tfrm_contas_pagar> self(this);
    auto *w = ui::openWindow<Tfrm_contas_pagar_busca_veiculo>([&] { return new Tfrm_contas_pagar_busca_veiculo(ctx_, this); });
    // setDeliver replaces any earlier callback, so the window that opened the picker last receives
    // the choice.
    w->setDeliver([self](int ficha) {
        if (self) self->ficha_->setText(QString::number(ficha));
    });
}

// Only a positive id triggers a load, and a failed load is not reported; the window is returned
// either way.
Tfrm_contas_pagar *openPayableWindow(ui::AppContext &ctx, QWidget *parent, std::optional<qint64> id)
{
    auto *w = ui::openWindow<Tfrm_contas_pagar>([&] { return new Tfrm_contas_pagar(ctx, parent); });
    if (id && *id > 0) w->loadPayable(*id);
    return w;
}

} // namespace zol::payables
