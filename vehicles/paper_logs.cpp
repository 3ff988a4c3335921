/*
 * Lists, adds, edits and deletes the free-text lines of one ficha in HISTORICO_DOC (documents) or
 * RECIBO (receipts), as chosen by the kind given to the constructor. Each method computes doc once
 * and picks the table, parameter names and message texts from it, so both tables share one path.
 * Alerts are stored as "T" or "F" text and read back as true only for "T". Every method runs its
 * statement in its own Transaction on the store and commits it.
 */
#include "vehicles/paper_logs.h"

#include "data/db_error.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "data/schema_columns.h"
#include "ui/app_context.h"

namespace zol::vehicles {

using data::Query;
using data::Transaction;

namespace {
// Encodes the alert as the one-letter text the alert columns hold.
QString flag(bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); }
} // namespace

QList<PaperLine> PaperLogLogic::list()
{
    const bool doc = kind_ == PaperLogKind::Document;
    QList<PaperLine> out;
    Transaction t(*ctx_.store);
    // There is no order by, so lines come in whatever order the database returns them.
    Query q(t,
            doc ? QStringLiteral("select * from HISTORICO_DOC where THD_N_FICHA = :THD_N_FICHA")
                : QStringLiteral("select * from RECIBO where TRC_N_FICHA = :TRC_N_FICHA"),
            doc ? QStringLiteral("documentos da ficha") : QStringLiteral("recibos da ficha"));
    q.bind(doc ? QStringLiteral("THD_N_FICHA") : QStringLiteral("TRC_N_FICHA"), ficha_).exec();
    // Both tables give their shared columns the same suffixes after THD_ or TRC_, so p plus ID,
    // DATA, DESCRICAO or FUNCIONARIO reads either table. The alert and order columns differ and
    // are named separately.
    const QString p = doc ? QStringLiteral("THD_") : QStringLiteral("TRC_");
    while (q.next()) {
        PaperLine l;
        l.id = q.integer(p + QStringLiteral("ID"));
        // order stays 0 for receipts.
        if (doc) l.order = int(q.integer(QStringLiteral("THD_ORDEM")));
        l.date = q.date(p + QStringLiteral("DATA"));
        l.text = q.text(p + QStringLiteral("DESCRICAO")).trimmed();
        // Any value other than "T" after trimming, including "F", reads as no alert.
        l.alert = q.text(doc ? QStringLiteral("THD_ALERTA_DOC") : QStringLiteral("TRC_ALERTA")).trimmed() == QLatin1String("T");
        l.user = q.text(p + QStringLiteral("FUNCIONARIO")).trimmed();
        out.append(l);
    }
    t.commit();
    return out;
}

