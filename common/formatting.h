#pragma once
// Display shapes of phones, CEP, CPF and CNPJ, padding and month names.
// Positions are taken as they come: a short text gives a short result.

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace zol {

// Trimmed digits: 8 → "NNNN-NNNN", 10 → "(DD)NNNN-NNNN", 11 → "(DD)NNNNN-NNNN",
// 12 → "+CC(DD)NNNN-NNNN"; any other text is returned unchanged.
QString formatPhone(QStringView text);

// What a phone box shows when the user leaves it: the digits of a text made
// only of digits and phone punctuation ("()+- .") in formatPhone's shape, so a
// phone typed bare or edited after formatting comes out the same; other text
// is left as typed.
QString formatTypedPhone(QStringView text);

// Edit mask for a phone of the trimmed text's length (8, 10, 11 or 12);
// other lengths give the trimmed text itself.
QString phoneEditMask(QStringView text);

// "(DD) NNNN.NNNNNNNN"
QString formatPhoneDotted(QStringView digits);
// "NN.NNN-NNN"
QString formatCep(QStringView digits);
// "NNN.NNN.NNN-NN"
QString formatCpf(QStringView digits);
// "AA.AAA.AAA/AAAA-NN" of the CNPJ's bare form (zol::bareDocument: letters
// upper case, signs and blanks dropped), so a masked or lower-case text
// comes out the same: "12abc34501de35" → "12.ABC.345/01DE-35".
QString formatCnpj(QStringView text);
// A CPF or CNPJ (zol::documentKind) with its mask; any other text as it is.
QString formatDocument(QStringView text);
// Input mask of a CNPJ box: letters (made upper case) or digits in the first
// twelve places, digits in the last two.
QString cnpjEditMask();

// The trimmed text left-padded with "0" to width; a longer text keeps its
// last width characters.
QString zeroPad(QStringView text, int width);

// Removes every "-", ".", "/", "," and ":".
QString digitsOnly(QStringView text);

// Number of characters.
qsizetype textLength(QStringView text);

// "01" or "1" → "JANEIRO" ... "12" → "DEZEMBRO"; anything else → "".
QString monthName(QStringView month);

} // namespace zol
