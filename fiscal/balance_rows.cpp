/*
 * Keeps the rows of BALANCO_NOTA_FISCAL that pair a vehicle's entry invoice with its exit invoice.
 * It checks the editing boxes' text and turns it into a BalanceRow, reads an NF-e XML file into
 * box texts, and stores, deletes and searches rows through BalanceRows. An edit goes from
 * checkBalanceBoxes to balanceRowFromBoxes to BalanceRows::save, which inserts when the row id is
 * 0 and updates otherwise. In the same transaction, save mirrors the row's ICMS onto its
 * FICHA_AUTOMOVEL sheet. On a store lacking TBN_FICHA, TBN_CFOP_E and TBN_CFOP_S, ensureColumns
 * has to run before save or fromQuery use them.
 */
#include "fiscal/balance_rows.h"

#include "common/key_filters.h"
#include "common/money_text.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "data/schema_columns.h"
#include "data/schema_upgrade.h"
#include "fiscal/invoice_rules.h"
#include "nfe/nfe_check.h"

#include <QtCore/QHash>
#include <QtCore/QXmlStreamReader>

namespace zol::fiscal {

using data::Query;
using data::Transaction;

namespace {

const QString kEmpresa = QStringLiteral("EMPRESA");

bool isKey(const QString &text)
{
    // A key is exactly 44 characters, each a digit; spaces or punctuation make it fail, which is
    // why callers trim first.
    if (text.size() != 44) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

bool isNumber(const QString &text)
{
    // Text beyond int range also fails, since toInt then reports no success.
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

std::optional<int> cfopOf(const QString &text)
{
    bool ok = false;
    // Empty or unreadable text gives no CFOP, which save writes as NULL.
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

Money amountOf(const QString &text)
{
    // An empty box is zero. Text that parseMoneyText rejects also becomes zero here;
    // checkBalanceBoxes reports such text with a message.
    return text.trimmed().isEmpty() ? Money() : parseMoneyText(text).value_or(Money());
}

// A searched value longer than its column matches no row (Firebird refuses
// to compare it at all).
bool fitsColumn(const QString &value, const char *column)
{
    const int width = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("BALANCO_NOTA_FISCAL"), QLatin1String(column));
    // Width 0, a column unknown to the compiled schema, accepts any length. For a column declared
    // 10 wide, an 11-character value returns false, and the caller then answers "no rows" without
    // querying.
    return width <= 0 || value.size() <= width;
}

// Invalid dates, including those of empty boxes, are written as NULL rather than as an invalid
// QDate.
QVariant dateOrNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant intOrNull(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }

BalanceRow fromQuery(const Query &q)
{
    BalanceRow r;
    r.id = q.integer(QStringLiteral("TBN_ID"));
    // TBN_FICHA and the two CFOP columns may be NULL; they then stay unset in the row instead of
    // becoming 0.
    if (!q.isNull(QStringLiteral("TBN_FICHA"))) r.ficha = q.integer(QStringLiteral("TBN_FICHA"));
    r.plate = q.text(QStringLiteral("TBN_PLACA")).trimmed();
    r.possessor = q.text(QStringLiteral("TBN_PROPRIETARIO")).trimmed();
    r.entryNumber = q.text(QStringLiteral("TBN_N_NOTA_ENTRADA")).trimmed();
    r.entryDate = q.date(QStringLiteral("TBN_DATA_ENTRADA"));
    if (!q.isNull(QStringLiteral("TBN_CFOP_E"))) r.entryCfop = int(q.integer(QStringLiteral("TBN_CFOP_E")));
    // Amounts are read as numbers and converted through double into Money.
    r.entryIcms = Money::fromDouble(q.number(QStringLiteral("TBN_ICMS_ENTRADA")));
    r.entryValue = Money::fromDouble(q.number(QStringLiteral("TBN_VLR_ENTRADA")));
    r.entryKey = q.text(QStringLiteral("TBN_CHAVE_NF_E")).trimmed();
    r.exitNumber = q.text(QStringLiteral("TBN_N_NOTA_SAIDA")).trimmed();
    r.exitDate = q.date(QStringLiteral("TBN_DATA_SAIDA"));
    if (!q.isNull(QStringLiteral("TBN_CFOP_S"))) r.exitCfop = int(q.integer(QStringLiteral("TBN_CFOP_S")));
    r.exitIcms = Money::fromDouble(q.number(QStringLiteral("TBN_ICMS_SAIDA")));
    r.exitValue = Money::fromDouble(q.number(QStringLiteral("TBN_VLR_SAIDA")));
    r.exitKey = q.text(QStringLiteral("TBN_CHAVE_NF_S")).trimmed();
    return r;
}

// The deal sheet's fiscal flags: "SIM" with the ICMS of both notes, or
// "NÃO" and zeros.
void writeFlags(Transaction &t, qint64 ficha, bool hasNfe, Money credit, Money debit)
{
    // Runs in the caller's transaction, so the flags are committed together with the balance-row
    // change or not at all.
    Query q(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_POSSUI_NFE = :TFA_POSSUI_NFE, TFA_CREDITO_ICMS = :TFA_CREDITO_ICMS, "
                              "TFA_DEBITO_ICMS = :TFA_DEBITO_ICMS where TFA_ID = :TFA_ID"),
            QStringLiteral("indicadores fiscais da ficha"));
    q.bind(QStringLiteral("TFA_POSSUI_NFE"), hasNfe ? QStringLiteral("SIM") : QStringLiteral("NÃO"))
        .bind(QStringLiteral("TFA_CREDITO_ICMS"), credit)
        .bind(QStringLiteral("TFA_DEBITO_ICMS"), debit)
        .bind(QStringLiteral("TFA_ID"), ficha)
        .exec();
}

} // namespace

std::optional<BalanceCheckFailure> checkBalanceBoxes(const BalanceBoxes &b)
{
    using B = BalanceBox;
    // Checks run in a fixed order and the first failure wins, returning its message and the box
    // that should take focus.
    auto empty = [](const QString &s) { return s.trimmed().isEmpty(); };
    const QList<std::tuple<bool, QString, BalanceBox>> entry = {
        {empty(b.plate), QStringLiteral("Favor informar a placa !"), B::Plate},
        {empty(b.entryNumber), QStringLiteral("Favor informar o número da nota de entrada !"), B::EntryNumber},
        {empty(b.entryDate), QStringLiteral("Favor informar a data de entrada da nota !"), B::EntryDate},
        {empty(b.entryCfop), QStringLiteral("Favor informar o CFOP da nota de entrada !"), B::EntryCfop},
        {empty(b.entryIcms), QStringLiteral("Favor informar o ICMS de entrada !"), B::EntryIcms},
        {empty(b.entryValue), QStringLiteral("Favor informar o valor da nota de entrada !"), B::EntryValue},
        {empty(b.entryKey), QStringLiteral("Favor informar o campo chave da nota !"), B::EntryKey},
        {!isKey(b.entryKey.trimmed()), QStringLiteral("Favor conferir a chave da nota!"), B::EntryKey},
    };
    // An empty key reports the "informar" message, because its entry comes before the 44-digit
    // test in the list.
    for (const auto &[failed, message, box] : entry)
        if (failed) return BalanceCheckFailure{message, box};
    // Exit boxes are required only once an exit number is typed. Whatever is typed in the other
    // exit boxes is still validated in the list below.
    const bool withExit = !empty(b.exitNumber);
    if (withExit) {
        const QList<std::tuple<bool, QString, BalanceBox>> exit = {
            {empty(b.exitDate), QStringLiteral("Favor informar a data da nota de saída !"), B::ExitDate},
            {empty(b.exitCfop), QStringLiteral("Favor informar o CFOP da nota de saída !"), B::ExitCfop},
            {empty(b.exitIcms), QStringLiteral("Favor informar o ICMS da nota de saída !"), B::ExitIcms},
            {empty(b.exitValue), QStringLiteral("Favor informar o valor da nota de saída !"), B::ExitValue},
            {empty(b.exitKey), QStringLiteral("Favor informar o campo chave da nota !"), B::ExitKey},
            {!isKey(b.exitKey.trimmed()), QStringLiteral("Favor conferir a chave da nota!"), B::ExitKey},
        };
        for (const auto &[failed, message, box] : exit)
            if (failed) return BalanceCheckFailure{message, box};
    }
    // what passed the checks must also be something that can be written
    auto badDate = [](const QString &s) {
        // Text that cannot be read fails, as does non-empty text that reads as an invalid date.
        const auto d = parseTypedDate(s);
        return !d || (!s.trimmed().isEmpty() && !d->isValid());
    };
    // Empty amounts pass; amountOf stores them as zero.
    auto badAmount = [](const QString &s) { return !s.trimmed().isEmpty() && !parseMoneyText(s); };
    // The entry CFOP must read as a number, while the exit CFOP is tested only when typed.
    const QList<std::tuple<bool, QString, BalanceBox>> values = {
        {!isNumber(b.entryCfop.trimmed()), QStringLiteral("CFOP da nota de entrada inválido !"), B::EntryCfop},
        {badDate(b.entryDate), QStringLiteral("Data da nota de entrada inválida !"), B::EntryDate},
        {badAmount(b.entryIcms), QStringLiteral("ICMS da nota de entrada inválido !"), B::EntryIcms},
        {badAmount(b.entryValue), QStringLiteral("Valor da nota de entrada inválido !"), B::EntryValue},
        {!empty(b.exitCfop) && !isNumber(b.exitCfop.trimmed()), QStringLiteral("CFOP da nota de saída inválido !"), B::ExitCfop},
        {badDate(b.exitDate), QStringLiteral("Data da nota de saída inválida !"), B::ExitDate},
        {badAmount(b.exitIcms), QStringLiteral("ICMS da nota de saída inválido !"), B::ExitIcms},
        {badAmount(b.exitValue), QStringLiteral("Valor da nota de saída inválido !"), B::ExitValue},
    };
    for (const auto &[failed, message, box] : values)
        if (failed) return BalanceCheckFailure{message, box};
    return std::nullopt;
}

BalanceRow balanceRowFromBoxes(const BalanceBoxes &b)
{
    BalanceRow r;
    // An empty or non-numeric id box gives 0, which makes save insert a new row.
    r.id = b.id.trimmed().toLongLong();
    bool ok = false;
    // The sheet link is kept only when the box holds a number; otherwise the row has no ficha and
    // save leaves FICHA_AUTOMOVEL untouched.
    const qint64 ficha = b.ficha.trimmed().toLongLong(&ok);
    if (ok) r.ficha = ficha;
    r.plate = storedPlate(b.plate);
    // An empty possessor box means the store itself, stored as "EMPRESA".
    r.possessor = b.possessor.trimmed().isEmpty() ? kEmpresa : b.possessor.trimmed();
    r.entryNumber = b.entryNumber.trimmed();
    // An unreadable date becomes an invalid QDate, which save writes as NULL.
    r.entryDate = parseTypedDate(b.entryDate).value_or(QDate());
    r.entryCfop = cfopOf(b.entryCfop);
    r.entryIcms = amountOf(b.entryIcms);
    r.entryValue = amountOf(b.entryValue);
    r.entryKey = b.entryKey.trimmed();
    r.exitNumber = b.exitNumber.trimmed();
    r.exitDate = parseTypedDate(b.exitDate).value_or(QDate());
    r.exitCfop = cfopOf(b.exitCfop);
    r.exitIcms = amountOf(b.exitIcms);
    r.exitValue = amountOf(b.exitValue);
    r.exitKey = b.exitKey.trimmed();
    return r;
}

std::optional<NoteFromXml> readNoteXml(const QByteArray &xml, const QString &storeCnpj, QString *error)
{
    // The XML is validated as an NF-e first. On failure, the check's report goes to *error and
    // nothing is parsed.
    const NFe_Util_2G::CheckResult check = NFe_Util_2G::checkDocument(xml);
    if (!check.ok()) {
        *error = QStringLiteral("O arquivo não é uma NF-e válida:\n") + check.report();
        return std::nullopt;
    }
    // the first text of each element path below infNFe ("ide/nNF")
    QHash<QString, QString> texts;
    QString id;
    {
        QXmlStreamReader r(xml);
        QStringList path;
        // inside is -1 before infNFe is seen, then infNFe's depth, then -2 once it closes, so any
        // later infNFe in the file is ignored.
        int inside = -1;   // depth of infNFe
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                path << r.name().toString();
                if (inside < 0 && r.name() == QLatin1String("infNFe")) {
                    inside = int(path.size());
                    id = r.attributes().value(QLatin1String("Id")).toString();
                }
            } else if (r.isEndElement()) {
                if (int(path.size()) == inside) inside = -2;   // one note only
                path.removeLast();
            } else if (r.isCharacters() && inside > 0 && int(path.size()) > inside) {
                const QString key = path.mid(inside).join(QLatin1Char('/'));
                // Only the first text of a path is kept, so when a note has several det items, the
                // CFOP and plate come from the first.
                if (!texts.contains(key)) texts.insert(key, r.text().toString().trimmed());
            }
        }
    }
    if (id.isEmpty()) {
        *error = QStringLiteral("O arquivo não traz uma NF-e (infNFe).");
        return std::nullopt;
    }
    NoteFromXml n;
    const QString issuer = texts.value(QStringLiteral("emit/CNPJ"));
    const QString recipient = texts.value(QStringLiteral("dest/CNPJ"));
    const QString store = storeCnpj.trimmed().toUpper();
    // The side follows the store's CNPJ: a note the store issued is an exit, one it received is an
    // entry. A note naming the store as both issuer and recipient is read as an exit. An empty
    // store CNPJ, or a note naming neither, fails with a message.
    if (!store.isEmpty() && issuer.toUpper() == store) n.side = NoteSide::Exit;
    else if (!store.isEmpty() && recipient.toUpper() == store) n.side = NoteSide::Entry;
    else {
        *error = QStringLiteral("Esta nota não foi emitida nem recebida pela loja (CNPJ %1).").arg(storeCnpj);
        return std::nullopt;
    }
    // The first three characters of the Id attribute are dropped to leave the key the boxes hold.
    n.key = id.mid(3);
    n.number = texts.value(QStringLiteral("ide/nNF"));
    QString day = texts.value(QStringLiteral("ide/dhEmi"));
    // dhEmi is tried before dEmi. Only the first ten characters are read, as year-month-day, and
    // rewritten as day/month/year; anything unreadable gives an empty text.
    if (day.isEmpty()) day = texts.value(QStringLiteral("ide/dEmi"));
    n.date = QDate::fromString(day.left(10), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd/MM/yyyy"));
    n.cfop = texts.value(QStringLiteral("det/prod/CFOP"));
    auto money = [&](const char *path) {
        // Decimal strings from the XML become formatted money text, as typed in the boxes; missing
        // or unreadable values give an empty text.
        const auto m = Money::fromDecimalString(texts.value(QLatin1String(path)));
        return m ? formatMoney(*m) : QString();
    };
    n.icms = money("total/ICMSTot/vICMS");
    n.value = money("total/ICMSTot/vNF");
    n.plate = texts.value(QStringLiteral("det/prod/veicProd/placa"));
    return n;
}

BalanceTotals totalsOf(const QList<BalanceRow> &rows)
{
    BalanceTotals t;
    for (const BalanceRow &r : rows) {
        // Credit sums entry ICMS and debit sums exit ICMS over every row given, open or closed.
        t.credit += r.entryIcms;
        t.debit += r.exitIcms;
    }
    return t;
}

void BalanceRows::ensureColumns()
{
    // TBN_FICHA is the marker: when an older store already has it, the CFOP columns are taken as
    // present too and nothing is added.
    data::addColumnsIfMissing(store_, QStringLiteral("BALANCO_NOTA_FISCAL"), QStringLiteral("TBN_FICHA"),
                              {QStringLiteral("TBN_FICHA INTEGER"), QStringLiteral("TBN_CFOP_E INTEGER"),
                               QStringLiteral("TBN_CFOP_S INTEGER")});
}

QStringList BalanceRows::possessorNames()
{
    // EMPRESA always comes first. Baieiro names follow in query order, upper-cased, with empty
    // ones dropped.
    QStringList names{kEmpresa};
    Transaction t(store_);
    Query q(t, QStringLiteral("select TBA_NOME from BAIEIRO order by TBA_NOME"), QStringLiteral("lista de possessores"));
    q.exec();
    while (q.next()) {
        const QString name = q.text(QStringLiteral("TBA_NOME")).trimmed().toUpper();
        if (!name.isEmpty()) names << name;
    }
    return names;
}

qint64 BalanceRows::save(const BalanceRow &row)
{
    Transaction t(store_);
    qint64 id = row.id;
    if (id == 0) {
        // A new id comes from the generator in the same transaction. A generator value of 0
        // becomes 1, and a value past kLastBalanceId is refused before any insert.
        id = data::nextGeneratorValue(t, QStringLiteral("BALANCO_NOTA_FISCAL_TBN_ID_GEN"));
        if (id == 0) id = 1;
        if (id > kLastBalanceId)
            throw data::DbError(data::DbError::Kind::Usage,
                                QStringLiteral("O balanço de notas fiscais chegou ao último número (%1): não é possível "
                                               "incluir outra nota.").arg(kLastBalanceId),
                                QStringLiteral("inclusão no balanço de notas"));
    }
    // Used only by the UPDATE form; the INSERT lists the same fifteen columns plus TBN_ID.
    const QString columns = QStringLiteral("TBN_PLACA = :TBN_PLACA, TBN_DATA_ENTRADA = :TBN_DATA_ENTRADA, "
        "TBN_N_NOTA_ENTRADA = :TBN_N_NOTA_ENTRADA, TBN_ICMS_ENTRADA = :TBN_ICMS_ENTRADA, TBN_VLR_ENTRADA = :TBN_VLR_ENTRADA, "
        "TBN_DATA_SAIDA = :TBN_DATA_SAIDA, TBN_N_NOTA_SAIDA = :TBN_N_NOTA_SAIDA, TBN_ICMS_SAIDA = :TBN_ICMS_SAIDA, "
        "TBN_VLR_SAIDA = :TBN_VLR_SAIDA, TBN_PROPRIETARIO = :TBN_PROPRIETARIO, TBN_FICHA = :TBN_FICHA, "
        "TBN_CFOP_E = :TBN_CFOP_E, TBN_CFOP_S = :TBN_CFOP_S, TBN_CHAVE_NF_E = :TBN_CHAVE_NF_E, TBN_CHAVE_NF_S = :TBN_CHAVE_NF_S");
    // row.id, not the local id, chooses insert or update, because id was just filled for a new
    // row.
    const QString sql = row.id == 0
        ? QStringLiteral("insert into BALANCO_NOTA_FISCAL (TBN_ID, TBN_PLACA, TBN_DATA_ENTRADA, TBN_N_NOTA_ENTRADA, "
                         "TBN_ICMS_ENTRADA, TBN_VLR_ENTRADA, TBN_DATA_SAIDA, TBN_N_NOTA_SAIDA, TBN_ICMS_SAIDA, TBN_VLR_SAIDA, "
                         "TBN_PROPRIETARIO, TBN_FICHA, TBN_CFOP_E, TBN_CFOP_S, TBN_CHAVE_NF_E, TBN_CHAVE_NF_S) values (:TBN_ID, "
                         ":TBN_PLACA, :TBN_DATA_ENTRADA, :TBN_N_NOTA_ENTRADA, :TBN_ICMS_ENTRADA, :TBN_VLR_ENTRADA, :TBN_DATA_SAIDA, "
                         ":TBN_N_NOTA_SAIDA, :TBN_ICMS_SAIDA, :TBN_VLR_SAIDA, :TBN_PROPRIETARIO, :TBN_FICHA, :TBN_CFOP_E, "
                         ":TBN_CFOP_S, :TBN_CHAVE_NF_E, :TBN_CHAVE_NF_S)")
        : QStringLiteral("UPDATE BALANCO_NOTA_FISCAL SET ") + columns + QStringLiteral(" WHERE TBN_ID = :TBN_ID");
    Query q(t, sql, row.id == 0 ? QStringLiteral("inclusão no balanço de notas") : QStringLiteral("alteração no balanço de notas"));
    // TBN_ID is bound in both forms: as the new key on insert and as the WHERE key on update.
    q.bind(QStringLiteral("TBN_ID"), id)
        .bind(QStringLiteral("TBN_PLACA"), row.plate)
        .bind(QStringLiteral("TBN_DATA_ENTRADA"), dateOrNull(row.entryDate))
        .bind(QStringLiteral("TBN_N_NOTA_ENTRADA"), row.entryNumber)
        .bind(QStringLiteral("TBN_ICMS_ENTRADA"), row.entryIcms.toDouble())
        .bind(QStringLiteral("TBN_VLR_ENTRADA"), row.entryValue.toDouble())
        .bind(QStringLiteral("TBN_DATA_SAIDA"), dateOrNull(row.exitDate))
        .bind(QStringLiteral("TBN_N_NOTA_SAIDA"), row.exitNumber)
        .bind(QStringLiteral("TBN_ICMS_SAIDA"), row.exitIcms.toDouble())
        .bind(QStringLiteral("TBN_VLR_SAIDA"), row.exitValue.toDouble())
        .bind(QStringLiteral("TBN_PROPRIETARIO"), row.possessor)
        .bind(QStringLiteral("TBN_FICHA"), row.ficha ? QVariant(*row.ficha) : QVariant())
        .bind(QStringLiteral("TBN_CFOP_E"), intOrNull(row.entryCfop))
        .bind(QStringLiteral("TBN_CFOP_S"), intOrNull(row.exitCfop))
        .bind(QStringLiteral("TBN_CHAVE_NF_E"), row.entryKey)
        .bind(QStringLiteral("TBN_CHAVE_NF_S"), row.exitKey)
        .exec();
    // Only updates are checked for exactly one row. An update of a row deleted elsewhere throws
    // RowNotFound before the commit, so the sheet flags are not written either.
    if (row.id != 0) data::expectOneRow(q);
    // a row always has its entry ICMS (the checks ask for it)
    if (row.ficha) writeFlags(t, *row.ficha, true, row.entryIcms, row.exitIcms);
    t.commit();
    return id;
}

void BalanceRows::remove(qint64 id, std::optional<qint64> ficha)
{
    Transaction t(store_);
    Query q(t, QStringLiteral("DELETE FROM BALANCO_NOTA_FISCAL WHERE TBN_ID = :TBN_ID"), QStringLiteral("exclusão no balanço de notas"));
    q.bind(QStringLiteral("TBN_ID"), id).exec();
    data::expectOneRow(q);
    // The row's existence is confirmed by expectOneRow first. Then, in the same transaction, the
    // sheet's flags are reset to "NÃO" with zero ICMS.
    if (ficha) writeFlags(t, *ficha, false, Money(), Money());
    t.commit();
}

QList<BalanceRow> BalanceRows::select(const QString &where, const QString &order, const QString &what,
                                      const QList<std::pair<QString, QVariant>> &binds)
{
    Transaction t(store_);
    // where and order are pasted into the SQL text; values go in binds named by the fragment, as
    // read and byPeriod do.
    Query q(t, QStringLiteral("select * from BALANCO_NOTA_FISCAL where ") + where + QStringLiteral(" order by ") + order, what);
    for (const auto &[name, value] : binds) q.bind(name, value);
    q.exec();
    QList<BalanceRow> rows;
    while (q.next()) rows << fromQuery(q);
    return rows;
}

BalanceRow BalanceRows::read(qint64 id)
{
    const auto rows = select(QStringLiteral("TBN_ID = :id"), QStringLiteral("TBN_ID"), QStringLiteral("linha do balanço de notas"),
                             {{QStringLiteral("id"), id}});
    // An id with no row throws RowNotFound rather than returning an empty row.
    if (rows.isEmpty()) throw data::RowNotFound(QStringLiteral("linha do balanço de notas"));
    return rows.first();
}

QList<BalanceRow> BalanceRows::byPeriod(NoteSide side, const QDate &from, const QDate &to)
{
    // DATE columns hold whole days; a timestamp column of an older store
    // keeps the time, so the end is the next day, excluded
    const bool entry = side == NoteSide::Entry;
    const QString column = entry ? QStringLiteral("TBN_DATA_ENTRADA") : QStringLiteral("TBN_DATA_SAIDA");
    // For example, a search from day D to day E binds :ate as E plus one day, and rows come back
    // ordered by that same date column.
    return select(column + QStringLiteral(" >= :de and ") + column + QStringLiteral(" < :ate"), column,
                  QStringLiteral("balanço de notas do período"),
                  {{QStringLiteral("de"), from}, {QStringLiteral("ate"), to.addDays(1)}});
}

QList<BalanceRow> BalanceRows::byNumber(NoteSide side, const QString &number)
{
    const bool entry = side == NoteSide::Entry;
    // A number too long for the column returns an empty list without querying.
    if (!fitsColumn(number.trimmed(), "TBN_N_NOTA_ENTRADA")) return {};
    return select(entry ? QStringLiteral("TBN_N_NOTA_ENTRADA = :nnota") : QStringLiteral("TBN_N_NOTA_SAIDA = :nnota"),
                  entry ? QStringLiteral("TBN_DATA_ENTRADA") : QStringLiteral("TBN_DATA_SAIDA"),
                  QStringLiteral("balanço de notas por número"), {{QStringLiteral("nnota"), number.trimmed()}});
}

QList<BalanceRow> BalanceRows::byPlate(const QString &plate)
{
    // The plate is searched in both forms that storedPlate and hyphenatedPlate give. When the
    // hyphenated form does not fit the column, nothing is searched.
    if (!fitsColumn(hyphenatedPlate(plate), "TBN_PLACA")) return {};
    // rows of the invoice window and older rows may hold the plate with its hyphen
    return select(QStringLiteral("(TBN_PLACA = :placa or TBN_PLACA = :hifen)"), QStringLiteral("TBN_ID"),
                  QStringLiteral("balanço de notas por placa"),
                  {{QStringLiteral("placa"), storedPlate(plate)}, {QStringLiteral("hifen"), hyphenatedPlate(plate)}});
}

bool BalanceRows::entryNumberExists(const QString &number)
{
    // Any row with that entry number counts, whatever its possessor or exit. 'first 1' makes the
    // query stop at the first match.
    if (!fitsColumn(number.trimmed(), "TBN_N_NOTA_ENTRADA")) return false;
    Transaction t(store_);
    Query q(t, QStringLiteral("select first 1 TBN_ID from BALANCO_NOTA_FISCAL where TBN_N_NOTA_ENTRADA = :nnota"),
            QStringLiteral("nota de entrada repetida"));
    q.bind(QStringLiteral("nnota"), number.trimmed()).exec();
    return q.next();
}

} // namespace zol::fiscal
