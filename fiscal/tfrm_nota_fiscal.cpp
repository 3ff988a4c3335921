/*
 * Drives the entry and electronic issue of a single invoice through two dialogs.
 * Tfrm_parametros_nf collects the issue parameters and hands them to
 * InvoiceEntry::applyParameters. Tfrm_nota_fiscal shows the invoice on a details tab and a
 * transmit tab. Every action follows the same order: storeBoxes copies the typed boxes into
 * entry_.invoice(), an InvoiceEntry or issuing_ method works on that invoice, then showBoxes
 * redraws every box, enabled state and button from it and ends with showTransmit. The showing_
 * flag is set during a redraw so that box exit handlers ignore it, and widgets are found by object
 * name through boxes_, buttons_ and entry_.focus().
 */
#include "fiscal/tfrm_nota_fiscal.h"

#include "fiscal/tfrm_busca_nota_fiscal.h"

#include "app/tfrm_carimbo.h"
#include "common/documents.h"
#include "common/formatting.h"
#include "common/money_text.h"
#include "data/database.h"
#include "data/schema_columns.h"
#include "nfe/danfe.h"
#include "nfe/util_factory.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "ui/report_environment.h"
#include "vehicles/tfrm_ficha_auto.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zol::fiscal {

using vehicles::detail::button;

namespace {

// Text of the label placed under the tabs in the window's constructor.
const QString kHint = QStringLiteral("Dica: Se a NF destacar ICMS, de duplo click no campo Nota Fiscal de Entrada Destaca ICMS.");

// The manual fields: typed only on a fixed-asset note or an unlocked invoice.
const QStringList kManual = {
    QStringLiteral("edtDescricao"), QStringLiteral("edtAliqIcms"),  QStringLiteral("edtBcIcms"),
    QStringLiteral("edtVlrIcms"),   QStringLiteral("edtBcSubst"),   QStringLiteral("edtVlrSubst"),
    QStringLiteral("edtTotalProduto"), QStringLiteral("edtFrete"), QStringLiteral("edtSeguro"),
    QStringLiteral("edtOutras"),    QStringLiteral("edtIpi"),       QStringLiteral("edtTotalNota"),
    QStringLiteral("edtChaveRef"),  QStringLiteral("edtDetalhe"),   QStringLiteral("edtNcm")};

// Boxes that stay read-only.
const QStringList kReadOnly = {
    QStringLiteral("edtID"), QStringLiteral("edtStatus"), QStringLiteral("edtEntrada"), QStringLiteral("edtSaida"),
    QStringLiteral("edtImplantada"), QStringLiteral("edtSujeitoIcms"), QStringLiteral("edtTipoNota"), QStringLiteral("edtTutor"),
    QStringLiteral("edtCfop"), QStringLiteral("edtFicha"), QStringLiteral("edtIe"), QStringLiteral("edtNome"),
    QStringLiteral("edtTotalImpostos")};

// Boxes that get the amount key filter in buildDetails. Several of them are also in kManual, so
// they are only editable when the manual fields are enabled.
const QStringList kMoney = {
    QStringLiteral("edtValorUnitario"), QStringLiteral("edtValorTotal"), QStringLiteral("edtBcIcms"), QStringLiteral("edtVlrIcms"),
    QStringLiteral("edtBcSubst"), QStringLiteral("edtVlrSubst"), QStringLiteral("edtTotalProduto"), QStringLiteral("edtFrete"),
    QStringLiteral("edtSeguro"), QStringLiteral("edtOutras"), QStringLiteral("edtIpi"), QStringLiteral("edtTotalNota"),
    QStringLiteral("edtBcPis"), QStringLiteral("edtVlrPis"), QStringLiteral("edtBcCofins"), QStringLiteral("edtVlrCofins"),
    QStringLiteral("edtContSocial"), QStringLiteral("edtIrpj")};

// Every money box goes through this one formatter, so all money boxes read and write the same text
// form.
QString moneyText(Money m)
{
    return formatMoney(m);
}

// A blank or unparseable box yields a default Money rather than an error, so an empty money box is
// stored as a default value.
Money moneyOf(const QLineEdit *box)
{
    return parseMoneyText(box->text()).value_or(Money());
}

// Uses two decimals and a comma as the decimal separator, for example 17.5 becomes "17,50".
QString rateText(double rate)
{
    return QString::number(rate, 'f', 2).replace(u'.', u',');
}

// Returns nullopt when the text is not a number, for example a blank box, so callers can keep the
// previous value or store no rate.
std::optional<double> rateOf(const QLineEdit *box)
{
    bool ok = false;
    // A point is treated as a thousands separator and removed, and the comma becomes the decimal
    // point. For example "1.234,56" becomes "1234,56", then "1234.56", then 1234.56.
    const double v = box->text().trimmed().replace(u'.', QString()).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// An invalid or null date gives an empty string, so the date box is shown blank instead of showing
// an invalid-date text.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The memos of additional data take letters without accents, digits,
// blank, comma, full stop, backspace and Enter.
class MemoKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key, and returning false lets the memo receive it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses are filtered. Every other event goes to the base filter.
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys that produce no text (arrows, function keys), Backspace, both Enter keys and Ctrl
        // shortcuts always pass, so moving, deleting, new lines and copy or paste keep working.
        if (key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter || (key->modifiers() & Qt::ControlModifier))
            return false;
        // Static, so the pattern is built once. Every character of the key text must be an
        // unaccented letter, a digit, a blank, a comma or a full stop.
        static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9 ,.]+$"));
        // A key whose text fails the pattern, for example an accented letter, is swallowed.
        return !allowed.match(key->text()).hasMatch();
    }
};

// Builds a named combo from a fixed item list and selects the given index. Both dialogs use the
// object name to find widgets.
QComboBox *listCombo(QWidget *parent, const QString &name, const QStringList &items, int current)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setCurrentIndex(current);
    return c;
}


// ---- IBS and CBS (tax reform): shown beside the other taxes, never typed

const char *const kReformBoxes[][2] = {
    {"CST IBS/CBS", "edtCstIbsCbs"},   {"cClassTrib", "edtCClassTrib"},   {"Base IBS/CBS", "edtBcIbsCbs"},
    {"Valor IBS", "edtVlrIbs"},        {"Valor CBS", "edtVlrCbs"},        {"Alíq. IBS UF", "edtAliqIbsUf"},
    {"Valor IBS UF", "edtVlrIbsUf"},   {"Alíq. IBS Mun.", "edtAliqIbsMun"}, {"Valor IBS Mun.", "edtVlrIbsMun"},
    {"Alíq. CBS", "edtAliqCbs"}};

// Builds the read-only IBS/CBS boxes from kReformBoxes, with no focus so Enter-as-Tab skips them.
// Each box is registered by object name in the caller's hash, which showReformTaxes then looks up.
QGroupBox *reformTaxBox(QWidget *parent, QHash<QString, QLineEdit *> &boxes)
{
    auto *group = new QGroupBox(QStringLiteral("IBS / CBS"), parent);
    group->setObjectName(QStringLiteral("gbIbsCbs"));
    auto *grid = new QGridLayout(group);
    int column = 0, row = 0;
    // Walks the caption and object name pairs in table order.
    for (const auto &[caption, name] : kReformBoxes) {
        auto *e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        // Wraps after five boxes, so the ten entries form two rows of five.
        if (column == 5) {
            ++row;
            column = 0;
        }
        // Each logical row takes two grid rows: the caption at row*2 and the box under it at
        // row*2+1. Row 1 therefore uses grid rows 2 and 3.
        grid->addWidget(new QLabel(QString::fromUtf8(caption), group), row * 2, column);
        grid->addWidget(e, row * 2 + 1, column++);
        // Keyed by object name, the same name box lookups use elsewhere.
        boxes.insert(e->objectName(), e);
    }
    return group;
}

// Fills the IBS/CBS boxes only when the invoice has a reform CST. With an empty reformCst every
// box is set to empty text, so values left over from an earlier invoice are cleared.
void showReformTaxes(const QHash<QString, QLineEdit *> &boxes, const Invoice &inv)
{
    const bool shown = !inv.reformCst.isEmpty();
    // Each box receives either the formatted value or an empty string, depending on shown.
    auto set = [&](const char *name, const QString &text) { boxes.value(QString::fromLatin1(name))->setText(shown ? text : QString()); };
    set("edtCstIbsCbs", inv.reformCst);
    set("edtCClassTrib", inv.reformClass);
    set("edtBcIbsCbs", moneyText(inv.reformBase));
    set("edtVlrIbs", moneyText(inv.ibsValue));
    set("edtVlrCbs", moneyText(inv.cbsValue));
    set("edtAliqIbsUf", rateText(inv.ibsUfRate));
    set("edtVlrIbsUf", moneyText(inv.ibsUfValue));
    set("edtAliqIbsMun", rateText(inv.ibsMunRate));
    set("edtVlrIbsMun", moneyText(inv.ibsMunValue));
    set("edtAliqCbs", rateText(inv.cbsRate));
}

} // namespace

