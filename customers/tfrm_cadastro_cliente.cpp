/*
 * Builds the "Cadastro de Pessoas" register window, a scrolling page of groups. Each line edit is
 * made through addBox, which records a Box tying it to a Customer member. page() reads the whole
 * Customer from those boxes and the four combos and notes, and showPage() writes one back.
 * Clearing, picking a customer or city, and the CEP lookup all take that round trip: read the
 * page, change the Customer through CustomerRegister, then show it. Saving, loading and document
 * checks go to logic_. An event filter clears the document boxes on Escape and checks CPF, CNPJ
 * and CNH after focus leaves them. Closing asks whether to save and hands the page to the caller.
 */
#include "customers/tfrm_cadastro_cliente.h"

#include "common/documents.h"
#include "common/formatting.h"
#include "customers/searches.h"
#include "customers/tfrm_busca_cliente.h"
#include "customers/tfrm_cidade.h"
#include "customers/tfrm_cliente_profissao.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::customers {

namespace {

// E-mail and web addresses are kept in lower case as they are typed.
class LowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

// Finds the member's text column in customerTextColumns(). nullptr means the member writes no text
// column, so addBox marks the box with noTextColumn.
const char *columnOf(QString Customer::*member)
{
    for (const TextColumn &c : customerTextColumns())
        if (c.member == member) return c.column;
    return nullptr;
}

// The text of a masked box without the mask's signs: the digits, and the
// letters of a CNPJ in upper case.
QString digitsOf(const QLineEdit *edit)
{
    return bareDocument(edit->text());
}

// A caption above its control, in one cell of a group's grid.
void place(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control, int span = 1)
{
    auto *cell = new QVBoxLayout;
    cell->setSpacing(1);
    // The label has the control as its buddy, which links the caption to the box it sits above.
    auto *label = new QLabel(caption);
    label->setBuddy(control);
    cell->addWidget(label);
    cell->addWidget(control);
    grid->addLayout(cell, row, column, 1, span);
}

// A framed small button beside a read-only or masked box. The caller may replace its "..." text.
QToolButton *searchButton(QWidget *parent, const char *objectName, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    b->setAutoRaise(false);
    return b;
}

// Choices for "how the customer heard of the store". The combo starts with no choice (index -1),
// so page() reads an empty origin until one is picked.
const QStringList kOrigins = {QStringLiteral("AMIGO"),       QStringLiteral("CORRETOR"),     QStringLiteral("E-MAIL"),
                              QStringLiteral("FUNCIONÁRIO"), QStringLiteral("INTERNET"),     QStringLiteral("JORNAL"),
                              QStringLiteral("MALA DIRETA"), QStringLiteral("PANFLETO"),     QStringLiteral("RÁDIO"),
                              QStringLiteral("REVISTA"),     QStringLiteral("SITE DA LOJA"), QStringLiteral("SOM DE RUA"),
                              QStringLiteral("TELEVISÃO"),   QStringLiteral("OUTROS")};

} // namespace

// Registers a box for the page round trip. digits marks masked boxes, which page() reads through
// digitsOf so the mask's signs are not stored.
QLineEdit *Tfrm_cadastro_cliente::addBox(QString Customer::*member, QLineEdit *edit, const char *objectName, bool digits)
{
    edit->setObjectName(QLatin1String(objectName));
    // the box takes what its column holds, as the schema declares it; the
    // number, dates and salary write no text column (masked boxes: the mask)
    if (!digits) {
        if (const char *column = columnOf(member)) ui::limitToStoreColumn(edit, QStringLiteral("CLIENTE"), QLatin1String(column));
        else ui::noTextColumn(edit);
    }
    // page() and showPage() walk boxes_ in this order, so every box made here takes part in both
    // directions.
    boxes_.push_back(Box{member, edit, digits});
    return edit;
}

