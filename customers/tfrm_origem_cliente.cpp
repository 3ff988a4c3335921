/*
 * Runs the customer-origin window: a date range feeds originSales, and the result fills the sales
 * grid. countOrigins turns the same sales into per-origin counts, shown as labels and as one bar
 * set per origin in the chart. The labels are created once from countOrigins on an empty list, and
 * search addresses them by index. So countOrigins must return the same number of origins in the
 * same order for any input. Printing renders the chart view onto a printer chosen through the
 * askPrinter hook.
 */
#include "customers/tfrm_origem_cliente.h"

#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::customers {

using vehicles::detail::button;

namespace {
// Background for every second grid row.
const QColor kMoneyGreen(192, 220, 192);
}

Tfrm_origem_cliente::Tfrm_origem_cliente(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_origem_cliente"));
    setTitle(QStringLiteral("Origem do Cliente"));
    auto *layout = new QVBoxLayout(content());
    auto *line = new QHBoxLayout;
    from_ = new QLineEdit(content());
    from_->setObjectName(QStringLiteral("edtDataInicial"));
    to_ = new QLineEdit(content());
    to_->setObjectName(QStringLiteral("edtDataFinal"));
    for (QLineEdit *e : {from_, to_}) {
        ui::DateKeyFilter::install(e);
        e->setFixedWidth(90);
    }
    auto *find = button(content(), QStringLiteral("sbPesquisar"), QStringLiteral("Pesquisar"));
    auto *printButton = button(content(), QStringLiteral("sbImprimir"), QStringLiteral("&Imprimir"));
    line->addWidget(new QLabel(QStringLiteral("Período"), content()));
    line->addWidget(from_);
    line->addWidget(new QLabel(QStringLiteral("à"), content()));
    line->addWidget(to_);
    line->addWidget(find);
    line->addStretch();
    line->addWidget(printButton);
    layout->addLayout(line);

    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgVendas"));
    grid_->setColumns({{QStringLiteral("Data Venda"), 80},
                       {QStringLiteral("Placa"), 70},
                       {QStringLiteral("Cliente"), 220},
                       {QStringLiteral("Origem"), 110},
                       {QStringLiteral("Marca"), 90},
                       {QStringLiteral("Modelo"), 160},
                       {QStringLiteral("Ano"), 70},
                       {QStringLiteral("Cor"), 80},
                       {QStringLiteral("Combustível"), 90}});
    layout->addWidget(grid_, 1);
    total_ = new QLabel(QStringLiteral("Total de Registros: "), content());
    total_->setObjectName(QStringLiteral("lblTotal"));
    layout->addWidget(total_);

    auto *bottom = new QHBoxLayout;
    auto *labels = new QGridLayout;
    // The empty list yields every origin with a zero count, which is enough to create one hidden
    // label per origin before any search.
    const QList<OriginCount> origins = countOrigins({});
    for (int i = 0; i < origins.size(); ++i) {
        auto *l = new QLabel(origins[i].label, content());
        l->setObjectName(QStringLiteral("lblOrigem%1").arg(i));
        l->setVisible(false);
        // Eight labels per column: i = 0..7 fill column 0, i = 8 goes to row 0 of column 1, i = 9
        // to row 1.
        labels->addWidget(l, i % 8, i / 8);
        labels_ << l;
    }
    bottom->addLayout(labels);
    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->setTitle(QStringLiteral("Origem do Cliente"));
    view_ = new QChartView(chart_, content());
    view_->setObjectName(QStringLiteral("chOrigem"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumHeight(260);
    bottom->addWidget(view_, 1);
    layout->addLayout(bottom, 1);

    // The default hook opens the print dialog and returns true only when it is accepted. print
    // checks the hook for null before calling it.
    askPrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    connect(find, &QPushButton::clicked, this, &Tfrm_origem_cliente::search);
    connect(printButton, &QPushButton::clicked, this, &Tfrm_origem_cliente::print);
    resize(1100, 760);
}

void Tfrm_origem_cliente::search()
{
    if (from_->text().trimmed().isEmpty() || to_->text().trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor digitar o período !"));
        (from_->text().trimmed().isEmpty() ? from_ : to_)->setFocus();
        return;
    }
    QDate from, to;
    // Either date failing to read stops the search, and the grid, labels and chart are left
    // unchanged.
    if (!ui::readDateBox(*ctx_.messages, from_, &from) || !ui::readDateBox(*ctx_.messages, to_, &to)) return;
    const auto sales = originSales(ctx_, from, to);
    // No result object from originSales also leaves the earlier results on screen.
    if (!sales) return;
    grid_->clearRows();
    for (int i = 0; i < sales->size(); ++i) {
        const OriginSale &s = (*sales)[i];
        // rows of an even record number in money green
        const bool even = (i + 1) % 2 == 0;
        grid_->addRow({s.sale.toString(QStringLiteral("dd/MM/yyyy")), s.plate, s.name, s.origin, s.make, s.model,
                       s.yearMade + u'/' + s.yearModel, s.colour, s.fuel},
                      even ? kMoneyGreen : QColor());
    }
    total_->setText(QStringLiteral("Total de Registros: ") + QString::number(sales->size()));

    const QList<OriginCount> counts = countOrigins(*sales);
    // The old series is removed before a fresh one is built, so each search shows only its own
    // counts: one bar set per origin, each holding a single value.
    chart_->removeAllSeries();
    auto *series = new QBarSeries;
    for (int i = 0; i < counts.size(); ++i) {
        // Each label reads the origin's label text followed directly by its count, and stays
        // hidden while the count is 0.
        labels_[i]->setText(counts[i].label + QString::number(counts[i].count));
        labels_[i]->setVisible(counts[i].count > 0);
        auto *set = new QBarSet(counts[i].caption);
        set->setColor(counts[i].colour);
        set->setBorderColor(Qt::black);
        *set << counts[i].count;
        series->append(set);
    }
    chart_->addSeries(series);
    // Called after addSeries because the default axes are built from the series the chart holds at
    // that moment.
    chart_->createDefaultAxes();
}

void Tfrm_origem_cliente::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The page is landscape to suit the wide chart view.
    printer.setPageOrientation(QPageLayout::Landscape);
    // With no hook, or a cancelled dialog, nothing is printed and no message is shown.
    if (!askPrinter || !askPrinter(printer)) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ctx_.messages->error(QStringLiteral("Não foi possível imprimir o gráfico."));
        return;
    }
    // The chart view is scaled into the page's viewport, keeping its aspect ratio.
    view_->render(&painter, painter.viewport());
    painter.end();
}

} // namespace zol::customers
