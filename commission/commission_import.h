#pragma once
// "Importar Venda": every ficha sold in a period becomes a COMISSAO row with
// its vehicle, seller's commission, financing (the first financing receipt)
// and the bank's plus and seller's-share rates; the ficha is marked closed
// (TFA_FECHAMENTO = 'T') in the same transaction. A ficha that already has a
// row keeps it. The period is read with a few set queries; each ficha is
// written in its own transaction, so a failure names that ficha and the
// import goes on.

#include "common/money.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

#include <functional>

namespace zol::ui {
struct AppContext;
}

namespace zol::commission {

struct ImportResult {
    int inserted = 0;
    int kept = 0;              // fichas that already had a row
    QStringList failures;      // one line per ficha that could not be written
    QStringList log;           // fichas whose financing names a bank the store does not have
};

class CommissionImport {
public:
    explicit CommissionImport(ui::AppContext &ctx) : ctx_(ctx) {}

    // progress(done, total) after each ficha.
    ImportResult run(const QDate &from, const QDate &to, const std::function<void(int, int)> &progress = {});

private:
    ui::AppContext &ctx_;
};

} // namespace zol::commission
