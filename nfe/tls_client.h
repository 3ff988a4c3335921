#pragma once
// HTTPS POST to an authoriser with the store's A1 certificate as the client
// certificate (mutual TLS), through libcurl. The server's certificate is
// always verified, against the settings' CA bundle.

#include "nfe/webservice_settings.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace NFe_Util_2G {

class Certificate;

namespace tls {

struct Response {
    int status = 0;        // 0: an HTTP reply arrived (whatever its HTTP status); else a Ws* status
    QString message;       // what went wrong, in Portuguese (never the password)
    long httpStatus = 0;
    QByteArray body;       // what the server sent, also when incomplete
};

// Posts `body` to the https `url`. The key and certificate go to OpenSSL in
// memory, never through a file.
Response post(const QString &url, const QByteArray &contentType, const QByteArray &body,
              const Certificate &client, const WebServiceSettings &settings);

} // namespace tls
} // namespace NFe_Util_2G
