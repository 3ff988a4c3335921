#pragma once
// Slow outside calls of a window (the SEFAZ web services, the e-mail) run on
// a thread of their own, so the window keeps painting and the system never
// sees it frozen. While the call runs the window takes no input (its
// controls are disabled: nothing can be sent twice), shows the busy cursor
// and, after a moment, a box saying what it waits for. `done` then runs on
// the UI thread with the result, unless the window was closed meanwhile.
//
// work runs on the other thread: it must only use what it captured by value
// (settings, texts) and objects of its own (a component made inside it), never
// the window, the session's connections or ctx.messages.

#include <QtCore/QString>

#include <functional>
#include <utility>

class QWidget;

namespace zol::ui {

// The untyped form: work returns what to do on the UI thread afterwards.
// False when the window is already waiting for a call (nothing is started).
bool startInBackground(QWidget *window, const QString &waitText, std::function<std::function<void()>()> work);

// True while a call started for the window runs.
bool isWaitingInBackground(const QWidget *window);

// Blocks until every call started in the background has finished (the
// program calls it before it ends; tests use it to wait for a call).
void waitForBackgroundCalls();

// The blocking form, for a window's long job on a connection of its own
// (files of a period, an import): work runs on a thread of its own while
// `busy` is disabled, the hourglass shows and the window keeps painting;
// returns when work has ended. work may hand steps to the UI thread through
// its argument (a progress bar's value): they run before this returns. What
// work throws comes back as its message; empty when it ended well.
using UiStep = std::function<void(std::function<void()>)>;
QString runAndWait(QWidget *busy, const std::function<void(const UiStep &onUi)> &work);

template <class Work, class Done>
bool runInBackground(QWidget *window, const QString &waitText, Work work, Done done)
{
    return startInBackground(window, waitText,
                             [work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
                                 auto result = work();
                                 return [done, result = std::move(result)]() mutable { done(std::move(result)); };
                             });
}

} // namespace zol::ui
