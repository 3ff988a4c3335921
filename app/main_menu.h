#pragma once
// The main menu tree: 48 entries with fixed indexes, the permission rules,
// the greeting by hour and the day's alerts.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>

namespace zol::ui {
struct AppContext;
}

namespace zol::app {

struct MenuEntry {
    int index;
    QString caption;
    int parent;   // index of the folder, -1 at the top
};

const QList<MenuEntry> &menuEntries();
bool menuHasChildren(int index);
// '1' at position index + 1 allows; beyond the end of the string, or an
// empty string, allows everything.
bool menuAllows(const QString &permissionMask, int index);
// "Acessar" is enabled for a leaf the permission string allows.
bool acessarEnabled(const QString &permissionMask, int index);

QString greeting(const QTime &time);

struct Alerts {
    bool documents = false;
    bool receipts = false;
    bool appointments = false;
    bool payables = false;
    bool any() const { return documents || receipts || appointments || payables; }
};
// Reads the four alerts; a database that cannot answer leaves its alerts off.
Alerts computeAlerts(ui::AppContext &ctx);
QString noticeTitle(const Alerts &a);
QStringList noticeLines(const Alerts &a);

} // namespace zol::app
