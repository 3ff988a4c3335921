#pragma once
// The customer history search of the stock list: finds a customer by name or
// document and lists the deals in which he sold a vehicle to the store or
// bought one; a double-click on a deal hands its number to the stock list.

#include "ui/window_templates.h"

#include <functional>

class QLineEdit;
class QRadioButton;
class QLabel;

namespace zol::ui {
struct AppContext;
class Grid;
}

namespace zol::customers {

class Tfrm_historico_cliente_busca : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_historico_cliente_busca(ui::AppContext &ctx, std::function<void(qint64 ficha)> onPick, QWidget *parent = nullptr);

    void search();
    // The deals of the customer on the row.
    void showDeals(int row);
    // Hands the deal's number back and closes.
    void pickDeal(int row);

    ui::Grid *customers() const { return customers_; }
    ui::Grid *deals() const { return deals_; }
    QLineEdit *searchBox() const { return text_; }
    QRadioButton *byDocumentButton() const { return byDocument_; }

private:
    ui::AppContext &ctx_;
    std::function<void(qint64)> onPick_;
    QRadioButton *byName_, *byDocument_;
    QLineEdit *text_;
    ui::Grid *customers_, *deals_;
};

} // namespace zol::customers
