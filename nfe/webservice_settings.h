#pragma once
// Where and how the component reaches the authorisers' NF-e web services.

#include <QtCore/QString>

namespace NFe_Util_2G {

// The built-in addresses are those of the SP authoriser and of the national
// contingency authoriser SVC-AN, for production and homologation
// (nfe/endpoints.cpp). A base address set here replaces the built-in one of
// its authoriser and environment; the page of each service is appended to it
// as that authoriser names it ("nfeautorizacao4.asmx" for SP,
// "NFeAutorizacao4/NFeAutorizacao4.asmx" for SVC-AN). Path.ini, section [NFe].
struct WebServiceSettings {
    // PEM file (or folder of hashed PEM files) with the authorities that issue
    // the authorisers' server certificates (ICP-Brasil). Empty: the system's
    // store, which usually lacks them. The server is always verified.
    QString caBundle;
    QString spProduction, spHomologation;         // "https://nfe.fazenda.sp.gov.br/ws/"
    QString svcanProduction, svcanHomologation;   // "https://www.sefazvirtual.fazenda.gov.br/"
    int connectTimeoutMs = 15000;                 // to open the connection
    int timeoutMs = 60000;                        // the whole call
};

} // namespace NFe_Util_2G
