/*
 * Builds the four NF-e event dialogs (cancellation, correction letter, protocol query and number
 * voiding) and the entry point that opens the first three for a selected invoice. Each constructor
 * loads what it needs through its NfeEvents member inside ui::guarded, so a failed load leaves the
 * window up with blank fields and its send button disabled where the code checks. A send button
 * runs one NfeEvents call under a wait cursor, and CallBoxes::show then fills the three message
 * memos. The save buttons read back what the call left: the raw reply kept as a widget property or
 * in last_, and the process document. Saving goes through the shared saveText helper and the
 * context's file chooser.
 */
#include "fiscal/tfrm_nfe_eventos.h"

#include "common/levels.h"
#include "nfe/nfe_util.h"
#include "nfe/util_factory.h"
#include "nfe/xml_files.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/file_chooser.h"
#include "ui/guarded.h"
#include "ui/wait_cursor.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtGui/QFont>
#include <QtGui/QRegularExpressionValidator>
#include <QtGui/QTextCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zol::fiscal {

namespace {

// File-chooser filter as pipe-separated caption and pattern pairs, used by every save button
// except the voiding reply, which adds its own first entry.
const QString kXmlFilter = QStringLiteral("Arquivo XML|*.xml|Todos Arquivos|*.*");
// Shared warning for the three "save reply" buttons when no reply is stored.
const QString kNoReply = QStringLiteral("Não existe Resposta do Web Service para gravar...");

// A factory passed in wins; otherwise the default one builds a util from ctx.config each time it
// is called. The lambda holds ctx by reference, so the context must outlive the NfeEvents that
// keeps the factory.
UtilFactory factoryOr(ui::AppContext &ctx, UtilFactory given)
{
    return given ? std::move(given) : UtilFactory([&ctx] { return nfe::makeUtil(ctx.config); });
}

// The context's chooser is used when it has one; otherwise one function-static dialog chooser
// serves every window and call.
ui::FileChooser &chooser(ui::AppContext &ctx)
{
    static ui::DialogFileChooser dialogs;
    return ctx.files ? *ctx.files : dialogs;
}

using ui::WaitCursor;

// Blank or whitespace-only input comes back unchanged, so the indenter never runs on an empty
// message and the memo simply shows nothing.
QString indented(const QString &xml)
{
    if (xml.trimmed().isEmpty()) return xml;
    QString out;
    NFe_Util_2G::util().IdentaXML(xml, out);
    return out;
}

// Memos start read-only; only the cancellation reason and the correction text pass false to make
// them editable.
QPlainTextEdit *memo(QWidget *parent, const char *name, bool readOnly = true)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(readOnly);
    return m;
}

// Auto-default is switched off so that pressing Enter in a dialog's fields never fires one of
// these buttons, such as the cancellation send.
QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, bool enabled = true)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    return b;
}

// The current text is set after the items are added; it picks the matching entry.
QComboBox *comboOf(QWidget *parent, const char *name, const QStringList &items, const QString &current)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentText(current);
    return c;
}

// Item order matters: callers send currentIndex() + 1, so "Produção" becomes 1 and "Homologação"
// becomes 2.
QComboBox *environmentCombo(QWidget *parent)
{
    return comboOf(parent, "cbAmbiente", {QStringLiteral("Produção"), QStringLiteral("Homologação")}, QStringLiteral("Produção"));
}

// The three boxes of a call, titled as the component names them.
// A read-only memo under its title, added to `into`.
QPlainTextEdit *titledMemo(QWidget *parent, QBoxLayout *into, const QString &title, const char *name, int stretch = 0)
{
    // The group box is the memo's parent, so the memo goes with it; stretch 0 keeps the box at its
    // natural size unless the caller asks for more.
    auto *box = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(box);
    QPlainTextEdit *m = memo(box, name);
    l->addWidget(m);
    into->addWidget(box, stretch);
    return m;
}

// Fills all three pointers of `boxes`, which CallBoxes::show relies on; zero margins let the row
// line up with the window's other widgets.
QWidget *callBoxes(QWidget *parent, CallBoxes &boxes)
{
    auto *group = new QWidget(parent);
    auto *layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    boxes.dados = titledMemo(group, layout, QStringLiteral("msgDados"), "memoMsgDados");
    boxes.retorno = titledMemo(group, layout, QStringLiteral("msgRetWS"), "memoMsgRetWS");
    boxes.resultado = titledMemo(group, layout, QStringLiteral("msgResultado"), "memoMsgResultado");
    return group;
}

