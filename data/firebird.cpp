// Firebird back end over the engine's own object-oriented API. Statements are
// prepared in the database's dialect (1 for store databases); the connection
// speaks UTF8, and text of columns without a character set (NONE) is taken
// as Windows-1252 both ways.

#include "common/text_codec.h"
#include "data/connection_failure.h"
#include "data/detail/backend.h"

#include <firebird/Interface.h>

#include <QtCore/QDir>
#include <QtCore/QTime>

#include <cmath>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Firebird;

namespace zol::data::detail {

namespace {

// Charset ids as the engine reports them in message metadata; value() and buildInput() compare
// column and parameter charsets against these three only.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;

// The engine's master interface is fetched once, on first use, and kept for the whole process;
// every other helper here reaches the engine's utilities and providers through it.
IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

// The embedded engine keeps its lock files in FIREBIRD_LOCK; its default
// folder is not writable for ordinary users, so give it one of ours.
void ensureLockFolder()
{
    // Runs its body only on the first call, so later connections reuse whatever folder the first
    // one chose; it must run before the first attach for the engine to see the variable.
    static bool done = false;
    if (done) return;
    done = true;
    // A folder already chosen by the environment is left as it is.
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK")) return;
    // A folder of this user only: another user could otherwise have made it
    // first and own the lock files.
    QByteArray dir = QFile::encodeName(QDir::tempPath() + QStringLiteral("/zol-firebird-lock-") + QString::number(getuid()));
    // mkdir fails harmlessly when the folder exists; the lstat below decides whether an existing
    // entry can be used.
    mkdir(dir.constData(), 0700);
    struct stat st {};
    // lstat rather than stat, so a symbolic link at this path is not followed: the entry must be a
    // real directory owned by this user, otherwise a fresh private folder with a random suffix is
    // made.
    if (lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        QByteArray unique = QFile::encodeName(QDir::tempPath()) + "/zol-firebird-lock-XXXXXX";
        if (mkdtemp(unique.data())) dir = unique;
    } else if ((st.st_mode & 0777) != 0700) {
        // An existing folder of ours with looser permissions is narrowed to owner-only.
        chmod(dir.constData(), 0700);
    }
    qputenv("FIREBIRD_LOCK", dir);
}

// The embedded engine in Super mode keeps an exclusive lock on the database
// file, so a second program (of any user) cannot open it and write beside
// it. In Classic mode the engines of two users would share the file through
// lock folders that do not see each other. Answers false when another
// process could take a shared lock on the file, that is when this process's
// engine does not hold it for itself.
bool embeddedFileHeldExclusively(const QString &path)
{
    // O_CLOEXEC keeps this short-lived descriptor from leaking into child processes started
    // meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // Answering true here lets open() go on when there is no local file to test.
    if (fd < 0) return true;   // an alias or an unreadable path: nothing to look at
    // flock locks belong to this open file description only: taking and
    // dropping one here leaves the engine's own lock alone
    const bool shared = flock(fd, LOCK_SH | LOCK_NB) == 0;
    // The probe lock is dropped at once so it never holds the file against the engine.
    if (shared) flock(fd, LOCK_UN);
    ::close(fd);
    return !shared;
}

// Pairs a fresh engine status with a throwing wrapper: every call given &st.w throws FbException
// on failure instead of returning an error, which is why callers use try/catch. The status is
// disposed when the Status leaves scope.
struct Status {
    Status() : raw(master()->getStatus()), w(raw) {}
    ~Status() { raw->dispose(); }
    IStatus *raw;
    ThrowStatusWrapper w;
};

// Walks the status vector, whose entries are a tag followed by arguments. A gds code entry takes
// two slots (tag, code), a C string takes three (tag, length, pointer), and other tags two. For
// example {gds, 335544721, end} stops at the first entry. True when any gds code is one of the
// listed network, shutdown or bad-handle errors.
bool isConnectionLoss(const IStatus *st)
{
    const intptr_t *v = st->getErrors();
    while (v && v[0] != isc_arg_end) {
        if (v[0] == isc_arg_gds) {
            switch (v[1]) {
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_lost_db_connection:
            case isc_att_shutdown:
            case isc_shutdown:
            case isc_conn_lost:
            case isc_bad_db_handle:
                return true;
            default: break;
            }
            v += 2;
        } else if (v[0] == isc_arg_cstring) {
            v += 3;
        } else {
            v += 2;
        }
    }
    return false;
}

// Only the first entry is checked; a vector that does not start with a gds code yields 0.
int firstCode(const IStatus *st)
{
    const intptr_t *v = st->getErrors();
    return (v && v[0] == isc_arg_gds) ? int(v[1]) : 0;
}

QString statusText(const IStatus *st)
{
    char buf[4096];
    // formatStatus writes at most sizeof buf bytes, so very long error chains are cut to fit.
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, const_cast<IStatus *>(st));
    QString text = QString::fromUtf8(buf).trimmed();
    // Multi-line engine messages become one line, e.g. "msg a\nmsg b" gives "msg a / msg b".
    text.replace(QLatin1Char('\n'), QLatin1String(" / "));
    return text;
}

// Always throws. A statement error caused by a lost connection is reported as a Connection error
// so callers can tell it apart; an explicitly given kind other than Statement is kept.
[[noreturn]] void raise(const FbException &e, const QString &statement,
                        DbError::Kind kind = DbError::Kind::Statement)
{
    const IStatus *st = e.getStatus();
    if (kind == DbError::Kind::Statement && isConnectionLoss(st)) kind = DbError::Kind::Connection;
    throw DbError(kind, statusText(st), statement, firstCode(st));
}

ISC_DATE encodeDate(const QDate &d)
{
    return master()->getUtilInterface()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// Engine time fractions are ten-thousandths of a second, so milliseconds are multiplied by 10: 250
// ms becomes 2500.
ISC_TIME encodeTime(const QTime &t)
{
    return master()->getUtilInterface()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                    unsigned(t.msec() * 10));
}

QDate decodeDate(ISC_DATE d)
{
    unsigned y = 0, m = 0, day = 0;
    master()->getUtilInterface()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

// The reverse of encodeTime: the fraction divided by 10 truncates, so 2567 becomes 256 ms.
QTime decodeTime(ISC_TIME t)
{
    unsigned h = 0, mi = 0, s = 0, frac = 0;
    master()->getUtilInterface()->decodeTime(t, &h, &mi, &s, &frac);
    return QTime(int(h), int(mi), int(s), int(frac / 10));
}

// 10 to the power n by repeated multiplication; n of zero or below gives 1, so pow10(-scale) with
// scale 0 is 1.
std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Text of columns without a character set goes through the Windows-1252 codec; any other charset
// id is read as UTF-8.
QString decodeText(const char *p, unsigned len, unsigned charset)
{
    if (charset == kCharsetNone) return fromWindows1252(p, len);
    return QString::fromUtf8(p, len);
}

// ---------------------------------------------------------------- connection

class FbConnection;

// Owns one engine transaction handle; tra_ becomes null once committed, rolled back or released,
// and isActive() reports exactly that. conn_ is not owned and must outlive the transaction.
class FbTransaction final : public TransactionImpl {
public:
    // tra_ comes already started from FbConnection::begin().
    FbTransaction(FbConnection *conn, ITransaction *tra) : conn_(conn), tra_(tra) {}
    ~FbTransaction() override;
    void commit() override;
    void rollback() override;
    bool isActive() const override { return tra_ != nullptr; }
    std::unique_ptr<QueryImpl> prepare(const ParsedSql &sql, const QString &statementName) override;

    ITransaction *handle() const { return tra_; }
    FbConnection *connection() const { return conn_; }

private:
    FbConnection *conn_;
    ITransaction *tra_;
};

// Holds one attachment and the provider it came from. broken_ records a lost connection seen by
// begin() or by any statement through fail(), and is reset only by a successful open().
class FbConnection final : public ConnectionImpl {
public:
    explicit FbConnection(ConnectionSettings s) : s_(std::move(s)) {}
    ~FbConnection() override { close(); }

    // The parameter block names the user, password and connection charset; isc_dpb_utf8_filename
    // tells the engine the database path that follows is UTF-8, matching toUtf8() below.
    void open() override
    {
        ensureLockFolder();
        Status st;
        IXpbBuilder *dpb = nullptr;
        try {
            IUtil *util = master()->getUtilInterface();
            dpb = util->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0);
            dpb->insertTag(&st.w, isc_dpb_utf8_filename);
            dpb->insertString(&st.w, isc_dpb_user_name, s_.user.toUtf8().constData());
            dpb->insertString(&st.w, isc_dpb_password, s_.password.toUtf8().constData());
            dpb->insertString(&st.w, isc_dpb_lc_ctype, s_.charset.toUtf8().constData());
            if (s_.connectTimeoutSeconds > 0) dpb->insertInt(&st.w, isc_dpb_connect_timeout, s_.connectTimeoutSeconds);
            // A provider left from an earlier open() is reused; close() releases it.
            if (!provider_) provider_ = master()->getDispatcher();
            att_ = provider_->attachDatabase(&st.w, s_.database.toUtf8().constData(), dpb->getBufferLength(&st.w),
                                             dpb->getBuffer(&st.w));
            dpb->dispose();
            dpb = nullptr;
            broken_ = false;
            // The check runs after attaching, since only then does this engine hold, or fail to
            // hold, its lock on the file. The DbError thrown here is not an FbException, so it
            // passes the catch below unchanged.
            if (isEmbeddedDatabase(s_.database) && !embeddedFileHeldExclusively(s_.database)) {
                close();
                throw DbError(DbError::Kind::Connection, embeddedEngineNotExclusiveMessage(),
                              s_.label.isEmpty() ? QStringLiteral("conexão") : s_.label);
            }
        } catch (const FbException &e) {
            // The builder is disposed only if it was not already; dpb is set to null right after
            // the normal dispose for this reason.
            if (dpb) dpb->dispose();
            raise(e, s_.label.isEmpty() ? QStringLiteral("conexão") : s_.label, DbError::Kind::Connection);
        }
    }

    // Safe to call twice and from the destructor: each handle is released once and then set to
    // null.
    void close() override
    {
        if (att_) {
            Status st;
            try {
                att_->detach(&st.w);
            } catch (const FbException &) {
                // a lost connection cannot be detached cleanly: drop it
            }
            // The attachment is released whether or not detach succeeded, so no handle is left
            // behind.
            att_->release();
            att_ = nullptr;
        }
        if (provider_) {
            provider_->release();
            provider_ = nullptr;
        }
    }

    bool isOpen() const override { return att_ != nullptr; }
    bool isBroken() const override { return broken_; }
    void markBroken() { broken_ = true; }

    // Read committed with record versions: a statement reads the latest committed version of a row
    // without waiting on writers. Writers wait for row locks, but at most 15 seconds
    // (isc_tpb_lock_timeout is in seconds), then get a lock error.
    std::unique_ptr<TransactionImpl> begin() override
    {
        Status st;
        IXpbBuilder *tpb = nullptr;
        try {
            tpb = master()->getUtilInterface()->getXpbBuilder(&st.w, IXpbBuilder::TPB, nullptr, 0);
            tpb->insertTag(&st.w, isc_tpb_write);
            tpb->insertTag(&st.w, isc_tpb_read_committed);
            tpb->insertTag(&st.w, isc_tpb_rec_version);
            tpb->insertTag(&st.w, isc_tpb_wait);
            tpb->insertInt(&st.w, isc_tpb_lock_timeout, 15);
            // Requires an open attachment; att_ is used without a check.
            ITransaction *tra = att_->startTransaction(&st.w, tpb->getBufferLength(&st.w), tpb->getBuffer(&st.w));
            tpb->dispose();
            return std::make_unique<FbTransaction>(this, tra);
        } catch (const FbException &e) {
            if (tpb) tpb->dispose();
            // Marked here rather than through fail(), since fail() would raise with a statement
            // label instead of this one.
            if (isConnectionLoss(e.getStatus())) broken_ = true;
            raise(e, QStringLiteral("início de transação"));
        }
    }

    IAttachment *attachment() const { return att_; }
    int dialect() const { return s_.dialect; }

    // Called on any statement error: remembers a lost connection.
    [[noreturn]] void fail(const FbException &e, const QString &statement)
    {
        if (isConnectionLoss(e.getStatus())) broken_ = true;
        raise(e, statement);
    }

private:
    ConnectionSettings s_;
    IProvider *provider_ = nullptr;
    IAttachment *att_ = nullptr;
    bool broken_ = false;
};

// ---------------------------------------------------------------- statement

struct Column {
    // The engine's type codes set the lowest bit to mark a nullable column; masking it off lets
    // type be compared with the plain SQL_* codes.
    unsigned type = 0;      // SQL_* without the nullable bit
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned charset = 0;
    int subType = 0;
    QString name;
};

// A prepared statement bound to one transaction. execute() builds the input message from the bound
// parameters and either opens a cursor (selects) or runs the statement at once; fetch() then fills
// outBuf_ row by row, and isNull()/value()/money() decode the current row from it. release() frees
// all engine handles and is used by both the destructor and a failed constructor.
class FbQuery final : public QueryImpl {
public:
    FbQuery(FbTransaction *owner, const ParsedSql &sql, const QString &name) : QueryImpl(owner, sql, name), tra_(owner)
    {
        FbConnection *conn = owner->connection();
        Status st;
        try {
            const QByteArray text = sql.sql.toUtf8();
            // PREPARE_PREFETCH_METADATA asks the engine to send the metadata with the prepare, so
            // the calls below can answer from it.
            stmt_ = conn->attachment()->prepare(&st.w, owner->handle(), unsigned(text.size()), text.constData(),
                                                unsigned(conn->dialect()), IStatement::PREPARE_PREFETCH_METADATA);
            inMeta_ = stmt_->getInputMetadata(&st.w);
            outMeta_ = stmt_->getOutputMetadata(&st.w);
            type_ = stmt_->getType(&st.w);
            const unsigned n = outMeta_->getCount(&st.w);
            columns_.resize(n);
            for (unsigned i = 0; i < n; ++i) {
                Column &c = columns_[i];
                c.type = outMeta_->getType(&st.w, i) & ~1u;
                c.scale = outMeta_->getScale(&st.w, i);
                c.length = outMeta_->getLength(&st.w, i);
                c.offset = outMeta_->getOffset(&st.w, i);
                c.nullOffset = outMeta_->getNullOffset(&st.w, i);
                c.charset = outMeta_->getCharSet(&st.w, i);
                c.subType = outMeta_->getSubType(&st.w, i);
                const char *alias = outMeta_->getAlias(&st.w, i);
                // A column alias, when the engine reports a non-empty one, wins over the field
                // name; an expression without an alias falls back to its field name.
                c.name = QString::fromUtf8(alias && *alias ? alias : outMeta_->getField(&st.w, i));
            }
            // One buffer sized for the whole output message is reused for every row.
            outBuf_.resize(outMeta_->getMessageLength(&st.w));
            // The parameter count found by the local SQL parser must agree with the engine's;
            // otherwise bound values would go to the wrong slots.
            if (inMeta_->getCount(&st.w) != paramCount())
                usageError(QStringLiteral("o comando tem %1 parâmetros, o analisador achou %2")
                               .arg(inMeta_->getCount(&st.w))
                               .arg(paramCount()));
        } catch (const FbException &e) {
            // Handles taken so far are released before the error leaves, since a constructor that
            // throws never runs the destructor.
            release();
            conn->fail(e, statementName());
        } catch (...) {
            release();
            throw;
        }
        // Reached only on success, after columns_ has its names.
        buildColumnIndex();
    }

