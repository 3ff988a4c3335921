#pragma once
// The 44-character NF-e access key: cUF(2) AAMM(4) CNPJ(14) mod(2) serie(3)
// nNF(9) tpEmis(1) cNF(8) cDV(1). The issuer's CNPJ may hold letters in its
// first twelve places (upper case); every other position is a digit.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <functional>

namespace NFe_Util_2G::access_key {

// Modulo-11 check digit of the first 43 characters: weights 2..9 from the
// rightmost character leftwards, each character counting as its ASCII code
// minus 48 ("0"-"9" 0-9, "A" 17 ... "Z" 42, as in the CNPJ), dv = 11 - (sum
// mod 11), 0 when that gives 10 or 11. Returns -1 when the text is not the
// first 43 characters of a key (isWellFormed).
int checkDigit(QStringView first43);

// 44 characters of the key's shape ([0-9]{6}[A-Z0-9]{12}[0-9]{26}), or its
// first 43 when given 43; the check digit is not looked at.
bool isWellFormed(QStringView key);

// True for a well-formed key whose last digit is the check digit of the others.
bool isValid(QStringView key44);

// Draws the 8-digit random code of a key (zero-padded). The code never
// equals the invoice number: the standard refuses cNF == nNF. `random`
// returns a uniformly distributed value in [0, bound).
QString drawRandomCode(std::int64_t invoiceNumber,
                       const std::function<std::uint32_t(std::uint32_t bound)> &random);

} // namespace NFe_Util_2G::access_key