Tfrm_cadastro_cliente::Tfrm_cadastro_cliente(ui::AppContext &ctx, CustomerRegisterCaller caller, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx), caller_(std::move(caller))
{
    setObjectName(QStringLiteral("Tfrm_cadastro_cliente"));
    setTitle(QStringLiteral("Cadastro de Pessoas"));
    auto *outer = new QVBoxLayout(content());
    outer->setContentsMargins(4, 4, 4, 4);

    // tool bar
    auto *bar = new QHBoxLayout;
    // Text-only toolbar button, at least 110 wide, appended to the bar in creation order.
    auto tool = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(content());
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(110);
        bar->addWidget(b);
        return b;
    };
    QToolButton *find = tool("sbBuscarCliente", QStringLiteral("Buscar Cliente"));
    QToolButton *clear = tool("sbLimpar", QStringLiteral("Limpar Campos"));
    save_ = tool("sbSalvar", QStringLiteral("Salvar"));
    tool("sbImprimir", QStringLiteral("Imprimir"));   // no printout behind it
    bar->addStretch();
    outer->addLayout(bar);
    connect(find, &QToolButton::clicked, this, &Tfrm_cadastro_cliente::searchCustomer);
    connect(clear, &QToolButton::clicked, this, &Tfrm_cadastro_cliente::clearFields);
    connect(save_, &QToolButton::clicked, this, &Tfrm_cadastro_cliente::save);

    scroll_ = new QScrollArea(content());
    scroll_->setObjectName(QStringLiteral("sbxPagina"));
    scroll_->setWidgetResizable(true);
    // The page follows the window's width, so the groups only ever scroll vertically.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_, 1);
    auto *pageWidget = new QWidget;
    auto *page = new QVBoxLayout(pageWidget);
    // The scroll area takes ownership of the page widget.
    scroll_->setWidget(pageWidget);

    auto upper = [&](QString Customer::*member, const char *name) {
        // Upper-case box that is not a digits box, so addBox limits it to its CLIENTE column when
        // it has one.
        return addBox(member, new ui::UpperCaseEdit(pageWidget), name);
    };
    auto digitsOnly = [](QLineEdit *e) {
        // "[0-9]*" also accepts empty text, so the box may be left blank but never holds letters.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        return e;
    };
    auto phone = [&](QString Customer::*member, const char *name) {
        auto *e = addBox(member, new ui::PhoneEdit(pageWidget), name);
        // Accepts digits, parentheses, plus, hyphen, space and dot, e.g. "(11) 4000-1234".
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9()+\\- .]*")), e));
        return e;
    };
    auto lower = [&](QString Customer::*member, const char *name) {
        auto *e = addBox(member, new QLineEdit(pageWidget), name);
        e->setValidator(new LowerCaseValidator(e));
        return e;
    };
    auto readOnly = [](QLineEdit *e) {
        e->setReadOnly(true);
        // ClickFocus keeps these boxes out of the Tab order; a click, or focusField, can still
        // focus them.
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };
    auto group = [&](const QString &title) {
        auto *box = new QGroupBox(title, pageWidget);
        auto *grid = new QGridLayout(box);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(4);
        // Every group has six equally stretched columns, and the spans given to place() are
        // counted against those six.
        for (int c = 0; c < 6; ++c) grid->setColumnStretch(c, 1);
        page->addWidget(box);
        return grid;
    };

    // identification
    QGridLayout *g = group(QStringLiteral("Identificação"));
    recordKind_ = new QComboBox(pageWidget);
    recordKind_->setObjectName(QStringLiteral("cbTipoCadastro"));
    recordKind_->addItems({QStringLiteral("CLIENTE"), QStringLiteral("FORNECEDOR"), QStringLiteral("PRESTADOR DE SERVIÇO")});
    recordKind_->setCurrentIndex(0);
    personType_ = new QComboBox(pageWidget);
    personType_->setObjectName(QStringLiteral("cbTipoPessoa"));
    personType_->addItems({kFisica, kJuridica});
    // No person type at first: applyPersonType(false) then sees text other than kJuridica,
    // enabling CPF/RG and disabling CNPJ/IE.
    personType_->setCurrentIndex(-1);
    classification_ = new QComboBox(pageWidget);
    classification_->setObjectName(QStringLiteral("cbClassificacao"));
    classification_->addItems({QStringLiteral("CLIENTE A"), QStringLiteral("CLIENTE B"), QStringLiteral("CLIENTE C"),
                               QStringLiteral("CLIENTE D")});
    // Index 2 starts the classification at "CLIENTE C".
    classification_->setCurrentIndex(2);
    place(g, 0, 0, QStringLiteral("Tipo de Cadastro"), recordKind_, 2);
    place(g, 0, 2, QStringLiteral("Tipo de Pessoa"), personType_, 2);
    place(g, 0, 4, QStringLiteral("Classificação"), classification_, 2);

    cpf_ = addBox(&Customer::cpf, new QLineEdit(pageWidget), "edtCPF", true);
    // Eleven required digits; page() reads them without dots and hyphen, e.g. "123.456.789-01"
    // gives "12345678901".
    cpf_->setInputMask(QStringLiteral("000.000.000-00;_"));
    rg_ = upper(&Customer::rg, "edtRG");
    // Sets the RG box's limit to TCL_RG_IE here, after addBox has applied its own column setting.
    ui::limitToStoreColumn(rg_, QStringLiteral("CLIENTE"), QStringLiteral("TCL_RG_IE"));
    cnpj_ = addBox(&Customer::cnpj, new QLineEdit(pageWidget), "edtCNPJ", true);
    cnpj_->setInputMask(cnpjEditMask());   // letters in the first twelve places
    ie_ = addBox(&Customer::ie, new QLineEdit(pageWidget), "edtIE", true);
    ie_->setInputMask(QStringLiteral("000.000.000.000;_"));
    // The event filter clears these three on Escape, and checks CPF and CNPJ once focus leaves
    // them.
    for (QLineEdit *e : {cpf_, cnpj_, ie_}) e->installEventFilter(this);
    place(g, 1, 0, QStringLiteral("CPF"), cpf_, 2);
    place(g, 1, 2, QStringLiteral("RG"), rg_);
    place(g, 1, 3, QStringLiteral("CNPJ"), cnpj_, 2);
    place(g, 1, 5, QStringLiteral("IE"), ie_);
    place(g, 2, 0, QStringLiteral("Nome / Razão Social"), upper(&Customer::name, "edtNome"), 4);
    place(g, 2, 4, QStringLiteral("Nome Fantasia"), upper(&Customer::tradeName, "edtNomeFantasia"), 2);
    place(g, 3, 0, QStringLiteral("Documento Estrangeiro"), upper(&Customer::foreignDocument, "edtDocEstrangeiro"), 2);
    // Not a digits box, so page() stores the text as typed. DateKeyFilter governs the keys and the
    // length stays at ten characters.
    QLineEdit *birth = addBox(&Customer::birthDate, new QLineEdit(pageWidget), "edtDataNasc");
    birth->setMaxLength(10);
    ui::DateKeyFilter::install(birth);
    place(g, 3, 2, QStringLiteral("Data de Nascimento"), birth);
    cnh_ = digitsOnly(addBox(&Customer::cnh, new QLineEdit(pageWidget), "edtCNH"));
    // Filtered so a CNH is checked when focus leaves the box.
    cnh_->installEventFilter(this);
    place(g, 3, 3, QStringLiteral("Número da CNH"), cnh_);
    place(g, 3, 4, QStringLiteral("Naturalidade"), upper(&Customer::birthplace, "edtNaturalidade"), 2);
    place(g, 4, 0, QStringLiteral("Nome da Mãe"), upper(&Customer::mother, "edtMae"), 3);
    place(g, 4, 3, QStringLiteral("Nome do Pai"), upper(&Customer::father, "edtPai"), 3);

    // address
    g = group(QStringLiteral("Endereço"));
    QLineEdit *cep = addBox(&Customer::cep, new QLineEdit(pageWidget), "edtCEP", true);
    // Eight-digit CEP mask; page() reads it as bare digits for the lookup.
    cep->setInputMask(QStringLiteral("00.000-000;_"));
    auto *cepRow = new QHBoxLayout;
    cepRow->addWidget(cep);
    QToolButton *findCep = searchButton(pageWidget, "sbBuscarCEP", QStringLiteral("Buscar CEP"));
    findCep->setText(QStringLiteral("Buscar CEP"));
    cepRow->addWidget(findCep);
    auto *cepCell = new QVBoxLayout;
    cepCell->setSpacing(1);
    cepCell->addWidget(new QLabel(QStringLiteral("CEP")));
    cepCell->addLayout(cepRow);
    g->addLayout(cepCell, 0, 0, 1, 2);
    connect(findCep, &QToolButton::clicked, this, &Tfrm_cadastro_cliente::searchPostalCode);
    place(g, 1, 0, QStringLiteral("Endereço"), upper(&Customer::street, "edtEndereco"), 4);
    place(g, 1, 4, QStringLiteral("Número"), upper(&Customer::number, "edtNumero"));
    place(g, 1, 5, QStringLiteral("Complemento"), upper(&Customer::complement, "edtComplemento"));
    place(g, 2, 0, QStringLiteral("Bairro"), upper(&Customer::district, "edtBairro"), 2);
    // Read-only: city, UF, CUF and IBGE are filled only by picking a city, or by a CEP lookup
    // through showPage.
    QLineEdit *city = readOnly(upper(&Customer::city, "edtCidade"));
    auto *cityRow = new QHBoxLayout;
    cityRow->addWidget(city);
    QToolButton *findCity = searchButton(pageWidget, "sbBuscarCidade", QStringLiteral("Click na lupa para selecionar a cidade."));
    findCity->setText(QStringLiteral("Buscar Cidade"));
    cityRow->addWidget(findCity);
    auto *cityCell = new QVBoxLayout;
    cityCell->setSpacing(1);
    cityCell->addWidget(new QLabel(QStringLiteral("Cidade")));
    cityCell->addLayout(cityRow);
    g->addLayout(cityCell, 2, 2, 1, 2);
    connect(findCity, &QToolButton::clicked, this, &Tfrm_cadastro_cliente::searchCity);
    place(g, 2, 4, QStringLiteral("UF"), readOnly(upper(&Customer::state, "edtUF")));
    auto *codes = new QHBoxLayout;
    // CUF and IBGE share one grid cell, side by side, both read-only.
    for (auto [member, name, caption] : {std::tuple{&Customer::stateCode, "edtCUF", "CUF"}, std::tuple{&Customer::ibge, "edtIBGE", "IBGE"}}) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(new QLabel(QLatin1String(caption)));
        cell->addWidget(readOnly(upper(member, name)));
        codes->addLayout(cell);
    }
    g->addLayout(codes, 2, 5);

    // phones and contact
    g = group(QStringLiteral("Contato"));
    const std::tuple<QString Customer::*, QString Customer::*, const char *, const char *> phones[] = {
        {&Customer::phone1, &Customer::phoneNote1, "edtFone1", "edtDescFone1"},
        {&Customer::phone2, &Customer::phoneNote2, "edtFone2", "edtDescFone2"},
        {&Customer::phone3, &Customer::phoneNote3, "edtFone3", "edtDescFone3"}};
    int column = 0;
    // The three phone/description pairs take columns 0–1, 2–3 and 4–5 of row 0.
    for (const auto &[number, note, numberName, noteName] : phones) {
        place(g, 0, column, QStringLiteral("Fone/Celular"), phone(number, numberName));
        place(g, 0, column + 1, QStringLiteral("Descrição do fone"), upper(note, noteName));
        column += 2;
    }
    place(g, 1, 0, QStringLiteral("Rádio"), digitsOnly(upper(&Customer::radio, "edtRadio")));
    place(g, 1, 1, QStringLiteral("Contato"), upper(&Customer::contact, "edtContato"), 2);
    place(g, 1, 3, QStringLiteral("E-mail"), lower(&Customer::email, "edtEmail"), 2);
    place(g, 1, 5, QStringLiteral("Site"), lower(&Customer::website, "edtSite"));

    // personal references and banks
    g = group(QStringLiteral("Referências e Bancos"));
    place(g, 0, 0, QStringLiteral("Referência pessoal"), upper(&Customer::referenceNameA, "edtRefNomeA"), 3);
    place(g, 0, 3, QStringLiteral("Fone/Celular"), phone(&Customer::referencePhoneA, "edtRefFoneA"));
    place(g, 1, 0, QStringLiteral("Referência pessoal"), upper(&Customer::referenceNameB, "edtRefNomeB"), 3);
    place(g, 1, 3, QStringLiteral("Fone/Celular"), phone(&Customer::referencePhoneB, "edtRefFoneB"));
    const std::tuple<QString Customer::*, QString Customer::*, QString Customer::*, QString Customer::*, const char *> banks[] = {
        {&Customer::bankA, &Customer::bankNumberA, &Customer::branchA, &Customer::accountA, "A"},
        {&Customer::bankB, &Customer::bankNumberB, &Customer::branchB, &Customer::accountB, "B"}};
    // Bank rows follow the two reference rows, so bank A is row 2 and bank B is row 3.
    int row = 2;
    for (const auto &[bank, bankNumber, branch, account, letter] : banks) {
        const QByteArray l(letter);
        // Names are built as e.g. "edtBanco"+"A" = "edtBancoA". The temporary lives to the end of
        // the statement, while setObjectName makes its QString copy.
        place(g, row, 0, QStringLiteral("Banco"), upper(bank, QByteArray("edtBanco" + l).constData()), 2);
        place(g, row, 2, QStringLiteral("Nº do Banco"), digitsOnly(upper(bankNumber, QByteArray("edtBancoNum" + l).constData())));
        place(g, row, 3, QStringLiteral("Agência"), digitsOnly(upper(branch, QByteArray("edtAgencia" + l).constData())));
        place(g, row, 4, QStringLiteral("Conta"), upper(account, QByteArray("edtConta" + l).constData()), 2);
        ++row;
    }

    // work
    g = group(QStringLiteral("Dados Profissionais"));
    // Read-only; filled only through the profession search.
    QLineEdit *profession = readOnly(upper(&Customer::profession, "edtProfissao"));
    auto *professionRow = new QHBoxLayout;
    professionRow->addWidget(profession);
    QToolButton *findProfession = searchButton(pageWidget, "sbBuscarProfissao", QStringLiteral("Busca a profissão do cliente"));
    professionRow->addWidget(findProfession);
    auto *professionCell = new QVBoxLayout;
    professionCell->setSpacing(1);
    professionCell->addWidget(new QLabel(QStringLiteral("Profissão")));
    professionCell->addLayout(professionRow);
    g->addLayout(professionCell, 0, 0, 1, 2);
    connect(findProfession, &QToolButton::clicked, this, &Tfrm_cadastro_cliente::searchProfession);
    place(g, 0, 2, QStringLiteral("Empresa"), upper(&Customer::employer, "edtEmpresa"), 2);
    place(g, 0, 4, QStringLiteral("Fone da Empresa"), phone(&Customer::employerPhone, "edtEmpresaFone"));
    place(g, 0, 5, QStringLiteral("Cargo"), upper(&Customer::jobTitle, "edtCargo"));
    place(g, 1, 0, QStringLiteral("Endereço da Empresa"), upper(&Customer::employerAddress, "edtEmpresaEnd"), 2);
    place(g, 1, 2, QStringLiteral("Cidade da Empresa"), upper(&Customer::employerCity, "edtEmpresaCidade"));
    place(g, 1, 3, QStringLiteral("UF"), upper(&Customer::employerState, "edtEmpresaUF"));
    place(g, 1, 4, QStringLiteral("Tempo no Emprego"), upper(&Customer::jobTime, "edtEmpresaTempo"));
    // A plain box, not a digits box. AmountKeyFilter decides which keys it takes, up to 20
    // characters.
    QLineEdit *salary = addBox(&Customer::salary, new QLineEdit(pageWidget), "edtSalario");
    salary->setMaxLength(20);
    salary->setAlignment(Qt::AlignRight);
    ui::AmountKeyFilter::install(salary);
    place(g, 1, 5, QStringLiteral("Salário"), salary);

    // the rest
    g = group(QStringLiteral("Outras Informações"));
    origin_ = new QComboBox(pageWidget);
    origin_->setObjectName(QStringLiteral("cbOrigem"));
    origin_->addItems(kOrigins);
    origin_->setCurrentIndex(-1);
    place(g, 0, 0, QStringLiteral("Pergunte ao Cliente, como conheceu a loja?"), origin_, 2);
    // Both dates are read-only here but still round-trip through page() and showPage(), so a
    // loaded record keeps them.
    place(g, 0, 2, QStringLiteral("Data Cadastro"), readOnly(addBox(&Customer::registeredOn, new QLineEdit(pageWidget), "edtDataCadastro")));
    place(g, 0, 3, QStringLiteral("Última Atualização"),
          readOnly(addBox(&Customer::lastUpdate, new QLineEdit(pageWidget), "edtUltimaAtualizacao")));
    // Notes are not in boxes_; page() and showPage() handle them on their own.
    notes_ = new QPlainTextEdit(pageWidget);
    notes_->setObjectName(QStringLiteral("memoObservacao"));
    notes_->setFixedHeight(70);
    place(g, 1, 0, QStringLiteral("Observações"), notes_, 6);
    ui::limitToStoreColumn(notes_, QStringLiteral("CLIENTE"), QStringLiteral("TCL_OBSERVACAO"));
    page->addStretch();

    // activated fires only on a user choice, not on setCurrentIndex, so showPage() never clears
    // documents through this. A user choice in either combo re-runs applyPersonType with clearing.
    connect(personType_, &QComboBox::activated, this, [this] { applyPersonType(true); });
    connect(classification_, &QComboBox::activated, this, [this] { applyPersonType(true); });
    // Sets the initial enabled state without clearing anything.
    applyPersonType(false);

    // Lets Enter move focus like Tab across the window.
    new ui::EnterAsTab(this);
    resize(900, 640);
}

