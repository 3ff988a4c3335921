#pragma once
// Amounts written out in Portuguese words, for receipts, promissory notes,
// contracts and the commission report.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include "common/money.h"

namespace zol {

// Lower-case words with the currency names of the real: "um mil, um real",
// "dois milhões de reais e dez centavos", "zero". The amount is taken to
// whole cents (ties to even); a negative amount is written as its magnitude.
QString amountInWords(Money amount);

// Upper-case words for amounts from 0 to 999.999,99: "CENTO E UM REAIS",
// "UM MIL E DEZ REAIS". gender "M" writes UM/DOIS, anything else UMA/DUAS;
// withCurrency appends REAL/REAIS and CENTAVO/CENTAVOS. Out of range gives
// the range message, zero gives "Zero".
QString amountInWordsUpper(QStringView gender, bool withCurrency, Money amount);

} // namespace zol
