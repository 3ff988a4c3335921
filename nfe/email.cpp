// EnvEmail: a MIME message (text or HTML body, attachments in base64) sent
// through libcurl's SMTP client, with TLS, authentication and BCC
// recipients that appear in the envelope only.

#include "nfe/email.h"
#include "nfe/nfe_util.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace NFe_Util_2G {

namespace email {

QStringList splitAddresses(const QString &list)
{
    QStringList addresses;
    for (QString part : list.split(QRegularExpression(QStringLiteral("[;,]")))) {
        part = part.trimmed();
        if (!part.isEmpty()) addresses << part;
    }
    return addresses;
}

bool isPlainAddress(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    // Exactly one '@' is required, and it may be neither the first nor the last character.
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1) return false;
    // Control characters such as CR and LF are rejected, since send puts addresses into the To
    // header as they are and those would end the header line. Brackets, quotes and separators
    // would break the angle-bracket form.
    for (QChar c : address)
        if (c.isSpace() || c.unicode() < 32 || c == u'<' || c == u'>' || c == u'"' || c == u'\\' || c == u'(' ||
            c == u')' || c == u';' || c == u',')
            return false;
    return address.mid(at + 1).contains(u'.') || address.mid(at + 1) == QLatin1String("localhost");
}

// Printable ASCII is returned as it stands. Anything else becomes base64 encoded words in UTF-8,
// separated by spaces.
QByteArray encodeHeaderText(const QString &text)
{
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126) plain = false;
    if (plain) return text.toLatin1();
    // encoded words of at most 45 bytes of UTF-8 each (75 characters),
    // never splitting a character
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken whole, so one character outside the BMP becomes its four UTF-8
        // bytes instead of two broken halves.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length - 1;
        // When the next character would pass 45 bytes, a new word starts. Each full word then
        // encodes to 60 base64 characters, 72 with its wrapper.
        if (chunk.size() + bytes.size() > 45) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty()) words << chunk;
    QByteArray out;
    for (const QByteArray &w : words) {
        if (!out.isEmpty()) out += ' ';
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

namespace {

void initialiseCurl()
{
    static std::once_flag once;
    // call_once makes curl_global_init run once per process, even when threads send mail
    // concurrently, and always before curl_easy_init.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Builds 'Name <address>', or only '<address>' when the name is blank after whitespace is
// simplified.
QByteArray mailbox(const QString &name, const QString &address)
{
    const QByteArray angle = '<' + address.toUtf8() + '>';
    const QString n = name.simplified();
    if (n.isEmpty()) return angle;
    QByteArray display = encodeHeaderText(n);
    // A plain name is quoted with its backslashes and quotes escaped. Encoded words are left
    // unquoted, because they are not decoded inside quotes.
    if (!display.startsWith("=?")) {
        display.replace('\\', "\\\\").replace('"', "\\\"");
        display = '"' + display + '"';
    }
    return display + ' ' + angle;
}

QByteArray dateHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The offset is in minutes, with sign kept: -180 gives "-0300" and 330 gives "+0530".
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? u'-' : u'+')
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names in English as the Date header expects.
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() + zone.toLatin1();
}

// The type is chosen by file suffix, without case; unknown suffixes are sent as octet-stream.
const char *contentType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xml")) return "application/xml";
    if (suffix == QLatin1String("pdf")) return "application/pdf";
    if (suffix == QLatin1String("txt")) return "text/plain";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "image/jpeg";
    if (suffix == QLatin1String("png")) return "image/png";
    if (suffix == QLatin1String("zip")) return "application/zip";
    return "application/octet-stream";
}

struct SlistFree {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

void append(Slist &list, const QByteArray &line)
{
    // On failure the list is left as it was and the line is dropped.
    curl_slist *grown = curl_slist_append(list.get(), line.constData());
    if (grown) {
        // curl_slist_append returns the same head for a non-empty list; releasing first stops
        // reset from freeing the list it is about to hold.
        list.release();
        list.reset(grown);
    }
}

// The server's last reply line (what it said when it refused something).
// Only what the server sends is kept: the commands we send, with the
// credentials, are never looked at.
int keepServerReplies(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // For SMTP, incoming header data holds the server's reply lines; each one overwrites the last,
    // so only the final line is kept.
    if (type == CURLINFO_HEADER_IN) {
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!line.isEmpty()) *static_cast<QString *>(user) = line;
    }
    // libcurl requires 0 from a debug callback.
    return 0;
}

// Sets the message and passes the status back; it is used for success as well.
int fail(QString &result, int status, const QString &text)
{
    result = text;
    return status;
}

} // namespace

