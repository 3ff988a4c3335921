// EnvEmail against an SMTP server of the test's own on 127.0.0.1: what
// arrives (envelope, headers, MIME parts), and the failures a user meets.

#include "nfe/nfe_util.h"
#include "tests/fixtures/smtp_server.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace NFe_Util_2G;
using zol::test::SmtpTestServer;

namespace {

// Holds every EnvEmail argument as text, with defaults for a plain-text mail without a read
// receipt. port is empty, and each test sets it to its own server's port. The flags ssl, html and
// receipt take "0" or "1".
struct Mail {
    QString from = QStringLiteral("nfe@zol-loja.com.br");
    QString name = QStringLiteral("ZOL Veículos");
    QString to = QStringLiteral("cliente@exemplo.com.br");
    QString bcc;
    QString subject = QStringLiteral("ZOL Veículos - NFe nº 000.000.045 EMITIDA");
    // The body has a trailing space before CRLF and a line that starts with a dot. The delivered
    // text must match exactly, so SMTP dot handling has to be undone on the way.
    QString body = QStringLiteral("Prezado Cliente, \r\n\r\nSegue a NF-e.\r\n.linha com ponto\r\n");
    QString attachments;
    QString host = QStringLiteral("127.0.0.1");
    QString port;
    QString ssl = QStringLiteral("0");
    QString user = QStringLiteral("loja");
    QString password = QStringLiteral("s3nh@-SMTP");
    QString html = QStringLiteral("0");
    QString receipt = QStringLiteral("0");

    // Builds a fresh util for each send. The return value is the status code, and message receives
    // the text shown to the user.
    int send(QString &message) const
    {
        return util().EnvEmail(from, name, to, bcc, subject, body, attachments, host, port, ssl, user, password, html,
                               receipt, message);
    }
};

// Returns the bytes it was given so the caller keeps the expected attachment content. Only the
// open is checked, not how many bytes were written.
QByteArray writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return bytes;
}

} // namespace

