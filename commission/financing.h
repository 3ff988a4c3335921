#pragma once
// Financing returns: the financed sales of a period with their return
// figures, and the return of one ficha worked out from the registry's rates
// (Banco, Banco_Retorno, Banco_Ila) and written into its financing columns.

#include "common/money.h"
#include "common/rate.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::commission {

inline const QString kAllBanks = QStringLiteral("TODOS");

// The list's twenty columns, as the grid shows them, and its totals.
struct FinancingList {
    QList<QStringList> rows;
    Money financed, plusNet, returnNet;   // each ficha once, however many financing receipts it has
};

// The boxes of the entry window.
struct FinancingEntry {
    QString bank;               // empty: none chosen
    QString date;               // "dd/mm/yyyy"
    QString financed;           // "20.000,00"
    QString installments;
    QString installmentValue;
    QString firstDue;
    QString bankTable;
    QString returnIndex;        // "Retorno (R)"
    QString returnGross, returnNet;
    QString plus;               // percent typed as an amount: "2,00"
    QString plusGross, plusNet;
    QString ila;                // percent: "1,5", "1.5"
};

// Rates of one calculation (fractions).
struct FinancingRates {
    Rate ret;                   // R: Banco_Retorno.Valor_Retorno
    Rate incomeTax;             // IR: tbc_imposto_renda
    Rate ila;                   // ILA
    Rate iss;                   // tbc_iss
    Rate tax;                   // TX: tbc_iptu_nf
    Rate plus;                  // P: "Plus" ÷ 100
    Rate plusDeduction;         // PD: tbc_plus_desc
};

// Every amount of one calculation, to four decimals; the shown and stored
// values are these to cents.
struct FinancingReturn {
    Money returnGross, returnNet, plusGross, plusNet;
    Money taxOnReturn;          // TFA_TRIBUTO_R
    Money returnTaxed;          // TFA_R_TRIBUTADO
    Money storeShare;           // TFA_VLR_ALIC_ZUZODO
    Money sellerShare;          // TFA_VLR_ALIC_VENDEDOR
};

inline constexpr Rate kStoreShareRate = Rate::fromMicro(50000);    // TFA_ALIC_ZUZODO, 0.05
inline constexpr Rate kSellerShareRate = Rate::fromMicro(200000);  // TFA_ALIC_VENDEDOR, 0.2

FinancingReturn calculateFinancingReturn(Money financed, const FinancingRates &rates);

class FinancingReturns {
public:
    enum class Field { None, Bank, Date, Financed, Installments, InstallmentValue, FirstDue, ReturnIndex, Plus, Ila };

    explicit FinancingReturns(ui::AppContext &ctx) : ctx_(ctx) {}

    // Adds the six derived columns to an older FICHA_AUTOMOVEL.
    void upgradeTable();
    // The registry's bank names, by name.
    QStringList bankNames();

    // Fichas sold from..to with a financing receipt, by sale date; bank
    // kAllBanks (or empty) for every bank; plate empty for every plate.
    FinancingList search(const QDate &from, const QDate &to, const QString &bank, const QString &plate);
    // Every financed sale of a plate, newest first; nullopt after the
    // message for an empty plate.
    std::optional<FinancingList> searchPlate(const QString &plate);

    // The entry of a ficha; "Valor Financiado" is the financing receipt's
    // amount (receivedText) while the ficha has none of its own.
    std::optional<FinancingEntry> load(qint64 ficha, const QString &receivedText);
    // Leaving "ILA": a typed rate is kept; an empty box takes the month's
    // rate of "Data" from Banco_Ila ("0,00" when the month has none). Gives
    // the rate as a fraction and sets the box text.
    Rate lookupIla(FinancingEntry &entry);
    // "Salvar": the checks, the rates, the calculation and one UPDATE of the
    // ficha; the computed boxes of entry are filled. cleared (after "Limpar
    // Campos") writes the boxes as they stand, derived values NULL. False
    // after a message (focus names the box).
    bool save(qint64 ficha, FinancingEntry &entry, bool cleared, Field *focus = nullptr);

    // The rates of a bank name and return index (0 where the registry has no row).
    FinancingRates registryRates(const QString &bank, const QString &returnIndex);

private:
    FinancingList run(const QString &sql, const QVariantMap &binds);

    ui::AppContext &ctx_;
};

// "Apontamentos": sales counted by the buyer's city, then by district of one city.
struct PlaceCount {
    qint64 count = 0;
    QString place;
};
QList<PlaceCount> salesByCity(ui::AppContext &ctx);
QList<PlaceCount> salesByDistrict(ui::AppContext &ctx, const QString &city);

} // namespace zol::commission
