/*
 * Builds the cashier dialog shared by sales and purchases, and the two entry points that open it.
 * CashierWindow owns a Cashier built over its settlement context and shows the operation value,
 * total and balance in read-only boxes, with the saved rows listed in a grid. Choosing a kind and
 * pressing the receive button opens that kind's window modally; afterwards refresh reloads
 * everything from cashier_.load(). Reversal acts on the id taken from the last clicked row, and
 * the balance is saved through the cashier whenever the dialog finishes. openCashier checks the
 * operation value and tints the caller's close colour while the dialog runs.
 */
#include "settlement/tfrm_caixa.h"

#include "settlement/tfrm_receber_kinds.h"
#include "settlement/tfrm_receber_veiculo.h"
#include "settlement/trel_receber_promissoria_boleto.h"
#include "ui/app_context.h"
#include "ui/grid.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace zol::settlement {

using vehicles::detail::button;

namespace {

// Read-only and right-aligned: these boxes are filled only by the constructor and refresh.
QLineEdit *amountBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(140);
    return e;
}

} // namespace

CashierWindow::CashierWindow(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), context_(context), cashier_(ctx, context_)
{
    // The side is read once; titles, labels, the kind list and the promissory note button all
    // follow it.
    const bool sale = context_.side == Side::Sale;
    setModal(true);
    setTitle(sale ? QStringLiteral("Caixa - Recebimento") : QStringLiteral("Caixa - Pagamento"));
    QWidget *c = content();
    auto *outer = new QVBoxLayout(c);

    auto *boxes = new QGridLayout;
    operation_ = amountBox(c, QStringLiteral("edtValorOperacao"));
    total_ = amountBox(c, QStringLiteral("edtTotalRecebido"));
    balance_ = amountBox(c, QStringLiteral("edtSaldo"));
    balanceLabel_ = new QLabel(QStringLiteral("Saldo"), c);
    balanceLabel_->setObjectName(QStringLiteral("lblSaldo"));
    boxes->addWidget(new QLabel(QStringLiteral("Valor da Operação"), c), 0, 0);
    boxes->addWidget(new QLabel(sale ? QStringLiteral("Total Recebido") : QStringLiteral("Total Pago"), c), 0, 1);
    boxes->addWidget(balanceLabel_, 0, 2);
    boxes->addWidget(operation_, 1, 0);
    boxes->addWidget(total_, 1, 1);
    boxes->addWidget(balance_, 1, 2);
    boxes->setColumnStretch(3, 1);
    outer->addLayout(boxes);

    auto *group = new QGroupBox(sale ? QStringLiteral("Forma de recebimento:") : QStringLiteral("Forma de pagamento:"), c);
    group->setObjectName(QStringLiteral("gbForma"));
    auto *line = new QHBoxLayout(group);
    kinds_ = new QComboBox(group);
    kinds_->setObjectName(QStringLiteral("cbForma"));
    // The combo's current text is what kindWindow matches against, so these texts must equal the
    // names tested there.
    kinds_->addItems(Cashier::kinds(context_.side));
    kinds_->setMaxVisibleItems(15);
    kinds_->setMinimumWidth(180);
    auto *receiveButton = button(group, QStringLiteral("sbReceber"), sale ? QStringLiteral("Receber") : QStringLiteral("Pagar"));
    auto *reverseButton = button(group, QStringLiteral("sbEstornar"), QStringLiteral("Estornar"));
    line->addWidget(kinds_);
    line->addWidget(receiveButton);
    if (sale) {
        // Only sales get the promissory note button.
        auto *notes = button(group, QStringLiteral("sbPromissoria"), QStringLiteral("Promissória"));
        line->addWidget(notes);
        connect(notes, &QPushButton::clicked, this, &CashierWindow::printNotes);
    }
    line->addWidget(reverseButton);
    line->addStretch();
    outer->addWidget(group);

    outer->addWidget(new QLabel(QStringLiteral("Valores informados:"), c));
    grid_ = new ui::Grid(c);
    grid_->setObjectName(QStringLiteral("sgValores"));
    // The ID column is read back by selectRow, so it must stay column 0.
    grid_->setColumns({{QStringLiteral("ID"), 40},
                       {QStringLiteral("Descrição"), 700},
                       {QStringLiteral("Valor"), 70, Qt::AlignRight | Qt::AlignVCenter}});
    outer->addWidget(grid_, 1);

    connect(receiveButton, &QPushButton::clicked, this, &CashierWindow::receive);
    connect(reverseButton, &QPushButton::clicked, this, &CashierWindow::reverse);
    // Clicking any cell records that row's id for reverse.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row) { selectRow(row); });
    // GravarSaldo when the cashier closes
    connect(this, &QDialog::finished, this, [this] { cashier_.saveBalanceOnClose(); });

    // Only this box comes from the caller; the other boxes are filled by refresh.
    operation_->setText(context_.operationValue.trimmed());
    refresh();
    resize(1000, 480);
}

void CashierWindow::refresh()
{
    grid_->clearRows();
    // The selection is cleared before reloading, so reverse never targets a row from before the
    // refresh. When load fails the grid stays empty and the boxes keep their previous text.
    selectedId_ = 0;
    const auto st = cashier_.load();
    if (!st) return;
    for (const CashierRow &r : st->rows) grid_->addRow({QString::number(r.id), r.description, amountText(r.value)});
    vehicles::detail::widenColumnsToContents(grid_);
    total_->setText(amountText(st->total));
    balance_->setText(amountText(st->balance));
    balanceLabel_->setText(st->balanceLabel());
}

