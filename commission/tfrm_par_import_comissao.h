#pragma once
// "Parâmetros para Importação": the period whose sales "Importar Venda"
// brings into the commission list. Accepted with both dates read; "Sair"
// cancels the import.

#include "ui/window_templates.h"

#include <QtCore/QDate>

class QLineEdit;

namespace zol::ui {
class Messages;
}

namespace zol::commission {

class Tfrm_par_import_comissao : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    explicit Tfrm_par_import_comissao(ui::Messages &messages, QWidget *parent = nullptr);

    // "Importar": both dates typed and real, then accepted; false after the message.
    bool confirmImport();
    QDate from() const { return from_; }
    QDate to() const { return to_; }
    QLineEdit *fromBox() const { return fromBox_; }
    QLineEdit *toBox() const { return toBox_; }

private:
    ui::Messages &messages_;
    QLineEdit *fromBox_, *toBox_;
    QDate from_, to_;
};

} // namespace zol::commission
