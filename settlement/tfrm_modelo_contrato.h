#pragma once
// The contract models ("Modelo de Contrato", menu "Contratos") and the
// articles of one model ("Artigos do Comtrado").

#include "settlement/contracts.h"
#include "ui/window_templates.h"

class QLineEdit;
class QPlainTextEdit;

namespace zol::ui {
class Grid;
}

namespace zol::settlement {

class Tfrm_ModeloContrato : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_ModeloContrato(ui::AppContext &ctx, QWidget *parent = nullptr);

    void list(qint64 current = 0);
    bool save();
    // Delete key on the grid: the current model with its articles.
    void removeCurrent();
    // Enter on the grid, or the picture of a row: the articles window.
    void openArticles();

    ui::Grid *grid() const { return grid_; }
    QLineEdit *titleBox() const { return title_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 currentId() const;
    ui::AppContext &ctx_;
    ContractLogic logic_;
    QLineEdit *title_;
    ui::Grid *grid_;
};

class Tfrm_artigo : public ui::Tfrm_modelo_simples_azul {
    Q_OBJECT
public:
    Tfrm_artigo(ui::AppContext &ctx, const ContractModel &model, QWidget *parent = nullptr);

    // The model whose articles are shown (the window is reused).
    void setModel(const ContractModel &model);
    qint64 model() const { return model_.id; }
    void list(qint64 current = 0);
    bool save();
    // Double click on an article: its clause and text go into the boxes.
    void edit(int row);
    void removeCurrent();

    ui::Grid *grid() const { return grid_; }
    QLineEdit *clauseBox() const { return clause_; }
    QPlainTextEdit *textBox() const { return text_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::AppContext &ctx_;
    ContractLogic logic_;
    ContractModel model_;
    QLineEdit *clause_;
    QPlainTextEdit *text_;
    ui::Grid *grid_;
    qint64 editing_ = 0;
};

} // namespace zol::settlement