bool PaperLogLogic::save(qint64 editingId, const QString &text, bool alert, int linesListed)
{
    const bool doc = kind_ == PaperLogKind::Document;
    // Text is stored trimmed and upper-cased; text made only of spaces is refused before anything
    // is written.
    const QString line = text.trimmed().toUpper();
    if (line.isEmpty()) {
        ctx_.messages->warning(doc ? QStringLiteral("Favor preencher a informação do documento !")
                                   : QStringLiteral("Favor preencher a informação do recibo !"));
        return false;
    }
    // An edit changes only text and alert. Date, user, order and, for documents, the plate keep
    // their stored values.
    if (editingId != 0) {
        Transaction t(*ctx_.store);
        Query q(t,
                doc ? QStringLiteral("update HISTORICO_DOC set THD_DESCRICAO = :THD_DESCRICAO, THD_ALERTA_DOC = :THD_ALERTA_DOC "
                                     "where THD_ID = :THD_ID")
                    : QStringLiteral("update RECIBO set TRC_DESCRICAO = :TRC_DESCRICAO, TRC_ALERTA = :TRC_ALERTA where TRC_ID = :TRC_ID"),
                doc ? QStringLiteral("alteração do documento") : QStringLiteral("alteração do recibo"));
        if (doc)
            q.bind(QStringLiteral("THD_DESCRICAO"), line).bind(QStringLiteral("THD_ALERTA_DOC"), flag(alert)).bind(QStringLiteral("THD_ID"), editingId);
        else
            q.bind(QStringLiteral("TRC_DESCRICAO"), line).bind(QStringLiteral("TRC_ALERTA"), flag(alert)).bind(QStringLiteral("TRC_ID"), editingId);
        q.exec();
        data::expectOneRow(q);
        t.commit();
        return true;
    }
    // The id is drawn from the table's generator before the transaction opens. A receipt id must
    // lie between 1 and kLastReceiptId; otherwise a DbError of kind Usage is thrown and no insert
    // runs. For example, a generated 32768 stops here.
    const qint64 id =
        data::nextGeneratorValue(*ctx_.store, doc ? QStringLiteral("HISTORICO_DOC_THD_ID_GEN") : QStringLiteral("RECIBO_TRC_ID_GEN"));
    if (!doc && (id > kLastReceiptId || id < 1))
        throw data::DbError(data::DbError::Kind::Usage,
                            QStringLiteral("Limite de recibos atingido: o número do recibo não pode passar de 32767. "
                                           "Informe o suporte ZOL."),
                            QStringLiteral("novo recibo"));
    const QString table = doc ? QStringLiteral("HISTORICO_DOC") : QStringLiteral("RECIBO");
    const QString userColumn = doc ? QStringLiteral("THD_FUNCIONARIO") : QStringLiteral("TRC_FUNCIONARIO");
    // The trimmed login is cut to the schema width of the chosen table's user column.
    const QString user = ctx_.session.userName.trimmed().left(data::schemaColumnWidth(data::SchemaKind::Store, table, userColumn));
    Transaction t(*ctx_.store);
    if (doc) {
        // The plate, already trimmed by the constructor, is cut to THD_PLACA's width; receipts
        // store no plate.
        const int plateWidth = data::schemaColumnWidth(data::SchemaKind::Store, table, QStringLiteral("THD_PLACA"));
        Query q(t,
                QStringLiteral("insert into HISTORICO_DOC(THD_ID, THD_N_FICHA, THD_PLACA, THD_FUNCIONARIO, THD_DATA, THD_ORDEM, "
                               "THD_DESCRICAO, THD_ALERTA_DOC)values(:THD_ID, :THD_N_FICHA, :THD_PLACA, :THD_FUNCIONARIO, :THD_DATA, "
                               ":THD_ORDEM, :THD_DESCRICAO, :THD_ALERTA_DOC)"),
                QStringLiteral("novo documento"));
        q.bind(QStringLiteral("THD_ID"), id)
            .bind(QStringLiteral("THD_N_FICHA"), ficha_)
            .bind(QStringLiteral("THD_PLACA"), plate_.left(plateWidth))
            .bind(QStringLiteral("THD_FUNCIONARIO"), user)
            .bind(QStringLiteral("THD_DATA"), ctx_.clock->today())
            .bind(QStringLiteral("THD_ORDEM"), linesListed + 1)
            .bind(QStringLiteral("THD_DESCRICAO"), line)
            .bind(QStringLiteral("THD_ALERTA_DOC"), flag(alert))
            .exec();
    } else {
        Query q(t,
                QStringLiteral("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO, TRC_ALERTA)"
                               "values(:TRC_ID, :TRC_N_FICHA, :TRC_DATA, :TRC_DESCRICAO, :TRC_FUNCIONARIO, :TRC_ALERTA)"),
                QStringLiteral("novo recibo"));
        q.bind(QStringLiteral("TRC_ID"), id)
            .bind(QStringLiteral("TRC_N_FICHA"), ficha_)
            .bind(QStringLiteral("TRC_DATA"), ctx_.clock->today())
            .bind(QStringLiteral("TRC_DESCRICAO"), line)
            .bind(QStringLiteral("TRC_FUNCIONARIO"), user)
            .bind(QStringLiteral("TRC_ALERTA"), flag(alert))
            .exec();
    }
    t.commit();
    return true;
}

bool PaperLogLogic::remove(qint64 id)
{
    // A zero id means no line is selected. With an id there is no confirmation, and the delete
    // runs at once.
    if (id == 0) {
        ctx_.messages->warning(QStringLiteral("Favor dar um click na linha a ser deletada !"));
        return false;
    }
    const bool doc = kind_ == PaperLogKind::Document;
    Transaction t(*ctx_.store);
    Query q(t, doc ? QStringLiteral("delete from HISTORICO_DOC where THD_ID = :THD_ID") : QStringLiteral("delete from RECIBO where TRC_ID = :TRC_ID"),
            doc ? QStringLiteral("exclusão do documento") : QStringLiteral("exclusão do recibo"));
    // Deletes by id alone and returns true once the statement runs, without checking how many rows
    // it removed.
    q.bind(doc ? QStringLiteral("THD_ID") : QStringLiteral("TRC_ID"), id).exec();
    t.commit();
    return true;
}

} // namespace zol::vehicles
