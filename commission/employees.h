#pragma once
// The employee register (FUNCIONARIO) and the sellers: an active employee
// whose role is "VENDEDOR" sells, and commissions are worked out per seller.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::commission {

// One page of the register, as its boxes hold it.
struct Employee {
    QString id;                 // empty for a new employee
    QString name;
    bool active = true;         // "SIM" / "NÃO"
    QString street, number, complement, district, city, state;
    QString cep;                // digits
    QString phone1, phone2, phone3;
    QString rg;
    QString cpf;                // digits
    QString role;               // one of roles(), or empty
    QString hired, left;        // "dd/mm/yyyy" or empty
    QString commission;         // "1.234,56": the seller's commission per sale
    QString salesTarget;        // number of vehicles a month
    QString bonus;              // "1.234,56": bonus per sale above the target
};

struct EmployeeLine {
    qint64 id = 0;
    QString name;
    QString active;             // "SIM" / "NÃO"
};

inline const QString kSellerRole = QStringLiteral("VENDEDOR");

class EmployeeRegister {
public:
    enum class Field { None, Name, Cep, City, Hired, Left, Commission, Bonus };

    explicit EmployeeRegister(ui::AppContext &ctx) : ctx_(ctx) {}

    static const QStringList &roles();

    // Widens TFC_CARGO of an older store for the longest role.
    void upgradeTable();

    // "Salvar": a new employee (empty id) is inserted with a key from the
    // generator and the page keeps its empty id, so a second save inserts
    // again; otherwise the employee is updated. False after a message.
    bool save(const Employee &e, Field *focus = nullptr);
    std::optional<Employee> load(qint64 id);
    // Employees whose name contains the text, by name.
    QList<EmployeeLine> search(const QString &text);

    // "Buscar CEP": street, district, city and state from the postal-code
    // service; false after the message.
    bool lookupPostalCode(Employee &e, Field *focus = nullptr);
    void setPostalCodeTimeout(int milliseconds) { postalTimeoutMs_ = milliseconds; }

    // Active sellers by name.
    QList<EmployeeLine> sellers();
    // The name of the active seller with this number; nullopt for anyone else.
    std::optional<QString> sellerName(qint64 id);

private:
    ui::AppContext &ctx_;
    int postalTimeoutMs_ = 10000;
};

} // namespace zol::commission
