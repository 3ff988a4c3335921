/*
 * Builds the window that writes the period's fiscal files (Sintegra, the accountant's book, the
 * NFP file, the signed NF-e XML with their events and voidings) and opens the period's NFP list
 * and balance reports. Each file button first validates the dates and folder on the GUI thread and
 * copies everything the job needs into a lambda. run() then executes that lambda on a worker
 * thread with a fresh database connection and gets back a JobOutcome. Back on the GUI thread, the
 * outcome fills the log, the error boxes and the information box. Reports are built on the shared
 * connection and passed to the replaceable viewer_ and runner_ callbacks.
 */
#include "fiscal/tfrm_fisco.h"

#include "data/database.h"
#include "fiscal/fiscal_files.h"
#include "fiscal/nfe_events.h"
#include "fiscal/tfrm_parametros_balanco_nf.h"
#include "fiscal/trel_lista_nfp.h"
#include "reports/report_error.h"
#include "ui/app_context.h"
#include "ui/background_call.h"
#include "ui/column_limits.h"
#include "ui/key_filters.h"
#include "ui/radio_group.h"
#include "ui/report_environment.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>


namespace zol::fiscal {

// What a job of the worker thread hands back to the window.
struct JobOutcome {
    // When true, the window's log is replaced by log. The early-exit branches set it to false so
    // that the previous run's log stays visible beside the error.
    bool clearLog = true;
    QStringList log;
    QString info;             // an information box after the job
    // run() shows each entry as its own error box. A failure string reported by runAndWait is put
    // in front of these.
    QStringList errors;       // error boxes, in order
};

namespace {

using vehicles::detail::button;

// Puts a titled group box into the given layout and returns the QButtonGroup that ui::radioGroup
// builds inside it. The name serves both as the box's object name and as the name handed to
// radioGroup.
QButtonGroup *radioBox(QWidget *owner, QLayout *into, const QString &title, const QString &name, const QStringList &items)
{
    auto *box = new QGroupBox(title, owner);
    box->setObjectName(name);
    into->addWidget(box);
    return ui::radioGroup(box, items, name);
}

// Writes the whole file or nothing: an error leaves no partial file.
QString writeWhole(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes into a temporary file and only replaces the target on commit(). A failed
    // open, a short write (fewer bytes than bytes.size()) or a failed commit returns the error
    // text, and the uncommitted temporary is discarded. An empty return string means success.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

StoreRecord requireStore(data::Database &store, const QString &cnpj)
{
    // The read runs in its own transaction, which is committed before the missing-record check. A
    // missing company therefore throws only after the transaction has ended.
    data::Transaction t(store);
    std::optional<StoreRecord> s = loadStoreRecord(t, cnpj);
    t.commit();
    // A std::runtime_error. Only sintegra catches it inside its job; the other jobs let it leave
    // the lambda.
    if (!s) throw std::runtime_error("Empresa não localizada no cadastro da empresa (EMPRESA).");
    return *s;
}

QList<FiscalInvoice> invoicesOf(data::Database &store, const QDate &from, const QDate &to, InvoiceSelection which)
{
    // Each call opens and commits its own short transaction on the connection it is given. Called
    // from a job, that is the worker's connection.
    data::Transaction t(store);
    QList<FiscalInvoice> out = readInvoices(t, from, to, which);
    t.commit();
    return out;
}

} // namespace

Tfrm_fisco::Tfrm_fisco(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_fisco"));
    setTitle(QStringLiteral("Geração de Arquivos Fiscais"));
    auto *layout = new QVBoxLayout(content());

    auto *buttons = new QHBoxLayout;
    // captions and actions are parallel lists, and entry i of each makes one button. Both hold
    // seven entries, so adding a button means adding to both at the same index.
    const QList<QPair<QString, QString>> captions{
        {QStringLiteral("sbListaNFP"), QStringLiteral("Lista Arquivo NFP")},
        {QStringLiteral("sbSintegra"), QStringLiteral("&Sintegra")},
        {QStringLiteral("sbContador"), QStringLiteral("&Contador")},
        {QStringLiteral("sbGerarNFP"), QStringLiteral("Gerar  Arquivo NFP")},
        {QStringLiteral("sbBalancoNFS"), QStringLiteral("Balanço NFS")},
        {QStringLiteral("sbBalancoNFE"), QStringLiteral("Balanço NFE")},
        {QStringLiteral("sbGerarXML"), QStringLiteral("Gerar Arquivos XML")}};
    const QList<void (Tfrm_fisco::*)()> actions{&Tfrm_fisco::listaNfp, &Tfrm_fisco::sintegra, &Tfrm_fisco::contador,
                                                &Tfrm_fisco::gerarNfp, &Tfrm_fisco::balancoNfs, &Tfrm_fisco::balancoNfe,
                                                &Tfrm_fisco::gerarXml};
    for (int i = 0; i < captions.size(); ++i) {
        QPushButton *b = button(content(), captions[i].first, captions[i].second);
        connect(b, &QPushButton::clicked, this, actions[i]);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    auto *middle = new QHBoxLayout;
    log_ = new QPlainTextEdit(content());
    log_->setObjectName(QStringLiteral("mmLog"));
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    middle->addWidget(log_, 3);
    auto *options = new QVBoxLayout;
    finalidade_ = radioBox(content(), options, QStringLiteral("Finalidade"), QStringLiteral("rgFinalidade"),
                           {QStringLiteral("Normal"), QStringLiteral("Retificação Total"), QStringLiteral("Retificação Aditiva"),
                            QStringLiteral("Desfazimento")});
    operacao_ = radioBox(content(), options, QStringLiteral("Operação "), QStringLiteral("rgOperacao"),
                         {QStringLiteral("Totalidade das operações do informante"),
                          QStringLiteral("Interestaduais somente operações sujeitas ao regime de Substituição Tributária"),
                          QStringLiteral("Interestaduais - Operações com ou sem Substituição Tributária")});
    auto *dates = new QGridLayout;
    from_ = new QLineEdit(content());
    from_->setObjectName(QStringLiteral("edtDataInicial"));
    to_ = new QLineEdit(content());
    to_->setObjectName(QStringLiteral("edtDataFinal"));
    for (QLineEdit *e : {from_, to_}) {
        // Both date boxes get the same key filter and the "  /  /    " placeholder. checkPeriod
        // reads them through ui::readDateBox.
        ui::DateKeyFilter::install(e);
        e->setPlaceholderText(QStringLiteral("  /  /    "));
    }
    dates->addWidget(new QLabel(QStringLiteral("Digite a Data Inicial"), content()), 0, 0);
    dates->addWidget(from_, 1, 0);
    dates->addWidget(new QLabel(QStringLiteral("Digite a Data Final"), content()), 0, 1);
    dates->addWidget(to_, 1, 1);
    options->addLayout(dates);
    options->addStretch();
    middle->addLayout(options, 2);
    layout->addLayout(middle, 1);

    progress_ = new QProgressBar(content());
    progress_->setObjectName(QStringLiteral("pbProgresso"));
    progress_->setTextVisible(false);
    // A 0..1 range at value 0 shows an empty bar while idle. run() switches it to 0..0, Qt's busy
    // indicator, during a job.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    layout->addWidget(progress_);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Endereço onde vai gerar o arquivo:"), content()));
    folder_ = new QLineEdit(content());
    folder_->setObjectName(QStringLiteral("edtEndereco"));
    folder_->setReadOnly(true);
    // The folder is only ever set by localizarPasta, which is why the box is read-only.
    ui::noTextColumn(folder_);
    folderRow->addWidget(folder_, 1);
    QPushButton *locate = button(content(), QStringLiteral("sbLocalizarPasta"), QStringLiteral("Localizar Pasta"));
    connect(locate, &QPushButton::clicked, this, &Tfrm_fisco::localizarPasta);
    folderRow->addWidget(locate);
    QPushButton *fechar = button(content(), QStringLiteral("sbFechar"), QStringLiteral("    &Fechar"));
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    folderRow->addWidget(fechar);
    layout->addLayout(folderRow);

    // Defaults for the report preview and for running the balance dialog modally. setReportViewer
    // and setDialogRunner replace them.
    viewer_ = [this](const reports::Report &r) { r.preview(this); };
    runner_ = [](QDialog &d) { d.exec(); };
    resize(900, 520);
}

QString Tfrm_fisco::logText() const { return log_->toPlainText(); }

void Tfrm_fisco::localizarPasta()
{
    ui::DialogFileChooser dialogs(this);
    // An injected ctx_.files chooser takes precedence; the stack-local dialog chooser is used only
    // when there is none.
    const QString folder = (ctx_.files ? *ctx_.files : static_cast<ui::FileChooser &>(dialogs)).chooseFolder(QStringLiteral("Selecione a Pasta"));
    // Cancelling returns an empty string, which keeps the previously chosen folder.
    if (!folder.isEmpty()) folder_->setText(QDir::toNativeSeparators(folder));
}

bool Tfrm_fisco::checkPeriod(bool withFolder, QDate *from, QDate *to)
{
    // Short-circuits: to_ is only read when from_ read as a date. Either failure returns false and
    // leaves the outputs unreliable.
    if (!ui::readDateBox(*ctx_.messages, from_, from) || !ui::readDateBox(*ctx_.messages, to_, to)) return false;
    // File jobs also check the folder and compare against the clock's today; reports check only
    // the two dates. The first failure found carries both its message and the field that should
    // get focus.
    const std::optional<CheckFailure> failure = withFolder ? periodChecks(folder_->text(), *from, *to, ctx_.clock->today())
                                                           : datesOnlyChecks(*from, *to);
    if (!failure) return true;
    ctx_.messages->warning(failure->message);
    switch (failure->focus) {
    case CheckFocus::Folder: folder_->setFocus(); break;
    case CheckFocus::From: from_->setFocus(); break;
    case CheckFocus::To: to_->setFocus(); break;
    }
    return false;
}

ReportPeriod Tfrm_fisco::period(const QDate &from, const QDate &to) const
{
    // Keeps the parsed dates along with the trimmed text as typed, presumably for printing in
    // report headers.
    return {from, to, from_->text().trimmed(), to_->text().trimmed()};
}

void Tfrm_fisco::run(const std::function<JobOutcome(data::Database &)> &job)
{
    // the files are read and written on a connection of their own in a worker
    // thread: the window keeps painting while a year of invoices is written
    JobOutcome outcome;
    // Only the connection settings are copied here. The job builds its own data::Database from
    // them on the worker thread and never touches ctx_.store.
    const data::ConnectionSettings settings = ctx_.store->settings();
    progress_->setRange(0, 0);
    // outcome is captured by reference, so it must stay alive until runAndWait returns; the code
    // reads it right afterwards. A non-empty returned string marks a failure of the job itself.
    const QString failure = ui::runAndWait(content(), [&](const ui::UiStep &) {
        data::Database store(settings);
        outcome = job(store);
    });
    progress_->setRange(0, 1);
    // Leaves the bar full after success and empty after failure.
    progress_->setValue(failure.isEmpty() ? 1 : 0);
    if (!failure.isEmpty()) outcome.errors.prepend(failure);
    if (outcome.clearLog) log_->clear();
    for (const QString &line : std::as_const(outcome.log)) log_->appendPlainText(line);
    // Errors are shown one box at a time, in order, before the single information box.
    for (const QString &e : std::as_const(outcome.errors)) ctx_.messages->error(e);
    if (!outcome.info.isEmpty()) ctx_.messages->info(outcome.info);
}

void Tfrm_fisco::sintegra()
{
    QDate from, to;
    if (!checkPeriod(true, &from, &to)) return;
    // The checked button ids are cast straight into the enums, so the ids assigned by
    // ui::radioGroup must follow the enum order.
    SintegraOptions options{from, to, SintegraPurpose(finalidade_->checkedId()), SintegraNature(operacao_->checkedId())};
    const QString folder = folder_->text();
    const QString cnpj = ctx_.session.companyCnpj;
    // The timestamp is taken at click time on the GUI thread, so the file name reflects when the
    // user asked for it, not when the worker finished.
    const QString stamp = fileTimeStamp(ctx_.clock->now());
    log_->clear();
    // Captures by value the folder, CNPJ, stamp and options copied above, so the worker never
    // reads widgets.
    run([=](data::Database &store) {
        JobOutcome out;
        const QString failed = QStringLiteral("Ocorreu um erro, o arquivo Sintegra não pode ser gerado !");
        // Unlike the other jobs, every failure here, including a missing company, ends up as log
        // lines (the cause followed by the generic message) rather than as an error box.
        try {
            const StoreRecord s = requireStore(store, cnpj);
            const FileResult file = sintegraFile(s, invoicesOf(store, from, to, InvoiceSelection::All), options);
            const QString name = stamp + QStringLiteral(" - ") + fileNamePart(s.razaoSocial) + QStringLiteral(" - Sintegra.txt");
            const QString error = writeWhole(QDir(folder).filePath(name), file.bytes);
            if (error.isEmpty()) {
                // On success the log shows only the generator's own lines.
                out.log = file.log;
            } else {
                out.log << error << failed;
            }
        } catch (const data::DbError &e) {
            out.log << e.text() << failed;
        } catch (const std::exception &e) {
            out.log << QString::fromUtf8(e.what()) << failed;
        }
        return out;
    });
}

void Tfrm_fisco::contador()
{
    QDate from, to;
    if (!checkPeriod(true, &from, &to)) return;
    const QString folder = folder_->text();
    const QString cnpj = ctx_.session.companyCnpj;
    run([=](data::Database &store) {
        JobOutcome out;
        // If the company row is missing, this throws out of the job.
        const StoreRecord s = requireStore(store, cnpj);
        // A company without an apelido, or a period without book invoices, ends the job with no
        // file written and the previous log kept.
        if (s.apelido.isEmpty()) {
            out.clearLog = false;
            out.errors << QStringLiteral("O apelido da empresa não está preenchido no cadastro da empresa, "
                                         "o arquivo Livro Fiscal não foi gerado !");
            return out;
        }
        const QList<FiscalInvoice> invoices = invoicesOf(store, from, to, InvoiceSelection::Book);
        if (invoices.isEmpty()) {
            out.clearLog = false;
            out.errors << QStringLiteral("Nenhuma nota fiscal no período, o arquivo Livro Fiscal não foi gerado !");
            return out;
        }
        const FileResult file = bookFile(invoices);
        // The log is set before writing, so it is shown even when the write fails.
        out.log = file.log;
        // bookFileName derives the name from the company and the invoices themselves; no timestamp
        // is used, unlike the Sintegra and NFP names.
        if (writeWhole(QDir(folder).filePath(bookFileName(s, invoices)), file.bytes).isEmpty())
            out.info = QStringLiteral("Arquivo Livro Fiscal gerado com sucesso !");
        else
            out.errors << QStringLiteral("Não foi possivel gerar arquivo Livro Fiscal, informe ao Varno !");
        return out;
    });
}

void Tfrm_fisco::gerarNfp()
{
    QDate from, to;
    if (!checkPeriod(true, &from, &to)) return;
    const QString folder = folder_->text();
    const QString cnpj = ctx_.session.companyCnpj;
    const QString stamp = fileTimeStamp(ctx_.clock->now());
    run([=](data::Database &store) {
        JobOutcome out;
        const StoreRecord s = requireStore(store, cnpj);
        // Uses the Nfp invoice selection, and passes the period to the generator as well as to the
        // invoice query.
        const FileResult file = nfpFile(s, invoicesOf(store, from, to, InvoiceSelection::Nfp), from, to);
        out.log = file.log;
        const QString name = stamp + QStringLiteral(" - ") + fileNamePart(s.razaoSocial) + QStringLiteral(" - NFP.txt");
        if (writeWhole(QDir(folder).filePath(name), file.bytes).isEmpty())
            out.info = QStringLiteral("Arquivo Nota Fiscal Paulista gerado com sucesso !");
        else
            out.errors << QStringLiteral("Problemas com a criação do arquivo para integração com Sintegra !!!");
        return out;
    });
}

void Tfrm_fisco::gerarXml()
{
    QDate from, to;
    if (!checkPeriod(true, &from, &to)) return;
    const QString folder = folder_->text();
    run([=](data::Database &store) {
        JobOutcome out;
        // Called before the transaction is opened, so it runs on the worker's connection ahead of
        // any reads.
        ensureEventTables(store);
        // All reads share one transaction, committed before any file is written, so disk writes
        // don't hold it open.
        data::Transaction t(store);
        const QList<SignedXml> rows = readSignedXml(t, from, to);
        // the events SEFAZ registered for each NF-e go beside its XML
        QHash<QString, QList<std::pair<QString, QByteArray>>> events;
        for (const SignedXml &row : rows)
            if (!row.key.isEmpty()) events.insert(row.key, keptEventFiles(t, row.key));
        // and the number ranges voided in the period
        const auto voidings = keptVoidingFiles(t, from, to);
        t.commit();
        // Only when there is neither an NF-e nor a voiding does the job stop, with an information
        // box and the old log kept.
        if (rows.isEmpty() && voidings.isEmpty()) {
            out.clearLog = false;
            out.info = QStringLiteral("Não foi localizado nenhum arquivo xml !");
            return out;
        }
        out.log << QStringLiteral("Gerando arquivos xml");
        for (const SignedXml &row : rows) {
            if (row.key.isEmpty() || row.xml.trimmed().isEmpty()) {
                // simplified() removes the doubled space an empty key leaves behind. For example,
                // numero "123" with key "" gives "Nota 123 sem XML assinado, arquivo não gerado".
                out.log << QStringLiteral("Nota %1 %2 sem XML assinado, arquivo não gerado").arg(row.numero, row.key).simplified();
                continue;
            }
            const QString name = signedXmlFileName(row);
            const QString error = writeWhole(QDir(folder).filePath(name), row.xml);
            if (!error.isEmpty()) {
                out.errors << QStringLiteral("Não foi possível gravar o arquivo ") + name + QStringLiteral(": ") + error;
                // When the NF-e's own XML could not be written, its event files are skipped as
                // well.
                continue;
            }
            out.log << row.key;
            // events.value returns an empty list for keys without events, so such an NF-e writes
            // only its own file.
            for (const auto &[eventName, xml] : events.value(row.key)) {
                const QString failed = writeWhole(QDir(folder).filePath(eventName), xml);
                if (failed.isEmpty()) out.log << eventName;
                else out.errors << QStringLiteral("Não foi possível gravar o arquivo ") + eventName + QStringLiteral(": ") + failed;
            }
        }
        // Voidings are written independently of the NF-e rows, each one logged or reported on its
        // own.
        for (const auto &[voidingName, xml] : voidings) {
            const QString failed = writeWhole(QDir(folder).filePath(voidingName), xml);
            if (failed.isEmpty()) out.log << voidingName;
            else out.errors << QStringLiteral("Não foi possível gravar o arquivo ") + voidingName + QStringLiteral(": ") + failed;
        }
        out.log << QStringLiteral("Arquivos xml gerados com sucesso!");
        return out;
    });
}

void Tfrm_fisco::listaNfp()
{
    QDate from, to;
    if (!checkPeriod(false, &from, &to)) return;
    try {
        // Unlike the file jobs, this report is built on the GUI thread with the shared ctx_.store
        // connection, and the period check does not require a folder.
        Trel_lista_nfp report(*ctx_.store, period(from, to), ui::reportEnvironment(ctx_));
        viewer_(report);
    } catch (const data::DbError &) {
        ctx_.messages->error(QStringLiteral("Problemas com abertura deste relatório, informe ao Varno !"));
    } catch (const reports::ReportError &) {
        // Database and report failures both produce the same generic box.
        ctx_.messages->error(QStringLiteral("Problemas com abertura deste relatório, informe ao Varno !"));
    }
}

void Tfrm_fisco::openBalance(bool exits)
{
    QDate from, to;
    if (!checkPeriod(false, &from, &to)) return;
    // Records the mode in the dynamic property "tag": 1 for exits (NFS), 0 for entries (NFE).
    setProperty("tag", exits ? 1 : 0);
    // The dialog lives on the stack, so runner_ must finish with it before returning. The default
    // exec() does, since it is modal.
    Tfrm_parametros_balanco_nf window(ctx_, exits ? Tfrm_parametros_balanco_nf::Mode::Saida : Tfrm_parametros_balanco_nf::Mode::Entrada,
                                      period(from, to), this);
    window.setReportViewer(viewer_);
    runner_(window);
}

void Tfrm_fisco::balancoNfs() { openBalance(true); }
void Tfrm_fisco::balancoNfe() { openBalance(false); }

} // namespace zol::fiscal