// The window's actions on the left, its close button (if any) on the right.
void buttonRow(QBoxLayout *into, std::initializer_list<QPushButton *> actions, QPushButton *close = nullptr)
{
    // The stretch sits between the actions and the close button, pushing close to the far right.
    auto *row = new QHBoxLayout;
    for (QPushButton *b : actions) row->addWidget(b);
    row->addStretch();
    if (close) row->addWidget(close);
    into->addLayout(row);
}

// Saves a text: `raw` as it came, otherwise as an XML document in UTF-8.
// ".xml" goes after a chosen name that lacks it.
bool saveText(ui::AppContext &ctx, const QString &title, const QString &filter, const QString &defaultName,
              const QString &text, bool raw)
{
    // An empty path means the user cancelled the chooser: false is returned with no message.
    QString path = chooser(ctx).saveFile(title, filter, defaultName);
    if (path.isEmpty()) return false;
    // The check ignores case, so "retorno" becomes "retorno.xml" while "a.XML" is kept; a name
    // chosen under the "*.*" filter also gets ".xml".
    if (!path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) path += QStringLiteral(".xml");
    QString error;
    bool ok = false;
    if (raw) {
        QFile f(path);
        // Raw mode succeeds only when the file opens and the byte count written equals the UTF-8
        // size of the text, so a short write counts as a failure.
        ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
        if (!ok) error = f.errorString();
    } else {
        // Non-raw text goes through the XML writer, which reports its own error text.
        ok = nfe::writeXmlFile(path, text, &error);
    }
    // Every failure, from either branch, shows the path and the error text.
    if (!ok) ctx.messages->error(QStringLiteral("Não foi possível gravar o arquivo %1:\r\r%2").arg(path, error));
    return ok;
}

} // namespace

void CallBoxes::show(const EventCall &call)
{
    // The sent message and the reply are shown indented for reading; the result text is shown as
    // it came.
    dados->setPlainText(indented(call.msgDados));
    retorno->setPlainText(indented(call.msgRetWS));
    // The save-reply buttons of the cancellation, query and voiding windows read this property, so
    // the file keeps the reply's original layout rather than the indented display.
    retorno->setProperty("zolRaw", call.msgRetWS);   // saved as it came, not indented
    resultado->setPlainText(call.msgResultado);
}

// ---------------------------------------------------------------- cancellation

