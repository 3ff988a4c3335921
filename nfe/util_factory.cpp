/*
 * Copies the Path.ini values of AppConfig into the component's certificate and web-service
 * settings and builds the component from them.
 */
#include "nfe/util_factory.h"

namespace nfe {

NFe_Util_2G::CertificateSettings certificateSettings(const zol::data::AppConfig &config)
{
    return {config.certificateFile, config.certificatePassword};
}

NFe_Util_2G::WebServiceSettings webServiceSettings(const zol::data::AppConfig &config)
{
    NFe_Util_2G::WebServiceSettings s;
    s.caBundle = config.nfeAuthorities;
    s.spProduction = config.nfeSpProduction;
    s.spHomologation = config.nfeSpHomologation;
    s.svcanProduction = config.nfeSvcanProduction;
    s.svcanHomologation = config.nfeSvcanHomologation;
    // Seconds become milliseconds (30 gives 30000). Zero or negative leaves the WebServiceSettings
    // defaults of 15000 and 60000 in place.
    if (config.nfeConnectTimeoutSeconds > 0) s.connectTimeoutMs = config.nfeConnectTimeoutSeconds * 1000;
    if (config.nfeTimeoutSeconds > 0) s.timeoutMs = config.nfeTimeoutSeconds * 1000;
    return s;
}

std::unique_ptr<util> makeUtil(const zol::data::AppConfig &config)
{
    return std::make_unique<util>(certificateSettings(config), webServiceSettings(config));
}

} // namespace nfe
