/*
 * Keeps one running copy per user. A starting copy probes a local socket named after the user id.
 * If a server answers, the starting copy sends "show", which makes the running copy emit
 * activationRequested. Otherwise the starting copy takes the name itself with listen().
 */
#include "app/single_instance.h"

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <unistd.h>

namespace zol::app {

QString defaultInstanceName()
{
    return QStringLiteral("zol-system-%1").arg(getuid());
}

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), name_(name) {}

bool SingleInstance::anotherIsRunning()
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    // No answer within 500 ms counts as no other copy.
    if (!socket.waitForConnected(500)) return false;
    socket.write("show\n");
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    // Only the same user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // a socket left behind by a copy that died
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Only data beginning with "show" activates. The socket is released after its
                // first read either way.
                if (s->readAll().startsWith("show")) emit activationRequested();
                s->deleteLater();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace zol::app
