/*
 * Prints the pennant for a vehicle's window. One tall title band holds the logo, the first three
 * characters of the possessor, the vehicle's data, the price and the headline. Below them, the
 * accessories are listed in two columns, each beside a square filled black when ticked.
 * possessorOf is a separate static lookup that yields a possessor string by plate, and caption
 * decides each accessory's printed text.
 */
#include "vehicles/trel_flamula.h"

#include "common/plates.h"
#include "data/database.h"
#include "reports/band.h"
#include "reports/element.h"

namespace zol::vehicles {

using namespace zol::reports;

QString Trel_flamula::caption(int number)
{
    // Four accessory numbers get fixed shorter texts; every other number uses accessoryCaption.
    switch (number) {
    case 7: return QStringLiteral("BCO.  MOTO C/  AJUSTE DE ALT.");
    case 9: return QStringLiteral("BCO. DIANT. C/ AQUECIMENTO");
    case 14: return QStringLiteral("CONTROLE AUTO DE VELOCIDADE");
    case 39: return QStringLiteral("VOLANTE C/ REG. DE ALTURA");
    default: return accessoryCaption(number);
    }
}

QString Trel_flamula::possessorOf(data::Database &store, const QString &plate)
{
    data::Transaction t(store);
    // "first 1" with descending TFA_ID returns the plate's ficha with the highest id. The plate is
    // normalised before it is bound.
    data::Query q(t, QStringLiteral("select first 1 TFA_TUTOR from FICHA_AUTOMOVEL where TFA_PLACA = :placa order by TFA_ID desc"),
                  QStringLiteral("possessor do veículo"));
    q.bind(QStringLiteral("placa"), normalizePlate(plate)).exec();
    // When no row matches, the result is an empty string; otherwise it is trimmed.
    const QString possessor = q.next() ? q.text(QStringLiteral("TFA_TUTOR")).trimmed() : QString();
    t.commit();
    return possessor;
}

Trel_flamula::Trel_flamula(const AccessoryRecord &r, const QString &possessor, ReportEnvironment env) : Report(std::move(env))
{
    setCaption(QStringLiteral("Flâmula"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};
    const double width = 190;

    Band &band = addBand(BandKind::Title, 270);
    band.addImage({0, 0, 60, 26},
                  loadLogo(QLatin1String(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")));
    // Prints the first three characters of the trimmed possessor. For example, "ABCDE" prints
    // "ABC", and an empty possessor prints nothing.
    band.addText({150, 0, 40, 8}, possessor.trimmed().left(3)).setSize(12).setBold().setAlignment(Qt::AlignRight);
    double y = 30;
    // The caption takes a 34-wide box, and the value fills the remaining w minus 34 at the same y.
    auto row = [&](const QString &caption, const QString &value, double x, double w) {
        band.addText({x, y, 34, 7}, caption).setSize(11).setBold();
        band.addText({x + 34, y, w - 34, 7}, value).setSize(11);
    };
    row(QStringLiteral("AUTOMOVEL:"), r.make + u' ' + r.fipeModel, 0, width);
    y += 8;
    row(QStringLiteral("Ano:"), r.yearMade + u'/' + r.yearModel, 0, 95);
    row(QStringLiteral("COMBUSTÍVEL:"), r.fuel, 95, 95);
    y += 8;
    row(QStringLiteral("PLACA:"), formatPlate(r.plate), 0, 95);
    row(QStringLiteral("KM:"), r.km, 95, 95);
    y += 8;
    row(QStringLiteral("Cambio:"), r.gearbox, 0, 95);
    y += 10;
    band.addText({0, y, width, 16}, QStringLiteral("R$ ") + r.price).setSize(30).setBold().setAlignment(Qt::AlignHCenter);
    y += 18;
    band.addText({0, y, width, 9}, r.headline).setSize(16).setBold().setAlignment(Qt::AlignHCenter);
    y += 13;
    band.addLine({0, y}, {width, y}, 0.3);
    y += 3;

    // the accessories in the window's order, two columns
    const double top = y, rowH = 8.6, square = 5;
    // Indices 0–19 go in the left column at x 0, and 20 onward in the right column at x 97. The
    // row position is top plus row times 8.6. For example, i 23 falls in the right column's fourth
    // row, at top + 25.8.
    for (int i = 0; i < kAccessoryCount; ++i) {
        const Accessory &a = kAccessories[std::size_t(i)];
        const double x = i < 20 ? 0 : 97;
        const double ay = top + (i < 20 ? i : i - 20) * rowH;
        // Flags are indexed by accessory number minus one, so numbers start at 1. A ticked flag
        // fills the square black, otherwise white.
        band.addBox({x, ay + 0.5, square, square}, 0.3).setFill(r.flags[std::size_t(a.number - 1)] ? Qt::black : Qt::white);
        band.addText({x + square + 2, ay, 88, 6}, caption(a.number)).setSize(10);
    }
}

} // namespace zol::vehicles
