/*
 * Types, looks up, imports and deletes the entry and exit notes recorded for a vehicle in the
 * BALANCO_NOTA_FISCAL table, and totals the ICMS of the rows found. The "Implatar" tab holds one
 * set of identification boxes and two groups of six note boxes (Entrada and Saida), all registered
 * by name through addEdit. Every step reads those boxes through boxes(), which feeds
 * checkBalanceBoxes before a save or delete and balanceRowFromBoxes after it, while rows_ does the
 * store work. The "Pesquisar" tab runs one of three searches into the grid and totals, and a
 * double click copies a grid row back into the typing boxes. Leaving the plate or the entry-number
 * box triggers a ficha lookup or a duplicate check through eventFilter.
 */
#include "fiscal/tfrm_nota_fiscal_implantacao.h"

#include "common/key_filters.h"
#include "common/money_text.h"
#include "data/db_error.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/file_chooser.h"
#include "ui/enter_as_tab.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/tfrm_busca_placa.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QFile>
#include <QtGui/QFocusEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zol::fiscal {

using ui::guarded;
using vehicles::detail::button;

namespace {

// Table whose column sizes cap the number and key boxes through limitToStoreColumn.
const QString kTable = QStringLiteral("BALANCO_NOTA_FISCAL");

// An invalid (null) date shows as an empty grid cell instead of a formatted day.
QString dayText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// A missing CFOP shows as an empty cell rather than 0.
QString cfopText(const std::optional<int> &c) { return c ? QString::number(*c) : QString(); }

// The validator is parented to the edit, so it is deleted along with it; it accepts the empty
// string, so a box may still be left blank.
void digitsOnly(QLineEdit *edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

// The six boxes of one note, by the suffix of their names.
const QStringList kNoteBoxes = {QStringLiteral("edtNota"), QStringLiteral("edtData"), QStringLiteral("edtCfop"),
                                QStringLiteral("edtIcms"), QStringLiteral("edtValor"), QStringLiteral("edtChave")};

} // namespace

// rows_ is built over the shared store before the body runs, because the body calls ensureColumns
// and possessorNames on it.
Tfrm_nota_fiscal_implantacao::Tfrm_nota_fiscal_implantacao(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), rows_(*ctx.store)
{
    setObjectName(QStringLiteral("Tfrm_nota_fiscal_implantacao"));
    setWindowTitle(QStringLiteral("Impantação de Nota Fiscal"));
    setTitle(QStringLiteral("Implantar Nota Fiscal"));
    auto *layout = new QVBoxLayout(content());
    tabs_ = new QTabWidget(content());
    tabs_->setObjectName(QStringLiteral("pcNotaFiscal"));
    layout->addWidget(tabs_);

    // "Implatar"
    auto *typing = new QWidget(tabs_);
    typing->setObjectName(QStringLiteral("tsImplantar"));
    auto *tl = new QVBoxLayout(typing);
    auto *ident = new QGroupBox(QStringLiteral("Identificação da nota fiscal "), typing);
    auto *il = new QGridLayout(ident);
    // Puts the caption in row 0 and the widget in row 1 of the given column, with the label owned
    // by the widget's parent.
    auto labelled = [](QGridLayout *grid, int col, const QString &caption, QWidget *w) {
        grid->addWidget(new QLabel(caption, w->parentWidget()), 0, col);
        grid->addWidget(w, 1, col);
    };
    // ID and Ficha are read-only: ID is filled by saveRow or loadRow, and Ficha by the plate
    // lookup in plateLeft.
    auto *id = addEdit(QStringLiteral("edtID"), new QLineEdit(ident));
    id->setReadOnly(true);
    auto *ficha = addEdit(QStringLiteral("edtFicha"), new QLineEdit(ident));
    ficha->setReadOnly(true);
    auto *plate = addEdit(QStringLiteral("edtPlaca"), new ui::PlateEdit(ident));
    // The window filters this box's focus-out so that leaving it runs plateLeft.
    plate->installEventFilter(this);
    // Its items come from the store at the end of the constructor; an index of -1 means no
    // possessor is chosen.
    possessor_ = new QComboBox(ident);
    possessor_->setObjectName(QStringLiteral("cbPossessor"));
    labelled(il, 0, QStringLiteral("ID"), id);
    labelled(il, 1, QStringLiteral("Ficha"), ficha);
    labelled(il, 2, QStringLiteral("Placa"), plate);
    labelled(il, 3, QStringLiteral("Possessor"), possessor_);
    il->setColumnStretch(3, 1);
    tl->addWidget(ident);

    // One amount filter object serves the ICMS and value boxes of both notes.
    auto *amounts = new ui::AmountKeyFilter(this);
    // Each entry is the group caption, the suffix appended to the kNoteBoxes names, and the store
    // column for each of the six boxes. Only the number and the key have a column, so for example
    // i=0 on the entry side is limited by TBN_N_NOTA_ENTRADA.
    for (const auto &[caption, suffix, columns] :
         QList<std::tuple<QString, QString, QStringList>>{
             {QStringLiteral("Nota de Entrada"), QStringLiteral("Entrada"),
              {QStringLiteral("TBN_N_NOTA_ENTRADA"), QString(), QString(), QString(), QString(), QStringLiteral("TBN_CHAVE_NF_E")}},
             {QStringLiteral("Nota de Saída"), QStringLiteral("Saida"),
              {QStringLiteral("TBN_N_NOTA_SAIDA"), QString(), QString(), QString(), QString(), QStringLiteral("TBN_CHAVE_NF_S")}}}) {
        auto *group = new QGroupBox(caption, typing);
        auto *gl = new QGridLayout(group);
        const QStringList captions = {QStringLiteral("Número da Nota"), QStringLiteral("Data"), QStringLiteral("CFOP"),
                                      QStringLiteral("ICMS"), QStringLiteral("Valor da Nota"), QStringLiteral("Chave da NF-e")};
        // Index i follows kNoteBoxes: 0 number, 1 date, 2 CFOP, 3 ICMS, 4 value, 5 key.
        for (int i = 0; i < kNoteBoxes.size(); ++i) {
            auto *e = addEdit(kNoteBoxes[i] + suffix, new QLineEdit(group));
            // The number, CFOP and key boxes accept digits only, the date box gets the date
            // filter, and the ICMS and value boxes get the amount filter.
            if (i == 1) ui::DateKeyFilter::install(e);
            else if (i == 3 || i == 4) e->installEventFilter(amounts);
            else digitsOnly(e);
            if (!columns[i].isEmpty()) ui::limitToStoreColumn(e, kTable, columns[i]);
            // A CFOP has four digits, and the box has no store column to limit it.
            if (i == 2) e->setMaxLength(4);
            gl->addWidget(new QLabel(captions[i], group), 0, i);
            gl->addWidget(e, 1, i);
        }
        gl->setColumnStretch(5, 1);
        tl->addWidget(group);
    }
    // Only the entry number is watched, for the duplicate check in entryNumberLeft; the exit
    // number has no such check.
    box(QStringLiteral("edtNotaEntrada"))->installEventFilter(this);
    auto *buttons = new QHBoxLayout;
    auto *save = button(typing, QStringLiteral("abSalvar"), QStringLiteral("Salvar"));
    auto *clear = button(typing, QStringLiteral("sbLimpar"), QStringLiteral("Limpar"));
    auto *del = button(typing, QStringLiteral("sbDelete"), QStringLiteral("Excluir"));
    auto *importButton = button(typing, QStringLiteral("sbImportarXml"), QStringLiteral("Importar XML"));
    buttons->addWidget(importButton);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(clear);
    buttons->addWidget(del);
    tl->addLayout(buttons);
    tl->addStretch();
    tabs_->addTab(typing, QStringLiteral("Implatar"));
    connect(save, &QPushButton::clicked, this, [this] { saveRow(); });
    connect(importButton, &QPushButton::clicked, this, [this] {
        // Created on the first click and shared by later clicks; it is used only when the context
        // supplies no file chooser of its own.
        static ui::DialogFileChooser dialogs;
        const QString path = (ctx_.files ? *ctx_.files : dialogs)
                                 .openFile(QStringLiteral("Selecionar arquivo XML da NF-e"),
                                           QStringLiteral("Arquivo XML (*.xml)|*.xml|All Files (*.*)|*.*"));
        // A cancelled dialog gives an empty path, and nothing is imported.
        if (!path.isEmpty()) importXml(path);
    });
    connect(clear, &QPushButton::clicked, this, &Tfrm_nota_fiscal_implantacao::clearBoxes);
    connect(del, &QPushButton::clicked, this, &Tfrm_nota_fiscal_implantacao::deleteRow);

    // "Pesquisar"
    auto *search = new QWidget(tabs_);
    search->setObjectName(QStringLiteral("tsPesquisar"));
    auto *sl = new QVBoxLayout(search);
    auto *top = new QHBoxLayout;
    auto *period = new QGroupBox(QStringLiteral("Período"), search);
    auto *pl = new QHBoxLayout(period);
    auto *from = addEdit(QStringLiteral("edtDoDia"), new QLineEdit(period));
    auto *to = addEdit(QStringLiteral("edtAoDia"), new QLineEdit(period));
    ui::DateKeyFilter::install(from);
    ui::DateKeyFilter::install(to);
    auto *byPeriod = button(period, QStringLiteral("sbBuscaPeriodo"), QStringLiteral("Buscar"));
    pl->addWidget(new QLabel(QStringLiteral("Do dia"), period));
    pl->addWidget(from);
    pl->addWidget(new QLabel(QStringLiteral("ao"), period));
    pl->addWidget(to);
    pl->addWidget(byPeriod);
    top->addWidget(period);
    auto *sideBox = new QGroupBox(QStringLiteral("Nota Fiscal de "), search);
    auto *rl = new QHBoxLayout(sideBox);
    entrySide_ = new QRadioButton(QStringLiteral("Entrada"), sideBox);
    entrySide_->setObjectName(QStringLiteral("rbEntrada"));
    entrySide_->setChecked(true);
    exitSide_ = new QRadioButton(QStringLiteral("Saída"), sideBox);
    exitSide_->setObjectName(QStringLiteral("rbSaida"));
    rl->addWidget(entrySide_);
    rl->addWidget(exitSide_);
    top->addWidget(sideBox);
    auto *numberBox = new QGroupBox(QStringLiteral("Número da nota"), search);
    auto *nl = new QHBoxLayout(numberBox);
    auto *number = addEdit(QStringLiteral("edtBuscaNota"), new QLineEdit(numberBox));
    // The search box is limited to digits and to the size of the entry-number column.
    digitsOnly(number);
    ui::limitToStoreColumn(number, kTable, QStringLiteral("TBN_N_NOTA_ENTRADA"));
    auto *byNumber = button(numberBox, QStringLiteral("sbBuscaNota"), QStringLiteral("Buscar"));
    nl->addWidget(number);
    nl->addWidget(byNumber);
    top->addWidget(numberBox);
    auto *plateBox = new QGroupBox(QStringLiteral("Placa do veículo"), search);
    auto *bl = new QHBoxLayout(plateBox);
    auto *plateSearch = addEdit(QStringLiteral("edtBuscaPlaca"), new ui::PlateEdit(plateBox));
    auto *byPlate = button(plateBox, QStringLiteral("sbBuscaPlaca"), QStringLiteral("Buscar"));
    bl->addWidget(plateSearch);
    bl->addWidget(byPlate);
    top->addWidget(plateBox);
    sl->addLayout(top);
    // The column order below is the order showRows fills and the order loadRow's name list reads
    // back, so all three must change together.
    grid_ = new ui::Grid(search);
    grid_->setObjectName(QStringLiteral("sgBalanco"));
    grid_->setToolTip(QStringLiteral("Duplo click na linha para edita-la"));
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    grid_->setColumns({{QStringLiteral("ID"), 50}, {QStringLiteral("Ficha"), 50}, {QStringLiteral("Placa"), 70},
                       {QStringLiteral("NF-e E"), 100}, {QStringLiteral("Data E"), 80}, {QStringLiteral("CFOP E"), 80},
                       {QStringLiteral("ICMS E"), 80, right}, {QStringLiteral("Valor E"), 80, right},
                       {QStringLiteral("NF-e S"), 100}, {QStringLiteral("Data S"), 80}, {QStringLiteral("CFOP S"), 80},
                       {QStringLiteral("ICMS S"), 80, right}, {QStringLiteral("Valor S"), 80, right},
                       {QStringLiteral("Possessor"), 200}, {QStringLiteral("Chave NF-e Entrada"), 100},
                       {QStringLiteral("Chave NF-e Saída"), 100}});
    sl->addWidget(grid_, 1);
    auto *totals = new QHBoxLayout;
    count_ = new QLabel(QStringLiteral("Total de registros: "), search);
    count_->setObjectName(QStringLiteral("lblTotal"));
    totals->addWidget(count_);
    totals->addStretch();
    // Read-only totals that showRows fills and clearResults empties.
    for (const auto &[name, caption] : QList<std::pair<QString, QString>>{
             {QStringLiteral("edtTotalCredito"), QStringLiteral("Total Crédito ICMS")},
             {QStringLiteral("edtTotalDebito"), QStringLiteral("Total Débito ICMS")},
             {QStringLiteral("edtSaldo"), QStringLiteral("Saldo ICMS")}}) {
        auto *e = addEdit(name, new QLineEdit(search));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        totals->addWidget(new QLabel(caption, search));
        totals->addWidget(e);
    }
    sl->addLayout(totals);
    tabs_->addTab(search, QStringLiteral("Pesquisar"));
    connect(byPeriod, &QPushButton::clicked, this, &Tfrm_nota_fiscal_implantacao::searchPeriod);
    connect(byNumber, &QPushButton::clicked, this, &Tfrm_nota_fiscal_implantacao::searchNumber);
    connect(byPlate, &QPushButton::clicked, this, &Tfrm_nota_fiscal_implantacao::searchPlate);
    // The column index is ignored: a double click anywhere on a row loads the whole row.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { loadRow(row); });

    new ui::EnterAsTab(this);
    // Opens the plate finder modally and returns the ficha it reports; if the finder closes
    // without a choice, the result stays empty.
    picker_ = [this](const QString &plateText) {
        std::optional<qint64> chosen;
        vehicles::Tfrm_busca_placa finder(ctx_, plateText, [&](qint64 f) { chosen = f; }, this);
        finder.exec();
        return chosen;
    };

    // older stores lack the ficha and CFOP columns
    try {
        rows_.ensureColumns();
    } catch (const data::DbError &) {
        ctx_.messages->error(QStringLiteral("Erro ao atualizar os acessorios, informe o suporte do ZOL!"));
    }
    QStringList names;
    // If loading the names fails, guarded reports it and the combo stays empty, but the window
    // still opens.
    if (guarded(ctx_, [&] { names = rows_.possessorNames(); })) possessor_->addItems(names);
    // Starts with no possessor chosen, which boxes() reads as an empty possessor.
    possessor_->setCurrentIndex(-1);
    // Sets the count label and empties the grid and totals before any search.
    clearResults();
    resize(1000, 600);
}

// Sets the object name and registers the edit in edits_ under that same name; every box the window
// reads later is created through here.
QLineEdit *Tfrm_nota_fiscal_implantacao::addEdit(const QString &name, QLineEdit *edit)
{
    edit->setObjectName(name);
    edits_.insert(name, edit);
    return edit;
}

// Maps the box named by a failed check to its edit, so passesChecks can focus it. ID, Ficha and
// the possessor have no entry here.
QLineEdit *Tfrm_nota_fiscal_implantacao::boxOf(BalanceBox b) const
{
    switch (b) {
    case BalanceBox::Plate: return box(QStringLiteral("edtPlaca"));
    case BalanceBox::EntryNumber: return box(QStringLiteral("edtNotaEntrada"));
    case BalanceBox::EntryDate: return box(QStringLiteral("edtDataEntrada"));
    case BalanceBox::EntryCfop: return box(QStringLiteral("edtCfopEntrada"));
    case BalanceBox::EntryIcms: return box(QStringLiteral("edtIcmsEntrada"));
    case BalanceBox::EntryValue: return box(QStringLiteral("edtValorEntrada"));
    case BalanceBox::EntryKey: return box(QStringLiteral("edtChaveEntrada"));
    case BalanceBox::ExitNumber: return box(QStringLiteral("edtNotaSaida"));
    case BalanceBox::ExitDate: return box(QStringLiteral("edtDataSaida"));
    case BalanceBox::ExitCfop: return box(QStringLiteral("edtCfopSaida"));
    case BalanceBox::ExitIcms: return box(QStringLiteral("edtIcmsSaida"));
    case BalanceBox::ExitValue: return box(QStringLiteral("edtValorSaida"));
    case BalanceBox::ExitKey: return box(QStringLiteral("edtChaveSaida"));
    }
    // Reached only for a value outside the enumerators; the caller then skips the focus step.
    return nullptr;
}

// Takes a text snapshot of the typing tab; nothing here is parsed or checked.
BalanceBoxes Tfrm_nota_fiscal_implantacao::boxes() const
{
    auto t = [this](const char *name) { return box(QLatin1String(name))->text(); };
    BalanceBoxes b;
    b.id = t("edtID");
    b.ficha = t("edtFicha");
    // Uses plate() rather than the raw text, so the plate arrives in the form the edit gives.
    b.plate = static_cast<ui::PlateEdit *>(box(QStringLiteral("edtPlaca")))->plate();
    // With no chosen index, the possessor is empty even if the combo has a current text.
    b.possessor = possessor_->currentIndex() >= 0 ? possessor_->currentText() : QString();
    b.entryNumber = t("edtNotaEntrada");
    b.entryDate = t("edtDataEntrada");
    b.entryCfop = t("edtCfopEntrada");
    b.entryIcms = t("edtIcmsEntrada");
    b.entryValue = t("edtValorEntrada");
    b.entryKey = t("edtChaveEntrada");
    b.exitNumber = t("edtNotaSaida");
    b.exitDate = t("edtDataSaida");
    b.exitCfop = t("edtCfopSaida");
    b.exitIcms = t("edtIcmsSaida");
    b.exitValue = t("edtValorSaida");
    b.exitKey = t("edtChaveSaida");
    return b;
}

// Shows the first failure reported by checkBalanceBoxes as a warning and moves the focus to its
// box; returns true only when nothing failed.
bool Tfrm_nota_fiscal_implantacao::passesChecks()
{
    const auto failure = checkBalanceBoxes(boxes());
    if (!failure) return true;
    ctx_.messages->warning(failure->message);
    if (auto *e = boxOf(failure->box)) e->setFocus();
    return false;
}

// Returns false when the checks fail or the store call fails; in both cases edtID is left
// unchanged.
bool Tfrm_nota_fiscal_implantacao::saveRow()
{
    if (!passesChecks()) return false;
    const BalanceRow row = balanceRowFromBoxes(boxes());
    qint64 id = 0;
    if (!guarded(ctx_, [&] { id = rows_.save(row); })) return false;
    // The id returned by the store is written back, so the boxes now name the stored row.
    box(QStringLiteral("edtID"))->setText(QString::number(id));
    // row.id is the id read from the boxes before saving: 0 gives the insert message, and any
    // other value gives the update message.
    ctx_.messages->info(row.id == 0 ? QStringLiteral("Dados inseridos com sucesso !")
                                    : QStringLiteral("Dados atualizados com sucesso !"));
    return true;
}

// The delete needs the same checks as a save, and the row is identified by both its id and its
// ficha.
void Tfrm_nota_fiscal_implantacao::deleteRow()
{
    if (passesChecks()) {
        const BalanceRow row = balanceRowFromBoxes(boxes());
        // a row that was never saved has nothing to delete
        if (row.id != 0 && guarded(ctx_, [&] { rows_.remove(row.id, row.ficha); }))
            ctx_.messages->info(QStringLiteral("Dados apagados com sucesso !"));
    }
    // The boxes are cleared in every case, including when the checks failed, the row was never
    // saved, or the delete failed.
    clearBoxes();
}

void Tfrm_nota_fiscal_implantacao::clearBoxes()
{
    // The loops below leave both NF-e key boxes as they are, since edtChave is skipped.
    for (const char *name : {"edtID", "edtFicha", "edtPlaca"}) box(QLatin1String(name))->clear();
    for (const QString &suffix : {QStringLiteral("Entrada"), QStringLiteral("Saida")})
        for (const QString &name : kNoteBoxes)
            if (name != QLatin1String("edtChave")) box(name + suffix)->clear();
    possessor_->setCurrentIndex(-1);
}

// The side is read from the "Nota Fiscal de" radios, with entry checked by default; the period and
// number searches use it.
NoteSide Tfrm_nota_fiscal_implantacao::side() const
{
    return exitSide_->isChecked() ? NoteSide::Exit : NoteSide::Entry;
}

// Only one radio is checked, because the buttons in the same group box exclude each other.
void Tfrm_nota_fiscal_implantacao::setExitSide(bool exit)
{
    (exit ? exitSide_ : entrySide_)->setChecked(true);
}

// Every search calls this first, so results never pile up across searches.
void Tfrm_nota_fiscal_implantacao::clearResults()
{
    grid_->clearRows();
    for (const char *name : {"edtTotalCredito", "edtTotalDebito", "edtSaldo"}) box(QLatin1String(name))->clear();
    count_->setText(QStringLiteral("Total de registros: "));
}

// Fills one grid row per stored row, in the grid's column order, then sets the record count and
// the ICMS credit, debit and balance from totalsOf.
void Tfrm_nota_fiscal_implantacao::showRows(const QList<BalanceRow> &rows)
{
    // Callers have already cleared the grid, so an empty result leaves the grid and totals empty.
    if (rows.isEmpty()) {
        ctx_.messages->info(QStringLiteral("Desculpe, não localizei nada neste período !"));
        return;
    }
    // Repainting is held off while many rows are added, then turned back on.
    grid_->setUpdatesEnabled(false);
    for (const BalanceRow &r : rows)
        grid_->addRow({QString::number(r.id), r.ficha ? QString::number(*r.ficha) : QString(), r.plate, r.entryNumber,
                       dayText(r.entryDate), cfopText(r.entryCfop), formatMoney(r.entryIcms), formatMoney(r.entryValue),
                       r.exitNumber, dayText(r.exitDate), cfopText(r.exitCfop), formatMoney(r.exitIcms),
                       formatMoney(r.exitValue), r.possessor, r.entryKey, r.exitKey});
    grid_->setUpdatesEnabled(true);
    const BalanceTotals totals = totalsOf(rows);
    count_->setText(QStringLiteral("Total de registros: ") + QString::number(rows.size()));
    box(QStringLiteral("edtTotalCredito"))->setText(formatMoney(totals.credit));
    box(QStringLiteral("edtTotalDebito"))->setText(formatMoney(totals.debit));
    box(QStringLiteral("edtSaldo"))->setText(formatMoney(totals.balance()));
}

// Needs both dates; readDateBox handles a date it cannot read, and the search then stops.
void Tfrm_nota_fiscal_implantacao::searchPeriod()
{
    clearResults();
    auto *fromBox = box(QStringLiteral("edtDoDia"));
    auto *toBox = box(QStringLiteral("edtAoDia"));
    if (fromBox->text().trimmed().isEmpty() || toBox->text().trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Por getileza informe o período !"));
        return;
    }
    QDate from, to;
    if (!ui::readDateBox(*ctx_.messages, fromBox, &from) || !ui::readDateBox(*ctx_.messages, toBox, &to)) return;
    QList<BalanceRow> found;
    // Dates are matched on the note side chosen by the radios.
    if (guarded(ctx_, [&] { found = rows_.byPeriod(side(), from, to); })) showRows(found);
}

void Tfrm_nota_fiscal_implantacao::searchNumber()
{
    clearResults();
    QList<BalanceRow> found;
    // The typed text is passed as it is, including when it is empty.
    if (guarded(ctx_, [&] { found = rows_.byNumber(side(), box(QStringLiteral("edtBuscaNota"))->text()); })) showRows(found);
}

void Tfrm_nota_fiscal_implantacao::searchPlate()
{
    clearResults();
    // The plate search ignores the side radios and searches by plate alone.
    const QString plate = static_cast<ui::PlateEdit *>(box(QStringLiteral("edtBuscaPlaca")))->plate();
    QList<BalanceRow> found;
    if (guarded(ctx_, [&] { found = rows_.byPlate(plate); })) showRows(found);
}

// Copies one grid row into the typing boxes and switches to that tab, so the row can be edited and
// saved again as an update.
void Tfrm_nota_fiscal_implantacao::loadRow(int gridRow)
{
    // Ignores indexes out of range and rows with an empty ID cell.
    if (gridRow < 0 || gridRow >= grid_->rowCount() || grid_->cell(gridRow, 0).isEmpty()) return;
    // Entry c names the box for grid column c; column 13 (Possessor) has an empty name because it
    // goes to the combo instead.
    const QStringList names = {QStringLiteral("edtID"), QStringLiteral("edtFicha"), QStringLiteral("edtPlaca"),
                               QStringLiteral("edtNotaEntrada"), QStringLiteral("edtDataEntrada"), QStringLiteral("edtCfopEntrada"),
                               QStringLiteral("edtIcmsEntrada"), QStringLiteral("edtValorEntrada"), QStringLiteral("edtNotaSaida"),
                               QStringLiteral("edtDataSaida"), QStringLiteral("edtCfopSaida"), QStringLiteral("edtIcmsSaida"),
                               QStringLiteral("edtValorSaida"), QString(), QStringLiteral("edtChaveEntrada"),
                               QStringLiteral("edtChaveSaida")};
    for (int c = 0; c < names.size(); ++c) {
        if (names[c].isEmpty()) continue;
        QString text = grid_->cell(gridRow, c);
        // an exit not yet typed shows ",00" in the grid: its boxes stay empty
        if ((c == 11 || c == 12) && text == QLatin1String(",00")) text.clear();
        // Column 2 is the plate, which goes through setPlate rather than setText.
        if (c == 2) static_cast<ui::PlateEdit *>(box(names[c]))->setPlate(text);
        else box(names[c])->setText(text);
    }
    // A possessor not found in the list gives -1, which leaves the combo with no selection.
    possessor_->setCurrentIndex(possessor_->findText(grid_->cell(gridRow, 13).trimmed()));
    tabs_->setCurrentIndex(0);
}

// An empty plate gives a warning and puts the focus back on the plate box. Otherwise the finder
// runs, and the ficha is filled only when the finder reports one, so cancelling keeps the previous
// ficha.
void Tfrm_nota_fiscal_implantacao::plateLeft()
{
    auto *plate = static_cast<ui::PlateEdit *>(box(QStringLiteral("edtPlaca")));
    if (plate->text().trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor informar a Placa do Veículo !"));
        plate->setFocus();
        return;
    }
    if (const auto ficha = picker_(plate->plate())) box(QStringLiteral("edtFicha"))->setText(QString::number(*ficha));
}

// Reads an NF-e file and fills the six boxes of the side that readNoteXml decides using the
// company CNPJ. An unreadable file or a rejected note shows an error and returns false with no box
// changed.
bool Tfrm_nota_fiscal_implantacao::importXml(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ctx_.messages->error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path));
        return false;
    }
    QString error;
    const auto note = readNoteXml(file.readAll(), ctx_.session.companyCnpj, &error);
    if (!note) {
        ctx_.messages->error(error);
        return false;
    }
    const QString suffix = note->side == NoteSide::Exit ? QStringLiteral("Saida") : QStringLiteral("Entrada");
    const QStringList values = {note->number, note->date, note->cfop, note->icms, note->value, note->key};
    // The values follow kNoteBoxes order, so index 5, the key, lands in edtChave of that side.
    for (int i = 0; i < kNoteBoxes.size(); ++i) box(kNoteBoxes[i] + suffix)->setText(values[i]);
    // The plate is replaced only when the note carries one; otherwise the typed plate is kept.
    if (!note->plate.isEmpty()) static_cast<ui::PlateEdit *>(box(QStringLiteral("edtPlaca")))->setPlate(note->plate);
    // Focuses that side's number box so the user can review the imported data.
    box(kNoteBoxes.first() + suffix)->setFocus();
    return true;
}

