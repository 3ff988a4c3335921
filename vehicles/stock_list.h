#pragma once
// The stock list's rules: the filters that build its lists, the rows with
// their status colours and days in stock, and who may open a ficha.

#include "vehicles/stock_query.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtGui/QColor>

#include <functional>
#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::data {
class Database;
}

namespace zol::vehicles {

// One row of a list: the 23 column texts of the stock grid.
struct StockRow {
    QStringList cells;
    qint64 ficha = 0;
    QString plate;
    QString status;
};

// What the stock list hands to the windows it opens: the chosen ficha (0 for
// none) and its plate, and whether "Nova Ficha" was used.
struct StockSelection {
    qint64 ficha = 0;
    QString plate;
    bool newFicha = false;
};

enum StockColumn {
    ColFicha, ColPlaca, ColMarca, ColModelo, ColAnoF, ColAnoM, ColCor, ColCombustivel, ColKm, ColCamb, ColAcessorio,
    ColValor, ColGrupo, ColPossessor, ColOrigem, ColLocal, ColDataEntrada, ColDataSaida, ColDdp, ColStatus, ColIpva,
    ColRenavam, ColValorVenda, StockColumnCount
};

struct StockColumnInfo {
    QString header;
    int width;
};
const QList<StockColumnInfo> &stockColumns();

// Background of a row by its status; invalid for "any other" (the window colour).
QColor statusColour(const QString &status);
// Days in stock: sale − purchase when sold, else today − purchase; empty
// without a purchase date.
QString daysInStock(const QDateTime &bought, const QDateTime &sold, const QDate &today);

struct AdvancedFilter {
    enum class Period { Stock, Sold, Bought };
    QStringList companies;   // TEP_NOME_FANTASIA
    QStringList possessors;  // TFA_TUTOR
    QStringList groups;      // TFA_GRUPO
    bool onlyWithNfe = false;
    bool advertised = false; // kept for the window; it filters nothing
    Period period = Period::Stock;
    QDate from, to;
};

class StockListLogic {
public:
    explicit StockListLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    static const QStringList &keywordKinds();
    static const QStringList &groups();

    // Adds TFA_IPVA to older databases; silent when it exists.
    void ensureIpvaColumn();
    // Only administrators and collaborators open fichas.
    bool mayOpenFicha();

    // Filter 1. nullopt after showing the message of the case.
    std::optional<StockQuery> keywordQuery(const QString &kind, const QString &keyword);
    // Filter 2.
    StockQuery inStockQuery() const;
    std::optional<StockQuery> soldQuery(const QDate &from, const QDate &to);
    // Status buttons (the period matters for "VENDIDO" only).
    std::optional<StockQuery> statusQuery(const QString &status, const QDate &from, const QDate &to);
    // Sorting: the same list ordered by a column header.
    std::optional<StockQuery> sorted(const StockQuery &current, const QString &header);
    // Filter 3: the due dates of a final digit ("1ª Parc: dd/mm/yyyy / ..."),
    // the list of a digit, today's digit and the pending list. A digit the
    // calendar lacks gives its message and an empty line (the list follows);
    // only a missing digit stops.
    std::optional<QString> ipvaDueDates(const QString &digit);
    StockQuery ipvaDigitQuery(const QString &digit, const QString &status) const;
    std::optional<StockQuery> ipvaTodayQuery();
    StockQuery ipvaPendingQuery() const;
    // The advanced filter.
    std::optional<StockQuery> advancedQuery(const AdvancedFilter &f);
    QStringList companyNames();
    QStringList possessorNames();

    // The seller's list of vehicles for sale, and its keyword search.
    StockQuery sellerStockQuery() const;
    std::optional<StockQuery> sellerKeywordQuery(const QString &kind, const QString &keyword);

    QList<StockRow> run(const StockQuery &q);
    // The same on any connection to the store database (a worker thread's own).
    static QList<StockRow> runOn(data::Database &store, const StockQuery &q, const QDate &today);
    // The same, handing the rows over in batches while they are read, in the
    // list's order: the first batch small, so that a window shows its first
    // rows at once, then larger ones. Nothing is handed over for an empty list.
    using RowBatch = std::function<void(QList<StockRow> rows)>;
    static void runOn(data::Database &store, const StockQuery &q, const QDate &today, const RowBatch &batch);
    static constexpr int kFirstBatch = 64;
    static constexpr int kBatch = 2048;

private:
    ui::AppContext &ctx_;
};

} // namespace zol::vehicles