// Company when the type reads kJuridica. CNPJ/IE are enabled then, and CPF/RG otherwise. With
// clearOther the disabled pair is emptied, e.g. choosing Jurídica clears CPF and RG.
void Tfrm_cadastro_cliente::applyPersonType(bool clearOther)
{
    const bool company = personType_->currentText() == kJuridica;
    for (QLineEdit *e : {cnpj_, ie_}) {
        e->setEnabled(company);
        if (!company && clearOther) e->clear();
    }
    for (QLineEdit *e : {cpf_, rg_}) {
        e->setEnabled(!company);
        if (company && clearOther) e->clear();
    }
}

Customer Tfrm_cadastro_cliente::page() const
{
    Customer c;
    // Digits boxes are read bare through digitsOf, and every other box is read as typed.
    for (const Box &b : boxes_) c.*b.member = b.digits ? digitsOf(b.edit) : b.edit->text();
    c.recordKind = recordKind_->currentText();
    c.personType = personType_->currentText();
    c.classification = classification_->currentText();
    c.origin = origin_->currentText();
    c.notes = notes_->toPlainText();
    return c;
}

void Tfrm_cadastro_cliente::showPage(const Customer &c)
{
    // Masked boxes get the bare digits, and their masks put the signs back in.
    for (const Box &b : boxes_) b.edit->setText(c.*b.member);
    // findText gives -1 for a value not in the list, which leaves that combo blank.
    recordKind_->setCurrentIndex(recordKind_->findText(c.recordKind));
    personType_->setCurrentIndex(personType_->findText(c.personType));
    classification_->setCurrentIndex(classification_->findText(c.classification));
    origin_->setCurrentIndex(origin_->findText(c.origin));
    notes_->setPlainText(c.notes);
    // false keeps every document the record holds, even in the pair now disabled.
    applyPersonType(false);
}

