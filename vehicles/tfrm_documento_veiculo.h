#pragma once
// "Informações sobre o Documento" and "Informações sobre o Recibo": the
// document and receipt logs of the deal sheet's ficha, one window for both.

#include "ui/window_templates.h"
#include "vehicles/paper_logs.h"

class QCheckBox;
class QLineEdit;

namespace zol::ui {
class Grid;
}

namespace zol::vehicles {

class Tfrm_documento_veiculo : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_documento_veiculo(ui::AppContext &ctx, qint64 ficha, const QString &plate, QWidget *parent = nullptr)
        : Tfrm_documento_veiculo(ctx, PaperLogKind::Document, ficha, plate, parent)
    {
    }

    // Lists the ficha's lines and remembers how many were shown.
    void list();
    // Double-click: the row's text and alert go into the edit line.
    void editRow(int row);
    // "Salvar Registro": the edit line as a new line or the line being edited.
    bool save();
    // "Excluir Registro": the selected row, without a question.
    void removeSelected();

    ui::Grid *grid() const { return grid_; }
    qint64 editingId() const { return editingId_; }

protected:
    Tfrm_documento_veiculo(ui::AppContext &ctx, PaperLogKind kind, qint64 ficha, const QString &plate, QWidget *parent);

private:
    void clearEditLine();

    ui::AppContext &ctx_;
    PaperLogLogic logic_;
    ui::Grid *grid_;
    QLineEdit *text_;
    QCheckBox *alert_;
    qint64 editingId_ = 0;
    int listed_ = 0;
};

class Tfrm_recibo_veiculo : public Tfrm_documento_veiculo {
    Q_OBJECT
public:
    Tfrm_recibo_veiculo(ui::AppContext &ctx, qint64 ficha, QWidget *parent = nullptr)
        : Tfrm_documento_veiculo(ctx, PaperLogKind::Receipt, ficha, QString(), parent)
    {
    }
};

} // namespace zol::vehicles
