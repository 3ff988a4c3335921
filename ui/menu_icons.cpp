/*
 * Maps names to the program's SVG icons in the Qt resource system, registering that resource on
 * the first lookup, and gives each main-menu entry its icon name by index.
 */
#include "ui/menu_icons.h"

#include <QtCore/QFile>

// Q_INIT_RESOURCE must be called outside any namespace, hence this global helper.
static void initIcons() { Q_INIT_RESOURCE(icons); }

namespace zol::ui {

QIcon programIcon(const QString &name)
{
    // The comma expression runs initIcons once, on the first call, as a thread-safe static
    // initialisation.
    static const bool loaded = (initIcons(), true);
    Q_UNUSED(loaded);
    const QString path = QStringLiteral(":/zol-icons/") + name + QStringLiteral(".svg");
    if (name.isEmpty() || !QFile::exists(path)) return {};
    return QIcon(path);
}

QString menuIconName(int index, bool isFolder)
{
    if (isFolder) return QStringLiteral("folder");
    // one per entry of the main menu, in its order
    static const char *const names[48] = {
        "cart",    "folder",  "bank",    "stamp",      "people",     "key",      "person",   "person",
        "car",     "folder",  "list",    "invoice",    "folder",     "mail",     "chart",    "invoice",
        "invoice", "alert",   "invoice", "list",       "invoice",    "folder",   "money",    "money",
        "money",   "money",   "calculator", "list",    "invoice",    "folder",   "bank",     "chart",
        "folder",  "calendar", "chart",  "people",     "phone",      "cart",     "folder",   "alert",
        "phone",   "car",     "list",    "calculator", "folder",     "car",      "info",     "exit"};
    // Out-of-range indexes get "window"; e.g. index 2 gives "bank", 48 gives "window".
    if (index < 0 || index >= 48) return QStringLiteral("window");
    return QString::fromLatin1(names[index]);
}

} // namespace zol::ui
