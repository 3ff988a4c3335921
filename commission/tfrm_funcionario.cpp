/*
 * Builds the employee register window: a "Cadastro" tab whose edits map field by field onto an
 * Employee through page() and showPage(), and a "Pesquisa" tab whose grid lists search results.
 * Saving, searching and loading a row go through EmployeeRegister inside ui::guarded with ctx_,
 * while the postal code lookup calls it directly. Save and the lookup report back a Field, which
 * focusField turns into the edit that gets the cursor. Double-clicking a search row loads that
 * employee by the ID in column 0 and switches back to the first tab. The window ignores Escape,
 * but in the CEP and CPF edits Escape clears the field.
 */
#include "commission/tfrm_funcionario.h"

#include "common/formatting.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zol::commission {

using Field = EmployeeRegister::Field;

namespace {

// Table name passed with each column name to ui::limitToStoreColumn for the upper-case and phone
// edits.
const QString kTable = QStringLiteral("FUNCIONARIO");

// Auto-default is off, so the button does not become the one that Enter presses while an edit has
// focus.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setToolTip(hint);
    return b;
}

// The edit's length is tied to the given FUNCIONARIO column.
QLineEdit *upper(QWidget *parent, const char *name, const char *column)
{
    auto *e = new ui::UpperCaseEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::limitToStoreColumn(e, kTable, QLatin1String(column));
    return e;
}

// With a mask, text() keeps the literal punctuation, which is why page() strips CEP and CPF down
// to digits.
QLineEdit *masked(QWidget *parent, const char *name, const QString &mask)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setInputMask(mask);
    return e;
}

} // namespace