    ~FbQuery() override { release(); }

    // Resets the state of any earlier run first, so a statement can be executed again after
    // rebinding.
    void execute() override
    {
        closeCursor();
        hasRow_ = false;
        singleton_ = false;
        affected_ = 0;
        Status st;
        IMessageMetadata *msgMeta = nullptr;
        try {
            std::vector<unsigned char> inBuf;
            msgMeta = buildInput(st, inBuf);
            // Only select statements get a cursor. Others run to completion here, and a statement
            // with output columns writes its single result row into outBuf_ directly.
            const bool select = type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
            if (select) {
                cursor_ = stmt_->openCursor(&st.w, tra_->handle(), msgMeta, inBuf.data(), outMeta_, 0);
            } else {
                const bool hasOutput = !columns_.empty();
                stmt_->execute(&st.w, tra_->handle(), msgMeta, inBuf.data(), hasOutput ? outMeta_ : nullptr,
                               hasOutput ? outBuf_.data() : nullptr);
                // singleton_ lets the next fetch() hand out that one row without asking the
                // engine.
                singleton_ = hasOutput;
                affected_ = qint64(stmt_->getAffectedRecords(&st.w));
            }
            // The message metadata built for this run is released on both paths; the engine needs
            // it only during the call.
            if (msgMeta) msgMeta->release();
        } catch (const FbException &e) {
            if (msgMeta) msgMeta->release();
            tra_->connection()->fail(e, statementName());
        }
    }

