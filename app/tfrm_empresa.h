#pragma once
// "ZOL - Cadastro da Empresa": the administrator edits the store's EMPRESA
// rows (fiscal identity, SMTP, certificate holder) and copies the page to
// the store's row of the registry.

#include "ui/window_templates.h"

#include <QtCore/QList>
#include <QtCore/QMap>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zol::customers {
struct City;
}
namespace zol::ui {
struct AppContext;
class RecordEditor;
}

namespace zol::app {

class Tfrm_empresa : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_empresa(ui::AppContext &ctx, QWidget *parent = nullptr);

    ui::RecordEditor &editor() { return *editor_; }
    QLineEdit *box(const QString &column) const { return boxes_.value(column); }

    void inserir();
    void editar();
    void salvar();
    void excluir();
    void cancelar();
    void certificado();
    void cadastrarEmpresa();
    // The city search's pick: city (upper case), UF, CEP and both IBGE codes.
    void cityPicked(const customers::City &city);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stateChanged();

    ui::AppContext &ctx_;
    ui::RecordEditor *editor_;
    QMap<QString, QLineEdit *> boxes_;   // by EMPRESA column
    QCheckBox *ssl_;
    QWidget *fields_;
    QList<QPushButton *> browseButtons_;
    QList<QPushButton *> editButtons_;
};

} // namespace zol::app
