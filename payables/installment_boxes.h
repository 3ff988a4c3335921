#pragma once
// The boxes of one installment, shared by the installment window and the
// settlement window: ID, IDC, due date, amount, payment method, payment date,
// amount paid, bank, branch, account, document number and note.

#include "payables/payables.h"

#include <QtWidgets/QWidget>

class QComboBox;
class QLineEdit;

namespace zol::payables {

class InstallmentBoxes : public QWidget {
    Q_OBJECT
public:
    explicit InstallmentBoxes(QWidget *parent = nullptr);

    InstallmentForm form() const;
    void display(const Installment &row);
    void clear();
    // The settlement window leaves the due date and the amount as they are.
    void lockDue();

    QLineEdit *idBox() const { return id_; }
    QLineEdit *payableBox() const { return payable_; }

private:
    QLineEdit *id_, *payable_, *due_, *amount_, *paidOn_, *paid_, *bank_, *agency_, *account_, *document_, *note_;
    QComboBox *method_;
};

} // namespace zol::payables
