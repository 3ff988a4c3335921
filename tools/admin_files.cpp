/*
 * Creates databases and private files so that they appear whole or not at all. Embedded databases
 * and files are built under a hidden partial name in the target's folder, tagged with this
 * process's pid, then synced and renamed into place. Server databases are built in place and carry
 * a marker table until they are filled. FileInProgress records partial paths in fixed static slots
 * so removeFilesInProgress can unlink them without allocating. Later runs clear what an
 * interrupted one left: removeStalePartials removes partial files of dead processes, and inspect
 * reports a marked or empty database as half-made so it can be dropped.
 */
#include "tools/admin_files.h"

#include "data/connection_failure.h"
#include "tools/admin.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zol::admin {

using data::ConnectionSettings;
using data::Database;
using data::DbError;
using data::Query;
using data::Transaction;

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Best effort: a failed open or fsync is ignored, and the caller carries on.
void syncPath(const QByteArray &path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

// ------------------------------------------------------------ interrupted runs

constexpr int kSlots = 8;
// A path this long or longer is not registered, so removeFilesInProgress would not remove it.
constexpr int kPathMax = 4096;
// Eight slots: a FileInProgress made while all eight are in use gets no slot.
char inProgress[kSlots][kPathMax];
volatile std::sig_atomic_t inProgressUsed[kSlots];

// The table a database carries while it is being made.
const QString kMarkerTable = QStringLiteral("ZOL_CRIACAO_EM_ANDAMENTO");

enum class Found { Missing, HalfMade, Real };

// An embedded file that exists with Refuse counts as Real without being opened. Otherwise the user
// tables are counted: none at all, or the marker among them, means HalfMade. For example, N=12 and
// M=0 gives Real, while N=1 and M=1 gives HalfMade.
Found inspect(const ConnectionSettings &target, bool embedded, WhenExisting existing)
{
    if (embedded && !QFileInfo::exists(target.database)) return Found::Missing;
    // an embedded file appears only when complete: one that is there is
    // refused untouched (opening it would already write to it)
    if (embedded && existing == WhenExisting::Refuse) return Found::Real;
    try {
        Database db(target);
        Transaction t(db);
        Query q(t, QStringLiteral("select count(*) as N, sum(case when RDB$RELATION_NAME = :marker then 1 else 0 end) as M "
                                  "from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
                QStringLiteral("tabelas do banco"));
        q.bind(QStringLiteral("marker"), kMarkerTable).exec();
        q.next();
        const bool halfMade = q.integer(QStringLiteral("N")) == 0 || q.integer(QStringLiteral("M")) > 0;
        t.commit();
        return halfMade ? Found::HalfMade : Found::Real;
    } catch (const DbError &e) {
        // A server that cannot find the path is the only server error read as Missing.
        if (!embedded && e.databaseMessage().contains(QLatin1String("No such file or directory"))) return Found::Missing;
        // failWithCause always throws, so control never runs off the end here.
        failWithCause(QStringLiteral("Não foi possível verificar o banco %1").arg(target.database), e, target);
    }
}

// Creates and fills s; shown is the database's name for messages (the final
// one when s is a partial file).
void build(const ConnectionSettings &s, const QString &shown, bool embedded, data::SchemaKind kind,
           const std::function<void(const ConnectionSettings &)> &fill)
{
    // Only a database this run created is dropped on failure, never one that was already there.
    bool created = false;
    try {
        Database::createFirebirdDatabase(s, QStringLiteral("WIN1252"));
        created = true;
        // Done before any schema or data goes in, so the file is never readable by others while it
        // holds content.
        if (embedded) makeOwnerOnly(s.database);
        {
            Database db(s);
            // The marker comes before the schema, so an interruption at any later step leaves a
            // database that inspect reports as HalfMade.
            db.execute(QStringLiteral("create table %1 (X integer)").arg(kMarkerTable), QStringLiteral("marca de criação"));
            data::applySchema(db, kind);
        }
        // The first connection is closed by its scope before fill opens its own.
        fill(s);
        Database db(s);
        // Dropping the marker is the last step and the one that marks the database complete.
        db.execute(QStringLiteral("drop table %1").arg(kMarkerTable), QStringLiteral("fim da criação"));
    } catch (...) {
        // nothing half-created: what this run made goes away whole
        if (created) {
            try {
                Database::dropFirebirdDatabase(s);
            } catch (const DbError &) {
                // If the server cannot drop it, the embedded file is deleted directly.
                if (embedded) QFile::remove(s.database);
            }
        }
        try {
            // Rethrown only to pick out DbError. Any other exception, such as an AdminError from
            // makeOwnerOnly or fill, leaves unchanged once the cleanup is done.
            throw;
        } catch (const DbError &e) {
            ConnectionSettings named = s;
            // Messages name the final database rather than the hidden partial file.
            named.database = shown;
            failWithCause(created ? QStringLiteral("Não foi possível preparar o banco %1").arg(shown)
                                  : QStringLiteral("Não foi possível criar o banco %1").arg(shown),
                          e, named);
        }
    }
}

} // namespace

void makeOwnerOnly(const QString &path)
{
    const QFileInfo info(path);
    if (::chmod(QFile::encodeName(path).constData(), info.isDir() ? 0700 : 0600) != 0)
        throw AdminError(QStringLiteral("Não foi possível restringir o acesso a %1: %2").arg(path, systemError(errno)));
}

// Missing parents are created first, recursively. Folders that already exist keep their mode; each
// one created here gets 0700. EEXIST is tolerated in case another process creates the folder in
// between.
void makeFolder(const QString &path)
{
    const QString absolute = QDir(path).absolutePath();
    if (QFileInfo(absolute).isDir()) return;
    const QString parent = QFileInfo(absolute).absolutePath();
    if (parent != absolute) makeFolder(parent);
    if (::mkdir(QFile::encodeName(absolute).constData(), 0700) != 0 && errno != EEXIST)
        throw AdminError(QStringLiteral("Não foi possível criar a pasta %1: %2").arg(absolute, systemError(errno)));
    makeOwnerOnly(absolute);
}

// For example, "/d/loja.fdb" in process 1234 gives "/d/.loja.fdb.parcial-1234". Keeping it in the
// same folder lets the later rename stay on one file system.
QString partialPath(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    return QDir(info.absolutePath())
        .filePath(QStringLiteral(".%1.parcial-%2").arg(info.fileName()).arg(qint64(getpid())));
}

void removeStalePartials(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    const QDir dir(info.absolutePath());
    const QString prefix = QStringLiteral(".%1.parcial-").arg(info.fileName());
    const QStringList names = dir.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        bool ok = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == getpid()) continue;
        // kill succeeding, or failing with anything but ESRCH (such as EPERM), means the process
        // may still exist, so the file is kept.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;   // its run is still alive
        QFile::remove(dir.filePath(name));
    }
}

