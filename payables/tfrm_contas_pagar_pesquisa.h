#pragma once
// "Contas a Pagar Pesquisa": the store's installments with their payables,
// by period (optionally by account, category, creditor and status), by the
// vehicle's ficha or by the bank data of the payment; coloured by payment,
// totalled and printed. Opens the settlement window, the payable window and
// the ficha picker.

#include "payables/search.h"
#include "payables/tfrm_contas_pagar_relatorio.h"
#include "ui/window_templates.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace zol::ui {
struct AppContext;
}

namespace zol::payables {

class Tfrm_contas_pagar_pesquisa : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_contas_pagar_pesquisa(ui::AppContext &ctx, QWidget *parent = nullptr);
    ~Tfrm_contas_pagar_pesquisa() override;

    // The search window while it is open (the payable window asks it for
    // its current row), else null.
    static Tfrm_contas_pagar_pesquisa *openInstance();

    bool search(SearchMode mode);      // the three search buttons
    void clearPeriod();                // "Limpar Pesquisa" of the period group
    void clearBank();                  // "Limpar Pesquisa" of the bank group
    void openPayable();                // "Abrir Conta à Pagar"
    void openSettlement(int row);      // double click
    void locateVehicle();              // "Localizar o veículo"
    void print();
    std::unique_ptr<Tfrm_contas_pagar_relatorio> report() const;

    // The payable of the selected row, when there is one.
    std::optional<qint64> currentPayableId() const;
    void selectRow(int row);
    SearchParams params() const;
    SearchModel *model() const { return model_; }
    QTableView *view() const { return view_; }
    QString totalText(const char *box) const;
    QLabel *recordsLabel() const { return records_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillLists();

    ui::AppContext &ctx_;
    QLineEdit *from_, *to_;
    QCheckBox *byIssue_;
    QComboBox *status_, *account_, *category_, *creditor_;
    QLineEdit *bank_, *agency_, *bankAccount_, *document_;
    QLineEdit *ficha_;
    SearchModel *model_;
    QTableView *view_;
    QLabel *records_;
    QLineEdit *launched_, *paid_, *rest_;
    bool filled_ = false;
};

} // namespace zol::payables
