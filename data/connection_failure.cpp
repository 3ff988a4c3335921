/*
 * Turns a failed connection's DbError into one Portuguese sentence that a store's staff can act
 * on. The sentence is picked by backend: MariaDB failures are matched by error code alone,
 * Firebird ones by code or by case-insensitive fragments of the database message. Tests run in a
 * fixed order and the first match wins. Helpers pull the server or the file out of the settings so
 * the sentence can name it, and the password is never read.
 */
#include "data/connection_failure.h"

namespace zol::data {

namespace {

// Firebird status codes (iberror.h) and MariaDB client/server codes
constexpr int kFbLogin = 335544472;
constexpr int kFbNetworkError = 335544721;
constexpr int kFbConnectReject = 335544421;
constexpr int kFbBadDbFormat = 335544323;
constexpr int kMyAccessDenied = 1045;
constexpr int kMyUnknownDatabase = 1049;
constexpr int kMyConnectionError = 2002;
constexpr int kMyConnHostError = 2003;
constexpr int kMyUnknownHost = 2005;
constexpr int kMyServerLost = 2013;

bool has(const QString &text, const char *part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

QString firebirdFile(const QString &connection)
{
    if (isEmbeddedDatabase(connection)) return connection;
    // Skips past a "://" so that a scheme's colon is not taken for the path separator;
    // "servidor:/dados/loja.fdb" gives "/dados/loja.fdb".
    const qsizetype colon = connection.indexOf(u':', connection.indexOf(QLatin1String("://")) + 3);
    return colon < 0 ? connection : connection.mid(colon + 1);
}

QString serverOf(const ConnectionSettings &s)
{
    if (s.backend == Backend::MariaDB) return s.unixSocket.isEmpty() ? s.host : s.unixSocket;
    // A Firebird server is the text before the first colon, e.g. "servidor/3050" from
    // "servidor/3050:/dados/loja.fdb". For MariaDB it is the socket when one is set, otherwise the
    // host, without the port.
    const qsizetype colon = s.database.indexOf(u':');
    return colon < 0 ? s.database : s.database.left(colon);
}

} // namespace

bool isEmbeddedDatabase(const QString &connection)
{
    // A URL-style string always reaches a server. A leading '/' or '.' marks a file even if a
    // colon follows, and any other colon means "host:path".
    if (connection.contains(QLatin1String("://"))) return false;
    if (connection.startsWith(u'/') || connection.startsWith(u'.')) return true;
    return !connection.contains(u':');
}

QString embeddedEngineNotExclusiveMessage()
{
    return QStringLiteral("o motor Firebird embutido não está no modo Super (ServerMode = Super no firebird.conf) e não "
                          "reserva o arquivo do banco para si; o banco não foi aberto para não ser gravado por dois "
                          "programas ao mesmo tempo");
}

QString connectionFailureCause(const DbError &error, const ConnectionSettings &settings)
{
    const QString m = error.databaseMessage();
    const int code = error.code();
    if (settings.backend == Backend::MariaDB) {
        if (code == kMyAccessDenied) return QStringLiteral("O servidor do registro recusou o usuário ou a senha.");
        if (code == kMyUnknownDatabase)
            return QStringLiteral("O banco %1 não existe no servidor do registro.").arg(settings.database);
        if (code == kMyConnectionError || code == kMyConnHostError || code == kMyUnknownHost || code == kMyServerLost)
            return QStringLiteral("O servidor do registro (%1) não responde.").arg(serverOf(settings));
        // Codes not listed fall back to the server's own message.
        return QStringLiteral("Causa: %1").arg(m);
    }
    // The Super-mode refusal is recognised by its text as a prefix, so this test depends on
    // embeddedEngineNotExclusiveMessage() keeping its wording.
    if (m == embeddedEngineNotExclusiveMessage() || m.startsWith(embeddedEngineNotExclusiveMessage()))
        return QStringLiteral("O Firebird deste computador não está no modo Super; o banco não foi aberto para não "
                              "ser gravado por dois programas ao mesmo tempo.");
    // Lock failures are tested before the login and network tests, so a store file held by another
    // program is reported as that.
    if (has(m, "already opened") || has(m, "\"lock\" operation"))
        return QStringLiteral("O banco está aberto por outro programa neste computador; para usar a loja em mais de "
                              "uma estação ou programa, use um servidor Firebird.");
    if (code == kFbLogin || has(m, "user name and password"))
        return QStringLiteral("O servidor recusou o usuário ou a senha do banco.");
    if (code == kFbNetworkError || code == kFbConnectReject || has(m, "network request"))
        return QStringLiteral("O servidor do banco (%1) não responde.").arg(serverOf(settings));
    // File-level messages name only the path part of the connection string, through
    // firebirdFile().
    if (has(m, "No such file or directory"))
        return QStringLiteral("O arquivo do banco não foi encontrado: %1").arg(firebirdFile(settings.database));
    if (has(m, "Permission denied"))
        return QStringLiteral("Sem permissão para abrir o arquivo do banco: %1").arg(firebirdFile(settings.database));
    if (code == kFbBadDbFormat || has(m, "not a valid database"))
        return QStringLiteral("O arquivo %1 não é um banco Firebird válido.").arg(firebirdFile(settings.database));
    return QStringLiteral("Causa: %1").arg(m);
}

} // namespace zol::data
