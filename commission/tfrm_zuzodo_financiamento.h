#pragma once
// "Zuzodo - Financiamentos": the financed sales of a period (or of a plate)
// with their return figures and totals; a double click opens the ficha's
// entry, the print button the return report.

#include "commission/financing.h"
#include "ui/window_templates.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace zol::ui {
class Grid;
class PlateEdit;
}

namespace zol::commission {

class Trel_zuzodo_proprio;

class Tfrm_zuzodo_financiamento : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_zuzodo_financiamento(ui::AppContext &ctx, QWidget *parent = nullptr);

    void search();
    void searchPlate();
    void openRow(int row);
    void print();
    std::unique_ptr<Trel_zuzodo_proprio> report() const;

    ui::Grid *grid() const { return grid_; }
    QDateEdit *fromDate() const { return from_; }
    QDateEdit *toDate() const { return to_; }
    QComboBox *bankBox() const { return bank_; }
    QLineEdit *plateBox() const;
    QString countText() const;
    QStringList totals() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showList(const FinancingList &list, bool allTotals);

    ui::AppContext &ctx_;
    FinancingReturns logic_;
    QDateEdit *from_, *to_;
    QComboBox *bank_;
    ui::PlateEdit *plate_;
    ui::Grid *grid_;
    QLabel *count_;
    QLineEdit *totalFinanced_, *totalPlus_, *totalReturn_;
    bool shown_ = false;
};

} // namespace zol::commission
