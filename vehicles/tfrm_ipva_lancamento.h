#pragma once
// "Lançamento de IPVA": a vehicle-tax payment of the stock list's ficha.

#include "ui/window_templates.h"
#include "vehicles/ipva.h"

class QComboBox;
class QLineEdit;

namespace zol::vehicles {

class Tfrm_ipva_lancamento : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_ipva_lancamento(ui::AppContext &ctx, qint64 ficha, const QString &plate, QWidget *parent = nullptr);

    // "Salvar": the checks, the payment, "Ok, tudo salvo !" and close.
    bool save();

private:
    ui::AppContext &ctx_;
    qint64 ficha_;
    QComboBox *description_;
    QLineEdit *date_, *value_;
};

} // namespace zol::vehicles
