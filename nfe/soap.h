#pragma once
// SOAP 1.2 as the NF-e 4.00 web services speak it: the request envelope with
// the message inside nfeDadosMsg, and the message inside nfeResultMsg of the
// reply.

#include "nfe/xml_dom.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace NFe_Util_2G::soap {

// <soap12:Envelope><soap12:Body><nfeDadosMsg xmlns="serviceNamespace">message...
// The message goes in as XML (its own xmlns on its root), not as text.
QByteArray envelope(const QString &serviceNamespace, const QByteArray &message);

// The HTTP content type, which carries the SOAP 1.2 action.
QByteArray contentType(const QString &action);

struct Reply {
    dom::DocPtr doc;            // the whole reply
    xmlNode *message = nullptr; // root of the NF-e message (retEnviNFe...), when found
    QString fault;              // the Reason of a SOAP Fault, when the reply is one
    QString problem;            // why no message was found, in Portuguese
};

// Reads a reply body: a SOAP envelope whose Body holds nfeResultMsg with
// one element, or a Fault.
Reply readReply(const QByteArray &body);

} // namespace NFe_Util_2G::soap
