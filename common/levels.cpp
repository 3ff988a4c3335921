/*
 * Tells whether a level name is "ADMINISTRADOR" or "COLABORADOR", compared after upper-casing.
 */
#include "common/levels.h"

#include <QtCore/QString>

namespace zol {

bool isPrivilegedLevel(QStringView levelName)
{
    const QString level = levelName.toString().toUpper();
    return level == u"ADMINISTRADOR" || level == u"COLABORADOR";
}

} // namespace zol
