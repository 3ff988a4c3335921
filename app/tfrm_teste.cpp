/*
 * Shows every invoice in an editable table backed by InvoiceListModel, and routes the search box,
 * column-title clicks and navigator buttons to that model's load, post and cancel calls. The
 * delegate paints the selected cell and lets the model load a cell before its editor opens. Gravar
 * posts the pending edits, reloads with the current search and puts the cursor back on the same
 * invoice id and column. The city repair runs a modal city search whose choice is written onto the
 * current row. Loading and posting run inside ui::guarded.
 */
#include "app/tfrm_teste.h"

#include "app/invoice_list.h"
#include "customers/tfrm_cidade.h"
#include "data/database.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/guarded.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zol::app {

namespace {

using vehicles::detail::button;

// The selected cell orange with bold text; an XML cell is read whole before
// its editor opens.
class InvoiceCellDelegate : public QStyledItemDelegate {
public:
    InvoiceCellDelegate(InvoiceListModel &model, QObject *parent) : QStyledItemDelegate(parent), model_(model) {}

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only selected cells change: bold text, orange both as background brush and as palette
        // highlight, and black highlighted text so it stays readable on orange.
        if (option->state & QStyle::State_Selected) {
            option->font.setBold(true);
            option->backgroundBrush = QColor(255, 128, 64);
            option->palette.setColor(QPalette::Highlight, QColor(255, 128, 64));
            option->palette.setColor(QPalette::HighlightedText, Qt::black);
        }
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // loadCell runs before the base class builds the editor, so the editor takes its value
        // from the model after that load.
        model_.loadCell(index);
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

private:
    InvoiceListModel &model_;
};

} // namespace

Tfrm_teste::Tfrm_teste(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_teste"));
    setTitle(QStringLiteral("Relação de Nota Fiscal - Totalização"));
    model_ = new InvoiceListModel(*ctx_.store, this);
    auto *layout = new QVBoxLayout(content());

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Digite o número da Nota Fiscal que deseja localizar"), content()));
    search_ = new QLineEdit(content());
    search_->setObjectName(QStringLiteral("edtLocalizar"));
    // Digits only; an empty box is accepted and makes localizar reload the whole list.
    search_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), search_));
    ui::noTextColumn(search_);
    top->addWidget(search_);
    QPushButton *find = button(content(), QStringLiteral("sbLocalizar"), QStringLiteral("&Localizar"));
    QPushButton *city = button(content(), QStringLiteral("sbRepararCidade"), QStringLiteral("&Reparar Dados da Cidade"));
    QPushButton *sair = button(content(), QStringLiteral("sbSair"), QStringLiteral("    Sai&r"));
    top->addWidget(find);
    top->addWidget(city);
    top->addStretch();
    top->addWidget(sair);
    layout->addLayout(top);

    grid_ = new QTableView(content());
    grid_->setObjectName(QStringLiteral("dbgNotaFiscal"));
    grid_->setModel(model_);
    grid_->setItemDelegate(new InvoiceCellDelegate(*model_, grid_));
    // An edit starts on double click, the edit key or any typed key, besides the Editar button.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(grid_, 1);

    auto *nav = new QHBoxLayout;
    // Target rows are clamped into the model and the current column is kept (0 when nothing is
    // current). With 10 rows and row 9 current, ">" asks for 10 and lands on 9; with no current
    // index the row is -1, so "<" asks for -2 and lands on 0, and ">" lands on 0 too. An empty
    // model leaves the grid untouched.
    auto move = [this](int to) {
        if (model_->rowCount() == 0) return;
        const int col = std::max(0, grid_->currentIndex().column());
        grid_->setCurrentIndex(model_->index(std::clamp(to, 0, model_->rowCount() - 1), col));
    };
    const QList<QPair<QString, QString>> navigator{{QStringLiteral("sbPrimeiro"), QStringLiteral("|<")},
                                                   {QStringLiteral("sbAnterior"), QStringLiteral("<")},
                                                   {QStringLiteral("sbProximo"), QStringLiteral(">")},
                                                   {QStringLiteral("sbUltimo"), QStringLiteral(">|")},
                                                   {QStringLiteral("sbEditar"), QStringLiteral("Editar")},
                                                   {QStringLiteral("sbGravar"), QStringLiteral("Gravar")},
                                                   {QStringLiteral("sbCancelar"), QStringLiteral("Cancelar")}};
    // The buttons are wired below by their position in navigator, so reordering that list rewires
    // them.
    QList<QPushButton *> navButtons;
    for (const auto &[name, caption] : navigator) {
        navButtons << button(content(), name, caption);
        nav->addWidget(navButtons.last());
    }
    nav->addStretch();
    layout->addLayout(nav);
    connect(navButtons[0], &QPushButton::clicked, this, [move] { move(0); });
    connect(navButtons[1], &QPushButton::clicked, this, [this, move] { move(grid_->currentIndex().row() - 1); });
    connect(navButtons[2], &QPushButton::clicked, this, [this, move] { move(grid_->currentIndex().row() + 1); });
    connect(navButtons[3], &QPushButton::clicked, this, [this, move] { move(model_->rowCount() - 1); });
    connect(navButtons[4], &QPushButton::clicked, this, [this] {
        if (grid_->currentIndex().isValid()) grid_->edit(grid_->currentIndex());
    });
    connect(navButtons[5], &QPushButton::clicked, this, &Tfrm_teste::gravar);
    connect(navButtons[6], &QPushButton::clicked, this, &Tfrm_teste::cancelar);

    connect(find, &QPushButton::clicked, this, &Tfrm_teste::localizar);
    connect(search_, &QLineEdit::returnPressed, this, &Tfrm_teste::localizar);
    connect(city, &QPushButton::clicked, this, &Tfrm_teste::repararCidade);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_teste::ordenar);

    ui::guarded(ctx_, [&] { model_->loadAll(); });
    resize(1100, 600);
}

