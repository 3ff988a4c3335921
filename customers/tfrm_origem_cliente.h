#pragma once
// "Origem do Cliente": the sales of a period with how each buyer came to the
// store, counted per origin in labels and a bar chart that can be printed.

#include "customers/origin_stats.h"
#include "ui/window_templates.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPrinter;

class QChart;
class QChartView;

namespace zol::ui {
class Grid;
}

namespace zol::customers {

class Tfrm_origem_cliente : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_origem_cliente(ui::AppContext &ctx, QWidget *parent = nullptr);

    void search();
    // "&Imprimir": the printer set-up, then the chart on the chosen printer.
    void print();
    // The printer set-up dialog; tests answer it (false: cancelled).
    std::function<bool(QPrinter &)> askPrinter;

    ui::Grid *grid() const { return grid_; }
    QChart *chart() const { return chart_; }
    // The label of an origin ("Amigo: 2") and whether it is shown.
    QLabel *originLabel(int index) const { return labels_.value(index); }
    QLineEdit *fromEdit() const { return from_; }
    QLineEdit *toEdit() const { return to_; }

private:
    ui::AppContext &ctx_;
    QLineEdit *from_, *to_;
    ui::Grid *grid_;
    QLabel *total_;
    QList<QLabel *> labels_;
    QChart *chart_;
    QChartView *view_;
};

} // namespace zol::customers
