#pragma once
// The deal sheet's rules: create, load, correct, update and delete a ficha,
// the texts of its tabs, and the estimate of taxes, cost and profit.

#include "common/money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

struct VehicleInfo {
    QString make, model, yearMade, yearModel, colour, fuel, renavam, chassis, gearbox, ncm;
};

struct FichaHeader {
    qint64 id = 0;                 // 0 until created
    int companyId = 0;
    QString companyName;
    QString plate;
    QString group;
    QString status;
    QString reservedFor;           // employee login
    QDate reservedUntil;
    QString possessor;
    QString hasNfe = QStringLiteral("NÃO");
    QString docName, docCity, docState, docDocument;
    QString transferName, transferCity, transferState, transferDocument;
    QString km;
    VehicleInfo vehicle;
};

struct LogLine {
    QDate date;
    QString description;
    QString employee;
};

struct CostInputs {
    QString invoiceEntry;   // "Valor da Entrada" of the entry invoice
    QString invoiceExit;    // "Valor de Saída" of the exit invoice
    QString icmsCredit;     // "Crédito ICMS"
    QString purchase;       // estimate's "Valor da Entrada"
    QString sale;           // estimate's "Valor de Saída"
    QString expenses;       // "Despesas"
    bool creditOnEntry = false;   // "Na entrada houve crédito de ICMS"
    bool addIrpj = false;         // "Acrescentar IRPJ"
};

struct CostResult {
    QString icmsCreditText;   // the credit box as shown ("0,00" when there is none)
    Money icmsCredit, icmsDebit, pis, cofins, csll, irpj, invoiceTax, totalTax, cost, profit;
};

class DealSheetLogic {
public:
    // Gone: the ficha no longer exists (deleted on another workstation); the
    // window shows "Ficha não encontrada !" and closes.
    enum class Field { None, Company, Plate, Group, Status, InvoiceEntry, InvoiceExit, Credit, Purchase, Sale, Expenses, Gone };

    explicit DealSheetLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    static const QStringList &groups();      // "", "CONSIGNADO", ...
    static const QStringList &statuses();    // "", "BAIXADO", ...
    // The FICHA_AUTOMOVEL text columns that older stores hold narrower than
    // the schema (names, cities, remarks): widened when the window opens.
    static const QStringList &widenedColumns();
    void widenTextColumns();

    // Blank line, then the employees' logins.
    QStringList employeeLogins();
    // A new ficha: the session's company, status "LIBERADO", group "VENDA".
    FichaHeader newFicha();
    std::optional<FichaHeader> load(qint64 id);
    std::optional<VehicleInfo> vehicle(const QString &plate);

    // Creates (id 0) or updates after the checks; on a failed check shows its
    // message and returns false with the field to focus.
    bool save(FichaHeader &f, Field *focus = nullptr);
    // Asks "Deseja excluir a ficha?"; true when the ficha was deleted. A
    // ficha already gone shows "Ficha não encontrada !" and sets *gone.
    bool remove(qint64 id, bool *gone = nullptr);

    QString purchaseText(qint64 id);
    QString saleText(qint64 id);
    QList<LogLine> receipts(qint64 id);
    QList<LogLine> documents(qint64 id);
    QString historyText(qint64 id, const QString &plate);

    // The "Custo" tab when selected: invoices, purchase and sale values, expenses.
    CostInputs loadCost(qint64 id);
    // "Calcular": nullopt after the message of the first missing or
    // unreadable value. Each step uses the values as their boxes show them
    // (whole cents).
    std::optional<CostResult> calculate(const CostInputs &in, Field *focus = nullptr);

private:
    QString partyText(qint64 id, bool sale);
    ui::AppContext &ctx_;
};

} // namespace zol::vehicles
