#pragma once
// Access levels of the registry's users: "ADMINISTRADOR", "COLABORADOR",
// "VISITANTE".

#include <QtCore/QStringView>

namespace zol {

// True for administrators and collaborators, in any letter case: they may open
// the deal sheet from lists, the NF-e events and the guarded reports.
bool isPrivilegedLevel(QStringView levelName);

} // namespace zol
