/*
 * Serves HTTPS on the loopback address with a mandatory client certificate and turns each
 * connection into exactly one HTTP request. Incoming bytes are gathered until the headers and the
 * Content-Length body are complete. Then either the configured fault is played, or the body goes
 * to the SimulatedAuthoriser and its reply is written with Connection: close. listen() must
 * succeed before port() reports a real port and before any connection is accepted. The count of
 * sending requests lives in the server and is shared by all connections, so lost replies are
 * picked by their order across the whole run, not per connection.
 */
#include "sefaz_server.h"

#include <QtCore/QFile>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QSslSocket>

#include <memory>

namespace zol::sefaz {

namespace {

// Reads the whole file; when it cannot be opened it returns an empty array and, if asked, sets
// *error. Callers treat the empty result as the failure.
QByteArray readFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("não foi possível ler %1").arg(path);
        return {};
    }
    return f.readAll();
}

// Builds a complete HTTP/1.1 response. It names 200, 404 and 415 and labels any other status
// Internal Server Error. Content-Length is taken from the body, and Connection: close tells the
// client that this connection carries no second request.
QByteArray httpResponse(int status, const QByteArray &contentType, const QByteArray &body)
{
    const char *reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 415 ? "Unsupported Media Type"
                                                                                             : "Internal Server Error";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The request read so far on a connection.
struct Pending {
    // Every byte received on the connection. Bytes are still appended after the answer, so the
    // header and length checks always work on the start of the stream.
    QByteArray data;
    // Set once the request is complete, so later readyRead signals on the same connection never
    // produce a second answer.
    bool answered = false;
};

} // namespace

SefazServer::SefazServer(ServerOptions options, QObject *parent)
    : QObject(parent), options_(std::move(options)), authoriser_(options_.authoriser)
{
}

SefazServer::~SefazServer() = default;

bool SefazServer::listen(QString *error)
{
    // All three files are read before any result is checked; when more than one cannot be read,
    // *error names the last of them.
    const QByteArray certificate = readFile(options_.certificate, error);
    const QByteArray key = readFile(options_.key, error);
    const QByteArray authority = readFile(options_.clientAuthority, error);
    if (certificate.isEmpty() || key.isEmpty() || authority.isEmpty()) return false;

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certificate, QSsl::Pem));
    // The key is read as an RSA key only.
    tls.setPrivateKey(QSslKey(key, QSsl::Rsa, QSsl::Pem));
    tls.setCaCertificates(QSslCertificate::fromData(authority, QSsl::Pem));
    // No client certificate of the authority, no service: the handshake
    // stops with a TLS alert, as at a real authoriser.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // With both settings, a client that presents no certificate, or one the authority did not
    // issue, is dropped during the handshake; handshakeInterruptedOnError then fires and is logged
    // below.
    tls.setMissingCertificateIsFatal(true);
    tls.setHandshakeMustInterruptOnError(true);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // A file that opens but holds no readable PEM gives a null certificate or key, or an empty
    // authority list, so this check catches content that readFile let through.
    if (tls.localCertificate().isNull() || tls.privateKey().isNull() || tls.caCertificates().isEmpty()) {
        if (error) *error = QStringLiteral("certificado, chave ou autoridade ilegível (PEM)");
        return false;
    }
    // Created only after the configuration is complete, with this object as parent, so it lives
    // and dies with the server.
    server_ = new QSslServer(this);
    server_->setSslConfiguration(tls);
    // QSslServer queues a connection only after its handshake, so accept() only ever sees sockets
    // whose client certificate passed verification.
    connect(server_, &QSslServer::pendingConnectionAvailable, this, &SefazServer::accept);
    connect(server_, &QSslServer::handshakeInterruptedOnError, this, [](QSslSocket *, const QSslError &e) {
        qWarning("zol-sefaz-sim: conexão recusada: %s", qPrintable(e.errorString()));
    });
    if (!server_->listen(QHostAddress::LocalHost, options_.port)) {
        if (error) *error = server_->errorString();
        return false;
    }
    return true;
}

quint16 SefazServer::port() const
{
    // Before a successful listen() there is no QSslServer, and the result is 0.
    return server_ ? server_->serverPort() : 0;
}

