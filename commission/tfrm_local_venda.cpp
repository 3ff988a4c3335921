/*
 * Shows where sales happened: a city list with sale counts, and on double-click a district panel
 * for that city. showCities fills the city grid from salesByCity, hides the district panel and
 * shrinks the window to the narrow width. showDistricts reads the city name from column 1 of the
 * chosen row, fills the district grid from salesByDistrict, shows the panel, then widens and
 * recentres the window. A failed or empty query leaves both grids as they were, and an empty one
 * also shows a warning.
 */
#include "commission/tfrm_local_venda.h"

#include "commission/financing.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::commission {

namespace {

// The narrow width fits only the city box; the wide width adds the district panel.
constexpr int kNarrow = 407;
constexpr int kWide = 859;

// Columns are reset on every fill with the given title: count right-aligned in column 0, place in
// column 1. The total counts rows, not sales.
void fill(ui::Grid *grid, QLabel *total, const QString &placeTitle, const QList<PlaceCount> &rows)
{
    grid->clearRows();
    grid->setColumns({{QStringLiteral("Total"), 80, Qt::AlignRight | Qt::AlignVCenter}, {placeTitle, 250}});
    grid->verticalHeader()->setDefaultSectionSize(23);
    for (const PlaceCount &p : rows) grid->addRow({QString::number(p.count), p.place});
    total->setText(QStringLiteral("Total de registros: ") + QString::number(rows.size()));
}

} // namespace

Tfrm_local_venda::Tfrm_local_venda(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_local_venda"));
    setWindowTitle(QStringLiteral("Local das Vendas"));
    setTitle(QStringLiteral("Apontamento de Vendas"));
    auto *layout = new QHBoxLayout(content());

    auto *cityBox = new QGroupBox(QStringLiteral(" Cidades Negócios (duplo click para ver bairros mais atingidos) "), content());
    cityBox->setObjectName(QStringLiteral("gbCidades"));
    // 407 - 30 = 377 pixels, so the city box fits inside the narrow window.
    cityBox->setFixedWidth(kNarrow - 30);
    auto *cl = new QVBoxLayout(cityBox);
    auto *show = vehicles::detail::button(cityBox, QStringLiteral("sbVerCidades"), QStringLiteral("Ver cidades"));
    cl->addWidget(show);
    cities_ = new ui::Grid(cityBox);
    cities_->setObjectName(QStringLiteral("sgCidades"));
    cities_->setColumns({{QStringLiteral("Total"), 80, Qt::AlignRight | Qt::AlignVCenter}, {QStringLiteral("Cidade"), 250}});
    cl->addWidget(cities_, 1);
    cityTotal_ = new QLabel(QStringLiteral("Total de Registros:"), cityBox);
    cityTotal_->setObjectName(QStringLiteral("lblTotalCidades"));
    cl->addWidget(cityTotal_);
    layout->addWidget(cityBox);

    districtsPanel_ = new QGroupBox(QStringLiteral(" Bairros atingidos "), content());
    districtsPanel_->setObjectName(QStringLiteral("gbBairros"));
    auto *dl = new QVBoxLayout(districtsPanel_);
    districts_ = new ui::Grid(districtsPanel_);
    districts_->setObjectName(QStringLiteral("sgBairros"));
    districts_->setColumns({{QStringLiteral("Total"), 80, Qt::AlignRight | Qt::AlignVCenter}, {QStringLiteral("Bairro"), 250}});
    dl->addWidget(districts_, 1);
    districtTotal_ = new QLabel(QStringLiteral("Total de Registros:"), districtsPanel_);
    districtTotal_->setObjectName(QStringLiteral("lblTotalBairros"));
    dl->addWidget(districtTotal_);
    layout->addWidget(districtsPanel_, 1);
    // The panel stays hidden until a city is double-clicked.
    districtsPanel_->hide();

    connect(show, &QPushButton::clicked, this, &Tfrm_local_venda::showCities);
    connect(cities_, &QTableWidget::cellDoubleClicked, this, [this](int row) { showDistricts(row); });
    resize(kNarrow, 520);
}

// isHidden reflects only an explicit hide, so the answer is right even before the window is shown.
bool Tfrm_local_venda::districtsShown() const { return !districtsPanel_->isHidden(); }

void Tfrm_local_venda::showCities()
{
    QList<PlaceCount> rows;
    if (!ui::guarded(ctx_, [&] { rows = salesByCity(ctx_); })) return;
    if (rows.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Não encontrei nenhum registro, tente outra período !"));
        return;
    }
    fill(cities_, cityTotal_, QStringLiteral("Cidade"), rows);
    // A new city list makes the district list stale, so the panel is hidden and the window
    // narrowed again.
    districtsPanel_->hide();
    resize(kNarrow, height());
}

void Tfrm_local_venda::showDistricts(int row)
{
    if (row < 0 || row >= cities_->rowCount()) return;
    QList<PlaceCount> rows;
    // Column 1 holds the city name that fill wrote.
    if (!ui::guarded(ctx_, [&] { rows = salesByDistrict(ctx_, cities_->cell(row, 1)); })) return;
    if (rows.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Não encontrei nenhum registro, tente outra cidade !"));
        return;
    }
    fill(districts_, districtTotal_, QStringLiteral("Bairro"), rows);
    districtsPanel_->show();
    resize(kWide, height());
    // centred on the desktop
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        // The top-left corner is offset by half of kWide and of the height, so the widened window
        // is centred on the screen's available area.
        move(desk.center() - QPoint(kWide / 2, height() / 2));
    }
}

} // namespace zol::commission
