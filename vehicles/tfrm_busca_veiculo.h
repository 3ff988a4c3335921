#pragma once
// "Busca Veículo": the vehicles whose plate starts with the typed text. A
// double-click hands the row's plate to the vehicle window and closes.

#include "ui/window_templates.h"

#include <functional>

namespace zol::ui {
struct AppContext;
class Grid;
class PlateEdit;
} // namespace zol::ui

namespace zol::vehicles {

class Tfrm_busca_veiculo : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    using Deliver = std::function<void(const QString &plate)>;
    Tfrm_busca_veiculo(ui::AppContext &ctx, Deliver deliver, QWidget *parent = nullptr);

    ui::Grid *grid() const { return grid_; }
    ui::PlateEdit *searchBox() const { return search_; }
    void search();
    // What a double-click does: hands over the row's plate (stored form) and closes.
    void choose(int row);

private:
    ui::AppContext &ctx_;
    Deliver deliver_;
    ui::PlateEdit *search_;
    ui::Grid *grid_;
};

} // namespace zol::vehicles