void SefazServer::accept()
{
    // One signal can stand for several queued connections, so the loop drains them all until
    // nextPendingConnection() returns null.
    while (QTcpSocket *tcp = server_->nextPendingConnection()) {
        auto *socket = qobject_cast<QSslSocket *>(tcp);
        if (!socket) {
            tcp->deleteLater();
            continue;
        }
        // The lambda holds the buffer through a shared_ptr, so it lasts as long as that connection
        // and needs no map keyed by socket.
        auto pending = std::make_shared<Pending>();
        // The socket is owned by nobody else and deletes itself once the peer or the server closes
        // the connection.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QSslSocket::readyRead, this, [this, socket, pending] {
            pending->data += socket->readAll();
            if (pending->answered) return;
            // The blank line "\r\n\r\n" ends the headers; until it arrives there is nothing to
            // parse, and the bytes simply wait in pending->data.
            const qsizetype end = pending->data.indexOf("\r\n\r\n");
            if (end < 0) return;
            qsizetype length = 0;
            QByteArray path, contentType;
            const QList<QByteArray> lines = pending->data.left(end).split('\n');
            // The path is the second word of the request line. For example, "POST
            // /ws/nfeautorizacao4.asmx HTTP/1.1" gives "/ws/nfeautorizacao4.asmx". Splitting on
            // '\n' leaves a trailing '\r' on each line, which trimmed() removes from the header
            // names and values.
            path = lines.value(0).split(' ').value(1);
            for (const QByteArray &line : lines) {
                const qsizetype colon = line.indexOf(':');
                if (colon < 0) continue;
                const QByteArray name = line.left(colon).trimmed().toLower(), value = line.mid(colon + 1).trimmed();
                // Header names are compared in lower case. Without a Content-Length the length
                // stays 0, and the request is handled as soon as the headers are complete.
                if (name == "content-length") length = value.toLongLong();
                if (name == "content-type") contentType = value;
            }
            // Waits for the whole body. For example, with the blank line found at offset 180 and
            // Content-Length 500, answering needs 180 + 4 + 500 = 684 bytes.
            if (pending->data.size() < end + 4 + length) return;
            pending->answered = true;
            const QByteArray body = pending->data.mid(end + 4, length);
            switch (options_.fault) {
            // Close aborts with no reply at all. Silent returns before disconnectFromHost, so the
            // connection stays open and unanswered until the client gives up.
            case Fault::Close: socket->abort(); return;
            case Fault::Silent: return;
            case Fault::Garbage:
                socket->write(httpResponse(200, "text/plain; charset=utf-8",
                                           "Servico indisponivel \x01\x02 <<< %%% nao e XML"));
                break;
            case Fault::Http500:
                socket->write(httpResponse(
                    500, "application/soap+xml; charset=utf-8",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                    "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault><soap:Code>"
                    "<soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt-BR\">"
                    "Servidor em manutencao</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>"));
                break;
            case Fault::None: {
                // The authoriser processes the request even when its reply is going to be lost.
                // Its state changes anyway, which is what lets a client recover by asking again.
                const SimulatedAuthoriser::Reply r = authoriser_.handle(path, contentType, body);
                const QByteArray page = path.toLower();
                // "retautorizacao4" also contains "autorizacao4", so it is excluded explicitly.
                // Only authorisation sends and events count; status, result and voiding calls
                // leave the numbering unchanged.
                const bool sending = (page.contains("autorizacao4") && !page.contains("retautorizacao4"))
                    || page.contains("recepcaoevento4");
                // The counter is incremented only for sending requests, because && skips the right
                // side otherwise; the first such request is number 1.
                if (sending && options_.lostReplies.contains(++sendingRequests_)) {
                    socket->abort();
                    return;
                }
                socket->write(httpResponse(r.httpStatus, r.contentType, r.body));
                break;
            }
            }
            // disconnectFromHost lets the written reply go out before closing; the disconnected
            // signal then deletes the socket.
            socket->disconnectFromHost();
        });
        // Data may have arrived before the readyRead connection was made, and that signal would
        // already be spent, so the handler is run once by hand.
        if (socket->bytesAvailable() > 0) emit socket->readyRead();
    }
}

} // namespace zol::sefaz
