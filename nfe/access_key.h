#pragma once
// The 44-digit NF-e access key: cUF(2) AAMM(4) CNPJ(14) mod(2) serie(3)
// nNF(9) tpEmis(1) cNF(8) cDV(1).

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <functional>

namespace NFe_Util_2G::access_key {

// Modulo-11 check digit of the first 43 digits: weights 2..9 from the
// rightmost digit leftwards, dv = 11 - (sum mod 11), 0 when that gives 10
// or 11. Returns -1 when the text is not 43 digits.
int checkDigit(QStringView digits43);

// True for 44 digits whose last one is the check digit of the others.
bool isValid(QStringView key44);

// Draws the 8-digit random code of a key (zero-padded). The code never
// equals the invoice number: the standard refuses cNF == nNF. `random`
// returns a uniformly distributed value in [0, bound).
QString drawRandomCode(std::int64_t invoiceNumber,
                       const std::function<std::uint32_t(std::uint32_t bound)> &random);

} // namespace NFe_Util_2G::access_key
