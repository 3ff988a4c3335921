/*
 * Edits, in a modal window, the return codes and rates of one bank, held in rows_ and shown in a
 * QTableWidget. reload reads the rows through the logic, and fill rebuilds every grid item from
 * rows_. editRow_ marks the single row open for typing, and only its code and rate cells are
 * editable. Navigation, insert, edit and delete do nothing while editing() is true. save reads the
 * open row's cells, hands them to the logic and reloads positioned on the saved id. cancel
 * reloads, which drops any unsaved row. Each logic call runs inside ui::guarded.
 */
#include "payables/tfrm_retorno.h"

#include "payables/tfrm_banco.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zol::payables {

using vehicles::detail::button;

namespace {

// Background of the second, fourth and later rows of the grid.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
// Grid column order, matching the header labels set in the constructor.
enum Column { ColId, ColBank, ColCode, ColRate };

// Every key typed in the grid comes out upper case.
class UpperCaseDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new ui::UpperCaseEdit(parent);
        ui::noTextColumn(e);   // a code or a rate
        // Codes and rates are typed into an upper-case edit of at most 12 characters.
        e->setMaxLength(12);
        return e;
    }
};

} // namespace

Tfrm_retorno::Tfrm_retorno(ui::AppContext &ctx, const QString &bank, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx), bank_(bank.trimmed())
{
    setObjectName(QStringLiteral("Tfrm_retorno"));
    setWindowTitle(QStringLiteral("ZOL Integrated Manager"));
    setTitle(kProgramShortName + QStringLiteral(" -   Cadastro das Taxas de Retorno"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *bar = new QHBoxLayout;
    auto *first = button(content(), QStringLiteral("nbFirst"), QStringLiteral("|<"));
    auto *prior = button(content(), QStringLiteral("nbPrior"), QStringLiteral("<"));
    auto *next = button(content(), QStringLiteral("nbNext"), QStringLiteral(">"));
    auto *last = button(content(), QStringLiteral("nbLast"), QStringLiteral(">|"));
    for (QPushButton *b : {first, prior, next, last}) {
        b->setFixedWidth(32);
        bar->addWidget(b);
    }
    auto *insertButton = button(content(), QStringLiteral("sbInserir"), QStringLiteral("&Inserir"));
    auto *editButton = button(content(), QStringLiteral("sbEditar"), QStringLiteral("&Editar"));
    auto *saveButton = button(content(), QStringLiteral("sbSalvar"), QStringLiteral("&Salvar"));
    auto *deleteButton = button(content(), QStringLiteral("sbExcluir"), QStringLiteral("&Excluir"));
    auto *cancelButton = button(content(), QStringLiteral("sbCancelar"), QStringLiteral("&Cancelar"));
    auto *closeButton = button(content(), QStringLiteral("sbSair"), QStringLiteral("    Sai&r"));
    for (QPushButton *b : {insertButton, editButton, saveButton, deleteButton, cancelButton}) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(closeButton);
    layout->addLayout(bar);

    grid_ = new QTableWidget(content());
    grid_->setObjectName(QStringLiteral("dbgRetorno"));
    grid_->setColumnCount(4);
    grid_->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Banco"), QStringLiteral("Retorno (R)"),
                                      QStringLiteral("Taxa (%)")});
    const int widths[] = {80, 50, 100, 100};
    for (int c = 0; c < 4; ++c) grid_->setColumnWidth(c, widths[c]);
    grid_->verticalHeader()->hide();
    grid_->setItemDelegate(new UpperCaseDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Highlight, Qt::black);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    grid_->setPalette(palette);
    layout->addWidget(grid_, 1);

    // Clamps the target row into the grid: "<" on row 0 asks for -1 and stays on 0, and ">" on the
    // last row stays there.
    auto go = [this](int row) {
        if (editing() || grid_->rowCount() == 0) return;
        grid_->setCurrentCell(std::clamp(row, 0, grid_->rowCount() - 1), ColCode);
    };
    connect(first, &QPushButton::clicked, this, [go] { go(0); });
    connect(prior, &QPushButton::clicked, this, [this, go] { go(grid_->currentRow() - 1); });
    connect(next, &QPushButton::clicked, this, [this, go] { go(grid_->currentRow() + 1); });
    connect(last, &QPushButton::clicked, this, [this, go] { go(grid_->rowCount() - 1); });
    connect(insertButton, &QPushButton::clicked, this, &Tfrm_retorno::insert);
    connect(editButton, &QPushButton::clicked, this, &Tfrm_retorno::edit);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, &Tfrm_retorno::remove);
    connect(cancelButton, &QPushButton::clicked, this, &Tfrm_retorno::cancel);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    // Table upgrades run before the first reload reads the rates.
    ui::guarded(ctx_, [&] { logic_.upgradeTables(); });
    reload(0);
    resize(420, 360);
}

