/*
 * Declares the three user-administration windows: a bar window listing the store's users, a form
 * window with buttons that opens one user by id (0 for a new one), and a bar window that edits one
 * user's permission mask. Each window keeps a reference to the shared AppContext and its own
 * UsersLogic built on it, so all database work goes through that class. The permission editor
 * overrides closeEvent and done, so closing it always passes through its own code.
 */
#pragma once
// User administration of the store: the user list, the user form and the
// permission editor.

#include "app/users.h"
#include "ui/window_templates.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace zol::app {

class Tfrm_usuarios_controle : public ui::Tfrm_modelo_barra_sem_botoes {
    Q_OBJECT
public:
    explicit Tfrm_usuarios_controle(ui::AppContext &ctx, QWidget *parent = nullptr);
    void reload();
    qint64 selectedId() const;
    QStringList entries() const;
    QString status() const;

private:
    ui::AppContext &ctx_;
    // Each window holds a separate UsersLogic bound to ctx_; none of them shares state with the
    // others through it.
    UsersLogic logic_;
    QTreeWidget *list_;
    QLabel *status_;
};

class Tfrm_usuarios : public ui::Tfrm_modelo_barra_botoes {
    Q_OBJECT
public:
    // id 0 opens an empty form for a new user.
    Tfrm_usuarios(ui::AppContext &ctx, qint64 id, QWidget *parent = nullptr);
    bool save();
    bool remove();

private:
    void focus(UsersLogic::Field f);
    UsersLogic::User fromForm() const;
    ui::AppContext &ctx_;
    UsersLogic logic_;
    // Separate password and confirmation boxes feed validate, which requires both to match.
    QLineEdit *id_, *company_, *name_, *email_, *password_, *confirmation_;
    QComboBox *level_;
    QCheckBox *disabled_;
};

class Tfrm_usuarios_permissoes : public ui::Tfrm_modelo_barra_sem_botoes {
    Q_OBJECT
public:
    Tfrm_usuarios_permissoes(ui::AppContext &ctx, qint64 id, const QString &entryText, QWidget *parent = nullptr);
    void selectIndex(int index);
    void toggleSelected();
    void saveChanges();
    void cancelChanges();
    const QString &mask() const { return mask_; }
    bool isDirty() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int r) override;

private:
    void redraw();
    ui::AppContext &ctx_;
    UsersLogic logic_;
    qint64 id_;
    // Mask shown by the editor, one character per menu node; mask() returns a reference, so it is
    // valid only while the editor exists.
    QString mask_;
    QTreeWidget *tree_;
    QPushButton *save_;
    QPushButton *cancel_;
};

} // namespace zol::app
