#pragma once
// E-mail through an SMTP server (libcurl): the message util::EnvEmail sends
// and the server it goes through.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace NFe_Util_2G::email {

struct Message {
    QString fromAddress;
    QString fromName;
    QStringList to;            // in the "To" header and the envelope
    QStringList bcc;           // in the envelope only
    QString subject;
    QString body;
    bool html = false;
    bool readReceipt = false;
    QStringList attachments;   // file paths
};

struct Server {
    QString host;
    int port = 587;
    bool ssl = false;          // TLS required: implicit on 465, STARTTLS elsewhere
    QString user;              // empty: no authentication
    QString password;
};

// Addresses separated by ";" or ",", trimmed, empties dropped.
QStringList splitAddresses(const QString &list);
// A plain address: something@domain, with no blank, control character,
// angle bracket or quote.
bool isPlainAddress(const QString &address);
// A header value as RFC 2047 encoded words when it is not plain ASCII.
QByteArray encodeHeaderText(const QString &text);

// Sends the message; a status of DanfeEmailStatus (EmailSent, ...) and the
// reason of a failure in `result`. The password never reaches `result`.
int send(const Message &message, const Server &server, QString &result);

} // namespace NFe_Util_2G::email
