/*
 * Lists the IPVA instalment descriptions and posts a payment for one of them against a ficha.
 * postIpvaPayment checks description, date and value in that order and stops at the first failure.
 * It then, in a single transaction, inserts the DESPESA_AUTO row, stores the description in
 * FICHA_AUTOMOVEL.TFA_IPVA and recomputes the expense total before committing.
 */
#include "vehicles/ipva.h"

#include "common/key_filters.h"
#include "common/money_text.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "data/schema_columns.h"
#include "ui/app_context.h"
#include "vehicles/costs.h"

namespace zol::vehicles {

using data::Query;
using data::Transaction;

const QStringList &ipvaInstalments()
{
    // A function-local static built on the first call. These exact strings are the only
    // descriptions postIpvaPayment accepts.
    static const QStringList items{QStringLiteral("COTA UNICA COM DESCONTO"), QStringLiteral("COTA UNICA SEM DESCONTO"),
                                   QStringLiteral("PRIMEIRA PARCELA"), QStringLiteral("SEGUNDA PARCELA"),
                                   QStringLiteral("TERCEIRA PARCELA")};
    return items;
}

bool postIpvaPayment(ui::AppContext &ctx, qint64 ficha, const IpvaPayment &payment, IpvaField *focus)
{
    auto fail = [&](const QString &message, IpvaField field) {
        ctx.messages->warning(message);
        if (focus) *focus = field;
        return false;
    };
    if (focus) *focus = IpvaField::None;
    const QString description = payment.description.trimmed();
    // The trimmed description must equal one item exactly, so lower-case or abbreviated text
    // fails.
    if (!ipvaInstalments().contains(description)) return fail(QStringLiteral("Favor preencher o campo Descrição !"), IpvaField::Description);
    const auto date = parseTypedDate(payment.date);
    // An unreadable date and a parsed but null date get the same message.
    if (!date || date->isNull()) return fail(QStringLiteral("Favor preencher o campo data do pagamento !"), IpvaField::Date);
    const auto value = parseMoneyText(payment.value.trimmed());
    if (!value) return fail(QStringLiteral("Favor preencher o campo valor pago !"), IpvaField::Value);

    const int userWidth = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("DESPESA_AUTO"), QStringLiteral("TDP_FUNCIONARIO"));
    Transaction t(*ctx.store);
    // The id is drawn through t, inside the posting transaction.
    const qint64 id = data::nextGeneratorValue(t, QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"));
    Query insert(t, QStringLiteral("insert into DESPESA_AUTO(TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, TDP_VALOR) "
                                   "values(:TDP_ID, :TDP_N_FICHA, :TDP_DATA, :TDP_FUNCIONARIO, :TDP_DESCRICAO, :TDP_VALOR)"),
                 QStringLiteral("lançamento do IPVA"));
    // The expense is dated the typed payment day, not today. The login is trimmed and cut to
    // TDP_FUNCIONARIO's schema width.
    insert.bind(QStringLiteral("TDP_ID"), id)
        .bind(QStringLiteral("TDP_N_FICHA"), ficha)
        .bind(QStringLiteral("TDP_DATA"), *date)
        .bind(QStringLiteral("TDP_FUNCIONARIO"), ctx.session.userName.trimmed().left(userWidth))
        .bind(QStringLiteral("TDP_DESCRICAO"), description)
        .bind(QStringLiteral("TDP_VALOR"), value->roundedToCents())
        .exec();
    Query update(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_IPVA = :TFA_IPVA where TFA_ID = :TFA_ID"),
                 QStringLiteral("situação do IPVA da ficha"));
    update.bind(QStringLiteral("TFA_IPVA"), description).bind(QStringLiteral("TFA_ID"), ficha).exec();
    data::expectOneRow(update);
    // Recomputed last in t, so the new expense row is included in the committed total.
    recomputeExpenseTotal(t, int(ficha));
    t.commit();
    return true;
}

} // namespace zol::vehicles
