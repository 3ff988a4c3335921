#pragma once
// "Busca Cliente": finds customers by name or document; a double-click hands
// the customer's document to the window that opened the search.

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

class Tfrm_busca_cliente : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_busca_cliente(ui::AppContext &ctx, std::function<void(const QString &document)> onPick, QWidget *parent = nullptr);

    void search();
    // Hands the row's customer back and closes.
    void pick(int row);
    ui::Grid *grid() const { return grid_; }

private:
    ui::AppContext &ctx_;
    std::function<void(const QString &)> onPick_;
    QRadioButton *byName_;
    QRadioButton *byDocument_;
    QLineEdit *text_;
    ui::Grid *grid_;
    QLabel *total_;
};

} // namespace zol::customers
