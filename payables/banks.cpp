/*
 * Reads and writes bank records in BANCO and each bank's return rates in RETORNO_BANCO for the
 * register windows. Each public method runs in its own data::Transaction and commits at its end. A
 * validation failure shows a warning through ctx_.messages, sets the field to focus and returns
 * before any write. upgradeTables must run first: it creates RETORNO_BANCO when absent and sets
 * hasCommissions_, which decides whether renaming or deleting a bank also touches COMISSAO. Rates
 * and the target move as display text in both directions: bankOf formats them and save parses them
 * back.
 */
#include "payables/banks.h"

#include "common/documents.h"
#include "common/formatting.h"
#include "common/money_text.h"
#include "common/rate.h"
#include "data/generators.h"
#include "data/like.h"
#include "data/row_checks.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

namespace zol::payables {

namespace {

// The order of this list is the order of the insert's values list in save. A column added here
// needs a matching parameter there, while bankOf reads columns by name.
const QString kColumns = QStringLiteral(
    "TBC_ID, TBC_NOME, TBC_CNPJ, TBC_ENDERECO, TBC_COMPLEMENTO, TBC_BAIRRO, TBC_CIDADE, TBC_UF, TBC_CEP, TBC_CONTATO, "
    "TBC_FONE1, TBC_FONE2, TBC_FONE3, TBC_META, TBC_PLUS_ATO, TBC_PLUS_FINAL, TBC_BASE_CAL_RET, TBC_DEDUCAO, "
    "TBC_PERC_R_VENDEDOR, TBC_ILA");

// A rate column: NUMERIC(9,4) exactly, an older FLOAT column rounded to four
// decimals (1,1 stored as 1.10000002 reads 1,1); NULL reads as an empty box.
QString percentText(const data::Query &q, const QString &column)
{
    if (q.isNull(column)) return {};
    return formatPercent(Money::fromDouble(q.number(column)));
}

Bank bankOf(const data::Query &q)
{
    Bank b;
    // Only the id is trimmed; the other texts come back as stored.
    b.id = q.text(QStringLiteral("TBC_ID")).trimmed();
    b.name = q.text(QStringLiteral("TBC_NOME"));
    b.cnpj = q.text(QStringLiteral("TBC_CNPJ"));
    b.address = q.text(QStringLiteral("TBC_ENDERECO"));
    b.complement = q.text(QStringLiteral("TBC_COMPLEMENTO"));
    b.district = q.text(QStringLiteral("TBC_BAIRRO"));
    b.city = q.text(QStringLiteral("TBC_CIDADE"));
    b.state = q.text(QStringLiteral("TBC_UF"));
    b.cep = q.text(QStringLiteral("TBC_CEP"));
    b.contact = q.text(QStringLiteral("TBC_CONTATO"));
    b.phone1 = q.text(QStringLiteral("TBC_FONE1"));
    b.phone2 = q.text(QStringLiteral("TBC_FONE2"));
    b.phone3 = q.text(QStringLiteral("TBC_FONE3"));
    // The target shows as money text, and NULL as an empty box.
    b.target = q.isNull(QStringLiteral("TBC_META")) ? QString() : formatMoney(Money::fromDouble(q.number(QStringLiteral("TBC_META"))));
    b.plusAtSale = percentText(q, QStringLiteral("TBC_PLUS_ATO"));
    b.plusAtEnd = percentText(q, QStringLiteral("TBC_PLUS_FINAL"));
    b.calculationBase = percentText(q, QStringLiteral("TBC_BASE_CAL_RET"));
    b.deduction = percentText(q, QStringLiteral("TBC_DEDUCAO"));
    b.sellerShare = percentText(q, QStringLiteral("TBC_PERC_R_VENDEDOR"));
    b.ila = percentText(q, QStringLiteral("TBC_ILA"));
    return b;
}

QVariant textOrNull(const QString &text)
{
    // Blank text is stored as NULL. Text with content is stored untrimmed.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

void BankRegister::upgradeTables()
{
    // Creates RETORNO_BANCO only when it is missing, with its rate as NUMERIC(9,4).
    data::createTableIfMissing(*ctx_.store, QStringLiteral("RETORNO_BANCO"),
                               {QStringLiteral("TRB_ID SMALLINT NOT NULL PRIMARY KEY"),
                                QStringLiteral("TRB_COD_BANCO VARCHAR(4) NOT NULL"), QStringLiteral("TRB_CODIGO INTEGER"),
                                QStringLiteral("TRB_TAXA NUMERIC(9,4)")},
                               QStringLiteral("TRB_COD_BANCO"));
    // Remembered for save and remove, which update or check COMISSAO only when its TCM_BANCO
    // column exists.
    hasCommissions_ = data::columnExists(*ctx_.store, QStringLiteral("COMISSAO"), QStringLiteral("TCM_BANCO"));
}

QList<Bank> BankRegister::banks()
{
    data::Transaction t(*ctx_.store);
    // Sorted by name, with the id breaking ties between equal names.
    data::Query q(t, QStringLiteral("select %1 from BANCO order by TBC_NOME, TBC_ID").arg(kColumns), QStringLiteral("bancos"));
    q.exec();
    QList<Bank> rows;
    while (q.next()) rows << bankOf(q);
    t.commit();
    return rows;
}

QList<Bank> BankRegister::search(const QString &text)
{
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("select %1 from BANCO where upper(TBC_NOME) like :nome%2 order by TBC_NOME, TBC_ID")
                      .arg(kColumns, data::likeEscapeClause(ctx_.store->backend())),
                  QStringLiteral("pesquisa de bancos"));
    // Matches the name case-insensitively anywhere in TBC_NOME, since both the column and the text
    // are upper-cased.
    q.bind(QStringLiteral("nome"), data::likeContains(text.toUpper())).exec();
    QList<Bank> rows;
    while (q.next()) rows << bankOf(q);
    t.commit();
    return rows;
}

bool BankRegister::save(const Bank &b, const QString &originalId, Field *focus)
{
    // Shows the warning, points focus at the field and returns false, so save stops at the first
    // problem found.
    auto refuse = [&](const QString &message, Field field) {
        ctx_.messages->warning(message);
        if (focus) *focus = field;
        return false;
    };
    const QString id = b.id.trimmed();
    if (id.isEmpty()) return refuse(QStringLiteral("Favor informar o código do banco !"), Field::Id);
    if (!isValidCnpj(b.cnpj)) return refuse(QStringLiteral("CNPJ não confere, favor conferir !"), Field::Cnpj);
    std::optional<Money> target;
    // A blank target is stored as NULL. Non-blank text that does not parse as money is refused.
    if (!b.target.trimmed().isEmpty() && !(target = parseMoneyText(b.target)))
        return refuse(QStringLiteral("Valor inválido !"), Field::Target);
    const std::pair<const QString *, Field> percents[] = {
        {&b.plusAtSale, Field::PlusAtSale}, {&b.plusAtEnd, Field::PlusAtEnd}, {&b.calculationBase, Field::CalculationBase},
        {&b.deduction, Field::Deduction},   {&b.sellerShare, Field::SellerShare}, {&b.ila, Field::Ila}};
    QVariant rates[6];
    for (int i = 0; i < 6; ++i) {
        const QString &text = *percents[i].first;
        if (text.trimmed().isEmpty()) continue;
        const auto p = parsePercentText(text);
        // Each rate must lie strictly between minus and plus Money::fromUnits(100000). Blank rates
        // stay as a null QVariant and are written as NULL.
        if (!p || p->raw() >= Money::fromUnits(100000).raw() || p->raw() <= -Money::fromUnits(100000).raw())
            return refuse(QStringLiteral("Percentual inválido !"), percents[i].second);
        rates[i] = QVariant::fromValue(*p);
    }

    data::Transaction t(*ctx_.store);
    // An empty originalId means a new bank. Otherwise the row with originalId is updated, which
    // lets the bank's code itself change.
    const bool inserting = originalId.trimmed().isEmpty();
    const QString sql = inserting
        ? QStringLiteral("insert into BANCO (%1) values (:TBC_ID, :TBC_NOME, :TBC_CNPJ, :TBC_ENDERECO, :TBC_COMPLEMENTO, "
                         ":TBC_BAIRRO, :TBC_CIDADE, :TBC_UF, :TBC_CEP, :TBC_CONTATO, :TBC_FONE1, :TBC_FONE2, :TBC_FONE3, "
                         ":TBC_META, :TBC_PLUS_ATO, :TBC_PLUS_FINAL, :TBC_BASE_CAL_RET, :TBC_DEDUCAO, :TBC_PERC_R_VENDEDOR, "
                         ":TBC_ILA)")
              .arg(kColumns)
        : QStringLiteral("update BANCO set TBC_ID = :TBC_ID, TBC_NOME = :TBC_NOME, TBC_CNPJ = :TBC_CNPJ, "
                         "TBC_ENDERECO = :TBC_ENDERECO, TBC_COMPLEMENTO = :TBC_COMPLEMENTO, TBC_BAIRRO = :TBC_BAIRRO, "
                         "TBC_CIDADE = :TBC_CIDADE, TBC_UF = :TBC_UF, TBC_CEP = :TBC_CEP, TBC_CONTATO = :TBC_CONTATO, "
                         "TBC_FONE1 = :TBC_FONE1, TBC_FONE2 = :TBC_FONE2, TBC_FONE3 = :TBC_FONE3, TBC_META = :TBC_META, "
                         "TBC_PLUS_ATO = :TBC_PLUS_ATO, TBC_PLUS_FINAL = :TBC_PLUS_FINAL, TBC_BASE_CAL_RET = :TBC_BASE_CAL_RET, "
                         "TBC_DEDUCAO = :TBC_DEDUCAO, TBC_PERC_R_VENDEDOR = :TBC_PERC_R_VENDEDOR, TBC_ILA = :TBC_ILA "
                         "where TBC_ID = :OLD_TBC_ID");
    data::Query q(t, sql, inserting ? QStringLiteral("inclusão de banco") : QStringLiteral("alteração de banco"));
    // The CNPJ is stored through bareDocument, and the CEP and phones through digitsOnly. Each
    // becomes NULL when nothing is left.
    q.bind(QStringLiteral("TBC_ID"), id)
        .bind(QStringLiteral("TBC_NOME"), textOrNull(b.name))
        .bind(QStringLiteral("TBC_CNPJ"), textOrNull(bareDocument(b.cnpj)))
        .bind(QStringLiteral("TBC_ENDERECO"), textOrNull(b.address))
        .bind(QStringLiteral("TBC_COMPLEMENTO"), textOrNull(b.complement))
        .bind(QStringLiteral("TBC_BAIRRO"), textOrNull(b.district))
        .bind(QStringLiteral("TBC_CIDADE"), textOrNull(b.city))
        .bind(QStringLiteral("TBC_UF"), textOrNull(b.state))
        .bind(QStringLiteral("TBC_CEP"), textOrNull(digitsOnly(b.cep)))
        .bind(QStringLiteral("TBC_CONTATO"), textOrNull(b.contact))
        .bind(QStringLiteral("TBC_FONE1"), textOrNull(digitsOnly(b.phone1)))
        .bind(QStringLiteral("TBC_FONE2"), textOrNull(digitsOnly(b.phone2)))
        .bind(QStringLiteral("TBC_FONE3"), textOrNull(digitsOnly(b.phone3)))
        .bind(QStringLiteral("TBC_META"), target ? QVariant::fromValue(*target) : QVariant());
    const char *rateColumns[] = {"TBC_PLUS_ATO", "TBC_PLUS_FINAL", "TBC_BASE_CAL_RET", "TBC_DEDUCAO", "TBC_PERC_R_VENDEDOR", "TBC_ILA"};
    // Walks in the same order as percents, so rates[i] lands in its own column.
    for (int i = 0; i < 6; ++i) q.bind(QString::fromLatin1(rateColumns[i]), rates[i]);
    if (!inserting) q.bind(QStringLiteral("OLD_TBC_ID"), originalId.trimmed());
    q.exec();
    if (!inserting) {
        // The update is checked with data::expectOneRow, since the old code names a single bank.
        data::expectOneRow(q);
        // When the code changes, the rows that held the old code are moved in the same
        // transaction, before commit, so no return rate or commission is left on a code that no
        // longer exists.
        if (originalId.trimmed() != id) {
            // the return rows keep pointing at their bank
            data::Query rows(t, QStringLiteral("update RETORNO_BANCO set TRB_COD_BANCO = :novo where TRB_COD_BANCO = :antigo"),
                             QStringLiteral("código do banco nas taxas de retorno"));
            rows.bind(QStringLiteral("novo"), id).bind(QStringLiteral("antigo"), originalId.trimmed()).exec();
            if (hasCommissions_) {
                data::Query sales(t, QStringLiteral("update COMISSAO set TCM_BANCO = :novo where TCM_BANCO = :antigo"),
                                  QStringLiteral("código do banco nas comissões"));
                sales.bind(QStringLiteral("novo"), id).bind(QStringLiteral("antigo"), originalId.trimmed()).exec();
            }
        }
    }
    t.commit();
    ctx_.messages->info(QStringLiteral("Dados inseridos com sucesso !"));
    return true;
}

bool BankRegister::remove(const QString &id)
{
    data::Transaction t(*ctx_.store);
    data::Query rows(t, QStringLiteral("select count(*) as N from RETORNO_BANCO where TRB_COD_BANCO = :id"),
                     QStringLiteral("taxas de retorno do banco"));
    rows.bind(QStringLiteral("id"), id.trimmed()).exec();
    // Deletion is refused while any return rate uses the bank; those rows must be removed first.
    if (rows.next() && rows.integer(QStringLiteral("N")) > 0) {
        ctx_.messages->warning(QStringLiteral("Banco com taxas de retorno, exclusão não permitida !"));
        return false;
    }
    // Checked only when COMISSAO has the column, as found by upgradeTables.
    if (hasCommissions_) {
        data::Query used(t, QStringLiteral("select count(*) as N from COMISSAO where TCM_BANCO = :id"),
                         QStringLiteral("comissões do banco"));
        used.bind(QStringLiteral("id"), id.trimmed()).exec();
        if (used.next() && used.integer(QStringLiteral("N")) > 0) {
            ctx_.messages->warning(QStringLiteral("Banco usado nas comissões, exclusão não permitida !"));
            return false;
        }
    }
    data::Query q(t, QStringLiteral("delete from BANCO where TBC_ID = :OLD_TBC_ID"), QStringLiteral("exclusão de banco"));
    q.bind(QStringLiteral("OLD_TBC_ID"), id.trimmed()).exec();
    // The delete is checked with data::expectOneRow.
    data::expectOneRow(q);
    t.commit();
    ctx_.messages->info(QStringLiteral("Dados excluidos com sucesso !"));
    return true;
}

QList<ReturnRate> BankRegister::returnRates(const QString &bank)
{
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("select TRB_ID, TRB_COD_BANCO, TRB_CODIGO, TRB_TAXA from RETORNO_BANCO where TRB_COD_BANCO = "
                                 ":banco order by TRB_CODIGO"),
                  QStringLiteral("taxas de retorno"));
    // The bank code is trimmed as save stores it, and rows come ordered by return code.
    q.bind(QStringLiteral("banco"), bank.trimmed()).exec();
    QList<ReturnRate> rows;
    while (q.next()) {
        ReturnRate r;
        r.id = q.integer(QStringLiteral("TRB_ID"));
        r.bank = q.text(QStringLiteral("TRB_COD_BANCO")).trimmed();
        r.code = q.text(QStringLiteral("TRB_CODIGO"));
        r.rate = q.isNull(QStringLiteral("TRB_TAXA")) ? QString() : formatPercent(Money::fromDouble(q.number(QStringLiteral("TRB_TAXA"))));
        rows << r;
    }
    t.commit();
    return rows;
}

std::optional<qint64> BankRegister::saveReturnRate(const ReturnRate &row, ReturnField *focus)
{
    auto refuse = [&](const QString &message, ReturnField field) -> std::optional<qint64> {
        ctx_.messages->warning(message);
        if (focus) *focus = field;
        return std::nullopt;
    };
    bool ok = false;
    const qint64 code = row.code.trimmed().toLongLong(&ok);
    // The code must be a whole number from 0 to 2147483647. " 15 " is taken as 15, while "-1",
    // "abc" and "3000000000" are refused.
    if (!ok || code < 0 || code > 2147483647) return refuse(QStringLiteral("Favor informar o retorno !"), ReturnField::Code);
    QVariant rate;
    if (!row.rate.trimmed().isEmpty()) {
        const auto p = parsePercentText(row.rate);
        if (!p || p->raw() >= Money::fromUnits(100000).raw() || p->raw() <= -Money::fromUnits(100000).raw())
            return refuse(QStringLiteral("Percentual inválido !"), ReturnField::Rate);
        rate = QVariant::fromValue(*p);
    }

    data::Transaction t(*ctx_.store);
    // A return code may appear only once per bank. The row being edited is excluded by its own
    // TRB_ID, so saving it unchanged is not a duplicate.
    data::Query dup(t, QStringLiteral("select count(*) as N from RETORNO_BANCO where TRB_COD_BANCO = :banco and TRB_CODIGO = "
                                      ":codigo and TRB_ID <> :id"),
                    QStringLiteral("retorno repetido"));
    dup.bind(QStringLiteral("banco"), row.bank.trimmed()).bind(QStringLiteral("codigo"), code).bind(QStringLiteral("id"), row.id).exec();
    if (dup.next() && dup.integer(QStringLiteral("N")) > 0)
        return refuse(QStringLiteral("Este retorno já está cadastrado para este banco !"), ReturnField::Code);
    qint64 id = row.id;
    // Id 0 marks a new row. Its id comes from the RETORNO_BANCO_TRB_ID_GEN generator inside this
    // transaction and is returned, so the caller can keep editing the same row.
    if (id == 0) {
        id = data::nextGeneratorValue(t, QStringLiteral("RETORNO_BANCO_TRB_ID_GEN"));
        data::Query q(t, QStringLiteral("insert into RETORNO_BANCO (TRB_COD_BANCO, TRB_CODIGO, TRB_ID, TRB_TAXA) values "
                                        "(:TRB_COD_BANCO, :TRB_CODIGO, :TRB_ID, :TRB_TAXA)"),
                      QStringLiteral("inclusão de taxa de retorno"));
        q.bind(QStringLiteral("TRB_COD_BANCO"), row.bank.trimmed())
            .bind(QStringLiteral("TRB_CODIGO"), code)
            .bind(QStringLiteral("TRB_ID"), id)
            .bind(QStringLiteral("TRB_TAXA"), rate)
            .exec();
    } else {
        data::Query q(t, QStringLiteral("update RETORNO_BANCO set TRB_COD_BANCO = :TRB_COD_BANCO, TRB_CODIGO = :TRB_CODIGO, "
                                        "TRB_TAXA = :TRB_TAXA where TRB_ID = :OLD_TRB_ID"),
                      QStringLiteral("alteração de taxa de retorno"));
        q.bind(QStringLiteral("TRB_COD_BANCO"), row.bank.trimmed())
            .bind(QStringLiteral("TRB_CODIGO"), code)
            .bind(QStringLiteral("TRB_TAXA"), rate)
            .bind(QStringLiteral("OLD_TRB_ID"), id)
            .exec();
        // The update is checked with data::expectOneRow against the single row of that id.
        data::expectOneRow(q);
    }
    t.commit();
    ctx_.messages->info(QStringLiteral("Dados inseridos com sucesso !"));
    return id;
}

bool BankRegister::removeReturnRate(qint64 id)
{
    data::Transaction t(*ctx_.store);
    data::Query q(t, QStringLiteral("delete from RETORNO_BANCO where TRB_ID = :OLD_TRB_ID"), QStringLiteral("exclusão de taxa de retorno"));
    q.bind(QStringLiteral("OLD_TRB_ID"), id).exec();
    // The delete is checked with data::expectOneRow before the commit.
    data::expectOneRow(q);
    t.commit();
    ctx_.messages->info(QStringLiteral("Dados excluidos com sucesso !"));
    return true;
}

} // namespace zol::payables