void Tfrm_teste::localizar()
{
    // The trimmed text picks the query: empty reloads every invoice, anything else loads by that
    // number.
    const QString number = search_->text().trimmed();
    ui::guarded(ctx_, [&] {
        if (number.isEmpty()) model_->loadAll();
        else model_->loadNumber(number);
    });
}

void Tfrm_teste::ordenar(int section)
{
    // QList::value gives a default entry for a section past the column list; invoiceListOrder
    // decides whether the column may sort, and a refused column leaves the rows as they are.
    const QString column = invoiceListColumns().value(section).column;
    if (!invoiceListOrder(column)) return;
    ui::guarded(ctx_, [&] { model_->loadAll(column); });
}

void Tfrm_teste::gravar()
{
    // The invoice id and column are taken before posting, because the reload below rebuilds the
    // rows and the old row number may point elsewhere.
    const qint64 id = model_->idAt(grid_->currentIndex().row());
    const int col = std::max(0, grid_->currentIndex().column());
    QString error;
    bool posted = false;
    // A failure inside guarded ends here with no further message; a post that returns false shows
    // the error text it filled.
    if (!ui::guarded(ctx_, [&] { posted = model_->post(&error); })) return;
    if (!posted) {
        ctx_.messages->warning(error);
        return;
    }
    // The reload goes through localizar, so the search box still filters the list; rowOfId gives
    // -1 when the posted invoice is no longer listed, and the cursor is then left where the reload
    // put it.
    ui::guarded(ctx_, [&] { localizar(); });
    const int row = model_->rowOfId(id);
    if (row >= 0) grid_->setCurrentIndex(model_->index(row, col));
    ctx_.messages->info(QStringLiteral("Dados inseridos com sucesso !"));
}

void Tfrm_teste::cancelar()
{
    // model_->cancel() runs outside ui::guarded; the message is shown after it returns.
    model_->cancel();
    ctx_.messages->info(QStringLiteral("Cancelamento efetuado com sucesso !"));
}

void Tfrm_teste::repararCidade()
{
    // The city search runs modally on the stack; each pick it reports goes through cityPicked to
    // the row current at that moment.
    customers::Tfrm_cidade search(ctx_, [this](const customers::City &c) { cityPicked(c); }, this);
    search.exec();
}

void Tfrm_teste::cityPicked(const customers::City &city)
{
    // With no current row the picked city is dropped.
    const int row = grid_->currentIndex().row();
    if (row < 0) return;
    model_->applyCity(row, city);
}

} // namespace zol::app
