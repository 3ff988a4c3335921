/*
 * Maintains the CFOP table through a record editor, with a register tab and a description search
 * tab, and counts the invoices that use a CFOP. The constructor adds the IBS/CBS columns when
 * needed and binds each box to a CFOP column. It also hooks a check that refuses to delete or
 * renumber a CFOP referenced in NOTA_FISCAL. The editor's state decides which panel and buttons
 * are enabled. The search tab refills its grid as text is typed, and selecting a row locates that
 * CFOP in the editor and returns to the register tab.
 */
#include "fiscal/tfrm_cfop.h"

#include "data/database.h"
#include "data/like.h"
#include "fiscal/reform_taxes.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/record_editor.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QEvent>
#include <QtGui/QIntValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <tuple>

namespace zol::fiscal {

using vehicles::detail::button;

QList<QPair<int, QString>> searchCfops(data::Database &store, const QString &text)
{
    data::Transaction t(store);
    data::Query q(t,
                  QStringLiteral("select TNO_CFOP, TNO_NATUREZA_OP from CFOP where TNO_NATUREZA_OP like :texto") +
                      data::likeEscapeClause(store.backend()) + QStringLiteral(" order by TNO_NATUREZA_OP"),
                  QStringLiteral("pesquisa de CFOP"));
    // The description is matched as a contains pattern, upper-cased like the upper-case
    // description box, with the escape clause the store's backend needs for that pattern.
    q.bind(QStringLiteral("texto"), data::likeContains(text.toUpper())).exec();
    QList<QPair<int, QString>> out;
    while (q.next()) out.append({int(q.integer(QStringLiteral("TNO_CFOP"))), q.text(QStringLiteral("TNO_NATUREZA_OP"))});
    t.commit();
    return out;
}

namespace {

// Runs in the caller's transaction, so the editor's check counts invoices inside the same
// transaction as the change it guards.
int countUsing(data::Transaction &t, const QVariant &cfop)
{
    data::Query q(t, QStringLiteral("select count(*) as N from NOTA_FISCAL where TNF_COD_CFOP = :cfop"), QStringLiteral("CFOP em uso"));
    q.bind(QStringLiteral("cfop"), cfop).exec();
    // No result row counts as zero.
    return q.next() ? int(q.integer(QStringLiteral("N"))) : 0;
}

} // namespace

// A standalone count, wrapped in its own transaction.
int invoicesUsingCfop(data::Database &store, int cfop)
{
    data::Transaction t(store);
    const int n = countUsing(t, cfop);
    t.commit();
    return n;
}

Tfrm_cfop::Tfrm_cfop(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_cfop"));
    setTitle(QStringLiteral("ZOL -   Cadastro de CFOP"));
    // Runs before the editor is built, so the select * it loads returns the IBS/CBS columns that
    // the group below binds, even on an older database. A DbError here propagates to whoever opens
    // the window.
    ensureReformColumns(*ctx_.store);
    // Edits the CFOP table keyed by TNO_CFOP, browsing its rows in CFOP order.
    editor_ = new ui::RecordEditor(ctx_, *ctx_.store, QStringLiteral("CFOP"), {QStringLiteral("TNO_CFOP")},
                                   QStringLiteral("select * from CFOP order by TNO_CFOP"), this);
    auto *layout = new QVBoxLayout(content());
    tabs_ = new QTabWidget(content());
    tabs_->setObjectName(QStringLiteral("pcCFOP"));
    layout->addWidget(tabs_);

    // ---- "&Cadastro"
    auto *cadastro = new QWidget(tabs_);
    cadastro->setObjectName(QStringLiteral("tsCadastro"));
    auto *cl = new QVBoxLayout(cadastro);
    auto *nav = new QHBoxLayout;
    // Navigator buttons join the browse set, so they are disabled while a record is being edited.
    browseButtons_ << ui::addNavigator(nav, cadastro, editor_);
    nav->addStretch();
    cl->addLayout(nav);

    panel_ = new QWidget(cadastro);
    panel_->setObjectName(QStringLiteral("pnCampos"));
    auto *grid = new QGridLayout(panel_);
    // Places the caption above its box: the caption on row, the box on row + 1, spanning span
    // columns.
    auto labelled = [&](int row, int col, const QString &label, QLineEdit *edit, int span = 1) {
        grid->addWidget(new QLabel(label, panel_), row, col);
        grid->addWidget(edit, row + 1, col, 1, span);
    };
    cfop_ = new QLineEdit(panel_);
    cfop_->setObjectName(QStringLiteral("edtCFOP"));
    // Restricts typing to whole numbers from 1 to 9999.
    cfop_->setValidator(new QIntValidator(1, 9999, cfop_));
    auto *descricao = new ui::UpperCaseEdit(panel_);
    descricao->setObjectName(QStringLiteral("edtDescricao"));
    destaca_ = new QLineEdit(panel_);
    destaca_->setObjectName(QStringLiteral("edtDestacaICMS"));
    entrada_ = new QLineEdit(panel_);
    entrada_->setObjectName(QStringLiteral("edtEntradaSaida"));
    balanco_ = new QLineEdit(panel_);
    balanco_->setObjectName(QStringLiteral("edtEntraBalanco"));
    auto *mensagem = new QLineEdit(panel_);
    mensagem->setObjectName(QStringLiteral("edtMensagem"));
    labelled(0, 0, QStringLiteral("CFOP"), cfop_);
    labelled(0, 1, QStringLiteral("Descrição"), descricao, 3);
    labelled(2, 0, QStringLiteral("Destaca ICMS"), destaca_);
    labelled(2, 1, QStringLiteral("Entrada/Saída"), entrada_);
    labelled(2, 2, QStringLiteral("Entrada no Balanço de NF"), balanco_);
    labelled(4, 0, QStringLiteral("Menssagem Adicional"), mensagem, 4);
    // The three flags are never typed. They are read-only and change only through double clicks
    // caught by eventFilter.
    for (QLineEdit *flag : {destaca_, entrada_, balanco_}) {
        flag->setReadOnly(true);
        flag->installEventFilter(this);
    }

    editor_->bindEdit(cfop_, QStringLiteral("TNO_CFOP"), QStringLiteral("CFOP"), ui::RecordEditor::Integer, true);
    editor_->bindEdit(descricao, QStringLiteral("TNO_NATUREZA_OP"), QStringLiteral("Descrição"), ui::RecordEditor::Text, true);
    editor_->bindEdit(destaca_, QStringLiteral("TNO_DESTACA_ICMS"), QStringLiteral("Destaca ICMS"), ui::RecordEditor::Text, true);
    editor_->bindEdit(entrada_, QStringLiteral("TNO_ENTRADA"), QStringLiteral("Entrada/Saída"), ui::RecordEditor::Text, true);
    editor_->bindEdit(balanco_, QStringLiteral("TNO_ENTRA_BALANCO"), QStringLiteral("Entrada no Balanço de NF"));
    editor_->bindEdit(mensagem, QStringLiteral("TNO_MESSAGE"), QStringLiteral("Menssagem Adicional"));

    // Builds one titled group of boxes side by side. Each tuple gives the caption, object name,
    // column and whether the field is a rate.
    auto group = [&](const QString &title, const QString &name, const QList<std::tuple<QString, QString, QString, bool>> &fields) {
        auto *box = new QGroupBox(title, panel_);
        box->setObjectName(name);
        auto *gl = new QGridLayout(box);
        int col = 0;
        for (const auto &[label, object, column, isRate] : fields) {
            auto *e = new QLineEdit(box);
            e->setObjectName(object);
            gl->addWidget(new QLabel(label, box), 0, col);
            gl->addWidget(e, 1, col++);
            // Rates bind as numbers and codes as text. The label passed to the editor joins title
            // and caption, for example "PIS Alicota".
            editor_->bindEdit(e, column, title + u' ' + label, isRate ? ui::RecordEditor::Number : ui::RecordEditor::Text);
        }
        return box;
    };
    grid->addWidget(group(QStringLiteral("PIS"), QStringLiteral("gbPIS"),
                          {{QStringLiteral("CST"), QStringLiteral("edtCSTPIS"), QStringLiteral("TNO_CST_PIS"), false},
                           {QStringLiteral("Alicota"), QStringLiteral("edtAlicPIS"), QStringLiteral("TNO_ALIC_PIS"), true}}),
                    6, 0, 1, 2);
    grid->addWidget(group(QStringLiteral("Cofins"), QStringLiteral("gbCofins"),
                          {{QStringLiteral("CST"), QStringLiteral("edtCSTCofins"), QStringLiteral("TNO_CST_COFINS"), false},
                           {QStringLiteral("Alicota"), QStringLiteral("edtAlicCofins"), QStringLiteral("TNO_ALIC_COFINS"), true}}),
                    6, 2, 1, 2);
    grid->addWidget(group(QStringLiteral("IRPJ"), QStringLiteral("gbIRPJ"),
                          {{QStringLiteral("Alicota"), QStringLiteral("edtAlicIRPJ"), QStringLiteral("TNO_ALIC_IRPJ"), true}}),
                    7, 0, 1, 2);
    grid->addWidget(group(QStringLiteral("Contr. Social"), QStringLiteral("gbContrSocial"),
                          {{QStringLiteral("Alicota"), QStringLiteral("edtAlicContSocial"), QStringLiteral("TNO_ALIC_CONT_SOCIAL"), true}}),
                    7, 2, 1, 2);
    // the reform's codes of the operation (empty: CST 000, cClassTrib 000001)
    grid->addWidget(group(QStringLiteral("IBS/CBS"), QStringLiteral("gbIBSCBS"),
                          {{QStringLiteral("CST"), QStringLiteral("edtCSTIBSCBS"), QStringLiteral("TNO_CST_IBSCBS"), false},
                           {QStringLiteral("cClassTrib"), QStringLiteral("edtCClassTrib"), QStringLiteral("TNO_CCLASSTRIB"), false}}),
                    8, 0, 1, 2);
    cl->addWidget(panel_);

    auto *buttons = new QHBoxLayout;
    // Editing buttons (save, cancel) are enabled only while editing and the others only while
    // browsing, as stateChanged applies.
    auto add = [&](const QString &name, const QString &caption, void (Tfrm_cfop::*slot)(), bool editing) {
        QPushButton *b = button(cadastro, name, caption);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        (editing ? editButtons_ : browseButtons_) << b;
    };
    add(QStringLiteral("sbInserir"), QStringLiteral("&Inserir"), &Tfrm_cfop::inserir, false);
    add(QStringLiteral("sbEditar"), QStringLiteral("&Editar"), &Tfrm_cfop::editar, false);
    add(QStringLiteral("sbSalvar"), QStringLiteral("&Salvar"), &Tfrm_cfop::salvar, true);
    add(QStringLiteral("sbExcluir"), QStringLiteral("&Excluir"), &Tfrm_cfop::excluir, false);
    add(QStringLiteral("sbCancelar"), QStringLiteral("&Cancelar"), &Tfrm_cfop::cancelar, true);
    // Exit belongs to neither set, so it stays enabled in every state.
    QPushButton *sair = button(cadastro, QStringLiteral("sbSair"), QStringLiteral("    Sai&r"));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(sair);
    cl->addLayout(buttons);
    tabs_->addTab(cadastro, QStringLiteral("&Cadastro"));

    // ---- "&Pesquisa"
    auto *pesquisa = new QWidget(tabs_);
    pesquisa->setObjectName(QStringLiteral("tsPesquisa"));
    auto *pl = new QVBoxLayout(pesquisa);
    pl->addWidget(new QLabel(QStringLiteral("Digite a Descrição"), pesquisa));
    search_ = new ui::UpperCaseEdit(pesquisa);
    search_->setObjectName(QStringLiteral("edtPesquisa"));
    ui::noTextColumn(search_);
    pl->addWidget(search_);
    grid_ = new ui::Grid(pesquisa);
    grid_->setObjectName(QStringLiteral("dbgPesquisa"));
    grid_->setColumns({{QStringLiteral("CFOP"), 70}, {QStringLiteral("Descrição"), 380}});
    pl->addWidget(grid_, 1);
    QPushButton *select = button(pesquisa, QStringLiteral("sbSelecionarCFOP"), QStringLiteral("&Selecionar CFOP"));
    pl->addWidget(select);
    tabs_->addTab(pesquisa, QStringLiteral("&Pesquisa"));

    // Every change to the search text refills the grid.
    connect(search_, &QLineEdit::textChanged, this, &Tfrm_cfop::pesquisar);
    connect(select, &QPushButton::clicked, this, &Tfrm_cfop::selecionarCfop);
    // Double-clicking a row selects it the same way as the button.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &Tfrm_cfop::selecionarCfop);
    connect(editor_, &ui::RecordEditor::stateChanged, this, &Tfrm_cfop::stateChanged);

    // a CFOP used by invoices keeps its number and cannot be deleted
    editor_->setCheck([](data::Transaction &t, const ui::RecordEditor::Change &c) -> std::optional<QString> {
        // Inserts are never blocked.
        if (c.kind == ui::RecordEditor::Change::Insert) return std::nullopt;
        const QVariant old = c.original.value(QStringLiteral("TNO_CFOP"));
        // An update that keeps the number passes without a count, even when invoices use the CFOP.
        if (c.kind == ui::RecordEditor::Change::Update && c.values.value(QStringLiteral("TNO_CFOP")).toInt() == old.toInt())
            return std::nullopt;
        // Counts invoices under the original number. Example: CFOP 100 is used by 3 invoices and
        // is changed to 101. The kind is Update, the numbers differ and n is 3, so the message
        // reads "O CFOP 100 é usado em 3 nota(s) fiscal(is) e não pode ser renumerado !".
        const int n = countUsing(t, old);
        if (n == 0) return std::nullopt;
        return QStringLiteral("O CFOP %1 é usado em %2 nota(s) fiscal(is) e não pode ser %3 !")
            .arg(old.toString(), QString::number(n),
                 c.kind == ui::RecordEditor::Change::Delete ? QStringLiteral("excluído") : QStringLiteral("renumerado"));
    });

    // The first load and search run under guarded, so a failure is reported and construction
    // continues.
    ui::guarded(ctx_, [&] {
        editor_->load();
        pesquisar();
    });
    // Sets the panel and buttons for the editor's current state directly, without waiting for a
    // signal.
    stateChanged();
    tabs_->setCurrentIndex(0);
    resize(720, 460);
}

void Tfrm_cfop::stateChanged()
{
    // Any state other than Browse counts as editing, and the panel of boxes is enabled only then.
    const bool editing = editor_->state() != ui::RecordEditor::State::Browse;
    panel_->setEnabled(editing);
    for (QPushButton *b : std::as_const(browseButtons_)) b->setEnabled(!editing);
    for (QPushButton *b : std::as_const(editButtons_)) b->setEnabled(editing);
}

bool Tfrm_cfop::eventFilter(QObject *watched, QEvent *event)
{
    // Toggles only on a double click and only while editing. Every event then goes on to the base
    // filter.
    if (event->type() == QEvent::MouseButtonDblClick && editor_->state() != ui::RecordEditor::State::Browse) {
        // "S" turns into the given other value, and anything else, empty included, turns into "S".
        // Example: Destaca ICMS goes "S" to "N" to "S"; Entrada/Saída goes "S" to "E" to "S".
        auto toggle = [](QLineEdit *e, const QString &other) { e->setText(e->text() == QLatin1String("S") ? other : QStringLiteral("S")); };
        if (watched == destaca_) toggle(destaca_, QStringLiteral("N"));
        else if (watched == entrada_) toggle(entrada_, QStringLiteral("E"));
        else if (watched == balanco_) toggle(balanco_, QStringLiteral("N"));
    }
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

void Tfrm_cfop::inserir()
{
    editor_->insert();
    // Focus goes to the CFOP number box, the first field.
    cfop_->setFocus();
}

void Tfrm_cfop::editar()
{
    editor_->edit();
    cfop_->setFocus();
}

void Tfrm_cfop::salvar()
{
    bool saved = false;
    // Unless save reports success, the grid is not refreshed and no success message appears.
    ui::guarded(ctx_, [&] { saved = editor_->save(); });
    if (!saved) return;
    // Refreshes the grid so a new or changed description shows in the search tab.
    ui::guarded(ctx_, [&] { pesquisar(); });
    ctx_.messages->info(QStringLiteral("Dados inseridos com sucesso !"));
}

void Tfrm_cfop::excluir()
{
    bool removed = false;
    // Unless remove reports success, including when the check refuses the delete, neither the
    // refresh nor the message follows.
    ui::guarded(ctx_, [&] { removed = editor_->remove(); });
    if (!removed) return;
    ui::guarded(ctx_, [&] { pesquisar(); });
    ctx_.messages->info(QStringLiteral("Dados excluidos com sucesso !"));
}

void Tfrm_cfop::cancelar()
{
    // The message appears whatever the editor's state was.
    editor_->cancel();
    ctx_.messages->info(QStringLiteral("Cancelamento efetuado com sucesso !"));
}

void Tfrm_cfop::pesquisar()
{
    QList<QPair<int, QString>> rows;
    // On a failed query the grid keeps its previous rows.
    if (!ui::guarded(ctx_, [&] { rows = searchCfops(*ctx_.store, search_->text()); })) return;
    grid_->clearRows();
    for (const auto &[cfop, natureza] : rows) grid_->addRow({QString::number(cfop), natureza});
}

void Tfrm_cfop::selecionarCfop()
{
    const int row = grid_->currentRow();
    // Ignored while editing, so the record being changed is not replaced.
    if (row < 0 || editor_->state() != ui::RecordEditor::State::Browse) return;
    // Locates the record by the CFOP text in the grid's column 0.
    editor_->locate(QStringLiteral("TNO_CFOP"), grid_->cell(row, 0));
    // When the box held text, clearing it fires textChanged, which reruns pesquisar with empty
    // search text.
    search_->clear();
    tabs_->setCurrentIndex(0);
}

} // namespace zol::fiscal
