/*
 * Lists, marks and corrects sale receipts stored in FORMA_RECEBIMENTO. search builds its statement
 * through searchSql, binds the period and the optional kind and status, and collects Receivable
 * rows and their total inside one transaction. baixa and update each run a single UPDATE keyed by
 * TFR_ID, call expectOneRow, and commit only after it passes. Every failure path shows a message
 * through the context's messages and returns false or nullopt, so callers only act on success.
 */
#include "settlement/receivables_follow_up.h"

#include "common/money_text.h"
#include "data/database.h"
#include "data/row_checks.h"
#include "data/schema_columns.h"
#include "settlement/cashier.h"
#include "settlement/kinds.h"
#include "ui/app_context.h"

#include <QtCore/QRegularExpression>

namespace zol::settlement {

using data::DbError;
using data::Query;
using data::Transaction;

namespace {

// Same pattern dateFromText parses, so dates shown in cells read back unchanged in the edit boxes.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// The select of the follow-up; the condition and the order come from the
// fixed texts below, every value is bound.
const QString kSelect = QStringLiteral(
    "select C.TCL_NOME, F.TFA_ID, R.TFR_ID, R.TFR_N_FICHA, R.TFR_PLACA, R.TFR_TIPO_REBTO, R.TFR_DESCRICAO_REBTO, "
    "R.TFR_VLR_RECTO, R.TFR_QTDE_PARCELA_REBTO, R.TFR_BANCO, R.TFR_AGENCIA, R.TFR_CONTA, R.TFR_N_CHQ, R.TFR_DATA, "
    "R.TFR_VENCIMENTO, R.TFR_STATUS from FORMA_RECEBIMENTO R "
    "LEFT JOIN FICHA_AUTOMOVEL F ON (F.TFA_ID = R.TFR_N_FICHA) "
    "LEFT JOIN CLIENTE C ON (C.TCL_CPF_CNPJ = F.TFA_CPF_CHPJ_COMPRADOR) ");

// Blank text is stored as NULL rather than an empty string; non-blank text is stored trimmed.
QVariant textOrNull(const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); }

// Width of the column in the store schema; fallback applies when the schema reports 0 or less.
int width(const char *column, int fallback)
{
    const int w = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("FORMA_RECEBIMENTO"), QString::fromLatin1(column));
    return w > 0 ? w : fallback;
}

} // namespace

QStringList Receivable::cells() const
{
    // The order must match the follow-up list's columns. The value is rounded before formatting,
    // and a NULL installment count becomes an empty cell rather than "0".
    return {QString::number(id),
            QString::number(ficha),
            plate,
            type,
            description,
            formatMoney(value.roundedToCents()),
            installment ? QString::number(*installment) : QString(),
            bank,
            branch,
            account,
            document,
            date.toString(kDateFormat),
            due.toString(kDateFormat),
            status,
            customer};
}

// Reuses the sale cashier's list, so the search offers exactly the kinds the cashier can record.
const QStringList &ReceivablesFollowUp::kinds() { return Cashier::kinds(Side::Sale); }

const QStringList &ReceivablesFollowUp::statusFilters()
{
    // The blank first entry means "no status filter": search adds the STATUS condition only for
    // non-blank text.
    static const QStringList list = {QString(), QStringLiteral("PAGO"), QStringLiteral("PENDENTE")};
    return list;
}

const QStringList &ReceivablesFollowUp::statuses()
{
    // The blank first entry stands for "nothing chosen"; baixa refuses a blank status with a
    // warning.
    static const QStringList list = {QString(),
                                     QStringLiteral("DEVOLVIDO"),
                                     QStringLiteral("NEGOCIADO"),
                                     QStringLiteral("PAGO"),
                                     QStringLiteral("PARCELADO"),
                                     QStringLiteral("PENDENTE"),
                                     QStringLiteral("PRORROGADO"),
                                     QStringLiteral("REPASSADO")};
    return list;
}

