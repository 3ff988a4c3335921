#pragma once
// The program's own small icon set (ui/icons/*.svg, one style): the main
// menu's entries and the main window's buttons.

#include <QtGui/QIcon>

namespace zol::ui {

// An icon of the set by name ("car", "money", "folder"...); a null icon for
// a name the set does not have.
QIcon programIcon(const QString &name);

// The name of the icon of a main-menu entry (its index); folders get
// "folder".
QString menuIconName(int index, bool isFolder);

} // namespace zol::ui
