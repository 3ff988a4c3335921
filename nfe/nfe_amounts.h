#pragma once
// Amounts (and date-times) of an NF-e worked out once, in zol::Money, and written the same in
// every place that carries them: the destination-state ICMS share (item
// group and totals), the invoice total from its parts, and the payment lines
// of the <pag> group from the cashier's receipt kinds. docs/nfe.md.

#include "common/money.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

namespace NFe_Util_2G {

// percent % of an amount, rounded half away from zero to cents, worked out
// exactly (no double in between): percentOf(10017.50, 18) = 1803.15.
zol::Money percentOf(zol::Money amount, zol::Money percent);

// The ICMS of an interstate sale to a final consumer who is not an ICMS
// contributor, split between the destination and the origin state. Every
// amount is in cents; destination + origin = difference.
struct DestinationShare {
    zol::Money base;                // vBCUFDest: the item's ICMS base
    zol::Money fcpRate;             // pFCPUFDest (0: no poverty fund)
    zol::Money destinationRate;     // pICMSUFDest: internal rate of the destination state
    zol::Money interstateRate;      // pICMSInter: 4, 7 or 12
    zol::Money sharePercent;        // pICMSInterPart: the destination's share of the difference
    zol::Money fcp;                 // vFCPUFDest
    zol::Money difference;          // destination rate x base - interstate rate x base
    zol::Money destination;         // vICMSUFDest
    zol::Money origin;              // vICMSUFRemet
};
DestinationShare destinationShare(zol::Money base, zol::Money destinationRate, zol::Money interstateRate,
                                  zol::Money sharePercent, zol::Money fcpRate = {});

// Whether the sale carries the destination share (ICMSUFDest): interstate
// (idDest 2), to a final consumer (indFinal 1) who is not an ICMS
// contributor (indIEDest 9).
bool carriesDestinationShare(int idDest, int indFinal, const QString &indIEDest);

// The parts of the invoice total (vNF) as the authorisers add them up.
struct TotalParts {
    zol::Money vProd, vDesc, vICMSDeson, vST, vFCPST, vFrete, vSeg, vOutro, vII, vIPI, vIPIDevol, vServ;
};
// vProd - vDesc - vICMSDeson + vST + vFCPST + vFrete + vSeg + vOutro + vII
// + vIPI + vIPIDevol + vServ.
zol::Money invoiceTotal(const TotalParts &parts);

// IBS and CBS of one item (tax reform, NT 2025.002): the base and the
// amounts of the state IBS, the municipal IBS and the CBS at their rates,
// each rounded to cents once; ibs = ibsUf + ibsMun. docs/nfe.md.
struct ReformTaxes {
    zol::Money base;                // vBC of gIBSCBS
    zol::Money ibsUfRate, ibsUf;    // pIBSUF, vIBSUF
    zol::Money ibsMunRate, ibsMun;  // pIBSMun, vIBSMun
    zol::Money ibs;                 // vIBS
    zol::Money cbsRate, cbs;        // pCBS, vCBS
};
// The item's base as the layout defines it for the transition years: the
// item value with freight, insurance and other expenses, less the discount
// and the ICMS, PIS and COFINS of the item; never below 0.
zol::Money reformBase(zol::Money vProd, zol::Money vFrete, zol::Money vSeg, zol::Money vOutro, zol::Money vDesc,
                      zol::Money vICMS, zol::Money vPIS, zol::Money vCOFINS);
ReformTaxes reformTaxes(zol::Money base, zol::Money ibsUfRate, zol::Money ibsMunRate, zol::Money cbsRate);
// The totals of the items' groups (IBSCBSTot): each amount the exact sum of
// the items' amounts; the rates are left 0.
ReformTaxes reformTotals(const QList<ReformTaxes> &items);

// One payment line of the <pag> group, as the cashier recorded it.
struct PaymentLine {
    QString kind;            // the receipt kind (TFR_TIPO_REBTO / TFP_TIPO_PGTO): "DINHEIRO", "CARTAO"...
    zol::Money value;
    QString description;     // what was received (xPag of "others"); optional for the other kinds
    bool deferred = false;   // paid in instalments or later (indPag 1)
};

// The layout's payment code (tPag) of a receipt kind: DINHEIRO 01,
// CHEQUE 02, CARTAO 03, PROMISSORIA 05 (store credit), BOLETO 15,
// DEPOSITO 16, PIX 17, DOC/TED/TRANSFERENCIA 18; anything else
// (FINANCIAMENTO, AUTOMOVEL, CARTA DE CREDITO, CONSORCIO, OUTROS...) 99.
QString paymentCode(const QString &kind);

// A moment in the issuer's time: SP's (America/Sao_Paulo), with the offset
// the time-zone database gives it, whatever zone the computer is set to.
QDateTime issuerTime(const QDateTime &moment);
// The layout's date-time of a moment: issuerTime as "2026-12-13T10:30:00-03:00".
QString nfeDateTime(const QDateTime &moment);

} // namespace NFe_Util_2G
