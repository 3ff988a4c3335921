#pragma once
// "Busca Cidade - observe se não é um distrito": finds cities or districts in
// the reference database; a double-click hands the row to the window that
// opened the search (the customer register, the company register or the raw
// invoice list, each through its own callback).

#include "customers/searches.h"
#include "ui/window_templates.h"

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace zol::ui {
class Grid;
}

namespace zol::customers {

class Tfrm_cidade : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_cidade(ui::AppContext &ctx, std::function<void(const City &)> onPick, QWidget *parent = nullptr);

    void search();
    void pick(int row);
    ui::Grid *grid() const { return grid_; }

private:
    ui::AppContext &ctx_;
    std::function<void(const City &)> onPick_;
    QRadioButton *byCity_;
    QRadioButton *byDistrict_;
    QLineEdit *text_;
    ui::Grid *grid_;
    QList<City> rows_;
};

} // namespace zol::customers
