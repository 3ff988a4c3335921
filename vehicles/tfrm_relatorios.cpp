/*
 * Shows a modal chooser with five radio buttons, one per report. The "Imprimir" button runs print.
 * print refuses every option but the first unless the session level is privileged. It then builds
 * the chosen report from the input given at construction and sends it either to the output hook or
 * to a preview. The expense totals of the listed fichas are recomputed before the cost report
 * reads them. Failures are reported in two ways: the audit and the adverts show the exception's
 * own text, and the other three show a fixed message.
 */
#include "vehicles/tfrm_relatorios.h"

#include "common/levels.h"
#include "data/database.h"
#include "ui/app_context.h"
#include "ui/guarded.h"
#include "ui/report_environment.h"
#include "vehicles/costs.h"
#include "vehicles/trel_anuncios.h"
#include "vehicles/trel_auditoria_vendas.h"
#include "vehicles/trel_custos_veiculo.h"
#include "vehicles/trel_listagem_veiculos.h"
#include "vehicles/trel_vendas_simplificado.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

// The ficha of each row is collected in grid order, and then all of them are recomputed inside one
// transaction. An empty list returns before any transaction is opened. If the recompute throws,
// the commit is never reached.
void recomputeListedExpenses(data::Database &store, const QList<StockRow> &rows)
{
    if (rows.isEmpty()) return;
    QList<int> fichas;
    fichas.reserve(rows.size());
    for (const StockRow &r : rows) fichas << int(r.ficha);
    data::Transaction t(store);
    recomputeExpenseTotals(t, fichas);
    t.commit();
}

// Only the sold list carries the period, taken from the boxes with spaces trimmed. For example,
// boxes " X " and "Y " give "VENDIDOS DE X A Y". The stock list gives "ESTOQUE".
QString Tfrm_relatorios::listCaption(const StockPrintInput &input)
{
    switch (input.list.kind) {
    case StockQuery::Kind::Sold:
        return QStringLiteral("VENDIDOS DE ") + input.periodFrom.trimmed() + QStringLiteral(" A ") + input.periodTo.trimmed();
    case StockQuery::Kind::Bought: return QStringLiteral("COMPRADOS");
    case StockQuery::Kind::Stock: break;
    }
    return QStringLiteral("ESTOQUE");
}

Tfrm_relatorios::Tfrm_relatorios(ui::AppContext &ctx, StockPrintInput input, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), input_(std::move(input))
{
    setObjectName(QStringLiteral("Tfrm_relatorios"));
    setWindowTitle(QStringLiteral("Impressões"));
    setTitle(QStringLiteral("Impressões"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *group = new QGroupBox(QStringLiteral(" Selecione o relatório"), content());
    group->setObjectName(QStringLiteral("rgRelatorio"));
    auto *gl = new QVBoxLayout(group);
    // The order of this list must match the Option enum, because option() turns the index of the
    // checked button into an Option. Spaces are dropped from the object names, so "Vendas
    // Simplificado" becomes "rbVendasSimplificado".
    const char *names[] = {"Vendedor", "Gerencia", "Diretoria", "Anuncio", "Vendas Simplificado"};
    for (const char *n : names) {
        auto *b = new QRadioButton(QString::fromLatin1(n), group);
        b->setObjectName(QStringLiteral("rb") + QString::fromLatin1(n).remove(u' '));
        gl->addWidget(b);
        options_ << b;
    }
    // The first option starts checked, so print always has a choice after construction.
    options_[0]->setChecked(true);
    layout->addWidget(group);
    auto *printButton = detail::button(content(), QStringLiteral("sbImprimir"), QStringLiteral("Imprimir"));
    layout->addWidget(printButton);
    connect(printButton, &QPushButton::clicked, this, &Tfrm_relatorios::print);
    resize(300, 260);
}

// The enum value is used directly as the button index.
void Tfrm_relatorios::setOption(Option option) { options_[int(option)]->setChecked(true); }

Tfrm_relatorios::Option Tfrm_relatorios::option() const
{
    for (int i = 0; i < options_.size(); ++i)
        if (options_[i]->isChecked()) return Option(i);
    // This is reached only if no button is checked, and then it falls back to the unprivileged
    // listing.
    return Option::Vendedor;
}

void Tfrm_relatorios::send(const reports::Report &report, QWidget *parent)
{
    // When an output hook is set, the report goes only to the hook, and no preview opens.
    if (output_) output_(report);
    else report.preview(parent);
}

void Tfrm_relatorios::print()
{
    const Option chosen = option();
    // needsPrivilege is true for every option but Vendedor. A refused user gets a warning, and no
    // report is built.
    if (needsPrivilege(chosen) && !isPrivilegedLevel(ctx_.session.levelName)) {
        ctx_.messages->warning(QStringLiteral("Sinto muito, você não tem permissão para acessar esta tela !"));
        return;
    }
    const auto env = ui::reportEnvironment(ctx_);
    // the audit and the adverts show what went wrong in the error box
    auto plain = [this](const std::function<void()> &print) {
        try {
            ui::guarded(ctx_, print);
        } catch (const std::exception &e) {
            ctx_.messages->error(QString::fromUtf8(e.what()));
        }
    };
    switch (chosen) {
    case Option::Diretoria:
        plain([&] {
            const QString company = ctx_.session.company(QStringLiteral("TEP_RAZAOSOCIAL"));
            // The company setting TEP_RAZAOSOCIAL is preferred, and the session's company name is
            // used when that setting is empty.
            send(Trel_auditoria_vendas(*ctx_.store, input_.list, company.isEmpty() ? ctx_.session.companyName : company, env), this);
        });
        return;
    case Option::Anuncio:
        plain([&] { send(Trel_anuncios(*ctx_.store, input_.list, env), this); });
        return;
    default: break;
    }
    // the salesmen's listing, the cost report and the simplified sales say
    // only that the report failed
    QWidget *parent = this;
    try {
        switch (chosen) {
        case Option::Vendedor: send(Trel_listagem_veiculos(input_.rows, env), parent); break;
        case Option::Gerencia:
            // The totals must be current before the cost report reads TFA_TT_DESPESA from the
            // store.
            recomputeListedExpenses(*ctx_.store, input_.rows);
            send(Trel_custos_veiculo(*ctx_.store, input_.list, listCaption(input_), env), parent);
            break;
        case Option::VendasSimplificado:
            // The parent widget is read before close() so that the preview hangs off the window
            // that opened the chooser, not off the closed chooser.
            parent = parentWidget();
            close();
            send(Trel_vendas_simplificado(input_.rows, input_.periodFrom, input_.periodTo, env), parent);
            break;
        default: break;
        }
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Problemas com o relatório, contacte suporte ZOL !"));
    }
}

} // namespace zol::vehicles
