#pragma once
// What the deal printouts of the sale window print ("Propósta",
// "Negociação", "Ficha Venda"): the vehicle, the buyer and the sale as
// stored, replaced by what the open windows show, plus the ficha's receipts,
// receipt log and the figures of the negotiation.

#include "common/money.h"
#include "vehicles/deal_side.h"

#include <QtCore/QStringList>

#include <memory>

namespace zol::reports {
class Report;
struct ReportEnvironment;
}

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

struct DealPrintData {
    FichaContext ficha;       // number, plate, vehicle, document holder, store name
    QString group;            // TFA_GRUPO
    QString possessor;        // TFA_TUTOR
    QString vehicleKm;        // AUTOMOVEL.TAT_KM of the plate
    DealSide sale;            // buyer, value, balance, seller, date, delivery, remarks
    QStringList receipts;     // FORMA_RECEBIMENTO: "R$ " value " " description
    QStringList receiptLog;   // RECIBO: date " " employee ": " text
    // The negotiation, from the database: a missing value counts 0.
    Money purchaseValue, saleValue;
    Money expenses;           // every expense but "IMPOSTOS" (undescribed ones included)
    Money taxes;              // the "IMPOSTOS" expenses

    // "Total Geral": sale − (purchase + expenses + taxes).
    Money overall() const { return saleValue - (purchaseValue + expenses + taxes); }
    // "Km" of the proposal: the sale's odometer when typed, else the vehicle's.
    QString proposalKm() const { return sale.km.trimmed().isEmpty() ? vehicleKm : sale.km.trimmed(); }
};

// The ficha as stored (an unknown ficha gives empty data with its number).
DealPrintData dealPrintData(ui::AppContext &ctx, qint64 ficha);

// The receipts of the sale, in the order they were taken.
QStringList saleReceiptLines(ui::AppContext &ctx, qint64 ficha);

enum class DealPrintout { Proposal, Negotiation, SaleSheet };

// Trel_proposta_compra, Trel_ficha_negociacao or Trel_ficha_venda.
std::unique_ptr<reports::Report> makeDealPrintout(DealPrintout which, const DealPrintData &data, reports::ReportEnvironment env);

// Money in the printouts: "R$ " + formatMoney.
QString reaisText(Money m);

} // namespace zol::vehicles