    // Returns true while a row is current. A non-select with output yields exactly one row, a
    // non-select without output none; a cursor is closed as soon as it runs out or fails.
    bool fetch() override
    {
        if (singleton_) {
            singleton_ = false;
            hasRow_ = true;
            return true;
        }
        if (!cursor_) {
            hasRow_ = false;
            return false;
        }
        Status st;
        try {
            // Anything other than RESULT_OK (the end of the cursor, RESULT_NO_DATA) leaves the
            // loop and closes the cursor below.
            if (cursor_->fetchNext(&st.w, outBuf_.data()) == IStatus::RESULT_OK) {
                hasRow_ = true;
                return true;
            }
        } catch (const FbException &e) {
            closeCursor();
            tra_->connection()->fail(e, statementName());
        }
        closeCursor();
        hasRow_ = false;
        return false;
    }

    qint64 rowsAffected() const override { return affected_; }

    // Errors while closing are ignored, since the cursor is released and forgotten either way.
    void closeCursor() override
    {
        if (!cursor_) return;
        Status st;
        try {
            cursor_->close(&st.w);
        } catch (const FbException &) {
        }
        if (cursor_) cursor_->release();
        cursor_ = nullptr;
    }

    int columnCount() const override { return int(columns_.size()); }
    QString columnName(int i) const override { return columns_.at(std::size_t(i)).name; }

