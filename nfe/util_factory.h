#pragma once
// The one way the program makes the NF-e component: from the settings of
// Path.ini, so the store's certificate, the authorisers' CA bundle, the
// replaced addresses and the timeouts are never left out.

#include "data/app_config.h"
#include "nfe/nfe_util.h"

#include <memory>

namespace nfe {

using util = NFe_Util_2G::util;

// [Certificado] Arquivo/Senha and [NFe] Autoridades, SP_Producao,
// SP_Homologacao, SVCAN_Producao, SVCAN_Homologacao, TempoConexao,
// TempoLimite (seconds; 0 or less keeps the built-in default).
NFe_Util_2G::CertificateSettings certificateSettings(const zol::data::AppConfig &config);
NFe_Util_2G::WebServiceSettings webServiceSettings(const zol::data::AppConfig &config);

std::unique_ptr<util> makeUtil(const zol::data::AppConfig &config);

} // namespace nfe