QString ReceivablesFollowUp::searchSql(const QString &kind, bool withStatus)
{
    // receipts that carry no due date are followed by the day they were entered
    const bool byEntry = kind == QLatin1String("AUTOMOVEL") || kind == QLatin1String("OUTROS");
    // The chosen date column drives both the range test and the order. TFR_ID as the second key
    // keeps rows of the same day in a stable order.
    QString sql = kSelect;
    sql += byEntry ? QStringLiteral("where (R.TFR_DATA BETWEEN :INICIO AND :FINAL) ")
                   : QStringLiteral("where (R.TFR_VENCIMENTO BETWEEN :INICIO AND :FINAL) ");
    // Blank kind adds no type condition; the kind is matched exactly, so callers pass it trimmed.
    if (!kind.isEmpty()) sql += QStringLiteral("and (R.TFR_TIPO_REBTO = :TIPO) ");
    if (withStatus) sql += QStringLiteral("and (R.TFR_STATUS = :STATUS) ");
    sql += byEntry ? QStringLiteral("order by R.TFR_DATA, R.TFR_ID") : QStringLiteral("order by R.TFR_VENCIMENTO, R.TFR_ID");
    return sql;
}

std::optional<ReceivablesResult> ReceivablesFollowUp::search(const QString &start, const QString &end, const QString &kind,
                                                             const QString &status)
{
    const QDate from = dateFromText(start);
    const QDate to = dateFromText(end);
    // Both dates must be real. A start after the end is not rejected; BETWEEN then matches no
    // rows.
    if (!from.isValid() || !to.isValid()) {
        ctx_.messages->warning(QStringLiteral("Favor digitar o período !"));
        return std::nullopt;
    }
    const QString k = kind.trimmed();
    const QString st = status.trimmed();
    // The condition flags follow the same trimmed texts as the bindings below, so the statement
    // and its parameters always agree.
    const QString sql = searchSql(k, !st.isEmpty());

    ReceivablesResult result;
    try {
        // Reading happens in its own transaction, committed once all rows are read.
        Transaction t(*ctx_.store);
        Query q(t, sql, QStringLiteral("buscar contas a receber"));
        q.bind(QStringLiteral("INICIO"), from).bind(QStringLiteral("FINAL"), to);
        if (!k.isEmpty()) q.bind(QStringLiteral("TIPO"), k);
        if (!st.isEmpty()) q.bind(QStringLiteral("STATUS"), st);
        q.exec();
        while (q.next()) {
            Receivable r;
            r.id = q.integer(QStringLiteral("TFR_ID"));
            r.ficha = q.integer(QStringLiteral("TFR_N_FICHA"));
            r.plate = q.text(QStringLiteral("TFR_PLACA"));
            r.type = q.text(QStringLiteral("TFR_TIPO_REBTO"));
            r.description = q.text(QStringLiteral("TFR_DESCRICAO_REBTO"));
            r.value = q.money(QStringLiteral("TFR_VLR_RECTO"));
            // A NULL count stays nullopt, so the list shows a blank cell.
            if (!q.isNull(QStringLiteral("TFR_QTDE_PARCELA_REBTO")))
                r.installment = int(q.integer(QStringLiteral("TFR_QTDE_PARCELA_REBTO")));
            r.bank = q.text(QStringLiteral("TFR_BANCO"));
            r.branch = q.text(QStringLiteral("TFR_AGENCIA"));
            r.account = q.text(QStringLiteral("TFR_CONTA"));
            r.document = q.text(QStringLiteral("TFR_N_CHQ"));
            r.date = q.date(QStringLiteral("TFR_DATA"));
            r.due = q.date(QStringLiteral("TFR_VENCIMENTO"));
            r.status = q.text(QStringLiteral("TFR_STATUS"));
            r.customer = q.text(QStringLiteral("TCL_NOME"));
            // The total adds every listed row, so it follows the period, kind and status filters.
            result.total += r.value;
            result.rows << r;
        }
        t.commit();
    } catch (const DbError &e) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento buscar contas a receber !\n") + e.text());
        return std::nullopt;
    }
    return result;
}