    bool isNull(int i) const override
    {
        requireRow();
        const Column &c = columns_.at(std::size_t(i));
        // The engine sets the null indicator to a nonzero value for NULL; this reads it without
        // checking the value.
        return *reinterpret_cast<const short *>(outBuf_.data() + c.nullOffset) != 0;
    }

    // Maps the current row's column to a QVariant: NULL gives an invalid QVariant, OCTETS text
    // gives raw bytes, scaled integers give doubles, timestamps give UTC date-times with no zone
    // conversion, and blobs are read from the engine here, within the statement's transaction.
    QVariant value(int i) const override
    {
        requireRow();
        const Column &c = columns_.at(std::size_t(i));
        const unsigned char *p = outBuf_.data() + c.offset;
        if (*reinterpret_cast<const short *>(outBuf_.data() + c.nullOffset) != 0) return QVariant();
        switch (c.type) {
        case SQL_TEXT: {
            // Binary CHAR keeps its full declared length, padding included.
            if (c.charset == kCharsetOctets) return QByteArray(reinterpret_cast<const char *>(p), c.length);
            unsigned len = c.length;
            while (len > 0 && p[len - 1] == ' ') --len;   // CHAR(n) comes blank-padded
            return decodeText(reinterpret_cast<const char *>(p), len, c.charset);
        }
        case SQL_VARYING: {
            // VARCHAR data starts with a two-byte length followed by that many bytes.
            const unsigned len = *reinterpret_cast<const unsigned short *>(p);
            const char *data = reinterpret_cast<const char *>(p + 2);
            if (c.charset == kCharsetOctets) return QByteArray(data, len);
            return decodeText(data, len, c.charset);
        }
        case SQL_SHORT: return scaled(*reinterpret_cast<const ISC_SHORT *>(p), c.scale);
        case SQL_LONG: return scaled(*reinterpret_cast<const ISC_LONG *>(p), c.scale);
        case SQL_INT64: return scaled(*reinterpret_cast<const ISC_INT64 *>(p), c.scale);
        // Float and double columns with a scale (NUMERIC stored as floating point) are rounded to
        // that scale, so a float 1.1 read as 1.100000023 comes back as 1.1 for scale -2.
        case SQL_FLOAT: return roundToScale(double(*reinterpret_cast<const float *>(p)), c.scale);
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return roundToScale(*reinterpret_cast<const double *>(p), c.scale);
        case SQL_TIMESTAMP: {
            const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(p);
            return QDateTime(decodeDate(ts->timestamp_date), decodeTime(ts->timestamp_time), Qt::UTC);
        }
        case SQL_TYPE_DATE: return decodeDate(*reinterpret_cast<const ISC_DATE *>(p));
        case SQL_TYPE_TIME: return decodeTime(*reinterpret_cast<const ISC_TIME *>(p));
        // BOOLEAN is one byte; any nonzero value is true.
        case SQL_BOOLEAN: return bool(*p);
        case SQL_BLOB: return readBlob(*reinterpret_cast<const ISC_QUAD *>(p), c);
        default:
            // usageError ends the function by throwing for any type not handled above.
            usageError(QStringLiteral("tipo de coluna %1 não suportado (%2)").arg(c.type).arg(c.name));
        }
    }

