#pragma once
// What zol-admin writes survives faults and stays private: files holding a
// secret or a store's data are owner-only whatever the umask, files are built
// under a temporary name beside their final one and appear whole or not at
// all, databases are created whole (a half-made one of an interrupted run is
// recognised and replaced, a real one never), and an interrupted run removes
// the files it was building.

#include "data/database.h"
#include "data/schema.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

namespace zol::admin {

// chmod 0600 (files) / 0700 (folders); throws AdminError when it cannot.
void makeOwnerOnly(const QString &path);
// Creates the folder (and its parents) when missing; a folder it creates is
// owner-only. Throws AdminError when it cannot.
void makeFolder(const QString &path);

// ".NAME.parcial-PID" beside finalPath: the name a file is built under.
QString partialPath(const QString &finalPath);
// Removes the partial files of finalPath left by runs that are no longer
// alive (killed, interrupted, their machine restarted).
void removeStalePartials(const QString &finalPath);
// Flushes partial to disk and gives it its final name. Never replaces an
// existing file unless replace is set; on failure partial is removed and
// AdminError says why.
void publishWhole(const QString &partial, const QString &finalPath, bool replace = false);
// Writes an owner-only file whole (temporary name, flush, rename).
void writePrivateFile(const QString &path, const QByteArray &content);

// Registers a file being built while the object lives: an interrupted run
// (SIGINT, SIGTERM, SIGHUP) removes it through removeFilesInProgress.
class FileInProgress {
public:
    explicit FileInProgress(const QString &path);
    ~FileInProgress();
    FileInProgress(const FileInProgress &) = delete;
    FileInProgress &operator=(const FileInProgress &) = delete;

private:
    int slot_ = -1;
};
// Async-signal-safe: unlinks every registered file.
void removeFilesInProgress();

// How a database of this set-up is created.
enum class WhenExisting { Refuse, Keep };
// Creates a Firebird database whole with the schema of kind and what fill
// writes into it. An embedded file is built under a temporary name and
// renamed when complete; on a server the database carries a marker table
// until it is complete, and a failed creation drops it. An existing embedded
// file is refused untouched (Refuse); otherwise a database that exists is a
// real one unless it still has the marker or no table at all (a half-made
// one of an interrupted run), which is dropped and made again.
// Returns false when a real database exists and existing is Keep; throws
// AdminError when it exists and existing is Refuse, or on any failure (the
// cause in words).
bool createDatabaseWhole(const data::ConnectionSettings &target, data::SchemaKind kind,
                         const std::function<void(const data::ConnectionSettings &)> &fill, WhenExisting existing);

// "O banco ...: cause" for a database error.
[[noreturn]] void failWithCause(const QString &what, const data::DbError &e, const data::ConnectionSettings &settings);

} // namespace zol::admin