// ================================================================ parameters

Tfrm_parametros_nf::Tfrm_parametros_nf(ui::AppContext &ctx, InvoiceEntry &entry, QWidget *parent)
    : ui::Tfrm_modelo3(parent), entry_(entry)
{
    // Builds the parameter dialog row by row in one grid. Its widgets are read back only by
    // parameters() when the user confirms.
    setObjectName(QStringLiteral("Tfrm_parametros_nf"));
    setTitle(QStringLiteral("A T E N Ç Ã O  ! ! !  Parametros para preenchimento da Nota Fiscal."));
    // r is the running grid row. Each helper below places one row and advances it.
    auto *grid = new QGridLayout(content());
    // Row counter shared by the line and combo lambdas through capture by reference.
    int r = 0;

    // Record function group; parameters() turns the checked button into "I", "R" or "C".
    auto *function = new QGroupBox(QStringLiteral("Função do Registro"), content());
    function->setObjectName(QStringLiteral("rgFuncaoRegistro"));
    auto *fl = new QHBoxLayout(function);
    inclusao_ = new QRadioButton(QStringLiteral("Inclusão"), function);
    retificacao_ = new QRadioButton(QStringLiteral("Retificação"), function);
    cancelamento_ = new QRadioButton(QStringLiteral("Cancelamento"), function);
    for (auto *b : {inclusao_, retificacao_, cancelamento_}) fl->addWidget(b);
    // Inclusão is checked by default, so a dialog confirmed untouched sends "I".
    inclusao_->setChecked(true);
    grid->addWidget(function, r++, 0, 1, 4);

    grid->addWidget(new QLabel(QStringLiteral("Nome do Baieiro"), content()), r, 0);
    owner_ = new QComboBox(content());
    owner_->setObjectName(QStringLiteral("cbBaieiro"));
    // Blank first entry, so no owner is chosen unless the user picks one.
    owner_->addItem(QString());
    grid->addWidget(owner_, r++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Origem da Mercadoria"), content()), r, 0);
    origin_ = new QComboBox(content());
    origin_->setObjectName(QStringLiteral("cbOrigemMercadoria"));
    grid->addWidget(origin_, r++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Situação Tributária"), content()), r, 0);
    situation_ = new QComboBox(content());
    situation_->setObjectName(QStringLiteral("cbSituacaoTributaria"));
    grid->addWidget(situation_, r++, 1, 1, 3);
    // Loads the three lists inside ui::guarded, reading all three queries in one transaction that
    // is committed after the last one.
    ui::guarded(ctx, [&] {
        data::Transaction t(*ctx.store);
        data::Query b(t, QStringLiteral("select TBA_NOME from BAIEIRO order by TBA_NOME"), QStringLiteral("baieiros"));
        b.exec();
        while (b.next()) owner_->addItem(b.text(0).trimmed());
        data::Query o(t, QStringLiteral("select TOM_CODIGO, TOM_DESCRICAO from ORIGEM_MERCADORIA order by TOM_CODIGO"),
                      QStringLiteral("origens da mercadoria"));
        o.exec();
        while (o.next()) origin_->addItem(o.text(0).trimmed() + QStringLiteral(" - ") + o.text(1).trimmed());
        data::Query s(t, QStringLiteral("select TTI_CODIGO, TTI_DESCRICAO from TRIBUTACAO_ICMS order by TTI_CODIGO"),
                      QStringLiteral("situações tributárias"));
        s.exec();
        while (s.next()) situation_->addItem(s.text(0).trimmed() + QStringLiteral(" - ") + s.text(1).trimmed());
        // Commit runs only after all three lists are read.
        t.commit();
    });
    // Selects the first origin when the list has any.
    origin_->setCurrentIndex(origin_->count() > 0 ? 0 : -1);
    // Preselects the third situation (index 2) only when at least three were loaded; otherwise no
    // situation is selected.
    situation_->setCurrentIndex(situation_->count() > 2 ? 2 : -1);

    // Adds a caption and a named line edit spanning three columns, then moves to the next row.
    auto line = [&](const QString &caption, const QString &name, const QString &value, bool readOnly) {
        grid->addWidget(new QLabel(caption, content()), r, 0);
        auto *e = new QLineEdit(value, content());
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        grid->addWidget(e, r++, 1, 1, 3);
        return e;
    };
    // Read-only; its text comes only from updateCst.
    cst_ = line(QStringLiteral("CST"), QStringLiteral("edtCst"), QString(), true);
    // Shows the company CNPJ from entry_, read-only.
    issuer_ = line(QStringLiteral("CNPJ do Emitente da Nota Fiscal"), QStringLiteral("edtCnpjEmitente"), entry.company().cnpj, true);
    // Model defaults to "55" and series to "1". Both remain editable.
    model_ = line(QStringLiteral("Modelo da NF"), QStringLiteral("edtModelo"), QStringLiteral("55"), false);
    series_ = line(QStringLiteral("Série da NF"), QStringLiteral("edtSerie"), QStringLiteral("1"), false);
    // Model is limited to 2 characters and series to 3.
    model_->setMaxLength(2);
    series_->setMaxLength(3);

    // Person type group; parameters() maps it to "F" or "J".
    auto *person = new QGroupBox(QStringLiteral("Tipo de Pessoa"), content());
    person->setObjectName(QStringLiteral("rgTipoPessoa"));
    auto *pl = new QHBoxLayout(person);
    fisica_ = new QRadioButton(QStringLiteral("Física"), person);
    juridica_ = new QRadioButton(QStringLiteral("Jurídica"), person);
    pl->addWidget(fisica_);
    pl->addWidget(juridica_);
    // Física is checked by default.
    fisica_->setChecked(true);
    grid->addWidget(person, r++, 0, 1, 4);

    // Same row pattern as line but for a combo built by listCombo.
    auto combo = [&](const QString &caption, const QString &name, const QStringList &items, int current) {
        grid->addWidget(new QLabel(caption, content()), r, 0);
        auto *c = listCombo(content(), name, items, current);
        grid->addWidget(c, r++, 1, 1, 3);
        return c;
    };
    // Each combo starts at its first item, except the IE indicator below.
    payment_ = combo(QStringLiteral("Forma de Pagamento"), QStringLiteral("cbFormaPagamento"), paymentFormItems(), 0);
    emission_ = combo(QStringLiteral("Forma de Emissão"), QStringLiteral("cbFormaEmissao"), emissionFormItems(), 0);
    purpose_ = combo(QStringLiteral("Finalidade de Emissão"), QStringLiteral("cbFinalidadeEmissao"), purposeItems(), 0);
    danfe_ = combo(QStringLiteral("Tipo Impressão DANFE"), QStringLiteral("cbTipoImpressao"), danfeLayoutItems(), 0);
    // The IE indicator preselects its third item (index 2).
    ieIndicator_ = combo(QStringLiteral("Indicador de IE do Destinatário"), QStringLiteral("cbIndicadorIe"), ieIndicatorItems(), 2);
    // Fixed-asset choice; parameters() passes it through as a bool.
    fixedAsset_ = new QCheckBox(QStringLiteral("Capital Mobilizado"), content());
    fixedAsset_->setObjectName(QStringLiteral("chkCapitalMobilizado"));
    grid->addWidget(fixedAsset_, r++, 0, 1, 4);

    // The confirm button runs confirm(), which keeps the dialog open if the parameters are
    // refused.
    auto *ok = button(content(), QStringLiteral("sbNotaFiscal"), QStringLiteral("Nota Fiscal"));
    auto *cancel = button(content(), QStringLiteral("sbCancelar"), QStringLiteral("Cancelar"));
    grid->addWidget(ok, r, 2);
    grid->addWidget(cancel, r, 3);
    connect(ok, &QPushButton::clicked, this, &Tfrm_parametros_nf::confirm);
    connect(cancel, &QPushButton::clicked, this, &Tfrm_parametros_nf::cancel);
    // Any change of origin or situation rebuilds the CST.
    connect(origin_, &QComboBox::currentIndexChanged, this, &Tfrm_parametros_nf::updateCst);
    connect(situation_, &QComboBox::currentIndexChanged, this, &Tfrm_parametros_nf::updateCst);
    // Needed once here because the preselections above ran before these signals were connected.
    updateCst();
    // Created with the dialog as parent, so it lives and dies with the dialog.
    new ui::EnterAsTab(this);
}

// Concatenates the first character of the origin text with the first two characters of the
// situation text. For example origin "0 - …" and situation "20 - …" give "020". An empty selection
// contributes an empty piece.
void Tfrm_parametros_nf::updateCst()
{
    cst_->setText(origin_->currentText().left(1) + situation_->currentText().left(2));
}

// Copies every choice into an InvoiceParameters value. A radio group with nothing checked gives an
// empty code.
InvoiceParameters Tfrm_parametros_nf::parameters() const
{
    InvoiceParameters p;
    // The first checked button wins, giving "I", "R" or "C".
    p.recordFunction = inclusao_->isChecked() ? QStringLiteral("I")
                       : retificacao_->isChecked() ? QStringLiteral("R")
                       : cancelamento_->isChecked() ? QStringLiteral("C")
                                                     : QString();
    p.ownerName = owner_->currentText();
    p.origin = origin_->currentText();
    p.icmsSituation = situation_->currentText();
    p.model = model_->text();
    p.series = series_->text();
    p.personType = fisica_->isChecked() ? QStringLiteral("F") : juridica_->isChecked() ? QStringLiteral("J") : QString();
    p.paymentForm = payment_->currentText();
    p.emissionForm = emission_->currentText();
    p.purpose = purpose_->currentText();
    p.danfeLayout = danfe_->currentText();
    p.ieIndicator = ieIndicator_->currentText();
    p.fixedAsset = fixedAsset_->isChecked();
    return p;
}

// Closes the dialog only when the entry accepts the parameters.
void Tfrm_parametros_nf::confirm()
{
    // On refusal, focuses the widget named by entry_.focus() and leaves the dialog open for
    // correction.
    if (!entry_.applyParameters(parameters())) {
        // The name must match one of this dialog's object names, otherwise nothing is focused.
        if (auto *w = findChild<QWidget *>(entry_.focus())) w->setFocus();
        return;
    }
    // Cleared only on success. novo() reads cancelled() after the dialog returns.
    cancelled_ = false;
    accept();
}

// Marks the dialog as cancelled so novo() discards the new invoice with cancelNew.
void Tfrm_parametros_nf::cancel()
{
    cancelled_ = true;
    reject();
}

// ================================================================ the window

Tfrm_nota_fiscal::Tfrm_nota_fiscal(ui::AppContext &ctx, QWidget *parent, UtilFactory makeUtil)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), entry_(ctx),
      issuing_(ctx, entry_.rules(), entry_.company(),
               makeUtil ? std::move(makeUtil) : UtilFactory([&ctx] { return nfe::makeUtil(ctx.config); }))
{
    // Builds both tabs, loads the entry and draws it. boxes_ and buttons_ are filled by the build
    // methods before anything looks boxes up.
    setObjectName(QStringLiteral("Tfrm_nota_fiscal"));
    // The window deletes itself when closed, so it must be created on the heap.
    setAttribute(Qt::WA_DeleteOnClose);
    setTitle(QStringLiteral("Nota Fiscal"));
    auto *layout = new QVBoxLayout(content());
    tabs_ = new QTabWidget(content());
    tabs_->setObjectName(QStringLiteral("pcNotaFiscal"));
    auto *detailsPage = new QWidget(tabs_);
    auto *transmitPage = new QWidget(tabs_);
    tabs_->addTab(detailsPage, QStringLiteral("Detalhes"));
    tabs_->addTab(transmitPage, QStringLiteral("Transmitir"));
    layout->addWidget(tabs_);
    // Hint label under the tabs, showing kHint.
    auto *hint = new QLabel(kHint, content());
    hint->setObjectName(QStringLiteral("stbDica"));
    layout->addWidget(hint);
    // Both pages register their boxes in boxes_ and their buttons in buttons_. showBoxes and
    // showTransmit need both pages built first.
    buildDetails(detailsPage);
    buildTransmit(transmitPage);
    // Enter moves focus like Tab in this window.
    auto *enter = new ui::EnterAsTab(this);
    // Enter in the key search box is kept, so eventFilter can run keySearch on it.
    enter->keepEnter(box(QStringLiteral("edtBuscaChave")));

    // Default ficha picker: runs the vehicle finder modally for the plate and returns the chosen
    // ficha. plateLeft hands this callback to the entry.
    chooseFicha_ = [this](const QString &plate) {
        vehicles::Tfrm_localiza_ficha_auto finder(ctx_, plate, this);
        finder.exec();
        return int(finder.chosenFicha());
    };
    // Default way of running the parameter dialog. novo() calls it through this member.
    runParameters_ = [](Tfrm_parametros_nf &p) { p.exec(); };
    // Opens the entry inside ui::guarded, then draws whatever state it left.
    ui::guarded(ctx_, [&] { entry_.open(); });
    showBoxes();
    // Connected last, so tab setup does not reach tabChanged.
    connect(tabs_, &QTabWidget::currentChanged, this, &Tfrm_nota_fiscal::tabChanged);
}

Tfrm_nota_fiscal::~Tfrm_nota_fiscal() = default;

// Lays out the details page on an eight-column grid of caption and box pairs, plus the tax groups,
// the memos and the button bar.
void Tfrm_nota_fiscal::buildDetails(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    // Holds every detail box, so showBoxes can enable or disable them all at once.
    details_ = new QWidget(page);
    details_->setObjectName(QStringLiteral("pnlDetalhes"));
    outer->addWidget(details_);
    auto *grid = new QGridLayout(details_);
    int row = 0, col = 0;
    // Adds an upper-case box under its caption, wrapping to a new row when the span would pass
    // eight columns, and registers the box in boxes_.
    auto add = [&](const QString &caption, const QString &name, int span = 1) {
        auto *label = new QLabel(caption, details_);
        QLineEdit *e = new ui::UpperCaseEdit(details_);
        e->setObjectName(name);
        label->setBuddy(e);
        // For example, at col 6 a span of 3 gives 9 > 8, so the pair starts a new row at column 0.
        if (col + span > 8) {
            ++row;
            col = 0;
        }
        // Caption goes on grid row row*2 and the box on row*2+1.
        grid->addWidget(label, row * 2, col, 1, span);
        grid->addWidget(e, row * 2 + 1, col, 1, span);
        col += span;
        boxes_.insert(name, e);
        return e;
    };
    // Forces the next field onto a new row even when columns remain.
    auto newRow = [&] {
        ++row;
        col = 0;
    };
    add(QStringLiteral("ID"), QStringLiteral("edtID"));
    add(QStringLiteral("Status"), QStringLiteral("edtStatus"));
    add(QStringLiteral("Entrada"), QStringLiteral("edtEntrada"));
    add(QStringLiteral("Saída"), QStringLiteral("edtSaida"));
    add(QStringLiteral("Nota Fiscal Implantada"), QStringLiteral("edtImplantada"));
    add(QStringLiteral("Sujeito a ICMS"), QStringLiteral("edtSujeitoIcms"));
    add(QStringLiteral("Tipo da Nota"), QStringLiteral("edtTipoNota"));
    add(QStringLiteral("Tutor"), QStringLiteral("edtTutor"));
    newRow();
    // Clickable label. Its colour is set in showBoxes, and a press is handled in eventFilter.
    icmsLabel_ = new QLabel(QStringLiteral("Nota Fiscal de Entrada Destaca ICMS"), details_);
    icmsLabel_->setObjectName(QStringLiteral("lblDestacaIcms"));
    // This window filters the label's mouse events.
    icmsLabel_->installEventFilter(this);
    grid->addWidget(icmsLabel_, row * 2, 0, 1, 4);
    newRow();
    add(QStringLiteral("Número da Nota"), QStringLiteral("edtNumeroNota"));
    add(QStringLiteral("CFOP"), QStringLiteral("edtCfop"));
    {
        auto *label = new QLabel(QStringLiteral("Natureza da Operação"), details_);
        natures_ = new QComboBox(details_);
        natures_->setObjectName(QStringLiteral("cbNatureza"));
        grid->addWidget(label, row * 2, col, 1, 3);
        grid->addWidget(natures_, row * 2 + 1, col, 1, 3);
        col += 3;
    }
    add(QStringLiteral("Data de Emissão"), QStringLiteral("edtDataEmissao"));
    add(QStringLiteral("Data Saída"), QStringLiteral("edtDataSaida"));
    add(QStringLiteral("Hora da Saída"), QStringLiteral("edtHoraSaida"));
    newRow();
    add(QStringLiteral("N. da Ficha"), QStringLiteral("edtFicha"));
    add(QStringLiteral("CPF / CNPJ"), QStringLiteral("edtCpfCnpj"), 2);
    add(QStringLiteral("Inscrição Estadual"), QStringLiteral("edtIe"));
    add(QStringLiteral("Nome / Razão Social"), QStringLiteral("edtNome"), 4);
    newRow();
    add(QStringLiteral("Endereço"), QStringLiteral("edtEndereco"), 3);
    add(QStringLiteral("Número"), QStringLiteral("edtNumero"));
    add(QStringLiteral("Bairro"), QStringLiteral("edtBairro"), 2);
    add(QStringLiteral("CEP"), QStringLiteral("edtCep"));
    add(QStringLiteral("UF"), QStringLiteral("edtUf"));
    newRow();
    add(QStringLiteral("Cidade"), QStringLiteral("edtCidade"), 3);
    add(QStringLiteral("Complemento"), QStringLiteral("edtComplemento"), 3);
    add(QStringLiteral("Telefone"), QStringLiteral("edtTelefone"), 2);
    newRow();
    add(QStringLiteral("Placa"), QStringLiteral("edtPlaca"));
    add(QStringLiteral("Descrição do Produto"), QStringLiteral("edtDescricao"), 3);
    add(QStringLiteral("Detahes do Produto"), QStringLiteral("edtDetalhe"), 4);
    newRow();
    add(QStringLiteral("NCM"), QStringLiteral("edtNcm"));
    add(QStringLiteral("Sit. Trib."), QStringLiteral("edtSitTrib"));
    add(QStringLiteral("Unidade"), QStringLiteral("edtUnidade"));
    add(QStringLiteral("Quantidade"), QStringLiteral("edtQuantidade"));
    add(QStringLiteral("Valor Unitário"), QStringLiteral("edtValorUnitario"));
    add(QStringLiteral("Valor Total"), QStringLiteral("edtValorTotal"));
    add(QStringLiteral("Alíq. ICMS"), QStringLiteral("edtAliqIcms"));
    add(QStringLiteral("Indice Base de Cálculo"), QStringLiteral("edtIndiceBase"));
    newRow();
    // Typing target for the key search. Enter here runs keySearch through eventFilter.
    add(QStringLiteral("Digite o número da NF-e"), QStringLiteral("edtBuscaChave"), 2);
    add(QStringLiteral("Chave da NF-e de referência"), QStringLiteral("edtChaveRef"), 6);
    newRow();

    // "Impostos"
    auto *taxes = new QGroupBox(QStringLiteral("Impostos"), details_);
    // Tax boxes are plain line edits, not upper case, laid out eight per row.
    taxes->setObjectName(QStringLiteral("gbImpostos"));
    auto *tg = new QGridLayout(taxes);
    int tc = 0, tr = 0;
    // Adds a caption and a box to the tax group and registers the box in boxes_.
    auto tax = [&](const QString &caption, const QString &name) {
        auto *e = new QLineEdit(taxes);
        e->setObjectName(name);
        // The 21 tax boxes fill rows of 8, 8 and 5. This leaves tc at 5 on tax row 2.
        if (tc == 8) {
            ++tr;
            tc = 0;
        }
        tg->addWidget(new QLabel(caption, taxes), tr * 2, tc);
        tg->addWidget(e, tr * 2 + 1, tc++);
        boxes_.insert(name, e);
    };
    tax(QStringLiteral("Sit. PIS"), QStringLiteral("edtStPis"));
    tax(QStringLiteral("Base PIS"), QStringLiteral("edtBcPis"));
    tax(QStringLiteral("Alíq. PIS"), QStringLiteral("edtAliqPis"));
    tax(QStringLiteral("Valor PIS"), QStringLiteral("edtVlrPis"));
    tax(QStringLiteral("Sit. COFINS"), QStringLiteral("edtStCofins"));
    tax(QStringLiteral("Base COFINS"), QStringLiteral("edtBcCofins"));
    tax(QStringLiteral("Alíq. COFINS"), QStringLiteral("edtAliqCofins"));
    tax(QStringLiteral("Valor COFINS"), QStringLiteral("edtVlrCofins"));
    tax(QStringLiteral("Base ICMS"), QStringLiteral("edtBcIcms"));
    tax(QStringLiteral("Valor ICMS"), QStringLiteral("edtVlrIcms"));
    tax(QStringLiteral("Base Subst."), QStringLiteral("edtBcSubst"));
    tax(QStringLiteral("Valor Subst."), QStringLiteral("edtVlrSubst"));
    tax(QStringLiteral("Frete"), QStringLiteral("edtFrete"));
    tax(QStringLiteral("Seguro"), QStringLiteral("edtSeguro"));
    tax(QStringLiteral("Outras Despesas"), QStringLiteral("edtOutras"));
    tax(QStringLiteral("IPI"), QStringLiteral("edtIpi"));
    tax(QStringLiteral("Contribuição Social"), QStringLiteral("edtContSocial"));
    tax(QStringLiteral("IRPJ"), QStringLiteral("edtIrpj"));
    tax(QStringLiteral("Total dos Impostos"), QStringLiteral("edtTotalImpostos"));
    tax(QStringLiteral("Valor Total do Produto"), QStringLiteral("edtTotalProduto"));
    tax(QStringLiteral("Valor Total da Nota"), QStringLiteral("edtTotalNota"));
    // Display-only fixed-asset mark. showBoxes checks it when the invoice's fixedAsset is "T".
    fixedAsset_ = new QCheckBox(QStringLiteral("CM"), taxes);
    fixedAsset_->setObjectName(QStringLiteral("chkCM"));
    fixedAsset_->setEnabled(false);
    // Placed after the last tax box: grid row 2*2+1 = 5, column 5.
    tg->addWidget(fixedAsset_, tr * 2 + 1, tc);
    // The tax group spans all eight columns.
    grid->addWidget(taxes, row * 2, 0, 1, 8);
    newRow();
    // The IBS/CBS boxes share boxes_ with the rest of the window.
    grid->addWidget(reformTaxBox(details_, boxes_), row * 2, 0, 1, 8);
    newRow();

    // Each memo takes a full-width label row and a memo row, and gets a key filter owned by the
    // memo itself.
    auto memo = [&](const QString &caption, const QString &name) {
        auto *m = new QPlainTextEdit(details_);
        m->setObjectName(name);
        m->setMaximumHeight(60);
        m->installEventFilter(new MemoKeyFilter(m));
        grid->addWidget(new QLabel(caption, details_), row * 2, 0, 1, 8);
        grid->addWidget(m, row * 2 + 1, 0, 1, 8);
        newRow();
        return m;
    };
    // Observation memo; storeBoxes copies it into the invoice trimmed.
    observation_ = memo(QStringLiteral("Dados Adicionais"), QStringLiteral("memObservacao"));
    fiscoData_ = memo(QStringLiteral("Dados Adicionais do Fisco (Não Preencher)"), QStringLiteral("memDadosAdicionais"));
    // Each memo is tied to the NOTA_FISCAL column it is stored in.
    ui::limitToStoreColumn(observation_, QStringLiteral("NOTA_FISCAL"), QStringLiteral("TNF_OBSERVACAO"));
    ui::limitToStoreColumn(fiscoData_, QStringLiteral("NOTA_FISCAL"), QStringLiteral("TNF_DADOS_ADICIONAIS"));

    // read-only boxes, money boxes and column limits
    for (const QString &n : kReadOnly) box(n)->setReadOnly(true);
    // Amount key filter on every money box.
    for (const QString &n : kMoney) ui::AmountKeyFilter::install(box(n));
    // Date key filter on both date boxes.
    ui::DateKeyFilter::install(box(QStringLiteral("edtDataEmissao")));
    ui::DateKeyFilter::install(box(QStringLiteral("edtDataSaida")));
    box(QStringLiteral("edtTotalImpostos"))->setReadOnly(true);
    // Accepts zero to six digits, so an empty number is still allowed while typing.
    box(QStringLiteral("edtNumeroNota"))->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), box(QStringLiteral("edtNumeroNota"))));
    // Up to 18 digits, points, hyphens, slashes or blanks, enough for a masked CNPJ such as
    // "12.345.678/0001-90".
    box(QStringLiteral("edtCpfCnpj"))->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-/ ]{0,18}")), box(QStringLiteral("edtCpfCnpj"))));
    // Lets eventFilter handle Enter and reject non-digit keys in the key search box.
    box(QStringLiteral("edtBuscaChave"))->installEventFilter(this);
    // Each box is limited by its NOTA_FISCAL column. The plate box uses the product code column.
    const std::pair<const char *, const char *> limits[] = {
        {"edtEndereco", "TNF_ENDERECO"}, {"edtNumero", "TNF_NUMERO"},   {"edtBairro", "TNF_BAIRRO"},
        {"edtCep", "TNF_CEP"},           {"edtUf", "TNF_UF"},           {"edtCidade", "TNF_CIDADE"},
        {"edtComplemento", "TNF_COMPLEMENTO"}, {"edtTelefone", "TNF_TELEFONE"}, {"edtPlaca", "TNF_COD_PRODUTO"},
        {"edtDescricao", "TNF_DESCRICAO_PRODUTO"}, {"edtDetalhe", "TNF_DETALHE_PRODUTO"}, {"edtNcm", "TNF_NCM"},
        {"edtUnidade", "TNF_UNIDADE"},   {"edtChaveRef", "TNF_NREF"},   {"edtHoraSaida", "TNF_HORA_SAIDA"}};
    // Applies each box-to-column pair from the table.
    for (const auto &[name, column] : limits)
        ui::limitToStoreColumn(box(QString::fromLatin1(name)), QStringLiteral("NOTA_FISCAL"), QString::fromLatin1(column));
    // The four double-click targets are read-only, so eventFilter performs their action instead of
    // the user typing.
    for (const char *name : {"edtEntrada", "edtSaida", "edtSujeitoIcms", "edtHoraSaida"})
        box(QString::fromLatin1(name))->installEventFilter(this);

    // the boxes' exits
    connect(natures_, &QComboBox::activated, this, &Tfrm_nota_fiscal::natureChosen);
    // Ignored during a redraw and while the CFOP box is read-only.
    connect(box(QStringLiteral("edtCfop")), &QLineEdit::editingFinished, this, [this] {
        if (!showing_ && !box(QStringLiteral("edtCfop"))->isReadOnly()) cfopEntered();
    });
    // Leaving the document, plate or unit value box triggers its entry handler.
    connect(box(QStringLiteral("edtCpfCnpj")), &QLineEdit::editingFinished, this, &Tfrm_nota_fiscal::recipientLeft);
    connect(box(QStringLiteral("edtPlaca")), &QLineEdit::editingFinished, this, &Tfrm_nota_fiscal::plateLeft);
    connect(box(QStringLiteral("edtValorUnitario")), &QLineEdit::editingFinished, this, &Tfrm_nota_fiscal::unitValueLeft);
    // Stores the boxes and checks the referenced key without redrawing the window.
    connect(box(QStringLiteral("edtChaveRef")), &QLineEdit::editingFinished, this, [this] {
        if (showing_) return;
        storeBoxes();
        entry_.checkReferencedKey();
    });

    // buttons
    auto *bar = new QHBoxLayout;
    // The & in each caption marks its mnemonic letter.
    const std::pair<const char *, const char *> names[] = {
        {"sbNovo", "&Novo"},     {"sbCarimbo", "&Carimbo"}, {"sbFinalizar", "&Finalizar"}, {"sbInserirBalanco", "&Inserir Balanço"},
        {"sbBuscar", "&Buscar"}, {"sbCalcular", "&Calcular"}, {"sbLiberar", "&Liberar NF-e"}, {"sbFechar", "&Fechar"}};
    // Buttons are kept by object name, the key showBoxes uses to set their enabled state.
    for (const auto &[name, caption] : names) {
        auto *b = button(page, QString::fromLatin1(name), QString::fromUtf8(caption));
        buttons_.insert(QString::fromLatin1(name), b);
        bar->addWidget(b);
    }
    outer->addLayout(bar);
    // Each details button runs its window method, which follows the store, act and redraw order.
    connect(buttons_[QStringLiteral("sbNovo")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::novo);
    connect(buttons_[QStringLiteral("sbCalcular")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::calcular);
    connect(buttons_[QStringLiteral("sbFinalizar")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::finalizar);
    connect(buttons_[QStringLiteral("sbInserirBalanco")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::inserirBalanco);
    connect(buttons_[QStringLiteral("sbFechar")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::fechar);
    connect(buttons_[QStringLiteral("sbLiberar")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::liberar);
    // the stamp list stamps the invoice on screen; the invoice search is a window of its own
    connect(buttons_[QStringLiteral("sbCarimbo")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::openStamps);
    connect(buttons_[QStringLiteral("sbBuscar")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::openSearch);
}

// Lays out the transmit page: one row of read-only result boxes, the environment combo, three
// read-only memos and the button bar.
void Tfrm_nota_fiscal::buildTransmit(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    int col = 0;
    // Adds a read-only box spanning span columns on grid rows 0 and 1, and registers it in boxes_.
    auto ro = [&](const QString &caption, const QString &name, int span = 1) {
        auto *e = new QLineEdit(page);
        e->setObjectName(name);
        e->setReadOnly(true);
        grid->addWidget(new QLabel(caption, page), 0, col, 1, span);
        grid->addWidget(e, 1, col, 1, span);
        col += span;
        boxes_.insert(name, e);
    };
    // The seven boxes take columns 0 to 8 (the key spans 3), so the environment combo lands at
    // column 9 and the memos span 10 columns.
    ro(QStringLiteral("Código Numérico"), QStringLiteral("edtCodigoNumerico"));
    ro(QStringLiteral("DV"), QStringLiteral("edtDv"));
    ro(QStringLiteral("Chave de Acesso"), QStringLiteral("edtChaveAcesso"), 3);
    ro(QStringLiteral("Versão XML"), QStringLiteral("edtVersaoXml"));
    ro(QStringLiteral("Número do Recibo"), QStringLiteral("edtRecibo"));
    ro(QStringLiteral("Número do Protocolo"), QStringLiteral("edtProtocolo"));
    ro(QStringLiteral("Status NFe"), QStringLiteral("edtStatusNfe"));
    grid->addWidget(new QLabel(QStringLiteral("Tipo de Ambiente"), page), 0, col);
    // Index 0 is Produção and index 1 is Homologação.
    environment_ = listCombo(page, QStringLiteral("cbAmbiente"), {QStringLiteral("Produção"), QStringLiteral("Homologação")}, 0);
    grid->addWidget(environment_, 1, col);
    // Passes index + 1, so Produção sends 1 and Homologação sends 2, the same codes showTransmit
    // maps back.
    connect(environment_, &QComboBox::currentIndexChanged, this, [this](int i) { issuing_.setEnvironment(i + 1); });
    // The memo label goes at row r and the memo at r + 1, giving rows 2–3, 4–5 and 6–7. This
    // leaves row 8 for the buttons.
    auto memo = [&](const QString &caption, const QString &name, int r) {
        auto *m = new QPlainTextEdit(page);
        m->setObjectName(name);
        m->setReadOnly(true);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        grid->addWidget(new QLabel(caption, page), r, 0, 1, 10);
        grid->addWidget(m, r + 1, 0, 1, 10);
        return m;
    };
    unsignedXml_ = memo(QStringLiteral(" NF-e a ser enviada  (sem assinatura)"), QStringLiteral("memXmlSemAssinar"), 2);
    signedXml_ = memo(QStringLiteral("procNF-e  (deve ser mantido em arquvio e distribuído para o destinatário)"),
                      QStringLiteral("memXmlAssinado"), 4);
    log_ = memo(QStringLiteral("Resultado das Operações"), QStringLiteral("memResultado"), 6);
    auto *bar = new QHBoxLayout;
    // Transmit buttons, also kept in buttons_ by object name.
    const std::pair<const char *, const char *> names[] = {
        {"sbGerarNfe", "&Gerar NF-e"},   {"sbEnviarNfe", "&Enviar NF-e"},       {"sbGravarRetorno", "&Gravar Retorno"},
        {"sbExportarXml", "Exporta&r XML"}, {"sbExportarNfe", "E&xportar NF-e"}, {"sbImprimirDanfe", "&Imprimir DANFE"}};
    for (const auto &[name, caption] : names) {
        auto *b = button(page, QString::fromLatin1(name), QString::fromUtf8(caption));
        buttons_.insert(QString::fromLatin1(name), b);
        bar->addWidget(b);
    }
    // Button bar on grid row 8, below the last memo.
    grid->addLayout(bar, 8, 0, 1, 10);
    connect(buttons_[QStringLiteral("sbGerarNfe")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::gerar);
    connect(buttons_[QStringLiteral("sbEnviarNfe")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::enviar);
    connect(buttons_[QStringLiteral("sbGravarRetorno")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::gravarRetorno);
    connect(buttons_[QStringLiteral("sbExportarXml")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::exportarXml);
    connect(buttons_[QStringLiteral("sbExportarNfe")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::exportarNfe);
    connect(buttons_[QStringLiteral("sbImprimirDanfe")], &QPushButton::clicked, this, &Tfrm_nota_fiscal::imprimirDanfe);
}

// ---------------------------------------------------------------- the cache

void Tfrm_nota_fiscal::storeBoxes()
{
    // Does nothing without an invoice or while the details are disabled, so the box texts never
    // overwrite a locked invoice.
    if (!entry_.hasInvoice() || !entry_.detailsEnabled()) return;
    Invoice &inv = entry_.invoice();
    // Every text field is trimmed before it is stored.
    auto t = [&](const char *name) { return box(QString::fromLatin1(name))->text().trimmed(); };
    inv.number = t("edtNumeroNota");
    QDate d;
    // A date is copied only when readDateBox accepts the box. Otherwise the invoice keeps its
    // previous date.
    if (ui::readDateBox(*ctx_.messages, box(QStringLiteral("edtDataEmissao")), &d)) inv.emissionDate = d;
    if (ui::readDateBox(*ctx_.messages, box(QStringLiteral("edtDataSaida")), &d)) inv.movementDate = d;
    inv.exitTime = t("edtHoraSaida");
    // The recipient document is stored without its mask.
    inv.recipientDocument = bareDocument(t("edtCpfCnpj"));
    inv.street = t("edtEndereco");
    inv.streetNumber = t("edtNumero");
    inv.district = t("edtBairro");
    inv.postalCode = t("edtCep");
    inv.state = t("edtUf");
    inv.city = t("edtCidade");
    inv.complement = t("edtComplemento");
    inv.phone = t("edtTelefone");
    inv.plate = t("edtPlaca");
    inv.unit = t("edtUnidade");
    // A non-numeric quantity becomes 0 through toInt.
    inv.quantity = t("edtQuantidade").toInt();
    inv.taxSituation = t("edtSitTrib");
    // Blank money boxes store a default Money.
    inv.unitValue = moneyOf(box(QStringLiteral("edtValorUnitario")));
    inv.itemValue = moneyOf(box(QStringLiteral("edtValorTotal")));
    // The base index is replaced only when the box parses, so a blank box keeps the old index.
    if (const auto index = rateOf(box(QStringLiteral("edtIndiceBase")))) inv.baseIndex = *index;
    inv.referencedKey = t("edtChaveRef");
    inv.observation = observation_->toPlainText().trimmed();
    inv.fiscoData = fiscoData_->toPlainText().trimmed();
    // The manual fields are copied only while they are editable. Otherwise the values the entry
    // computed are kept rather than the displayed text.
    if (entry_.manualFieldsEnabled()) {
        inv.productDescription = t("edtDescricao");
        inv.productDetail = t("edtDetalhe");
        inv.ncm = t("edtNcm");
        // A blank rate stores no rate (nullopt).
        inv.icmsRate = rateOf(box(QStringLiteral("edtAliqIcms")));
        inv.icmsBase = moneyOf(box(QStringLiteral("edtBcIcms")));
        inv.icmsValue = moneyOf(box(QStringLiteral("edtVlrIcms")));
        inv.stBase = moneyOf(box(QStringLiteral("edtBcSubst")));
        inv.stValue = moneyOf(box(QStringLiteral("edtVlrSubst")));
        inv.productsTotal = moneyOf(box(QStringLiteral("edtTotalProduto")));
        inv.freight = moneyOf(box(QStringLiteral("edtFrete")));
        inv.insurance = moneyOf(box(QStringLiteral("edtSeguro")));
        inv.otherExpenses = moneyOf(box(QStringLiteral("edtOutras")));
        inv.ipi = moneyOf(box(QStringLiteral("edtIpi")));
        inv.invoiceTotal = moneyOf(box(QStringLiteral("edtTotalNota")));
    }
}

// Redraws every detail box from the invoice, then the enabled states and buttons, then the
// transmit tab.
void Tfrm_nota_fiscal::showBoxes()
{
    // Set for the whole redraw, so exit handlers and natureChosen ignore any signals it causes.
    showing_ = true;
    const bool has = entry_.hasInvoice();
    // A copy of the invoice, or an empty Invoice when there is none, so every box is cleared when
    // no invoice is loaded.
    const Invoice inv = has ? entry_.invoice() : Invoice();
    auto set = [&](const char *name, const QString &text) { box(QString::fromLatin1(name))->setText(text); };
    set("edtID", inv.id ? QString::number(*inv.id) : QString());
    set("edtStatus", inv.status);
    set("edtEntrada", inv.entryMark);
    set("edtSaida", inv.exitMark);
    set("edtImplantada", has ? inv.implanted : QString());
    set("edtSujeitoIcms", inv.itemisesIcms);
    set("edtTipoNota", entry_.rules().cfop() && has ? entry_.rules().cfop()->kind : QString());
    set("edtTutor", has ? inv.ownerName : QString());
    set("edtNumeroNota", inv.number);
    set("edtCfop", inv.cfop ? QString::number(inv.cfop) : QString());
    // Index of the nature whose code equals the invoice CFOP; it stays -1 when none matches.
    int nature = -1;
    // The nature list is rebuilt from the entry on every redraw, with the CFOP code as item data.
    natures_->clear();
    for (const auto &[code, text] : entry_.natures()) {
        natures_->addItem(text, code);
        if (code == inv.cfop) nature = natures_->count() - 1;
    }
    // With no match the combo shows no selection.
    natures_->setCurrentIndex(nature);
    set("edtDataEmissao", dateText(inv.emissionDate));
    set("edtDataSaida", dateText(inv.movementDate));
    set("edtHoraSaida", inv.exitTime);
    set("edtFicha", inv.ficha ? QString::number(*inv.ficha) : QString());
    // The document is masked by formatDocument only when the entry has a mask and the document is
    // not empty.
    QLineEdit *document = box(QStringLiteral("edtCpfCnpj"));
    document->setText(entry_.documentMask().isEmpty() || inv.recipientDocument.isEmpty() ? inv.recipientDocument
                                                                                          : formatDocument(inv.recipientDocument));
    set("edtIe", inv.recipientIe);
    set("edtNome", inv.recipientName);
    set("edtEndereco", inv.street);
    set("edtNumero", inv.streetNumber);
    set("edtBairro", inv.district);
    set("edtCep", inv.postalCode);
    set("edtUf", inv.state);
    set("edtCidade", inv.city);
    set("edtComplemento", inv.complement);
    set("edtTelefone", inv.phone);
    set("edtPlaca", inv.plate);
    set("edtDescricao", inv.productDescription);
    set("edtDetalhe", inv.productDetail);
    set("edtNcm", inv.ncm);
    set("edtSitTrib", inv.taxSituation);
    set("edtUnidade", inv.unit);
    set("edtQuantidade", inv.quantity ? QString::number(inv.quantity) : QString());
    set("edtValorUnitario", has ? moneyText(inv.unitValue) : QString());
    set("edtValorTotal", has ? moneyText(inv.itemValue) : QString());
    set("edtAliqIcms", inv.icmsRate ? rateText(*inv.icmsRate) : QString());
    set("edtIndiceBase", has ? rateText(inv.baseIndex) : QString());
    set("edtChaveRef", inv.referencedKey);
    set("edtStPis", inv.pisSituation);
    set("edtBcPis", moneyText(inv.pisBase));
    set("edtAliqPis", rateText(inv.pisRate));
    set("edtVlrPis", moneyText(inv.pisValue));
    set("edtStCofins", inv.cofinsSituation);
    set("edtBcCofins", moneyText(inv.cofinsBase));
    set("edtAliqCofins", rateText(inv.cofinsRate));
    set("edtVlrCofins", moneyText(inv.cofinsValue));
    set("edtBcIcms", moneyText(inv.icmsBase));
    set("edtVlrIcms", moneyText(inv.icmsValue));
    set("edtBcSubst", moneyText(inv.stBase));
    set("edtVlrSubst", moneyText(inv.stValue));
    set("edtFrete", moneyText(inv.freight));
    set("edtSeguro", moneyText(inv.insurance));
    set("edtOutras", moneyText(inv.otherExpenses));
    set("edtIpi", moneyText(inv.ipi));
    set("edtContSocial", moneyText(inv.socialContribution));
    set("edtIrpj", moneyText(inv.incomeTax));
    set("edtTotalImpostos", QStringLiteral("R$ ") + formatMoney(inv.taxesTotal()));
    set("edtTotalProduto", moneyText(inv.productsTotal));
    set("edtTotalNota", moneyText(inv.invoiceTotal));
    // IBS/CBS boxes are blanked when the invoice has no reform CST.
    showReformTaxes(boxes_, inv);
    // Checked only for the exact value "T".
    fixedAsset_->setChecked(inv.fixedAsset == QLatin1String("T"));
    observation_->setPlainText(inv.observation);
    fiscoData_->setPlainText(inv.fiscoData);
    // The label is red when the ICMS flag was set by hand and blue otherwise.
    icmsLabel_->setStyleSheet(entry_.icmsFlagByHand() ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));

    // enabled state
    details_->setEnabled(entry_.detailsEnabled());
    // Manual fields are enabled and writable together, or disabled and read-only together.
    const bool manual = entry_.manualFieldsEnabled();
    // Applies the manual flag to every box named in kManual.
    for (const QString &n : kManual) {
        box(n)->setEnabled(manual);
        box(n)->setReadOnly(!manual);
    }
    // The three date and time boxes follow the entry's date rule.
    for (const char *name : {"edtDataEmissao", "edtDataSaida", "edtHoraSaida"})
        box(QString::fromLatin1(name))->setEnabled(entry_.datesEnabled());
    // Details button states come from the entry, except Liberar.
    const DetailButtons &b = entry_.buttons();
    buttons_[QStringLiteral("sbFechar")]->setEnabled(b.fechar);
    buttons_[QStringLiteral("sbFinalizar")]->setEnabled(b.finalizar);
    buttons_[QStringLiteral("sbInserirBalanco")]->setEnabled(b.inserirBalanco);
    buttons_[QStringLiteral("sbCarimbo")]->setEnabled(b.carimbo);
    buttons_[QStringLiteral("sbNovo")]->setEnabled(b.novo);
    buttons_[QStringLiteral("sbBuscar")]->setEnabled(b.buscar);
    buttons_[QStringLiteral("sbCalcular")]->setEnabled(b.calcular);
    // Liberar needs an invoice that already has an id.
    buttons_[QStringLiteral("sbLiberar")]->setEnabled(has && inv.id.has_value());
    // Cleared before showTransmit. Changing the environment there may call
    // issuing_.setEnvironment.
    showing_ = false;
    showTransmit();
}

// Fills the transmit tab from the invoice and takes the transmit button states from issuing_.
void Tfrm_nota_fiscal::showTransmit()
{
    const bool has = entry_.hasInvoice();
    const Invoice inv = has ? entry_.invoice() : Invoice();
    box(QStringLiteral("edtCodigoNumerico"))->setText(inv.randomCode);
    box(QStringLiteral("edtDv"))->setText(inv.keyCheckDigit);
    box(QStringLiteral("edtChaveAcesso"))->setText(inv.accessKey);
    box(QStringLiteral("edtVersaoXml"))->setText(inv.layoutVersion);
    box(QStringLiteral("edtRecibo"))->setText(inv.batchReceipt);
    box(QStringLiteral("edtProtocolo"))->setText(inv.protocol);
    box(QStringLiteral("edtStatusNfe"))->setText(inv.nfeStatus);
    unsignedXml_->setPlainText(inv.unsignedXml);
    signedXml_->setPlainText(inv.signedXml);
    // Shows the issuing log, one entry per line.
    log_->setPlainText(issuing_.log().join(u'\n'));
    // Environment "1" selects index 0 and "2" selects index 1. Any other value leaves the combo as
    // it was.
    const int environment = inv.environment.trimmed().toInt();
    if (environment == 1 || environment == 2) environment_->setCurrentIndex(environment - 1);
    // Button states are refreshed only with an invoice. Without one, issuing_ keeps its last
    // states.
    if (has) issuing_.refreshButtons(inv);
    const TransmitButtons &b = issuing_.buttons();
    buttons_[QStringLiteral("sbGerarNfe")]->setEnabled(b.gerar);
    buttons_[QStringLiteral("sbEnviarNfe")]->setEnabled(b.enviar);
    buttons_[QStringLiteral("sbGravarRetorno")]->setEnabled(b.gravarRetorno);
    buttons_[QStringLiteral("sbExportarXml")]->setEnabled(b.exportarXml);
    buttons_[QStringLiteral("sbExportarNfe")]->setEnabled(b.exportarNfe);
    buttons_[QStringLiteral("sbImprimirDanfe")]->setEnabled(b.danfe);
}

// Focuses the widget whose object name the entry asks for. This is why every focusable box has a
// matching object name.
void Tfrm_nota_fiscal::applyFocus()
{
    const QString name = entry_.focus();
    // An empty name means no focus request.
    if (name.isEmpty()) return;
    if (auto *w = findChild<QWidget *>(name)) w->setFocus();
}

// ---------------------------------------------------------------- details

void Tfrm_nota_fiscal::showInvoice(int tnfId)
{
    // Loads the invoice with that id inside ui::guarded, then redraws.
    ui::guarded(ctx_, [&] { entry_.showInvoice(tnfId); });
    showBoxes();
}

namespace {

// The invoice on screen as the stamp list sees it.
class StampedInvoice : public app::InvoiceStampTarget {
public:
    // Adapter the stamp list uses to read and write the observation of the invoice on screen.
    explicit StampedInvoice(InvoiceEntry &entry) : entry_(entry) {}
    // No invoice is reported as finalized, the same as status "F".
    bool isFinalized() const override { return !entry_.hasInvoice() || entry_.invoice().status == QLatin1String("F"); }
    QString observation() const override { return entry_.hasInvoice() ? entry_.invoice().observation : QString(); }
    // Writes straight into the invoice. openStamps redraws afterwards, so the memo shows the
    // stamped text.
    void setObservation(const QString &text) override
    {
        if (entry_.hasInvoice()) entry_.invoice().observation = text;
    }
    int observationLimit() const override
    {
        // The limit is the width of the NOTA_FISCAL observation column in the store schema.
        return data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("NOTA_FISCAL"), QStringLiteral("TNF_OBSERVACAO"));
    }

private:
    InvoiceEntry &entry_;
};

} // namespace

// Runs the invoice search modally. Its callbacks load the chosen or cancelled invoice into this
// window.
void Tfrm_nota_fiscal::openSearch()
{
    Tfrm_busca_nota_fiscal::Actions actions;
    // Opening an invoice switches to the details tab first.
    actions.open = [this](qint64 tnfId) {
        tabs_->setCurrentIndex(0);
        showInvoice(int(tnfId));
    };
    // a cancellation shows the cancelled invoice here
    actions.cancelled = [this](qint64 tnfId) { showInvoice(int(tnfId)); };
    // Modal search dialog; it returns when the user closes it.
    Tfrm_busca_nota_fiscal search(ctx_, std::move(actions), this);
    search.exec();
}

void Tfrm_nota_fiscal::openStamps()
{
    // Stores the boxes first, because the stamp list reads the observation from the invoice rather
    // than from the memo.
    storeBoxes();
    StampedInvoice target(entry_);
    app::Tfrm_carimbo stamps(ctx_, &target, this);
    stamps.exec();
    // Redraw, so the stamped observation appears in the memo.
    showBoxes();
}

void Tfrm_nota_fiscal::appendObservation(const QString &text)
{
    // Same store, act and redraw order, so text typed into the memo is kept before the new text is
    // appended.
    storeBoxes();
    entry_.appendObservation(text);
    showBoxes();
}

void Tfrm_nota_fiscal::novo()
{
    // Goes to the details tab before starting the new invoice.
    tabs_->setCurrentIndex(0);
    // Starts the new invoice and draws it before the parameter dialog opens.
    entry_.startNew();
    showBoxes();
    // The dialog works on the same entry_, so confirmed parameters are applied directly to the new
    // invoice.
    Tfrm_parametros_nf parameters(ctx_, entry_, this);
    runParameters_(parameters);
    // A cancelled dialog discards the new invoice.
    if (parameters.cancelled()) entry_.cancelNew();
    showBoxes();
    applyFocus();
}

void Tfrm_nota_fiscal::natureChosen()
{
    // Skipped during a redraw and when no nature is selected.
    if (showing_ || natures_->currentIndex() < 0) return;
    storeBoxes();
    // The code comes from the item data. This call passes true, while cfopEntered passes false.
    ui::guarded(ctx_, [&] { entry_.chooseNature(natures_->currentData().toInt(), true); });
    showBoxes();
    applyFocus();
}

void Tfrm_nota_fiscal::cfopEntered()
{
    storeBoxes();
    // The typed CFOP goes through toInt, so non-numeric text becomes 0.
    ui::guarded(ctx_, [&] { entry_.chooseNature(box(QStringLiteral("edtCfop"))->text().toInt(), false); });
    showBoxes();
    applyFocus();
}

void Tfrm_nota_fiscal::recipientLeft()
{
    // Skipped during a redraw or while the details are disabled.
    if (showing_ || !entry_.detailsEnabled()) return;
    storeBoxes();
    // Reads the box as typed, with its mask, after storeBoxes has stored the bare document.
    const QString typed = box(QStringLiteral("edtCpfCnpj"))->text();
    ui::guarded(ctx_, [&] { entry_.recipientLeft(typed); });
    showBoxes();
    applyFocus();
}

void Tfrm_nota_fiscal::plateLeft()
{
    if (showing_ || !entry_.detailsEnabled()) return;
    storeBoxes();
    const QString typed = box(QStringLiteral("edtPlaca"))->text();
    // Passes chooseFicha_ so the entry can ask the user to pick a ficha for the plate.
    ui::guarded(ctx_, [&] { entry_.plateLeft(typed, chooseFicha_); });
    showBoxes();
    applyFocus();
}

void Tfrm_nota_fiscal::unitValueLeft()
{
    if (showing_ || !entry_.detailsEnabled()) return;
    storeBoxes();
    // Called outside ui::guarded, unlike the other entry calls here.
    entry_.unitValueLeft();
    showBoxes();
}

void Tfrm_nota_fiscal::keySearch()
{
    storeBoxes();
    // Searches by the typed number and redraws; applyFocus is not called.
    ui::guarded(ctx_, [&] { entry_.findReferencedKey(box(QStringLiteral("edtBuscaChave"))->text()); });
    showBoxes();
}

void Tfrm_nota_fiscal::calcular()
{
    storeBoxes();
    // Calculation runs on the stored boxes, and the redraw then shows the computed values.
    ui::guarded(ctx_, [&] { entry_.calculate(); });
    showBoxes();
    applyFocus();
}

void Tfrm_nota_fiscal::finalizar()
{
    storeBoxes();
    // Finalizes the invoice and redraws.
    ui::guarded(ctx_, [&] { entry_.finalize(); });
    showBoxes();
}

void Tfrm_nota_fiscal::inserirBalanco()
{
    // Neither stores nor redraws the boxes.
    ui::guarded(ctx_, [&] { entry_.insertBalance(); });
}

void Tfrm_nota_fiscal::liberar()
{
    storeBoxes();
    // Unlocks the invoice, then redraws so the enabled states reflect the unlock.
    entry_.unlock();
    showBoxes();
}

void Tfrm_nota_fiscal::fechar()
{
    // Goes through closeEvent, so the entry can still refuse.
    close();
}

void Tfrm_nota_fiscal::closeEvent(QCloseEvent *event)
{
    // Stores first, so canClose judges what is on screen.
    storeBoxes();
    if (!entry_.canClose()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    ui::Tfrm_modelo_janela::closeEvent(event);
}

bool Tfrm_nota_fiscal::eventFilter(QObject *watched, QEvent *event)
{
    // A single press on the ICMS label toggles the flag through the entry. The event is consumed.
    if (watched == icmsLabel_ && event->type() == QEvent::MouseButtonPress) {
        storeBoxes();
        entry_.clickIcmsLabel();
        showBoxes();
        return true;
    }
    // A double click on one of the four read-only boxes runs that box's action, then redraws.
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QString name = watched->objectName();
        if (name == QLatin1String("edtEntrada") || name == QLatin1String("edtSaida") ||
            name == QLatin1String("edtSujeitoIcms") || name == QLatin1String("edtHoraSaida")) {
            storeBoxes();
            if (name == QLatin1String("edtEntrada")) entry_.markEntry();
            else if (name == QLatin1String("edtSaida")) entry_.markExit();
            else if (name == QLatin1String("edtSujeitoIcms")) entry_.toggleSubjectToIcms();
            else entry_.setExitTimeNow();
            showBoxes();
            return true;
        }
    }
    // In the key search box, Enter runs the search and any key that produces a non-digit is
    // refused with a warning.
    if (watched == box(QStringLiteral("edtBuscaChave")) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            keySearch();
            return true;
        }
        // Keys without text and Backspace pass. Any other key whose first character is not a digit
        // is swallowed.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Backspace && !key->text().at(0).isDigit()) {
            ctx_.messages->warning(QStringLiteral("Aceita apenas números !"));
            return true;
        }
    }
    // Everything else goes to the base window's filter.
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

// ---------------------------------------------------------------- transmit

void Tfrm_nota_fiscal::tabChanged(int index)
{
    // Only switching to the transmit tab (index 1) is checked.
    if (index != 1) return;
    storeBoxes();
    // Without an invoice, or when issuing_ refuses, the window returns to the details tab.
    if (!entry_.hasInvoice() || !issuing_.canOpenTab(entry_.invoice())) {
        // The warning is shown only when there is no invoice.
        if (!entry_.hasInvoice()) ctx_.messages->warning(QStringLiteral("Acesso negado, favor finalizar a nota fiscal !"));
        // The currentChanged signal this emits carries index 0 and returns at the first check.
        tabs_->setCurrentIndex(0);
        return;
    }
    // Shows the transmit tab filled from the stored invoice.
    showTransmit();
}

void Tfrm_nota_fiscal::gerar()
{
    if (!entry_.hasInvoice()) return;
    // Works on the invoice in place. showBoxes then redraws both tabs, since it ends with
    // showTransmit.
    ui::guarded(ctx_, [&] { issuing_.generate(entry_.invoice()); });
    showBoxes();
}

void Tfrm_nota_fiscal::enviar()
{
    if (!entry_.hasInvoice()) return;
    // Sends the invoice, then redraws both tabs.
    ui::guarded(ctx_, [&] { issuing_.send(entry_.invoice()); });
    showBoxes();
}

void Tfrm_nota_fiscal::gravarRetorno()
{
    if (!entry_.hasInvoice()) return;
    // Fetches the return into the invoice, then redraws both tabs.
    ui::guarded(ctx_, [&] { issuing_.fetch(entry_.invoice()); });
    showBoxes();
}

void Tfrm_nota_fiscal::exportarXml()
{
    // Exports without redrawing.
    if (entry_.hasInvoice()) ui::guarded(ctx_, [&] { issuing_.exportUnsignedXml(entry_.invoice()); });
}

void Tfrm_nota_fiscal::exportarNfe()
{
    // Exports without redrawing.
    if (entry_.hasInvoice()) ui::guarded(ctx_, [&] { issuing_.exportSignedXml(entry_.invoice()); });
}

void Tfrm_nota_fiscal::imprimirDanfe()
{
    // Printing needs an invoice with an id, because the DANFE data is read back from the store by
    // that id.
    if (!entry_.hasInvoice() || !entry_.invoice().id) return;
    ui::guarded(ctx_, [&] {
        data::Transaction t(*ctx_.store);
        // The left join keeps the invoice row even when its CFOP has no match, leaving the nature
        // column null.
        data::Query q(t, QStringLiteral("select N.*, C.TNO_NATUREZA_OP from NOTA_FISCAL N left join CFOP C on C.TNO_CFOP = "
                                        "N.TNF_COD_CFOP where N.TNF_ID = :id"),
                      QStringLiteral("DANFE da nota fiscal"));
        q.bind(QStringLiteral("id"), *entry_.invoice().id).exec();
        // Column name to value map. It stays empty when no row is found.
        QVariantMap row;
        if (q.next())
            for (int i = 0; i < q.columnCount(); ++i) row.insert(q.columnName(i), q.value(i));
        t.commit();
        // Builds the DANFE from the row, the company record and the report environment.
        NFe_Util_2G::Trel_danfe danfe(row, ctx_.session.companyRecord, ui::reportEnvironment(ctx_));
        // Hands the DANFE to viewDanfe_ when it is set. Otherwise it opens a preview over this
        // window.
        if (viewDanfe_) viewDanfe_(danfe);
        else danfe.preview(this);
    });
}

} // namespace zol::fiscal
