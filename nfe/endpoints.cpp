/*
 * Maps an authoriser, an environment and a service to the web-service address and the SOAP names a
 * request needs. info holds each service's national name, operation and SP page. endpoint builds
 * the address from a configured or built-in base and stores the names, from which serviceNamespace
 * and action derive the SOAP namespace and action. authoriserNamed, authoriserName and servedNames
 * convert between authorisers and the names windows show.
 */
#include "nfe/endpoints.h"

namespace NFe_Util_2G::endpoints {

namespace {

// The fixed names of one service; all three point to string literals, so returning the struct by
// value copies only pointers.
struct ServiceInfo {
    const char *name;        // national service name (WSDL)
    const char *operation;   // SOAP operation
    const char *spPage;      // SP's page under its base address
};

// Each enumerator has its own case. The trailing empty triple is reached only by a value outside
// the enum, and then gives an empty name, operation and page.
ServiceInfo info(Service service)
{
    switch (service) {
    case Service::Authorisation: return {"NFeAutorizacao4", "nfeAutorizacaoLote", "nfeautorizacao4.asmx"};
    case Service::AuthorisationResult:
        return {"NFeRetAutorizacao4", "nfeRetAutorizacaoLote", "nferetautorizacao4.asmx"};
    case Service::ProtocolQuery: return {"NFeConsultaProtocolo4", "nfeConsultaNF", "nfeconsultaprotocolo4.asmx"};
    case Service::Event: return {"NFeRecepcaoEvento4", "nfeRecepcaoEvento", "nferecepcaoevento4.asmx"};
    case Service::Voiding: return {"NFeInutilizacao4", "nfeInutilizacaoNF", "nfeinutilizacao4.asmx"};
    case Service::Status: return {"NFeStatusServico4", "nfeStatusServicoNF", "nfestatusservico4.asmx"};
    }
    return {"", "", ""};
}

// Trims the configured base and ends it with exactly one slash, so a setting written with or
// without the slash joins the page the same way. A blank setting stays empty, which endpoint reads
// as no setting.
QString withSlash(QString base)
{
    base = base.trimmed();
    if (!base.isEmpty() && !base.endsWith(u'/')) base += u'/';
    return base;
}

} // namespace

QString Endpoint::serviceNamespace() const
{
    return QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/") + serviceName;
}

QString Endpoint::action() const
{
    // Example: service name NFeAutorizacao4 and operation nfeAutorizacaoLote give the namespace
    // followed by /nfeAutorizacaoLote.
    return serviceNamespace() + u'/' + operation;
}

std::optional<Authoriser> authoriserNamed(const QString &name)
{
    // Trimming and then upper-casing lets " sp3 " and "svc-an" match.
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("SP") || n == QLatin1String("SP3")) return Authoriser::SP;
    if (n == QLatin1String("SVC-AN") || n == QLatin1String("SVCAN")) return Authoriser::SvcAn;
    return std::nullopt;
}

QStringList servedNames()
{
    return {QStringLiteral("SP"), QStringLiteral("SP3"), QStringLiteral("SVC-AN")};
}

QString authoriserName(Authoriser authoriser)
{
    // Any value other than SP reads as SVC-AN.
    return authoriser == Authoriser::SP ? QStringLiteral("SP") : QStringLiteral("SVC-AN");
}

Endpoint endpoint(Authoriser authoriser, int environment, Service service, const WebServiceSettings &settings)
{
    const ServiceInfo s = info(service);
    Endpoint e{QString(), QString::fromLatin1(s.name), QString::fromLatin1(s.operation)};
    // Only 1 selects production; 2 or any other number gives homologation.
    const bool production = environment == 1;
    if (authoriser == Authoriser::SP) {
        QString base = withSlash(production ? settings.spProduction : settings.spHomologation);
        if (base.isEmpty())
            base = production ? QStringLiteral("https://nfe.fazenda.sp.gov.br/ws/")
                              : QStringLiteral("https://homologacao.nfe.fazenda.sp.gov.br/ws/");
        // SP's address is the base plus the service's own page, e.g. the production base followed
        // by nfeautorizacao4.asmx.
        e.url = base + QLatin1String(s.spPage);
    } else {
        // The contingency authoriser takes no number voiding: it stays with
        // the state's own authoriser.
        if (service == Service::Voiding) return e;
        QString base = withSlash(production ? settings.svcanProduction : settings.svcanHomologation);
        if (base.isEmpty())
            base = production ? QStringLiteral("https://www.sefazvirtual.fazenda.gov.br/")
                              : QStringLiteral("https://hom.sefazvirtual.fazenda.gov.br/");
        // SVC-AN puts each service in a folder of its own name; for Status, the base is followed
        // by NFeStatusServico4/NFeStatusServico4.asmx.
        e.url = base + e.serviceName + u'/' + e.serviceName + QLatin1String(".asmx");
    }
    return e;
}

QString serviceLabel(Service service)
{
    // Portuguese labels for messages; a value outside the enum gives an empty string.
    switch (service) {
    case Service::Authorisation: return QStringLiteral("autorização de NF-e");
    case Service::AuthorisationResult: return QStringLiteral("resultado do lote de NF-e");
    case Service::ProtocolQuery: return QStringLiteral("consulta do protocolo da NF-e");
    case Service::Event: return QStringLiteral("recepção de eventos");
    case Service::Voiding: return QStringLiteral("inutilização de numeração");
    case Service::Status: return QStringLiteral("status do serviço");
    }
    return {};
}

} // namespace NFe_Util_2G::endpoints
