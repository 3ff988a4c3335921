/*
 * Stores and reads the FUNCIONARIO register for the employee page, whose fields all hold text as
 * typed. save validates the boxes, turns dates, amounts and the sales target into typed values or
 * nulls, and inserts or updates one row. load does the reverse, formatting stored values back into
 * box text. search, sellers and sellerName are read-only lookups; the last two are limited to
 * active employees with role VENDEDOR. lookupPostalCode fills the address fields from the
 * postal-code service, and each database method runs in its own transaction.
 */
#include "commission/employees.h"

#include "common/formatting.h"
#include "common/money_text.h"
#include "customers/customer_register.h"
#include "data/generators.h"
#include "data/like.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

namespace zol::commission {

using data::Query;
using data::Transaction;

namespace {

// Strict day/month/four-digit-year parse. Anything else, including empty text, gives an invalid
// date, so callers tell a blank box from a bad one by checking the raw text.
QDate parseDate(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy")); }
// Inverse of parseDate: an invalid or null date from the store shows as an empty box.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// TFC_COMISSAO is text holding a plain number ("350.00"); the box shows it
// as an amount.
QString commissionText(const QString &stored)
{
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    // Text that is not a plain number is returned as stored, trimmed, rather than dropped:
    // '350.00' becomes formatMoney of 350, while 'abc' stays 'abc'.
    return ok ? formatMoney(Money::fromDouble(v)) : stored.trimmed();
}

} // namespace

// load blanks any stored role not in this list, so the page only ever offers these six.
const QStringList &EmployeeRegister::roles()
{
    // Built once, on the first call, and shared by every caller.
    static const QStringList r = {QStringLiteral("ADMINISTRAÇÃO"),   QStringLiteral("AUXILIAR ADMINISTRATIVO"),
                                  QStringLiteral("FINANCEIRO"),      QStringLiteral("MANUTENÇÃO"),
                                  QStringLiteral("SERVIÇOS GERAIS"), QStringLiteral("VENDEDOR")};
    return r;
}

void EmployeeRegister::upgradeTable()
{
    data::widenVarchar(*ctx_.store, QStringLiteral("FUNCIONARIO"), QStringLiteral("TFC_CARGO"), 30);
}

// Checks run in the order name, hire date, leave date, commission, bonus. The first failure warns,
// sets focus to that box and returns false before anything touches the store. Blank dates,
// commission and bonus are allowed and stored as null.
bool EmployeeRegister::save(const Employee &e, Field *focus)
{
    // Reset first, so a successful save leaves focus at None.
    if (focus) *focus = Field::None;
    auto fail = [&](const QString &text, Field f) {
        ctx_.messages->warning(text);
        if (focus) *focus = f;
        return false;
    };
    if (e.name.trimmed().isEmpty()) return fail(QStringLiteral("Favor preencher o campo nome do funcionário !"), Field::Name);
    const QDate hired = parseDate(e.hired);
    const QDate left = parseDate(e.left);
    if (!e.hired.trimmed().isEmpty() && !hired.isValid()) return fail(QStringLiteral("Data inválida !"), Field::Hired);
    if (!e.left.trimmed().isEmpty() && !left.isValid()) return fail(QStringLiteral("Data inválida !"), Field::Left);
    // parseMoneyText gives nullopt for text it cannot read; that is an error only when the box is
    // not blank.
    const std::optional<Money> commission = parseMoneyText(e.commission);
    if (!e.commission.trimmed().isEmpty() && !commission)
        return fail(QStringLiteral("Valor inválido !"), Field::Commission);
    const std::optional<Money> bonus = parseMoneyText(e.bonus);
    if (!e.bonus.trimmed().isEmpty() && !bonus) return fail(QStringLiteral("Valor inválido !"), Field::Bonus);

    const bool insert = e.id.trimmed().isEmpty();
    // For an existing employee the id text is parsed with toLongLong and used in the update's
    // WHERE clause.
    qint64 id = e.id.trimmed().toLongLong();
    if (insert) {
        // The new key is taken from the FUNCIONARIO_TFC_ID_GEN generator before the transaction
        // opens; a result of 0 or less is replaced by 1.
        id = data::nextGeneratorValue(*ctx_.store, QStringLiteral("FUNCIONARIO_TFC_ID_GEN"));
        if (id <= 0) id = 1;
    }
    Transaction t(*ctx_.store);
    Query q(t,
            insert ? QStringLiteral(
                         "INSERT INTO FUNCIONARIO(TFC_ID, TFC_NOME, TFC_ATIVO, TFC_LOGRADOURO, TFC_NUMERO, TFC_COMPLEMENTO, "
                         "TFC_BAIRRO, TFC_CIDADE, TFC_UF, TFC_CEP, TFC_FONE1, TFC_FONE2, TFC_FONE3, TFC_CPF, TFC_RG, TFC_CARGO, "
                         "TFC_DATA_ENTRADA, TFC_DATA_SAIDA, TFC_COMISSAO, TFC_META_VENDA, TFC_BONUS) VALUES (:TFC_ID, :TFC_NOME, "
                         ":TFC_ATIVO, :TFC_LOGRADOURO, :TFC_NUMERO, :TFC_COMPLEMENTO, :TFC_BAIRRO, :TFC_CIDADE, :TFC_UF, :TFC_CEP, "
                         ":TFC_FONE1, :TFC_FONE2, :TFC_FONE3, :TFC_CPF, :TFC_RG, :TFC_CARGO, :TFC_DATA_ENTRADA, :TFC_DATA_SAIDA, "
                         ":TFC_COMISSAO, :TFC_META_VENDA, :TFC_BONUS)")
                   : QStringLiteral(
                         "UPDATE FUNCIONARIO SET TFC_NOME = :TFC_NOME, TFC_ATIVO = :TFC_ATIVO, TFC_LOGRADOURO = :TFC_LOGRADOURO, "
                         "TFC_NUMERO = :TFC_NUMERO, TFC_COMPLEMENTO = :TFC_COMPLEMENTO, TFC_BAIRRO = :TFC_BAIRRO, TFC_CIDADE = "
                         ":TFC_CIDADE, TFC_UF = :TFC_UF, TFC_CEP = :TFC_CEP, TFC_FONE1 = :TFC_FONE1, TFC_FONE2 = :TFC_FONE2, "
                         "TFC_FONE3 = :TFC_FONE3, TFC_CPF = :TFC_CPF, TFC_RG = :TFC_RG, TFC_CARGO = :TFC_CARGO, TFC_DATA_ENTRADA = "
                         ":TFC_DATA_ENTRADA, TFC_DATA_SAIDA = :TFC_DATA_SAIDA, TFC_COMISSAO = :TFC_COMISSAO, TFC_META_VENDA = "
                         ":TFC_META_VENDA, TFC_BONUS = :TFC_BONUS WHERE TFC_ID = :TFC_ID"),
            QStringLiteral("gravar funcionário"));
    // Text columns are bound trimmed, with no null handling, unlike the date and amount columns
    // below.
    auto text = [&](const char *col, const QString &v) { q.bind(QLatin1String(col), v.trimmed()); };
    auto date = [&](const char *col, const QDate &d) {
        if (d.isValid()) q.bind(QLatin1String(col), d);
        else q.bindNull(QLatin1String(col));
    };
    q.bind(QStringLiteral("TFC_ID"), id);
    text("TFC_NOME", e.name);
    // The flag is stored as the words SIM or NÃO, which load, search, sellers and sellerName
    // compare against.
    text("TFC_ATIVO", e.active ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    text("TFC_LOGRADOURO", e.street);
    text("TFC_NUMERO", e.number);
    text("TFC_COMPLEMENTO", e.complement);
    text("TFC_BAIRRO", e.district);
    text("TFC_CIDADE", e.city);
    text("TFC_UF", e.state);
    // CEP and CPF are kept as digits only, so any mask typed into the boxes is stripped.
    text("TFC_CEP", digitsOnly(e.cep));
    text("TFC_FONE1", e.phone1);
    text("TFC_FONE2", e.phone2);
    text("TFC_FONE3", e.phone3);
    text("TFC_CPF", digitsOnly(e.cpf));
    text("TFC_RG", e.rg);
    text("TFC_CARGO", e.role);
    date("TFC_DATA_ENTRADA", hired);
    date("TFC_DATA_SAIDA", left);
    // The typed text, not the parsed Money, goes through moneyTextToSql into the text column;
    // commissionText turns it back into box text on load.
    if (commission) q.bind(QStringLiteral("TFC_COMISSAO"), moneyTextToSql(e.commission.trimmed()));
    else q.bindNull(QStringLiteral("TFC_COMISSAO"));
    bool targetOk = false;
    // The sales target is an integer or null: text such as '2,5' or 'abc' is stored as null
    // instead of being refused.
    const int target = e.salesTarget.trimmed().toInt(&targetOk);
    if (targetOk) q.bind(QStringLiteral("TFC_META_VENDA"), target);
    else q.bindNull(QStringLiteral("TFC_META_VENDA"));
    if (bonus) q.bind(QStringLiteral("TFC_BONUS"), *bonus);
    else q.bindNull(QStringLiteral("TFC_BONUS"));
    q.exec();
    t.commit();
    return true;
}

// Returns nullopt when no row has this id; otherwise every field comes back as trimmed box text.
std::optional<Employee> EmployeeRegister::load(qint64 id)
{
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("SELECT * FROM FUNCIONARIO WHERE TFC_ID = :TFC_ID"), QStringLiteral("funcionário"));
    q.bind(QStringLiteral("TFC_ID"), id).exec();
    if (!q.next()) {
        t.commit();
        return std::nullopt;
    }
    auto s = [&](const char *c) { return q.text(QLatin1String(c)).trimmed(); };
    Employee e;
    e.id = QString::number(q.integer(QStringLiteral("TFC_ID")));
    e.name = s("TFC_NOME");
    e.active = s("TFC_ATIVO") == QLatin1String("SIM");
    e.street = s("TFC_LOGRADOURO");
    e.number = s("TFC_NUMERO");
    e.complement = s("TFC_COMPLEMENTO");
    e.district = s("TFC_BAIRRO");
    e.city = s("TFC_CIDADE");
    e.state = s("TFC_UF");
    e.cep = digitsOnly(s("TFC_CEP"));
    e.phone1 = s("TFC_FONE1");
    e.phone2 = s("TFC_FONE2");
    e.phone3 = s("TFC_FONE3");
    e.rg = s("TFC_RG");
    e.cpf = digitsOnly(s("TFC_CPF"));
    // A stored role outside roles() comes back empty, so the role box shows no choice.
    e.role = roles().contains(s("TFC_CARGO")) ? s("TFC_CARGO") : QString();
    e.hired = dateText(q.date(QStringLiteral("TFC_DATA_ENTRADA")));
    e.left = dateText(q.date(QStringLiteral("TFC_DATA_SAIDA")));
    e.commission = commissionText(s("TFC_COMISSAO"));
    // A null target or bonus becomes an empty box, matching save, which writes empty boxes as
    // null.
    e.salesTarget = q.isNull(QStringLiteral("TFC_META_VENDA")) ? QString()
                                                               : QString::number(q.integer(QStringLiteral("TFC_META_VENDA")));
    e.bonus = q.isNull(QStringLiteral("TFC_BONUS")) ? QString() : formatMoney(q.money(QStringLiteral("TFC_BONUS")));
    t.commit();
    return e;
}

QList<EmployeeLine> EmployeeRegister::search(const QString &text)
{
    Transaction t(*ctx_.store);
    // The LIKE pattern and its escape clause come from data::likeContains and
    // data::likeEscapeClause for the store's backend.
    Query q(t,
            QStringLiteral("SELECT TFC_ID, TFC_NOME, TFC_ATIVO FROM FUNCIONARIO WHERE TFC_NOME LIKE :nome") +
                data::likeEscapeClause(ctx_.store->backend()) + QStringLiteral(" ORDER BY TFC_NOME"),
            QStringLiteral("pesquisa de funcionários"));
    q.bind(QStringLiteral("nome"), data::likeContains(text.trimmed())).exec();
    QList<EmployeeLine> out;
    // Any TFC_ATIVO value other than SIM is reported as NÃO.
    while (q.next())
        out.append({q.integer(QStringLiteral("TFC_ID")), q.text(QStringLiteral("TFC_NOME")).trimmed(),
                    q.text(QStringLiteral("TFC_ATIVO")).trimmed() == QLatin1String("SIM") ? QStringLiteral("SIM")
                                                                                         : QStringLiteral("NÃO")});
    t.commit();
    return out;
}

// On failure the employee is left unchanged. Focus goes to City when findPostalAddress sets
// cityNext, and back to Cep otherwise. On success only street, district, city and state are
// replaced; number and complement stay as typed.
bool EmployeeRegister::lookupPostalCode(Employee &e, Field *focus)
{
    if (focus) *focus = Field::None;
    bool cityNext = false;
    const std::optional<customers::PostalAddress> found =
        customers::findPostalAddress(ctx_, digitsOnly(e.cep), postalTimeoutMs_, &cityNext);
    if (!found) {
        if (focus) *focus = cityNext ? Field::City : Field::Cep;
        return false;
    }
    e.street = found->street;
    e.district = found->district;
    e.city = found->city;
    e.state = found->state;
    return true;
}

// Only active VENDEDOR employees are returned, so active is always reported as SIM without reading
// the column.
QList<EmployeeLine> EmployeeRegister::sellers()
{
    Transaction t(*ctx_.store);
    Query q(t,
            QStringLiteral("Select TFC_ID, TFC_NOME from FUNCIONARIO where TFC_ATIVO = 'SIM' and TFC_CARGO = 'VENDEDOR' order by "
                           "TFC_NOME"),
            QStringLiteral("vendedores"));
    q.exec();
    QList<EmployeeLine> out;
    while (q.next())
        out.append({q.integer(QStringLiteral("TFC_ID")), q.text(QStringLiteral("TFC_NOME")).trimmed(), QStringLiteral("SIM")});
    t.commit();
    return out;
}

// Gives nullopt both for an unknown id and for an employee who is inactive or not a seller.
std::optional<QString> EmployeeRegister::sellerName(qint64 id)
{
    Transaction t(*ctx_.store);
    Query q(t,
            QStringLiteral("select * from FUNCIONARIO where TFC_ID = :TFC_ID and TFC_ATIVO = 'SIM' and TFC_CARGO = 'VENDEDOR' "),
            QStringLiteral("busca do vendedor"));
    q.bind(QStringLiteral("TFC_ID"), id).exec();
    std::optional<QString> out;
    if (q.next()) out = q.text(QStringLiteral("TFC_NOME")).trimmed();
    t.commit();
    return out;
}

} // namespace zol::commission
