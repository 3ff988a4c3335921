#pragma once
// The purchase ("Entrada do Veículo - comprou de") and sale ("Saída do
// Veículo - vendeu para") windows of a ficha. Both are opened, modal, by the
// deal sheet's "Compra" and "Venda" buttons and share this frame; the named
// classes are in tfrm_entrada_veiculo.h and tfrm_saida_veiculo.h.

#include "vehicles/deal_print_data.h"
#include "vehicles/deal_side.h"
#include "ui/window_templates.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zol::vehicles {

class DealSideWindow : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    DealSideWindow(ui::AppContext &ctx, DealSideLogic::Kind kind, const FichaContext &context, QWidget *parent = nullptr);

    DealSideLogic &logic() { return logic_; }
    const FichaContext &context() const { return context_; }
    // The side as the boxes hold it, and shown in the boxes.
    DealSide side() const;
    void showSide(const DealSide &side);

    bool isLocked() const { return locked_; }
    // What "Liberar Janela" grants: the payment group and the buttons back.
    void unlock();

    // The buttons' actions.
    bool save();
    void clear();
    void lookUpCustomer();
    void searchCustomer();
    void lookUpSeller();
    void searchSeller();
    void openCashier();
    void openContract();
    void authorise();
    void printPurchaseSheet();
    // The purchase sheet as a PDF (snapshots, tests); the page count.
    int exportPurchaseSheet(const QString &file);

    // "Propósta", "Negociação", "Ficha Venda": the stored ficha with what
    // the windows show (unsaved edits print), previewed.
    DealPrintData printData() const;
    std::unique_ptr<reports::Report> dealPrintout(DealPrintout which) const;
    void printDeal(DealPrintout which);

    // For the cashier: the value and the "Saldo" it keeps.
    QString valueText() const;
    QString balanceText() const;
    void setBalance(const QString &balance);

signals:
    // The ficha was written (status or odometer may have changed).
    void fichaSaved(qint64 ficha);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyLock(bool locked);
    void focusField(DealSideLogic::Field field);
    void takeSnapshot();
    bool isSale() const { return logic_.kind() == DealSideLogic::Kind::Sale; }

    ui::AppContext &ctx_;
    DealSideLogic logic_;
    FichaContext context_;
    DealSide snapshot_;
    QString status_;
    bool locked_ = false;
    QString lastLookedUp_;

    QLineEdit *document_;
    QPushButton *findCustomer_;
    QLineEdit *rgIe_, *name_, *street_, *number_, *complement_, *district_, *city_, *state_, *cep_;
    QLineEdit *phone1_, *phone2_, *phone3_, *radio_, *contact_, *email_;
    QGroupBox *payment_;
    QLineEdit *value_, *balance_, *balanceNote_, *date_, *time_, *employee_;
    QLineEdit *sellerId_ = nullptr, *sellerName_ = nullptr;
    QPushButton *findSeller_ = nullptr;
    QCheckBox *manual_, *spareKey_;
    QLineEdit *manualNote_, *spareKeyNote_, *dpvat_, *licensing_, *ipva_, *km_;
    QPlainTextEdit *remarks_;
    QList<QPushButton *> lockable_;
    QPushButton *release_;
};

} // namespace zol::vehicles