TEST(Email, ArrivesWithItsRecipientsHeadersAndAttachments)
{
    SmtpTestServer server;
    QTemporaryDir dir;
    QByteArray binary;
    // 3000 bytes cycle through all 256 values, including NUL, CR and LF, so the attachment must
    // survive a binary-safe transfer encoding.
    for (int i = 0; i < 3000; ++i) binary += char(i % 256);
    const QByteArray xml = writeFile(dir, QStringLiteral("NFe35180834128745000152550010000474281920007498.xml"),
                                     "<?xml version=\"1.0\"?><nfeProc><NFe>çãé</NFe></nfeProc>\r\n");
    writeFile(dir, QStringLiteral("dados.bin"), binary);

    Mail mail;
    mail.port = QString::number(server.port());
    // Mixed ';' and ',' separators, surrounding spaces and a trailing ';' must still yield three
    // clean addresses.
    mail.to = QStringLiteral(" cliente@exemplo.com.br; contador@exemplo.com.br ,financeiro@exemplo.com.br;");
    mail.bcc = QStringLiteral("arquivo@zol-loja.com.br, copia@zol-loja.com.br");
    mail.attachments = dir.filePath(QStringLiteral("NFe35180834128745000152550010000474281920007498.xml")) +
                       QStringLiteral("; ") + dir.filePath(QStringLiteral("dados.bin"));
    mail.receipt = QStringLiteral("1");
    QString message;
    ASSERT_EQ(mail.send(message), EmailSent) << message.toStdString();

    // One sent mail is expected to leave exactly one session recorded by the test server.
    const auto sessions = server.waitForSessions(1);
    ASSERT_EQ(sessions.size(), 1);
    const SmtpTestServer::Session &s = sessions.first();
    EXPECT_TRUE(s.authAccepted);
    EXPECT_EQ(s.authUser, QStringLiteral("loja"));
    EXPECT_EQ(s.mailFrom, QStringLiteral("nfe@zol-loja.com.br"));
    // In the envelope, the To addresses come first and the Bcc ones follow.
    EXPECT_EQ(s.recipients, (QStringList{QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("contador@exemplo.com.br"),
                                         QStringLiteral("financeiro@exemplo.com.br"), QStringLiteral("arquivo@zol-loja.com.br"),
                                         QStringLiteral("copia@zol-loja.com.br")}));
    ASSERT_TRUE(s.delivered);

    const auto received = zol::test::readMail(s.data);
    // blind copies: in the envelope, nowhere in the headers
    EXPECT_FALSE(received.headerBlock.contains("arquivo@")) << received.headerBlock.toStdString();
    EXPECT_FALSE(received.headerBlock.contains("copia@"));
    EXPECT_TRUE(received.top.header("Bcc").isEmpty());
    // The To header is rebuilt from the parsed list and joined with ", ".
    EXPECT_EQ(received.top.header("To"), "cliente@exemplo.com.br, contador@exemplo.com.br, financeiro@exemplo.com.br");
    // Subject and From carry non-ASCII text, so they are compared after decoding.
    EXPECT_EQ(zol::test::decodeHeader(received.top.header("Subject")), mail.subject);
    EXPECT_EQ(zol::test::decodeHeader(received.top.header("From")), QStringLiteral("ZOL Veículos <nfe@zol-loja.com.br>"));
    // receipt "1" requests a read receipt addressed to the sender.
    EXPECT_EQ(received.top.header("Disposition-Notification-To"), "<nfe@zol-loja.com.br>");
    EXPECT_FALSE(received.top.header("Date").isEmpty());
    EXPECT_FALSE(received.top.header("Message-ID").isEmpty());
    EXPECT_TRUE(received.top.header("Content-Type").startsWith("multipart/mixed"));

    // The mail holds a plain-text body part followed by one part per attachment, in the order they
    // were given.
    ASSERT_EQ(received.parts.size(), 3);
    EXPECT_TRUE(received.parts[0].header("Content-Type").startsWith("text/plain"));
    EXPECT_EQ(QString::fromUtf8(received.parts[0].body), mail.body);
    EXPECT_TRUE(received.parts[1].header("Content-Disposition").contains(
        "filename=\"NFe35180834128745000152550010000474281920007498.xml\""));
    EXPECT_EQ(received.parts[1].body, xml);
    EXPECT_TRUE(received.parts[2].header("Content-Disposition").contains("filename=\"dados.bin\""));
    EXPECT_EQ(received.parts[2].body, binary);
    // The status message must never echo the SMTP password.
    EXPECT_FALSE(message.contains(mail.password));
}

TEST(Email, HtmlBodyWithoutReadReceipt)
{
    SmtpTestServer server;
    Mail mail;
    mail.port = QString::number(server.port());
    mail.html = QStringLiteral("1");
    mail.body = QStringLiteral("<html><body><p>Prezado Cliente,</p><p>Segue a NF-e nº 45.</p></body></html>");
    QString message;
    ASSERT_EQ(mail.send(message), EmailSent) << message.toStdString();
    // QList::value returns a default session when none was recorded, so a missing session shows up
    // as failed checks rather than a crash.
    const auto received = zol::test::readMail(server.waitForSessions(1).value(0).data);
    EXPECT_TRUE(received.top.header("Disposition-Notification-To").isEmpty());
    // Without attachments, the HTML body is the only part.
    ASSERT_EQ(received.parts.size(), 1);
    EXPECT_TRUE(received.parts[0].header("Content-Type").startsWith("text/html"));
    EXPECT_EQ(QString::fromUtf8(received.parts[0].body), mail.body);
}

