/*
 * Holds three classes for the customers whose latest purchase fell in a typed year. The search
 * window sends the year to LastPurchaseLogic, keeps the returned rows in rows_, and shows them in
 * the grid. A click copies a row into chosen_. A double-click opens Tfrm_ultima_compra_det on that
 * row's ficha, which loads the purchase's receipts once at construction. "Agendar contato" passes
 * chosen_, the date picked on the calendar and the year to the logic. "Imprimir" copies the name
 * and three phone columns of the grid, with their titles, into Tfrm_rel_ultima_compra and previews
 * it.
 */
#include "vehicles/tfrm_ultima_compra.h"

#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/report_environment.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

using detail::button;

Tfrm_ultima_compra::Tfrm_ultima_compra(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_ultima_compra"));
    setTitle(QStringLiteral("Última Compra"));
    auto *layout = new QHBoxLayout(content());
    auto *left = new QVBoxLayout;
    auto *heading = new QLabel(QStringLiteral("Última Compra do Cliente"), content());
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    heading->setFont(f);
    left->addWidget(heading);
    left->addWidget(new QLabel(QStringLiteral("ATENÇÃO"), content()));
    auto *help = new QPlainTextEdit(content());
    help->setObjectName(QStringLiteral("mmAjuda"));
    help->setReadOnly(true);
    help->setPlainText(QStringLiteral("Informe o ano da  última compra \nfeita pelo cliente, isto é, o cliente\ncomprou no ano "
                                      "informado e não\nvoltou mais..\n\nExemplo: \nQuem comprou no ano de 2014 \ne não voltou mais."));
    help->setFixedHeight(150);
    left->addWidget(help);
    left->addWidget(new QLabel(QStringLiteral("Informe o Ano"), content()));
    auto *yearLine = new QHBoxLayout;
    year_ = new QLineEdit(content());
    year_->setObjectName(QStringLiteral("edtAno"));
    ui::noTextColumn(year_);   // a year to search by
    year_->setMaxLength(4);
    // Together with the maximum length of 4, only up to four digits can be typed.
    year_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), year_));
    auto *find = button(content(), QStringLiteral("sbPesquisar"), QStringLiteral("Pesquisar"));
    yearLine->addWidget(year_);
    yearLine->addWidget(find);
    left->addLayout(yearLine);
    left->addWidget(new QLabel(QStringLiteral("Agendar contato para:"), content()));
    calendar_ = new QCalendarWidget(content());
    calendar_->setObjectName(QStringLiteral("mcCalendario"));
    left->addWidget(calendar_);
    auto *agenda = new QGroupBox(QStringLiteral("Agendar contato para "), content());
    auto *al = new QHBoxLayout(agenda);
    date_ = new QLineEdit(agenda);
    date_->setObjectName(QStringLiteral("edtDataAgenda"));
    date_->setReadOnly(true);
    ui::noTextColumn(date_);   // filled by the calendar
    auto *scheduleButton = button(agenda, QStringLiteral("sbAgendar"), QStringLiteral("Agendar contato"));
    al->addWidget(date_);
    al->addWidget(scheduleButton);
    left->addWidget(agenda);
    left->addStretch();
    layout->addLayout(left);

    auto *list = new QGroupBox(QStringLiteral(" Lista de Clientes (Duplo click na linha para abrir detalhes da compra "), content());
    auto *ll = new QVBoxLayout(list);
    grid_ = new ui::Grid(list);
    grid_->setObjectName(QStringLiteral("sgClientes"));
    grid_->verticalHeader()->setDefaultSectionSize(23);
    // The column order must match the addRow in search. Columns 1 to 4, the name and three phones,
    // are the ones report() reads.
    grid_->setColumns({{QStringLiteral("Data"), 80},
                       {QStringLiteral("Nome"), 270},
                       {QStringLiteral("Fone/Celular"), 100},
                       {QStringLiteral("Fone/Celular"), 100},
                       {QStringLiteral("Fone/Celular"), 100},
                       {QStringLiteral("Veículo"), 380},
                       {QStringLiteral("Valor"), 100, Qt::AlignRight | Qt::AlignVCenter},
                       {QStringLiteral("ID"), 50},
                       {QStringLiteral("CFP/CNPJ"), 120}});
    ll->addWidget(grid_, 1);
    auto *bottom = new QHBoxLayout;
    total_ = new QLabel(QStringLiteral("Total de Registros:"), list);
    total_->setObjectName(QStringLiteral("lblTotal"));
    auto *printButton = button(list, QStringLiteral("sbImprimir"), QStringLiteral("Imprimir"));
    bottom->addWidget(total_);
    bottom->addStretch();
    bottom->addWidget(printButton);
    ll->addLayout(bottom);
    layout->addWidget(list, 1);

    // The calendar starts on the clock's today. The date box stays empty until a date is
    // activated.
    calendar_->setSelectedDate(ctx_.clock->today());
    connect(find, &QPushButton::clicked, this, &Tfrm_ultima_compra::search);
    connect(year_, &QLineEdit::returnPressed, this, &Tfrm_ultima_compra::search);
    // activated fires on a double-click or Enter in the calendar, and only then does the read-only
    // date box get a date.
    connect(calendar_, &QCalendarWidget::activated, this, &Tfrm_ultima_compra::pickDate);
    connect(scheduleButton, &QPushButton::clicked, this, &Tfrm_ultima_compra::schedule);
    connect(printButton, &QPushButton::clicked, this, &Tfrm_ultima_compra::print);
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { selectRow(row); });
    // The row is selected before opening so that the detail uses the double-clicked row even
    // without an earlier single click.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        selectRow(row);
        openDetail();
    });
    resize(1350, 640);
}

