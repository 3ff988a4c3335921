#pragma once
// A vehicle's costs: the ficha's expense total, kept equal to the sum of its
// expense rows by every writer of DESPESA_AUTO.

#include "common/money.h"

namespace zol::data {
class Transaction;
}

namespace zol::vehicles {

// TFA_TT_DESPESA of the ficha = the sum of its DESPESA_AUTO rows (0 when it
// has none), written in the caller's transaction so that the expense change
// and the total commit together. Returns the new total. A ficha that does not
// exist is left alone (nothing to update) and gives the sum all the same.
Money recomputeExpenseTotal(data::Transaction &t, int ficha);

} // namespace zol::vehicles
