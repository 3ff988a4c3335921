/*
 * Runs a modal customer lookup. The text box and the two radio buttons feed searchCustomers, whose
 * rows fill the customer grid. A double-click on a customer reads that customer's deals into the
 * second grid, keyed by the document in column 0. A double-click on a deal passes its number in
 * column 0 to onPick_ and closes the dialog with accept. So the order is always search, then
 * customer, then deal, and each new step clears what the earlier one had left.
 */
#include "customers/tfrm_historico_cliente_busca.h"

#include "customers/relationship.h"
#include "customers/searches.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/input_edits.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::customers {

Tfrm_historico_cliente_busca::Tfrm_historico_cliente_busca(ui::AppContext &ctx, std::function<void(qint64)> onPick,
                                                           QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), onPick_(std::move(onPick))
{
    setObjectName(QStringLiteral("Tfrm_historico_cliente_busca"));
    setTitle(QStringLiteral("Histórico do Cliente"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *by = new QHBoxLayout;
    byName_ = new QRadioButton(QStringLiteral("Nome"), content());
    byName_->setObjectName(QStringLiteral("rbNome"));
    byName_->setChecked(true);
    byDocument_ = new QRadioButton(QStringLiteral("CPF/CNPJ"), content());
    byDocument_->setObjectName(QStringLiteral("rbCpfCnpj"));
    by->addWidget(byName_);
    by->addWidget(byDocument_);
    by->addStretch();
    layout->addLayout(by);
    auto *line = new QHBoxLayout;
    text_ = new ui::UpperCaseEdit(content());
    ui::noTextColumn(text_);   // a search box
    text_->setObjectName(QStringLiteral("edtBusca"));
    auto *find = vehicles::detail::button(content(), QStringLiteral("sbBuscar"), QStringLiteral("Buscar"));
    line->addWidget(text_, 1);
    line->addWidget(find);
    layout->addLayout(line);
    customers_ = new ui::Grid(content());
    customers_->setObjectName(QStringLiteral("sgCliente"));
    customers_->setColumns({{QStringLiteral("CPF/CNPJ"), 110}, {QStringLiteral("Nome"), 300}, {QStringLiteral("Fone"), 110}});
    layout->addWidget(customers_, 1);
    auto *total = new QLabel(content());
    total->setObjectName(QStringLiteral("lblTotal"));
    customers_->setTotalLabel(total);
    layout->addWidget(total);
    deals_ = new ui::Grid(content());
    deals_->setObjectName(QStringLiteral("sgFichas"));
    deals_->setColumns({{QStringLiteral("Ficha"), 50},
                        {QStringLiteral("Placa"), 60},
                        {QStringLiteral("Marca"), 420},
                        {QStringLiteral("A Loja"), 70}});
    layout->addWidget(deals_, 1);

    connect(find, &QPushButton::clicked, this, &Tfrm_historico_cliente_busca::search);
    connect(text_, &QLineEdit::returnPressed, this, &Tfrm_historico_cliente_busca::search);
    // Both lambdas drop the column, so a double-click on any cell of a row acts on that row.
    connect(customers_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showDeals(row); });
    connect(deals_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pickDeal(row); });
    text_->setFocus();
    resize(680, 560);
}

void Tfrm_historico_cliente_busca::search()
{
    const auto rows = searchCustomers(ctx_, byDocument_->isChecked() ? CustomerSearchBy::Document : CustomerSearchBy::Name,
                                      text_->text());
    // When searchCustomers gives back no result object, both grids keep what they showed. A
    // result, even an empty list, replaces them.
    if (!rows) return;
    customers_->clearRows();
    // The deals belonged to a customer row that no longer exists, so they go too.
    deals_->clearRows();
    for (const CustomerListRow &r : *rows) customers_->addRow({r.document, r.name, r.phone});
}

void Tfrm_historico_cliente_busca::showDeals(int row)
{
    // The bounds check guards against a row number outside the grid before any cell is read.
    if (row < 0 || row >= customers_->rowCount()) return;
    // The list is cleared before reading, so if the read throws, the grid stays empty rather than
    // showing the previous customer's deals.
    deals_->clearRows();
    try {
        // Column 0 of the customer grid holds the CPF/CNPJ, and it is the only key passed to
        // readCustomerDeals.
        for (const CustomerDeal &d : readCustomerDeals(ctx_, customers_->cell(row, 0)))
            deals_->addRow({QString::number(d.ficha), d.plate, d.vehicle, d.role});
    } catch (const data::DbError &e) {
        // The database error's own text follows the fixed message on a new line.
        ctx_.messages->error(QStringLiteral("Não foi possível ler as fichas do cliente.\n") + e.text());
    }
}

void Tfrm_historico_cliente_busca::pickDeal(int row)
{
    if (row < 0 || row >= deals_->rowCount()) return;
    // The number is parsed back from the cell text. Text that is not a number yields 0.
    const qint64 ficha = deals_->cell(row, 0).toLongLong();
    // Without a callback the dialog still closes; only the handing back is skipped.
    if (onPick_) onPick_(ficha);
    accept();
}

} // namespace zol::customers
