#pragma once
// How buyers came to the store: the sales of a period with the buyer's
// origin (TCL_ORIGEM), counted per origin for the labels and the chart.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::customers {

struct OriginSale {
    QDate sale;
    QString plate, name, origin;
    QString make, model, yearMade, yearModel, colour, fuel;
};

// One origin: its label ("Amigo: "), its bar's caption ("Amigo") and colour,
// and how many sales of the period it holds.
struct OriginCount {
    QString label;
    QString caption;
    QColor colour;
    int count = 0;
};

// The sales of the period (both days included) whose buyer and vehicle are
// registered, by buyer name; nullopt (after its message) on a database error.
std::optional<QList<OriginSale>> originSales(ui::AppContext &ctx, const QDate &from, const QDate &to);

// The fifteen origins in the chart's order, the last one for buyers without
// an origin ("Sem informação no cadastro: "). An origin is recognised with or
// without accents; one that is none of the fourteen counts under "Outros".
QList<OriginCount> countOrigins(const QList<OriginSale> &sales);

} // namespace zol::customers
