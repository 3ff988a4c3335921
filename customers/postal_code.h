#pragma once
// The postal-code (CEP) web service: an HTTP form post of the eight digits,
// answered with a small XML document in ISO-8859-1:
//
//   <webservicecep><uf>SP</uf><cidade>São Paulo</cidade><bairro>Sé</bairro>
//   <tipo_logradouro>Praça</tipo_logradouro><logradouro>da Sé</logradouro>...
//
// The service's address is a deployment setting ([CEP] Endereco in Path.ini);
// the program posts to "web_cep.php" under it.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace zol::customers {

struct PostalAddress {
    QString street;     // tipo_logradouro + " " + logradouro
    QString district;   // bairro
    QString city;       // cidade
    QString state;      // uf
};

class PostalCodeClient {
public:
    static constexpr int kDefaultTimeoutMs = 10000;

    explicit PostalCodeClient(QString serviceAddress, int timeoutMs = kDefaultTimeoutMs);

    // Asks the service for the address of eight CEP digits. Runs a local
    // event loop until the answer comes or the time is up. nullopt when the
    // address is not set, the service cannot be reached, answers late, with
    // an HTTP error, or with anything but the expected XML.
    std::optional<PostalAddress> lookup(const QString &cepDigits) const;

    // The address in a reply body (read as ISO-8859-1); nullopt when the body
    // is not well-formed XML or names no city.
    static std::optional<PostalAddress> parseReply(const QByteArray &body);

    // Where the form is posted: the service address with "web_cep.php".
    QString requestUrl() const;

private:
    QString address_;
    int timeoutMs_;
};

} // namespace zol::customers
