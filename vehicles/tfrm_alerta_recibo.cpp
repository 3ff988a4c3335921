/*
 * Shows the pending receipt and document alerts in two grids, each in its own box with a print
 * button. listAlerts fetches each grid's lines into receiptLines_ or documentLines_, and fill
 * renders them. print and exportPdf build their reports from those same cached lines, so a
 * printout follows the order last shown. Clicking a column title re-queries that grid in that
 * column's order, and the constructor loads both grids in their default order.
 */
#include "vehicles/tfrm_alerta_recibo.h"

#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/report_environment.h"
#include "vehicles/trel_alerta.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace zol::vehicles {

using ui::guarded;

namespace {

// Background of the odd rows, which gives alternate bands; even rows pass an invalid QColor.
const QColor kMoneyGreen(192, 220, 192);

QList<ui::Grid::Column> gridColumns(AlertGrid grid)
{
    const QStringList titles = alertColumnTitles(grid);
    QList<ui::Grid::Column> cols;
    for (const QString &t : titles) {
        int width = 70;
        // Widths by title: Descrição is 420 on receipts and 340 on documents, the short key
        // columns 45, Funcionário 90, and anything else 70.
        if (t == QLatin1String("Descrição")) width = grid == AlertGrid::Receipt ? 420 : 340;
        else if (t == QLatin1String("ID") || t == QLatin1String("Ficha") || t == QLatin1String("Ordem") ||
                 t == QLatin1String("Alerta"))
            width = 45;
        else if (t == QLatin1String("Funcionário"))
            width = 90;
        cols.append({t, width});
    }
    return cols;
}

} // namespace

Tfrm_alerta_recibo::Tfrm_alerta_recibo(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_alerta_recibo"));
    setTitle(QStringLiteral("-   Alerta de Pendência"));
    auto *layout = new QVBoxLayout(content());

    auto makeBox = [&](const QString &title, const QString &gridName, const QString &printName, AlertGrid kind) {
        auto *box = new QGroupBox(title, content());
        auto *bl = new QVBoxLayout(box);
        auto *g = new ui::Grid(box);
        g->setObjectName(gridName);
        g->setColumns(gridColumns(kind));
        g->horizontalHeader()->setSectionsClickable(true);
        bl->addWidget(g, 1);
        auto *row = new QHBoxLayout;
        row->addStretch();
        auto *printButton = detail::button(box, printName, QStringLiteral("&Imprimir"));
        row->addWidget(printButton);
        bl->addLayout(row);
        layout->addWidget(box, 1);
        // kind is captured by value, so each box's header and button act on their own grid.
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, kind](int column) { sortBy(kind, column); });
        connect(printButton, &QPushButton::clicked, this, [this, kind] { print(kind); });
        return g;
    };
    receipts_ = makeBox(QStringLiteral("Recibo"), QStringLiteral("dbgRecibo"), QStringLiteral("sbImprimirRecibo"), AlertGrid::Receipt);
    documents_ = makeBox(QStringLiteral("Documento"), QStringLiteral("dbgDocumento"), QStringLiteral("sbImprimirDocumento"),
                         AlertGrid::Document);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *close = detail::button(content(), QStringLiteral("sbSair"), QStringLiteral("    Sai&r"));
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // No column means the list's own order, so both grids start filled.
    sortBy(AlertGrid::Receipt, std::nullopt);
    sortBy(AlertGrid::Document, std::nullopt);
    resize(1000, 640);
}

void Tfrm_alerta_recibo::sortBy(AlertGrid kind, std::optional<int> column)
{
    // An unsortable column returns before querying, leaving the grid and its cached lines
    // untouched.
    if (column && !alertSortField(kind, *column)) return;
    QList<AlertLine> lines;
    // If the query fails inside guarded, the old lines and the grid stay as they were.
    if (!guarded(ctx_, [&] { lines = listAlerts(*ctx_.store, kind, column); })) return;
    (kind == AlertGrid::Receipt ? receiptLines_ : documentLines_) = lines;
    fill(kind);
}

void Tfrm_alerta_recibo::fill(AlertGrid kind)
{
    ui::Grid *g = grid(kind);
    const QList<AlertLine> &lines = kind == AlertGrid::Receipt ? receiptLines_ : documentLines_;
    const int flagColumn = alertFlagColumn(kind);
    g->clearRows();
    for (int i = 0; i < lines.size(); ++i) {
        const int row = g->addRow(alertCells(kind, lines[i]), i % 2 == 1 ? kMoneyGreen : QColor());
        if (QTableWidgetItem *item = g->item(row, flagColumn)) {
            // The flag cell is display-only: clearing the checkable and editable flags stops the
            // user from changing it, while it still shows the alert state.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable & ~Qt::ItemIsEditable);
            item->setCheckState(lines[i].alert ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void Tfrm_alerta_recibo::print(AlertGrid kind)
{
    // Any std::exception from building or previewing the report ends in the generic support
    // message.
    try {
        std::unique_ptr<reports::Report> report;
        if (kind == AlertGrid::Receipt) report = std::make_unique<Trel_alerta_recibo>(receiptLines_, ui::reportEnvironment(ctx_));
        else report = std::make_unique<Trel_alerta_hist_doc>(documentLines_, ui::reportEnvironment(ctx_));
        report->preview(this);
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Problemas com o relatório, contacte suporte ZOL !"));
    }
}

int Tfrm_alerta_recibo::exportPdf(AlertGrid kind, const QString &file)
{
    // Unlike print, errors here are not caught and reach the caller.
    if (kind == AlertGrid::Receipt) return Trel_alerta_recibo(receiptLines_, ui::reportEnvironment(ctx_)).exportPdf(file);
    return Trel_alerta_hist_doc(documentLines_, ui::reportEnvironment(ctx_)).exportPdf(file);
}

} // namespace zol::vehicles
