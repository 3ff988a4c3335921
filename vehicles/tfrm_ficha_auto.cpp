/*
 * Builds and runs the vehicle deal sheet, a tabbed form. Its header, party and vehicle boxes are
 * filled from a FichaHeader that DealSheetLogic loads, and they are read back into it on save.
 * Every tab but Ficha is filled lazily by showTab when it becomes current, from logic_ queries
 * keyed by the ficha id, so a ficha with id 0 shows empty tabs. Buttons that need a saved ficha
 * are gathered in needNumber_ and enabled only while the number box holds text, and child windows
 * open over the sheet with its close box green. The company and possessor pick-lists and the plate
 * locator hand back what the user double-clicks or confirms with Enter.
 */
#include "vehicles/tfrm_ficha_auto.h"

#include "common/money_text.h"
#include "common/formatting.h"
#include "common/plates.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "vehicles/window_helpers.h"
#include "ui/guarded.h"
#include "ui/grid.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/tfrm_entrada_veiculo.h"
#include "vehicles/tfrm_saida_veiculo.h"
#include "vehicles/tfrm_despesa_veiculo.h"
#include "vehicles/tfrm_documento_veiculo.h"
#include "vehicles/tfrm_translado.h"
#include "vehicles/tfrm_impostos_custo.h"
#include "vehicles/tfrm_veiculo.h"
#include "vehicles/trel_envelope.h"
#include "ui/report_environment.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

namespace {

using ui::guarded;

// Every text box made here is an upper-casing UpperCaseEdit, parented so the parent widget owns
// it; the object name is the one the sheet's tests and lookups use.
QLineEdit *edit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new ui::UpperCaseEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}


// Parented combo with a fixed item list; the caller positions it afterwards with position(), never
// by index.
QComboBox *combo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

// Selects the item with exactly this text; a text not in the list, or an empty one, falls back to
// item 0, so a status stored as an unknown value shows as the first status rather than a blank
// box.
void position(QComboBox *c, const QString &text)
{
    const int i = c->findText(text);
    c->setCurrentIndex(i < 0 ? 0 : i);
}


// Formats a Money for the read-only cost results and the profit label.
QString money(const Money &m) { return formatMoney(m); }

} // namespace

// ------------------------------------------------------------------ deal sheet

