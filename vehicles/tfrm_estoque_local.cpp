/*
 * Builds the vehicle stock list ("Fichario"), its period dialog, its advanced filter dialog and
 * the seller's list of vehicles released for sale. Each filter control asks StockListLogic for a
 * StockQuery, and the stock list's showList runs it on a worker thread with its own database
 * connection. Rows reach StockModel in queued batches while ScrollOnlyWhileLoading holds back all
 * input except scrolling the grid. Clicks on the grid fill selection_, which the accessory, IPVA
 * and deal sheet buttons read and mostly clear, and current_ keeps the last query for sorting and
 * reports. The seller's list runs its queries directly on the GUI thread.
 */
#include "vehicles/tfrm_estoque_local.h"

#include "common/key_filters.h"
#include "customers/tfrm_historico_cliente_busca.h"
#include "ui/app_context.h"
#include "ui/report_environment.h"
#include "ui/column_limits.h"
#include "vehicles/window_helpers.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "ui/open_window.h"
#include "vehicles/stock_model.h"
#include "vehicles/tfrm_automovel_acessorio.h"
#include "vehicles/tfrm_ficha_auto.h"
#include "vehicles/tfrm_ipva_lancamento.h"
#include "vehicles/tfrm_ipva_rel_controle.h"
#include "vehicles/tfrm_relatorios.h"
#include "vehicles/trel_estoque_vendedor.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <thread>

namespace zol::vehicles {

namespace {

using ui::guarded;


// Builds the date box shared by the list, the period dialog and the advanced filter; its text is
// later checked with ui::readDateBox and turned into a QDate by dateOf.
QLineEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(QStringLiteral("__/__/____"));
    e->setMaximumWidth(90);
    ui::DateKeyFilter::install(e);
    return e;
}

// A box already read with ui::readDateBox; an empty box gives a null date.
QDate dateOf(const QLineEdit *e) { return parseTypedDate(e->text()).value_or(QDate()); }

// While a list loads, the user may scroll its grid (wheel, scroll bars, the
// arrow and page keys) and nothing else: no other control, window, menu or
// shortcut of the program takes input, and no window closes.
class ScrollOnlyWhileLoading : public QObject {
public:
    // Installed on the application object, so it sees every object's events before they are
    // delivered; the destructor removes it, so the lifetime of the local in showList bounds the
    // lock.
    explicit ScrollOnlyWhileLoading(QAbstractItemView *grid) : grid_(grid) { qApp->installEventFilter(this); }
    ~ScrollOnlyWhileLoading() override { qApp->removeEventFilter(this); }

    // Returning true swallows the event; false lets it through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Queued calls for the model and the local event loop go to non-widget objects and pass
        // here, so batches and the final quit still arrive.
        if (!widget) return false;   // the windows hand their input on to widgets
        switch (event->type()) {
        // A close asked for by the window system (the title bar box, for example) is refused;
        // close() calls made by the program still pass.
        case QEvent::Close:   // from the window system; the program's own closes go on
            if (!event->spontaneous()) return false;
            event->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            // Presses, releases and the wheel are kept only over the grid's viewport or scroll
            // bars, or anything inside them.
            return !scrolls(widget);
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Keys reach only the grid, and only when they are plain scroll keys.
            return !(widget == grid_ && isScrollKey(static_cast<QKeyEvent *>(event)));
        // Double clicks would open a ficha, and the others would reach menus, shortcuts or other
        // windows, so they are dropped wherever they land.
        case QEvent::MouseButtonDblClick:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
            return true;
        // Everything else, such as paint and resize, passes so the grid keeps drawing the rows
        // that arrive.
        default:
            return false;
        }
    }

private:
    // Walks up from the widget through its parents; the viewport and scroll bars sit inside the
    // grid, so they are met first. Reaching the grid itself means a header or corner was hit, and
    // a widget outside the grid runs out of parents; both are refused.
    bool scrolls(QWidget *w) const
    {
        for (; w; w = w->parentWidget()) {
            if (w == grid_->viewport() || w == grid_->verticalScrollBar() || w == grid_->horizontalScrollBar()) return true;
            if (w == grid_) return false;   // the headers sort and select
        }
        return false;
    }
    // Any modifier other than keypad or Shift refuses the key: Shift+Down or a keypad arrow
    // scrolls, while Ctrl+Down is dropped.
    static bool isScrollKey(const QKeyEvent *e)
    {
        if (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
        switch (e->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
            return true;
        default:
            return false;
        }
    }
    QAbstractItemView *grid_;
};


// Takes each column's width from the model; a width of 0 hides that column, so the model can carry
// columns the grid never shows.
QTableView *stockView(QWidget *parent, StockModel *model, const char *name)
{
    auto *v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setVisible(false);
    v->verticalHeader()->setDefaultSectionSize(20);
    v->setWordWrap(false);
    for (int c = 0; c < model->columnCount(); ++c) {
        v->setColumnWidth(c, model->width(c));
        if (model->width(c) == 0) v->setColumnHidden(c, true);
    }
    return v;
}

} // namespace

