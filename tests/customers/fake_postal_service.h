/*
 * Runs a small HTTP server on a localhost port chosen by the system, on the thread that created
 * it. Each connection's bytes are buffered until the headers and the Content-Length body are in;
 * then the request is recorded and, after delayMs, answered with status and reply before the
 * connection is closed. Tests set status, reply and delayMs before a lookup and read requests
 * after it. Everything happens through Qt signals and a timer, so the server makes progress only
 * while that thread processes events.
 */
#pragma once
// A postal-code service of our own on 127.0.0.1 for the tests: it records
// each request and answers as told (an address in ISO-8859-1, an HTTP
// error, garbage, or nothing until the client has given up).

#include <QtCore/QByteArray>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <memory>

namespace zol::test {

class FakePostalService : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray head;   // request line and headers
        QByteArray body;
    };

    // 200 goes out with the reason phrase OK, any other code with Erro.
    int status = 200;
    QByteArray reply;
    int delayMs = 0;   // answer only after this long
    QList<Request> requests;

    FakePostalService()
    {
        // Port 0 lets the system pick a free port; address() reads it back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                // One buffer per connection, kept alive by the lambda across readyRead calls,
                // because a request may arrive in pieces.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    Request r;
                    r.head = buffer->left(end);
                    const QList<QByteArray> first = r.head.left(r.head.indexOf("\r\n")).split(' ');
                    r.method = first.value(0);
                    r.path = first.value(1);
                    qsizetype length = 0;
                    // Header names are matched case-insensitively; 15 is the length of
                    // content-length:, and trimmed() drops the \r left over from splitting on \n.
                    for (const QByteArray &line : r.head.split('\n'))
                        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
                    // Waits for the whole body: with the blank line found at 100 and a length of
                    // 24, 100 + 4 + 24 = 128 bytes are needed.
                    if (buffer->size() < end + 4 + length) return;
                    r.body = buffer->mid(end + 4, length);
                    // Cleared so that a second request on the same connection is parsed from its
                    // own start.
                    buffer->clear();
                    requests.append(r);
                    // The socket is the timer's context, so if the socket is gone by then, the
                    // answer is dropped.
                    QTimer::singleShot(delayMs, socket, [this, socket] { answer(socket); });
                });
            }
        });
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }

    // The service's reply for an address, encoded as it sends it.
    static QByteArray addressReply(const QString &kind, const QString &street, const QString &district, const QString &city,
                                   const QString &state)
    {
        return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep><resultado>1</resultado>"
               "<resultado_txt>sucesso - cep completo</resultado_txt><uf>" +
               state.toLatin1() + "</uf><cidade>" + city.toLatin1() + "</cidade><bairro>" + district.toLatin1() +
               "</bairro><tipo_logradouro>" + kind.toLatin1() + "</tipo_logradouro><logradouro>" + street.toLatin1() +
               "</logradouro></webservicecep>";
    }

private:
    void answer(QTcpSocket *socket)
    {
        // A client that has given up may already have closed the connection; then nothing is
        // written.
        if (socket->state() != QAbstractSocket::ConnectedState) return;
        socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Erro") +
                      "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(reply.size()) +
                      "\r\nConnection: close\r\n\r\n" + reply);
        socket->flush();
        socket->disconnectFromHost();
    }

    QTcpServer server_;
};

} // namespace zol::test