void Tfrm_cadastro_cliente::focusField(CustomerRegister::Field field)
{
    using F = CustomerRegister::Field;
    QWidget *w = nullptr;
    // Boxes without a member pointer are found by the object names given in the constructor, so
    // renaming one breaks its focus case.
    auto box = [this](const char *name) { return findChild<QWidget *>(QLatin1String(name)); };
    switch (field) {
    case F::None: return;
    case F::RecordKind: w = recordKind_; break;
    case F::PersonType: w = personType_; break;
    case F::Classification: w = classification_; break;
    case F::Cpf: w = cpf_; break;
    case F::Cnpj: w = cnpj_; break;
    case F::Name: w = box("edtNome"); break;
    case F::BirthDate: w = box("edtDataNasc"); break;
    case F::Cep: w = box("edtCEP"); break;
    case F::Street: w = box("edtEndereco"); break;
    case F::Number: w = box("edtNumero"); break;
    case F::District: w = box("edtBairro"); break;
    case F::City: w = box("edtCidade"); break;
    case F::State: w = box("edtUF"); break;
    case F::StateCode: w = box("edtCUF"); break;
    case F::Ibge: w = box("edtIBGE"); break;
    case F::Origin: w = origin_; break;
    case F::Salary: w = box("edtSalario"); break;
    }
    if (!w) return;
    // Scrolled first so the focused field is on screen inside the scroll area.
    scroll_->ensureWidgetVisible(w);
    w->setFocus();
}

