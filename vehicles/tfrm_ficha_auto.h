#pragma once
// The deal sheet, the company and possessor searches, and the ficha locator.

#include "vehicles/deal_sheet.h"
#include "vehicles/deal_side.h"
#include "vehicles/stock_list.h"
#include "vehicles/vehicle.h"
#include "ui/window_templates.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zol::reports {
class Report;
}

namespace zol::ui {
class Grid;
class PlateEdit;
} // namespace zol::ui

namespace zol::vehicles {

class DealSideWindow;

class Tfrm_ficha_auto : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_ficha_auto(ui::AppContext &ctx, const StockSelection &selection, QWidget *parent = nullptr);

    // The ficha shown: what the windows opened from here work on.
    qint64 fichaNumber() const { return header_.id; }
    QString plate() const;

    bool save();
    void correctPlate();
    void lookUpPlate();
    void showTab(int index);
    void calculate();
    QTabWidget *tabs() const { return tabs_; }
    // What the entry and sale windows work on.
    FichaContext fichaContext() const;
    // "Envelope": the envelope of the ficha as shown.
    std::unique_ptr<reports::Report> envelopePrintout() const;
    // "Compra" / "Venda": the entry or sale window, modal over the sheet.
    DealSideWindow *openDealSide(bool sale);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void fichaChanged(qint64 ficha);

private:
    void fillFromHeader();
    bool readIntoHeader();
    void takeVehicleFromRegister(const VehicleRecord &r);
    void closeAsGone(bool tell);
    void updateButtons();
    void showVehicle(const VehicleInfo &v);
    CostInputs costInputs() const;
    bool gone_ = false;   // the ficha asked for no longer exists

    ui::AppContext &ctx_;
    DealSheetLogic logic_;
    FichaHeader header_;
    QLineEdit *companyId_, *companyName_, *number_, *reserved_, *possessor_, *km_;
    ui::PlateEdit *plate_;
    QComboBox *group_, *status_, *employee_, *hasNfe_;
    QLineEdit *docName_, *docCity_, *docState_, *docDocument_;
    QLineEdit *trName_, *trCity_, *trState_, *trDocument_;
    QLineEdit *vMake_, *vModel_, *vYearMade_, *vYearModel_, *vColour_, *vFuel_, *vRenavam_, *vChassis_, *vGearbox_, *vNcm_;
    QList<QPushButton *> needNumber_;
    QTabWidget *tabs_;
    QPlainTextEdit *purchase_, *sale_, *history_;
    ui::Grid *receipts_, *documents_;
    QLineEdit *cInvoiceEntry_, *cInvoiceExit_, *cCredit_, *cPurchase_, *cSale_, *cExpenses_;
    QCheckBox *cCreditOnEntry_, *cIrpj_;
    QLineEdit *cDebit_, *cPis_, *cCofins_, *cCsll_, *cIrpj2_, *cInvoiceTax_, *cTotalTax_, *cCost_;
    QLabel *cProfit_;
};

// "Busca Empresa": double-click a row to choose it.
class Tfrm__busca_empresa : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    explicit Tfrm__busca_empresa(ui::AppContext &ctx, QWidget *parent = nullptr);
    int chosenId() const { return id_; }
    QString chosenName() const { return name_; }
    ui::Grid *grid() const { return grid_; }
    void choose(int row);

private:
    ui::Grid *grid_;
    int id_ = 0;
    QString name_;
};

// "Busca Possessor": double-click a row to choose it.
class Tfrm_busca_possessor : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    explicit Tfrm_busca_possessor(ui::AppContext &ctx, QWidget *parent = nullptr);
    QString chosenName() const { return name_; }
    ui::Grid *grid() const { return grid_; }
    void choose(int row);

private:
    ui::Grid *grid_;
    QString name_;
};

// The fichas of a plate, for the invoice window: Enter or a double-click
// hands the ficha number back.
class Tfrm_localiza_ficha_auto : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_localiza_ficha_auto(ui::AppContext &ctx, const QString &plate, QWidget *parent = nullptr);
    // 0 when no ficha was chosen (the caller then clears its product code).
    qint64 chosenFicha() const { return ficha_; }
    int rowCount() const;
    void chooseCurrent();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ui::AppContext &ctx_;
    ui::Grid *grid_;
    qint64 ficha_ = 0;
};

} // namespace zol::vehicles