    // Integer columns convert to Money straight from their scaled value, without going through a
    // double; for example 12345 with scale -2 stays exactly 123.45. Other types go through value()
    // and moneyFromVariant.
    Money money(int i) const override
    {
        requireRow();
        const Column &c = columns_.at(std::size_t(i));
        const unsigned char *p = outBuf_.data() + c.offset;
        if (*reinterpret_cast<const short *>(outBuf_.data() + c.nullOffset) != 0) return Money();
        switch (c.type) {
        case SQL_SHORT: return Money::fromScaled(*reinterpret_cast<const ISC_SHORT *>(p), c.scale);
        case SQL_LONG: return Money::fromScaled(*reinterpret_cast<const ISC_LONG *>(p), c.scale);
        case SQL_INT64: return Money::fromScaled(*reinterpret_cast<const ISC_INT64 *>(p), c.scale);
        default: return moneyFromVariant(value(i));
        }
    }

private:
    // Turns a stored integer and its scale into a value: scale 0 gives 12345, scale 2 gives 12345
    // × 100 = 1234500, and scale -2 gives the double 123.45.
    static QVariant scaled(std::int64_t v, int scale)
    {
        if (scale == 0) return QVariant(qint64(v));
        if (scale > 0) return QVariant(qint64(v * pow10(scale)));
        return QVariant(double(v) / double(pow10(-scale)));
    }

    static QVariant roundToScale(double v, int scale)
    {
        // Non-finite values (infinity, NaN) are returned untouched, as rounding them would change
        // nothing useful.
        if (scale < 0 && std::isfinite(v)) {
            const double p = double(pow10(-scale));
            v = std::round(v * p) / p;
        }
        return QVariant(v);
    }

    void requireRow() const
    {
        // isNull(), value() and money() may only be used after fetch() has returned true.
        if (!hasRow_) usageError(QStringLiteral("nenhuma linha corrente"));
    }

    // Reads the blob in chunks of up to 32 KiB; RESULT_SEGMENT means the buffer held only part of
    // a segment and more follows. Text blobs of any charset but OCTETS are decoded like text
    // columns; other blobs come back as bytes.
    QVariant readBlob(ISC_QUAD id, const Column &c) const
    {
        Status st;
        IBlob *blob = nullptr;
        QByteArray data;
        try {
            blob = tra_->connection()->attachment()->openBlob(&st.w, tra_->handle(), &id, 0, nullptr);
            char buf[32768];
            for (;;) {
                unsigned got = 0;
                const int rc = blob->getSegment(&st.w, sizeof buf, buf, &got);
                if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
                    data.append(buf, got);
                    continue;
                }
                break;
            }
            // A blob closed without error is released by close(), so blob is cleared and not
            // released again.
            blob->close(&st.w);
            blob = nullptr;
        } catch (const FbException &e) {
            if (blob) blob->release();
            tra_->connection()->fail(e, statementName());
        }
        if (c.subType == isc_blob_text && c.charset != kCharsetOctets)
            return decodeText(data.constData(), unsigned(data.size()), c.charset);
        return data;
    }

    // Creates a blob in the statement's transaction, writes the data in segments of at most 32000
    // bytes, and returns its id for the input message. Errors throw FbException through st; the
    // blob is released before the exception leaves. Empty data makes an empty blob.
    ISC_QUAD writeBlob(Status &st, const QByteArray &data)
    {
        ISC_QUAD id;
        IBlob *blob = tra_->connection()->attachment()->createBlob(&st.w, tra_->handle(), &id, 0, nullptr);
        try {
            qsizetype pos = 0;
            while (pos < data.size()) {
                const unsigned chunk = unsigned(std::min<qsizetype>(data.size() - pos, 32000));
                blob->putSegment(&st.w, chunk, data.constData() + pos);
                pos += chunk;
            }
            blob->close(&st.w);
        } catch (...) {
            blob->release();
            throw;
        }
        return id;
    }