void publishWhole(const QString &partial, const QString &finalPath, bool replace)
{
    const QByteArray from = QFile::encodeName(partial), to = QFile::encodeName(finalPath);
    // File contents reach the disk before the rename makes them visible under the final name.
    syncPath(from, O_RDONLY);
    int result = 0;
    if (replace) {
        result = ::rename(from.constData(), to.constData());
    } else {
        result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // a file system without the atomic no-replace rename
            result = ::link(from.constData(), to.constData());
            if (result == 0) ::unlink(from.constData());
        }
    }
    if (result != 0) {
        const int error = errno;
        // On any failure the partial file goes away and the final path is left as it was.
        QFile::remove(partial);
        if (error == EEXIST) throw AdminError(QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(finalPath));
        throw AdminError(QStringLiteral("Não foi possível gravar %1: %2").arg(finalPath, systemError(error)));
    }
    // Syncing the folder makes the rename itself durable.
    syncPath(QFile::encodeName(QFileInfo(finalPath).absolutePath()), O_RDONLY | O_DIRECTORY);
}

void writePrivateFile(const QString &path, const QByteArray &content)
{
    const QString partial = partialPath(path);
    FileInProgress guard(partial);
    const QByteArray name = QFile::encodeName(partial);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw AdminError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, systemError(errno)));
    // O_CREAT's mode does not apply to a partial that already existed, and umask can narrow it, so
    // fchmod sets 0600 explicitly.
    bool ok = ::fchmod(fd, 0600) == 0;
    for (qsizetype done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write is treated as failure rather than retried forever.
        ok = n > 0;
        if (ok) done += n;
    }
    const int error = errno;
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(name.constData());
        throw AdminError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, systemError(error)));
    }
    publishWhole(partial, path, true);
}

