#pragma once
// The purchase and sale sides of a ficha, as the entry window ("comprou de")
// and the sale window ("vendeu para") edit them: load, the customer and
// seller lookups, the checks, save, clear, the lock of a recorded deal and
// the withdrawal of a sold vehicle from the web catalogue.

#include "vehicles/deal_sheet.h"

#include <QtCore/QString>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

// What the deal sheet hands the windows it opens: the ficha it shows.
struct FichaContext {
    qint64 ficha = 0;
    QString plate;          // stored form, no hyphen
    VehicleInfo vehicle;
    QString docName;        // " Documento do veículo chegou em nome de"
    QString docDocument;
    QString companyName;
    QString possessor;      // "Possessor" (TFA_TUTOR), for the contract in its name
};

// The read-only copy of a CLIENTE row that the windows show.
struct PartyInfo {
    QString document, rgIe, name, street, number, complement, district, city, state, cep;
    QString phone1, phone2, phone3, radio, contact, email;
};

// One side of the deal, as the boxes hold it.
struct DealSide {
    QString document;        // customer CPF/CNPJ, digits
    PartyInfo customer;
    QString value;           // "1.234,56"
    QString balance;         // "Saldo", kept by the cashier
    QString balanceNote;     // "Descrição do Saldo"
    QString sellerId;        // sale only
    QString sellerName;
    QString date;            // "dd/mm/yyyy"
    QString time;            // "hh:mm"
    QString employee;        // login of who recorded it
    bool manual = false;
    QString manualNote;
    bool spareKey = false;
    QString spareKeyNote;
    QString dpvat, licensing, ipva, km;
    QString remarks;         // "Observações da Compra" / "da Venda"
    QString status;          // the ficha's status as loaded (read only)

    // What the unsaved-changes check on closing compares: everything the
    // user can type (the customer's copied data and the employee excluded).
    bool sameEntries(const DealSide &other) const;
};

class DealSideLogic {
public:
    enum class Kind { Purchase, Sale };
    enum class Field { None, Customer, Value, Seller, Date, Time };

    DealSideLogic(ui::AppContext &ctx, Kind kind) : ctx_(ctx), kind_(kind) {}
    Kind kind() const { return kind_; }

    // Widens the remarks column of an older store (silent when wide enough).
    void upgradeTable();

    // The side of the ficha; nullopt when the ficha does not exist.
    std::optional<DealSide> load(qint64 ficha);
    // The stored value (null counts as zero), for the lock rule.
    static bool isLocked(const QString &levelName, const DealSide &stored);

    // The CLIENTE row of a document; nullopt when there is none.
    std::optional<PartyInfo> customer(const QString &document);
    // The name of an active "VENDEDOR"; nullopt for an unknown number, an
    // inactive employee or another role (the window then shows the message
    // and opens the seller search).
    std::optional<QString> sellerName(const QString &sellerId);

    // Checks of "Salvar" and "Contrato", first failure wins: its message is
    // shown and focus names the box.
    bool validate(const DealSide &side, Field *focus = nullptr);

    // Writes the side (after the checks when `check`; the checks of a typed
    // date, time and customer always run). An empty employee becomes the
    // session's login, also in side. Saving a sale sets "VENDIDO" and, with
    // date and time, withdraws the plate from the web catalogue. False after
    // the failure's message; nothing is written then.
    bool save(DealSide &side, qint64 ficha, const QString &plate, bool check = true, Field *focus = nullptr);
    // "Limpar" answered Yes: every column of the side null, both delivery
    // flags "F" (a sale also goes back to "LIBERADO").
    bool clear(qint64 ficha);

    // Deletes the store's Site_Veiculos row of the plate; true when a row
    // was deleted (the message is shown). Registry errors are thrown.
    bool withdrawFromCatalogue(const QString &plate);

    // The detail lines of the purchase sheet: the payments (FORMA_PAGTO),
    // the vehicle history of the plate, the receipt and document logs.
    QStringList purchaseSheetLines(qint64 ficha, const QString &plate);

    static QString savedFailureText();
    static QString notFoundText();

private:
    bool checkEntered(const DealSide &side, Field *focus);
    ui::AppContext &ctx_;
    Kind kind_;
};

} // namespace zol::vehicles
