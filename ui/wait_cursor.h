#pragma once
// Hourglass while a call that makes the user wait runs (a web service, a
// long query on the window's thread). Does nothing without a GUI application,
// so the logic also runs in tools and tests without one.

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

namespace zol::ui {

class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            set_ = true;
        }
    }
    ~WaitCursor()
    {
        if (set_) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool set_ = false;
};

} // namespace zol::ui
