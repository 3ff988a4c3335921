#pragma once
// "Cadastro de Possessor ou Baieiro": the possessor register with its
// navigator, and a search by name whose "&Localizar" brings the found
// possessor into the editor.

#include "ui/window_templates.h"
#include "vehicles/possessors.h"

#include <QtCore/QMap>

class QLineEdit;
class QToolButton;

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::vehicles {

class Tfrm_baieiro : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_baieiro(ui::AppContext &ctx, QWidget *parent = nullptr);

    // The navigator's actions.
    void first();
    void prior();
    void next();
    void last();
    void insert();
    bool post();
    void removeCurrent();
    void cancel();
    // Fills the search grid with the possessors whose name contains the text.
    void searchName(const QString &text);
    // "&Localizar": the search grid's current row into the editor.
    void locate();

    Possessor current() const;        // what the boxes hold
    qint64 currentId() const { return currentId_; }
    QLineEdit *box(const QString &objectName) const;
    ui::Grid *searchGrid() const { return grid_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload(qint64 positionOn);
    void showRow(int index);
    void showPossessor(const Possessor &p);

    ui::AppContext &ctx_;
    PossessorRegister register_;
    QList<Possessor> rows_;
    int index_ = -1;
    qint64 currentId_ = 0;   // 0 while inserting
    QMap<QString, QLineEdit *> boxes_;
    QLineEdit *search_ = nullptr;
    ui::Grid *grid_ = nullptr;
    QList<qint64> gridIds_;
};

} // namespace zol::vehicles
