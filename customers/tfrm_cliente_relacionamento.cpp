/*
 * Customer relationship window. Each of five search panels reads its boxes, asks RelationshipLogic
 * for the matching customers and passes the result to fill. fill either moves the focus to the box
 * the logic flagged or rebuilds the customer grid. A single click on a customer stores the row in
 * chosen_, which schedule turns into a contact. A double-click lists that customer's purchases,
 * and a double-click on a purchase lists its receipts. Every successful search empties all three
 * grids and resets chosen_, so no selection carries over from one result to the next.
 */
#include "customers/tfrm_cliente_relacionamento.h"

#include "customers/contacts.h"
#include "customers/tfrm_cliente_profissao.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::customers {

using vehicles::detail::button;

namespace {

// Digit boxes are plain edits whose validator accepts only 0-9, and an empty box passes too. The
// other boxes upper-case their text. A width of 0 leaves the width to the layout.
QLineEdit *box(QWidget *parent, const char *name, int width = 0, bool digits = false)
{
    QLineEdit *e = digits ? new QLineEdit(parent) : new ui::UpperCaseEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::noTextColumn(e);   // a search box
    if (width) e->setFixedWidth(width);
    if (digits) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// A fixed-width box for typed dates with the date key filter installed. The logic receives its raw
// text, not a QDate.
QLineEdit *dateBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::DateKeyFilter::install(e);
    e->setFixedWidth(90);
    return e;
}

} // namespace

