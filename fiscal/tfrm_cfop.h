#pragma once
// "Cadastro de CFOP": the operation natures of table CFOP, edited a row at a
// time, with a search by description.

#include "ui/window_templates.h"

#include <QtCore/QList>
#include <QtCore/QPair>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zol::data {
class Database;
}
namespace zol::ui {
struct AppContext;
class Grid;
class RecordEditor;
}

namespace zol::fiscal {

// CFOPs whose description contains the text, by description.
QList<QPair<int, QString>> searchCfops(data::Database &store, const QString &text);
// How many invoices use the CFOP.
int invoicesUsingCfop(data::Database &store, int cfop);

class Tfrm_cfop : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_cfop(ui::AppContext &ctx, QWidget *parent = nullptr);

    ui::RecordEditor &editor() { return *editor_; }
    void inserir();
    void editar();
    void salvar();
    void excluir();
    void cancelar();
    void pesquisar();        // "Digite a Descrição" changed
    void selecionarCfop();   // "&Selecionar CFOP"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stateChanged();

    ui::AppContext &ctx_;
    ui::RecordEditor *editor_;
    QTabWidget *tabs_;
    QWidget *panel_;
    QLineEdit *cfop_;
    QLineEdit *destaca_;
    QLineEdit *entrada_;
    QLineEdit *balanco_;
    QLineEdit *search_;
    ui::Grid *grid_;
    QList<QPushButton *> browseButtons_;   // navigator, "&Inserir", "&Editar", "&Excluir"
    QList<QPushButton *> editButtons_;     // "&Salvar", "&Cancelar"
};

} // namespace zol::fiscal
