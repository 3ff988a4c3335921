#pragma once
// The rules of the NF-e e-mail window: the store's sender and SMTP settings,
// the subject and body filled from the invoice's XML, and the sending.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::data {
struct AppConfig;
}

namespace zol::ui {
struct AppContext;
}

namespace zol::fiscal {

// The EMPRESA columns of the e-mail.
struct EmailCompany {
    QString email;          // TEP_EMAIL: sender address
    QString tradeName;      // TEP_NOME_FANTASIA: sender name
    QString smtpServer;     // TEP_SMTP_CLIENTE
    QString smtpPort;       // TEP_SMTP_PORTA
    QString smtpUser;       // TEP_SMTP_USUARIO
    QString smtpPassword;   // TEP_SMTP_SENHA: never shown, never logged
    bool ssl = false;       // TEP_CONEXAO_SSL "1"
    QString phone;          // TEP_FONE1
};

// What the e-mail says about the invoice, from its XML.
struct InvoiceFacts {
    QString number;
    QString recipientName;
    QString recipientDocument;   // digits
    QString recipientEmail;
    QString key;
};

// The public NF-e query page of the store's state (São Paulo).
extern const char *const kNfeQueryPage;

class NfeEmailLogic {
public:
    explicit NfeEmailLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    // The store's row (session company id). Throws DbError.
    EmailCompany loadCompany();

    // The facts of the first NF-e among the files (XML files only); nullopt
    // when none is an NF-e.
    static std::optional<InvoiceFacts> invoiceFacts(const QStringList &files);

    // "<trade name> - NFe nº <number> EMITIDA"
    static QString subject(const EmailCompany &company, const InvoiceFacts &invoice);
    // The fixed text with the recipient, key, phone and e-mail filled in
    // (blank until an invoice is known); lines end with CR LF.
    static QString body(const EmailCompany &company, const InvoiceFacts &invoice);
    // The text as HTML (escaped, line breaks kept).
    static QString htmlBody(const QString &text);

    struct Mail {
        QString to;
        QString bcc;
        QString subject;
        QString body;            // the text; sent as HTML when html is on
        QStringList attachments;
        bool html = false;
        bool readReceipt = false;
        bool ssl = false;
    };
    // Sends through EnvEmail; the status and its result text.
    struct Outcome {
        int status = 0;
        QString text;
    };
    // Through the component made from the settings (nfe::makeUtil); safe to
    // run off the UI thread.
    static Outcome send(const data::AppConfig &config, const EmailCompany &company, const Mail &mail);

private:
    ui::AppContext &ctx_;
};

} // namespace zol::fiscal