Tfrm_cliente_relacionamento::Tfrm_cliente_relacionamento(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_cliente_relacionamento"));
    setTitle(QStringLiteral("Central de Relacionamento"));
    auto *layout = new QHBoxLayout(content());
    auto *left = new QVBoxLayout;

    auto *g1 = new QGroupBox(QStringLiteral("Busca Cliente"), content());
    auto *l1 = new QHBoxLayout(g1);
    name_ = box(g1, "edtNome");
    auto *b1 = button(g1, QStringLiteral("sbBuscaNome"), QStringLiteral("Pesquisar"));
    l1->addWidget(new QLabel(QStringLiteral("Nome"), g1));
    l1->addWidget(name_, 1);
    l1->addWidget(b1);
    left->addWidget(g1);

    auto *g2 = new QGroupBox(QStringLiteral("Buscar cliente cadastrado dentro do período "), content());
    auto *l2 = new QHBoxLayout(g2);
    from_ = dateBox(g2, "edtDataInicial");
    to_ = dateBox(g2, "edtDataFinal");
    auto *b2 = button(g2, QStringLiteral("sbBuscaPeriodo"), QStringLiteral("Pesquisar"));
    l2->addWidget(new QLabel(QStringLiteral("Do dia"), g2));
    l2->addWidget(from_);
    l2->addWidget(new QLabel(QStringLiteral("ao dia"), g2));
    l2->addWidget(to_);
    l2->addWidget(b2);
    l2->addStretch();
    left->addWidget(g2);

    auto *g3 = new QGroupBox(QStringLiteral(" Pesquisa pela profissão "), content());
    auto *l3 = new QHBoxLayout(g3);
    profession_ = box(g3, "edtProfissao");
    auto *magnifier = button(g3, QStringLiteral("sbLupaProfissao"), QStringLiteral("..."));
    auto *b3 = button(g3, QStringLiteral("sbBuscaProfissao"), QStringLiteral("Pesquisar"));
    l3->addWidget(profession_, 1);
    l3->addWidget(magnifier);
    l3->addWidget(b3);
    left->addWidget(g3);

    auto *g4 = new QGroupBox(QStringLiteral("Buscar cliente por intervalo de registro "), content());
    auto *l4 = new QHBoxLayout(g4);
    quantity_ = box(g4, "edtQuantidade", 60, true);
    skip_ = box(g4, "edtPular", 60, true);
    auto *b4 = button(g4, QStringLiteral("sbBuscaIntervalo"), QStringLiteral("Pesquisar"));
    l4->addWidget(new QLabel(QStringLiteral("Quantidade"), g4));
    l4->addWidget(quantity_);
    l4->addWidget(new QLabel(QStringLiteral("Pular"), g4));
    l4->addWidget(skip_);
    l4->addWidget(b4);
    l4->addStretch();
    left->addWidget(g4);

    auto *g5 = new QGroupBox(QStringLiteral(" Pesquisa de vendas  "), content());
    auto *l5 = new QHBoxLayout(g5);
    firstMonth_ = box(g5, "edtMesInicial", 36, true);
    lastMonth_ = box(g5, "edtMesFinal", 36, true);
    year_ = box(g5, "edtAno", 50, true);
    // With the digit validator these caps allow at most two digits per month and four for the
    // year, such as 03 or 2024. No further range is checked in this window.
    firstMonth_->setMaxLength(2);
    lastMonth_->setMaxLength(2);
    year_->setMaxLength(4);
    auto *b5 = button(g5, QStringLiteral("sbBuscaVendas"), QStringLiteral("Pesquisar"));
    l5->addWidget(new QLabel(QStringLiteral("Iniciar no mês"), g5));
    l5->addWidget(firstMonth_);
    l5->addWidget(new QLabel(QStringLiteral("até o mês"), g5));
    l5->addWidget(lastMonth_);
    l5->addWidget(new QLabel(QStringLiteral("do ano de"), g5));
    l5->addWidget(year_);
    l5->addWidget(b5);
    l5->addStretch();
    left->addWidget(g5);

    auto *g6 = new QGroupBox(QStringLiteral("Agendamento"), content());
    auto *l6 = new QGridLayout(g6);
    // The appointment date starts at today's date, taken from the context's clock.
    agenda_ = new QDateEdit(ctx_.clock->today(), g6);
    agenda_->setObjectName(QStringLiteral("dtpAgenda"));
    agenda_->setCalendarPopup(true);
    agenda_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    message_ = new ui::UpperCaseEdit(g6);
    message_->setObjectName(QStringLiteral("edtMensagem"));
    // Capped at the length of the contact description column, because schedule stores the trimmed
    // message there as the contact's description.
    ui::limitToColumn(message_, data::SchemaKind::Registry, QStringLiteral("Contato"), QStringLiteral("tct_descricao"));
    auto *b6 = button(g6, QStringLiteral("sbAgendar"), QStringLiteral("Agendar"));
    l6->addWidget(new QLabel(QStringLiteral("Agendar para"), g6), 0, 0);
    l6->addWidget(agenda_, 0, 1);
    l6->addWidget(new QLabel(QStringLiteral("Mensagem de contato"), g6), 1, 0);
    l6->addWidget(message_, 1, 1);
    l6->addWidget(b6, 2, 1);
    left->addWidget(g6);
    left->addStretch();
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    customers_ = new ui::Grid(content());
    customers_->setObjectName(QStringLiteral("sgClientes"));
    right->addWidget(customers_, 3);
    total_ = new QLabel(QStringLiteral("Total de Registros: "), content());
    total_->setObjectName(QStringLiteral("lblTotal"));
    right->addWidget(total_);
    purchases_ = new ui::Grid(content());
    purchases_->setObjectName(QStringLiteral("sgCompras"));
    // The columns follow the order in which showPurchases adds cells. The ficha number in column 0
    // is what showReceipts reads back.
    purchases_->setColumns({{QStringLiteral("Ficha"), 40},
                            {QStringLiteral("Data da Venda"), 80},
                            {QStringLiteral("Placa"), 50},
                            {QStringLiteral("Descrição"), 380},
                            {QStringLiteral("Valor"), 80, Qt::AlignRight | Qt::AlignVCenter}});
    right->addWidget(purchases_, 2);
    purchasesTotal_ = new QLabel(QStringLiteral("Total de registros: "), content());
    purchasesTotal_->setObjectName(QStringLiteral("lblTotalCompras"));
    right->addWidget(purchasesTotal_);
    receipts_ = new ui::Grid(content());
    receipts_->setObjectName(QStringLiteral("sgRecebimentos"));
    receipts_->setColumns({{QStringLiteral("Tipo"), 100},
                           {QStringLiteral("Detalhe"), 80},
                           {QStringLiteral("Descrição"), 350},
                           {QStringLiteral("Parcela"), 40, Qt::AlignRight | Qt::AlignVCenter},
                           {QStringLiteral("Valor"), 70, Qt::AlignRight | Qt::AlignVCenter},
                           {QStringLiteral("Total"), 70, Qt::AlignRight | Qt::AlignVCenter}});
    right->addWidget(receipts_, 2);
    layout->addLayout(right, 1);
    // An empty but present result runs only the column setup in fill, so the customer grid has its
    // non-sales headers before any search.
    fill(QList<RelationshipCustomer>{}, RelationshipLogic::Field::None, false);
    total_->setText(QStringLiteral("Total de Registros: "));

    connect(b1, &QPushButton::clicked, this, &Tfrm_cliente_relacionamento::searchByName);
    connect(name_, &QLineEdit::returnPressed, this, &Tfrm_cliente_relacionamento::searchByName);
    connect(b2, &QPushButton::clicked, this, &Tfrm_cliente_relacionamento::searchByPeriod);
    connect(b3, &QPushButton::clicked, this, &Tfrm_cliente_relacionamento::searchByProfession);
    connect(magnifier, &QPushButton::clicked, this, &Tfrm_cliente_relacionamento::pickProfession);
    connect(b4, &QPushButton::clicked, this, &Tfrm_cliente_relacionamento::searchByRange);
    connect(b5, &QPushButton::clicked, this, &Tfrm_cliente_relacionamento::searchBySales);
    connect(b6, &QPushButton::clicked, this, &Tfrm_cliente_relacionamento::schedule);
    // A single click only marks the row for schedule; it does not load purchases.
    connect(customers_, &QTableWidget::cellClicked, this, [this](int row, int) { chosen_ = row; });
    connect(customers_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showPurchases(row); });
    connect(purchases_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showReceipts(row); });
    resize(1300, 720);
}

