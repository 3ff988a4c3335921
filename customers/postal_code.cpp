/*
 * Posts eight CEP digits to a configured web service and turns its XML answer into a
 * PostalAddress. lookup builds the target with requestUrl, then blocks in a local event loop under
 * a single deadline. It hands the body to parseReply only when the reply ended with no network
 * error. parseReply is static and reads any body on its own.
 */
#include "customers/postal_code.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace zol::customers {

// The address is trimmed once here, so the suffix checks in requestUrl are not thrown off by
// surrounding blanks.
PostalCodeClient::PostalCodeClient(QString serviceAddress, int timeoutMs)
    : address_(std::move(serviceAddress).trimmed()), timeoutMs_(timeoutMs)
{
}

QString PostalCodeClient::requestUrl() const
{
    if (address_.isEmpty()) return {};
    QString base = address_;
    // A base that already ends in web_cep.php is used as given. Otherwise a slash is added only
    // when missing, so bases written with or without a trailing slash give the same target.
    if (base.endsWith(QLatin1String("web_cep.php"))) return base;
    if (!base.endsWith(u'/')) base += u'/';
    return base + QStringLiteral("web_cep.php");
}

std::optional<PostalAddress> PostalCodeClient::parseReply(const QByteArray &body)
{
    // the service writes ISO-8859-1 whatever its declaration says
    QXmlStreamReader xml(QString::fromLatin1(body));
    // Enters the root element; a body with no element at all yields nullopt.
    if (!xml.readNextStartElement()) return std::nullopt;
    QString kind, street, district, city, state;
    // Walks only the root's direct children. A known child's text is taken, nested children
    // included; an unknown child is skipped whole, so its inner elements cannot be mistaken for
    // fields.
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        QString *target = nullptr;
        if (name == QLatin1String("tipo_logradouro")) target = &kind;
        else if (name == QLatin1String("logradouro")) target = &street;
        else if (name == QLatin1String("bairro")) target = &district;
        else if (name == QLatin1String("cidade")) target = &city;
        else if (name == QLatin1String("uf")) target = &state;
        if (target)
            *target = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
    while (!xml.atEnd() && !xml.hasError()) xml.readNext();
    // Draining the rest of the document just before this line lets a malformed tail still count as
    // an error. A blank city rejects the reply even when the other fields came.
    if (xml.hasError() || city.trimmed().isEmpty()) return std::nullopt;
    // With both tipo_logradouro and logradouro missing, street is a single blank.
    return PostalAddress{kind + u' ' + street, district, city, state};
}

std::optional<PostalAddress> PostalCodeClient::lookup(const QString &cepDigits) const
{
    const QUrl url(requestUrl());
    // An unset address gives an empty URL, which has no scheme or host, so no request is sent.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2)"));
    const QByteArray form = "cep=" + QUrl::toPercentEncoding(cepDigits) + "&formato=xml";
    QNetworkReply *reply = manager.post(request, form);

    // one deadline for the whole exchange, so that a service that trickles
    // its answer cannot hold the window
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // abort ends the reply with an error and emits finished, which quits the loop below. The late
    // answer then fails the NoError check and gives nullopt.
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs_);
    // A reply that is already finished will not emit finished again, so entering the loop then
    // would wait for nothing. User input is held back while waiting.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    std::optional<PostalAddress> address;
    if (reply->error() == QNetworkReply::NoError) address = parseReply(reply->readAll());
    // The reply is freed here, before the manager it came from goes out of scope at return.
    delete reply;
    return address;
}

} // namespace zol::customers
