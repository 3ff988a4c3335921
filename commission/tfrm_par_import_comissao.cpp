/*
 * Collects an import period as two typed dates in a modal dialog. "Importar" runs confirmImport,
 * which stores both dates and then accepts, so from() and to() hold the period only after an
 * accepted dialog. "Sair" rejects and never touches them, leaving them default-constructed.
 */
#include "commission/tfrm_par_import_comissao.h"

#include "payables/window_parts.h"
#include "ui/messages.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace zol::commission {

Tfrm_par_import_comissao::Tfrm_par_import_comissao(ui::Messages &messages, QWidget *parent)
    : ui::Tfrm_modelo3(parent), messages_(messages)
{
    setObjectName(QStringLiteral("Tfrm_par_import_comissao"));
    setWindowTitle(QStringLiteral("Parâmetros para Importação"));
    setTitle(QStringLiteral("-   Parâmetros para Importação"));
    setModal(true);
    auto *grid = new QGridLayout(content());
    fromBox_ = payables::detail::dateEdit(content(), "edtDataInicial");
    toBox_ = payables::detail::dateEdit(content(), "edtDataFinal");
    grid->addWidget(new QLabel(QStringLiteral("Digite a Data Inicial"), content()), 0, 0);
    grid->addWidget(fromBox_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Digite a Data Final"), content()), 0, 1);
    grid->addWidget(toBox_, 1, 1);
    auto *buttons = new QHBoxLayout;
    auto *import = vehicles::detail::button(content(), QStringLiteral("sbImportar"), QStringLiteral("Importar"));
    auto *leave = vehicles::detail::button(content(), QStringLiteral("sbSair"), QStringLiteral("    Sai&r"));
    buttons->addWidget(import);
    buttons->addStretch();
    buttons->addWidget(leave);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(import, &QPushButton::clicked, this, &Tfrm_par_import_comissao::confirmImport);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 140);
}

bool Tfrm_par_import_comissao::confirmImport()
{
    // A blank box stops the import before any date is parsed. Focus goes to the first blank box,
    // which is the start date when both are blank.
    if (fromBox_->text().trimmed().isEmpty() || toBox_->text().trimmed().isEmpty()) {
        messages_.warning(QStringLiteral("Favor digitar os parâmetros !"));
        (fromBox_->text().trimmed().isEmpty() ? fromBox_ : toBox_)->setFocus();
        return false;
    }
    QDate from, to;
    // readDateBox gets messages_, so an unreadable date reports its own message. The ||
    // short-circuits, so a bad start date leaves the end date unread. from_ and to_ are assigned
    // only after both reads succeed, so a failure keeps the values they had before.
    if (!ui::readDateBox(messages_, fromBox_, &from) || !ui::readDateBox(messages_, toBox_, &to)) return false;
    from_ = from;
    to_ = to;
    accept();
    return true;
}

} // namespace zol::commission
