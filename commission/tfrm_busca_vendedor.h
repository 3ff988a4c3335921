#pragma once
// "Busca Vendedor": the active sellers; a double click hands the seller's
// number and name to the sale window and closes the search.

#include "ui/window_templates.h"

#include <functional>

namespace zol::ui {
struct AppContext;
class Grid;
}

namespace zol::commission {

class Tfrm_busca_vendedor : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    using PickFn = std::function<void(qint64 id, const QString &name)>;
    Tfrm_busca_vendedor(ui::AppContext &ctx, PickFn onPick, QWidget *parent = nullptr);
    ui::Grid *grid() const { return grid_; }
    void choose(int row);

private:
    ui::Grid *grid_;
    PickFn onPick_;
};

} // namespace zol::commission
