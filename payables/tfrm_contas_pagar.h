#pragma once
// "Contas a Pagar": the payable (empenho) with its lookups, its installments
// (generated once, after the first save) and the buttons to its items and
// installments.

#include "payables/payables.h"
#include "ui/window_templates.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::payables {

class Tfrm_contas_pagar : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_contas_pagar(ui::AppContext &ctx, QWidget *parent = nullptr);

    // Shows a stored payable of the store with its installments.
    bool loadPayable(qint64 id);
    // The buttons.
    void newPayable();                                   // "Novo"
    bool save();                                         // "Salvar"
    bool remove();                                       // "Excluir"
    bool addLookup(Lookup kind);                         // the three "Insere"
    bool generate();                                     // "Gerar fatura"
    void openItems();                                    // "Itens da despesa"
    void openInstallments(int row);                      // double click on the list
    void pickFicha();                                    // "Busca a Ficha"
    void refreshInstallments();
    // The installment window changed the installments of a payable.
    void installmentsChanged(qint64 payable);

    PayableForm form() const;
    qint64 payableId() const;
    ui::Grid *installmentGrid() const { return grid_; }
    QPushButton *generateButton() const { return generate_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillLookups();
    void clearBoxes();
    void focusOn(const QString &box);

    ui::AppContext &ctx_;
    PayablesLogic logic_;
    QLineEdit *id_;
    QComboBox *account_, *category_, *creditor_, *title_;
    QLineEdit *ficha_, *issue_, *total_;
    QCheckBox *post_;
    QCheckBox *currentMonth_;
    QLineEdit *day_, *count_;
    QPushButton *generate_;
    ui::Grid *grid_;
    QLabel *records_;
    QLineEdit *paid_, *toPay_;
    bool filled_ = false;
};

// Opens (or brings forward) the payable window; with an id, on that payable.
Tfrm_contas_pagar *openPayableWindow(ui::AppContext &ctx, QWidget *parent, std::optional<qint64> id = std::nullopt);

} // namespace zol::payables