    // The message sent to the engine: every parameter takes the type that
    // carries its bound value best; the engine converts to the column's type.
    IMessageMetadata *buildInput(Status &st, std::vector<unsigned char> &buf)
    {
        const unsigned n = unsigned(paramCount());
        if (n == 0) return nullptr;
        struct Plan {
            unsigned type;
            int scale = 0;
            unsigned length = 0;
            unsigned charset = 0;
            int subType = 0;
            bool null = false;
            // bytes, i, d and ts hold the value for the type the plan ends with; only the field
            // for that type is written to the message.
            QByteArray bytes;       // text or blob content
            std::int64_t i = 0;     // integer content
            double d = 0;
            ISC_TIMESTAMP ts{};
        };
        std::vector<Plan> plans(n);
        for (unsigned k = 0; k < n; ++k) {
            const QVariant &v = paramValue(k);
            Plan &p = plans[k];
            const unsigned declared = inMeta_->getType(&st.w, k) & ~1u;
            const int dScale = inMeta_->getScale(&st.w, k);
            const unsigned dCharset = inMeta_->getCharSet(&st.w, k);
            p.type = declared;
            p.scale = dScale;
            p.length = inMeta_->getLength(&st.w, k);
            p.charset = dCharset;
            p.subType = inMeta_->getSubType(&st.w, k);
            const bool declaredInt = declared == SQL_SHORT || declared == SQL_LONG || declared == SQL_INT64;
            const bool declaredText = declared == SQL_TEXT || declared == SQL_VARYING;
            const bool declaredFloat = declared == SQL_DOUBLE || declared == SQL_FLOAT || declared == SQL_D_FLOAT;

            // Text goes to a blob column as blob content and anywhere else as a VARCHAR of exactly
            // its byte length, at least 1 so an empty string still has a valid declared length.
            auto asText = [&](const QByteArray &bytes, unsigned charset) {
                if (declared == SQL_BLOB) {
                    p.type = SQL_BLOB;
                    p.bytes = bytes;
                    return;
                }
                p.type = SQL_VARYING;
                p.scale = 0;
                p.charset = charset;
                p.bytes = bytes;
                p.length = unsigned(std::max<qsizetype>(bytes.size(), 1));
            };
            // Strings are encoded for the parameter's declared charset: Windows-1252 for NONE, raw
            // UTF-8 bytes for OCTETS, and UTF-8 for every other charset.
            auto asString = [&](const QString &s) {
                if (dCharset == kCharsetNone) asText(toWindows1252(s), kCharsetNone);
                else if (dCharset == kCharsetOctets) asText(s.toUtf8(), kCharsetOctets);
                else asText(s.toUtf8(), kCharsetUtf8);
            };
            auto asDouble = [&](double d) {
                p.type = SQL_DOUBLE;
                p.scale = 0;
                p.length = sizeof(double);
                p.d = d;
            };
            // The value is already in the column's units: for scale -2, 12.34 arrives as 1234.
            auto asScaledInt = [&](std::int64_t scaledValue) {
                // keeps the declared integer type and scale; the value is already scaled
                const std::int64_t lim = declared == SQL_SHORT ? std::numeric_limits<ISC_SHORT>::max()
                                         : declared == SQL_LONG ? std::numeric_limits<ISC_LONG>::max()
                                                                : std::numeric_limits<std::int64_t>::max();
                // For SMALLINT the bound is 32767: 40000 at scale -2 does not fit and is sent as
                // the double 400.00, which the engine's own conversion then checks.
                if (scaledValue > lim || scaledValue < -lim - 1) {
                    // out of the column's range: let the engine report the overflow
                    asDouble(double(scaledValue) / double(pow10(-dScale)));
                    return;
                }
                p.i = scaledValue;
            };
            auto asTimestamp = [&](const QDate &d, const QTime &t) {
                // DATE and TIME columns receive only their own part; any other column gets a full
                // timestamp.
                if (declared == SQL_TYPE_DATE) {
                    p.type = SQL_TYPE_DATE;
                    p.ts.timestamp_date = encodeDate(d);
                    return;
                }
                if (declared == SQL_TYPE_TIME) {
                    p.type = SQL_TYPE_TIME;
                    p.ts.timestamp_time = encodeTime(t);
                    return;
                }
                p.type = SQL_TIMESTAMP;
                p.scale = 0;
                p.ts.timestamp_date = encodeDate(d);
                p.ts.timestamp_time = encodeTime(t);
            };

            if (v.isNull()) {
                p.null = true;
                // A NULL for a blob or array column is sent as a null one-byte VARCHAR, so no blob
                // has to be created.
                if (declared == SQL_BLOB || declared == SQL_ARRAY) p.type = SQL_VARYING, p.length = 1, p.charset = 0;
                continue;
            }
            const int t = v.userType();
            if (t == qMetaTypeId<Money>()) {
                const Money m = v.value<Money>();
                // Money sent to an integer column keeps its exact scaled value; to text or a blob,
                // a decimal string with four places; to any other type, a double.
                if (declaredInt) asScaledInt(m.toScaled(dScale));
                else if (declaredText || declared == SQL_BLOB) asString(m.toDecimalString(4));
                else asDouble(m.toDouble());
                continue;
            }
            switch (t) {
            case QMetaType::QString: asString(v.toString()); break;
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong: {
                const std::int64_t i = v.toLongLong();
                // Integers go exactly into integer columns of scale 0 or below: 5 bound to a
                // column of scale -2 is sent as 500. Integer columns with a positive scale take
                // the double path.
                if (declaredInt && dScale <= 0) asScaledInt(i * pow10(-dScale));
                else if (declaredText || declared == SQL_BLOB) asString(QString::number(i));
                else asDouble(double(i));
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = v.toDouble();
                // A double bound to a scaled integer column is rounded to the nearest step: 12.345
                // at scale -2 becomes llround(1234.5) = 1235. At scale 0 it is sent as a double
                // and converted by the engine.
                if (declaredInt && dScale < 0) asScaledInt(std::llround(d * double(pow10(-dScale))));
                else if (declaredText || declared == SQL_BLOB) asString(QString::number(d, 'g', 17));
                else asDouble(d);
                break;
            }
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                if (declaredText) asString(d.toString(Qt::ISODate));
                else asTimestamp(d, QTime(0, 0));
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                if (declaredText) asString(dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                else asTimestamp(dt.date(), dt.time());
                break;
            }
            case QMetaType::QTime: {
                const QTime tm = v.toTime();
                if (declaredText) asString(tm.toString(QStringLiteral("hh:mm:ss")));
                else asTimestamp(QDate(1899, 12, 30), tm);
                break;
            }
            // Byte arrays are sent as OCTETS text, or as blob content for a blob column.
            case QMetaType::QByteArray: asText(v.toByteArray(), kCharsetOctets); break;
            default: usageError(QStringLiteral("tipo de valor não suportado: %1").arg(QString::fromLatin1(v.typeName())));
            }
            (void)declaredFloat;
        }

        IMetadataBuilder *b = inMeta_->getBuilder(&st.w);
        IMessageMetadata *meta = nullptr;
        try {
            for (unsigned k = 0; k < n; ++k) {
                const Plan &p = plans[k];
                // Every parameter is marked nullable (bit 1) so the message has a null indicator
                // for it. Types kept from the declaration keep their declared length and scale,
                // since the builder starts from inMeta_.
                b->setType(&st.w, k, p.type | 1u);
                if (p.type == SQL_VARYING || p.type == SQL_TEXT) {
                    b->setCharSet(&st.w, k, p.charset);
                    b->setLength(&st.w, k, p.length);
                    b->setScale(&st.w, k, 0);
                } else if (p.type == SQL_DOUBLE) {
                    b->setLength(&st.w, k, sizeof(double));
                    b->setScale(&st.w, k, 0);
                } else if (p.type == SQL_TIMESTAMP) {
                    b->setLength(&st.w, k, sizeof(ISC_TIMESTAMP));
                    b->setScale(&st.w, k, 0);
                } else if (p.type == SQL_BLOB) {
                    b->setLength(&st.w, k, sizeof(ISC_QUAD));
                    b->setSubType(&st.w, k, p.subType);
                    // Only text blobs carry a charset; binary blobs keep the builder's default.
                    if (p.subType == isc_blob_text) b->setCharSet(&st.w, k, p.charset);
                }
            }
            meta = b->getMetadata(&st.w);
            b->release();
            b = nullptr;
            // The message buffer starts zeroed, so padding and unused bytes have a fixed value.
            buf.assign(meta->getMessageLength(&st.w), 0);
            for (unsigned k = 0; k < n; ++k) {
                const Plan &p = plans[k];
                unsigned char *dst = buf.data() + meta->getOffset(&st.w, k);
                *reinterpret_cast<short *>(buf.data() + meta->getNullOffset(&st.w, k)) = p.null ? -1 : 0;
                if (p.null) continue;
                switch (p.type) {
                case SQL_VARYING:
                    *reinterpret_cast<unsigned short *>(dst) = static_cast<unsigned short>(p.bytes.size());
                    std::memcpy(dst + 2, p.bytes.constData(), std::size_t(p.bytes.size()));
                    break;
                case SQL_SHORT: *reinterpret_cast<ISC_SHORT *>(dst) = ISC_SHORT(p.i); break;
                case SQL_LONG: *reinterpret_cast<ISC_LONG *>(dst) = ISC_LONG(p.i); break;
                case SQL_INT64: *reinterpret_cast<ISC_INT64 *>(dst) = p.i; break;
                case SQL_DOUBLE: *reinterpret_cast<double *>(dst) = p.d; break;
                case SQL_TIMESTAMP: *reinterpret_cast<ISC_TIMESTAMP *>(dst) = p.ts; break;
                case SQL_TYPE_DATE: *reinterpret_cast<ISC_DATE *>(dst) = p.ts.timestamp_date; break;
                case SQL_TYPE_TIME: *reinterpret_cast<ISC_TIME *>(dst) = p.ts.timestamp_time; break;
                // Blobs are created now, in the statement's transaction, when the message is
                // filled; a later failure leaves them unreferenced.
                case SQL_BLOB: *reinterpret_cast<ISC_QUAD *>(dst) = writeBlob(st, p.bytes); break;
                default: break;
                }
            }
        } catch (...) {
            if (b) b->release();
            if (meta) meta->release();
            throw;
        }
        return meta;
    }

