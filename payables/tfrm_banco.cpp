/*
 * Runs the bank register window. The "&Cadastro" tab has a navigator, action buttons and a grid of
 * boxes, and the "&Pesquisa" tab has a search grid that refreshes as the user types. Boxes are
 * filled from banks_ by showPage and read back by page(). reload fetches the list from
 * BankRegister, returns to Browse and locates a bank by id. Insert and Edit open the boxes and set
 * state_. save passes the page and originalId_ to the register: success reloads at the saved id,
 * failure reopens the boxes on the box the register names. Each register call is wrapped in
 * ui::guarded.
 */
#include "payables/tfrm_banco.h"

#include "common/formatting.h"
#include "payables/tfrm_retorno.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zol::payables {

using vehicles::detail::button;
using Field = BankRegister::Field;

namespace {

const QString kTable = QStringLiteral("BANCO");
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// Builds an upper-case box tied by ui::limitToStoreColumn to the named column of the BANCO table.
QLineEdit *upper(QWidget *parent, const char *name, const char *column)
{
    auto *e = new ui::UpperCaseEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::limitToStoreColumn(e, kTable, QLatin1String(column));
    return e;
}

// Builds a plain box with a Qt input mask. page() later strips the CEP and phone texts to digits,
// while the CNPJ is kept as the box shows it.
QLineEdit *masked(QWidget *parent, const char *name, const QString &mask)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setInputMask(mask);
    return e;
}

// A percentage box: up to four decimals after "," (or ".").
QLineEdit *percent(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::noTextColumn(e);   // a NUMERIC(9,4) rate
    e->setAlignment(Qt::AlignRight);
    e->setMaxLength(10);
    // The whole text must match. "12,3456" is accepted, but "123456" is rejected because the
    // integer part has at most five digits. With the 10-character cap, "-9999,9999" is the longest
    // negative value.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,5}([,.][0-9]{0,4})?")), e));
    return e;
}

// In Qt masks '9' is an optional digit and '0' a required one, so the area code may stay blank
// while all eight number digits are needed; '_' marks the blanks.
const QString kPhoneMask = QStringLiteral("(99)0000.0000;_");

} // namespace

