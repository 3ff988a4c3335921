#pragma once
// "Central de Relacionamento": finds customers by name, registration
// period, profession, a range of the register or the months they bought in;
// shows what a customer bought and how he paid; schedules a follow-up.

#include "customers/relationship.h"
#include "ui/window_templates.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace zol::ui {
class Grid;
}

namespace zol::customers {

class Tfrm_cliente_relacionamento : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_cliente_relacionamento(ui::AppContext &ctx, QWidget *parent = nullptr);

    void searchByName();
    void searchByPeriod();
    void searchByProfession();
    void pickProfession();
    void searchByRange();
    void searchBySales();
    // Double-clicks: the customer's purchases; the purchase's receipts.
    void showPurchases(int row);
    void showReceipts(int row);
    // "Agendamento" for the selected customer.
    void schedule();

    ui::Grid *customers() const { return customers_; }
    ui::Grid *purchases() const { return purchases_; }
    ui::Grid *receipts() const { return receipts_; }
    QLabel *totalLabel() const { return total_; }

private:
    void fill(const std::optional<QList<RelationshipCustomer>> &rows, RelationshipLogic::Field focus, bool sales);
    ui::AppContext &ctx_;
    RelationshipLogic logic_;
    QLineEdit *name_, *from_, *to_, *profession_, *quantity_, *skip_, *firstMonth_, *lastMonth_, *year_;
    QLineEdit *message_;
    QDateEdit *agenda_;
    ui::Grid *customers_, *purchases_, *receipts_;
    QLabel *total_, *purchasesTotal_;
    int chosen_ = -1;   // the customer row picked since the last search
};

} // namespace zol::customers