// The server offers STARTTLS with a certificate no authority signed: the
// connection is upgraded (also with SSL off), the certificate refused, and
// the login never sent.
TEST(Email, UntrustedServerCertificateStopsBeforeTheLogin)
{
    SmtpTestServer::Options options;
    options.startTls = true;
    SmtpTestServer server(options);
    // Both values must end with the certificate refused, which shows the connection is upgraded
    // even with ssl "0".
    for (const char *ssl : {"1", "0"}) {
        Mail mail;
        mail.port = QString::number(server.port());
        mail.ssl = QString::fromLatin1(ssl);
        QString message;
        EXPECT_EQ(mail.send(message), EmailSecurityFailed) << ssl << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("não é confiável"))) << message.toStdString();
    }
    // Each of the two attempts leaves one session.
    const auto sessions = server.waitForSessions(2);
    ASSERT_EQ(sessions.size(), 2);
    for (const auto &s : sessions) {
        EXPECT_TRUE(s.startTls);
        EXPECT_FALSE(s.tlsEstablished);
        // No authentication mechanism was ever named, so the credentials never crossed the
        // unverified connection.
        EXPECT_TRUE(s.authMechanism.isEmpty());
        EXPECT_FALSE(s.delivered);
    }
}

TEST(Email, FailuresSayWhatWentWrongWithoutThePassword)
{
    // This server refuses one address at RCPT and accepts every other.
    SmtpTestServer::Options refusing;
    refusing.refusedRecipients << QStringLiteral("ninguem@exemplo.com.br");
    SmtpTestServer server(refusing);
    const QString port = QString::number(server.port());
    QTemporaryDir dir;

    // status is the expected EnvEmail code, and says is a UTF-8 fragment the message must contain.
    struct Case {
        const char *what;
        std::function<void(Mail &)> change;
        int status;
        const char *says;
    } cases[] = {
        {"wrong password", [](Mail &m) { m.password = QStringLiteral("errada-123"); }, EmailLoginRefused,
         "recusou o usuário ou a senha"},
        {"nothing listens", [](Mail &m) { m.port = QString::number(zol::test::closedPort()); }, EmailConnectionFailed,
         "Não foi possível conectar ao servidor SMTP 127.0.0.1"},
        {"SSL required, no STARTTLS", [](Mail &m) { m.ssl = QStringLiteral("1"); }, EmailSecurityFailed,
         "não oferece conexão segura"},
        {"recipient refused", [](Mail &m) { m.to = QStringLiteral("ninguem@exemplo.com.br"); }, EmailRefused,
         "recusou um destinatário"},
        {"no recipient", [](Mail &m) { m.to = QStringLiteral(" ; , "); }, EmailInvalid, "Informe ao menos um destinatário."},
        {"bad recipient", [](Mail &m) { m.to = QStringLiteral("cliente@exemplo.com.br; sem-arroba"); }, EmailInvalid,
         "Endereço de e-mail inválido: sem-arroba."},
        {"header injection", [](Mail &m) { m.bcc = QStringLiteral("a@b.com\r\nBcc: x@y.com"); }, EmailInvalid,
         "Endereço de e-mail inválido"},
        {"no sender", [](Mail &m) { m.from.clear(); }, EmailInvalid, "Falta o e-mail do remetente"},
        {"no server", [](Mail &m) { m.host.clear(); }, EmailInvalid, "Informe o servidor SMTP"},
        {"bad port", [](Mail &m) { m.port = QStringLiteral("25x"); }, EmailInvalid, "Porta SMTP inválida: 25x."},
        {"missing attachment", [&dir](Mail &m) { m.attachments = dir.filePath(QStringLiteral("sumiu.xml")); }, EmailInvalid,
         "Anexo não encontrado:"},
    };
    // Each case starts from a default Mail on the shared server port, so only the field the case
    // changes differs.
    for (const Case &c : cases) {
        Mail mail;
        mail.port = port;
        c.change(mail);
        QString message;
        EXPECT_EQ(mail.send(message), c.status) << c.what << ": " << message.toStdString();
        // The fragments are UTF-8 literals with accents, hence fromUtf8 before searching.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << c.what << ": " << message.toStdString();
        // Neither the default password nor the wrong one may appear in any message.
        EXPECT_FALSE(message.contains(QStringLiteral("s3nh@"))) << c.what;
        EXPECT_FALSE(message.contains(QStringLiteral("errada-123"))) << c.what;
    }
    // only the refused login and the refused recipient reached a message
    for (const auto &s : server.waitForSessions(3)) EXPECT_FALSE(s.delivered);
}