bool ReceivablesFollowUp::baixa(const QString &document, const QString &status)
{
    const QString st = status.trimmed();
    const QString doc = document.trimmed();
    if (st.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor selecionar o tipo de baixa !"));
        return false;
    }
    if (doc.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor selecionar o documento dando duplo click na linha do grid !"));
        return false;
    }
    const QString notFound = QStringLiteral("Documento não encontrado, faça a busca novamente !");
    bool isNumber = false;
    // The document must be a whole number; text such as "12a" gets the not-found message without
    // touching the database.
    const qint64 id = doc.toLongLong(&isNumber);
    if (!isNumber) {
        ctx_.messages->warning(notFound);
        return false;
    }
    try {
        Transaction t(*ctx_.store);
        Query q(t, QStringLiteral("UPDATE FORMA_RECEBIMENTO SET TFR_STATUS = :TFR_STATUS WHERE TFR_ID = :TFR_ID"),
                QStringLiteral("baixar pendência"));
        q.bind(QStringLiteral("TFR_STATUS"), st).bind(QStringLiteral("TFR_ID"), id).exec();
        // A receipt deleted since the search makes expectOneRow throw RowNotFound. It is caught
        // before DbError, so the user sees "search again" rather than an error.
        data::expectOneRow(q);
        t.commit();
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(notFound);
        return false;
    } catch (const DbError &e) {
        ctx_.messages->error(QStringLiteral("Erro no procedimento baixar !\n") + e.text());
        return false;
    }
    // Shown only after the commit succeeded.
    ctx_.messages->info(QStringLiteral("Baixa efetuada com sucesso !"));
    return true;
}

std::optional<Receivable> ReceivablesFollowUp::update(const Receivable &row, const ReceivableEdit &edit)
{
    const QString failed = QStringLiteral("Erro: não foi possível atualizar !");
    const QDate due = dateFromText(edit.due);
    const auto value = parseMoneyText(edit.value);
    const QString installment = edit.installment.trimmed();
    // The installment count may be blank or one to nine digits, which always fits an int: "12"
    // passes, "-1" or "1,5" fails. Zero and negative values pass here.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!due.isValid() || !value || (!installment.isEmpty() && !digits.match(installment).hasMatch())) {
        ctx_.messages->error(failed);
        return std::nullopt;
    }
    // Works on a copy: id, ficha, plate, type, entry date, status and customer keep the listed
    // values; only the edited fields are replaced.
    Receivable r = row;
    // Trimmed and cut to the column width, e.g. to 200 characters when the schema gives none.
    r.description = edit.description.trimmed().left(width("TFR_DESCRICAO_REBTO", 200));
    r.value = value->roundedToCents();
    r.installment = installment.isEmpty() ? std::nullopt : std::optional<int>(installment.toInt());
    r.bank = edit.bank.trimmed();
    r.branch = edit.branch.trimmed();
    r.account = edit.account.trimmed();
    r.document = edit.document.trimmed();
    r.due = due;
    try {
        Transaction t(*ctx_.store);
        Query q(t,
                QStringLiteral("UPDATE FORMA_RECEBIMENTO SET TFR_DESCRICAO_REBTO = :TFR_DESCRICAO_REBTO, TFR_VLR_RECTO = :TFR_VLR_RECTO, "
                               "TFR_QTDE_PARCELA_REBTO = :TFR_QTDE_PARCELA_REBTO, TFR_BANCO = :TFR_BANCO, TFR_AGENCIA = :TFR_AGENCIA, "
                               "TFR_CONTA = :TFR_CONTA, TFR_N_CHQ = :TFR_N_CHQ, TFR_VENCIMENTO = :TFR_VENCIMENTO WHERE TFR_ID = :TFR_ID"),
                QStringLiteral("atualizar conta a receber"));
        // Blank texts bind as NULL, and a blank installment count as NULL too.
        q.bind(QStringLiteral("TFR_DESCRICAO_REBTO"), textOrNull(r.description))
            .bind(QStringLiteral("TFR_VLR_RECTO"), r.value)
            .bind(QStringLiteral("TFR_QTDE_PARCELA_REBTO"), r.installment ? QVariant(*r.installment) : QVariant())
            .bind(QStringLiteral("TFR_BANCO"), textOrNull(r.bank))
            .bind(QStringLiteral("TFR_AGENCIA"), textOrNull(r.branch))
            .bind(QStringLiteral("TFR_CONTA"), textOrNull(r.account))
            .bind(QStringLiteral("TFR_N_CHQ"), textOrNull(r.document))
            .bind(QStringLiteral("TFR_VENCIMENTO"), r.due)
            .bind(QStringLiteral("TFR_ID"), r.id)
            .exec();
        data::expectOneRow(q);
        t.commit();
    } catch (const DbError &) {
        // A database failure gives the same message as bad input and returns nullopt; the caller's
        // row is untouched.
        ctx_.messages->error(failed);
        return std::nullopt;
    }
    ctx_.messages->info(QStringLiteral("Dados atualizados com sucesso !"));
    // Returned so the list can replace its row without a new search.
    return r;
}

} // namespace zol::settlement
