#pragma once
// The small windows of the kinds of receipt and payment, opened modally by
// the cashiers: cash, cheque, deposit/DOC/TED/transfer, financing, others
// and installments (promissory notes, bank slips, card). Their mode is the
// cashier's side. Each writes through the cashier, which stores the rows and
// the ficha's balance together and tells the caller.

#include "settlement/kinds.h"
#include "ui/window_templates.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zol::settlement {

class KindWindow : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    KindWindow(Cashier &cashier, QWidget *parent);
    // "Salvar".
    virtual void save() = 0;

signals:
    // A row was written (the cashier refreshes its list).
    void saved();

protected:
    // Puts the focus on the box of a failed check.
    void focusBox(const QString &objectName);
    QLineEdit *edit(const QString &name, int maxLength = 0);
    QLineEdit *amountEdit(const QString &name);
    QLineEdit *dateEdit(const QString &name);
    QLineEdit *digitsEdit(const QString &name, const char *columnSuffix);
    QLineEdit *textEdit(const QString &name, const char *columnSuffix);
    QPushButton *saveButton();

    Cashier &cashier_;
    KindForms forms_;
};

class Tfrm_receber_dinheiro : public KindWindow {
    Q_OBJECT
public:
    explicit Tfrm_receber_dinheiro(Cashier &cashier, QWidget *parent = nullptr);
    void save() override;

private:
    QLineEdit *value_;
};

// Stays open: "Salvar" inserts and shows the new "ID"; saved again it
// updates that row; "Adicionar um novo cheque" returns to inserting.
class Tfrm_receber_cheque : public KindWindow {
    Q_OBJECT
public:
    explicit Tfrm_receber_cheque(Cashier &cashier, QWidget *parent = nullptr);
    void save() override;
    void newCheque();

private:
    QLineEdit *id_, *issuer_, *bank_, *branch_, *account_, *number_, *due_, *value_;
};

class Tfrm_receber_transferencia : public KindWindow {
    Q_OBJECT
public:
    Tfrm_receber_transferencia(Cashier &cashier, const QString &kind, QWidget *parent = nullptr);
    void save() override;

private:
    QString kind_;
    QLineEdit *issuer_, *bank_, *branch_, *account_, *number_, *date_, *value_;
};

class Tfrm_receber_financiamento : public KindWindow {
    Q_OBJECT
public:
    explicit Tfrm_receber_financiamento(Cashier &cashier, QWidget *parent = nullptr);
    void save() override;

private:
    QComboBox *bank_;
    QLineEdit *count_, *installment_, *grace_, *name_, *cpf_, *date_, *value_;
};

class Tfrm_receber_outros : public KindWindow {
    Q_OBJECT
public:
    explicit Tfrm_receber_outros(Cashier &cashier, QWidget *parent = nullptr);
    void save() override;

private:
    QComboBox *type_;
    QLineEdit *value_;
    QPlainTextEdit *description_;
};

class Tfrm_receber_promissoria_boleto : public KindWindow {
    Q_OBJECT
public:
    Tfrm_receber_promissoria_boleto(Cashier &cashier, const QString &kind, QWidget *parent = nullptr);
    void save() override;   // GerarParcelas
    void updateInstallmentValue();

private:
    QString kind_;
    QLineEdit *value_, *count_, *installment_, *firstDue_;
};

} // namespace zol::settlement