// ------------------------------------------------------------------ stock list

Tfrm_estoque_local::Tfrm_estoque_local(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_estoque_local"));
    setWindowTitle(QStringLiteral("Fichario"));
    setTitle(QStringLiteral("Fichario dos Veículos"));
    // Three filter boxes side by side, then the row of status buttons, the grid taking the spare
    // height, and the count and action row.
    auto *layout = new QVBoxLayout(content());
    auto *filters = new QHBoxLayout;

    auto *f1 = new QGroupBox(QStringLiteral("Filtro 1 - por palavra chave"), content());
    auto *f1l = new QGridLayout(f1);
    kind_ = new QComboBox(f1);
    kind_->setObjectName(QStringLiteral("cbObjeto"));
    // The keyword kinds are shared with the seller's list; showEvent picks "PLACA" on the first
    // show.
    kind_->addItems(StockListLogic::keywordKinds());
    keyword_ = new ui::UpperCaseEdit(f1);
    keyword_->setObjectName(QStringLiteral("edtPalavraChave"));
    ui::noTextColumn(keyword_);   // a search box
    auto *search = detail::button(f1, QStringLiteral("sbPesquisar"), QStringLiteral("Pesquisar"));
    f1l->addWidget(new QLabel(QStringLiteral("Objeto da palavra chave"), f1), 0, 0);
    f1l->addWidget(kind_, 1, 0);
    f1l->addWidget(keyword_, 1, 1);
    f1l->addWidget(search, 1, 2);
    filters->addWidget(f1);

    auto *f2 = new QGroupBox(QStringLiteral(" Filtro 2 -  simplificado"), content());
    auto *f2l = new QGridLayout(f2);
    inStock_ = new QRadioButton(QStringLiteral("Estoque"), f2);
    inStock_->setObjectName(QStringLiteral("rbEstoque"));
    inStock_->setChecked(true);
    auto *sold = new QRadioButton(QStringLiteral("Vendido"), f2);
    sold->setObjectName(QStringLiteral("rbVendido"));
    from_ = dateEdit(f2, "edtDataIni");
    to_ = dateEdit(f2, "edtDataFim");
    auto *find = detail::button(f2, QStringLiteral("sbBuscar"), QStringLiteral("Buscar"));
    auto *sort = detail::button(f2, QStringLiteral("sbOrdenar"), QStringLiteral("Ordenar"));
    f2l->addWidget(new QLabel(QStringLiteral("Status"), f2), 0, 0);
    f2l->addWidget(inStock_, 0, 1);
    f2l->addWidget(sold, 0, 2);
    f2l->addWidget(new QLabel(QStringLiteral(" Digite o Período "), f2), 1, 0);
    f2l->addWidget(from_, 1, 1);
    f2l->addWidget(to_, 1, 2);
    f2l->addWidget(find, 2, 1);
    f2l->addWidget(sort, 2, 2);
    filters->addWidget(f2);

    auto *f3 = new QGroupBox(QStringLiteral(" Filtro 3 -  IPVA"), content());
    auto *f3l = new QGridLayout(f3);
    finalDigit_ = new QComboBox(f3);
    finalDigit_->setObjectName(QStringLiteral("cbPlacaFinal"));
    // The blank first item stands for no digit chosen; the text is passed as is to ipvaDueDates
    // and ipvaDigitQuery.
    finalDigit_->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                           QStringLiteral("0")});
    ipvaStatus_ = new QComboBox(f3);
    ipvaStatus_->setObjectName(QStringLiteral("cbStatusIpva"));
    // As with the digit, the blank entry is passed as an empty status to ipvaDigitQuery.
    ipvaStatus_->addItems({QString(), QStringLiteral("PAGO"), QStringLiteral("PENDENTE")});
    auto *ipvaFind = detail::button(f3, QStringLiteral("sbPesquisarIpva"), QStringLiteral("Pesquisar"));
    auto *ipvaToday = detail::button(f3, QStringLiteral("sbIpvaHoje"), QStringLiteral("IPVA com vencimento para hoje"));
    auto *ipvaLate = detail::button(f3, QStringLiteral("sbIpvaPendente"), QStringLiteral("IPVA pendente ou em atraso"));
    dueDates_ = new QLabel(f3);
    dueDates_->setObjectName(QStringLiteral("lblVencimento"));
    f3l->addWidget(new QLabel(QStringLiteral("Placa final"), f3), 0, 0);
    f3l->addWidget(finalDigit_, 0, 1);
    f3l->addWidget(new QLabel(QStringLiteral("Status"), f3), 0, 2);
    f3l->addWidget(ipvaStatus_, 0, 3);
    f3l->addWidget(ipvaFind, 0, 4);
    f3l->addWidget(ipvaToday, 1, 0, 1, 2);
    f3l->addWidget(ipvaLate, 1, 2, 1, 3);
    f3l->addWidget(dueDates_, 2, 0, 1, 5);
    filters->addWidget(f3);
    layout->addLayout(filters);

    auto *statuses = new QHBoxLayout;
    // One button per status, named "sb" plus the status; it is coloured only when statusColour
    // gives a valid colour, and each one opens the period dialog for its status through
    // statusButton.
    for (const char *s : {"RESERVADO", "VENDIDO", "LIBERADO", "BAIXADO", "PREPARANDO"}) {
        const QString status = QString::fromLatin1(s);
        auto *b = detail::button(content(), QStringLiteral("sb") + QLatin1String(s), status);
        const QColor c = statusColour(status);
        if (c.isValid()) b->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
        connect(b, &QPushButton::clicked, this, [this, status] { statusButton(status); });
        statuses->addWidget(b);
    }
    statuses->addStretch();
    layout->addLayout(statuses);

    model_ = new StockModel({}, this);
    grid_ = stockView(content(), model_, "sgFicha");
    // Lets eventFilter catch Ctrl+O on the grid to sort.
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);

    auto *bottom = new QHBoxLayout;
    total_ = new QLabel(QStringLiteral("Total de Registros: "), content());
    total_->setObjectName(QStringLiteral("lblTotal"));
    bottom->addWidget(total_);
    bottom->addStretch();
    auto *newButton = detail::button(content(), QStringLiteral("sbNovaFicha"), QStringLiteral("Nova Ficha"));
    auto *advanced = detail::button(content(), QStringLiteral("sbAvancada"), QStringLiteral("Avançada"));
    auto *accessories = detail::button(content(), QStringLiteral("sbAcessorios"), QStringLiteral("Acessórios"));
    auto *printButton = detail::button(content(), QStringLiteral("sbImprimir"), QStringLiteral("Imprimir"));
    auto *historyButton = detail::button(content(), QStringLiteral("sbHistorico"), QStringLiteral("Histórico"));
    auto *ipvaPost = detail::button(content(), QStringLiteral("sbLancarIpva"), QStringLiteral("Lançar IPVA"));
    auto *ipvaList = detail::button(content(), QStringLiteral("sbListaIpva"), QStringLiteral("Lista IPVA"));
    for (QPushButton *b : {newButton, advanced, accessories, printButton, historyButton, ipvaPost, ipvaList}) bottom->addWidget(b);
    layout->addLayout(bottom);

    connect(search, &QPushButton::clicked, this, &Tfrm_estoque_local::searchKeyword);
    // Enter searches only when the box holds non-blank text, while the Pesquisar button always
    // calls searchKeyword and leaves the check to the logic.
    connect(keyword_, &QLineEdit::returnPressed, this, [this] {
        if (!keyword_->text().trimmed().isEmpty()) searchKeyword();
    });
    connect(find, &QPushButton::clicked, this, &Tfrm_estoque_local::searchPeriod);
    connect(sort, &QPushButton::clicked, this, &Tfrm_estoque_local::sortBySelectedColumn);
    connect(ipvaFind, &QPushButton::clicked, this, [this] {
        // ipvaDueDates giving no value stops before the label or list changes; an empty due text
        // clears the label instead of showing a bare "Vencimento: ".
        guarded(ctx_, [&] {
            const auto due = logic_.ipvaDueDates(finalDigit_->currentText());
            if (!due) return;
            dueDates_->setText(due->isEmpty() ? QString() : QStringLiteral("Vencimento: ") + *due);
            showList(logic_.ipvaDigitQuery(finalDigit_->currentText(), ipvaStatus_->currentText()));
        });
    });
    connect(ipvaToday, &QPushButton::clicked, this, [this] {
        guarded(ctx_, [&] {
            if (const auto q = logic_.ipvaTodayQuery()) showList(*q);
        });
    });
    connect(ipvaLate, &QPushButton::clicked, this, [this] {
        // An empty result leaves the count label with its old text (showList returns early), so a
        // zero count is written here.
        showList(logic_.ipvaPendingQuery());
        if (model_->rowCount() == 0) total_->setText(QStringLiteral("Total de registros: 0"));
    });
    connect(newButton, &QPushButton::clicked, this, &Tfrm_estoque_local::newFicha);
    // The dialog runs modally; result() holds a query only when "Filtrar registros" produced one,
    // so closing it any other way leaves the list as it was.
    connect(advanced, &QPushButton::clicked, this, [this] {
        Tfrm_filtros_estoque filter(ctx_, this);
        filter.exec();
        if (filter.result()) showList(*filter.result());
    });
    connect(accessories, &QPushButton::clicked, this, [this] {
        // The selection is cleared after the accessory window opens, so the next use needs a new
        // click on the grid.
        if (selection_.plate.isEmpty()) {
            ctx_.messages->warning(QStringLiteral("Me desculpe, não pude abrir o acessório, primeiro você tem que selecionar uma ficha !"));
            return;
        }
        openAccessoriesWindow(ctx_, selection_.plate);
        selection_ = {};
    });
    connect(ipvaPost, &QPushButton::clicked, this, [this] {
        // Needs a ficha picked by a click; a new-ficha selection has ficha 0 and is refused here
        // too.
        if (selection_.ficha == 0) {
            ctx_.messages->warning(QStringLiteral("Me desculpe, primeiro você tem que selecionar uma ficha !"));
            return;
        }
        Tfrm_ipva_lancamento w(ctx_, selection_.ficha, selection_.plate, this);
        w.exec();
        selection_ = {};
    });
    connect(ipvaList, &QPushButton::clicked, this, &Tfrm_estoque_local::printIpvaControl);
    connect(printButton, &QPushButton::clicked, this, &Tfrm_estoque_local::openReports);
    connect(historyButton, &QPushButton::clicked, this, [this] {
        // the deal picked in the customer's history is searched as "FICHA"
        customers::Tfrm_historico_cliente_busca history(ctx_, [this](qint64 ficha) {
            kind_->setCurrentText(QStringLiteral("FICHA"));
            keyword_->setText(QString::number(ficha));
            searchKeyword();
        }, this);
        history.exec();
    });
    // A single click records the row's ficha and plate; a double click replaces the whole
    // selection and opens the ficha.
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (const StockRow *r = model_->row(index.row())) {
            selection_.ficha = r->ficha;
            selection_.plate = r->plate;
            selection_.newFicha = false;
        }
    });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const StockRow *r = model_->row(index.row())) {
            selection_ = {r->ficha, r->plate, false};
            openSelected();
        }
    });
    resize(1200, 720);
}

