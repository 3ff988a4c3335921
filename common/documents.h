#pragma once
// Check digits of Brazilian documents: CPF (people), CNPJ (companies) and
// the CNH driving licence. Text with a non-digit where a digit must stand,
// or too few digits, is simply invalid.
//
// A CNPJ has fourteen characters: twelve letters or digits (companies opened
// from July 2026 get letters: "12.ABC.345/01DE-35") and two numeric check
// digits. It is stored and compared in its bare form ("12ABC34501DE35"),
// letters in upper case; a CPF is eleven digits.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <functional>

namespace zol {

// Shows a warning box with a caption and a text (windows pass their
// message-box service).
using WarningBox = std::function<void(const QString &caption, const QString &text)>;

// "NNN.NNN.NNN-NN" or eleven bare digits; all-same-digit numbers are invalid.
bool isValidCpf(QStringView text);

// "AA.AAA.AAA/AAAA-NN" or fourteen bare characters: twelve letters (either
// case) or digits and two check digits, modulus 11 with each character
// counting as its ASCII code minus 48 ("0" 0 ... "9" 9, "A" 17 ... "Z" 42),
// which for an all-digit CNPJ is the old rule.
bool isValidCnpj(QStringView text);

// The two check digits of the twelve first characters of a CNPJ (letters in
// either case, digits), or an empty text when they are not twelve such.
QString cnpjCheckDigits(QStringView first12);

// The ASCII letters and digits of the text, letters in upper case: the form
// a CPF or CNPJ is stored and searched in ("12.abc.345/01de-35" gives
// "12ABC34501DE35").
QString bareDocument(QStringView text);

enum class DocumentKind { None, Cpf, Cnpj };

// What a "CPF ou CNPJ" box holds, by the length and content of its bare
// form: eleven digits a CPF; fourteen characters, twelve letters or digits
// and two digits, a CNPJ; anything else none. Check digits are not looked at.
DocumentKind documentKind(QStringView text);

// A CPF or a CNPJ, each by its own rule; false for any other text.
bool isValidDocument(QStringView text);

// Eleven digits; shorter text is taken with leading zeros, longer text by its
// last eleven characters. When invalid and showMessage is set, warn shows
// "Número de CNH inválido!" with the caption "Atenção".
bool isValidCnh(QStringView text, bool showMessage = false, const WarningBox &warn = {});

} // namespace zol
