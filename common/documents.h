#pragma once
// Check digits of Brazilian documents: CPF (people), CNPJ (companies) and
// the CNH driving licence. Text with a non-digit where a digit must stand,
// or too few digits, is simply invalid.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <functional>

namespace zol {

// Shows a warning box with a caption and a text (windows pass their
// message-box service).
using WarningBox = std::function<void(const QString &caption, const QString &text)>;

// "NNN.NNN.NNN-NN" or eleven bare digits; all-same-digit numbers are invalid.
bool isValidCpf(QStringView text);

// "NN.NNN.NNN/NNNN-NN" or fourteen bare digits.
bool isValidCnpj(QStringView text);

// Eleven digits; shorter text is taken with leading zeros, longer text by its
// last eleven characters. When invalid and showMessage is set, warn shows
// "Número de CNH inválido!" with the caption "Atenção".
bool isValidCnh(QStringView text, bool showMessage = false, const WarningBox &warn = {});

} // namespace zol
