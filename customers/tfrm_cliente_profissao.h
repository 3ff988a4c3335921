#pragma once
// "Buscar a profissão do cliente": the shared profession list (registry); a
// double-click hands the profession to the window that opened the list.

#include "ui/window_templates.h"

#include <functional>

class QLineEdit;

namespace zol::ui {
struct AppContext;
class Grid;
}

namespace zol::customers {

class Tfrm_cliente_profissao : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_cliente_profissao(ui::AppContext &ctx, std::function<void(const QString &)> onPick, QWidget *parent = nullptr);

    // Professions that start with the typed text (all of them while it is empty).
    void search();
    void pick(int row);
    ui::Grid *grid() const { return grid_; }
    QLineEdit *searchBox() const { return text_; }

private:
    ui::AppContext &ctx_;
    std::function<void(const QString &)> onPick_;
    QLineEdit *text_;
    ui::Grid *grid_;
};

} // namespace zol::customers
