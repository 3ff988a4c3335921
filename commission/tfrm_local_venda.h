#pragma once
// "Apontamento de Vendas": the store's sales counted by the buyer's city;
// a double click on a city opens its districts beside the cities.

#include "ui/window_templates.h"

class QLabel;
class QWidget;

namespace zol::ui {
struct AppContext;
class Grid;
}

namespace zol::commission {

class Tfrm_local_venda : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_local_venda(ui::AppContext &ctx, QWidget *parent = nullptr);

    // "Ver cidades".
    void showCities();
    // A double click on a city.
    void showDistricts(int row);

    ui::Grid *cities() const { return cities_; }
    ui::Grid *districts() const { return districts_; }
    bool districtsShown() const;

private:
    ui::AppContext &ctx_;
    ui::Grid *cities_;
    ui::Grid *districts_;
    QWidget *districtsPanel_;
    QLabel *cityTotal_;
    QLabel *districtTotal_;
};

} // namespace zol::commission