// logic_ is built from the same context as ctx_, and every register call below goes through it.
Tfrm_banco::Tfrm_banco(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_banco"));
    setWindowTitle(QStringLiteral("ZOL Integrated Manager"));
    setTitle(kProgramShortName + QStringLiteral(" -   Cadastro de Banco"));
    auto *outer = new QVBoxLayout(content());
    tabs_ = new QTabWidget(content());
    tabs_->setObjectName(QStringLiteral("pcBanco"));
    outer->addWidget(tabs_);

    // ---- "&Cadastro"
    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    auto *navigator = new QWidget(page);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto *nl = new QHBoxLayout(navigator);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(1);
    auto *first = button(navigator, QStringLiteral("nbFirst"), QStringLiteral("|<"));
    auto *prior = button(navigator, QStringLiteral("nbPrior"), QStringLiteral("<"));
    auto *next = button(navigator, QStringLiteral("nbNext"), QStringLiteral(">"));
    auto *last = button(navigator, QStringLiteral("nbLast"), QStringLiteral(">|"));
    // The four navigator buttons share one fixed width so the bar keeps its size.
    for (QPushButton *b : {first, prior, next, last}) {
        b->setFixedWidth(32);
        nl->addWidget(b);
    }
    bar->addWidget(navigator);
    auto *insertButton = button(page, QStringLiteral("sbInserir"), QStringLiteral("&Inserir"));
    auto *editButton = button(page, QStringLiteral("sbEditar"), QStringLiteral("&Editar"));
    auto *saveButton = button(page, QStringLiteral("sbSalvar"), QStringLiteral("&Salvar"));
    auto *deleteButton = button(page, QStringLiteral("sbExcluir"), QStringLiteral("&Excluir"));
    auto *cancelButton = button(page, QStringLiteral("sbCancelar"), QStringLiteral("&Cancelar"));
    auto *returnsButton = button(page, QStringLiteral("sbRetorno"), QStringLiteral("&Retorno"));
    auto *closeButton = button(page, QStringLiteral("sbSair"), QStringLiteral("    Sai&r"));
    // Only "Sai&r" goes after the stretch, which pushes it to the right end of the bar.
    for (QPushButton *b : {insertButton, editButton, saveButton, deleteButton, cancelButton, returnsButton}) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(closeButton);
    pl->addLayout(bar);

    boxes_ = new QWidget(page);
    auto *g = new QGridLayout(boxes_);
    id_ = upper(boxes_, "edtCodigo", "TBC_ID");
    name_ = upper(boxes_, "edtBanco", "TBC_NOME");
    cnpj_ = masked(boxes_, "edtCNPJ", cnpjEditMask());
    address_ = upper(boxes_, "edtEndereco", "TBC_ENDERECO");
    complement_ = upper(boxes_, "edtComplemento", "TBC_COMPLEMENTO");
    district_ = upper(boxes_, "edtBairro", "TBC_BAIRRO");
    city_ = upper(boxes_, "edtCidade", "TBC_CIDADE");
    state_box_ = upper(boxes_, "edtUF", "TBC_UF");
    cep_ = masked(boxes_, "edtCEP", QStringLiteral("00.000-999;_"));
    contact_ = upper(boxes_, "edtContato", "TBC_CONTATO");
    phone1_ = masked(boxes_, "edtFone1", kPhoneMask);
    phone2_ = masked(boxes_, "edtFone2", kPhoneMask);
    phone3_ = masked(boxes_, "edtFone3", kPhoneMask);
    target_ = new QLineEdit(boxes_);
    target_->setObjectName(QStringLiteral("edtMeta"));
    target_->setAlignment(Qt::AlignRight);
    target_->setMaxLength(17);
    // The target amount has no column limit; its keys are filtered by AmountKeyFilter and its
    // length is capped at 17.
    ui::AmountKeyFilter::install(target_);
    plusAtSale_ = percent(boxes_, "edtPlusAto");
    plusAtEnd_ = percent(boxes_, "edtPlusFinal");
    base_ = percent(boxes_, "edtBaseCalculo");
    deduction_ = percent(boxes_, "edtDeducao");
    sellerShare_ = percent(boxes_, "edtComissaoVendedor");
    ila_ = percent(boxes_, "edtILA");

    auto label = [this](const QString &t) { return new QLabel(t, boxes_); };
    int r = 0;
    // Each call puts one or two label/box pairs into grid columns 0–3 and moves r down, giving the
    // ten rows below.
    auto row = [&](const QString &l1, QWidget *w1, const QString &l2 = {}, QWidget *w2 = nullptr) {
        g->addWidget(label(l1), r, 0);
        g->addWidget(w1, r, 1);
        if (w2) {
            g->addWidget(label(l2), r, 2);
            g->addWidget(w2, r, 3);
        }
        ++r;
    };
    row(QStringLiteral("Código"), id_, QStringLiteral("Banco"), name_);
    row(QStringLiteral("CNPJ"), cnpj_, QStringLiteral("Contato"), contact_);
    row(QStringLiteral("Endereço"), address_, QStringLiteral("Complemento"), complement_);
    row(QStringLiteral("Bairro"), district_, QStringLiteral("Cidade"), city_);
    row(QStringLiteral("UF"), state_box_, QStringLiteral("CEP"), cep_);
    row(QStringLiteral("Fone/Cel"), phone1_, QStringLiteral("Fone/Cel"), phone2_);
    row(QStringLiteral("Fax"), phone3_, QStringLiteral("Meta (R$)"), target_);
    row(QStringLiteral("Plus no Ato (%)"), plusAtSale_, QStringLiteral("Plus no Final (%)"), plusAtEnd_);
    row(QStringLiteral("Base de Calculo (%)"), base_, QStringLiteral("Dedução (%)"), deduction_);
    row(QStringLiteral("Comissão do Vendedor (%)"), sellerShare_, QStringLiteral("ILA (%)"), ila_);
    pl->addWidget(boxes_);
    pl->addStretch();
    tabs_->addTab(page, QStringLiteral("&Cadastro"));

    // ---- "&Pesquisa"
    auto *searchPage = new QWidget;
    auto *sl = new QVBoxLayout(searchPage);
    sl->addWidget(new QLabel(QStringLiteral("Digite o nome do Banco"), searchPage));
    searchText_ = new ui::UpperCaseEdit(searchPage);
    searchText_->setObjectName(QStringLiteral("edtPesquisa"));
    searchText_->setToolTip(QStringLiteral("busca"));
    ui::noTextColumn(searchText_);
    sl->addWidget(searchText_);
    grid_ = new ui::Grid(searchPage);
    grid_->setObjectName(QStringLiteral("dbgBanco"));
    // These six columns match, in order, the six texts that search() adds for each bank.
    grid_->setColumns({{QStringLiteral("Código"), 60},
                       {QStringLiteral("Banco"), 222},
                       {QStringLiteral("Contato"), 100},
                       {QStringLiteral("Fone/Cel"), 100},
                       {QStringLiteral("Fone/Cel"), 100},
                       {QStringLiteral("Fax"), 100}});
    // the focused cell in black
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Highlight, Qt::black);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    grid_->setPalette(palette);
    sl->addWidget(grid_, 1);
    auto *select = button(searchPage, QStringLiteral("sbSelecionar"), QStringLiteral("&Selecionar o Cadastro"));
    auto *selectLine = new QHBoxLayout;
    selectLine->addWidget(select);
    selectLine->addStretch();
    sl->addLayout(selectLine);
    tabs_->addTab(searchPage, QStringLiteral("&Pesquisa"));

    connect(first, &QPushButton::clicked, this, [this] { moveTo(0); });
    // Prior and next may pass -1 or bankCount(); moveTo clamps both. For example, on the first
    // bank "<" passes -1, which is clamped back to 0.
    connect(prior, &QPushButton::clicked, this, [this] { moveTo(current_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { moveTo(current_ + 1); });
    connect(last, &QPushButton::clicked, this, [this] { moveTo(int(banks_.size()) - 1); });
    connect(insertButton, &QPushButton::clicked, this, &Tfrm_banco::insert);
    connect(editButton, &QPushButton::clicked, this, &Tfrm_banco::edit);
    // save's bool result is dropped for the button.
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, &Tfrm_banco::remove);
    connect(cancelButton, &QPushButton::clicked, this, &Tfrm_banco::cancel);
    connect(returnsButton, &QPushButton::clicked, this, &Tfrm_banco::openReturns);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The search grid is rebuilt on every keystroke.
    connect(searchText_, &QLineEdit::textChanged, this, &Tfrm_banco::search);
    connect(select, &QPushButton::clicked, this, &Tfrm_banco::selectFromSearch);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &Tfrm_banco::selectFromSearch);
    // The three phone boxes are watched so that Escape can empty them; see eventFilter.
    for (QLineEdit *p : {phone1_, phone2_, phone3_}) p->installEventFilter(this);
    new ui::EnterAsTab(this);

    // The register's table upgrade runs before the first reload and search, which read through the
    // same register.
    ui::guarded(ctx_, [&] { logic_.upgradeTables(); });
    reload({});
    search();
    tabs_->setCurrentIndex(0);
    resize(820, 480);
}

