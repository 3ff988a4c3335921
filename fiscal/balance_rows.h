#pragma once
// Balance rows typed by hand (BALANCO_NOTA_FISCAL): the entry and exit notes
// of vehicles whose notes were issued elsewhere or before the system, with
// the fiscal flags of the vehicle's deal sheet that follow them.

#include "common/money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::data {
class Database;
}

namespace zol::fiscal {

// The boxes of the "Implatar" tab as typed.
struct BalanceBoxes {
    QString id, ficha, plate, possessor;
    QString entryNumber, entryDate, entryCfop, entryIcms, entryValue, entryKey;
    QString exitNumber, exitDate, exitCfop, exitIcms, exitValue, exitKey;
};

// The box a check names, for the window to put the focus on.
enum class BalanceBox {
    Plate, EntryNumber, EntryDate, EntryCfop, EntryIcms, EntryValue, EntryKey,
    ExitNumber, ExitDate, ExitCfop, ExitIcms, ExitValue, ExitKey,
};

struct BalanceCheckFailure {
    QString message;
    BalanceBox box;
};

// The checks of a save or delete, in order; the first failure, or nothing
// when the boxes may be written. Besides the empty boxes it refuses a key
// that is not 44 digits, an impossible date or amount and a CFOP that is no
// number, each naming its box.
std::optional<BalanceCheckFailure> checkBalanceBoxes(const BalanceBoxes &boxes);

// One row as stored.
struct BalanceRow {
    qint64 id = 0;                 // 0: not yet written
    std::optional<qint64> ficha;   // none: no deal sheet is touched
    QString plate, possessor;
    QString entryNumber, entryKey;
    QDate entryDate;
    std::optional<int> entryCfop;
    Money entryIcms, entryValue;
    QString exitNumber, exitKey;
    QDate exitDate;                // invalid: the vehicle is still in stock
    std::optional<int> exitCfop;
    Money exitIcms, exitValue;
};

// Boxes that passed checkBalanceBoxes as the row to write ("EMPRESA" when no
// possessor is chosen; the plate in its stored form).
BalanceRow balanceRowFromBoxes(const BalanceBoxes &boxes);

enum class NoteSide { Entry, Exit };

// What an NF-e file (nfeProc or NFe, as suppliers e-mail them) puts in the
// boxes of one note, for the user to review and save.
struct NoteFromXml {
    NoteSide side = NoteSide::Entry;   // exit when the store issued it
    QString number, date, cfop, icms, value, key, plate;   // as typed in the boxes
};
// Checks the file with the NF-e component (schema and signature) and reads
// it. A file that fails the check, or that the store neither issued nor
// received, gives the message to show in *error and nothing.
std::optional<NoteFromXml> readNoteXml(const QByteArray &xml, const QString &storeCnpj, QString *error);

struct BalanceTotals {
    Money credit, debit;   // entry ICMS, exit ICMS
    Money balance() const { return credit - debit; }
};
BalanceTotals totalsOf(const QList<BalanceRow> &rows);

// BALANCO_NOTA_FISCAL.TBN_ID is a SMALLINT: past this no row can be added.
inline constexpr qint64 kLastBalanceId = 32767;

class BalanceRows {
public:
    explicit BalanceRows(data::Database &store) : store_(store) {}

    // Older stores lack TBN_FICHA, TBN_CFOP_E and TBN_CFOP_S: adds them.
    void ensureColumns();
    // "EMPRESA", then every possessor name of BAIEIRO by name.
    QStringList possessorNames();

    // Writes the row (a new one when its id is 0) and, in the same
    // transaction, the fiscal flags of its deal sheet when it has one.
    // Returns the row's id. Throws DbError past the last id and
    // data::RowNotFound when the row to update is gone.
    qint64 save(const BalanceRow &row);
    // Deletes the row and resets the flags of the deal sheet, in one
    // transaction. Throws data::RowNotFound when the row is gone.
    void remove(qint64 id, std::optional<qint64> ficha);
    BalanceRow read(qint64 id);

    // Whole days from..to (both included) of the entry or exit date.
    QList<BalanceRow> byPeriod(NoteSide side, const QDate &from, const QDate &to);
    QList<BalanceRow> byNumber(NoteSide side, const QString &number);
    QList<BalanceRow> byPlate(const QString &plate);
    bool entryNumberExists(const QString &number);

private:
    QList<BalanceRow> select(const QString &where, const QString &order, const QString &what,
                             const QList<std::pair<QString, QVariant>> &binds);
    data::Database &store_;
};

} // namespace zol::fiscal
