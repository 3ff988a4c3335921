#pragma once
// "Acessorios e Valor de Venda": the 39 accessory flags, asking price,
// headline, odometer and descriptions of a vehicle, its eight pictures, and
// the posting to the store's web catalogue.

#include "ui/window_templates.h"
#include "vehicles/automovel_acessorio.h"

#include <array>
#include <memory>

class QCheckBox;
class QImage;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zol::reports {
class Report;
}

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

class Tfrm_automovel_acessorio : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_automovel_acessorio(ui::AppContext &ctx, const QString &plate, QWidget *parent = nullptr);

    // Shows the vehicle of a plate; the pictures chosen for another plate are forgotten.
    void load(const QString &plate);
    QString plate() const { return plate_; }
    // What the boxes hold.
    AccessoryRecord record() const;

    QCheckBox *checkBox(int number) const;
    void save();
    // "Imprimir": the pennant of what the window shows.
    std::unique_ptr<reports::Report> pennantPrintout() const;
    // A picture button: asks for a JPEG file, fits it, saves it and shows it.
    void choosePicture(PictureSide side);
    QString pictureFile(PictureSide side) const;
    QImage shownPicture(PictureSide side) const;
    // "Ver Imagens": the pictures stored in the catalogue.
    void showCataloguePictures();
    // "Postar".
    void post();

private:
    void display(const AccessoryRecord &r);
    void showPicture(PictureSide side, const QImage &image);

    ui::AppContext &ctx_;
    QString plate_;
    AccessoryRecord loaded_;
    WebCatalogue::PictureFiles files_;

    QLineEdit *plateBox_;
    QLineEdit *make_;
    QLineEdit *yearMade_;
    QLineEdit *yearModel_;
    QLineEdit *colour_;
    QLineEdit *fuel_;
    QLineEdit *model_;
    QComboBox *fipeModel_;
    QComboBox *gearbox_;
    QLineEdit *km_;
    QLineEdit *price_;
    QLineEdit *headline_;
    QLineEdit *accessoryNote_;
    QPlainTextEdit *description_;
    QComboBox *sendPictures_;
    std::array<QCheckBox *, kAccessoryCount> boxes_{};   // by accessory number - 1
    std::array<QLabel *, 8> pictures_{};                   // by PictureSide
};

// Opens the accessories window (one at a time) on a plate.
Tfrm_automovel_acessorio *openAccessoriesWindow(ui::AppContext &ctx, const QString &plate);

} // namespace zol::vehicles