void Tfrm_cadastro_cliente::searchCustomer()
{
    // A modal window on the stack: exec() blocks, and customerPicked runs from inside its pick()
    // before it closes.
    Tfrm_busca_cliente search(ctx_, [this](const QString &document) { customerPicked(document); }, this);
    search.exec();
}

void Tfrm_cadastro_cliente::customerPicked(const QString &document)
{
    // The page is cleared first, so if loadCustomer gives nothing the previous customer's data
    // does not stay on screen.
    Customer cleared = page();
    CustomerRegister::clearPage(cleared);
    showPage(cleared);
    if (const auto stored = logic_.loadCustomer(document)) showPage(*stored);
}

void Tfrm_cadastro_cliente::clearFields()
{
    Customer c = page();
    // CustomerRegister decides which fields clearing empties; only the resulting Customer is
    // shown.
    CustomerRegister::clearPage(c);
    showPage(c);
}

bool Tfrm_cadastro_cliente::save()
{
    CustomerRegister::Field focus;
    // On failure logic_ names the field to fix, and focus goes there.
    if (!logic_.save(page(), &focus)) {
        focusField(focus);
        return false;
    }
    return true;
}

void Tfrm_cadastro_cliente::searchPostalCode()
{
    Customer c = page();
    CustomerRegister::Field focus;
    // The lookup runs synchronously, so the window is disabled and shows a wait cursor until it
    // returns.
    setEnabled(false);   // nothing else happens on the page while the service answers
    setCursor(Qt::WaitCursor);
    const bool found = logic_.lookupPostalCode(c, &focus);
    unsetCursor();
    setEnabled(true);
    // The page is shown again only when the lookup found the CEP; focus moves to the field logic_
    // named in either case.
    if (found) showPage(c);
    focusField(focus);
}

