#pragma once
// The authorisers' NF-e 4.00 web services: address, SOAP action and namespace
// of each service, production and homologation.

#include "nfe/webservice_settings.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace NFe_Util_2G::endpoints {

enum class Authoriser { SP, SvcAn };

enum class Service { Authorisation, AuthorisationResult, ProtocolQuery, Event, Voiding, Status };

struct Endpoint {
    QString url;           // empty when the authoriser does not offer the service
    QString serviceName;   // "NFeAutorizacao4"
    QString operation;     // "nfeAutorizacaoLote"

    // "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4"
    QString serviceNamespace() const;
    // serviceNamespace() + "/" + operation
    QString action() const;
};

// The authoriser a web-service name stands for: "SP" (also "SP3", the name
// of SP's services of the earlier layout) or "SVC-AN" ("SVCAN"); case and
// edge blanks aside. nullopt for any other.
std::optional<Authoriser> authoriserNamed(const QString &name);
QString authoriserName(Authoriser authoriser);
// The web-service names the component serves, as windows offer them:
// "SP", "SP3", "SVC-AN".
QStringList servedNames();

// The service of the authoriser in the environment (1 production,
// 2 homologation), with the base address of the settings when one is set.
Endpoint endpoint(Authoriser authoriser, int environment, Service service, const WebServiceSettings &settings);

// "autorização", "consulta do protocolo"... for messages.
QString serviceLabel(Service service);

} // namespace NFe_Util_2G::endpoints
