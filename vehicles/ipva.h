#pragma once
// Posting a vehicle-tax (IPVA) payment: the expense row of the ficha, the
// ficha's IPVA state and its expense total, in one transaction.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

// The "Descrição" items, which are also the values of TFA_IPVA.
const QStringList &ipvaInstalments();

struct IpvaPayment {
    QString description;
    QString date;    // "dd/mm/yyyy" as typed
    QString value;   // "1.234,56" as typed
};

enum class IpvaField { None, Description, Date, Value };

// Checks the three fields in order (an impossible date counts as missing),
// then writes the expense dated the payment day, sets TFA_IPVA and recomputes
// TFA_TT_DESPESA, all or nothing. False with the field to focus after a
// check's message; a database failure throws and leaves nothing written.
bool postIpvaPayment(ui::AppContext &ctx, qint64 ficha, const IpvaPayment &payment, IpvaField *focus = nullptr);

} // namespace zol::vehicles