void Tfrm_retorno::reload(qint64 locateId)
{
    // rows_ is emptied before the guarded query, so a failed query leaves an empty grid.
    rows_.clear();
    ui::guarded(ctx_, [&] { rows_ = logic_.returnRates(bank_); });
    // Any open edit is dropped, including a new row that was never saved, because rows_ was just
    // reread.
    editRow_ = -1;
    fill();
    // If no row has locateId, the first row becomes current.
    int row = rows_.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == locateId) row = i;
    if (row >= 0) grid_->setCurrentCell(row, ColCode);
}

void Tfrm_retorno::fill()
{
    // Setting the count to 0 first deletes every old item before the rows are rebuilt.
    grid_->setRowCount(0);
    grid_->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const ReturnRate &rate = rows_[r];
        // A row that is not yet saved has id 0 and shows an empty ID cell.
        const QStringList cells = {rate.id ? QString::number(rate.id) : QString(), rate.bank, rate.code, rate.rate};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // only the row being edited takes typing, in its code and rate
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (r == editRow_ && (c == ColCode || c == ColRate)) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c != ColBank) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // even record numbers in money green
            if (r % 2 == 1) item->setBackground(kMoneyGreen);
            grid_->setItem(r, c, item);
        }
    }
    // The grid accepts typing only while a row is open; otherwise every edit trigger is off.
    grid_->setEditTriggers(editRow_ >= 0 ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void Tfrm_retorno::insert()
{
    if (editing()) return;
    ReturnRate row;
    row.bank = bank_;
    // The new row is appended with this bank and an empty id, code and rate, and it becomes the
    // open row.
    rows_ << row;
    editRow_ = int(rows_.size()) - 1;
    fill();
    grid_->setCurrentCell(editRow_, ColCode);
    grid_->setFocus();
}

void Tfrm_retorno::edit()
{
    if (editing()) return;
    const int row = grid_->currentRow();
    if (row < 0 || row >= rows_.size()) return;
    editRow_ = row;
    fill();
    grid_->setCurrentCell(editRow_, ColCode);
    grid_->setFocus();
}

bool Tfrm_retorno::save()
{
    if (!editing()) return false;
    // a cell still open takes what was typed
    grid_->setCurrentCell(editRow_, ColId);
    // The row is copied, so rows_ keeps the old values if the save fails.
    ReturnRate row = rows_[editRow_];
    row.code = grid_->item(editRow_, ColCode)->text().trimmed();
    row.rate = grid_->item(editRow_, ColRate)->text().trimmed();
    BankRegister::ReturnField focus = BankRegister::ReturnField::None;
    std::optional<qint64> id;
    ui::guarded(ctx_, [&] { id = logic_.saveReturnRate(row, &focus); });
    if (!id) {
        // The focus goes to the rate column when the logic names the rate, and to the code column
        // for any other field.
        grid_->setCurrentCell(editRow_, focus == BankRegister::ReturnField::Rate ? ColRate : ColCode);
        return false;
    }
    // Reloading on the returned id makes the saved row current and closes editing.
    reload(*id);
    return true;
}

void Tfrm_retorno::remove()
{
    if (editing()) return;
    const int row = grid_->currentRow();
    if (row < 0 || row >= rows_.size()) return;
    const qint64 id = rows_[row].id;
    // The current row is deleted by its id. The reload then returns to the first row.
    ui::guarded(ctx_, [&] { logic_.removeReturnRate(id); });
    reload(0);
}

void Tfrm_retorno::cancel()
{
    // While editing, the open row's id is kept, so an existing row stays current; a new row has id
    // 0 and the grid goes back to its first row. The message is shown even when nothing was being
    // edited.
    const qint64 id = editing() ? rows_[editRow_].id : 0;
    reload(id);
    ctx_.messages->info(QStringLiteral("Cancelamento efetuado com sucesso !"));
}

} // namespace zol::payables
