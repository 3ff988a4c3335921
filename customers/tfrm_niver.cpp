/*
 * Runs the birthday window: three digit boxes give a start day, an end day and a month, and logic_
 * judges and runs the search. The first time the window is shown, it searches today's day and
 * month without writing them into the boxes. A valid result replaces the grid rows and the total
 * label. Bad input leaves the grid alone and moves the focus to the box logic_ names. The printout
 * is built from the grid's current headers and cells plus a heading from BirthdaysLogic, not from
 * a new query.
 */
#include "customers/tfrm_niver.h"
#include "ui/column_limits.h"

#include "customers/trel_aniversariantes.h"
#include "ui/app_context.h"
#include "ui/grid.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::customers {

namespace {

QLineEdit *dayBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::noTextColumn(e);   // a day of the month to search by
    e->setMaxLength(2);
    e->setFixedWidth(36);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

} // namespace

Tfrm_niver::Tfrm_niver(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_niver"));
    setTitle(QStringLiteral("Aniversariantes"));
    auto *layout = new QVBoxLayout(content());
    auto *line = new QHBoxLayout;
    startDay_ = dayBox(content(), "edtDiaInicial");
    endDay_ = dayBox(content(), "edtDiaFinal");
    month_ = dayBox(content(), "edtMes");
    line->addWidget(new QLabel(QStringLiteral("Digite o período desejado: do dia "), content()));
    line->addWidget(startDay_);
    line->addWidget(new QLabel(QStringLiteral("ao dia"), content()));
    line->addWidget(endDay_);
    line->addWidget(new QLabel(QStringLiteral("do mês"), content()));
    line->addWidget(month_);
    auto *find = new QToolButton(content());
    find->setObjectName(QStringLiteral("sbBuscar"));
    find->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    find->setToolTip(QStringLiteral("Buscar"));
    find->setIconSize(QSize(24, 24));
    auto *printButton = new QToolButton(content());
    printButton->setObjectName(QStringLiteral("sbImprimir"));
    printButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    printButton->setToolTip(QStringLiteral("Imprimir"));
    printButton->setIconSize(QSize(24, 24));
    line->addSpacing(8);
    line->addWidget(find);
    line->addWidget(printButton);
    line->addStretch();
    layout->addLayout(line);

    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("sgAniversariantes"));
    // Fixed row height of 23 px for every row the grid adds.
    grid_->verticalHeader()->setDefaultSectionSize(23);
    grid_->setColumns({{QStringLiteral("Cliente"), 270},
                       {QStringLiteral("Nascimento"), 80},
                       {QStringLiteral("Idade"), 50, Qt::AlignRight | Qt::AlignVCenter},
                       {QStringLiteral("Fone/Celular"), 100},
                       {QStringLiteral("Fone/Celular"), 100},
                       {QStringLiteral("Fone/Celular"), 100},
                       {QStringLiteral("E-mail"), 270}});
    layout->addWidget(grid_, 1);
    total_ = new QLabel(QStringLiteral("Total de Registros:"), content());
    total_->setObjectName(QStringLiteral("lblTotal"));
    layout->addWidget(total_);

    connect(find, &QToolButton::clicked, this, &Tfrm_niver::search);
    connect(printButton, &QToolButton::clicked, this, &Tfrm_niver::print);
    for (QLineEdit *e : {startDay_, endDay_, month_}) connect(e, &QLineEdit::returnPressed, this, &Tfrm_niver::search);
    resize(1010, 520);
}

void Tfrm_niver::showEvent(QShowEvent *event)
{
    ui::Tfrm_modelo_janela::showEvent(event);
    // shown_ limits the automatic search to the first show. Showing the window again after hiding
    // it keeps whatever the grid holds.
    if (shown_) return;
    shown_ = true;
    // today's birthdays; the boxes stay empty
    const QDate today = ctx_.clock->today();
    // For example, 7 March gives run("7", "7", "3"), the birthdays of that single day.
    run(QString::number(today.day()), QString::number(today.day()), QString::number(today.month()));
}

void Tfrm_niver::search() { run(startDay_->text(), endDay_->text(), month_->text()); }

void Tfrm_niver::run(const QString &startDay, const QString &endDay, const QString &month)
{
    // Stays None unless logic_.search names a box. With None, no box takes the focus.
    BirthdaysLogic::Field focus = BirthdaysLogic::Field::None;
    const auto rows = logic_.search(startDay, endDay, month, &focus);
    // On rejected input, the grid and the total keep the previous search's rows.
    if (!rows) {
        if (focus == BirthdaysLogic::Field::StartDay) startDay_->setFocus();
        if (focus == BirthdaysLogic::Field::EndDay) endDay_->setFocus();
        if (focus == BirthdaysLogic::Field::Month) month_->setFocus();
        return;
    }
    // a search that finds nobody empties the list, so that neither the grid
    // nor the printout shows another period's customers under this one
    grid_->clearRows();
    // Rows come in the order logic_.search returns them. The birth date is written as dd/MM/yyyy
    // and the age as a plain number.
    for (const Birthday &b : *rows)
        grid_->addRow({b.name, b.birth.toString(QStringLiteral("dd/MM/yyyy")), QString::number(b.age), b.phone1, b.phone2,
                       b.phone3, b.email});
    total_->setText(QStringLiteral("Total de registros: ") + QString::number(rows->size()));
}

QString Tfrm_niver::totalText() const { return total_->text(); }

// Copies the grid as shown, so the printout matches the screen even when the boxes were edited
// after the last search. On the opening list the boxes are empty, and the heading gets three empty
// texts plus today's date.
std::unique_ptr<Trel_aniversariantes> Tfrm_niver::report() const
{
    QStringList titles;
    for (int c = 0; c < grid_->columnCount(); ++c) titles << grid_->horizontalHeaderItem(c)->text();
    QList<QStringList> rows;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid_->columnCount(); ++c) cells << grid_->cell(r, c);
        rows << cells;
    }
    const QString heading = BirthdaysLogic::heading(startDay_->text(), endDay_->text(), month_->text(), ctx_.clock->today());
    reports::ReportEnvironment env;
    // Both lambdas capture this, so the report depends on the window staying alive while it runs.
    env.clock = [this] { return ctx_.clock->now(); };
    env.showMessage = [this](const QString &message) { ctx_.messages->warning(message); };
    return std::make_unique<Trel_aniversariantes>(heading, titles, rows, env);
}

// The report object is destroyed when this statement ends, right after preview returns.
void Tfrm_niver::print() { report()->preview(this); }

} // namespace zol::customers
