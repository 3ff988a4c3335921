/*
 * Builds a window that composes and sends an NF-e e-mail. The sender block is filled once, at
 * construction, from the company record returned by NfeEmailLogic, and shown read-only. Choosing
 * attachments lets NfeEmailLogic pull the invoice's facts out of the chosen files. Those facts are
 * stored in invoice_; compose() then rebuilds the subject and the read-only body from company_ and
 * invoice_. enviar() gathers the boxes into a Mail and hands it, with the configuration and
 * company, to NfeEmailLogic::send.
 */
#include "fiscal/tfrm_nfe_email.h"
#include "ui/column_limits.h"

#include "nfe/nfe_util.h"
#include "ui/app_context.h"
#include "ui/file_chooser.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::fiscal {

namespace {

QLineEdit *edit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    ui::noTextColumn(e);   // the message to send: nothing of it is stored
    return e;
}

QCheckBox *check(QWidget *parent, const QString &text, const char *name)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

ui::FileChooser &chooser(ui::AppContext &ctx)
{
    // A function-local static: it is created on first use only when no chooser is injected, and it
    // lives until the program exits.
    static ui::DialogFileChooser dialogs;
    return ctx.files ? *ctx.files : dialogs;
}

} // namespace

Tfrm_nfe_email::Tfrm_nfe_email(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_nfe_email"));
    setTitle(QStringLiteral("ZOL - email"));
    QWidget *c = content();
    auto *layout = new QVBoxLayout(c);

    auto *sender = new QGroupBox(QStringLiteral("Remetente"), c);
    auto *senderForm = new QGridLayout(sender);
    senderName_ = edit(sender, "edtNomeRemetente", true);
    senderEmail_ = edit(sender, "edtEmailRemetente", true);
    server_ = edit(sender, "edtServidorSMTP", true);
    port_ = edit(sender, "edtPortaSMTP", true);
    user_ = edit(sender, "edtUsuarioSMTP", true);
    password_ = edit(sender, "edtSenhaSMTP", true);
    password_->setEchoMode(QLineEdit::Password);
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));   // '*'
    ssl_ = check(sender, QStringLiteral("Requer Conexão SSL"), "cbConexaoSSL");
    senderForm->addWidget(new QLabel(QStringLiteral("Nome"), sender), 0, 0);
    senderForm->addWidget(senderName_, 0, 1);
    senderForm->addWidget(new QLabel(QStringLiteral("e-mail"), sender), 0, 2);
    senderForm->addWidget(senderEmail_, 0, 3);
    senderForm->addWidget(new QLabel(QStringLiteral("Servidor SMTP"), sender), 1, 0);
    senderForm->addWidget(server_, 1, 1);
    senderForm->addWidget(new QLabel(QStringLiteral("Porta"), sender), 1, 2);
    senderForm->addWidget(port_, 1, 3);
    senderForm->addWidget(new QLabel(QStringLiteral("Usuário"), sender), 2, 0);
    senderForm->addWidget(user_, 2, 1);
    senderForm->addWidget(new QLabel(QStringLiteral("Senha"), sender), 2, 2);
    senderForm->addWidget(password_, 2, 3);
    senderForm->addWidget(ssl_, 3, 1);
    layout->addWidget(sender);

    auto *message = new QFormLayout;
    to_ = edit(c, "edtDestinatarios", false);
    to_->setPlaceholderText(QStringLiteral("separe os endereços com ; ou ,"));
    bcc_ = edit(c, "edtCCO", false);
    subject_ = edit(c, "edtAssunto", true);
    attachmentsText_ = edit(c, "edtAnexos", true);
    auto *attach = new QPushButton(QStringLiteral("&Selecionar Anexos"), c);
    attach->setObjectName(QStringLiteral("sbSelecionarAnexos"));
    attach->setAutoDefault(false);
    auto *attachRow = new QHBoxLayout;
    attachRow->addWidget(attachmentsText_, 1);
    attachRow->addWidget(attach);
    message->addRow(QStringLiteral("Para"), to_);
    message->addRow(QStringLiteral("Cco"), bcc_);
    message->addRow(QStringLiteral("Assunto"), subject_);
    message->addRow(QStringLiteral("Anexos"), attachRow);
    layout->addLayout(message);

    body_ = new QPlainTextEdit(c);
    body_->setObjectName(QStringLiteral("mmMensagem"));
    body_->setReadOnly(true);
    layout->addWidget(body_, 1);

    auto *bottom = new QHBoxLayout;
    html_ = check(c, QStringLiteral("Mensagem em HTML"), "cbMensagemHTML");
    receipt_ = check(c, QStringLiteral("Solicitar confirmação de leitura do destinatário"), "cbConfirmacaoLeitura");
    auto *send = new QPushButton(QStringLiteral("&Enviar e-mail"), c);
    send->setObjectName(QStringLiteral("sbEnviarEmail"));
    send->setAutoDefault(false);
    bottom->addWidget(html_);
    bottom->addWidget(receipt_);
    bottom->addStretch();
    bottom->addWidget(send);
    layout->addLayout(bottom);

    connect(attach, &QPushButton::clicked, this, &Tfrm_nfe_email::selecionarAnexos);
    connect(send, &QPushButton::clicked, this, &Tfrm_nfe_email::enviar);

    // If loading fails, an error box is shown and the fields below are filled from whatever
    // company_ already holds.
    try {
        company_ = logic_.loadCompany();
    } catch (const data::DbError &) {
        ctx_.messages->error(QStringLiteral("Erro ao ler os dados de e-mail da empresa !"));
    }
    senderName_->setText(company_.tradeName);
    senderEmail_->setText(company_.email);
    server_->setText(company_.smtpServer);
    port_->setText(company_.smtpPort);
    user_->setText(company_.smtpUser);
    password_->setText(company_.smtpPassword);
    ssl_->setChecked(company_.ssl);
    // Runs with invoice_ still default-constructed, so the first subject and body carry no invoice
    // facts.
    compose();
    to_->setFocus();
    resize(760, 640);
}