void Tfrm_ultima_compra::search()
{
    // An empty result means the search was refused. For example, "201" is not four characters
    // after trimming, so focus returns to the year box.
    const auto rows = logic_.search(year_->text());
    if (!rows) {
        if (year_->text().trimmed().size() != 4) year_->setFocus();
        return;   // the previous list stays
    }
    rows_ = *rows;
    // Clicks and actions now refer only to the new rows_, so any row chosen from the old list is
    // dropped.
    chosen_.reset();   // nothing acts on a row of the previous list
    grid_->clearRows();
    for (const LastPurchaseRow &r : rows_)
        grid_->addRow({r.saleDate, r.name, r.phone1, r.phone2, r.phone3, r.vehicle, r.value, r.ficha, r.document});
    total_->setText(QStringLiteral("Total de registros: ") + QString::number(rows_.size()));
}

void Tfrm_ultima_compra::selectRow(int row)
{
    // A row outside rows_ is ignored, and the earlier choice stays.
    if (row >= 0 && row < rows_.size()) chosen_ = rows_[row];
}

void Tfrm_ultima_compra::openDetail()
{
    if (!chosen_) return;
    // The ficha is held as text in the row and converted here. The dialog is modal and lives only
    // until exec returns.
    Tfrm_ultima_compra_det detail(ctx_, chosen_->ficha.toLongLong(), this);
    detail.exec();
}

void Tfrm_ultima_compra::schedule()
{
    // The box holds dd/MM/yyyy text from pickDate. An empty box parses to an invalid QDate, which
    // is passed on as it is.
    const QDate agenda = QDate::fromString(date_->text(), QStringLiteral("dd/MM/yyyy"));
    logic_.schedule(chosen_, agenda, year_->text());
}

void Tfrm_ultima_compra::pickDate(const QDate &date) { date_->setText(date.toString(QStringLiteral("dd/MM/yyyy"))); }