int send(const Message &message, const Server &server, QString &result)
{
    initialiseCurl();
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return fail(result, EmailFailed, QStringLiteral("Não foi possível iniciar o envio de e-mail."));
    CURL *c = curl.get();

    // Only SSL on port 465 uses implicit TLS (smtps). Other ports connect in plain text and then
    // upgrade.
    const bool implicitTls = server.ssl && server.port == 465;
    QString host = server.host.trimmed();
    // A host containing ':' is taken as IPv6 and bracketed so the port can follow it in the URL.
    if (host.contains(u':')) host = u'[' + host + u']';
    const QByteArray url = QStringLiteral("%1://%2:%3").arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
                               .arg(server.port)
                               .toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With ssl set, STARTTLS is required and the send fails without it; otherwise TLS is used only
    // when the server offers it.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(server.ssl ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // No signals are used for timeouts, so this can run outside the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    // A transfer moving under one byte per second for 60 seconds is aborted, which ends stalled
    // sessions.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    // libcurl writes its detailed error text here during perform; it stays in scope until the
    // error is reported.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    QString lastReply;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, keepServerReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &lastReply);
    // libcurl calls the debug callback only while verbose mode is on.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const QByteArray from = '<' + message.fromAddress.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    Slist recipients;
    // BCC addresses go only into the envelope recipients; the To header below lists the to
    // addresses alone.
    for (const QString &address : message.to + message.bcc) append(recipients, '<' + address.toUtf8() + '>');
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    Slist headers;
    append(headers, "Date: " + dateHeader());
    append(headers, "From: " + mailbox(message.fromName, message.fromAddress));
    QList<QByteArray> to;
    for (const QString &address : message.to) to << address.toUtf8();
    append(headers, "To: " + to.join(", "));
    append(headers, "Subject: " + encodeHeaderText(message.subject.simplified()));
    const QString domain = message.fromAddress.section(u'@', 1);
    // The Message-ID domain is whatever follows '@' in the sender address.
    append(headers, "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
                        domain.toUtf8() + '>');
    if (message.readReceipt) append(headers, "Disposition-Notification-To: " + from);
    // For SMTP, libcurl sends these entries as the message headers.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    // The MIME tree is tied to the handle and freed on every return, including the early
    // attachment failure.
    std::unique_ptr<curl_mime, void (*)(curl_mime *)> mime(curl_mime_init(c), curl_mime_free);
    curl_mimepart *body = curl_mime_addpart(mime.get());
    const QByteArray text = message.body.toUtf8();
    curl_mime_data(body, text.constData(), size_t(text.size()));
    curl_mime_type(body, message.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
    // The body goes as UTF-8 in quoted-printable; attachments go in base64.
    curl_mime_encoder(body, "quoted-printable");
    for (const QString &path : message.attachments) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        // An unreadable attachment stops the send before any connection is made.
        if (curl_mime_filedata(part, QFile::encodeName(path).constData()) != CURLE_OK)
            return fail(result, EmailInvalid, QStringLiteral("O anexo %1 não pôde ser lido.").arg(path));
        // Only the base name is shown to recipients, not the local path.
        curl_mime_filename(part, QFileInfo(path).fileName().toUtf8().constData());
        curl_mime_type(part, contentType(path));
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // Connecting, authenticating and the whole SMTP exchange happen in this one blocking call.
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return fail(result, EmailSent,
                    QStringLiteral("E-mail enviado para %1 destinatário(s).").arg(message.to.size() + message.bcc.size()));

    const QString where = QStringLiteral("%1 (porta %2)").arg(server.host.trimmed()).arg(server.port);
    const QString detail = QString::fromUtf8(errorBuffer).trimmed();
    const QString reply = lastReply.isEmpty() ? QString() : QStringLiteral(" Resposta do servidor: %1").arg(lastReply);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return fail(result, EmailConnectionFailed,
                    QStringLiteral("Servidor SMTP %1 não encontrado. Confira o nome do servidor no cadastro da empresa.")
                        .arg(server.host.trimmed()));
    case CURLE_COULDNT_CONNECT:
        return fail(result, EmailConnectionFailed,
                    QStringLiteral("Não foi possível conectar ao servidor SMTP %1: a conexão foi recusada ou o "
                                   "servidor está fora do ar. Confira o servidor e a porta no cadastro da empresa.")
                        .arg(where));
    case CURLE_OPERATION_TIMEDOUT:
        return fail(result, EmailConnectionFailed,
                    QStringLiteral("O servidor SMTP %1 não respondeu a tempo.").arg(where));
    case CURLE_USE_SSL_FAILED:
        return fail(result, EmailSecurityFailed,
                    QStringLiteral("O servidor SMTP %1 não oferece conexão segura (STARTTLS). Confira a porta SSL "
                                   "do servidor (465 para SSL direto).")
                        .arg(where));
    case CURLE_PEER_FAILED_VERIFICATION:
        return fail(result, EmailSecurityFailed,
                    QStringLiteral("O certificado do servidor SMTP %1 não é confiável ou não é deste servidor (%2).")
                        .arg(where, detail));
    case CURLE_SSL_CONNECT_ERROR:
        return fail(result, EmailSecurityFailed,
                    QStringLiteral("Falha na conexão segura (SSL/TLS) com o servidor SMTP %1 (%2).").arg(where, detail));
    case CURLE_LOGIN_DENIED:
        return fail(result, EmailLoginRefused,
                    QStringLiteral("O servidor SMTP %1 recusou o usuário ou a senha (usuário %2). Confira o usuário "
                                   "e a senha SMTP no cadastro da empresa.%3")
                        .arg(where, server.user, reply));
    case CURLE_AUTH_ERROR:
        return fail(result, EmailLoginRefused,
                    QStringLiteral("O servidor SMTP %1 não aceita nenhuma forma de autenticação disponível.%2")
                        .arg(where, reply));
    case CURLE_READ_ERROR:
        return fail(result, EmailInvalid, QStringLiteral("Um anexo não pôde ser lido durante o envio (%1).").arg(detail));
    default:
        break;
    }
    // libcurl reports a refused envelope sender or recipient with these prefixes in its error
    // text, which the switch above did not cover.
    if (detail.startsWith(QLatin1String("MAIL failed")))
        return fail(result, EmailRefused,
                    QStringLiteral("O servidor SMTP recusou o remetente %1.%2").arg(message.fromAddress, reply));
    if (detail.startsWith(QLatin1String("RCPT failed")))
        return fail(result, EmailRefused, QStringLiteral("O servidor SMTP recusou um destinatário.%1").arg(reply));
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING ||
        code == CURLE_WEIRD_SERVER_REPLY) {
        // A final reply starting with 4 or 5 is a server refusal, not a broken connection.
        if (!lastReply.isEmpty() && (lastReply.startsWith(u'5') || lastReply.startsWith(u'4')))
            return fail(result, EmailRefused, QStringLiteral("O servidor SMTP recusou a mensagem.%1").arg(reply));
        return fail(result, EmailConnectionFailed,
                    QStringLiteral("A conexão com o servidor SMTP %1 foi interrompida (%2).")
                        .arg(where, detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail));
    }
    return fail(result, EmailFailed,
                QStringLiteral("Falha no envio do e-mail: %1%2.%3")
                    .arg(QString::fromUtf8(curl_easy_strerror(code)), detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + u')',
                         reply));
}

} // namespace email

