#pragma once
// The two cashiers: "Caixa - Recebimento" (Tfrm_receber_venda, opened by the
// sale window's "Recebimento") and "Caixa - Pagamento" (Tfrm_pagar_compra,
// opened by the entry window's "Pagamento"). Both list the ficha's rows with
// their total and balance, open the window of the chosen kind, reverse a
// row, and keep the caller's "Saldo" in step through the context's callback.

#include "settlement/cashier.h"
#include "ui/window_templates.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zol::ui {
class Grid;
}

namespace zol::settlement {

class CashierWindow : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    CashierWindow(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent = nullptr);

    Cashier &cashier() { return cashier_; }
    const SettlementContext &context() const { return context_; }

    // CarregarRecebimentos / CarregarPagamentos.
    void refresh();
    // "Receber": the window of the chosen kind, modal; the blank choice does nothing.
    void receive();
    // Creates the window of a kind (not shown): for "Receber", tests and snapshots.
    QDialog *kindWindow(const QString &kind);
    // "Estornar" the row clicked last.
    void reverse();
    // "Promissória": the preview of the ficha's promissory notes.
    void printNotes();
    // A click on a list row.
    void selectRow(int row);

    QComboBox *kinds() const { return kinds_; }
    ui::Grid *grid() const { return grid_; }
    QString operationText() const;
    QString totalText() const;
    QString balanceText() const;
    QString balanceLabel() const;

private:
    ui::AppContext &ctx_;
    SettlementContext context_;
    Cashier cashier_;
    qint64 selectedId_ = 0;
    QLineEdit *operation_;
    QLineEdit *total_;
    QLineEdit *balance_;
    QLabel *balanceLabel_;
    QComboBox *kinds_;
    ui::Grid *grid_;
};

class Tfrm_receber_venda : public CashierWindow {
    Q_OBJECT
public:
    Tfrm_receber_venda(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent = nullptr);
};

class Tfrm_pagar_compra : public CashierWindow {
    Q_OBJECT
public:
    Tfrm_pagar_compra(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent = nullptr);
};

// The entry points of the sale and entry windows: refuse an empty operation
// value ("Favor informar o Valor da Venda !" / "Favor informar o Valor da
// Compra !", false: the caller focuses its box), else open the cashier
// modally over the caller (its close box green meanwhile). The context's
// callback receives each new balance.
bool openSaleCashier(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent);
bool openPurchaseCashier(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent);

} // namespace zol::settlement
