#pragma once
// One running copy of the program per user: the first copy listens on a
// local socket; a second copy finds it, asks it to come forward and ends.

#include <QtCore/QObject>
#include <QtCore/QString>

class QLocalServer;

namespace zol::app {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    // True when another copy is running (it was asked to come forward).
    bool anotherIsRunning();
    // Starts listening; the first copy calls this.
    bool listen();

signals:
    void activationRequested();

private:
    QString name_;
    QLocalServer *server_ = nullptr;
};

QString defaultInstanceName();

} // namespace zol::app
