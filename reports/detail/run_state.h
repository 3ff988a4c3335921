#pragma once
// The engine's state while it goes through a report, read by PrintContext.

#include "common/money.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include <vector>

namespace zol::reports {
class Report;
class DataSource;
}

namespace zol::reports::detail {

struct RunState {
    const Report *report = nullptr;
    const DataSource *data = nullptr;
    int row = -1;
    int rowNumber = 0;
    int page = 0;
    int pageCount = 0;
    bool layoutPass = true;
    QDateTime printedAt;

    struct TotalValue {
        Money sum;
        qint64 count = 0;
    };
    std::vector<TotalValue> totals;   // in the order of Report::totals()
    std::vector<QVariant> groupKeys;  // current key of each group level
};

} // namespace zol::reports::detail