Tfrm_cancela_nf::Tfrm_cancela_nf(ui::AppContext &ctx, qint64 tnfId, QWidget *parent, UtilFactory makeUtil)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), events_(ctx, factoryOr(ctx, std::move(makeUtil))), tnfId_(tnfId)
{
    setObjectName(QStringLiteral("Tfrm_cancela_nf"));
    setTitle(QStringLiteral("A T E N Ç Ã O - Cancelamento de Nota Fiscal"));
    setWindowTitle(title());
    setModal(true);
    // If the load does not complete, invoice_ stays empty and `inv` below is a default Invoice, so
    // the fields show blank.
    ui::guarded(ctx_, [&] { invoice_ = events_.load(tnfId); });
    const Invoice inv = invoice_.value_or(Invoice());

    auto *layout = new QVBoxLayout(content());
    auto *form = new QFormLayout;
    // Read-only line edits for the invoice facts, parented to the content area.
    const auto shown = [&](const char *name, const QString &value) {
        auto *e = new QLineEdit(value, content());
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    form->addRow(QStringLiteral("Nota Fiscal:"), shown("edtNumero", inv.number));
    form->addRow(QStringLiteral("Chave de Acesso:"), shown("edtChave", inv.accessKey));
    form->addRow(QStringLiteral("Protocolo de Autorização:"), shown("edtProtocolo", inv.protocol));
    layout->addLayout(form);

    auto *reasonRow = new QHBoxLayout;
    reasonRow->addWidget(
        new QLabel(QStringLiteral("Digite o Motivo do Cancelamento, use de 15 a 230 caracteres para a justificativa ->"), content()));
    counter_ = new QLabel(content());
    counter_->setObjectName(QStringLiteral("lblContador"));
    reasonRow->addWidget(counter_);
    reasonRow->addStretch();
    layout->addLayout(reasonRow);
    // Editable memo whose length is limited to the store column that holds the cancellation
    // reason.
    reason_ = memo(content(), "memoMotivo", false);
    ui::limitToStoreColumn(reason_, QStringLiteral("NOTA_FISCAL"), QStringLiteral("TNF_MOTIVO_CANCEL"));
    reason_->setPlainText(inv.cancelReason);
    reason_->setMaximumHeight(80);
    layout->addWidget(reason_);
    // Connected after the saved reason is loaded, so filling the memo does not run reasonChanged;
    // the counter is set by hand at the end of the constructor.
    connect(reason_, &QPlainTextEdit::textChanged, this, &Tfrm_cancela_nf::reasonChanged);

    // Sending is allowed only when an invoice loaded, it has no cancellation protocol date and its
    // cancelled flag is not "X".
    send_ = pushButton(content(), "sbCancelarNota", QStringLiteral("&Cancelar Nota Fiscal"),
                       invoice_ && inv.cancelProtocolDate.trimmed().isEmpty() && inv.cancelled != QLatin1String("X"));
    // Both export buttons start disabled; cancelar enables them once there is something to save.
    exportReply_ = pushButton(content(), "sbExportarRetorno", QStringLiteral("Exportar &Retorno"), false);
    exportProcess_ = pushButton(content(), "sbExportarProcesso", QStringLiteral("Exportar &Processo "), false);
    auto *close = pushButton(content(), "sbSair", QStringLiteral("Sai&r"));
    buttonRow(layout, {send_, exportReply_, exportProcess_}, close);

    process_ = titledMemo(content(), layout, QStringLiteral("procEventoNFe"), "memoProcesso", 1);
    layout->addWidget(callBoxes(content(), boxes_), 1);

    connect(send_, &QPushButton::clicked, this, &Tfrm_cancela_nf::cancelar);
    connect(exportReply_, &QPushButton::clicked, this, &Tfrm_cancela_nf::exportarRetorno);
    connect(exportProcess_, &QPushButton::clicked, this, &Tfrm_cancela_nf::exportarProcesso);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Characters left out of 230: a 20-character saved reason shows 210.
    counter_->setText(QString::number(230 - reason_->toPlainText().size()));
    resize(900, 640);
}

// Runs on every edit of the reason: forces upper case and refreshes the counter.
void Tfrm_cancela_nf::reasonChanged()
{
    // every key in upper case
    const QString text = reason_->toPlainText();
    const QString upper = text.toUpper();
    // Only rewrites the text when a lower-case letter was typed, so ordinary edits keep their undo
    // history and cursor.
    if (upper != text) {
        QTextCursor cursor = reason_->textCursor();
        const int at = cursor.position();
        // Blocks textChanged while the text is replaced, otherwise setPlainText would call this
        // method again.
        const QSignalBlocker block(reason_);
        reason_->setPlainText(upper);
        cursor = reason_->textCursor();
        // Resetting the text moves the cursor to the start; it goes back to where it was, clamped
        // to the new length.
        cursor.setPosition(std::min(at, int(upper.size())));
        reason_->setTextCursor(cursor);
    }
    // Counts the final text, so typing "a" into a 20-character reason shows 209.
    counter_->setText(QString::number(230 - reason_->toPlainText().size()));
}

void Tfrm_cancela_nf::cancelar()
{
    // Guards a click made while no invoice is loaded, although the button starts disabled in that
    // case.
    if (!invoice_) return;
    EventCall call;
    bool done = false;
    {
        // The wait cursor lives only for this block, so it is restored before the results are
        // shown or any callback runs.
        WaitCursor wait;
        ui::guarded(ctx_, [&] { done = events_.cancel(*invoice_, reason_->toPlainText(), call); });
    }
    // The boxes are filled whether or not the cancellation succeeded, so the user sees SEFAZ's
    // reply to a refusal too.
    boxes_.show(call);
    process_->setPlainText(indented(call.document));
    // The unindented document is kept as a property for exportarProcesso.
    process_->setProperty("zolXml", call.document);
    // Before checking success, each export is enabled only if its text is non-empty.
    exportReply_->setEnabled(!call.msgRetWS.isEmpty());
    exportProcess_->setEnabled(!call.document.isEmpty());
    // On success the send button is disabled for good and the callback gets the TNF_ID;
    // cancelled() reports true from then on.
    if (done) {
        cancelled_ = true;
        send_->setEnabled(false);
        exportReply_->setEnabled(true);
        exportProcess_->setEnabled(true);
        if (onCancelled_) onCancelled_(tnfId_);
    }
}

void Tfrm_cancela_nf::exportarRetorno()
{
    // Reads the raw reply stored by CallBoxes::show, not the indented memo text.
    const QString reply = boxes_.retorno->property("zolRaw").toString();
    if (reply.trimmed().isEmpty()) {
        ctx_.messages->warning(kNoReply);
        return;
    }
    // Saved raw with no suggested name.
    saveText(ctx_, QStringLiteral("Salvar a Resposta do Web Service"), kXmlFilter, QString(), reply, true);
}

void Tfrm_cancela_nf::exportarProcesso()
{
    // The raw document saved by cancelar; empty until a call returns one.
    const QString xml = process_->property("zolXml").toString();
    if (xml.trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Não existe procCancNFe para gravar..."));
        return;
    }
    // Written as an XML document rather than raw.
    saveText(ctx_, QStringLiteral("Salvar procCancNFe"), kXmlFilter, QString(), xml, false);
}

// ---------------------------------------------------------------- correction letter

Tfrm_carta_correcao::Tfrm_carta_correcao(ui::AppContext &ctx, qint64 tnfId, QWidget *parent, UtilFactory makeUtil)
    : ui::Tfrm_modelo3(parent), ctx_(ctx), events_(ctx, factoryOr(ctx, std::move(makeUtil)))
{
    setObjectName(QStringLiteral("Tfrm_carta_correcao"));
    setTitle(QStringLiteral("ZOL - Carta de Correção NF-e"));
    setWindowTitle(title());
    setModal(true);
    ui::guarded(ctx_, [&] { invoice_ = events_.load(tnfId); });
    const Invoice inv = invoice_.value_or(Invoice());

    auto *layout = new QVBoxLayout(content());
    auto *form = new QFormLayout;
    auto *number = new QLineEdit(inv.number, content());
    number->setObjectName(QStringLiteral("edtNumero"));
    number->setReadOnly(true);
    form->addRow(QStringLiteral("Nota Fiscal:"), number);
    auto *key = new QLineEdit(inv.accessKey, content());
    key->setObjectName(QStringLiteral("edtChave"));
    key->setReadOnly(true);
    form->addRow(QStringLiteral("Chave de Acesso:"), key);
    // Starts with the clock's current time in the event format; the user may edit it up to 44
    // characters.
    dateTime_ = new QLineEdit(eventDateTimeText(ctx_.clock->now()), content());
    dateTime_->setObjectName(QStringLiteral("edtDataHora"));
    dateTime_->setMaxLength(44);
    ui::noTextColumn(dateTime_);
    form->addRow(QStringLiteral("Data e hora da CC-e:"), dateTime_);
    // Defaults to "S"; enviar passes true only when "S" is selected.
    accents_ = comboOf(content(), "cbAcentuacao", {QStringLiteral("N"), QStringLiteral("S")}, QStringLiteral("S"));
    form->addRow(QStringLiteral("Indicador da acentuação da descrição do Evento e das condições de uso:"), accents_);
    sequence_ = new QSpinBox(content());
    sequence_->setObjectName(QStringLiteral("spSequencia"));
    // The correction-letter number runs 1 to 20 and also appears in the default save names.
    sequence_->setRange(1, 20);
    sequence_->setValue(1);
    form->addRow(QStringLiteral("Númeo da CC-e:"), sequence_);
    text_ = memo(content(), "memoCorrecao", false);
    text_->setPlaceholderText(QStringLiteral("no mínimo 15 caracteres"));
    text_->setMaximumHeight(90);
    ui::noTextColumn(text_);
    // Caps the correction text at 1000 characters: a paste that goes past it is cut to the first
    // 1000.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = text_->toPlainText();
        if (t.size() > 1000) {
            // Blocks the signal so that setting the shortened text does not call this lambda
            // again.
            const QSignalBlocker block(text_);
            text_->setPlainText(t.left(1000));
            // After the cut the cursor goes to the end, since setPlainText moves it to the start.
            text_->moveCursor(QTextCursor::End);
        }
    });
    form->addRow(QStringLiteral("Texto da Correção :"), text_);
    layout->addLayout(form);

    auto *send = pushButton(content(), "sbEnviaCCe", QStringLiteral("&Envia CC-e"));
    saveReply_ = pushButton(content(), "sbGravaRetorno", QStringLiteral("&Grava Retorno"), false);
    saveProcess_ = pushButton(content(), "sbGravaProcesso", QStringLiteral("Grava &Processo CC-e "), false);
    auto *close = pushButton(content(), "sbSair", QStringLiteral("Sai&r"));
    buttonRow(layout, {send, saveReply_, saveProcess_}, close);
    process_ = titledMemo(content(), layout, QStringLiteral("procEventoNFe"), "memoProcesso", 1);
    layout->addWidget(callBoxes(content(), boxes_), 1);

    // Without a loaded invoice nothing can be sent.
    send->setEnabled(invoice_.has_value());
    connect(send, &QPushButton::clicked, this, &Tfrm_carta_correcao::enviar);
    connect(saveReply_, &QPushButton::clicked, this, &Tfrm_carta_correcao::gravaRetorno);
    connect(saveProcess_, &QPushButton::clicked, this, &Tfrm_carta_correcao::gravaProcesso);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 680);
}

