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
// "NN.NNN.NNN/NNNN-NN"
QString formatCnpj(QStringView digits);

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
