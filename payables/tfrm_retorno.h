#pragma once
// "Cadastro das Taxas de Retorno": the return codes of one bank with their
// rates, in a grid that is read-only until "&Inserir" or "&Editar". Modal,
// opened by the bank register's "&Retorno".

#include "payables/banks.h"
#include "ui/window_templates.h"

class QTableWidget;

namespace zol::payables {

class Tfrm_retorno : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_retorno(ui::AppContext &ctx, const QString &bank, QWidget *parent = nullptr);

    void insert();
    void edit();
    bool save();
    void remove();
    void cancel();
    QTableWidget *grid() const { return grid_; }
    bool editing() const { return editRow_ >= 0; }

private:
    void reload(qint64 locateId);
    void fill();

    ui::AppContext &ctx_;
    BankRegister logic_;
    QString bank_;
    QList<ReturnRate> rows_;
    int editRow_ = -1;
    QTableWidget *grid_;
};

} // namespace zol::payables
