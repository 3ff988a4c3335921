#pragma once
// Runs a database action of a window: a database error is shown in the
// error box and the window goes on. Returns false after an error, otherwise
// true (or the action's own bool).

#include "ui/app_context.h"

#include <type_traits>

namespace zol::ui {

template <class F>
bool guarded(AppContext &ctx, F &&action)
{
    try {
        if constexpr (std::is_same_v<std::invoke_result_t<F>, bool>) {
            return action();
        } else {
            action();
            return true;
        }
    } catch (const data::DbError &e) {
        ctx.messages->error(e.text());
        return false;
    }
}

} // namespace zol::ui
