#pragma once
// "Relação de Nota Fiscal - Totalização": every invoice with every column,
// for inspection and direct correction.

#include "ui/window_templates.h"

class QLineEdit;
class QTableView;

namespace zol::customers {
struct City;
}
namespace zol::ui {
struct AppContext;
}

namespace zol::app {

class InvoiceListModel;

class Tfrm_teste : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_teste(ui::AppContext &ctx, QWidget *parent = nullptr);

    InvoiceListModel &model() { return *model_; }
    QTableView *grid() const { return grid_; }
    void localizar();                     // "&Localizar"
    void ordenar(int section);            // a click on a column title
    void gravar();                        // navigator: post
    void cancelar();                      // navigator: cancel
    void repararCidade();                 // "&Reparar Dados da Cidade"
    void cityPicked(const customers::City &city);

private:
    ui::AppContext &ctx_;
    InvoiceListModel *model_;
    QTableView *grid_;
    QLineEdit *search_;
};

} // namespace zol::app