// The id is trimmed, and the CEP and phones are reduced to digits. The target and the rates go to
// logic_.save exactly as typed.
Bank Tfrm_banco::page() const
{
    Bank b;
    b.id = id_->text().trimmed();
    b.name = name_->text();
    b.cnpj = cnpj_->text();
    b.address = address_->text();
    b.complement = complement_->text();
    b.district = district_->text();
    b.city = city_->text();
    b.state = state_box_->text();
    b.cep = digitsOnly(cep_->text());
    b.contact = contact_->text();
    b.phone1 = digitsOnly(phone1_->text());
    b.phone2 = digitsOnly(phone2_->text());
    b.phone3 = digitsOnly(phone3_->text());
    b.target = target_->text();
    b.plusAtSale = plusAtSale_->text();
    b.plusAtEnd = plusAtEnd_->text();
    b.calculationBase = base_->text();
    b.deduction = deduction_->text();
    b.sellerShare = sellerShare_->text();
    b.ila = ila_->text();
    return b;
}

// Raw values are set, so the CEP and phone masks lay their digits out again.
void Tfrm_banco::showPage(const Bank &b)
{
    id_->setText(b.id);
    name_->setText(b.name);
    cnpj_->setText(b.cnpj);
    address_->setText(b.address);
    complement_->setText(b.complement);
    district_->setText(b.district);
    city_->setText(b.city);
    state_box_->setText(b.state);
    cep_->setText(b.cep);
    contact_->setText(b.contact);
    phone1_->setText(b.phone1);
    phone2_->setText(b.phone2);
    phone3_->setText(b.phone3);
    target_->setText(b.target);
    plusAtSale_->setText(b.plusAtSale);
    plusAtEnd_->setText(b.plusAtEnd);
    base_->setText(b.calculationBase);
    deduction_->setText(b.deduction);
    sellerShare_->setText(b.sellerShare);
    ila_->setText(b.ila);
}