void Tfrm_nfe_email::compose()
{
    subject_->setText(NfeEmailLogic::subject(company_, invoice_));
    body_->setPlainText(NfeEmailLogic::body(company_, invoice_));
}

void Tfrm_nfe_email::selecionarAnexos()
{
    const QStringList files = chooser(ctx_).openFiles(QStringLiteral("Selecionar anexos do e-mail"),
                                                      QStringLiteral("All Files (*.*)|*.*"));
    // Cancelling keeps the previous attachments and invoice facts. A new selection replaces the
    // list instead of appending to it.
    if (files.isEmpty()) return;
    attachments_ = files;
    attachmentsText_->setText(files.join(QStringLiteral("; ")));
    if (const auto facts = NfeEmailLogic::invoiceFacts(files)) {
        invoice_ = *facts;
        // The recipient is filled only when "Para" is blank, so addresses already typed are kept.
        if (to_->text().trimmed().isEmpty()) to_->setText(invoice_.recipientEmail);
    } else {
        // Files without recognisable invoice facts clear the previous invoice, so the text no
        // longer refers to it.
        invoice_ = {};
    }
    compose();
}

void Tfrm_nfe_email::enviar()
{
    NfeEmailLogic::Mail mail;
    mail.to = to_->text();
    mail.bcc = bcc_->text();
    mail.subject = subject_->text();
    // The body is rebuilt from company_ and invoice_ rather than read from the widget; since body_
    // is read-only, this is the same text compose() shows. The subject, however, is taken from its
    // box.
    mail.body = NfeEmailLogic::body(company_, invoice_);
    mail.attachments = attachments_;
    mail.html = html_->isChecked();
    mail.readReceipt = receipt_->isChecked();
    mail.ssl = ssl_->isChecked();
    const auto outcome = NfeEmailLogic::send(ctx_.config, company_, mail);
    // Only the EmailSent status counts as success; any other status shows a warning with the text
    // returned by send.
    if (outcome.status == NFe_Util_2G::EmailSent)
        ctx_.messages->info(QStringLiteral("Email enviado com sucesso! "));
    else
        ctx_.messages->warning(QStringLiteral("Falha na chamada do WS...\n\n") + outcome.text);
}

} // namespace zol::fiscal