void Tfrm_carta_correcao::enviar()
{
    if (!invoice_) return;
    {
        WaitCursor wait;
        ui::guarded(ctx_, [&] {
            // The result goes into last_, which the two save buttons read later; if the call does
            // not finish, last_ keeps its previous value.
            last_ = events_.sendCorrection(*invoice_, dateTime_->text(), text_->toPlainText(),
                                           accents_->currentText() == QLatin1String("S"), sequence_->value());
        });
    }
    boxes_.show(last_);
    process_->setPlainText(indented(last_.document));
    // Both save buttons are enabled after any send; each save checks for empty content itself.
    saveReply_->setEnabled(true);
    saveProcess_->setEnabled(true);
}

void Tfrm_carta_correcao::gravaRetorno()
{
    // Checks the stored reply, not the memo.
    if (last_.msgRetWS.trimmed().isEmpty()) {
        ctx_.messages->warning(kNoReply);
        return;
    }
    // Default name from the sequence and the trimmed invoice number: sequence 2 and number " 123 "
    // give "msgretWS_CCe T2 NFe N 123.xml".
    const QString name = QStringLiteral("msgretWS_CCe T") + QString::number(sequence_->value()) + QStringLiteral(" NFe N ") +
                         invoice_.value_or(Invoice()).number.trimmed() + QStringLiteral(".xml");
    saveText(ctx_, QStringLiteral("Salvar a Resposta do Web Service"), kXmlFilter, name, last_.msgRetWS, true);
}