void Tfrm_banco::setBoxesEnabled(bool on)
{
    // Every QLineEdit under boxes_ is found at run time, so a new box created under boxes_ follows
    // the open/closed state with no further change.
    for (QLineEdit *e : boxes_->findChildren<QLineEdit *>()) e->setEnabled(on);
}

void Tfrm_banco::reload(const QString &locateId)
{
    // The list is cleared first, so when the guarded read does not complete the window shows no
    // banks.
    banks_.clear();
    ui::guarded(ctx_, [&] { banks_ = logic_.banks(); });
    int index = banks_.isEmpty() ? -1 : 0;
    // The loop does not stop at a match, so if several banks share the id the last one wins.
    for (int i = 0; i < banks_.size(); ++i)
        if (banks_[i].id == locateId) index = i;
    // Browse must be set before moveTo, which does nothing in any other state. With an empty list
    // moveTo also returns, current_ stays -1 and the page is blanked below.
    state_ = State::Browse;
    originalId_.clear();
    current_ = -1;
    moveTo(index);
    if (index < 0) showPage(Bank{});
    setBoxesEnabled(false);
}

void Tfrm_banco::moveTo(int index)
{
    if (banks_.isEmpty() || state_ != State::Browse) return;
    // With 5 banks, an index of 7 clamps to 4 and -1 clamps to 0.
    current_ = std::clamp(index, 0, int(banks_.size()) - 1);
    showPage(banks_[current_]);
}

// current_ is left as it was, so cancel can show that bank again.
void Tfrm_banco::insert()
{
    state_ = State::Insert;
    originalId_.clear();
    showPage(Bank{});
    setBoxesEnabled(true);
    id_->setFocus();
}

// Only the step from Browse records originalId_, so a second "&Editar" keeps the first id, and
// "&Editar" during an insert just reopens the boxes with state_ left at Insert.
void Tfrm_banco::edit()
{
    if (current_ < 0) return;
    if (state_ == State::Browse) {
        state_ = State::Edit;
        originalId_ = banks_[current_].id;
    }
    setBoxesEnabled(true);
    name_->setFocus();
}

// Field::None leaves the focus where it is.
void Tfrm_banco::focusField(Field field)
{
    switch (field) {
    case Field::Id: id_->setFocus(); break;
    case Field::Cnpj: cnpj_->setFocus(); break;
    case Field::Target: target_->setFocus(); break;
    case Field::PlusAtSale: plusAtSale_->setFocus(); break;
    case Field::PlusAtEnd: plusAtEnd_->setFocus(); break;
    case Field::CalculationBase: base_->setFocus(); break;
    case Field::Deduction: deduction_->setFocus(); break;
    case Field::SellerShare: sellerShare_->setFocus(); break;
    case Field::Ila: ila_->setFocus(); break;
    case Field::None: break;
    }
}