void Tfrm_cadastro_cliente::searchCity()
{
    Tfrm_cidade search(ctx_, [this](const City &city) { cityPicked(city); }, this);
    search.exec();
}

void Tfrm_cadastro_cliente::cityPicked(const City &city)
{
    Customer c = page();
    // applyCity writes the picked city's fields into the copy read from the page, and showPage
    // then displays them.
    CustomerRegister::applyCity(c, city);
    showPage(c);
}

void Tfrm_cadastro_cliente::searchProfession()
{
    Tfrm_cliente_profissao search(ctx_, [this](const QString &profession) { professionPicked(profession); }, this);
    search.exec();
}

void Tfrm_cadastro_cliente::professionPicked(const QString &profession)
{
    // The profession box is found by its object name.
    auto *edit = findChild<QLineEdit *>(QStringLiteral("edtProfissao"));
    edit->setText(profession);
    scroll_->ensureWidgetVisible(edit);
    edit->setFocus();
}

void Tfrm_cadastro_cliente::documentLeft(QLineEdit *edit, bool company)
{
    // Checks the bare digits. Empty does nothing; Invalid disables Salvar and returns focus to the
    // box; Valid enables Salvar again.
    switch (logic_.checkDocument(digitsOf(edit), company)) {
    case CustomerRegister::DocumentCheck::Empty: return;
    case CustomerRegister::DocumentCheck::Invalid:
        save_->setEnabled(false);
        edit->setFocus();
        return;
    case CustomerRegister::DocumentCheck::Valid: {
        save_->setEnabled(true);
        const QString document = digitsOf(edit);
        // A stored customer with this document replaces the whole page, including the boxes
        // already typed.
        if (logic_.customerExists(document))
            if (const auto stored = logic_.loadCustomer(document)) showPage(*stored);
        return;
    }
    }
}

