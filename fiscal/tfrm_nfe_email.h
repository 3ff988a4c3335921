#pragma once
// "ZOL - email": the NF-e e-mail to the customer, from the store's sender
// and SMTP settings, with the invoice's XML (and any other file) attached.

#include "fiscal/nfe_email.h"
#include "ui/window_templates.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace zol::fiscal {

class Tfrm_nfe_email : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_nfe_email(ui::AppContext &ctx, QWidget *parent = nullptr);

    // "&Selecionar Anexos": the files to attach; an NF-e among them fills
    // the subject and the body.
    void selecionarAnexos();
    // "&Enviar e-mail"
    void enviar();

private:
    void compose();

    ui::AppContext &ctx_;
    NfeEmailLogic logic_;
    EmailCompany company_;
    InvoiceFacts invoice_;
    QStringList attachments_;
    QLineEdit *senderName_, *senderEmail_, *server_, *port_, *user_, *password_;
    QLineEdit *to_, *bcc_, *subject_, *attachmentsText_;
    QPlainTextEdit *body_;
    QCheckBox *ssl_, *html_, *receipt_;
};

} // namespace zol::fiscal
