#pragma once
// The NCM picker: a modal list of the registry's NCM codes. A double-click
// hands the code of the selected row to the window that opened the picker
// (through the function it gave) and closes.

#include "ui/window_templates.h"

#include <functional>

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::vehicles {

class Tfrm_ncm : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    using Deliver = std::function<void(const QString &code)>;
    Tfrm_ncm(ui::AppContext &ctx, Deliver deliver, QWidget *parent = nullptr);

    ui::Grid *grid() const { return grid_; }
    // What a double-click does: hands over the selected row's code (nothing
    // when no row is selected) and closes.
    void transfer();

private:
    Deliver deliver_;
    ui::Grid *grid_;
};

} // namespace zol::vehicles
