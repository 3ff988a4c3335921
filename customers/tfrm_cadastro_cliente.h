#pragma once
// "Cadastro de Pessoas": the customer register window. Opened from the menu
// (non-modal) or by the purchase, sale and invoice windows, which hand it
// the document they hold and receive the page back when it closes.

#include "customers/customer_register.h"
#include "ui/window_templates.h"

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

namespace zol::customers {

struct City;

// What the window that opens the register gives it.
struct CustomerRegisterCaller {
    // The CPF or CNPJ the calling window holds: the page starts on it.
    QString document;
    // Receives the page when the register closes (the caller copies what it
    // needs: its customer, seller or invoice recipient fields).
    std::function<void(const Customer &)> onClose;
};

class Tfrm_cadastro_cliente : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_cadastro_cliente(ui::AppContext &ctx, CustomerRegisterCaller caller = {}, QWidget *parent = nullptr);

    CustomerRegister &logic() { return logic_; }
    // The page as typed, and a page shown in the boxes.
    Customer page() const;
    void showPage(const Customer &page);

    // Actions of the tool bar and the search buttons.
    void searchCustomer();
    void clearFields();
    bool save();
    void searchPostalCode();
    void searchCity();
    void searchProfession();
    // What the searches hand back.
    void customerPicked(const QString &document);
    void cityPicked(const City &city);
    void professionPicked(const QString &profession);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Box {
        QString Customer::*member;
        QLineEdit *edit;
        bool digits;   // masked box: the page holds its digits only
    };
    QLineEdit *addBox(QString Customer::*member, QLineEdit *edit, const char *objectName, bool digits = false);
    void applyPersonType(bool clearOther);
    void documentLeft(QLineEdit *edit, bool company);
    void focusField(CustomerRegister::Field field);
    void startOnCallerDocument();

    ui::AppContext &ctx_;
    CustomerRegister logic_;
    CustomerRegisterCaller caller_;
    std::vector<Box> boxes_;
    QScrollArea *scroll_ = nullptr;
    QToolButton *save_ = nullptr;
    QComboBox *recordKind_ = nullptr;
    QComboBox *personType_ = nullptr;
    QComboBox *classification_ = nullptr;
    QComboBox *origin_ = nullptr;
    QPlainTextEdit *notes_ = nullptr;
    QLineEdit *cpf_ = nullptr;
    QLineEdit *rg_ = nullptr;
    QLineEdit *cnpj_ = nullptr;
    QLineEdit *ie_ = nullptr;
    QLineEdit *cnh_ = nullptr;
    bool shown_ = false;
    bool closeWithoutAsking_ = false;
};

} // namespace zol::customers