bool Tfrm_cadastro_cliente::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // Escape on the three document boxes empties them and is consumed, so the event goes no
    // further.
    if (edit && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        (edit == cpf_ || edit == cnpj_ || edit == ie_)) {
        edit->clear();
        return true;
    }
    if (edit && event->type() == QEvent::FocusOut) {
        // only when the user moves on, not when a message box or another
        // window takes the focus for a while
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isVisible()) return false;
        // checked once the focus has moved, and only while the window is open
        if (edit == cpf_)
            QTimer::singleShot(0, this, [this] {
                if (isVisible()) documentLeft(cpf_, false);
            });
        if (edit == cnpj_)
            QTimer::singleShot(0, this, [this] {
                if (isVisible()) documentLeft(cnpj_, true);
            });
        if (edit == cnh_)
            QTimer::singleShot(0, this, [this] {
                if (!isVisible()) return;
                // A bad CNH only raises a warning through the callback; unlike CPF and CNPJ it
                // leaves Salvar as it is.
                isValidCnh(cnh_->text(), true, [this](const QString &caption, const QString &text) {
                    ctx_.messages->show(text, ui::Messages::Icon::Warning, caption);
                });
            });
    }
    // Every event other than a consumed Escape still reaches the base window's filter.
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

void Tfrm_cadastro_cliente::startOnCallerDocument()
{
    // A caller without a document opens a blank page.
    const QString document = caller_.document.trimmed();
    if (document.isEmpty()) return;
    // Any document that documentKind does not call a CNPJ is taken as a CPF.
    if (documentKind(document) == DocumentKind::Cnpj) {
        // The type is set and applied before setText, so the target box is enabled and the other
        // pair cleared.
        personType_->setCurrentIndex(personType_->findText(kJuridica));
        applyPersonType(true);
        cnpj_->setText(document);
        cnpj_->setFocus();
    } else {
        personType_->setCurrentIndex(personType_->findText(kFisica));
        applyPersonType(true);
        cpf_->setText(document);
        cpf_->setFocus();
    }
}