std::unique_ptr<Tfrm_rel_ultima_compra> Tfrm_ultima_compra::report() const
{
    QList<QStringList> rows;
    QStringList titles;
    // The header titles of columns 1 to 4 go first. The report lays out every row it gets, so they
    // print as the first detail line.
    for (int c : {1, 2, 3, 4}) titles << grid_->horizontalHeaderItem(c)->text();
    rows << titles;
    for (int r = 0; r < grid_->rowCount(); ++r)
        rows << QStringList{grid_->cell(r, 1), grid_->cell(r, 2), grid_->cell(r, 3), grid_->cell(r, 4)};
    // The heading takes the year box's current text, and the summary takes the total label's text
    // as shown.
    return std::make_unique<Tfrm_rel_ultima_compra>(year_->text(), rows, total_->text(), ui::reportEnvironment(ctx_));
}

// The report object is destroyed when preview returns.
void Tfrm_ultima_compra::print() { report()->preview(this); }

// ---------------------------------------------------------------------------

Tfrm_ultima_compra_det::Tfrm_ultima_compra_det(ui::AppContext &ctx, qint64 ficha, QWidget *parent) : ui::Tfrm_modelo3(parent)
{
    setObjectName(QStringLiteral("Tfrm_ultima_compra_det"));
    setTitle(QStringLiteral("Detalhes da Compra"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    group_ = new QGroupBox(QStringLiteral("Forma de Pagamento"), content());
    auto *gl = new QVBoxLayout(group_);
    memo_ = new QPlainTextEdit(group_);
    memo_->setObjectName(QStringLiteral("mmFormaPagamento"));
    memo_->setReadOnly(true);
    // A fixed-width font makes the characters of the joined lines line up column by column.
    memo_->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    gl->addWidget(memo_);
    layout->addWidget(group_);
    resize(900, 480);
    int count = 0;
    const auto lines = LastPurchaseLogic(ctx).detail(ficha, &count);
    // When nothing is found, or the count is zero, the memo stays empty and the group keeps its
    // plain title.
    if (!lines || count == 0) return;
    memo_->setPlainText(lines->join(u'\n'));
    // For example, 3 actions on ficha 120 give "Forma de Pagamento - Total de ações: 3 - Ficha :
    // 120".
    group_->setTitle(QStringLiteral("Forma de Pagamento - Total de ações: ") + QString::number(count) + QStringLiteral(" - Ficha : ") +
                     QString::number(ficha));
}

// ---------------------------------------------------------------------------

using namespace zol::reports;

Tfrm_rel_ultima_compra::Tfrm_rel_ultima_compra(const QString &year, const QList<QStringList> &rows, const QString &total,
                                               ReportEnvironment environment)
    : Report(std::move(environment))
{
    setCaption(QStringLiteral("Relatório de Venda"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    // 190 is the A4 width of 210 less the two side margins of 10.
    const double width = 190;
    TableData data({QStringLiteral("NOME"), QStringLiteral("FONE1"), QStringLiteral("FONE2"), QStringLiteral("FONE3")});
    // value() returns an empty string for a missing item, so a row shorter than four entries still
    // fills every field.
    for (const QStringList &r : rows) data.addRow({r.value(0), r.value(1), r.value(2), r.value(3)});
    setData(std::move(data));

    Band &title = addBand(BandKind::Title, 20);
    title.addText({0, 1, width, 8}, QStringLiteral("Relatório de Venda")).setSize(14).setBold();
    title.addText({0, 11, width, 6}, QStringLiteral("Última compra efetuada em: ") + year).setSize(11);
    Band &detailBand = addBand(BandKind::Detail, 5.5);
    // The fields run left to right with 2 units between them: 0 to 90, 92 to 124, 126 to 158 and
    // 160 to 190. The last one ends at the printable width.
    detailBand.addField({0, 0.5, 90, 4.5}, QStringLiteral("NOME"));
    detailBand.addField({92, 0.5, 32, 4.5}, QStringLiteral("FONE1"));
    detailBand.addField({126, 0.5, 32, 4.5}, QStringLiteral("FONE2"));
    detailBand.addField({160, 0.5, 30, 4.5}, QStringLiteral("FONE3"));
    Band &summary = addBand(BandKind::Summary, 10);
    // The total label's text is printed unchanged, in bold, in the summary.
    summary.addText({0, 3, width, 6}, total).setBold();
}

} // namespace zol::vehicles
