#pragma once
// openWindow: the one way of opening a non-modal window. Each window class
// has at most one instance: the first call creates it (make() returns a new
// window), later calls bring the open one forward and restore it. The window
// frees itself when closed, and the next call creates a fresh one.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace zol::ui {

template <class Window, class Factory>
Window *openWindow(Factory &&make)
{
    static QPointer<Window> instance;
    if (!instance) {
        instance = make();
        instance->setAttribute(Qt::WA_DeleteOnClose);
    }
    instance->setWindowState(instance->windowState() & ~Qt::WindowMinimized);
    instance->show();
    instance->raise();
    instance->activateWindow();
    return instance;
}

} // namespace zol::ui