void Tfrm_carta_correcao::gravaProcesso()
{
    if (last_.document.trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Não existe procCCe para gravar..."));
        return;
    }
    // Same pattern as the reply: sequence 2 and number "123" give "procCCe T2 NFe N 123.xml".
    const QString name = QStringLiteral("procCCe T") + QString::number(sequence_->value()) + QStringLiteral(" NFe N ") +
                         invoice_.value_or(Invoice()).number.trimmed() + QStringLiteral(".xml");
    // The process document is written as XML, while the reply is written raw.
    saveText(ctx_, QStringLiteral("Salvar procCCe"), kXmlFilter, name, last_.document, false);
}

// ---------------------------------------------------------------- protocol query

Tfrm_consulta_protocolo_nfe::Tfrm_consulta_protocolo_nfe(ui::AppContext &ctx, qint64 tnfId, QWidget *parent,
                                                         UtilFactory makeUtil)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), events_(ctx, factoryOr(ctx, std::move(makeUtil)))
{
    setObjectName(QStringLiteral("Tfrm_consulta_protocolo_nfe"));
    setTitle(QStringLiteral("Consultar Protocólo NF-e"));
    setWindowTitle(title());
    setModal(true);
    // A failed load leaves invoice_ empty; the key field is then blank and the query runs on a
    // default Invoice.
    ui::guarded(ctx_, [&] { invoice_ = events_.load(tnfId); });

    auto *layout = new QVBoxLayout(content());
    auto *heading = new QLabel(QStringLiteral("Consultar Protocólo NF-e"), content());
    heading->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    heading->setFont(f);
    layout->addWidget(heading);
    auto *form = new QFormLayout;
    // The web service names are sent as shown; the default is "SP".
    webService_ = comboOf(content(), "cbWebService",
                          {QStringLiteral("AM"), QStringLiteral("BA"), QStringLiteral("BA3"), QStringLiteral("CE"), QStringLiteral("GO"),
                           QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PE"), QStringLiteral("PR"),
                           QStringLiteral("PR3"), QStringLiteral("RS"), QStringLiteral("SP"), QStringLiteral("SP3"), QStringLiteral("SVAN"),
                           QStringLiteral("SVRS"), QStringLiteral("SVC-AN"), QStringLiteral("SVC-RS"), QStringLiteral("am"),
                           QStringLiteral("mt")},
                          QStringLiteral("SP"));
    form->addRow(QStringLiteral("Web Service:"), webService_);
    environment_ = environmentCombo(content());
    form->addRow(QStringLiteral("Ambiente :"), environment_);
    version_ = comboOf(content(), "cbVersao",
                       {QStringLiteral("1.07"), QStringLiteral("2.00"), QStringLiteral("2.01"), QStringLiteral("3.00"),
                        QStringLiteral("3.10"), QStringLiteral("4.00")},
                       QStringLiteral("4.00"));
    form->addRow(QStringLiteral("Versão do leiaute:"), version_);
    // Read-only: the query always uses the loaded invoice's key.
    key_ = new QLineEdit(invoice_ ? invoice_->accessKey : QString(), content());
    key_->setObjectName(QStringLiteral("edtChave"));
    key_->setReadOnly(true);
    form->addRow(QStringLiteral("Chave de Acesso:"), key_);
    layout->addLayout(form);
    auto *query = pushButton(content(), "sbConsultar", QStringLiteral("1 - Consultar NF-e"));
    auto *save = pushButton(content(), "sbGravarRetorno", QStringLiteral("2 - Gravar Retorno"));
    buttonRow(layout, {query, save});
    layout->addWidget(callBoxes(content(), boxes_), 1);
    connect(query, &QPushButton::clicked, this, &Tfrm_consulta_protocolo_nfe::consultar);
    connect(save, &QPushButton::clicked, this, &Tfrm_consulta_protocolo_nfe::gravarRetorno);
    resize(1000, 600);
}

