/*
 * Three modal windows over UsersLogic: a user list, a form for one user, and a permission editor
 * whose tree mirrors the program menu. The list opens the form with id 0 to add a user or with the
 * selected id to edit one, opens the permission editor for the selected user, and reloads itself
 * after each form closes. The permission editor keeps the user's mask in mask_, flips one menu
 * entry per toggle, and uses the enabled state of Salvar as its unsaved-changes flag, which
 * closeEvent and done check before letting it close.
 */
#include "app/tfrm_usuarios.h"

#include "app/main_menu.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/guarded.h"

#include "ui/menu_icons.h"
#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <map>

namespace zol::app {

namespace {

using ui::guarded;
// Each permission tree item stores its menu entry index under this role; redraw, selectIndex and
// toggleSelected read it back.
constexpr int kIndexRole = Qt::UserRole + 1;

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // No button here becomes a default, so Return does not click one.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ------------------------------------------------------------------ list

Tfrm_usuarios_controle::Tfrm_usuarios_controle(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_barra_sem_botoes(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_usuarios_controle"));
    setTitle(QStringLiteral("Controle de Usuários"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    list_ = new QTreeWidget(content());
    list_->setObjectName(QStringLiteral("lbUsuarios"));
    list_->setHeaderHidden(true);
    // Three columns per user: id, name and level; the header is hidden and the id column is made
    // narrower than the others.
    list_->setColumnCount(3);
    list_->setRootIsDecorated(false);
    list_->header()->setDefaultSectionSize(150);
    list_->setColumnWidth(0, 50);
    layout->addWidget(list_, 1);
    auto *buttons = new QHBoxLayout;
    auto *novo = button(QStringLiteral("Novo"), "sbNovo", content());
    auto *deletar = button(QStringLiteral("Deletar"), "sbDeletar", content());
    auto *senha = button(QStringLiteral("Senha"), "sbSenha", content());
    auto *permissao = button(QStringLiteral("Permissão"), "sbPermissao", content());
    for (QPushButton *b : {novo, deletar, senha, permissao}) buttons->addWidget(b);
    layout->addLayout(buttons);
    status_ = new QLabel(content());
    status_->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(status_);

    // id 0 makes the form start empty as a new user; the list reloads after the form closes,
    // whatever the form did.
    connect(novo, &QPushButton::clicked, this, [this] {
        Tfrm_usuarios form(ctx_, 0, this);
        form.exec();
        reload();
    });
    connect(senha, &QPushButton::clicked, this, [this] {
        if (selectedId() == 0) return;
        Tfrm_usuarios form(ctx_, selectedId(), this);
        form.exec();
        reload();
    });
    connect(deletar, &QPushButton::clicked, this, [this] {
        const qint64 id = selectedId();
        if (id == 0) return;
        // The list reloads only when guarded reports true, which here is the result of
        // logic_.remove.
        if (guarded(ctx_, [&] { return logic_.remove(id); })) reload();
    });
    connect(permissao, &QPushButton::clicked, this, [this] {
        const qint64 id = selectedId();
        if (id == 0) return;
        // currentItem is not null here, because selectedId returned a nonzero id from it; its
        // three columns, tab-joined, become the permission window's heading.
        const QTreeWidgetItem *item = list_->currentItem();
        const QString text = item->text(0) + u'\t' + item->text(1) + u'\t' + item->text(2);
        Tfrm_usuarios_permissoes editor(ctx_, id, text, this);
        editor.exec();
    });
    reload();
    resize(460, 380);
}

void Tfrm_usuarios_controle::reload()
{
    guarded(ctx_, [&] {
        const QList<UsersLogic::Entry> entries = logic_.list();
        // an empty list replaces the old entries too, so a deleted last user disappears
        list_->clear();
        for (const UsersLogic::Entry &e : entries)
            new QTreeWidgetItem(list_, {QString::number(e.id), e.name, e.level});
        // The first user becomes current so Senha, Deletar and Permissão act on it at once; the
        // status counts the entries, so 3 users give "3 Usuário(s)", and 0 after the last is
        // deleted.
        if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
        status_->setText(QString::number(entries.size()) + QStringLiteral(" Usuário(s)"));
        return true;
    });
}

qint64 Tfrm_usuarios_controle::selectedId() const
{
    const QTreeWidgetItem *item = list_->currentItem();
    // 0 means none: there is no current item, or its first column does not parse as a number.
    return item ? item->text(0).toLongLong() : 0;
}

QStringList Tfrm_usuarios_controle::entries() const
{
    QStringList out;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list_->topLevelItem(i);
        // One tab-joined line per row, in list order, the same shape as the permission heading.
        out << item->text(0) + u'\t' + item->text(1) + u'\t' + item->text(2);
    }
    return out;
}

QString Tfrm_usuarios_controle::status() const { return status_->text(); }

// ------------------------------------------------------------------ form

Tfrm_usuarios::Tfrm_usuarios(ui::AppContext &ctx, qint64 id, QWidget *parent)
    : ui::Tfrm_modelo_barra_botoes(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_usuarios"));
    setTitle(QStringLiteral("Cadastro de Usuários"));
    setModal(true);
    auto *form = new QFormLayout(content());
    auto edit = [&](const char *name) {
        auto *e = new QLineEdit(content());
        e->setObjectName(QLatin1String(name));
        return e;
    };
    id_ = edit("edtID");
    // ID and Empresa are read-only: they are filled from the stored user or from what save leaves
    // in the user.
    id_->setReadOnly(true);
    company_ = edit("edtEmpresa");
    company_->setReadOnly(true);
    name_ = edit("edtUsuario");
    ui::limitToColumn(name_, data::SchemaKind::Registry, QStringLiteral("Empresa_Usuario"), QStringLiteral("tus_nome"));
    email_ = edit("edtEmail");
    ui::limitToColumn(email_, data::SchemaKind::Registry, QStringLiteral("Empresa_Usuario"), QStringLiteral("tus_email"));
    // the password is stored as its hash: the boxes write no text of their own
    password_ = edit("edtSenha");
    password_->setEchoMode(QLineEdit::Password);
    ui::noTextColumn(password_);
    confirmation_ = edit("edtConfirmaSenha");
    confirmation_->setEchoMode(QLineEdit::Password);
    ui::noTextColumn(confirmation_);
    level_ = new QComboBox(content());
    level_->setObjectName(QStringLiteral("cbTipoUsuario"));
    // The leading empty entry is the level of a new form; a stored level that matches no item
    // leaves it selected, since setCurrentText on a non-editable combo changes the selection only
    // on a match.
    level_->addItems({QString(), QStringLiteral("ADMINISTRADOR"), QStringLiteral("COLABORADOR"), QStringLiteral("VISITANTE")});
    disabled_ = new QCheckBox(QStringLiteral("Desativado"), content());
    disabled_->setObjectName(QStringLiteral("cbDesativado"));
    form->addRow(QStringLiteral("ID"), id_);
    form->addRow(QStringLiteral("Empresa"), company_);
    form->addRow(QStringLiteral("Usuário"), name_);
    form->addRow(QStringLiteral("e-mail"), email_);
    form->addRow(QStringLiteral("Senha"), password_);
    form->addRow(QStringLiteral("Confirma Senha"), confirmation_);
    form->addRow(QStringLiteral("Tipo de Usuário"), level_);
    form->addRow(QString(), disabled_);
    // deleteClicked accepts the dialog only when remove succeeded; save leaves it open.
    connect(this, &ui::FramedWindow::saveClicked, this, [this] { save(); });
    connect(this, &ui::FramedWindow::deleteClicked, this, [this] {
        if (remove()) accept();
    });
    // With id 0 the form stays empty; a user that load cannot find also leaves every box empty.
    if (id != 0) {
        guarded(ctx_, [&] {
            // the stored password is never shown: its boxes stay empty, and
            // it changes only when a new one is typed
            if (const auto u = logic_.load(id)) {
                id_->setText(QString::number(u->id));
                company_->setText(u->cnpj);
                name_->setText(u->name);
                email_->setText(u->email);
                level_->setCurrentText(u->level);
                disabled_->setChecked(u->disabled);
            }
            return true;
        });
    }
    resize(420, 330);
}

UsersLogic::User Tfrm_usuarios::fromForm() const
{
    UsersLogic::User u;
    // The read-only ID box is empty on a new form, which toLongLong turns into 0; the passwords
    // are not part of User and travel as separate arguments.
    u.id = id_->text().toLongLong();
    u.cnpj = company_->text();
    u.name = name_->text();
    u.email = email_->text();
    u.level = level_->currentText();
    u.disabled = disabled_->isChecked();
    return u;
}

// Maps the field a check complained about to its box; None leaves focus where it is.
void Tfrm_usuarios::focus(UsersLogic::Field f)
{
    switch (f) {
    case UsersLogic::Field::Name: name_->setFocus(); break;
    case UsersLogic::Field::Email: email_->setFocus(); break;
    case UsersLogic::Field::Password: password_->setFocus(); break;
    case UsersLogic::Field::Confirmation: confirmation_->setFocus(); break;
    case UsersLogic::Field::Level: level_->setFocus(); break;
    case UsersLogic::Field::None: break;
    }
}

bool Tfrm_usuarios::save()
{
    UsersLogic::User u = fromForm();
    UsersLogic::Field f = UsersLogic::Field::None;
    // save receives u and may change it; focus(f) runs whether or not it succeeded, so a failed
    // check lands on the field it named.
    const bool ok = guarded(ctx_, [&] { return logic_.save(u, password_->text(), confirmation_->text(), &f); });
    focus(f);
    if (ok) {
        // After a save the form shows the id and company save left in u, and the password boxes
        // are emptied so a later save without typing keeps the stored password.
        id_->setText(QString::number(u.id));
        company_->setText(u.cnpj);
        password_->clear();
        confirmation_->clear();
    }
    return ok;
}

bool Tfrm_usuarios::remove()
{
    UsersLogic::User u = fromForm();
    UsersLogic::Field f = UsersLogic::Field::None;
    // Deletion needs a stored user (nonzero id) and passes the same validation as saving, outside
    // ui::guarded; for id 0 validate is not called, f stays None and focus does not move.
    if (u.id == 0 || !logic_.validate(u, password_->text(), confirmation_->text(), &f)) {
        focus(f);
        return false;
    }
    return guarded(ctx_, [&] { return logic_.remove(u.id); });
}

// ------------------------------------------------------------------ permissions

Tfrm_usuarios_permissoes::Tfrm_usuarios_permissoes(ui::AppContext &ctx, qint64 id, const QString &entryText, QWidget *parent)
    : ui::Tfrm_modelo_barra_sem_botoes(parent), ctx_(ctx), logic_(ctx), id_(id)
{
    setObjectName(QStringLiteral("Tfrm_usuarios_permissoes"));
    setTitle(QStringLiteral("Configurar Permissões dos Usuários"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *heading = new QLabel(entryText + QStringLiteral(" - Permissões!!!"), content());
    heading->setObjectName(QStringLiteral("lblTitulo"));
    layout->addWidget(heading);
    auto *buttons = new QHBoxLayout;
    auto *acessar = button(QStringLiteral("Acessar"), "sbAcessar", content());
    save_ = button(QStringLiteral("Salvar"), "sbSalvar", content());
    cancel_ = button(QStringLiteral("Cancelar"), "sbCancelar", content());
    auto *expandir = button(QStringLiteral("Expandir"), "sbExpandir", content());
    auto *recolher = button(QStringLiteral("Recolher"), "sbRecolher", content());
    for (QPushButton *b : {acessar, save_, cancel_, expandir, recolher}) buttons->addWidget(b);
    layout->addLayout(buttons);
    tree_ = new QTreeWidget(content());
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setHeaderHidden(true);
    layout->addWidget(tree_, 1);
    // Index to tree item, filled as entries are read; items.at throws for a parent not yet seen,
    // so menuEntries must list each parent before its children.
    std::map<int, QTreeWidgetItem *> items;
    for (const MenuEntry &e : menuEntries()) {
        auto *item = e.parent < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items.at(e.parent));
        item->setText(0, e.caption);
        item->setData(0, kIndexRole, e.index);
        items[e.index] = item;
    }
    connect(acessar, &QPushButton::clicked, this, &Tfrm_usuarios_permissoes::toggleSelected);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &Tfrm_usuarios_permissoes::toggleSelected);
    connect(save_, &QPushButton::clicked, this, &Tfrm_usuarios_permissoes::saveChanges);
    connect(cancel_, &QPushButton::clicked, this, &Tfrm_usuarios_permissoes::cancelChanges);
    connect(expandir, &QPushButton::clicked, tree_, &QTreeWidget::expandAll);
    connect(recolher, &QPushButton::clicked, tree_, &QTreeWidget::collapseAll);
    // cancelChanges both loads the stored mask and disables Salvar and Cancelar, so it must follow
    // the creation of those buttons and of the tree it redraws.
    cancelChanges();
    tree_->expandAll();
    // With an empty menu topLevelItem(0) is null and no item becomes current.
    tree_->setCurrentItem(tree_->topLevelItem(0));
    resize(420, 560);
}

void Tfrm_usuarios_permissoes::redraw()
{
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it) {
        // Allowed entries get their menu icon, chosen by index and by whether the entry has
        // children; refused ones get an empty icon.
        const int index = (*it)->data(0, kIndexRole).toInt();
        (*it)->setIcon(0, menuAllows(mask_, index) ? ui::programIcon(ui::menuIconName(index, menuHasChildren(index))) : QIcon());
    }
}

void Tfrm_usuarios_permissoes::selectIndex(int index)
{
    // Walks the whole tree, so if several items carry the index the last one stays current; no
    // match leaves the selection alone.
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it)
        if ((*it)->data(0, kIndexRole).toInt() == index) tree_->setCurrentItem(*it);
}

void Tfrm_usuarios_permissoes::toggleSelected()
{
    const QTreeWidgetItem *item = tree_->currentItem();
    if (!item) return;
    // Any toggle marks the editor dirty; toggling the same entry twice restores mask_ but Salvar
    // stays enabled until a save or cancel.
    save_->setEnabled(true);
    cancel_->setEnabled(true);
    mask_ = UsersLogic::togglePermission(mask_, item->data(0, kIndexRole).toInt());
    redraw();
}

void Tfrm_usuarios_permissoes::saveChanges()
{
    // a failed save keeps the toggles (and "Salvar" enabled) for another try
    const bool saved = guarded(ctx_, [&] {
        logic_.savePermissions(id_, mask_);
        return true;
    });
    // On success cancelChanges reads the mask back from the store and clears the dirty state.
    if (saved) cancelChanges();
}

void Tfrm_usuarios_permissoes::cancelChanges()
{
    // The buttons are disabled before the load, so the editor counts as clean once the stored mask
    // is shown.
    save_->setEnabled(false);
    cancel_->setEnabled(false);
    guarded(ctx_, [&] {
        mask_ = logic_.permissions(id_);
        return true;
    });
    redraw();
}

// Salvar's enabled state is the only unsaved-changes flag: set by toggleSelected, cleared by
// cancelChanges.
bool Tfrm_usuarios_permissoes::isDirty() const { return save_->isEnabled(); }

void Tfrm_usuarios_permissoes::closeEvent(QCloseEvent *event)
{
    // While dirty the close is ignored and the editor stays open after the notice.
    if (isDirty()) {
        ctx_.messages->show(QStringLiteral("Configurações ainda não foram salvas. Salve ou cancele as novas configurações."),
                            ui::Messages::Icon::Information, QStringLiteral("Aviso"));
        event->ignore();
        return;
    }
    ui::Tfrm_modelo_barra_sem_botoes::closeEvent(event);
}

void Tfrm_usuarios_permissoes::done(int r)
{
    // the close box and Escape both end up here
    if (isDirty()) {
        ctx_.messages->show(QStringLiteral("Configurações ainda não foram salvas. Salve ou cancele as novas configurações."),
                            ui::Messages::Icon::Information, QStringLiteral("Aviso"));
        // Returning without calling the base done keeps the dialog open.
        return;
    }
    ui::Tfrm_modelo_barra_sem_botoes::done(r);
}

} // namespace zol::app