    // Closes any open cursor before freeing the statement and its metadata, then clears the
    // pointers so a second call does nothing.
    void release()
    {
        closeCursor();
        if (inMeta_) inMeta_->release();
        if (outMeta_) outMeta_->release();
        if (stmt_) stmt_->release();
        inMeta_ = outMeta_ = nullptr;
        stmt_ = nullptr;
    }

    // Not owned; the transaction must outlive the query.
    FbTransaction *tra_;
    IStatement *stmt_ = nullptr;
    IMessageMetadata *inMeta_ = nullptr;
    IMessageMetadata *outMeta_ = nullptr;
    IResultSet *cursor_ = nullptr;
    unsigned type_ = 0;
    std::vector<Column> columns_;
    std::vector<unsigned char> outBuf_;
    bool hasRow_ = false;
    // True between execute() of a non-select with output and the first fetch() after it.
    bool singleton_ = false;
    qint64 affected_ = 0;
};

// Any transaction still active is rolled back when its owner drops it without commit or rollback.
// Cursors are closed first; errors are swallowed because a destructor must not throw, and the
// handle is released so it does not linger.
FbTransaction::~FbTransaction()
{
    if (tra_) {
        closeCursors();
        Status st;
        try {
            tra_->rollback(&st.w);
        } catch (const FbException &) {
            tra_->release();
        }
        tra_ = nullptr;
    }
}

