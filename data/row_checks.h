#pragma once
// An UPDATE or DELETE that was meant for one row and touched none means the
// row is gone (deleted on another workstation): that is a failure, never a
// silent success.

#include "data/db_error.h"

namespace zol::data {

class Query;

// The row an UPDATE or DELETE was meant for no longer exists.
class RowNotFound : public DbError {
public:
    explicit RowNotFound(const QString &statementName);
};

// Throws RowNotFound unless the statement just run changed exactly one row
// (more than one is a usage error: the key did not identify one row).
void expectOneRow(const Query &q);

} // namespace zol::data
