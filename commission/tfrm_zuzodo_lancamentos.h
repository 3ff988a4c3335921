#pragma once
// "Zuzodo Lançamentos": the financing of one sold ficha and its return,
// worked out from the registry's rates when saved. Modal, opened from the
// financing list with the ficha and its financing receipt's amount.

#include "commission/financing.h"
#include "ui/window_templates.h"

class QComboBox;
class QLineEdit;

namespace zol::commission {

class Tfrm_zuzodo_lancamentos : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_zuzodo_lancamentos(ui::AppContext &ctx, qint64 ficha, const QString &receivedText, QWidget *parent = nullptr);

    FinancingEntry page() const;
    void showPage(const FinancingEntry &e);
    bool save();
    void clearFields();
    // Leaving "ILA".
    void lookupIla();
    bool cleared() const { return cleared_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void focusField(FinancingReturns::Field field);

    ui::AppContext &ctx_;
    FinancingReturns logic_;
    qint64 ficha_;
    QString receivedText_;
    bool cleared_ = false;
    bool shown_ = false;
    QComboBox *bank_;
    QLineEdit *date_, *financed_, *installments_, *installmentValue_, *firstDue_, *bankTable_, *returnIndex_;
    QLineEdit *returnGross_, *returnNet_, *plus_, *plusGross_, *plusNet_, *ila_;
};

} // namespace zol::commission