void Tfrm_cliente_relacionamento::fill(const std::optional<QList<RelationshipCustomer>> &rows, RelationshipLogic::Field focus,
                                       bool sales)
{
    // A null result means the logic refused or failed the search. The grids keep their rows, and
    // only the box paired with the reported field gets the focus; Field::None matches no pair, so
    // nothing is focused.
    if (!rows) {
        using F = RelationshipLogic::Field;
        const std::pair<F, QLineEdit *> boxes[] = {{F::Name, name_},         {F::From, from_},         {F::To, to_},
                                                   {F::Profession, profession_}, {F::Quantity, quantity_},
                                                   {F::FirstMonth, firstMonth_}, {F::LastMonth, lastMonth_}, {F::Year, year_}};
        for (const auto &[f, b] : boxes)
            if (f == focus) b->setFocus();
        return;
    }
    // every search starts from empty grids and no chosen customer
    chosen_ = -1;
    customers_->clearRows();
    purchases_->clearRows();
    receipts_->clearRows();
    // Nine base columns: document, name, three phone/description pairs, then profession. schedule
    // reads the phones from columns 2, 4 and 6 of this layout.
    QList<ui::Grid::Column> columns = {{QStringLiteral("CPF/CNPJ"), 90},    {QStringLiteral("Nome do Cliente"), 200},
                                       {QStringLiteral("Telefone"), 90},    {QStringLiteral("Descrição"), 90},
                                       {QStringLiteral("Telefone"), 90},    {QStringLiteral("Descrição"), 90},
                                       {QStringLiteral("Telefone"), 90},    {QStringLiteral("Descrição"), 90},
                                       {QStringLiteral("Profissão"), sales ? 160 : 250}};
    // Sales results append the purchase date and the ficha, and the profession column narrows from
    // 250 to 160.
    if (sales) columns << ui::Grid::Column{QStringLiteral("Data Compra"), 70} << ui::Grid::Column{QStringLiteral("Ficha"), 35};
    customers_->setColumns(columns);
    // An empty result keeps the new headers but returns before the total is set, so the label
    // still shows the previous search's count.
    if (rows->isEmpty()) return;
    for (const RelationshipCustomer &c : *rows) {
        QStringList cells = {c.document, c.name,       c.phone1, c.phoneNote1, c.phone2,
                             c.phoneNote2, c.phone3,   c.phoneNote3, c.profession};
        // A ficha of 0 gives an empty cell. For example, ficha 152 shows "152" and ficha 0 shows
        // nothing.
        if (sales) cells << c.purchase.toString(QStringLiteral("dd/MM/yyyy")) << (c.ficha ? QString::number(c.ficha) : QString());
        customers_->addRow(cells);
    }
    total_->setText(QStringLiteral("Total de Registros: ") + QString::number(rows->size()));
}

void Tfrm_cliente_relacionamento::searchByName()
{
    // The logic reports through f which box to focus. fill looks at f only when no rows came back.
    RelationshipLogic::Field f;
    const auto rows = logic_.byName(name_->text(), &f);
    fill(rows, f, false);
}