Tfrm_funcionario::Tfrm_funcionario(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_funcionario"));
    setTitle(QStringLiteral("Cadastro de Funcionários"));
    auto *outer = new QVBoxLayout(content());
    tabs_ = new QTabWidget(content());
    tabs_->setObjectName(QStringLiteral("pcFuncionario"));
    outer->addWidget(tabs_);

    // ---- "Cadastro"
    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    auto *toolbar = new QHBoxLayout;
    auto *find = button(page, "sbBuscarCliente", QStringLiteral("Buscar Cliente"), QStringLiteral("Buscar funcionário"));
    auto *clear = button(page, "sbLimpar", QStringLiteral("Limpar Campos"), QStringLiteral("Limpar Campos"));
    auto *saveButton = button(page, "sbSalvar", QStringLiteral("Salvar"), QStringLiteral("Salvar"));
    toolbar->addWidget(find);
    toolbar->addWidget(clear);
    toolbar->addWidget(saveButton);
    toolbar->addStretch();
    pl->addLayout(toolbar);

    auto *g = new QGridLayout;
    auto label = [page](const QString &t) { return new QLabel(t, page); };
    // Read-only: the ID is set only by showPage, so it comes from a loaded record or from an
    // Employee default.
    id_ = new QLineEdit(page);
    id_->setObjectName(QStringLiteral("edtID"));
    id_->setReadOnly(true);
    id_->setMaximumWidth(80);
    name_ = upper(page, "edtNome", "TFC_NOME");
    active_ = new QCheckBox(QStringLiteral("Ativo"), page);
    active_->setObjectName(QStringLiteral("cbAtivo"));
    active_->setChecked(true);
    street_ = upper(page, "edtLogradouro", "TFC_LOGRADOURO");
    number_ = upper(page, "edtNumero", "TFC_NUMERO");
    complement_ = upper(page, "edtComplemento", "TFC_COMPLEMENTO");
    district_ = upper(page, "edtBairro", "TFC_BAIRRO");
    city_ = upper(page, "edtCidade", "TFC_CIDADE");
    state_ = upper(page, "edtUF", "TFC_UF");
    // Eight digit positions with "." and "-" as fixed separators; unfilled positions show as "_".
    cep_ = masked(page, "edtCEP", QStringLiteral("00.000-000;_"));
    auto *findCep = button(page, "sbBuscarCEP", QStringLiteral("Buscar CEP"));
    auto phone = [&](const char *name, const char *column) {
        auto *e = new ui::PhoneEdit(page);
        e->setObjectName(QLatin1String(name));
        ui::limitToStoreColumn(e, kTable, QLatin1String(column));
        // Accepts digits, parentheses, plus, minus, space and dot in any number; the column limit
        // bounds the length separately.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9()+\\- .]*")), e));
        return e;
    };
    phone1_ = phone("edtFone1", "TFC_FONE1");
    phone2_ = phone("edtFone2", "TFC_FONE2");
    phone3_ = phone("edtFone3", "TFC_FONE3");
    rg_ = upper(page, "edtRG", "TFC_RG");
    cpf_ = masked(page, "edtCPF", QStringLiteral("000.000.000-00;_"));
    role_ = new QComboBox(page);
    role_->setObjectName(QStringLiteral("cbCargo"));
    role_->addItems(EmployeeRegister::roles());
    // Index -1 leaves no role selected, and page() turns that into an empty role rather than the
    // first item.
    role_->setCurrentIndex(-1);
    hired_ = new QLineEdit(page);
    hired_->setObjectName(QStringLiteral("edtDataEntrada"));
    hired_->setMaxLength(10);
    // The date edits allow ten characters and use the shared date key filter; page() passes their
    // text to the logic without parsing it.
    ui::DateKeyFilter::install(hired_);
    left_ = new QLineEdit(page);
    left_->setObjectName(QStringLiteral("edtDataSaida"));
    left_->setMaxLength(10);
    ui::DateKeyFilter::install(left_);
    auto amount = [&](const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignRight);
        // Amounts are right-aligned, limited to 17 characters and filtered per key; page() passes
        // them on as typed.
        e->setMaxLength(17);
        ui::AmountKeyFilter::install(e);
        return e;
    };
    commission_ = amount("edtComissao");
    bonus_ = amount("edtBonus");
    target_ = new QLineEdit(page);
    target_->setObjectName(QStringLiteral("edtMetaVenda"));
    // The sales target takes up to six digits, so it runs from empty to 999999.
    target_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), target_));

    // r is the grid row. The last widget of each line uses r++, so labels sit in columns 0 and 2
    // and their edits in columns 1 and 3.
    int r = 0;
    g->addWidget(label(QStringLiteral("ID")), r, 0);
    g->addWidget(id_, r, 1);
    g->addWidget(active_, r++, 3);
    g->addWidget(label(QStringLiteral("Nome")), r, 0);
    g->addWidget(name_, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("CEP")), r, 0);
    auto *cepLine = new QHBoxLayout;
    cepLine->addWidget(cep_);
    cepLine->addWidget(findCep);
    cepLine->addStretch();
    g->addLayout(cepLine, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Logradouro")), r, 0);
    g->addWidget(street_, r, 1);
    g->addWidget(label(QStringLiteral("N.º")), r, 2);
    g->addWidget(number_, r++, 3);
    g->addWidget(label(QStringLiteral("Complemento")), r, 0);
    g->addWidget(complement_, r, 1);
    g->addWidget(label(QStringLiteral("Bairro")), r, 2);
    g->addWidget(district_, r++, 3);
    g->addWidget(label(QStringLiteral("Cidade")), r, 0);
    g->addWidget(city_, r, 1);
    g->addWidget(label(QStringLiteral("UF")), r, 2);
    g->addWidget(state_, r++, 3);
    g->addWidget(label(QStringLiteral("Fone/Cel")), r, 0);
    auto *phones = new QHBoxLayout;
    for (QLineEdit *p : {phone1_, phone2_, phone3_}) phones->addWidget(p);
    g->addLayout(phones, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("RG")), r, 0);
    g->addWidget(rg_, r, 1);
    g->addWidget(label(QStringLiteral("CPF")), r, 2);
    g->addWidget(cpf_, r++, 3);
    g->addWidget(label(QStringLiteral("Cargo")), r, 0);
    g->addWidget(role_, r++, 1);
    g->addWidget(label(QStringLiteral("Data Entrada")), r, 0);
    g->addWidget(hired_, r, 1);
    g->addWidget(label(QStringLiteral("Data Saída")), r, 2);
    g->addWidget(left_, r++, 3);
    g->addWidget(label(QStringLiteral("Comissão")), r, 0);
    g->addWidget(commission_, r, 1);
    g->addWidget(label(QStringLiteral("Meta de Vendas")), r, 2);
    g->addWidget(target_, r++, 3);
    g->addWidget(label(QStringLiteral("Bônus")), r, 0);
    g->addWidget(bonus_, r++, 1);
    pl->addLayout(g);
    pl->addStretch();
    tabs_->addTab(page, QStringLiteral("Cadastro"));

    // ---- "Pesquisa"
    auto *searchPage = new QWidget;
    auto *sl = new QVBoxLayout(searchPage);
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("Nome do Funcionário"), searchPage));
    searchText_ = new ui::UpperCaseEdit(searchPage);
    searchText_->setObjectName(QStringLiteral("edtPesquisa"));
    line->addWidget(searchText_, 1);
    auto *go = button(searchPage, "sbPesquisar", QStringLiteral("Pesquisar"));
    line->addWidget(go);
    sl->addLayout(line);
    grid_ = new ui::Grid(searchPage);
    grid_->setObjectName(QStringLiteral("sgFuncionario"));
    // openRow reads the employee ID back from column 0.
    grid_->setColumns({{QStringLiteral("ID"), 50}, {QStringLiteral("Nome do Vendedor"), 300}, {QStringLiteral("Ativo"), 80}});
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setToolTip(QStringLiteral("Duplo click na linha para edita-la"));
    sl->addWidget(grid_, 1);
    total_ = new QLabel(QStringLiteral("Total de registros: "), searchPage);
    total_->setObjectName(QStringLiteral("lblTotal"));
    sl->addWidget(total_);
    tabs_->addTab(searchPage, QStringLiteral("Pesquisa"));

    // "Buscar Cliente" only switches to the search tab (index 1). No query runs until Pesquisar or
    // Enter in the search text.
    connect(find, &QPushButton::clicked, this, [this] { tabs_->setCurrentIndex(1); });
    connect(clear, &QPushButton::clicked, this, &Tfrm_funcionario::clearFields);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(findCep, &QPushButton::clicked, this, &Tfrm_funcionario::searchPostalCode);
    connect(go, &QPushButton::clicked, this, &Tfrm_funcionario::search);
    connect(searchText_, &QLineEdit::returnPressed, this, &Tfrm_funcionario::search);
    // The lambda drops the column argument of cellDoubleClicked, since any cell of a row opens
    // that employee.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { openRow(row); });
    // These filters route the keys of the two masked edits through eventFilter, which clears them
    // on Escape.
    cep_->installEventFilter(this);
    cpf_->installEventFilter(this);
    // searchText_ is passed to keepEnter because its returnPressed starts the search.
    auto *enter = new ui::EnterAsTab(this);
    enter->keepEnter(searchText_);

    ui::guarded(ctx_, [&] { logic_.upgradeTable(); });
    tabs_->setCurrentIndex(0);
    resize(760, 560);
}