void Tfrm_cadastro_cliente::showEvent(QShowEvent *event)
{
    ui::Tfrm_modelo_janela::showEvent(event);
    // Only the first show runs this setup.
    if (shown_) return;
    shown_ = true;
    // When upgradeTable reports true, the window closes once showing has finished, skipping the
    // save prompt and the caller's onClose.
    if (logic_.upgradeTable()) {
        closeWithoutAsking_ = true;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // Opens at the top of the page.
    scroll_->verticalScrollBar()->setValue(0);
    startOnCallerDocument();
}

void Tfrm_cadastro_cliente::closeEvent(QCloseEvent *event)
{
    if (!closeWithoutAsking_) {
        // Closing is refused only when the user asks to save and the save fails; answering no
        // closes without saving.
        if (ctx_.messages->confirm(QStringLiteral("Deseja salvar antes de fechar ?")) && !save()) {
            event->ignore();
            return;
        }
        // The caller gets the page as it stands at close, after the save or the refusal to save.
        if (caller_.onClose) caller_.onClose(page());
    }
    ui::Tfrm_modelo_janela::closeEvent(event);
}

void Tfrm_cadastro_cliente::keyPressEvent(QKeyEvent *event)
{
    // Escape only clears the document boxes; the window closes by its close box
    if (event->key() == Qt::Key_Escape) return;
    ui::Tfrm_modelo_janela::keyPressEvent(event);
}

} // namespace zol::customers
