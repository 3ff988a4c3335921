#pragma once
// "Busca Placa": the fichas of a plate, by number. A double-click hands the
// row's ficha number to the window that opened it and closes.

#include "ui/window_templates.h"

#include <functional>

class QLabel;

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::vehicles {

class Tfrm_busca_placa : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    using Deliver = std::function<void(qint64 ficha)>;
    Tfrm_busca_placa(ui::AppContext &ctx, const QString &plate, Deliver deliver, QWidget *parent = nullptr);

    ui::Grid *grid() const { return grid_; }
    QString totalText() const;
    void choose(int row);

private:
    Deliver deliver_;
    ui::Grid *grid_;
    QLabel *total_;
};

} // namespace zol::vehicles
