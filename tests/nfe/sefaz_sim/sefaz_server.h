#pragma once
// zol-sefaz-sim's network side: HTTPS on 127.0.0.1 that requires a client
// certificate issued by the configured authority, one request per
// connection, answered by the SimulatedAuthoriser — or, to test the
// program's handling of broken servers, by a fault.

#include "authoriser.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

class QSslServer;
class QSslSocket;

namespace zol::sefaz {

enum class Fault {
    None,
    Close,      // reads the request and closes the connection without a reply
    Http500,    // HTTP 500 with a SOAP fault
    Garbage,    // HTTP 200 with text that is no XML
    Silent,     // reads the request and never answers
};

struct ServerOptions {
    quint16 port = 0;               // 0: any free port
    QString certificate, key;       // the server's certificate and key (PEM)
    QString clientAuthority;        // PEM of the authority that issues the client certificates
    Fault fault = Fault::None;
    // Sending requests (authorisation, events), counted from 1, that are
    // processed and their connection closed without the reply: the answer
    // lost on the way, which the program recovers by asking again.
    QSet<int> lostReplies;
    AuthoriserOptions authoriser;
};

class SefazServer : public QObject {
    Q_OBJECT
public:
    explicit SefazServer(ServerOptions options, QObject *parent = nullptr);
    ~SefazServer() override;

    // Listens on 127.0.0.1; false with the reason in *error.
    bool listen(QString *error);
    quint16 port() const;

private:
    void accept();

    ServerOptions options_;
    int sendingRequests_ = 0;
    SimulatedAuthoriser authoriser_;
    QSslServer *server_ = nullptr;
};

} // namespace zol::sefaz
