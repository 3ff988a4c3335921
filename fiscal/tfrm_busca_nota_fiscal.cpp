/*
 * Searches NOTA_FISCAL by invoice number, vehicle plate or emission period and lists the matches
 * in a grid, from which the caller's actions run on the chosen invoice. findInvoices builds the
 * statement from whichever boxes are filled and returns cells already formatted as text. The
 * window reads its boxes, calls findInvoices and fills the grid, whose hidden column 19 holds
 * TNF_ID. selectedId turns the current row into that id. openSelected and the three event buttons
 * pass it to the opener's Actions, or to the event window when an action is absent.
 */
#include "fiscal/tfrm_busca_nota_fiscal.h"

#include "common/key_filters.h"
#include "common/money_text.h"
#include "data/database.h"
#include "fiscal/invoice_rules.h"
#include "fiscal/tfrm_nfe_eventos.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace zol::fiscal {

using data::Query;
using data::Transaction;
using vehicles::detail::button;

namespace {

// Sets both the select list and the cell order: 19 shown columns, then TNF_ID at index 19 and
// TNF_DATA_SAIDA_ENTRADA at index 20, matching the grid columns set in the constructor.
const QStringList kColumns = {
    QStringLiteral("TNF_N_NOTA"), QStringLiteral("TNF_ENTRADA"), QStringLiteral("TNF_SAIDA"), QStringLiteral("TNF_COD_CFOP"),
    QStringLiteral("TNF_DATA_EMISSAO"), QStringLiteral("TNF_NOME_RSOCIAL"), QStringLiteral("TNF_DESCRICAO_PRODUTO"),
    QStringLiteral("TNF_VLR_ICMS"), QStringLiteral("TNF_VLR_TT_NOTA"), QStringLiteral("TNF_NOME_BAIEIRO"),
    QStringLiteral("TNF_CANCELADA"), QStringLiteral("TNF_MOTIVO_CANCEL"), QStringLiteral("TNF_PROTOCOLO"),
    QStringLiteral("TNF_DADOS_PROTOCOLO"), QStringLiteral("TNF_STATUS_NFE"), QStringLiteral("TNF_RECIBO"),
    QStringLiteral("TNF_DT_PROTOCOLO_CANCEL"), QStringLiteral("TNF_PROTOCOLO_CANCEL"), QStringLiteral("TNF_ID_KEY_ACESSO"),
    QStringLiteral("TNF_ID"), QStringLiteral("TNF_DATA_SAIDA_ENTRADA")};

// Converts one column of the current row into the text the grid shows.
QString cellOf(const Query &q, const QString &column)
{
    if (column == QLatin1String("TNF_VLR_ICMS") || column == QLatin1String("TNF_VLR_TT_NOTA"))
        return q.isNull(column) ? QString() : formatMoney(Money::fromDouble(q.number(column)));
    if (column == QLatin1String("TNF_DATA_EMISSAO") || column == QLatin1String("TNF_DATA_SAIDA_ENTRADA")) {
        const QDate d = q.date(column);
        // An invalid or null date shows as empty.
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    return q.text(column).trimmed();
}

// An empty date box, or one the mask left as "  /  /    ".
bool dateBoxEmpty(const QString &text)
{
    // Any character other than a space or slash means the box was typed into. An empty string
    // counts as empty.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('/')) return false;
    return true;
}

} // namespace

std::optional<QList<QStringList>> findInvoices(data::Database &store, const InvoiceSearch &s)
{
    const bool number = !s.number.trimmed().isEmpty(), plate = !s.plate.trimmed().isEmpty();
    // period needs both dates, while someDate is true with just one, which rules out every
    // statement-building branch. Example: a number and only the "de" date give number true,
    // someDate true and period false, so the result is nullopt.
    const bool period = s.from.isValid() && s.to.isValid(), someDate = s.from.isValid() || s.to.isValid();
    QString where;
    // Only four combinations build a statement. A number with a plate and no dates, or all boxes
    // empty, also return nothing.
    if (number && !plate && !someDate) where = QStringLiteral("TNF_N_NOTA = :nota");
    else if (!number && plate && !someDate) where = QStringLiteral("(TNF_COD_PRODUTO = :placa or TNF_COD_PRODUTO = :hifen)");
    else if (!number && !plate && period) where = QStringLiteral("TNF_DATA_EMISSAO between :de and :ate");
    else if (number && plate && period)
        where = QStringLiteral("TNF_DATA_EMISSAO between :de and :ate and TNF_N_NOTA = :nota and "
                               "(TNF_COD_PRODUTO = :placa or TNF_COD_PRODUTO = :hifen)");
    else return std::nullopt;
    Transaction t(store);
    Query q(t, QStringLiteral("select ") + kColumns.join(QStringLiteral(", ")) + QStringLiteral(" from NOTA_FISCAL where ") + where +
                   QStringLiteral(" order by TNF_N_NOTA"),
            QStringLiteral("busca de notas fiscais"));
    if (number) q.bind(QStringLiteral("nota"), s.number.trimmed());
    // A plate is matched in both its stored form and its hyphenated form, so either way of
    // recording it is found.
    if (plate) q.bind(QStringLiteral("placa"), storedPlate(s.plate)).bind(QStringLiteral("hifen"), hyphenatedPlate(s.plate));
    // Through between, the period includes both of its end dates.
    if (period) q.bind(QStringLiteral("de"), s.from).bind(QStringLiteral("ate"), s.to);
    q.exec();
    QList<QStringList> rows;
    while (q.next()) {
        QStringList cells;
        // Each row keeps kColumns' order, so grid cells line up by index.
        for (const QString &c : kColumns) cells << cellOf(q, c);
        rows << cells;
    }
    return rows;
}

Tfrm_busca_nota_fiscal::Tfrm_busca_nota_fiscal(ui::AppContext &ctx, Actions actions, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("Tfrm_busca_nota_fiscal"));
    setWindowTitle(QStringLiteral("Busca Nota Fiscal"));
    setTitle(QStringLiteral("Busca Nota Fiscal"));
    setModal(true);
    auto *layout = new QVBoxLayout(content());
    auto *boxes = new QHBoxLayout;
    // Reparents each box to the content widget and records it by object name so box() can find it
    // later. It returns the box so the call can be wrapped.
    auto add = [&](const QString &name, const QString &caption, QLineEdit *e) {
        e->setParent(content());
        e->setObjectName(name);
        edits_.insert(name, e);
        boxes->addWidget(new QLabel(caption, content()));
        boxes->addWidget(e);
        return e;
    };
    // The number and plate boxes are tied to their NOTA_FISCAL columns; the date boxes get the
    // date key filter instead.
    ui::limitToStoreColumn(add(QStringLiteral("edtNumero"), QStringLiteral("Digite o número da Nota Fiscal"), new ui::UpperCaseEdit),
                           QStringLiteral("NOTA_FISCAL"), QStringLiteral("TNF_N_NOTA"));
    ui::DateKeyFilter::install(add(QStringLiteral("edtDe"), QStringLiteral("ou o intervalo de dias, de"), new QLineEdit));
    ui::DateKeyFilter::install(add(QStringLiteral("edtAte"), QStringLiteral("até"), new QLineEdit));
    ui::limitToStoreColumn(add(QStringLiteral("edtPlaca"), QStringLiteral("ou o Placa do Veículo"), new ui::UpperCaseEdit),
                           QStringLiteral("NOTA_FISCAL"), QStringLiteral("TNF_COD_PRODUTO"));
    auto *find = button(content(), QStringLiteral("sbBuscar"), QStringLiteral("Buscar"));
    boxes->addWidget(find);
    layout->addLayout(boxes);

