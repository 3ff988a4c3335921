#pragma once
// "-   Alerta de Pendência": the receipt and document lines whose alert is
// on, each grid re-sortable by a click on a column title and printable.

#include "ui/window_templates.h"
#include "vehicles/alerts.h"

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::vehicles {

class Tfrm_alerta_recibo : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_alerta_recibo(ui::AppContext &ctx, QWidget *parent = nullptr);

    // Lists the grid again ordered by the column (nullopt: its own order);
    // a column that cannot be sorted leaves the grid as it is.
    void sortBy(AlertGrid grid, std::optional<int> column);
    void print(AlertGrid grid);
    // The printout of a grid as a PDF (snapshots and tests); returns its pages.
    int exportPdf(AlertGrid grid, const QString &file);

    ui::Grid *grid(AlertGrid grid) const { return grid == AlertGrid::Receipt ? receipts_ : documents_; }

private:
    void fill(AlertGrid grid);

    ui::AppContext &ctx_;
    ui::Grid *receipts_;
    ui::Grid *documents_;
    QList<AlertLine> receiptLines_;
    QList<AlertLine> documentLines_;
};

} // namespace zol::vehicles
