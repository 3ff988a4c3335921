#pragma once
// "Anuncios": one advert line per vehicle of the stock list's current list
// with its suggested price ("Impressões" → "Anuncio").

#include "reports/report.h"
#include "vehicles/stock_query.h"

namespace zol::data {
class Database;
}

namespace zol::vehicles {

class Trel_anuncios : public reports::Report {
public:
    Trel_anuncios(data::Database &store, const StockQuery &list, reports::ReportEnvironment env = {});
    Trel_anuncios(reports::TableData rows, reports::ReportEnvironment env = {});
    // TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR,
    // TAT_COMBUSTIVEL, TFA_LINHA_ANUNCIO, TFA_PRECO_SUGERIDO.
    static const QStringList &columns();
    // Make, model, "yy/yy", colour, fuel and the advert line, by single blanks.
    static QString advertLine(const QString &make, const QString &model, const QString &made, const QString &modelYear,
                              const QString &colour, const QString &fuel, const QString &line);
};

} // namespace zol::vehicles
