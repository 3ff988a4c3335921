#pragma once
// "Busca Nota Fiscal": invoices of NOTA_FISCAL by number, plate or emission
// period. The window that opens it (the invoice window) passes what "Abrir
// NF" and the three event buttons do with the chosen invoice's TNF_ID; an
// event button whose action is not given opens the event window itself.

#include "ui/window_templates.h"

#include <QtCore/QDate>
#include <QtCore/QMap>

#include <functional>
#include <optional>

class QLineEdit;

namespace zol::data {
class Database;
}

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::fiscal {

// The boxes of the search. A date box left as "  /  /    " (or empty) is not
// filled.
struct InvoiceSearch {
    QString number, plate;
    QDate from, to;   // null: not filled
};

// The statement's rows for the four combinations the search takes (number;
// plate; period; period with number and plate), or nothing for any other
// combination. Each row holds the 19 visible cells, then TNF_ID and
// TNF_DATA_SAIDA_ENTRADA.
std::optional<QList<QStringList>> findInvoices(data::Database &store, const InvoiceSearch &search);

class Tfrm_busca_nota_fiscal : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    // Each action gets the selected invoice's TNF_ID. `open` brings the
    // invoice up in the invoice window and sets its buttons; it throws to
    // report a failure, and the search then stays open.
    struct Actions {
        std::function<void(qint64 tnfId)> open, protocol, correctionLetter, cancel;
        // Told after the cancellation window cancelled an invoice.
        std::function<void(qint64 tnfId)> cancelled;
    };
    Tfrm_busca_nota_fiscal(ui::AppContext &ctx, Actions actions, QWidget *parent = nullptr);

    bool search();                 // "Buscar"
    void openSelected();           // "Abrir NF"
    std::optional<qint64> selectedId() const;
    QLineEdit *box(const QString &objectName) const { return edits_.value(objectName); }
    ui::Grid *grid() const { return grid_; }

private:
    void runEvent(int kind, const std::function<void(qint64)> &action);

    ui::AppContext &ctx_;
    Actions actions_;
    QMap<QString, QLineEdit *> edits_;
    ui::Grid *grid_ = nullptr;
};

} // namespace zol::fiscal
