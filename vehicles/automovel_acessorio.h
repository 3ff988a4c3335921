#pragma once
// The accessories window's data: the 39 accessory flags, asking price,
// headline, odometer and descriptions of a vehicle (AUTOMOVEL), and its
// posting to the store's web catalogue (registry table Site_Veiculos).

#include "vehicles/accessories.h"
#include "vehicles/pictures.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <map>
#include <optional>

namespace zol {
class Money;
}

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

struct AccessoryRecord {
    QString plate;
    QString make;
    QString model;
    QString fipeModel;
    QString yearMade;
    QString yearModel;
    QString colour;
    QString fuel;
    QString gearbox;
    QString chassis;
    QString renavam;
    QString ncm;
    QString km;              // TAT_KM, at most 50
    QString headline;        // TAT_MENSAGEM, at most 50
    QString accessoryNote;   // TAT_DESC_ACESSORIO, at most 58
    QString descriptionNet;  // TAT_DESC_ACES_NET as read (built again on save)
    QString price;           // TAT_PRECO as typed and shown: "45.900,00"; empty when none
    AccessoryFlags flags{};
};

class AccessoriesLogic {
public:
    explicit AccessoriesLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    // The vehicle of a plate; a flag ticks when it holds anything but "0".
    std::optional<AccessoryRecord> load(const QString &plate);
    // Writes the 39 flags ("1"/"0"), price, headline, the description built
    // from the ticked captions, short description, gearbox, odometer and
    // FIPE model.
    bool save(const AccessoryRecord &r);

private:
    ui::AppContext &ctx_;
};

// The price box's text as an amount: empty text is no price (nullopt in
// *price); text that is no amount gives false.
bool priceFromText(const QString &text, std::optional<Money> *price);

class WebCatalogue {
public:
    enum class Posted { No, Inserted, Updated };
    using PictureFiles = std::map<PictureSide, QString>;

    explicit WebCatalogue(ui::AppContext &ctx) : ctx_(ctx) {}

    // Posts the vehicle to the catalogue row of the session's store and the
    // plate: inserts it (shown, "S") when missing, otherwise updates it.
    // With sendPictures the pictures of the given files go too; on an
    // update only those sides are replaced.
    Posted post(const AccessoryRecord &r, bool sendPictures, const PictureFiles &files);

    // The stored pictures (JPEG bytes) of the store's row for the plate.
    std::optional<std::map<PictureSide, QByteArray>> pictures(const QString &plate);

private:
    ui::AppContext &ctx_;
};

} // namespace zol::vehicles
