/*
 * Sends one HTTPS POST through a fresh libcurl handle per call and turns the curl result code into
 * a Response. The store's certificate goes in through the SSL context callback, which curl runs
 * while setting up TLS, so key and chain reach OpenSSL without files. Any reply that arrives
 * returns with status 0 and the collected body, whatever its HTTP status. Transport failures map
 * curl codes to Ws* statuses with a Portuguese message; the timeout, connection-closed and default
 * cases also keep the partial body.
 */
#include "nfe/tls_client.h"
#include "nfe/certificate.h"
#include "nfe/nfe_util.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <mutex>

namespace NFe_Util_2G::tls {

namespace {

// curl_global_init must run before any handle exists and is not thread-safe. call_once runs it a
// single time even when the first posts are concurrent.
void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning fewer bytes than size * count would make curl abort the transfer, so every chunk is
// appended and reported as taken.
size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Puts the store's key, certificate and issuing chain into the TLS context
// curl is about to use.
CURLcode useClientCertificate(CURL *, void *sslContext, void *certificate)
{
    auto *ctx = static_cast<SSL_CTX *>(sslContext);
    const auto *c = static_cast<const Certificate *>(certificate);
    // The && chain stops at the first failing call, and once ok is false the loop adds no further
    // chain certificate. SSL_CTX_check_private_key confirms that the key matches the certificate.
    bool ok = SSL_CTX_use_certificate(ctx, c->x509()) == 1 && SSL_CTX_use_PrivateKey(ctx, c->privateKey()) == 1
        && SSL_CTX_check_private_key(ctx) == 1;
    for (X509 *issuer : c->chain()) ok = ok && SSL_CTX_add1_chain_cert(ctx, issuer) == 1;
    // Empties this thread's OpenSSL error queue, so errors left by these calls are not picked up
    // later by an unrelated OpenSSL call.
    ERR_clear_error();
    return ok ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

QString seconds(int ms)
{
    // 15000 gives "15" and 1500 gives "1.5": the 'g' format with 4 significant digits drops
    // trailing zeros.
    return QString::number(ms / 1000.0, 'g', 4);
}

Response failure(int status, const QString &message, QByteArray body = {})
{
    Response r;
    r.status = status;
    r.message = message;
    r.body = std::move(body);
    return r;
}

} // namespace

Response post(const QString &url, const QByteArray &contentType, const QByteArray &body, const Certificate &client,
              const WebServiceSettings &settings)
{
    initialiseCurl();
    CURL *curl = curl_easy_init();
    if (!curl) return failure(WsTransportFailed, QStringLiteral("Não foi possível iniciar a comunicação (libcurl)."));

    Response r;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray caBundle = QFile::encodeName(settings.caBundle.trimmed());
    struct curl_slist *headers = nullptr;
    // An empty Expect: header stops curl from sending Expect: 100-continue and waiting for the
    // server's go-ahead before the body.
    headers = curl_slist_append(headers, ("Content-Type: " + contentType).constData());
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    // Only https is allowed. An http address fails with CURLE_UNSUPPORTED_PROTOCOL, which is
    // reported below as an unusable address.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // NOSIGNAL keeps curl's timeouts from relying on signals, which matters when handles run on
    // more than one thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "ZOL System NF-e");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl does not copy POSTFIELDS. body is held by reference for the whole call, so it outlives
    // curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    // A 0 timeout would mean curl's default or no limit at all, so both values are raised to at
    // least 1 ms.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, settings.connectTimeoutMs)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(qMax(1, settings.timeoutMs)));
    // The server must prove it is the authoriser: verification is never off.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Sets TLS 1.2 as the lowest version. Newer versions stay allowed, which is why the TLS 1.3
    // alert case below exists.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    // An empty setting leaves curl's default store. A folder is passed as CAPATH, and anything
    // else as a CAINFO file.
    if (!caBundle.isEmpty()) {
        if (QFileInfo(settings.caBundle.trimmed()).isDir()) curl_easy_setopt(curl, CURLOPT_CAPATH, caBundle.constData());
        else curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.constData());
    }
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, useClientCertificate);
    // The callback only reads the certificate; const_cast is needed because curl takes a plain
    // pointer.
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, const_cast<Certificate *>(&client));

    const CURLcode code = curl_easy_perform(curl);
    // Read even after a failure. It stays 0 when no HTTP status line arrived, which the timeout
    // case relies on.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.httpStatus);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Success means only a complete HTTP exchange; judging the HTTP status is left to the caller.
    if (code == CURLE_OK) return r;

    // The error buffer holds curl's specific message when filled; otherwise the generic text of
    // the code is used.
    const QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)).trimmed();
    const QString caFile = settings.caBundle.trimmed().isEmpty()
        ? QStringLiteral("nenhum; vale o repositório do sistema")
        : settings.caBundle.trimmed();
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return failure(WsServiceUnavailable,
                       QStringLiteral("O endereço do serviço não pode ser usado: %1 (%2). Somente endereços https são "
                                      "aceitos; confira Path.ini, seção [NFe].").arg(url, detail));
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return failure(WsConnectFailed, QStringLiteral("Não foi possível conectar ao serviço %1 (%2). Verifique a "
                                                       "conexão com a Internet e o endereço do serviço.")
                                            .arg(url, detail));
    // No HTTP status plus a message matching "onnect" (either case of the first letter) means the
    // connect timeout. Any other timeout means the request may have reached the server, so the
    // body received so far is kept.
    case CURLE_OPERATION_TIMEDOUT:
        return failure(WsTimeout,
                       r.httpStatus == 0 && detail.contains(QLatin1String("onnect"))
                           ? QStringLiteral("O serviço %1 não aceitou a conexão em %2 segundos (tempo limite "
                                            "esgotado: %3).").arg(url, seconds(settings.connectTimeoutMs), detail)
                           : QStringLiteral("O serviço %1 não respondeu em %2 segundos (tempo limite esgotado: %3). "
                                            "A mensagem pode ter sido recebida: consulte antes de reenviar.")
                                 .arg(url, seconds(settings.timeoutMs), detail),
                       r.body);
    case CURLE_PEER_FAILED_VERIFICATION:
        return failure(WsServerNotTrusted,
                       QStringLiteral("O certificado do servidor %1 não foi reconhecido (%2): a conexão foi recusada. "
                                      "Confira as autoridades certificadoras em Path.ini, seção [NFe], chave "
                                      "Autoridades (atual: %3).").arg(url, detail, caFile));
    case CURLE_SSL_CACERT_BADFILE:
        return failure(WsTlsFailed, QStringLiteral("O arquivo das autoridades certificadoras não pôde ser lido: %1 "
                                                   "(%2). Confira Path.ini, seção [NFe], chave Autoridades.")
                                        .arg(caFile, detail));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_SSL_ENGINE_INITFAILED:
        return failure(WsTlsFailed, QStringLiteral("Falha na conexão segura (TLS) com %1 (%2). O servidor pode ter "
                                                   "recusado o certificado digital da loja.").arg(url, detail));
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        // In TLS 1.3 the server judges our certificate after the handshake:
        // its refusal arrives as an alert on the first read.
        if (detail.contains(QLatin1String("alert"), Qt::CaseInsensitive))
            return failure(WsTlsFailed, QStringLiteral("Falha na conexão segura (TLS) com %1 (%2). O servidor pode "
                                                       "ter recusado o certificado digital da loja.").arg(url, detail));
        return failure(WsConnectionClosed,
                       QStringLiteral("O servidor %1 fechou a conexão sem enviar uma resposta completa (%2). A "
                                      "mensagem pode ter sido recebida: consulte antes de reenviar.").arg(url, detail),
                       r.body);
    // Codes not listed above keep the partial body and put the numeric curl code in the message.
    default:
        return failure(WsTransportFailed, QStringLiteral("Falha na comunicação com %1: %2 (código %3).")
                                              .arg(url, detail).arg(int(code)),
                       r.body);
    }
}

} // namespace NFe_Util_2G::tls