// Runs only when the number is not empty. A failed query or an unused number does nothing. For a
// number already stored, the user can open it in the search tab or go on typing at the entry date.
void Tfrm_nota_fiscal_implantacao::entryNumberLeft()
{
    const QString number = box(QStringLiteral("edtNotaEntrada"))->text().trimmed();
    if (number.isEmpty()) return;
    bool found = false;
    if (!guarded(ctx_, [&] { found = rows_.entryNumberExists(number); }) || !found) return;
    if (ctx_.messages->confirm(QStringLiteral("Ops, localizei uma nota com este mesmo número, deseja consultar?"))) {
        box(QStringLiteral("edtBuscaNota"))->setText(number);
        searchNumber();
        tabs_->setCurrentIndex(1);
    } else {
        box(QStringLiteral("edtDataEntrada"))->setFocus();
    }
}

// Handles the focus-out of the plate and entry-number boxes, the only objects this window installs
// itself on.
bool Tfrm_nota_fiscal_implantacao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !leaving_) {
        // only when the user moves on inside the window, not when a message
        // box or another window takes the focus
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) {
            // The handlers may open message boxes or the modal finder, and those take the focus
            // and send further focus-out events. leaving_ keeps those events from running a
            // handler again while one is already running.
            leaving_ = true;
            if (watched == box(QStringLiteral("edtPlaca"))) plateLeft();
            else if (watched == box(QStringLiteral("edtNotaEntrada"))) entryNumberLeft();
            leaving_ = false;
        }
    }
    // The event is always passed on to the base class, so the focus still moves as normal.
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

} // namespace zol::fiscal
