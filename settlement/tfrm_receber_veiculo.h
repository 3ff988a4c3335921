#pragma once
// "Veículo que entra como parte de pagamento": the trade-in vehicle of the
// cashier's choice "AUTOMOVEL", with the reference price of the vehicle and
// the NCM picker. Leaving "Placa" shows the registered vehicle.

#include "settlement/trade_in.h"
#include "ui/window_templates.h"

class QComboBox;
class QLineEdit;

namespace zol::ui {
class PlateEdit;
}

namespace zol::settlement {

class Tfrm_receber_veiculo : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    explicit Tfrm_receber_veiculo(Cashier &cashier, QWidget *parent = nullptr);

    TradeInForm form() const;
    // What leaving each box does.
    void loadPlate();
    bool leaveYear(QLineEdit *year);
    void makeChosen();
    void fipeModelChosen();
    void openNcmPicker();
    // "Salvar": the save of the cashier's side; closes when it worked.
    void save();

signals:
    void saved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Cashier &cashier_;
    TradeInLogic logic_;
    QString loadedPlate_;   // the plate whose register the boxes show
    ui::PlateEdit *plate_;
    QComboBox *make_;
    QLineEdit *yearMade_, *yearModel_, *model_, *accessories_;
    QComboBox *fipeModel_, *fuel_, *gearbox_, *colour_;
    QLineEdit *km_, *chassis_, *renavam_, *value_, *ncm_, *fipeCode_, *fipeValue_;
};

} // namespace zol::settlement