void Tfrm_cliente_relacionamento::searchByPeriod()
{
    RelationshipLogic::Field f;
    const auto rows = logic_.byPeriod(from_->text(), to_->text(), &f);
    fill(rows, f, false);
}

void Tfrm_cliente_relacionamento::searchByProfession()
{
    RelationshipLogic::Field f;
    const auto rows = logic_.byProfession(profession_->text(), &f);
    fill(rows, f, false);
}

void Tfrm_cliente_relacionamento::pickProfession()
{
    // The picker runs modally on the stack. Its callback writes the chosen profession straight
    // into the box, so cancelling leaves the box as it was.
    Tfrm_cliente_profissao picker(ctx_, [this](const QString &profession) { profession_->setText(profession); }, this);
    // The profession search runs at once only when the pick was accepted and the box is not empty.
    if (picker.exec() == QDialog::Accepted && !profession_->text().isEmpty()) searchByProfession();
}

void Tfrm_cliente_relacionamento::searchByRange()
{
    RelationshipLogic::Field f;
    const auto rows = logic_.byRange(quantity_->text(), skip_->text(), &f);
    fill(rows, f, false);
}

void Tfrm_cliente_relacionamento::searchBySales()
{
    RelationshipLogic::Field f;
    const auto rows = logic_.bySales(firstMonth_->text(), lastMonth_->text(), year_->text(), &f);
    // Passing true switches fill to the sales layout, with the purchase date and ficha columns.
    fill(rows, f, true);
}

void Tfrm_cliente_relacionamento::showPurchases(int row)
{
    if (row < 0 || row >= customers_->rowCount()) return;
    // A double-click also selects the customer for schedule, just as a single click does.
    chosen_ = row;
    purchases_->clearRows();
    // The old receipts belong to another customer's purchases, so they go too.
    receipts_->clearRows();
    // The customer's CPF or CNPJ comes from column 0 of the customer grid.
    const auto rows = logic_.purchases(customers_->cell(row, 0));
    // On failure both lower grids stay empty and the purchase total keeps its old text.
    if (!rows) return;
    for (const CustomerPurchase &p : *rows)
        purchases_->addRow({QString::number(p.ficha), p.sale.toString(QStringLiteral("dd/MM/yyyy")), p.plate, p.description, p.value});
    purchasesTotal_->setText(QStringLiteral("Total de registros: ") + QString::number(rows->size()));
}

void Tfrm_cliente_relacionamento::showReceipts(int row)
{
    if (row < 0 || row >= purchases_->rowCount()) return;
    receipts_->clearRows();
    // The ficha text in column 0 is parsed back to an integer. Text that is not a number would
    // give 0.
    const auto rows = logic_.receipts(purchases_->cell(row, 0).toLongLong());
    if (!rows) return;
    // An empty result only informs the user; the receipts grid stays cleared.
    if (rows->isEmpty()) {
        ctx_.messages->info(QStringLiteral("Não encontrei nenhum registro !"));
        return;
    }
    for (const DealReceipt &r : *rows)
        receipts_->addRow({r.type, r.detail, r.description, QString::number(r.installments), r.installmentValue, r.total});
}

void Tfrm_cliente_relacionamento::schedule()
{
    // chosen_ is -1 after every search until a row is clicked. Scheduling therefore needs a click
    // on the results currently shown.
    if (chosen_ < 0 || chosen_ >= customers_->rowCount()) {
        ctx_.messages->warning(QStringLiteral("Favor clicar na linha do cliente !"));
        return;
    }
    // A message of blanks only counts as empty.
    if (message_->text().trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor preencher o campo mensagem !"));
        message_->setFocus();
        return;
    }
    // The contact is built from the cells of the chosen grid row, with no fresh lookup. Its origin
    // marks it as coming from this window.
    NewContact c;
    c.origin = kOriginRelationship;
    c.document = customers_->cell(chosen_, 0);
    c.name = customers_->cell(chosen_, 1);
    c.phone1 = customers_->cell(chosen_, 2);
    c.phone2 = customers_->cell(chosen_, 4);
    c.phone3 = customers_->cell(chosen_, 6);
    c.description = message_->text().trimmed();
    c.agenda = agenda_->date();
    scheduleContact(ctx_, c);
}

} // namespace zol::customers