void Tfrm_consulta_protocolo_nfe::consultar()
{
    // The query works on a copy, which is a default Invoice when none loaded.
    Invoice inv = invoice_.value_or(Invoice());
    EventCall call;
    {
        WaitCursor wait;
        ui::guarded(ctx_, [&] {
            // Environment goes as index + 1, matching the order set in environmentCombo.
            call = events_.query(webService_->currentText(), environment_->currentIndex() + 1, version_->currentText(), inv);
        });
    }
    // The copy given to the query is written back only when an invoice was loaded, so a window
    // without one stays without one.
    if (invoice_) invoice_ = inv;
    // Shown even when the call did not finish, which clears the boxes of an earlier query.
    boxes_.show(call);
}

void Tfrm_consulta_protocolo_nfe::gravarRetorno()
{
    const QString reply = boxes_.retorno->property("zolRaw").toString();
    if (reply.trimmed().isEmpty()) {
        ctx_.messages->warning(kNoReply);
        return;
    }
    // With invoice number "123" the name is "Status NF-e 123.xml"; it serves as both dialog title
    // and default file name.
    const QString name = QStringLiteral("Status NF-e ") + invoice_.value_or(Invoice()).number.trimmed() + QStringLiteral(".xml");
    saveText(ctx_, name, kXmlFilter, name, reply, true);
}

// ---------------------------------------------------------------- voiding

