#pragma once
// Why a connection failed, in words a store's staff can act on: the store is
// open in another program, the file is missing, the password was refused,
// the server does not answer. Never carries a password.

#include "data/database.h"

#include <QtCore/QString>

namespace zol::data {

// True when a Firebird connection string names a file that this process
// opens with the embedded engine ("/dados/loja.fdb", "loja.fdb"), false when
// it reaches a server ("servidor:/dados/loja.fdb", "servidor/3050:...").
bool isEmbeddedDatabase(const QString &connection);

// The cause of a failed connection in Portuguese, one sentence, for the line
// below a window's own connection message. Unknown failures give the
// database's own message.
QString connectionFailureCause(const DbError &error, const ConnectionSettings &settings);

// The message of the refusal to share an embedded store database with an
// engine that does not lock the file for itself (not in Super mode).
QString embeddedEngineNotExclusiveMessage();

} // namespace zol::data