// On success the engine releases the handle itself; on failure the work is rolled back (or
// released if even that fails) and the error is raised. Either way the transaction is no longer
// active afterwards.
void FbTransaction::commit()
{
    if (!tra_) throw DbError(DbError::Kind::Usage, QStringLiteral("transação encerrada"), QStringLiteral("commit"));
    // Open cursors of this transaction are closed before commit.
    closeCursors();
    Status st;
    try {
        tra_->commit(&st.w);   // releases the handle on success
        tra_ = nullptr;
    } catch (const FbException &e) {
        // the work stays uncommitted: roll it back and report
        try {
            tra_->rollback(&st.w);
        } catch (const FbException &) {
            tra_->release();
        }
        tra_ = nullptr;
        conn_->fail(e, QStringLiteral("commit"));
    }
}

// Calling it on a finished transaction does nothing. A failed rollback still releases the handle
// and marks the transaction finished before the error is raised.
void FbTransaction::rollback()
{
    if (!tra_) return;
    closeCursors();
    Status st;
    try {
        tra_->rollback(&st.w);
        tra_ = nullptr;
    } catch (const FbException &e) {
        tra_->release();
        tra_ = nullptr;
        conn_->fail(e, QStringLiteral("rollback"));
    }
}

std::unique_ptr<QueryImpl> FbTransaction::prepare(const ParsedSql &sql, const QString &statementName)
{
    return std::make_unique<FbQuery>(this, sql, statementName);
}

} // namespace

// The only way to get this back end's connection; it starts closed until open() is called.
std::unique_ptr<ConnectionImpl> makeFirebirdConnection(const ConnectionSettings &s)
{
    return std::make_unique<FbConnection>(s);
}

} // namespace zol::data::detail

namespace zol::data {

namespace {

// Opens a short-lived attachment for administration: create or attach, then drop or detach at
// once. forcedWrites below 0 leaves that setting unchanged; dialect, page size and default charset
// are sent only when creating. The connection charset is always UTF8 here.
void withAttachment(const ConnectionSettings &s, bool create, const QString &charset, int pageSize, int forcedWrites,
                    bool drop = false)
{
    using namespace detail;
    ensureLockFolder();
    Status st;
    IXpbBuilder *dpb = nullptr;
    IProvider *prov = master()->getDispatcher();
    try {
        dpb = master()->getUtilInterface()->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertTag(&st.w, isc_dpb_utf8_filename);
        dpb->insertString(&st.w, isc_dpb_user_name, s.user.toUtf8().constData());
        dpb->insertString(&st.w, isc_dpb_password, s.password.toUtf8().constData());
        dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8");
        if (create) {
            dpb->insertInt(&st.w, isc_dpb_sql_dialect, s.dialect);
            dpb->insertInt(&st.w, isc_dpb_page_size, pageSize);
            dpb->insertString(&st.w, isc_dpb_set_db_charset, charset.toUtf8().constData());
        }
        if (forcedWrites >= 0) dpb->insertInt(&st.w, isc_dpb_force_write, forcedWrites);
        if (s.connectTimeoutSeconds > 0) dpb->insertInt(&st.w, isc_dpb_connect_timeout, s.connectTimeoutSeconds);
        IAttachment *att = create ? prov->createDatabase(&st.w, s.database.toUtf8().constData(),
                                                         dpb->getBufferLength(&st.w), dpb->getBuffer(&st.w))
                                  : prov->attachDatabase(&st.w, s.database.toUtf8().constData(),
                                                         dpb->getBufferLength(&st.w), dpb->getBuffer(&st.w));
        dpb->dispose();
        dpb = nullptr;
        // After a successful dropDatabase or detach the attachment is released. On failure, the
        // attachment made is not released in the catch.
        if (drop) att->dropDatabase(&st.w);
        else att->detach(&st.w);
        att->release();
        prov->release();
    } catch (const FbException &e) {
        if (dpb) dpb->dispose();
        prov->release();
        raise(e, create ? QStringLiteral("criação do banco") : QStringLiteral("configuração do banco"),
              DbError::Kind::Connection);
    }
}

} // namespace

void Database::createFirebirdDatabase(const ConnectionSettings &settings, const QString &defaultCharset,
                                      int pageSize, bool forcedWrites)
{
    // Creates the database with the given page size and default charset, setting forced writes,
    // then detaches at once.
    withAttachment(settings, true, defaultCharset, pageSize, forcedWrites ? 1 : 0);
}

void Database::setFirebirdForcedWrites(const ConnectionSettings &settings, bool on)
{
    // Attaches only to change the forced-writes flag on an existing database, then detaches.
    withAttachment(settings, false, QString(), 0, on ? 1 : 0);
}

void Database::dropFirebirdDatabase(const ConnectionSettings &settings)
{
    // Attaches without changing forced writes and drops the database.
    withAttachment(settings, false, QString(), 0, -1, true);
}

} // namespace zol::data