Tfrm_inutilizar_num_nfe::Tfrm_inutilizar_num_nfe(ui::AppContext &ctx, QWidget *parent, UtilFactory makeUtil)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), events_(ctx, factoryOr(ctx, std::move(makeUtil)))
{
    setObjectName(QStringLiteral("Tfrm_inutilizar_num_nfe"));
    setTitle(QStringLiteral("Inutilizar Numeração de NF-e"));
    setWindowTitle(title());
    // Issuer data is read once here; the read-only boxes show it and inutilizar sends these stored
    // values, not the box text.
    ui::guarded(ctx_, [&] { issuer_ = events_.issuer(); });

    auto *layout = new QVBoxLayout(content());
    auto *columns = new QHBoxLayout;
    auto *form = new QFormLayout;
    // Editable lines are also limited through ui::noTextColumn; read-only ones are not.
    const auto line = [&](const char *name, const QString &value, bool readOnly) {
        auto *e = new QLineEdit(value, content());
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        if (!readOnly) ui::noTextColumn(e);
        return e;
    };
    webService_ = comboOf(content(), "cbWebService",
                          {QStringLiteral("AM"), QStringLiteral("BA"), QStringLiteral("BA3"), QStringLiteral("GO"), QStringLiteral("MG"),
                           QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PE"), QStringLiteral("PR"), QStringLiteral("PR3"),
                           QStringLiteral("RS"), QStringLiteral("SP"), QStringLiteral("SP3"), QStringLiteral("SVAN"), QStringLiteral("SVRS"),
                           QStringLiteral("SVC-AN"), QStringLiteral("SVC-RS"), QStringLiteral("am"), QStringLiteral("mt")},
                          QStringLiteral("SP3"));
    form->addRow(QStringLiteral("Web Service:"), webService_);
    environment_ = environmentCombo(content());
    form->addRow(QStringLiteral("Ambiente :"), environment_);
    form->addRow(QStringLiteral("CNPJ :"), line("edtCnpj", issuer_.cnpj, true));
    form->addRow(QStringLiteral("Modelo :"), line("edtModelo", issuer_.model, true));
    form->addRow(QStringLiteral("Série :"), line("edtSerie", issuer_.series, true));
    reason_ = line("edtJustificativa", QString(), false);
    reason_->setMaxLength(255);
    reason_->setPlaceholderText(QStringLiteral("no mínimo 15 caracteres"));
    form->addRow(QStringLiteral("Justificativa :"), reason_);
    // Defaults to the last two digits of the clock's current year.
    year_ = line("edtAno", ctx_.clock->today().toString(QStringLiteral("yy")), false);
    year_->setMaxLength(2);
    // Allows zero to two digits, so an empty box is accepted by the validator and caught by
    // inutilizar.
    year_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), year_));
    form->addRow(QStringLiteral("Ano :"), year_);
    const auto numberBox = [&](const char *name) {
        QLineEdit *e = line(name, QString(), false);
        e->setMaxLength(9);
        // Empty, or one to nine digits with no leading zero: "0" and "012" cannot be typed, "12"
        // can.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([1-9]\\d{0,8})?")), e));
        return e;
    };
    first_ = numberBox("edtNumeroInicial");
    form->addRow(QStringLiteral("Número Inicial:"), first_);
    last_ = numberBox("edtNumeroFinal");
    form->addRow(QStringLiteral("Número Final:"), last_);
    version_ = comboOf(content(), "cbVersao",
                       {QStringLiteral("1.07"), QStringLiteral("2.00"), QStringLiteral("3.00"), QStringLiteral("3.10")},
                       QStringLiteral("3.10"));
    form->addRow(QStringLiteral("Versão"), version_);
    // The issuer's state defaults to "SP", separately from the web service, which defaults to
    // "SP3".
    state_ = comboOf(content(), "cbUF", brazilianStates(), QStringLiteral("SP"));
    form->addRow(QStringLiteral("UFdo emissor:"), state_);
    columns->addLayout(form, 1);

    auto *right = new QVBoxLayout;
    auto *voidButton = pushButton(content(), "sbInutilizar", QStringLiteral("1 - Inutiliza Nº NF-e"));
    auto *saveReply = pushButton(content(), "sbGravarRetorno", QStringLiteral("2 - Gravar Retorno"));
    // Disabled, and its memo hidden, until a voiding call returns status 102.
    saveProcess_ = pushButton(content(), "sbGravarProcesso", QStringLiteral("3 - Gravar Processo"), false);
    for (QPushButton *b : {voidButton, saveReply, saveProcess_}) right->addWidget(b);
    process_ = memo(content(), "procInutNro");
    process_->setVisible(false);
    right->addWidget(process_, 1);
    columns->addLayout(right, 1);
    layout->addLayout(columns);
    layout->addWidget(callBoxes(content(), boxes_), 1);
    connect(voidButton, &QPushButton::clicked, this, &Tfrm_inutilizar_num_nfe::inutilizar);
    connect(saveReply, &QPushButton::clicked, this, &Tfrm_inutilizar_num_nfe::gravarRetorno);
    connect(saveProcess_, &QPushButton::clicked, this, &Tfrm_inutilizar_num_nfe::gravarProcesso);
    resize(1000, 640);
}

// Finds a line edit among the window's children by object name, such as "edtAno"; null when none
// matches.
QLineEdit *Tfrm_inutilizar_num_nfe::box(const QString &objectName) const
{
    return findChild<QLineEdit *>(objectName);
}

// Same lookup for combo boxes, such as "cbUF"; null when none matches.
QComboBox *Tfrm_inutilizar_num_nfe::combo(const QString &objectName) const
{
    return findChild<QComboBox *>(objectName);
}