    grid_ = new ui::Grid(content());
    grid_->setObjectName(QStringLiteral("dbgNotaFiscal"));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // Twenty-one columns in kColumns' order; the last two are hidden below.
    grid_->setColumns({{QStringLiteral("Nota"), 60}, {QStringLiteral("E"), 20}, {QStringLiteral("S"), 20},
                       {QStringLiteral("CFOP"), 45}, {QStringLiteral("Emissão"), 80}, {QStringLiteral("Nome/Razão Social"), 200},
                       {QStringLiteral("Descrição"), 200}, {QStringLiteral("ICMS"), 80, right},
                       {QStringLiteral("Valor Total"), 90, right}, {QStringLiteral("Tutor da NF"), 120},
                       {QStringLiteral("Cancelada"), 60}, {QStringLiteral("Motivo Cancelamento"), 150},
                       {QStringLiteral("Protocolo"), 120}, {QStringLiteral("Dados do Protocolo"), 120},
                       {QStringLiteral("Status NF-e"), 90}, {QStringLiteral("Recibo"), 110},
                       {QStringLiteral("Data Protocolo de Cancelamento"), 150}, {QStringLiteral("Protocolo de Cancelamento"), 150},
                       {QStringLiteral("Chave de Acesso"), 300}, {QStringLiteral("TNF_ID"), 40}, {QStringLiteral("Saída"), 75}});
    // Hides TNF_ID, which selectedId and runEvent still read, and the exit/entry date.
    grid_->setColumnHidden(19, true);
    grid_->setColumnHidden(20, true);
    layout->addWidget(grid_, 1);