// Runs the setup only on the first show: focus on the keyword box, "PLACA" as the kind, and
// ensureIpvaColumn, whose failure is reported by guarded without stopping the window.
void Tfrm_estoque_local::showEvent(QShowEvent *event)
{
    ui::Tfrm_modelo_janela::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    keyword_->setFocus();
    kind_->setCurrentText(QStringLiteral("PLACA"));
    guarded(ctx_, [&] { logic_.ensureIpvaColumn(); });
}

QString Tfrm_estoque_local::totalText() const { return total_->text(); }

// q is stored in current_ before loading, so sorting and reports use it even when the list comes
// back empty.
void Tfrm_estoque_local::showList(const StockQuery &q, bool openSingle)
{
    current_ = q;
    // a long list is read on a connection of its own in a worker thread and
    // shown in batches as they arrive: the first rows appear at once and the
    // grid scrolls while the rest comes; nothing else takes input until the
    // whole list is in (the window says it is loading)
    QString error;
    // Settings and today's date are read on the GUI thread, so the worker uses nothing of ctx_.
    const data::ConnectionSettings settings = ctx_.store->settings();
    const QDate today = ctx_.clock ? ctx_.clock->today() : QDate::currentDate();
    // The old count and rows are kept so a failed load can put them back.
    const QString previousTotal = total_->text();
    const QList<StockRow> previousRows = model_->rows();
    total_->setText(QStringLiteral("Carregando fichas..."));
    // The grid starts empty so the batches append to nothing.
    model_->setRows({});
    // Input stays locked until this function returns, since the filter is a local.
    ScrollOnlyWhileLoading input(grid_);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // A local event loop keeps painting and scrolling alive while the worker runs.
    QEventLoop loop;
    // The lambda captures these locals by reference; the join below waits for the thread before
    // any of them goes out of scope.
    std::thread worker([&] {
        try {
            // A connection of its own, opened from the copied settings, for the worker's reads.
            data::Database store(settings);
            // Each batch is posted to the model's thread as a queued call that moves the rows in,
            // so appendRows only ever runs on the GUI thread.
            StockListLogic::runOn(store, q, today, [this](QList<StockRow> rows) {
                QMetaObject::invokeMethod(
                    model_, [model = model_, rows = std::move(rows)]() mutable { model->appendRows(std::move(rows)); },
                    Qt::QueuedConnection);
            });
        } catch (const data::DbError &e) {
            // The message is only read after join, so the GUI thread never sees it half written.
            error = e.text();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // queued after the last batch: the loop ends once every row is in
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Returns once the worker's queued quit is handled; until then only the events the filter
    // allows are processed.
    loop.exec();
    worker.join();
    QApplication::restoreOverrideCursor();
    // The old count comes back first; the new one is written only when rows arrived.
    total_->setText(previousTotal);
    if (!error.isEmpty()) {
        model_->setRows(previousRows);   // a list that failed halfway is not shown
        ctx_.messages->error(error);
        return;
    }
    const QList<StockRow> &rows = model_->rows();
    if (rows.isEmpty()) return;   // the count label keeps its text
    total_->setText(QStringLiteral("Total de registros: ") + QString::number(rows.size()));
    // Keyword and status searches pass openSingle, so a plate that matches one vehicle opens its
    // ficha straight away.
    if (openSingle && rows.size() == 1) {
        selection_ = {rows[0].ficha, rows[0].plate, false};
        openSelected();   // the access check applies here too
    }
}

void Tfrm_estoque_local::searchKeyword()
{
    std::optional<StockQuery> q;
    // keywordQuery may refuse the kind or keyword, and guarded catches a thrown error; either way
    // q stays empty and the list is left as it was.
    guarded(ctx_, [&] { q = logic_.keywordQuery(kind_->currentText(), keyword_->text()); });
    if (q) showList(*q, true);
}

void Tfrm_estoque_local::searchPeriod()
{
    // "Estoque" ignores the period boxes; "Vendido" needs both boxes to pass readDateBox, and
    // soldQuery may still refuse the dates.
    if (inStock_->isChecked()) {
        showList(logic_.inStockQuery());
        return;
    }
    QDate from, to;
    if (!ui::readDateBox(*ctx_.messages, from_, &from) || !ui::readDateBox(*ctx_.messages, to_, &to)) return;
    if (const auto q = logic_.soldQuery(from, to)) showList(*q);
}

void Tfrm_estoque_local::statusButton(const QString &status)
{
    // The dialog's dates are enabled only for VENDIDO; for the other statuses they stay empty and
    // reach statusQuery as null dates.
    Tfrm_estoque_local_periodo period(ctx_, status, this);
    if (period.exec() != QDialog::Accepted) return;
    if (const auto q = logic_.statusQuery(status, period.from(), period.to())) showList(*q, true);
}

void Tfrm_estoque_local::sortBySelectedColumn()
{
    // The column of the current cell picks the sort; with no current cell the header is empty.
    const QModelIndex index = grid_->currentIndex();
    const QString header = index.isValid() ? model_->header(index.column()) : QString();
    // Without a previous search nothing is sorted; the warning appears only when no column was
    // picked, otherwise it returns quietly.
    if (!current_) {
        if (header.isEmpty()) ctx_.messages->warning(QStringLiteral("Favor selecionar a coluna que deseja ordenar !"));
        return;
    }
    if (const auto q = logic_.sorted(*current_, header)) showList(*q, true);
}

Tfrm_relatorios *Tfrm_estoque_local::openReports()
{
    // every report works on the list shown; before any search, on none
    StockPrintInput input;
    // The reports get the rows on screen and the query behind them; before any search a condition
    // that no row meets is used, so a report that runs the query again gets no rows.
    input.rows = model_->rows();
    if (current_) {
        input.list = *current_;
    } else {
        input.list.conditions << QStringLiteral("1 = 0");
    }
    // The period boxes are passed as typed, without readDateBox.
    input.periodFrom = from_->text();
    input.periodTo = to_->text();
    // open() returns at once; the reports window deletes itself on close, and the pointer is
    // returned to the caller.
    auto *w = new Tfrm_relatorios(ctx_, std::move(input), this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->open();
    return w;
}

void Tfrm_estoque_local::openSelected()
{
    // Nothing happens without a selected ficha or when mayOpenFicha refuses.
    if (selection_.ficha == 0 || !logic_.mayOpenFicha()) return;
    openFicha(selection_);
}

void Tfrm_estoque_local::printIpvaControl()
{
    try {
        // Report errors show a support message; exportIpvaControl below lets them reach its caller
        // instead.
        Tfrm_ipva_rel_controle report(model_->rows(), ui::reportEnvironment(ctx_));
        report.preview(this);
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Problemas com o relatório, contacte suporte ZOL !"));
    }
}

// Returns whatever the report's exportPdf returns, for the same rows the grid shows.
int Tfrm_estoque_local::exportIpvaControl(const QString &file)
{
    Tfrm_ipva_rel_controle report(model_->rows(), ui::reportEnvironment(ctx_));
    return report.exportPdf(file);
}

void Tfrm_estoque_local::newFicha()
{
    // A new ficha is a selection with ficha 0 and newFicha set; it is stored even when
    // mayOpenFicha refuses.
    StockSelection s;
    s.newFicha = true;
    selection_ = s;
    if (!logic_.mayOpenFicha()) return;
    openFicha(s);
}

void Tfrm_estoque_local::openFicha(const StockSelection &selection)
{
    // one deal sheet at a time; while it is open this list's close box is green
    Tfrm_ficha_auto *sheet = ui::openWindow<Tfrm_ficha_auto>([&] { return new Tfrm_ficha_auto(ctx_, selection); });
    setCloseColour(ui::kGreen);
    // The colour comes back only if this list still exists when the sheet is destroyed.
    QPointer<Tfrm_estoque_local> self(this);
    connect(sheet, &QObject::destroyed, this, [self] {
        if (self) self->restoreCloseColour();
    });
}

bool Tfrm_estoque_local::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers are tested with a mask, so Ctrl+Shift+O sorts too; all other keys and
        // events go to the base class.
        if (key->key() == Qt::Key_O && key->modifiers() & Qt::ControlModifier) {
            sortBySelectedColumn();
            return true;
        }
    }
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

// ------------------------------------------------------------------ period

Tfrm_estoque_local_periodo::Tfrm_estoque_local_periodo(ui::AppContext &ctx, const QString &status, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), status_(status)
{
    setObjectName(QStringLiteral("Tfrm_estoque_local_periodo"));
    setWindowTitle(QStringLiteral("Período"));
    setTitle(QStringLiteral("Informe o período"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    layout->addWidget(new QLabel(QStringLiteral(" Digite a data inicial e final"), content()));
    auto *row = new QHBoxLayout;
    from_ = dateEdit(content(), "edtDataIni");
    to_ = dateEdit(content(), "edtDataFim");
    row->addWidget(new QLabel(QStringLiteral("do dia"), content()));
    row->addWidget(from_);
    row->addWidget(new QLabel(QStringLiteral("à"), content()));
    row->addWidget(to_);
    layout->addLayout(row);
    // Only a sold list is asked for a period; for other statuses both boxes stay disabled and
    // empty.
    const bool sold = status == QLatin1String("VENDIDO");
    from_->setEnabled(sold);
    to_->setEnabled(sold);
    auto *ok = detail::button(content(), QStringLiteral("sbOk"), QStringLiteral("OK"));
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &Tfrm_estoque_local_periodo::confirm);
    resize(360, 150);
}

QDate Tfrm_estoque_local_periodo::from() const { return dateOf(from_); }
QDate Tfrm_estoque_local_periodo::to() const { return dateOf(to_); }

// For VENDIDO each box must pass readDateBox and then be non-empty: a filled start date with an
// empty end date warns about the end date and moves focus there. Other statuses accept at once.
void Tfrm_estoque_local_periodo::confirm()
{
    if (status_ == QLatin1String("VENDIDO")) {
        QDate typed;
        if (!ui::readDateBox(*ctx_.messages, from_, &typed) || !ui::readDateBox(*ctx_.messages, to_, &typed)) return;
        if (!from().isValid()) {
            ctx_.messages->warning(QStringLiteral("Favor informar a data inicial !"));
            from_->setFocus();
            return;
        }
        if (!to().isValid()) {
            ctx_.messages->warning(QStringLiteral("Favor informar a data final !"));
            to_->setFocus();
            return;
        }
    }
    accept();
}

// ------------------------------------------------------------------ advanced filter

Tfrm_filtros_estoque::Tfrm_filtros_estoque(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo3(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_filtros_estoque"));
    setTitle(QStringLiteral(" Filtro 3 - avançado "));
    setModal(true);
    // A local logic is enough here: it only fills the company and possessor lists.
    StockListLogic logic(ctx);
    auto *layout = new QVBoxLayout(content());
    auto *lists = new QHBoxLayout;
    // Builds one group: a combo whose blank first entry means nothing picked, an arrow button and
    // the list of picked items. The combo and list are written back into the members through the
    // reference parameters, and the click lambda copies the pointers because those references do
    // not outlive pick.
    auto pick = [&](const QString &title, QComboBox *&combo, QListWidget *&memo, const QStringList &items, const char *name,
                    bool duplicates) {
        auto *box = new QGroupBox(title, content());
        auto *bl = new QGridLayout(box);
        combo = new QComboBox(box);
        combo->setObjectName(QStringLiteral("cb%1").arg(QLatin1String(name)));
        combo->addItem(QString());
        combo->addItems(items);
        auto *addButton = detail::button(box, QStringLiteral("sbAdd") + QLatin1String(name), QStringLiteral("--->"));
        memo = new QListWidget(box);
        memo->setObjectName(QStringLiteral("mm%1").arg(QLatin1String(name)));
        bl->addWidget(combo, 0, 0);
        bl->addWidget(addButton, 0, 1);
        bl->addWidget(memo, 1, 0, 1, 2);
        lists->addWidget(box);
        QComboBox *c = combo;
        QListWidget *m = memo;
        connect(addButton, &QPushButton::clicked, this, [this, c, m, duplicates] { add(c, m, duplicates); });
    };
    QStringList companyNames, possessorNames;
    // A failure to read the names is reported by guarded, and the dialog still opens with those
    // combos holding only the blank entry.
    guarded(ctx, [&] {
        companyNames = logic.companyNames();
        possessorNames = logic.possessorNames();
    });
    // Companies may be added more than once; possessors and groups may not.
    pick(QStringLiteral("Empresa"), companies_, companyMemo_, companyNames, "Empresa", true);
    pick(QStringLiteral("Possessor"), possessors_, possessorMemo_, possessorNames, "Possessor", false);
    pick(QStringLiteral("Grupo"), groups_, groupMemo_, StockListLogic::groups(), "Grupo", false);
    layout->addLayout(lists);

    auto *statusBox = new QGroupBox(QStringLiteral(" Status"), content());
    auto *sl = new QHBoxLayout(statusBox);
    stock_ = new QRadioButton(QStringLiteral("Estoque"), statusBox);
    stock_->setChecked(true);
    sold_ = new QRadioButton(QStringLiteral("Vendido "), statusBox);
    bought_ = new QRadioButton(QStringLiteral("Compra"), statusBox);
    from_ = dateEdit(statusBox, "edtDataIni");
    to_ = dateEdit(statusBox, "edtDataFim");
    for (QWidget *w : std::initializer_list<QWidget *>{stock_, sold_, bought_}) sl->addWidget(w);
    sl->addWidget(new QLabel(QStringLiteral("Período de"), statusBox));
    sl->addWidget(from_);
    sl->addWidget(new QLabel(QStringLiteral("a"), statusBox));
    sl->addWidget(to_);
    layout->addWidget(statusBox);
    onlyNfe_ = new QCheckBox(QStringLiteral("Só com NF-e"), content());
    advertised_ = new QCheckBox(QStringLiteral("Anunciados"), content());
    auto *checks = new QHBoxLayout;
    checks->addWidget(onlyNfe_);
    checks->addWidget(advertised_);
    checks->addStretch();
    auto *clear = detail::button(content(), QStringLiteral("sbLimpar"), QStringLiteral("Limpar os filtros"));
    auto *apply = detail::button(content(), QStringLiteral("sbFiltrar"), QStringLiteral("Filtrar registros"));
    checks->addWidget(clear);
    checks->addWidget(apply);
    layout->addLayout(checks);
    // Puts every control back to its starting state, including "Estoque" as the status.
    connect(clear, &QPushButton::clicked, this, [this] {
        for (QListWidget *m : {companyMemo_, possessorMemo_, groupMemo_}) m->clear();
        for (QComboBox *c : {companies_, possessors_, groups_}) c->setCurrentIndex(0);
        stock_->setChecked(true);
        from_->clear();
        to_->clear();
        onlyNfe_->setChecked(false);
        advertised_->setChecked(false);
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        QDate typed;
        // Both boxes must pass readDateBox; the dates themselves are read again by filter().
        if (!ui::readDateBox(*ctx_.messages, from_, &typed) || !ui::readDateBox(*ctx_.messages, to_, &typed)) return;
        StockListLogic logic(ctx_);
        // advancedQuery may give no query, in which case the dialog stays open; accept() only
        // follows a query, which the caller reads through result().
        result_ = logic.advancedQuery(filter());
        if (result_) accept();
    });
    resize(900, 420);
}

// The blank first entry is refused; when duplicates are not allowed an exact match already in the
// list is refused too.
void Tfrm_filtros_estoque::add(QComboBox *from, QListWidget *to, bool duplicates)
{
    const QString item = from->currentText();
    if (item.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor selecionar a empresa !"));
        return;
    }
    if (!duplicates && !to->findItems(item, Qt::MatchExactly).isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Esta empresa já foi selecionada !"));
        return;
    }
    to->addItem(item);
}

AdvancedFilter Tfrm_filtros_estoque::filter() const
{
    auto items = [](const QListWidget *m) {
        QStringList out;
        for (int i = 0; i < m->count(); ++i) out << m->item(i)->text();
        return out;
    };
    AdvancedFilter f;
    f.companies = items(companyMemo_);
    f.possessors = items(possessorMemo_);
    f.groups = items(groupMemo_);
    f.onlyWithNfe = onlyNfe_->isChecked();
    f.advertised = advertised_->isChecked();
    // Vendido wins over Compra, and with neither checked the period is Stock; the dates are read
    // whatever the status, and empty boxes give null dates.
    f.period = sold_->isChecked() ? AdvancedFilter::Period::Sold
               : bought_->isChecked() ? AdvancedFilter::Period::Bought
                                      : AdvancedFilter::Period::Stock;
    f.from = dateOf(from_);
    f.to = dateOf(to_);
    return f;
}

// ------------------------------------------------------------------ seller's list

Tfrm_estoque_vendedor::Tfrm_estoque_vendedor(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_estoque_vendedor"));
    setTitle(QStringLiteral("Lista de veículos liberados para venda"));
    auto *layout = new QVBoxLayout(content());
    auto *top = new QHBoxLayout;
    auto *stock = detail::button(content(), QStringLiteral("sbEstoque"), QStringLiteral("Estoque"));
    kind_ = new QComboBox(content());
    kind_->setObjectName(QStringLiteral("cbObjeto"));
    kind_->addItems(StockListLogic::keywordKinds());
    // "PLACA" is set here because this window has no first-show setup.
    kind_->setCurrentText(QStringLiteral("PLACA"));
    keyword_ = new ui::UpperCaseEdit(content());
    keyword_->setObjectName(QStringLiteral("edtPalavraChave"));
    ui::noTextColumn(keyword_);   // a search box
    auto *search = detail::button(content(), QStringLiteral("sbBuscar"), QStringLiteral("Busca por palavra chave"));
    auto *printButton = detail::button(content(), QStringLiteral("sbImprimir"), QStringLiteral("Imprimir"));
    auto *accessories = detail::button(content(), QStringLiteral("sbAcessorios"), QStringLiteral("Acessórios"));
    top->addWidget(stock);
    top->addWidget(kind_);
    top->addWidget(keyword_, 1);
    top->addWidget(search);
    top->addWidget(accessories);
    top->addWidget(printButton);
    layout->addLayout(top);
    // Ficha, Renavam, Placa, Marca, Modelo, Ano F, Ano M, Cor, Combustível, Km, Camb, Acessório, Valor,
    // Data Entrada, Data Saída, DDP, Status
    model_ = new StockModel({ColFicha, ColRenavam, ColPlaca, ColMarca, ColModelo, ColAnoF, ColAnoM, ColCor, ColCombustivel, ColKm,
                             ColCamb, ColAcessorio, ColValor, ColDataEntrada, ColDataSaida, ColDdp, ColStatus},
                            this);
    grid_ = stockView(content(), model_, "sgVeiculos");
    // These widths replace the model's ones for the 17 columns listed above, in the same order.
    const int widths[] = {40, 80, 50, 90, 190, 35, 35, 70, 70, 50, 35, 340, 70, 70, 70, 30, 70};
    for (int c = 0; c < 17; ++c) grid_->setColumnWidth(c, widths[c]);
    layout->addWidget(grid_, 1);
    total_ = new QLabel(QStringLiteral("Total de registros: "), content());
    layout->addWidget(total_);
    // The seller's queries never open a ficha, whatever the number of rows.
    connect(stock, &QPushButton::clicked, this, [this] { showList(logic_.sellerStockQuery()); });
    connect(search, &QPushButton::clicked, this, [this] {
        std::optional<StockQuery> q;
        guarded(ctx_, [&] { q = logic_.sellerKeywordQuery(kind_->currentText(), keyword_->text()); });
        if (q) showList(*q);
    });
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // The plate stays picked after the accessory window opens, unlike the stock list's
        // selection.
        if (const StockRow *r = model_->row(index.row())) plate_ = r->plate;
    });
    connect(accessories, &QPushButton::clicked, this, [this] {
        if (plate_.isEmpty()) {
            ctx_.messages->warning(QStringLiteral("Me desculpe, não pude abrir o acessório, primeiro você tem que selecionar uma ficha !"));
            return;
        }
        openAccessoriesWindow(ctx_, plate_);
    });
    connect(printButton, &QPushButton::clicked, this, &Tfrm_estoque_vendedor::print);
    resize(1200, 680);
}

// Runs on the GUI thread without the loading lock; a failure reported by guarded leaves the grid
// as it was.
void Tfrm_estoque_vendedor::showList(const StockQuery &q)
{
    QList<StockRow> rows;
    if (!guarded(ctx_, [&] { rows = logic_.run(q); })) return;
    // An empty result clears the grid, but the count label keeps its old text.
    model_->setRows(rows);
    if (!rows.isEmpty()) total_->setText(QStringLiteral("Total de registros: ") + QString::number(rows.size()));
}

void Tfrm_estoque_vendedor::print()
{
    try {
        // Report errors show a support message; exportPdf below lets them reach its caller.
        Tfrm_estoque_lista_vendedor report(model_->rows(), ctx_.session.companyName, ui::reportEnvironment(ctx_));
        report.preview(this);
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Problemas com o relatório, contacte suporte ZOL !"));
    }
}

// Returns whatever the report's exportPdf returns, for the rows on screen and the session's
// company name.
int Tfrm_estoque_vendedor::exportPdf(const QString &file)
{
    Tfrm_estoque_lista_vendedor report(model_->rows(), ctx_.session.companyName, ui::reportEnvironment(ctx_));
    return report.exportPdf(file);
}

} // namespace zol::vehicles
