#pragma once
// "Listagem de Pedidos": the open wishes of customers who look for a vehicle
// ("Procura") or offer one ("Oferta"), a follow-up contact for a listed
// person and the matching of wanted against offered vehicles; and
// "Procura e Oferta de Veículo", the form of one wish.

#include "customers/orders.h"
#include "ui/window_templates.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace zol::ui {
class Grid;
}

namespace zol::customers {

class Tfrm_pedido_listagem : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_pedido_listagem(ui::AppContext &ctx, QWidget *parent = nullptr);

    void search();
    // "Novo pedido" (modal form with no wish) and the double-click on a row.
    void newOrder();
    void openSelected();
    // "Agendar Contato" for the row picked since the last search.
    void schedule();
    // "Cruzar Dados"
    void crossMatch();
    void selectRow(int row);

    ui::Grid *grid() const { return grid_; }
    QRadioButton *offerButton() const { return offered_; }
    QLineEdit *vehicleBox() const { return vehicle_; }
    QLineEdit *valueBox() const { return value_; }
    QDateEdit *agendaBox() const { return agenda_; }
    QPlainTextEdit *memo() const { return memo_; }
    QLabel *totalLabel() const { return total_; }

private:
    OrderKind kind() const;
    ui::AppContext &ctx_;
    OrderLogic logic_;
    QRadioButton *wanted_, *offered_;
    QLineEdit *vehicle_, *value_;
    QDateEdit *agenda_;
    QGroupBox *results_;
    ui::Grid *grid_;
    QLabel *total_;
    QPlainTextEdit *memo_;
    OrderKind listed_ = OrderKind::Wanted;   // the kind the grid shows
    std::optional<OrderRow> chosen_;
    QList<OrderRow> rows_;
};

class Tfrm_pedido : public ui::Tfrm_modelo_barra_botoes {
    Q_OBJECT
public:
    Tfrm_pedido(ui::AppContext &ctx, std::optional<qint64> id, QWidget *parent = nullptr);

    bool save();
    void remove();
    Order order() const;
    std::optional<qint64> id() const { return order_.id; }

private:
    void clear();
    ui::AppContext &ctx_;
    OrderLogic logic_;
    Order order_;
    QLineEdit *date_, *name_, *phone_, *email_, *notes_, *wanted_, *wantedValue_, *offered_, *offeredValue_, *reason_;
    QCheckBox *closed_, *putOnOffer_;
};

} // namespace zol::customers