int util::EnvEmail(const QString &emailRemetente, const QString &nomeRemetente, const QString &destinatarios,
                   const QString &cco, const QString &assunto, const QString &mensagem, const QString &anexos,
                   const QString &servidorSmtp, const QString &porta, const QString &ssl, const QString &usuario,
                   const QString &senha, const QString &html, const QString &confirmacaoLeitura,
                   QString &msgResultado)
{
    // Validation errors all return EmailInvalid before any network access.
    const auto invalid = [&](const QString &text) {
        msgResultado = text;
        return int(EmailInvalid);
    };
    email::Message message;
    message.fromAddress = emailRemetente.trimmed();
    message.fromName = nomeRemetente.trimmed();
    message.to = email::splitAddresses(destinatarios);
    message.bcc = email::splitAddresses(cco);
    message.subject = assunto;
    message.body = mensagem;
    // HTML and read receipt are on only for exactly "1" after trimming.
    message.html = html.trimmed() == QLatin1String("1");
    message.readReceipt = confirmacaoLeitura.trimmed() == QLatin1String("1");

    if (message.fromAddress.isEmpty())
        return invalid(QStringLiteral("Falta o e-mail do remetente (e-mail da empresa no cadastro da empresa)."));
    if (!email::isPlainAddress(message.fromAddress))
        return invalid(QStringLiteral("E-mail do remetente inválido: %1.").arg(message.fromAddress));
    if (message.to.isEmpty()) return invalid(QStringLiteral("Informe ao menos um destinatário."));
    for (const QString &address : message.to + message.bcc)
        if (!email::isPlainAddress(address)) return invalid(QStringLiteral("Endereço de e-mail inválido: %1.").arg(address));

    // Attachments are separated by ';' only, and blank entries are skipped. Each must be a
    // readable file and is stored as an absolute path.
    for (QString path : anexos.split(u';')) {
        path = path.trimmed();
        if (path.isEmpty()) continue;
        const QFileInfo file(path);
        if (!file.isFile() || !file.isReadable()) return invalid(QStringLiteral("Anexo não encontrado: %1.").arg(path));
        message.attachments << file.absoluteFilePath();
    }

    email::Server server;
    server.host = servidorSmtp.trimmed();
    // A host with '/' or a space, such as a URL, is refused.
    if (server.host.isEmpty() || server.host.contains(u'/') || server.host.contains(u' '))
        return invalid(QStringLiteral("Informe o servidor SMTP no cadastro da empresa."));
    server.ssl = ssl.trimmed() == QLatin1String("1");
    const QString port = porta.trimmed();
    // An empty port defaults to 587; anything else must be an integer from 1 to 65535.
    if (port.isEmpty()) {
        server.port = 587;
    } else {
        bool ok = false;
        server.port = port.toInt(&ok);
        if (!ok || server.port < 1 || server.port > 65535)
            return invalid(QStringLiteral("Porta SMTP inválida: %1.").arg(port));
    }
    server.user = usuario.trimmed();
    // The password is kept untrimmed, since spaces may belong to it.
    server.password = senha;
    return email::send(message, server, msgResultado);
}

} // namespace NFe_Util_2G