// originalId_ travels with the page because the id box itself may have been changed. On failure
// state_ and originalId_ are kept, so a retry sends the same pair.
bool Tfrm_banco::save()
{
    if (state_ == State::Browse) {
        // a save without "Inserir" or "Editar" saves the bank shown
        if (current_ < 0) return false;
        state_ = State::Edit;
        originalId_ = banks_[current_].id;
    }
    Field focus = Field::None;
    const Bank b = page();
    bool ok = false;
    ui::guarded(ctx_, [&] { ok = logic_.save(b, originalId_, &focus); });
    if (!ok) {
        setBoxesEnabled(true);
        focusField(focus);
        return false;
    }
    // On success reload returns to Browse on the saved bank, and search() refreshes the
    // "&Pesquisa" grid.
    reload(b.id);
    search();
    return true;
}

// Deleting works only in Browse. The reload argument is computed before reload clears banks_: on
// success no id is located, and on failure the same bank is shown again.
void Tfrm_banco::remove()
{
    if (current_ < 0 || state_ != State::Browse) return;
    bool ok = false;
    ui::guarded(ctx_, [&] { ok = logic_.remove(banks_[current_].id); });
    reload(ok ? QString() : banks_.value(current_).id);
    search();
}

// insert does not move current_, so cancelling an insert shows the bank that was current before.
// The message is shown even when nothing was open.
void Tfrm_banco::cancel()
{
    state_ = State::Browse;
    originalId_.clear();
    if (current_ >= 0) showPage(banks_[current_]);
    else showPage(Bank{});
    setBoxesEnabled(false);
    ctx_.messages->info(QStringLiteral("Cancelamento efetuado com sucesso !"));
}

void Tfrm_banco::openReturns()
{
    // Blocked during an insert; during an edit the id stored in banks_ is used, not the id box.
    if (current_ < 0 || state_ == State::Insert) return;
    // exec makes the returns window modal over this one.
    Tfrm_retorno window(ctx_, banks_[current_].id, this);
    window.exec();
}

void Tfrm_banco::search()
{
    // found_ is kept apart from banks_: each grid row indexes found_ row for row, and
    // selectFromSearch relies on this.
    found_.clear();
    ui::guarded(ctx_, [&] { found_ = logic_.search(searchText_->text()); });
    grid_->clearRows();
    for (int i = 0; i < found_.size(); ++i) {
        const Bank &b = found_[i];
        // even record numbers (the second, fourth ...) in money green
        grid_->addRow({b.id, b.name, b.contact, formatPhone(b.phone1), formatPhone(b.phone2), formatPhone(b.phone3)},
                      i % 2 == 1 ? kMoneyGreen : QColor());
    }
}

void Tfrm_banco::selectFromSearch()
{
    // The row is checked against found_ before the state, so during an insert or edit the
    // selection does nothing and the tab stays on "&Pesquisa".
    const int row = grid_->currentRow();
    if (row < 0 || row >= found_.size()) return;
    const QString id = found_[row].id;
    if (state_ != State::Browse) return;
    for (int i = 0; i < banks_.size(); ++i)
        if (banks_[i].id == id) moveTo(i);
    // Clearing the text fires textChanged, so search() runs again with an empty box.
    searchText_->clear();
    tabs_->setCurrentIndex(0);
}

bool Tfrm_banco::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in a phone box is always consumed, including in Browse with no bank, where nothing is
    // cleared. All other events go to the base class.
    if ((watched == phone1_ || watched == phone2_ || watched == phone3_) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape empties the phone: the bank goes into editing
        if (state_ == State::Browse && current_ >= 0) {
            // As in edit(), the bank's id is recorded as originalId_ before the boxes open.
            state_ = State::Edit;
            originalId_ = banks_[current_].id;
            setBoxesEnabled(true);
        }
        if (state_ != State::Browse) static_cast<QLineEdit *>(watched)->clear();
        return true;
    }
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

} // namespace zol::payables