// The ID is trimmed, and CEP and CPF lose their mask punctuation through digitsOnly. Every other
// field, dates and amounts included, is copied exactly as typed.
Employee Tfrm_funcionario::page() const
{
    Employee e;
    e.id = id_->text().trimmed();
    e.name = name_->text();
    e.active = active_->isChecked();
    e.street = street_->text();
    e.number = number_->text();
    e.complement = complement_->text();
    e.district = district_->text();
    e.city = city_->text();
    e.state = state_->text();
    e.cep = digitsOnly(cep_->text());
    e.phone1 = phone1_->text();
    e.phone2 = phone2_->text();
    e.phone3 = phone3_->text();
    e.rg = rg_->text();
    e.cpf = digitsOnly(cpf_->text());
    e.role = role_->currentIndex() < 0 ? QString() : role_->currentText();
    e.hired = hired_->text();
    e.left = left_->text();
    e.commission = commission_->text();
    e.salesTarget = target_->text();
    e.bonus = bonus_->text();
    return e;
}

// CEP and CPF go back in as digits and are laid out again by their masks.
void Tfrm_funcionario::showPage(const Employee &e)
{
    id_->setText(e.id);
    name_->setText(e.name);
    active_->setChecked(e.active);
    street_->setText(e.street);
    number_->setText(e.number);
    complement_->setText(e.complement);
    district_->setText(e.district);
    city_->setText(e.city);
    state_->setText(e.state);
    cep_->setText(e.cep);
    phone1_->setText(e.phone1);
    phone2_->setText(e.phone2);
    phone3_->setText(e.phone3);
    rg_->setText(e.rg);
    cpf_->setText(e.cpf);
    // A role missing from the list also yields findText -1, which leaves nothing selected instead
    // of a wrong role.
    role_->setCurrentIndex(e.role.isEmpty() ? -1 : role_->findText(e.role));
    hired_->setText(e.hired);
    left_->setText(e.left);
    commission_->setText(e.commission);
    target_->setText(e.salesTarget);
    bonus_->setText(e.bonus);
}

