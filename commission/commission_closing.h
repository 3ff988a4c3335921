#pragma once
// The commission closing behind "Controle de Comissões": the period's list of
// COMISSAO rows (by bank, vehicle or seller), its sort, the post of a row
// edited in the grid with the return triggers, "Aplicar Comissão", "Aplicar
// ILA", "Efetuar Calculos" and "Excluir". Every check shows its message and
// answers false or nullopt; nothing is written then.

#include "commission/commission_calc.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::commission {

// One COMISSAO row as the grid shows it: the figures of the calculator and
// the columns it does not need.
struct CommissionRecord {
    CommissionRow row;
    QDate saleDate;
    QString vehicle;
    qint64 seller = 0;                 // TCM_ID_VENDEDOR, 0 when none
    QDate financingDate, creditDate;   // TCM_DATA_FINANCIAMENTO, TCM_DATA_CREDITO
    QString account;                   // TCM_CONTA
    qint64 company = 0;                // TCM_COD_EMPRESA
};

// The grid's 32 columns, in order.
enum CommissionColumn {
    CFicha, CDataVenda, CVeiculo, CIdVendedor, CVendedor, CComissao, CIdBanco, CBanco, CDataFinanciamento, CFinanciado,
    CRLoja, CIla, CBrutoLoja, CLiquidoLoja, CPlusAto, CVlrPlusAto, CPlusFinal, CVlrPlusFinal, CRVendedor, CBrutoVendedor,
    CLiquidoVendedor, CPercVendedor, CReceber, CDataCredito, CConta, CCompra, CVenda, CLucroBruto, CDespesa, CSomaLinha,
    CRetornoLoja, CSaldo, CommissionColumnCount
};

struct CommissionColumnDef {
    QString title;
    QString field;     // stored column; empty for lookups and calculated columns
    int width;
    bool readOnly;
    bool closingOnly;  // hidden in the commissions view
};
const QList<CommissionColumnDef> &commissionColumns();

// The text a cell shows.
QString cellText(const CommissionRecord &r, int column, const QHash<qint64, QString> &sellers, const QHash<QString, QString> &banks);

enum class SearchType { Banco, Veiculo, Vendedor };

// The boxes of the search area, as typed.
struct ClosingSearch {
    QString company;          // "Código da Empresa"
    QString from, to;         // "Período", "dd/mm/yyyy"
    SearchType type = SearchType::Veiculo;
    QString code;             // the box of the search type
};

// The statement behind the list: its filter with the values bound, and the
// column it is sorted by (one of commissionColumns()' fields).
struct ListQuery {
    QString where;
    QVariantMap binds;
    QString order = QStringLiteral("TCM_DATA_VENDA");
};

struct CommissionList {
    QList<CommissionRecord> rows;
    QHash<qint64, QString> sellers;    // TFC_ID → TFC_NOME
    QHash<QString, QString> banks;     // TBC_ID → TBC_NOME
};

class CommissionClosing {
public:
    explicit CommissionClosing(ui::AppContext &ctx) : ctx_(ctx) {}

    // TCM_VEICULO of an older store widened to 150 characters; false after
    // "Erro no procedimento alterar campo !".
    bool upgradeTable();
    // TEP_NOME_FANTASIA of a company id ("" when none or not a number).
    QString companyName(const QString &id);

    // "Buscar": the checks and messages, then the period's query.
    std::optional<ListQuery> searchQuery(const ClosingSearch &search);
    // The rows imported from..to, by sale date (the list after an import).
    static ListQuery periodQuery(const QDate &from, const QDate &to);
    // Runs a list query (throws data::DbError).
    CommissionList open(const ListQuery &query);
    // The query sorted by a grid column; nullopt after "Este campo não pode
    // ser ordenado !" for a lookup or calculated column.
    std::optional<ListQuery> sortedBy(const ListQuery &query, int column);

    // A cell typed in the grid: the value is checked and set, the triggers of
    // the column recompute the row, and the row is written by its ficha.
    // False after a message (the row as it was).
    bool editCell(CommissionRecord &record, int column, const QString &text);
    // Writes every column of a row (update by TCM_ID_FICHA; a row deleted
    // elsewhere is an error).
    void post(const CommissionRecord &record);
    // The bank's rates of one return code; zeros when there is no such row.
    BankReturnRates bankRates(const QString &bank, qint64 code);

    // "Aplicar Comissão": one amount for every sale of a seller in the period.
    bool applyCommission(const ClosingSearch &search, const QString &seller, const QString &amount);
    // "Aplicar ILA": the month's rate of the period's start for every listed
    // row with a bank, recomputing the store's net return; one transaction.
    // Returns the rows changed, nullopt after a message.
    std::optional<int> applyIla(const ClosingSearch &search, const QList<CommissionRecord> &rows);

    // "Efetuar Calculos": the sellers' bonuses of the period (every ficha sold
    // in it, whatever its status) and the totals of the listed rows.
    std::optional<CommissionTotals> totals(const ClosingSearch &search, const QList<CommissionRecord> &rows,
                                           const QString &adminPercent);
    Money bonusTotal(const QDate &from, const QDate &to);

    // "Excluir": asks, deletes the row of the ficha; false when refused.
    bool remove(qint64 ficha);

    // The period boxes read; false after the message of the missing one.
    bool readPeriod(const ClosingSearch &search, QDate *from, QDate *to, const QString &missing = {});

private:
    ui::AppContext &ctx_;
};

} // namespace zol::commission
