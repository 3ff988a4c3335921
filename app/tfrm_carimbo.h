#pragma once
// "ZOL - Carimbo para Nota Fiscal": the stamps, kept here; opened by the
// invoice window with its invoice, the list only stamps it.

#include "app/stamps.h"
#include "ui/window_templates.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zol::ui {
struct AppContext;
class Grid;
}

namespace zol::app {

class Tfrm_carimbo : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    // With an invoice the four editing buttons are off; without one
    // "&Carimbar NF" is.
    explicit Tfrm_carimbo(ui::AppContext &ctx, InvoiceStampTarget *invoice = nullptr, QWidget *parent = nullptr);

    void criar();      // "C&riar Carimbo"
    void carimbar();   // "&Carimbar NF"
    void salvar();     // "&Salvar"
    void cancelar();   // "&Cancelar"
    void subir();      // "&Subir"
    void descer();     // "&Descer"
    void deletar();    // "&Deletar"
    const QList<Stamp> &stamps() const { return stamps_; }
    int currentRow() const;

private:
    void reload(qint64 keep = 0);
    void showRow(int row);

    ui::AppContext &ctx_;
    InvoiceStampTarget *invoice_;
    ui::Grid *grid_;
    QPlainTextEdit *description_;
    QLineEdit *help_;
    QList<Stamp> stamps_;
    bool inserting_ = false;
};

} // namespace zol::app
