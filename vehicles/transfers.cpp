/*
 * Reads, adds and deletes the TRANSLADO lines of one ficha, each call in its own transaction on
 * the context's store. ensureTable creates the table when it is missing, so it belongs before
 * list, save or remove on a store that may not have it yet.
 */
#include "vehicles/transfers.h"

#include "common/key_filters.h"
#include "data/generators.h"
#include "data/schema_columns.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

namespace zol::vehicles {

using data::Query;
using data::Transaction;

void TransferLogic::ensureTable()
{
    data::createTableIfMissing(*ctx_.store, QStringLiteral("TRANSLADO"),
                               {QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY"), QStringLiteral("COD_FICHA INTEGER"),
                                QStringLiteral("DATA_TRANS DATE"), QStringLiteral("DESCRICAO VARCHAR(200)"),
                                QStringLiteral("FUNCIONARIO VARCHAR(20)")},
                               QStringLiteral("COD_FICHA"));
}

QList<TransferLine> TransferLogic::list()
{
    QList<TransferLine> out;
    Transaction t(*ctx_.store);
    // Ordered by ID descending, so lines come back in reverse order of their generated IDs.
    Query q(t, QStringLiteral("select * from TRANSLADO where COD_FICHA = :pcod order by ID desc"), QStringLiteral("translados da ficha"));
    q.bind(QStringLiteral("pcod"), ficha_).exec();
    while (q.next())
        out.append(TransferLine{q.integer(QStringLiteral("ID")), q.date(QStringLiteral("DATA_TRANS")),
                                q.text(QStringLiteral("DESCRICAO")).trimmed(), q.text(QStringLiteral("FUNCIONARIO")).trimmed()});
    t.commit();
    return out;
}

bool TransferLogic::save(const QString &dateText, const QString &description, Field *focus)
{
    // Shows the warning, reports the field to focus when the caller passed a pointer, and yields
    // false so each check can return through it.
    auto fail = [&](const QString &message, Field field) {
        ctx_.messages->warning(message);
        if (focus) *focus = field;
        return false;
    };
    // Reset first, so a successful save leaves None instead of a field from an earlier call.
    if (focus) *focus = Field::None;
    const auto date = parseTypedDate(dateText);
    // A text that does not parse and a parsed but null date both count as a missing date.
    if (!date || date->isNull()) return fail(QStringLiteral("Favor informar a data !"), Field::Date);
    const QString text = description.trimmed();
    if (text.isEmpty()) return fail(QStringLiteral("Favor informar a descrição !"), Field::Description);
    // Description and user name are cut to the widths the schema declares for their columns, so an
    // over-long text is stored shortened to that width.
    const int textWidth = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("TRANSLADO"), QStringLiteral("DESCRICAO"));
    const int userWidth = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("TRANSLADO"), QStringLiteral("FUNCIONARIO"));
    // The ID is drawn from TRANSLADO_ID_GEN before the insert transaction opens.
    const qint64 id = data::nextGeneratorValue(*ctx_.store, QStringLiteral("TRANSLADO_ID_GEN"));
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("insert into TRANSLADO (ID, COD_FICHA, DATA_TRANS, DESCRICAO, FUNCIONARIO) "
                              "values(:pid, :pficha, :pdata, :pdescricao, :pfuncionario)"),
            QStringLiteral("novo translado"));
    q.bind(QStringLiteral("pid"), id)
        .bind(QStringLiteral("pficha"), ficha_)
        .bind(QStringLiteral("pdata"), *date)
        .bind(QStringLiteral("pdescricao"), text.left(textWidth))
        .bind(QStringLiteral("pfuncionario"), ctx_.session.userName.trimmed().left(userWidth))
        .exec();
    t.commit();
    return true;
}

void TransferLogic::remove(qint64 id)
{
    Transaction t(*ctx_.store);
    // Deletes by ID alone, not by ficha, so any TRANSLADO line can be removed through any
    // TransferLogic.
    Query q(t, QStringLiteral("delete from TRANSLADO where id = :pcodt"), QStringLiteral("exclusão do translado"));
    q.bind(QStringLiteral("pcodt"), id).exec();
    t.commit();
}

} // namespace zol::vehicles
