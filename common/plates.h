#pragma once
// Vehicle plates. Two shapes are on the road: the old one, three letters and
// four digits, shown "ABC-1234", and the Mercosul one, three letters, a
// digit, a letter and two digits, shown "ABC1D23". Both are stored upper
// case without the hyphen ("ABC1234", "ABC1D23").

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace zol {

// The stored form of a typed plate: upper case, without hyphens and blanks
// ("abc-1234" → "ABC1234"). Anything else is kept, for isValidPlate to judge.
QString normalizePlate(QStringView text);

// True for a plate of either shape, typed or stored ("ABC-1234", "ABC1234",
// "abc1d23").
bool isValidPlate(QStringView text);
bool isMercosulPlate(QStringView text);

// How a plate is shown: old plates with the hyphen ("ABC-1234"), Mercosul
// plates as they are ("ABC1D23"); text that is no plate comes back normalized.
QString formatPlate(QStringView text);

// The plate's letters and digits only, for building file names (never a
// path separator, a dot or a blank).
QString plateFileToken(QStringView text);

} // namespace zol
