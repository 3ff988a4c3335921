#pragma once
// The surroundings a vehicle printout gets from the window that prints it:
// the program folder for the logos, the window's messages and clock.

#include "reports/report.h"
#include "ui/app_context.h"

namespace zol::vehicles {

inline reports::ReportEnvironment reportEnvironment(ui::AppContext &ctx)
{
    reports::ReportEnvironment env;
    env.programFolder = ctx.config.programFolder;
    env.showMessage = [&ctx](const QString &m) { ctx.messages->info(m); };
    env.clock = [&ctx] { return ctx.clock->now(); };
    return env;
}

} // namespace zol::vehicles