    auto *buttons = new QHBoxLayout;
    auto *open = button(content(), QStringLiteral("sbAbrir"), QStringLiteral("Abrir NF"));
    auto *protocol = button(content(), QStringLiteral("sbConsultarProtocolo"), QStringLiteral("Consultar &Protocolo"));
    auto *letter = button(content(), QStringLiteral("sbCartaCorrecao"), QStringLiteral("&Carta de Correção"));
    auto *cancel = button(content(), QStringLiteral("sbCancelarNota"), QStringLiteral("Cancelar &Nota Fiscal"));
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(protocol);
    buttons->addWidget(letter);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, [this] { search(); });
    connect(open, &QPushButton::clicked, this, &Tfrm_busca_nota_fiscal::openSelected);
    // Each event button passes its event kind and its matching optional action. runEvent then
    // chooses between that action and the event window.
    connect(protocol, &QPushButton::clicked, this, [this] { runEvent(int(InvoiceEvent::Query), actions_.protocol); });
    connect(letter, &QPushButton::clicked, this,
            [this] { runEvent(int(InvoiceEvent::CorrectionLetter), actions_.correctionLetter); });
    connect(cancel, &QPushButton::clicked, this, [this] { runEvent(int(InvoiceEvent::Cancel), actions_.cancel); });
    new ui::EnterAsTab(this);
    resize(1100, 520);
}

bool Tfrm_busca_nota_fiscal::search()
{
    InvoiceSearch s;
    s.number = box(QStringLiteral("edtNumero"))->text();
    s.plate = box(QStringLiteral("edtPlaca"))->text();
    // An empty box leaves its date null. A filled box must parse, or the search stops before any
    // query, with readDateBox given the messages to report the problem.
    for (const auto &[name, date] : {std::pair{QStringLiteral("edtDe"), &s.from}, std::pair{QStringLiteral("edtAte"), &s.to}}) {
        QLineEdit *e = box(name);
        if (dateBoxEmpty(e->text())) continue;
        if (!ui::readDateBox(*ctx_.messages, e, date)) return false;
    }
    std::optional<QList<QStringList>> rows;
    // guarded returns false when the query fails, and the grid then keeps its previous rows.
    if (!ui::guarded(ctx_, [&] { rows = findInvoices(*ctx_.store, s); })) return false;
    // nullopt means an unsupported combination of boxes, not an empty result. An empty result
    // clears the grid without any warning.
    if (!rows) {
        ctx_.messages->warning(QStringLiteral("Favor conferir se os campos estão preenchidos corretamente para efetuar a busca !"));
        return false;
    }
    grid_->clearRows();
    for (const QStringList &cells : *rows) grid_->addRow(cells);
    // Selecting the first row gives the buttons a current invoice right after a search.
    if (grid_->rowCount() > 0) grid_->selectRow(0);
    return true;
}

std::optional<qint64> Tfrm_busca_nota_fiscal::selectedId() const
{
    const int r = grid_->currentRow();
    // No current row, or one out of range, yields no id.
    if (r < 0 || r >= grid_->rowCount()) return std::nullopt;
    bool ok = false;
    // A cell that does not parse as an integer also yields no id.
    const qint64 id = grid_->cell(r, 19).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

void Tfrm_busca_nota_fiscal::openSelected()
{
    // Without an open action the window only reports this and stays open.
    if (!actions_.open) {
        ctx_.messages->info(QStringLiteral("Janela em construção."));
        return;
    }
    const auto id = selectedId();
    // With no selection the click does nothing.
    if (!id) return;
    try {
        actions_.open(*id);
    } catch (const std::exception &) {
        ctx_.messages->error(QStringLiteral("Erro na Busca, por favor refazer !"));
        return;
    }
    accept();
}

void Tfrm_busca_nota_fiscal::runEvent(int kind, const std::function<void(qint64)> &action)
{
    const auto id = selectedId();
    // A given action runs only when an invoice is selected. Without a selection the click does
    // nothing, and the event window is not opened.
    if (action) {
        if (id) action(*id);
        return;
    }
    // Without an action, the event window opens even with no selection, and the cancelled callback
    // is handed on. A false return stops here.
    if (!openInvoiceEventWindow(ctx_, InvoiceEvent(kind), id, this, actions_.cancelled)) return;
    // the list shows what the window changed, on the same invoice
    if (kind != int(InvoiceEvent::Cancel) || grid_->rowCount() == 0 || !search()) return;
    // After the refreshed search, the row with the same TNF_ID is selected again. If that row is
    // gone, the first row stays selected.
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->cell(r, 19).toLongLong() == *id) grid_->selectRow(r);
}

} // namespace zol::fiscal