void Tfrm_inutilizar_num_nfe::inutilizar()
{
    // Fields are checked in order first, last, year, reason; only the first empty one is reported
    // and nothing is sent.
    const auto empty = [](QLineEdit *e) { return e->text().trimmed().isEmpty(); };
    if (empty(first_)) return ctx_.messages->warning(QStringLiteral("Favor preencher o número inicial !"));
    if (empty(last_)) return ctx_.messages->warning(QStringLiteral("Favor preencher o número final !"));
    if (empty(year_)) return ctx_.messages->warning(QStringLiteral("Favor preencher o ano !"));
    if (empty(reason_)) return ctx_.messages->warning(QStringLiteral("Favor preencher a justificativa !"));
    NfeEvents::Voiding v;
    v.webService = webService_->currentText();
    v.environment = environment_->currentIndex() + 1;
    v.version = version_->currentText();
    v.state = state_->currentText();
    v.year = year_->text().trimmed();
    // CNPJ, model and series come from the issuer loaded at construction.
    v.cnpj = issuer_.cnpj;
    v.model = issuer_.model;
    v.series = issuer_.series;
    v.first = first_->text().trimmed();
    v.last = last_->text().trimmed();
    v.reason = reason_->text().trimmed();
    EventCall call;
    {
        WaitCursor wait;
        ui::guarded(ctx_, [&] { call = events_.voidNumbers(v); });
    }
    boxes_.show(call);
    // Only status 102 shows and stores the process document; any other status leaves the earlier
    // process memo and button as they were.
    if (call.status == 102) {
        process_->setPlainText(indented(call.document));
        process_->setProperty("zolXml", call.document);
        process_->setVisible(true);
        saveProcess_->setEnabled(true);
    }
}

void Tfrm_inutilizar_num_nfe::gravarRetorno()
{
    // Reads the raw reply stored by CallBoxes::show.
    const QString reply = boxes_.retorno->property("zolRaw").toString();
    if (reply.trimmed().isEmpty()) {
        ctx_.messages->warning(kNoReply);
        return;
    }
    // This filter lists the "*-inu.xml" pattern first; saveText still adds ".xml" to a name
    // without it.
    saveText(ctx_, QStringLiteral("Salvar a Resposta do Web Service"),
             QStringLiteral("Inutilização de numeração|*-inu.xml|Arquivo XML|*.xml|Todos Arquivos|*.*"), QString(), reply, true);
}

void Tfrm_inutilizar_num_nfe::gravarProcesso()
{
    // Set only by inutilizar after a status-102 reply.
    const QString xml = process_->property("zolXml").toString();
    if (xml.trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Não existe procInutNFe para gravar..."));
        return;
    }
    saveText(ctx_, QStringLiteral("Salvar o ProcInutNFe"), kXmlFilter, QString(), xml, false);
}

// ---------------------------------------------------------------- opening

bool openInvoiceEventWindow(ui::AppContext &ctx, InvoiceEvent kind, std::optional<qint64> tnfId, QWidget *parent,
                            std::function<void(qint64)> cancelled)
{
    // The level check comes first, so a user without the level never sees the selection warning.
    if (!isPrivilegedLevel(ctx.session.levelName)) {
        ctx.messages->warning(QStringLiteral("Acesso Negado, você não tem permissão para abrir esta tela !"));
        return false;
    }
    if (!tnfId) {
        // Query gets its own wording; the cancellation and correction-letter kinds both get the
        // cancellation wording.
        ctx.messages->warning(kind == InvoiceEvent::Query ? QStringLiteral("Selecione a Nota Fiscal a ser consultada !")
                                                          : QStringLiteral("Selecione a Nota Fiscal para ser cancelada !"));
        return false;
    }
    switch (kind) {
    case InvoiceEvent::Cancel: {
        // Each window lives on the stack and exec() blocks until it closes; only the cancellation
        // window gets the callback.
        Tfrm_cancela_nf window(ctx, *tnfId, parent);
        window.setOnCancelled(std::move(cancelled));
        window.exec();
        break;
    }
    case InvoiceEvent::CorrectionLetter: {
        Tfrm_carta_correcao window(ctx, *tnfId, parent);
        window.exec();
        break;
    }
    case InvoiceEvent::Query: {
        Tfrm_consulta_protocolo_nfe window(ctx, *tnfId, parent);
        window.exec();
        break;
    }
    }
    // True means the window was shown, whatever the user did in it.
    return true;
}

} // namespace zol::fiscal
