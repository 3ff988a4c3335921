#pragma once
// "Busca Veículo": the fichas whose vehicle's plate (or model) starts with
// the typed text, painted by the ficha's status. A double click hands the
// ficha number to the window that opened it and closes.

#include "payables/search.h"
#include "ui/window_templates.h"

#include <functional>

class QLineEdit;
class QRadioButton;

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::payables {

class Tfrm_contas_pagar_busca_veiculo : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    using Deliver = std::function<void(int ficha)>;
    explicit Tfrm_contas_pagar_busca_veiculo(ui::AppContext &ctx, QWidget *parent = nullptr);

    // Who receives the ficha (the window that opened the picker last).
    void setDeliver(Deliver deliver) { deliver_ = std::move(deliver); }
    void setByModel(bool byModel);
    QLineEdit *searchBox() const { return text_; }
    ui::Grid *grid() const { return grid_; }
    void search();
    void choose(int row);

private:
    ui::AppContext &ctx_;
    Deliver deliver_;
    QRadioButton *plate_, *model_;
    QLineEdit *text_;
    ui::Grid *grid_;
};

} // namespace zol::payables