QDialog *CashierWindow::kindWindow(const QString &kind)
{
    KindWindow *w = nullptr;
    // The vehicle window is not a KindWindow, so it is wired to its own saved signal and returned
    // on its own.
    if (kind == QLatin1String("AUTOMOVEL")) {
        auto *v = new Tfrm_receber_veiculo(cashier_, this);
        connect(v, &Tfrm_receber_veiculo::saved, this, &CashierWindow::refresh);
        return v;
    }
    if (kind == QLatin1String("DINHEIRO")) w = new Tfrm_receber_dinheiro(cashier_, this);
    else if (kind == QLatin1String("CHEQUE")) w = new Tfrm_receber_cheque(cashier_, this);
    else if (kind == QLatin1String("DEPOSITO") || kind == QLatin1String("DOC") || kind == QLatin1String("TED") ||
             kind == QLatin1String("TRANSFERENCIA"))
        w = new Tfrm_receber_transferencia(cashier_, kind, this);
    else if (kind == QLatin1String("OUTROS")) w = new Tfrm_receber_outros(cashier_, this);
    else if (context_.side == Side::Sale && kind == QLatin1String("FINANCIAMENTO")) w = new Tfrm_receber_financiamento(cashier_, this);
    else if (context_.side == Side::Sale &&
             (kind == QLatin1String("BOLETO") || kind == QLatin1String("CARTAO") || kind == QLatin1String("PROMISSORIA")))
        w = new Tfrm_receber_promissoria_boleto(cashier_, kind, this);
    if (w) connect(w, &KindWindow::saved, this, &CashierWindow::refresh);
    return w;
}

void CashierWindow::receive()
{
    // The dialog is parented to this window but owned here, and it is deleted once exec returns.
    // refresh runs whatever the user did, so the grid is reloaded even when the window closed
    // without saving.
    std::unique_ptr<QDialog> w(kindWindow(kinds_->currentText()));
    if (!w) return;
    w->exec();
    refresh();
}

void CashierWindow::selectRow(int row)
{
    // A negative row resets the selection to 0, and a non-numeric ID cell also gives 0.
    selectedId_ = row >= 0 ? grid_->cell(row, 0).toLongLong() : 0;
}

void CashierWindow::reverse()
{
    // Redrawn only when the cashier reports success; with nothing clicked, 0 is passed as the id.
    if (cashier_.reverse(selectedId_)) refresh();
}

void CashierWindow::printNotes()
{
    try {
        reports::ReportEnvironment env;
        // The report gets the context's clock and shows its messages as warnings.
        env.clock = [this] { return ctx_.clock->now(); };
        env.showMessage = [this](const QString &message) { ctx_.messages->warning(message); };
        Trel_receber_promissoria_boleto report(*ctx_.store, ctx_.session.companyCnpj, context_.ficha, ctx_.clock->today(), env);
        // A ficha without notes gets an info message and no preview.
        if (report.noteCount() == 0) {
            ctx_.messages->info(QStringLiteral("Nenhuma promissória para esta ficha."));
            return;
        }
        report.preview(this);
    } catch (const data::DbError &e) {
        // Only database errors are caught here.
        ctx_.messages->error(QStringLiteral("Erro no procedimento imprimir promissória !\n") + e.text());
    }
}

QString CashierWindow::operationText() const { return operation_->text(); }
QString CashierWindow::totalText() const { return total_->text(); }
QString CashierWindow::balanceText() const { return balance_->text(); }
QString CashierWindow::balanceLabel() const { return balanceLabel_->text(); }

Tfrm_receber_venda::Tfrm_receber_venda(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent)
    : CashierWindow(ctx, [&] {
          SettlementContext c = context;
          c.side = Side::Sale;
          return c;
      }(), parent)
{
    setObjectName(QStringLiteral("Tfrm_receber_venda"));
}

Tfrm_pagar_compra::Tfrm_pagar_compra(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent)
    : CashierWindow(ctx, [&] {
          SettlementContext c = context;
          c.side = Side::Purchase;
          return c;
      }(), parent)
{
    setObjectName(QStringLiteral("Tfrm_pagar_compra"));
}

namespace {

template <class Window>
bool openCashier(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent, const QString &missingValue)
{
    const QString value = context.operationValue.trimmed();
    // A blank value or exactly ",00" counts as missing; any other text, including "0,00", opens
    // the cashier.
    if (value.isEmpty() || value == QLatin1String(",00")) {
        ctx.messages->warning(missingValue);
        return false;
    }
    // The close colour changes only when the parent is a FramedWindow.
    auto *caller = qobject_cast<ui::FramedWindow *>(parent);
    if (caller) caller->setCloseColour(ui::kGreen);
    {
        // The inner block destroys the dialog before the colour is restored.
        Window w(ctx, context, parent);
        w.exec();
    }
    if (caller) caller->restoreCloseColour();
    // True whenever the dialog was shown, whether or not anything was recorded.
    return true;
}

} // namespace

bool openSaleCashier(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent)
{
    return openCashier<Tfrm_receber_venda>(ctx, context, parent, QStringLiteral("Favor informar o Valor da Venda !"));
}

bool openPurchaseCashier(ui::AppContext &ctx, const SettlementContext &context, QWidget *parent)
{
    return openCashier<Tfrm_pagar_compra>(ctx, context, parent, QStringLiteral("Favor informar o Valor da Compra !"));
}

} // namespace zol::settlement
