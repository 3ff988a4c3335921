#pragma once
// "Cadastro de veículo": creates or corrects the vehicle of a plate, with
// the make and FIPE model lists of the reference price tables, the FIPE code
// and value, the NCM picker, the vehicle's history and the vehicle search.

#include "ui/window_templates.h"
#include "vehicles/vehicle.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zol::ui {
struct AppContext;
class PlateEdit;
} // namespace zol::ui

namespace zol::vehicles {

class Tfrm_veiculo : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    // Called when the window closes with what its boxes hold (the deal sheet
    // copies them into its vehicle box).
    using CloseHandler = std::function<void(const VehicleRecord &)>;

    Tfrm_veiculo(ui::AppContext &ctx, const QString &plate = {}, CloseHandler onClose = {}, QWidget *parent = nullptr);

    VehicleRecord record() const;
    // Who is told when the window closes (the deal sheet that sent the user here).
    void setCloseHandler(CloseHandler onClose) { onClose_ = std::move(onClose); }
    // Whether putting this plate in the box loses nothing the user typed.
    bool mayTakePlate(const QString &plate) const;
    bool isRegistered() const { return registered_; }

    // What leaving the plate box does: shows the registered vehicle, or
    // clears the boxes for a new one (only when the plate changed).
    void loadPlate();
    void setPlate(const QString &plate);   // puts a plate in the box and loads it
    void reloadFipeModels();
    void showFipeValue();
    void save();
    void openNcmPicker();
    void openHistory();
    void openSearch();
    void openAccessories();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearBoxes();
    void focusField(VehicleLogic::Field field);

    ui::AppContext &ctx_;
    CloseHandler onClose_;
    bool registered_ = false;
    QString loadedPlate_;
    bool loadedOnce_ = false;
    bool typed_ = false;   // the user typed in a box since the plate was loaded

    ui::PlateEdit *plate_;
    QComboBox *make_;
    QLineEdit *yearMade_;
    QLineEdit *yearModel_;
    QLineEdit *model_;
    QComboBox *fipeModel_;
    QLineEdit *fipeCode_;
    QLineEdit *fipeValue_;
    QComboBox *fuel_;
    QComboBox *gearbox_;
    QComboBox *colour_;
    QLineEdit *chassis_;
    QLineEdit *renavam_;
    QLineEdit *ncm_;
    QLineEdit *accessoryNote_;
    QPushButton *accessories_;
};

// Opens the vehicle register (one window at a time), for the menu and the
// windows that send the user to it.
Tfrm_veiculo *openVehicleWindow(ui::AppContext &ctx, const QString &plate = {}, Tfrm_veiculo::CloseHandler onClose = {});

} // namespace zol::vehicles