FileInProgress::FileInProgress(const QString &path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (name.size() >= kPathMax) return;
    for (int i = 0; i < kSlots; ++i) {
        if (inProgressUsed[i]) continue;
        // The +1 copies the terminating NUL of the QByteArray.
        std::memcpy(inProgress[i], name.constData(), size_t(name.size()) + 1);
        // The slot is flagged as used only after the path is fully copied, so a reader never sees
        // a half-written name.
        inProgressUsed[i] = 1;
        slot_ = i;
        return;
    }
}

FileInProgress::~FileInProgress()
{
    // Only releases the slot: the file itself is removed by publishing it, by the error paths, or
    // by removeFilesInProgress.
    if (slot_ >= 0) inProgressUsed[slot_] = 0;
}

void removeFilesInProgress()
{
    for (int i = 0; i < kSlots; ++i)
        if (inProgressUsed[i]) ::unlink(inProgress[i]);
}

// Returns false only when a complete database exists and existing is Keep. A half-made one is
// dropped and built again.
bool createDatabaseWhole(const ConnectionSettings &target, data::SchemaKind kind,
                         const std::function<void(const ConnectionSettings &)> &fill, WhenExisting existing)
{
    const bool embedded = data::isEmbeddedDatabase(target.database);
    switch (inspect(target, embedded, existing)) {
    case Found::Real:
        if (existing == WhenExisting::Keep) return false;
        throw AdminError(QStringLiteral("O banco %1 já existe; nada foi alterado.").arg(target.database));
    case Found::HalfMade:
        // left by an interrupted run: it holds nothing of anyone's
        try {
            Database::dropFirebirdDatabase(target);
        } catch (const DbError &e) {
            failWithCause(QStringLiteral("Não foi possível remover o banco incompleto %1").arg(target.database), e, target);
        }
        break;
    case Found::Missing: break;
    }
    if (!embedded) {
        build(target, target.database, false, kind, fill);
        return true;
    }
    const QFileInfo folder(QFileInfo(target.database).absolutePath());
    // Checked before building, so the user gets a plain message instead of a database error.
    if (!folder.isDir()) throw AdminError(QStringLiteral("A pasta %1 não existe.").arg(folder.filePath()));
    if (!folder.isWritable()) throw AdminError(QStringLiteral("Sem permissão para gravar na pasta %1.").arg(folder.filePath()));
    removeStalePartials(target.database);
    ConnectionSettings partial = target;
    partial.database = partialPath(target.database);
    FileInProgress guard(partial.database);
    build(partial, target.database, true, kind, fill);
    publishWhole(partial.database, target.database);
    return true;
}

// Always throws. For example, "Data too long for column 'NOME'" becomes "o valor é longo demais
// para o campo NOME", and a connection error is explained by connectionFailureCause using the
// given settings.
void failWithCause(const QString &what, const DbError &e, const ConnectionSettings &settings)
{
    QString detail = e.databaseMessage();
    static const QRegularExpression tooLong(QStringLiteral("Data too long for column '([^']+)'"));
    if (const auto m = tooLong.match(detail); m.hasMatch())
        detail = QStringLiteral("o valor é longo demais para o campo %1").arg(m.captured(1));
    else if (e.kind() == DbError::Kind::Connection)
        detail = data::connectionFailureCause(e, settings);
    throw AdminError(what + QStringLiteral(": ") + detail);
}

} // namespace zol::admin