Tfrm_ficha_auto::Tfrm_ficha_auto(ui::AppContext &ctx, const StockSelection &selection, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_ficha_auto"));
    setTitle(QStringLiteral("Ficha do Veículo"));
    // content() is the body of the framed window; the tabs take all the stretch and the right-hand
    // button column sits beside them.
    auto *outer = new QHBoxLayout(content());
    tabs_ = new QTabWidget(content());
    tabs_->setObjectName(QStringLiteral("pcFicha"));
    outer->addWidget(tabs_, 1);

    // ---- tab "Ficha"
    auto *fichaTab = new QWidget;
    auto *fl = new QVBoxLayout(fichaTab);
    auto *head = new QGridLayout;
    companyId_ = edit(fichaTab, "edtCodEmpresa", true);
    companyId_->setMaximumWidth(50);
    companyName_ = edit(fichaTab, "edtEmpresa", true);
    auto *findCompany = detail::button(fichaTab, QStringLiteral("sbBuscaEmpresa"), QStringLiteral("..."));
    number_ = edit(fichaTab, "edtNFicha", true);
    plate_ = new ui::PlateEdit(fichaTab);   // both plate shapes, as the vehicle register takes them
    plate_->setObjectName(QStringLiteral("edtPlaca"));
    // Group and status choices are fixed lists; the employee combo starts empty and is filled from
    // the store in the opening block, before fillFromHeader positions it.
    group_ = combo(fichaTab, "cbGrupo", DealSheetLogic::groups());
    status_ = combo(fichaTab, "cbStatus", DealSheetLogic::statuses());
    employee_ = combo(fichaTab, "cbFuncionario", {});
    reserved_ = edit(fichaTab, "edtReservado");
    // The reserved-until date is typed as text; the full date is only validated when
    // readIntoHeader reads it back on save.
    ui::DateKeyFilter::install(reserved_);
    // The possessor box is read-only: it is set by the search button and cleared with the Delete
    // key, which eventFilter catches.
    possessor_ = edit(fichaTab, "edtPossessor", true);
    auto *findPossessor = detail::button(fichaTab, QStringLiteral("sbBuscaPossessor"), QStringLiteral("..."));
    // An empty stored NF-e flag is shown as NÃO by fillFromHeader.
    hasNfe_ = combo(fichaTab, "cbPossuiNfe", {QStringLiteral("NÃO"), QStringLiteral("SIM")});
    // r counts grid rows and each r++ on the last widget of a row moves on, giving six rows:
    // company, number and plate, group and status, employee and reserved date, possessor, NF-e.
    int r = 0;
    head->addWidget(new QLabel(QStringLiteral("Empresa"), fichaTab), r, 0);
    head->addWidget(companyId_, r, 1);
    head->addWidget(companyName_, r, 2, 1, 2);
    head->addWidget(findCompany, r++, 4);
    head->addWidget(new QLabel(QStringLiteral("N. Ficha"), fichaTab), r, 0);
    head->addWidget(number_, r, 1);
    head->addWidget(new QLabel(QStringLiteral("Placa"), fichaTab), r, 2);
    head->addWidget(plate_, r++, 3);
    head->addWidget(new QLabel(QStringLiteral("Grupo"), fichaTab), r, 0);
    head->addWidget(group_, r, 1);
    head->addWidget(new QLabel(QStringLiteral("Status da Ficha"), fichaTab), r, 2);
    head->addWidget(status_, r++, 3);
    head->addWidget(new QLabel(QStringLiteral("Funcionário"), fichaTab), r, 0);
    head->addWidget(employee_, r, 1);
    head->addWidget(new QLabel(QStringLiteral("Reservado até"), fichaTab), r, 2);
    head->addWidget(reserved_, r++, 3);
    head->addWidget(new QLabel(QStringLiteral("Possessor (entre no campo e click delete para limpar)"), fichaTab), r, 0, 1, 2);
    head->addWidget(possessor_, r, 2, 1, 2);
    head->addWidget(findPossessor, r++, 4);
    head->addWidget(new QLabel(QStringLiteral("Possui NF-e"), fichaTab), r, 0);
    head->addWidget(hasNfe_, r++, 1);
    fl->addLayout(head);

    // Builds one party box (name, city, UF, CPF/CNPJ) and hands the four boxes back through the
    // reference parameters; prefix picks both their object names and which FICHA_AUTOMOVEL columns
    // they are tied to.
    auto party = [&](const QString &title, QLineEdit *&name, QLineEdit *&city, QLineEdit *&state, QLineEdit *&doc,
                     const char *prefix) {
        auto *box = new QGroupBox(title, fichaTab);
        auto *g = new QGridLayout(box);
        name = edit(box, (QByteArray("edtNome") + prefix).constData());
        city = edit(box, (QByteArray("edtCidade") + prefix).constData());
        state = edit(box, (QByteArray("edtUF") + prefix).constData());
        doc = edit(box, (QByteArray("edtCpfCnpj") + prefix).constData());
        g->addWidget(new QLabel(QStringLiteral("Nome"), box), 0, 0);
        g->addWidget(name, 0, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Cidade"), box), 1, 0);
        g->addWidget(city, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("UF"), box), 1, 2);
        g->addWidget(state, 1, 3);
        // Only the "Doc" prefix maps to the arrival columns; any other prefix, here "Transf", maps
        // to the transfer columns.
        const bool arrived = QByteArray(prefix) == "Doc";
        ui::limitToStoreColumn(name, QStringLiteral("FICHA_AUTOMOVEL"), arrived ? QStringLiteral("TFA_NOME") : QStringLiteral("TFA_NOME_TRASNF"));
        ui::limitToStoreColumn(city, QStringLiteral("FICHA_AUTOMOVEL"),
                               arrived ? QStringLiteral("TFA_CIDADE") : QStringLiteral("TFA_CIDADE_TRANSF"));
        ui::limitToStoreColumn(state, QStringLiteral("FICHA_AUTOMOVEL"), arrived ? QStringLiteral("TFA_UF") : QStringLiteral("TFA_UF_TRANSF"));
        ui::limitToStoreColumn(doc, QStringLiteral("FICHA_AUTOMOVEL"),
                               arrived ? QStringLiteral("TFA_CPF_CNPJ") : QStringLiteral("TFA_CPF_CNPJ_TRANSF"));
        g->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), box), 2, 0);
        g->addWidget(doc, 2, 1);
        fl->addWidget(box);
    };
    party(QStringLiteral(" Documento do veículo chegou em nome de"), docName_, docCity_, docState_, docDocument_, "Doc");
    party(QStringLiteral(" Documento do veículo transferido para "), trName_, trCity_, trState_, trDocument_, "Transf");

    auto *car = new QGroupBox(QStringLiteral(" Dados do Automóvel "), fichaTab);
    auto *cg = new QGridLayout(car);
    // The ten read-only vehicle boxes are built from this table of caption, object name and member
    // to fill, so a new vehicle field is one more entry plus its line in showVehicle and the
    // VehicleInfo builders.
    struct VField {
        const char *caption;
        const char *name;
        QLineEdit **target;
    } vfields[] = {{"Marca", "edtMarca", &vMake_},       {"Modelo", "edtModelo", &vModel_},     {"Ano Fab.", "edtAnoFab", &vYearMade_},
                   {"Ano Mod.", "edtAnoMod", &vYearModel_}, {"Cor", "edtCor", &vColour_},     {"Combustível", "edtCombustivel", &vFuel_},
                   {"Renavam", "edtRenavam", &vRenavam_}, {"Chassi", "edtChassi", &vChassis_}, {"Câmbio", "edtCambio", &vGearbox_},
                   {"NCM", "edtNcm", &vNcm_}};
    int i = 0;
    // Fields go two per row: field i lands in row i/2, label in column (i%2)*2 and box in the next
    // column; e.g. i=5 (Combustível) lands in row 2, columns 2 and 3.
    for (const VField &v : vfields) {
        *v.target = edit(car, v.name, true);
        cg->addWidget(new QLabel(QString::fromUtf8(v.caption), car), i / 2, (i % 2) * 2);
        cg->addWidget(*v.target, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // KM reuses i, which is 10 after the loop, so it starts row 5 in columns 0 and 1; unlike the
    // vehicle fields it is editable and saved with the header.
    km_ = edit(car, "edtKm");
    ui::limitToStoreColumn(km_, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_KM_COMPRA"));
    ui::limitToStoreColumn(possessor_, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_TUTOR"));
    cg->addWidget(new QLabel(QStringLiteral("KM"), car), i / 2, (i % 2) * 2);
    cg->addWidget(km_, i / 2, (i % 2) * 2 + 1);
    fl->addWidget(car);
    auto *lower = new QHBoxLayout;
    auto *recibo = detail::button(fichaTab, QStringLiteral("sbRecibo"), QStringLiteral("Recibo"));
    auto *documento = detail::button(fichaTab, QStringLiteral("sbDocumento"), QStringLiteral("Documento"));
    auto *envelope = detail::button(fichaTab, QStringLiteral("sbEnvelope"), QStringLiteral("Envelope"));
    auto *translado = detail::button(fichaTab, QStringLiteral("sbTranslado"), QStringLiteral("Translado"));
    for (QPushButton *b : {recibo, documento, envelope, translado}) lower->addWidget(b);
    lower->addStretch();
    fl->addLayout(lower);
    tabs_->addTab(fichaTab, QStringLiteral("Ficha"));

    // ---- tabs "Compra", "Venda"
    auto memo = [&](const char *name) {
        auto *m = new QPlainTextEdit;
        m->setObjectName(QLatin1String(name));
        m->setReadOnly(true);
        return m;
    };
    purchase_ = memo("mmCompra");
    sale_ = memo("mmVenda");
    // The addTab order fixes the indexes showTab and the log buttons use: 0 Ficha, 1 Compra, 2
    // Venda, 3 Recibo, 4 Documento, 5 Histórico, 6 Custo.
    tabs_->addTab(purchase_, QStringLiteral("Compra"));
    tabs_->addTab(sale_, QStringLiteral("Venda"));
    // ---- tabs "Recibo", "Documento"
    auto grid = [&](const char *name) {
        auto *g = new ui::Grid;
        g->setObjectName(QLatin1String(name));
        g->setColumns({{QStringLiteral("Data"), 80}, {QStringLiteral("Descrição"), 500}, {QStringLiteral("Funcionário"), 120}});
        return g;
    };
    receipts_ = grid("sgRecibo");
    documents_ = grid("sgDocumento");
    tabs_->addTab(receipts_, QStringLiteral("Recibo"));
    tabs_->addTab(documents_, QStringLiteral("Documento"));
    // ---- tab "Histórico"
    auto *historyTab = new QWidget;
    auto *hl = new QVBoxLayout(historyTab);
    hl->addWidget(new QLabel(QStringLiteral("Histórico do veículo"), historyTab));
    history_ = memo("mmHistorico");
    hl->addWidget(history_);
    tabs_->addTab(historyTab, QStringLiteral("Histórico"));
    // ---- tab "Custo"
    auto *costTab = new QWidget;
    auto *cl = new QFormLayout(costTab);
    // Right-aligned amount boxes; only the editable ones get AmountKeyFilter, the read-only ones
    // are written by calculate().
    auto amount = [&](const char *name, bool readOnly = false) {
        auto *e = new QLineEdit(costTab);
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignRight);
        e->setReadOnly(readOnly);
        if (!readOnly) ui::AmountKeyFilter::install(e);
        return e;
    };
    cInvoiceEntry_ = amount("edtNfEntrada");
    cInvoiceExit_ = amount("edtNfSaida");
    cCredit_ = amount("edtCreditoIcms");
    cPurchase_ = amount("edtValorEntrada");
    cSale_ = amount("edtValorSaida");
    cExpenses_ = amount("edtDespesas");
    // The two checkboxes are passed to the calculation through costInputs().
    cCreditOnEntry_ = new QCheckBox(QStringLiteral("Na entrada houve crédito de ICMS"), costTab);
    cCreditOnEntry_->setObjectName(QStringLiteral("cbCreditoIcms"));
    cIrpj_ = new QCheckBox(QStringLiteral("Acrescentar IRPJ"), costTab);
    cIrpj_->setObjectName(QStringLiteral("cbIrpj"));
    // Results of calculate(); showTab clears them on every visit to the Custo tab.
    cDebit_ = amount("edtDebitoIcms", true);
    cPis_ = amount("edtPis", true);
    cCofins_ = amount("edtCofins", true);
    cCsll_ = amount("edtCsll", true);
    cIrpj2_ = amount("edtIrpj", true);
    cInvoiceTax_ = amount("edtImpostoNota", true);
    cTotalTax_ = amount("edtTotalImpostos", true);
    cCost_ = amount("edtCustoVeiculo", true);
    cProfit_ = new QLabel(costTab);
    cProfit_->setObjectName(QStringLiteral("lblLucro"));
    cl->addRow(QStringLiteral("Valor da Entrada (NF-e)"), cInvoiceEntry_);
    cl->addRow(QStringLiteral("Valor de Saída (NF-e)"), cInvoiceExit_);
    cl->addRow(QStringLiteral("Crédito ICMS"), cCredit_);
    cl->addRow(QString(), cCreditOnEntry_);
    cl->addRow(QStringLiteral("Valor da Entrada"), cPurchase_);
    cl->addRow(QStringLiteral("Valor de Saída"), cSale_);
    cl->addRow(QStringLiteral("Despesas"), cExpenses_);
    cl->addRow(QString(), cIrpj_);
    // Calcular sits between the inputs above and the results below.
    auto *calc = detail::button(costTab, QStringLiteral("sbCalcular"), QStringLiteral("Calcular"));
    cl->addRow(QString(), calc);
    cl->addRow(QStringLiteral("Débito ICMS"), cDebit_);
    cl->addRow(QStringLiteral("PIS"), cPis_);
    cl->addRow(QStringLiteral("COFINS"), cCofins_);
    cl->addRow(QStringLiteral("CSLL"), cCsll_);
    cl->addRow(QStringLiteral("IRPJ"), cIrpj2_);
    cl->addRow(QStringLiteral(" Imposto da Nota"), cInvoiceTax_);
    cl->addRow(QStringLiteral("Total Impostos"), cTotalTax_);
    cl->addRow(QStringLiteral("Custo do Veículo"), cCost_);
    cl->addRow(QStringLiteral("Com esses parâmetros o lucro estimado seria de "), cProfit_);
    tabs_->addTab(costTab, QStringLiteral("Custo"));

    // ---- right-hand buttons
    auto *right = new QVBoxLayout;
    auto *venda = detail::button(content(), QStringLiteral("sbVenda"), QStringLiteral("Venda"));
    auto *compra = detail::button(content(), QStringLiteral("sbCompra"), QStringLiteral("Compra"));
    auto *despesa = detail::button(content(), QStringLiteral("sbDespesa"), QStringLiteral("Despesa"));
    auto *custo = detail::button(content(), QStringLiteral("sbCusto"), QStringLiteral("Custo"));
    auto *excluir = detail::button(content(), QStringLiteral("sbExcluir"), QStringLiteral("Excluir"));
    auto *salvar = detail::button(content(), QStringLiteral("sbSalvar"), QStringLiteral("Salvar"));
    for (QPushButton *b : {venda, compra, despesa, custo}) right->addWidget(b);
    right->addStretch();
    right->addWidget(excluir);
    right->addWidget(salvar);
    outer->addLayout(right);
    // Buttons that need a saved ficha; updateButtons enables them only while the number box has
    // text. Translado, Envelope, Custo and Excluir are not in the list, and Translado checks the
    // id itself with a warning.
    needNumber_ = {compra, venda, recibo, documento, despesa};

    // windows that land later plug in here
    connect(envelope, &QPushButton::clicked, this, [this] {
        // A failure while building or previewing the envelope is caught and shown as a support
        // message, so the click never ends in an exception.
        try {
            envelopePrintout()->preview(this);
        } catch (const std::exception &) {
            ctx_.messages->error(QStringLiteral("Problemas com o relatório, contacte suporte ZOL !"));
        }
    });
    // false opens the entry (Compra) window, true the exit (Venda) window.
    connect(compra, &QPushButton::clicked, this, [this] { openDealSide(false); });
    connect(venda, &QPushButton::clicked, this, [this] { openDealSide(true); });
    // the expense and cost windows work on the ficha shown; this window's close box is green while one is open
    auto costContext = [this] {
        return CostContext{header_.id, plate(),
                           VehicleInfo{vMake_->text(), vModel_->text(), vYearMade_->text(), vYearModel_->text(), vColour_->text(),
                                       vFuel_->text(), vRenavam_->text(), vChassis_->text(), vGearbox_->text(), vNcm_->text()}};
    };
    // Runs a child window modally with the close box green and restores the colour once exec()
    // returns.
    auto openModal = [this](ui::FramedWindow &w) {
        setCloseColour(ui::kGreen);
        w.exec();
        restoreCloseColour();
    };
    connect(despesa, &QPushButton::clicked, this, [this, costContext, openModal] {
        Tfrm_despesa_veiculo w(ctx_, costContext(), this);
        openModal(w);
    });
    // the two logs show again in their tabs once their window closes
    connect(documento, &QPushButton::clicked, this, [this, openModal] {
        // With no saved ficha there is no log to open.
        if (header_.id == 0) return;
        Tfrm_documento_veiculo w(ctx_, header_.id, plate(), this);
        openModal(w);
        // Index 4 is Documento; when another tab is current it is refreshed by currentChanged when
        // next chosen.
        if (tabs_->currentIndex() == 4) showTab(4);
    });
    connect(translado, &QPushButton::clicked, this, [this, openModal] {
        if (header_.id == 0) {
            ctx_.messages->warning(QStringLiteral("Não localizei a ficha, favor conferir !"));
            return;
        }
        Tfrm_translado w(ctx_, header_.id, this);
        openModal(w);
    });
    connect(recibo, &QPushButton::clicked, this, [this, openModal] {
        if (header_.id == 0) return;
        Tfrm_recibo_veiculo w(ctx_, header_.id, this);
        openModal(w);
        // Index 3 is Recibo.
        if (tabs_->currentIndex() == 3) showTab(3);
    });
    connect(custo, &QPushButton::clicked, this, [this, costContext, openModal] {
        Tfrm_impostos_custo w(ctx_, costContext(), this);
        openModal(w);
    });
    connect(salvar, &QPushButton::clicked, this, [this] { save(); });
    connect(excluir, &QPushButton::clicked, this, [this] {
        // removed reports a delete, gone a ficha already missing from the store; either closes the
        // sheet. If the guarded call does not complete, both stay false and the sheet stays open.
        bool removed = false, gone = false;
        guarded(ctx_, [&] { removed = logic_.remove(header_.id, &gone); });
        if (removed || gone) close();
    });
    connect(findCompany, &QPushButton::clicked, this, [this] {
        Tfrm__busca_empresa search(ctx_, this);
        search.exec();
        // An id of 0 leaves the company boxes unchanged, e.g. when the dialog was closed without a
        // double-click.
        if (search.chosenId() != 0) {
            companyId_->setText(QString::number(search.chosenId()));
            companyName_->setText(search.chosenName());
        }
    });
    connect(findPossessor, &QPushButton::clicked, this, [this] {
        Tfrm_busca_possessor search(ctx_, this);
        search.exec();
        // An empty name means nothing was picked, so the current possessor stays.
        if (!search.chosenName().isEmpty()) possessor_->setText(search.chosenName());
    });
    // Leaving the plate box looks the vehicle up; each tab change loads that tab's contents.
    connect(plate_, &QLineEdit::editingFinished, this, &Tfrm_ficha_auto::lookUpPlate);
    connect(tabs_, &QTabWidget::currentChanged, this, &Tfrm_ficha_auto::showTab);
    connect(calc, &QPushButton::clicked, this, &Tfrm_ficha_auto::calculate);
    // The sheet filters events for these two boxes: Delete clears the possessor, and a
    // double-click on a saved ficha's plate opens correctPlate.
    possessor_->installEventFilter(this);
    plate_->installEventFilter(this);

    // ---- opening
    guarded(ctx_, [&] {
        logic_.widenTextColumns();   // older stores: names, cities and remarks as wide as the schema
        // Logins are loaded before fillFromHeader so that position() can find the stored
        // reservedFor.
        employee_->addItems(logic_.employeeLogins());
    });
    // A new ficha, or a selection with ficha 0, starts from the newFicha() defaults with id 0.
    if (selection.newFicha || selection.ficha == 0) {
        header_ = logic_.newFicha();
    } else {
        // Defaults first and the requested id over them, so header_ carries that id even when the
        // load does not replace it.
        header_ = logic_.newFicha();
        header_.id = selection.ficha;
        bool found = true;
        const bool read = guarded(ctx_, [&] {
            // An empty optional means no ficha with that id exists.
            if (auto h = logic_.load(selection.ficha)) header_ = *h;
            else found = false;
        });
        // a ficha deleted on another workstation (or that could not be read)
        // is no blank form to fill in and save over it
        if (!read || !found) closeAsGone(read);
    }
    // Filling still runs for a ficha about to close, since closeAsGone only queues the close.
    fillFromHeader();
    // The plate is editable only on a new ficha; a saved one changes plate through the
    // double-click correction.
    plate_->setReadOnly(header_.id != 0);
    updateButtons();
    tabs_->setCurrentIndex(0);
    if (header_.id == 0) plate_->setFocus();
    resize(1000, 720);
}

// Returning true consumes the event, so neither box gets its default handling for these two cases.
bool Tfrm_ficha_auto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == possessor_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        possessor_->clear();
        return true;
    }
    // Only a saved ficha is corrected this way; on a new one the box is editable and the
    // double-click passes through.
    if (watched == plate_ && event->type() == QEvent::MouseButtonDblClick && header_.id != 0) {
        correctPlate();
        return true;
    }
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

// The plate as PlateEdit reports it, used for lookups and the contexts given to child windows.
QString Tfrm_ficha_auto::plate() const { return plate_->plate(); }

// Copies header_ into the boxes: zero ids and an invalid reserved date show as empty boxes, e.g.
// companyId 0 and id 0 both look blank rather than "0".
void Tfrm_ficha_auto::fillFromHeader()
{
    const FichaHeader &h = header_;
    companyId_->setText(h.companyId ? QString::number(h.companyId) : QString());
    companyName_->setText(h.companyName);
    number_->setText(h.id ? QString::number(h.id) : QString());
    plate_->setPlate(h.plate);
    position(group_, h.group);
    position(status_, h.status);
    position(employee_, h.reservedFor);
    reserved_->setText(h.reservedUntil.isValid() ? h.reservedUntil.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    possessor_->setText(h.possessor);
    position(hasNfe_, h.hasNfe.isEmpty() ? QStringLiteral("NÃO") : h.hasNfe);
    docName_->setText(h.docName);
    docCity_->setText(h.docCity);
    docState_->setText(h.docState);
    docDocument_->setText(h.docDocument);
    trName_->setText(h.transferName);
    trCity_->setText(h.transferCity);
    trState_->setText(h.transferState);
    trDocument_->setText(h.transferDocument);
    km_->setText(h.km);
    showVehicle(h.vehicle);
}

// Marks the sheet gone, so save() and takeVehicleFromRegister() refuse to run, and queues the
// close with a zero-delay timer so it runs from the event loop after the current call, including
// the constructor, has returned.
void Tfrm_ficha_auto::closeAsGone(bool tell)
{
    if (tell) ctx_.messages->warning(fichaNotFoundMessage());
    gone_ = true;
    QTimer::singleShot(0, this, &QWidget::close);
}

// Copies the boxes into header_; it returns false before changing anything when readDateBox
// rejects the reserved date.
bool Tfrm_ficha_auto::readIntoHeader()
{
    // an impossible or half-typed date is reported, never saved as null
    QDate reservedUntil;
    if (!ui::readDateBox(*ctx_.messages, reserved_, &reservedUntil)) return false;
    FichaHeader &h = header_;
    // An empty or non-numeric company box gives 0 through toInt.
    h.companyId = companyId_->text().toInt();
    h.companyName = companyName_->text();
    h.plate = plate_->plate();
    h.group = group_->currentText();
    h.status = status_->currentText();
    h.reservedFor = employee_->currentText();
    h.reservedUntil = reservedUntil;
    h.possessor = possessor_->text();
    h.hasNfe = hasNfe_->currentText();
    h.docName = docName_->text();
    h.docCity = docCity_->text();
    h.docState = docState_->text();
    h.docDocument = docDocument_->text();
    h.transferName = trName_->text();
    h.transferCity = trCity_->text();
    h.transferState = trState_->text();
    h.transferDocument = trDocument_->text();
    h.km = km_->text();
    return true;
}

void Tfrm_ficha_auto::updateButtons()
{
    // Follows the number box text, not header_.id; save() sets that text before calling this.
    for (QPushButton *b : needNumber_) b->setEnabled(!number_->text().isEmpty());
}

void Tfrm_ficha_auto::showVehicle(const VehicleInfo &v)
{
    vMake_->setText(v.make);
    vModel_->setText(v.model);
    vYearMade_->setText(v.yearMade);
    vYearModel_->setText(v.yearModel);
    vColour_->setText(v.colour);
    vFuel_->setText(v.fuel);
    vRenavam_->setText(v.renavam);
    vChassis_->setText(v.chassis);
    vGearbox_->setText(v.gearbox);
    vNcm_->setText(v.ncm);
}

// Returns false without touching the store when the sheet is gone or the date is bad. Otherwise
// logic_.save may name a field in focus; the switch sends the user there, runs the company search
// for Company and closes the sheet for Gone, whether or not the save succeeded.
bool Tfrm_ficha_auto::save()
{
    if (gone_ || !readIntoHeader()) return false;
    DealSheetLogic::Field focus = DealSheetLogic::Field::None;
    bool ok = false;
    // Taken before the save, because a successful save gives header_ its new id.
    const bool creating = header_.id == 0;
    guarded(ctx_, [&] { ok = logic_.save(header_, &focus); });
    switch (focus) {
    case DealSheetLogic::Field::Company: {
        Tfrm__busca_empresa search(ctx_, this);
        search.exec();
        if (search.chosenId() != 0) {
            companyId_->setText(QString::number(search.chosenId()));
            companyName_->setText(search.chosenName());
        }
        break;
    }
    case DealSheetLogic::Field::Plate: plate_->setFocus(); break;
    case DealSheetLogic::Field::Group: group_->setFocus(); break;
    case DealSheetLogic::Field::Status: status_->setFocus(); break;
    // Gone closes without another warning, since tell is false.
    case DealSheetLogic::Field::Gone: closeAsGone(false); break;
    default: break;
    }
    if (ok) {
        number_->setText(QString::number(header_.id));
        plate_->setReadOnly(true);
        updateButtons();
        // fichaChanged is emitted only when a new ficha was created, with its new id.
        if (creating) emit fichaChanged(header_.id);
    }
    return ok;
}

// Built from the boxes as shown, with the party, company and possessor texts trimmed; the entry,
// exit and envelope windows all receive this.
FichaContext Tfrm_ficha_auto::fichaContext() const
{
    FichaContext c;
    c.ficha = header_.id;
    c.plate = plate();
    c.vehicle = VehicleInfo{vMake_->text(),    vModel_->text(),  vYearMade_->text(), vYearModel_->text(), vColour_->text(),
                            vFuel_->text(),    vRenavam_->text(), vChassis_->text(), vGearbox_->text(),   vNcm_->text()};
    c.docName = docName_->text().trimmed();
    c.docDocument = docDocument_->text().trimmed();
    c.companyName = companyName_->text().trimmed();
    c.possessor = possessor_->text().trimmed();
    return c;
}

std::unique_ptr<reports::Report> Tfrm_ficha_auto::envelopePrintout() const
{
    return std::make_unique<Trel_envelope>(fichaContext(), group_->currentText(), possessor_->text().trimmed(),
                                           ui::reportEnvironment(ctx_));
}

// Returns null when there is no saved ficha. The child deletes itself on close, and the colour is
// restored on its destroyed signal, so every way the child can close restores it.
DealSideWindow *Tfrm_ficha_auto::openDealSide(bool sale)
{
    if (header_.id == 0) return nullptr;
    // modal over this sheet, whose close box is green while it is open
    DealSideWindow *w = sale ? static_cast<DealSideWindow *>(new Tfrm_saida_veiculo(ctx_, fichaContext(), this))
                             : new Tfrm_entrada_veiculo(ctx_, fichaContext(), this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    setCloseColour(ui::kGreen);
    // The lambda checks self before touching the sheet, in addition to the connection's context
    // object.
    QPointer<Tfrm_ficha_auto> self(this);
    connect(w, &QObject::destroyed, this, [self] {
        if (self) self->restoreCloseColour();
    });
    // what the child wrote shows here, so that "Salvar" never writes back a stale status or odometer
    connect(w, &DealSideWindow::fichaSaved, this, [this](qint64 id) {
        // Only status and km are taken from the reloaded ficha; other edits in this sheet stay as
        // typed.
        guarded(ctx_, [&] {
            if (const auto h = logic_.load(id)) {
                header_.status = h->status;
                header_.km = h->km;
                position(status_, h->status);
                km_->setText(h->km);
            }
        });
    });
    w->show();
    return w;
}

void Tfrm_ficha_auto::correctPlate()
{
    // The current plate is offered for editing; cancelling leaves it as it is.
    const auto typed = ctx_.messages->askText(QStringLiteral("Correção "), QStringLiteral("Por favor digite a placa correta"),
                                              plate_->text());
    if (!typed) return;
    // the same shapes as the plate box: anything else is refused, never cut
    if (!isValidPlate(typed->trimmed())) {
        ctx_.messages->warning(invalidPlateMessage());
        return;
    }
    // The corrected plate is only shown and looked up again, which may open the vehicle register
    // for an unknown plate; it reaches the store only through Salvar.
    plate_->setPlate(normalizePlate(typed->trimmed()));
    lookUpPlate();
}

void Tfrm_ficha_auto::lookUpPlate()
{
    const QString p = plate();
    // An empty plate does nothing, so leaving a blank plate box opens no register.
    if (p.isEmpty()) return;
    guarded(ctx_, [&] {
        if (const auto v = logic_.vehicle(p)) {
            showVehicle(*v);
        } else {
            // an unknown plate goes to the vehicle register, which hands the
            // vehicle, with its plate, back to this window when it closes
            showVehicle({});
            // self is a QPointer, so the callback does nothing if the sheet was destroyed before
            // the register closed.
            QPointer<Tfrm_ficha_auto> self(this);
            openVehicleWindow(ctx_, p, [self](const VehicleRecord &r) {
                if (self) self->takeVehicleFromRegister(r);
            });
        }
    });
}

void Tfrm_ficha_auto::takeVehicleFromRegister(const VehicleRecord &r)
{
    // Ignored once the sheet is gone or when the record has no plate.
    if (gone_ || r.plate.isEmpty()) return;
    // the plate comes back with the vehicle: the ficha takes the plate the
    // register holds, and shows the vehicle as stored when it was saved
    if (header_.id == 0 || plate_->plate() != normalizePlate(r.plate)) plate_->setPlate(r.plate);
    std::optional<VehicleInfo> stored;
    guarded(ctx_, [&] { stored = logic_.vehicle(normalizePlate(r.plate)); });
    // Prefers the vehicle read back from the store by plate; when that read finds nothing or does
    // not complete, the record itself is shown with its NCM reduced to digits.
    showVehicle(stored ? *stored
                       : VehicleInfo{r.make, r.model, r.yearMade, r.yearModel, r.colour, r.fuel, r.renavam, r.chassis, r.gearbox,
                                     digitsOnly(r.ncm)});
}

void Tfrm_ficha_auto::showTab(int index)
{
    // Each branch clears its view and fills it only when id is nonzero, so a new ficha shows empty
    // tabs; index 0 (Ficha) is left alone.
    const qint64 id = header_.id;
    guarded(ctx_, [&] {
        switch (index) {
        case 1: purchase_->setPlainText(id ? logic_.purchaseText(id) : QString()); break;
        case 2: sale_->setPlainText(id ? logic_.saleText(id) : QString()); break;
        case 3:
        case 4: {
            ui::Grid *g = index == 3 ? receipts_ : documents_;
            g->clearRows();
            if (!id) break;
            // Index 3 reads receipts and 4 documents; each LogLine becomes a row of date as
            // dd/MM/yyyy, description and employee.
            for (const LogLine &l : index == 3 ? logic_.receipts(id) : logic_.documents(id))
                g->addRow({l.date.toString(QStringLiteral("dd/MM/yyyy")), l.description, l.employee});
            break;
        }
        case 5: history_->setPlainText(id ? logic_.historyText(id, plate()) : QString()); break;
        case 6: {
            // On every visit the checkboxes and every box, results included, are reset and only
            // the six input amounts are reloaded, so results reappear only after Calcular.
            cCreditOnEntry_->setChecked(false);
            cIrpj_->setChecked(false);
            for (QLineEdit *e : {cInvoiceEntry_, cInvoiceExit_, cCredit_, cPurchase_, cSale_, cExpenses_, cDebit_, cPis_, cCofins_,
                                 cCsll_, cIrpj2_, cInvoiceTax_, cTotalTax_, cCost_})
                e->clear();
            cProfit_->clear();
            if (!id) break;
            const CostInputs in = logic_.loadCost(id);
            cInvoiceEntry_->setText(in.invoiceEntry);
            cInvoiceExit_->setText(in.invoiceExit);
            cCredit_->setText(in.icmsCredit);
            cPurchase_->setText(in.purchase);
            cSale_->setText(in.sale);
            cExpenses_->setText(in.expenses);
            break;
        }
        default: break;
        }
    });
}

CostInputs Tfrm_ficha_auto::costInputs() const
{
    CostInputs in;
    in.invoiceEntry = cInvoiceEntry_->text();
    in.invoiceExit = cInvoiceExit_->text();
    in.icmsCredit = cCredit_->text();
    in.purchase = cPurchase_->text();
    in.sale = cSale_->text();
    in.expenses = cExpenses_->text();
    in.creditOnEntry = cCreditOnEntry_->isChecked();
    in.addIrpj = cIrpj_->isChecked();
    return in;
}

void Tfrm_ficha_auto::calculate()
{
    // Not guarded: an empty result means an input was rejected, and focus names that input so the
    // switch can move the cursor to it.
    DealSheetLogic::Field focus = DealSheetLogic::Field::None;
    const auto r = logic_.calculate(costInputs(), &focus);
    if (!r) {
        switch (focus) {
        case DealSheetLogic::Field::InvoiceEntry: cInvoiceEntry_->setFocus(); break;
        case DealSheetLogic::Field::InvoiceExit: cInvoiceExit_->setFocus(); break;
        case DealSheetLogic::Field::Purchase: cPurchase_->setFocus(); break;
        case DealSheetLogic::Field::Sale: cSale_->setFocus(); break;
        case DealSheetLogic::Field::Credit: cCredit_->setFocus(); break;
        case DealSheetLogic::Field::Expenses: cExpenses_->setFocus(); break;
        default: break;
        }
        return;
    }
    // The credit box is rewritten from the result's icmsCreditText, which may replace what was
    // typed there.
    cCredit_->setText(r->icmsCreditText);
    cDebit_->setText(money(r->icmsDebit));
    cPis_->setText(money(r->pis));
    cCofins_->setText(money(r->cofins));
    cCsll_->setText(money(r->csll));
    cIrpj2_->setText(money(r->irpj));
    cInvoiceTax_->setText(money(r->invoiceTax));
    cTotalTax_->setText(money(r->totalTax));
    cCost_->setText(money(r->cost));
    cProfit_->setText(money(r->profit));
}

// ------------------------------------------------------------------ searches

namespace {
// Shared frame for the search dialogs: modal, titled, the grid inside a box asking for a
// double-click, sized 760x420.
void searchFrame(ui::FramedWindow *w, ui::Grid *grid, const QString &title, const char *name)
{
    w->setObjectName(QLatin1String(name));
    w->setTitle(title);
    w->setModal(true);
    auto *layout = new QVBoxLayout(w->content());
    auto *box = new QGroupBox(QStringLiteral("Duplo click na linha desejada para seleciona-la"), w->content());
    auto *bl = new QVBoxLayout(box);
    bl->addWidget(grid);
    layout->addWidget(box);
    w->resize(760, 420);
}
} // namespace

Tfrm__busca_empresa::Tfrm__busca_empresa(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo3(parent)
{
    grid_ = new ui::Grid(this);
    grid_->setObjectName(QStringLiteral("sgEmpresa"));
    grid_->setColumns({{QStringLiteral("ID"), 30}, {QStringLiteral("Empresa"), 700}});
    searchFrame(this, grid_, QStringLiteral("Busca Empresa"), "Tfrm__busca_empresa");
    // Lists every company ordered by TEP_APELIDO but shows TEP_NOME_FANTASIA, trimmed, beside the
    // id; the transaction is committed after all rows are read.
    guarded(ctx, [&] {
        data::Transaction t(*ctx.store);
        data::Query q(t, QStringLiteral("Select TEP_ID, TEP_APELIDO, TEP_NOME_FANTASIA from EMPRESA order by TEP_APELIDO"),
                      QStringLiteral("busca de empresa"));
        q.exec();
        while (q.next())
            grid_->addRow({QString::number(q.integer(QStringLiteral("TEP_ID"))), q.text(QStringLiteral("TEP_NOME_FANTASIA")).trimmed()});
        t.commit();
    });
    // Only the row is used; the double-clicked column does not matter.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { choose(row); });
}

void Tfrm__busca_empresa::choose(int row)
{
    // Out-of-range rows are ignored; otherwise id and name come from columns 0 and 1 and the
    // dialog accepts.
    if (row < 0 || row >= grid_->rowCount()) return;
    id_ = grid_->cell(row, 0).toInt();
    name_ = grid_->cell(row, 1);
    accept();
}

Tfrm_busca_possessor::Tfrm_busca_possessor(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo3(parent)
{
    grid_ = new ui::Grid(this);
    grid_->setObjectName(QStringLiteral("sgPossessor"));
    grid_->setColumns({{QStringLiteral("ID"), 30}, {QStringLiteral("Empresa"), 700}});
    searchFrame(this, grid_, QStringLiteral("Busca Possessor"), "Tfrm_busca_possessor");
    guarded(ctx, [&] {
        data::Transaction t(*ctx.store);
        // Possessors are listed by name; only the name is handed back.
        data::Query q(t, QStringLiteral("Select TBA_ID, TBA_NOME from BAIEIRO order by TBA_NOME"), QStringLiteral("busca de possessor"));
        q.exec();
        while (q.next())
            grid_->addRow({QString::number(q.integer(QStringLiteral("TBA_ID"))), q.text(QStringLiteral("TBA_NOME")).trimmed()});
        t.commit();
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { choose(row); });
}

void Tfrm_busca_possessor::choose(int row)
{
    if (row < 0 || row >= grid_->rowCount()) return;
    // Only the name column is kept; the id in column 0 is not read.
    name_ = grid_->cell(row, 1);
    accept();
}

// ------------------------------------------------------------------ locator

Tfrm_localiza_ficha_auto::Tfrm_localiza_ficha_auto(ui::AppContext &ctx, const QString &plate, QWidget *parent)
    : ui::Tfrm_modelo3(parent), ctx_(ctx)
{
    grid_ = new ui::Grid(this);
    grid_->setObjectName(QStringLiteral("dbgFicha"));
    grid_->setColumns({{QStringLiteral("Ficha"), 50}, {QStringLiteral("Placa"), 70}, {QStringLiteral("Data Compra"), 80},
                       {QStringLiteral("Status"), 80}, {QStringLiteral("Ano F"), 40}, {QStringLiteral("Ano M"), 40},
                       {QStringLiteral("Cor"), 80}, {QStringLiteral("Modelo"), 220}});
    searchFrame(this, grid_, QStringLiteral("Localizar Ficha"), "Tfrm_localiza_ficha_auto");
    // Sair returns ficha 0 and rejects.
    auto *leave = new QPushButton(QStringLiteral("    Sai&r"), content());
    leave->setObjectName(QStringLiteral("sbSair"));
    content()->layout()->addWidget(leave);
    connect(leave, &QPushButton::clicked, this, [this] {
        ficha_ = 0;
        reject();
    });
    // Rows alternate: odd rows (n = 1, 3, …) get this colour and even rows an invalid QColor.
    const QColor moneyGreen(0xC0, 0xDC, 0xC0);
    guarded(ctx, [&] {
        data::Transaction t(*ctx.store);
        // The inner join lists only fichas whose plate also has an AUTOMOVEL row.
        data::Query q(t, QStringLiteral("select TFA_ID, TFA_PLACA, TFA_DATA_COMPRA, TFA_STATUS_FICHA, TAT_ANO_FABRICACAO, "
                                        "TAT_ANO_MODELO, TAT_COR, TAT_MODELO from FICHA_AUTOMOVEL inner join AUTOMOVEL on "
                                        "FICHA_AUTOMOVEL.TFA_PLACA = AUTOMOVEL.TAT_PLACA where TFA_PLACA = :placa"),
                      QStringLiteral("fichas da placa"));
        // The plate is bound with hyphens removed, trimmed and upper-cased, e.g. " abc-1234 "
        // binds as "ABC1234".
        q.bind(QStringLiteral("placa"), QString(plate).remove(u'-').trimmed().toUpper()).exec();
        int n = 0;
        while (q.next()) {
            const QDate bought = q.date(QStringLiteral("TFA_DATA_COMPRA"));
            grid_->addRow({QString::number(q.integer(QStringLiteral("TFA_ID"))), q.text(QStringLiteral("TFA_PLACA")).trimmed(),
                           bought.isValid() ? bought.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                           q.text(QStringLiteral("TFA_STATUS_FICHA")), q.text(QStringLiteral("TAT_ANO_FABRICACAO")),
                           q.text(QStringLiteral("TAT_ANO_MODELO")), q.text(QStringLiteral("TAT_COR")),
                           q.text(QStringLiteral("TAT_MODELO"))},
                          n % 2 == 1 ? moneyGreen : QColor());
            ++n;
        }
        t.commit();
    });
    // The first row is preselected so that Enter alone picks it.
    if (grid_->rowCount() > 0) grid_->selectRow(0);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { chooseCurrent(); });
}

int Tfrm_localiza_ficha_auto::rowCount() const { return grid_->rowCount(); }

void Tfrm_localiza_ficha_auto::chooseCurrent()
{
    const int row = grid_->currentRow();
    // With no rows or no current row, the user is told to open a ficha first, and the dialog
    // rejects with ficha 0.
    if (grid_->rowCount() == 0 || row < 0) {
        ctx_.messages->info(QStringLiteral("Ficha não localizada !\rFavor abrir ficha para o veículo primeiro, \rdepois lançe a "
                                           "nota fiscal !"));
        ficha_ = 0;
        reject();
        return;
    }
    // The ficha id is read from column 0 of the current row.
    ficha_ = grid_->cell(row, 0).toLongLong();
    accept();
}

void Tfrm_localiza_ficha_auto::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter both pick the current row; other keys reach the base dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        chooseCurrent();
        return;
    }
    ui::Tfrm_modelo3::keyPressEvent(event);
}

} // namespace zol::vehicles
