#pragma once
// What a printout opened from a window needs from the program: the logos'
// folder, the window's message box and the clock.

#include "reports/report.h"
#include "ui/app_context.h"

namespace zol::ui {

inline reports::ReportEnvironment reportEnvironment(AppContext &ctx)
{
    reports::ReportEnvironment env;
    env.programFolder = ctx.config.programFolder;
    env.showMessage = [&ctx](const QString &m) { ctx.messages->info(m); };
    env.clock = [&ctx] { return ctx.clock->now(); };
    return env;
}

} // namespace zol::ui
