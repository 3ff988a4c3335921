#pragma once
// The customers whose latest purchase fell in a given year, the receipts of
// that purchase, and a follow-up contact ("ULTIMA COMPRA") for one of them.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

// A row of the list, as the grid shows it.
struct LastPurchaseRow {
    QString saleDate;   // dd/mm/yyyy
    QString name;
    QString phone1, phone2, phone3;
    QString vehicle;    // model  year/model year  colour  fuel
    QString value;      // formatMoney
    QString ficha;
    QString document;   // buyer's CPF/CNPJ
};

class LastPurchaseLogic {
public:
    explicit LastPurchaseLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    // Sales whose date is the buyer's latest and lies in the year (four
    // digits), by customer name. nullopt after its message when the year is
    // missing or wrong, nothing is found or the database fails.
    std::optional<QList<LastPurchaseRow>> search(const QString &year);
    // The detail memo of a deal's receipts: seven lines per receipt; count
    // gets the number of receipts.
    std::optional<QStringList> detail(qint64 ficha, int *count = nullptr);
    // Schedules the contact for the chosen row with the agenda date picked
    // on the calendar; the description names the year box's text.
    bool schedule(const std::optional<LastPurchaseRow> &row, const QDate &agenda, const QString &year);

    // "###,###.00": thousands with ",", decimals with ".".
    static QString amountText(double value);

private:
    ui::AppContext &ctx_;
};

} // namespace zol::vehicles
