#pragma once
// The figures of one commission row (COMISSAO), worked out without widgets
// or databases: the store's and the seller's returns from the bank's return
// rate, the plus premiums, the triggers that recompute them and the row's
// sums. Rates are percentages with four decimals (1,5 = 1,5 %); every
// product goes through zol::applyRate (half away from zero, four decimals).

#include "common/money.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace zol::commission {

// percentage(x, p) = p % of x; discounted(x, p) = x less p % of it.
Money percentage(Money amount, Money percent);
inline Money discounted(Money amount, Money percent) { return amount - percentage(amount, percent); }

// The bank's row joined with one of its return codes (BANCO ⨝ RETORNO_BANCO);
// every value 0 when the bank has no such code.
struct BankReturnRates {
    Money plusAtSale, plusAtEnd;   // TBC_PLUS_ATO, TBC_PLUS_FINAL
    Money calculationBase;         // TBC_BASE_CAL_RET
    Money deduction;               // TBC_DEDUCAO
    Money sellerShare;             // TBC_PERC_R_VENDEDOR
    Money ila;                     // TBC_ILA
    Money rate;                    // TRB_TAXA
};

struct CommissionRow {
    qint64 ficha = 0;
    Money saleValue, purchaseValue;
    Money sellerCommission;        // TCM_COMISSAO_VENDEDOR
    QString bank;                  // TCM_BANCO
    Money financed;                // TCM_VLR_FINANCIADO
    qint64 storeReturnCode = 0;    // TCM_R_LOJA
    Money ila;                     // TCM_ILA
    Money storeGross, storeNet;    // TCM_VLR_R_BRUTO_LOJA, TCM_VLR_R_LIQ_LOJA
    Money plusAtSale, plusAtSaleValue;   // TCM_PLUS_ATO, TCM_VLR_PLUS_ATO
    Money plusAtEnd, plusAtEndValue;     // TCM_PLUS_FINAL, TCM_VLR_PLUS_FIM
    qint64 sellerReturnCode = 0;   // TCM_R_VENDEDOR
    Money sellerGross, sellerNet;  // TCM_VLR_R_BRUTO_VENDEDOR, TCM_VLR_R_LIQ_VENDEDOR
    Money sellerPercent;           // TCM_PERC_COM_VEND
    Money sellerReturn;            // TCM_TTCR_VEND
    Money expenses;                // TCM_DESPESA_VEICULO

    // soma_linha: the seller's total.
    Money sellerTotal() const { return sellerCommission + sellerReturn; }
    // soma_linha2 ("TT Retorno Loja"): the store's total return.
    Money storeReturnTotal() const { return plusAtSaleValue + storeNet + plusAtEndValue; }
    // total_gasto ("Lucro Bruto (Venda-Compra)").
    Money grossProfit() const { return saleValue - purchaseValue; }
    // saldo: the profit less the seller's total and the expenses.
    Money balance() const { return grossProfit() - (sellerTotal() + expenses); }
};

// gross = rate % of the financed amount; base = gross less the calculation
// base share; net = base less the deduction, then less ILA % when not 0.
struct ReturnFigures {
    Money gross, net;
};
ReturnFigures returnOf(Money financed, const BankReturnRates &bank, Money ila);

// "R Loja" changed: the store's return with the row's ILA, or the bank's when
// the row's is 0; the plus rates and amounts come from the bank.
void storeReturnChanged(CommissionRow &row, const BankReturnRates &bank);
// "ILA (%)" changed: the same with the row's ILA only (0 is no ILA).
void ilaChanged(CommissionRow &row, const BankReturnRates &bank);
// "R Vendedor" changed: the seller's return, share and amount to receive.
void sellerReturnChanged(CommissionRow &row, const BankReturnRates &bank);
// "% R Vendedor", "Plus no Ato (%)", "Plus Final (%)" changed.
void sellerPercentChanged(CommissionRow &row);
void plusAtSaleChanged(CommissionRow &row);
void plusAtEndChanged(CommissionRow &row);

// "Efetuar Calculos": the period's totals over the listed rows.
struct CommissionTotals {
    Money purchase, sale, expenses;   // "Total de Compra", "Total de Venda", "Total de Despesa"
    Money commission;                 // "Total de Comissão": Σ soma_linha
    Money returns;                    // "Total de Retorno": Σ soma_linha2
    Money grossProfit;                // "Lucro Bruto (TTV - TTC)"
    Money bonus;                      // "Total de Bonus"
    Money admin;                      // "Total Comissão Admin.": (TTV − TTC − TTD) × % ÷ 100
    Money net;                        // "Total Líquido": Σ saldo + Σ soma_linha2 − (admin + bonus)
};
CommissionTotals commissionTotals(const QList<CommissionRow> &rows, Money bonusTotal, Money adminPercent);

// A seller's bonus: sales × bonus when the sales beat the goal (strictly).
Money sellerBonus(qint64 sales, qint64 goal, Money bonusPerSale);

// FUNCIONARIO.TFC_COMISSAO is text: "350,00", "350.00" and "350" are 350,00;
// anything else is 0.
Money storedCommission(const QString &text);

} // namespace zol::commission
