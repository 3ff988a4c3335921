#pragma once
// Rebuilding the file to keep (nfeProc) after a lost reply: when the answer
// to an authorisation did not arrive, the authoriser still holds the
// protocol, which the protocol query (consultaNF2G) returns. Joined with the
// signed NF-e the program stored before sending, it gives the same nfeProc
// the result query would have.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace nfe {

// signedNFe: the signed NF-e as stored (an <NFe>, or an nfeProc whose NFe is
// taken). protNFe: the authoriser's <protNFe>, alone or inside the reply that
// carries it (retConsSitNFe, retConsReciNFe). The protocol must be of this
// NF-e (chNFe = the key of infNFe's Id), of these very bytes (digVal = the
// signature's DigestValue) and an authorisation or denial (cStat 100, 150,
// 110, 301, 302, 303). Returns the nfeProc (UTF-8, no declaration), or
// nullopt with the reason, in Portuguese for the user, in *error.
std::optional<QByteArray> joinNfeProc(const QByteArray &signedNFe, const QByteArray &protNFe,
                                      QString *error = nullptr);

// Authorised (100, 150) or denied (110, 301, 302, 303): the statuses whose
// protocol makes an nfeProc.
bool protocolMakesNfeProc(int cStat);

// "status - text" for a window's message, without repeating the code when
// the component's text already starts with it ("204 - Rejeição..." stays as
// it is, never "204 - 204 - Rejeição...").
QString statusText(int status, const QString &text);

} // namespace nfe
