/*
 * Runs a window's slow work on its own thread while the UI thread keeps its event loop turning.
 * startInBackground disables and marks the window, shows a delayed wait box and queues the finish
 * back to the application object. The atomic count of running calls lets waitForBackgroundCalls,
 * hooked to aboutToQuit, hold the program until every queued finish has run. runAndWait instead
 * spins a local event loop until its worker queues quit, then joins the worker.
 */
#include "ui/background_call.h"

#include "data/db_error.h"
#include "ui/wait_cursor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QWidget>

#include <atomic>
#include <thread>

namespace zol::ui {

namespace {

const char *const kWaiting = "zolWaitingInBackground";
std::atomic<int> running{0};

// The program waits for its calls before it ends (they hold sockets and
// files, and report to the UI thread).
void waitOnQuit()
{
    // The aboutToQuit hook is connected once per process, and only once an application object
    // exists.
    static bool connected = false;
    if (connected || !QCoreApplication::instance()) return;
    connected = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { waitForBackgroundCalls(); });
}

} // namespace

bool isWaitingInBackground(const QWidget *window)
{
    return window && window->property(kWaiting).toBool();
}

void waitForBackgroundCalls()
{
    // The count drops only inside the queued finish, so on the UI thread events must be pumped
    // here or the loop would never end; user input stays excluded so nothing new starts meanwhile.
    while (running.load() > 0) {
        QThread::msleep(10);
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool startInBackground(QWidget *window, const QString &waitText, std::function<std::function<void()>()> work)
{
    if (!window || isWaitingInBackground(window)) return false;
    waitOnQuit();
    // The property makes a second call for the same window return false until the finish clears
    // it.
    window->setProperty(kWaiting, true);
    const bool wasEnabled = window->isEnabled();
    window->setEnabled(false);
    window->setCursor(Qt::BusyCursor);
    auto *box = new QProgressDialog(waitText, QString(), 0, 0, window);
    box->setObjectName(QStringLiteral("dlgAguarde"));
    box->setWindowTitle(QStringLiteral("Aguarde"));
    box->setCancelButton(nullptr);
    box->setWindowModality(Qt::WindowModal);
    // A range of 0 to 0 makes the box a busy indicator, and it appears only if the call lasts over
    // half a second.
    box->setMinimumDuration(500);
    box->setAutoClose(false);
    box->setValue(0);

    // QPointer guards turn null if the window or the box is deleted while the thread runs, so the
    // finish skips them instead of touching freed widgets.
    QPointer<QWidget> guard(window);
    QPointer<QProgressDialog> boxGuard(box);
    ++running;
    std::thread([work = std::move(work), guard, boxGuard, wasEnabled]() mutable {
        std::function<void()> finish = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [finish = std::move(finish), guard, boxGuard, wasEnabled]() mutable {
                if (boxGuard) boxGuard->deleteLater();
                if (guard) {
                    guard->setProperty(kWaiting, false);
                    guard->setEnabled(wasEnabled);
                    guard->unsetCursor();
                    finish();
                }
                --running;
            },
            Qt::QueuedConnection);
    }).detach();
    return true;
}

QString runAndWait(QWidget *busy, const std::function<void(const UiStep &onUi)> &work)
{
    QString failure;
    QPointer<QWidget> window(busy);
    if (window) window->setEnabled(false);
    QEventLoop loop;
    {
        WaitCursor hourglass;
        const UiStep onUi = [&loop](std::function<void()> step) {
            QMetaObject::invokeMethod(&loop, std::move(step), Qt::QueuedConnection);
        };
        std::thread job([&] {
            try {
                work(onUi);
            } catch (const data::DbError &e) {
                failure = e.text();
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            // after every step the work handed over
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // Steps posted through onUi and the final quit reach this loop in order, so every step
        // runs before exec returns; join then waits for the thread that posted them.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        job.join();
    }
    if (window) window->setEnabled(true);
    return failure;
}

} // namespace zol::ui