// Only these seven fields can receive focus from a logic result; Field::None leaves focus where it
// is.
void Tfrm_funcionario::focusField(Field field)
{
    switch (field) {
    case Field::Name: name_->setFocus(); break;
    case Field::Cep: cep_->setFocus(); break;
    case Field::City: city_->setFocus(); break;
    case Field::Hired: hired_->setFocus(); break;
    case Field::Left: left_->setFocus(); break;
    case Field::Commission: commission_->setFocus(); break;
    case Field::Bonus: bonus_->setFocus(); break;
    case Field::None: break;
    }
}

// The logic checks and stores page() and names the offending field on rejection. ok and focus keep
// false and None unless the call assigns them.
bool Tfrm_funcionario::save()
{
    Field focus = Field::None;
    bool ok = false;
    ui::guarded(ctx_, [&] { ok = logic_.save(page(), &focus); });
    focusField(focus);
    return ok;
}

// Every edit is reset from a default Employee, including the read-only ID.
void Tfrm_funcionario::clearFields()
{
    showPage(Employee{});
    name_->setFocus();
}

// The grid is emptied first. If the guarded search fails, rows stays empty, so the grid is blank
// and the total reads 0.
void Tfrm_funcionario::search()
{
    grid_->clearRows();
    QList<EmployeeLine> rows;
    ui::guarded(ctx_, [&] { rows = logic_.search(searchText_->text()); });
    for (const EmployeeLine &l : rows) grid_->addRow({QString::number(l.id), l.name, l.active});
    total_->setText(QStringLiteral("Total de registros: ") + QString::number(rows.size()));
}

void Tfrm_funcionario::openRow(int row)
{
    // Out-of-range rows, including -1, are ignored.
    if (row < 0 || row >= grid_->rowCount()) return;
    // toLongLong gives 0 for text that is not a number.
    const qint64 id = grid_->cell(row, 0).toLongLong();
    ui::guarded(ctx_, [&] {
        // The form and tab change only when load returns an employee; otherwise the page keeps
        // what it had.
        if (const auto e = logic_.load(id)) {
            showPage(*e);
            tabs_->setCurrentIndex(0);
        }
    });
}

// The lookup works on a copy of the page. On success only street, district, city and state are
// copied back, so the other edits keep the user's text.
void Tfrm_funcionario::searchPostalCode()
{
    Employee e = page();
    Field focus = Field::None;
    if (logic_.lookupPostalCode(e, &focus)) {
        street_->setText(e.street);
        district_->setText(e.district);
        city_->setText(e.city);
        state_->setText(e.state);
    }
    focusField(focus);
}

bool Tfrm_funcionario::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in CEP or CPF clears the whole field and is consumed. Every other event goes to the
    // base class.
    if ((watched == cep_ || watched == cpf_) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        static_cast<QLineEdit *>(watched)->clear();
        return true;
    }
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

void Tfrm_funcionario::keyPressEvent(QKeyEvent *event)
{
    // Escape stops here and never reaches the base window's handler.
    if (event->key() == Qt::Key_Escape) return;
    ui::Tfrm_modelo_janela::keyPressEvent(event);
}

} // namespace zol::commission
