/*
 * Lays out a one-page envelope for a ficha's papers. A single title band holds a bordered box with
 * fixed-position captions and values: the ficha number, the plate, the group, a multi-line vehicle
 * description and the possessor. Nothing is read from a database; every value comes from the
 * arguments.
 */
#include "vehicles/trel_envelope.h"

#include "common/plates.h"
#include "reports/band.h"
#include "reports/element.h"

namespace zol::vehicles {

using namespace zol::reports;

Trel_envelope::Trel_envelope(const FichaContext &f, const QString &group, const QString &possessor, ReportEnvironment env)
    : Report(std::move(env))
{
    setCaption(QStringLiteral("Envelope"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {15, 15, 15, 15};
    const VehicleInfo &v = f.vehicle;

    Band &band = addBand(BandKind::Title, 120);
    band.addBox({0, 0, 180, 118}, 0.4);
    // Caption helper: a fixed 40×6 box at 10 pt, bold.
    auto caption = [&](double x, double y, const QString &text) { band.addText({x, y, 40, 6}, text).setSize(10).setBold(); };
    // The value box's height is half the font size. For example, 26 pt gives a 13-high box, and 14
    // pt gives 7.
    auto value = [&](double x, double y, double w, const QString &text, double size) {
        band.addText({x, y, w, size * 0.5}, text).setSize(size).setBold();
    };
    caption(6, 5, QStringLiteral("FICHA"));
    value(6, 11, 80, QString::number(f.ficha), 26);
    caption(95, 5, QStringLiteral("PLACA"));
    value(95, 11, 80, formatPlate(f.plate), 26);
    caption(6, 28, QStringLiteral("Grupo"));
    value(6, 34, 170, group, 14);
    caption(6, 44, QStringLiteral("Veículo"));
    // The vehicle description is one text of seven newline-separated lines. The year prints as
    // made/model, for example "2019/2020".
    const QString vehicle = v.make + u' ' + v.model + u'\n' + QStringLiteral("Ano: ") + v.yearMade + u'/' + v.yearModel + u'\n' +
                            QStringLiteral("Cor: ") + v.colour + u'\n' + QStringLiteral("Combustível: ") + v.fuel + u'\n' +
                            QStringLiteral("Câmbio: ") + v.gearbox + u'\n' + QStringLiteral("Chassi: ") + v.chassis + u'\n' +
                            QStringLiteral("Renavam: ") + v.renavam;
    band.addText({6, 50, 170, 45}, vehicle).setSize(11);
    caption(6, 98, QStringLiteral("Possessor"));
    value(6, 104, 170, possessor, 14);
}

} // namespace zol::vehicles
