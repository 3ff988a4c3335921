/*
 * Keeps the customer register of the CLIENTE table: upgrades its columns, checks and loads a
 * customer by CPF/CNPJ, validates and saves the page, and fills the address from a CEP service and
 * the CIDADE table. customerTextColumns pairs each plain text column with its Customer member, and
 * both loadCustomer and save walk that one list, so a column added there is read and written
 * without further code. The document, RG/IE, number, dates and salary are handled apart because
 * they need conversion or depend on the person type. customerExists, loadCustomer, save and
 * lookupPostalCode each open their own transaction and report a DbError as a message instead of
 * passing it on.
 */
#include "customers/customer_register.h"

#include "common/documents.h"
#include "common/formatting.h"
#include "common/money_text.h"
#include "common/text_cleaning.h"
#include "customers/searches.h"
#include "common/key_filters.h"
#include "data/row_checks.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

#include <QtCore/QDate>

#include <functional>

namespace zol::customers {

using data::Query;
using data::Transaction;

const std::vector<TextColumn> &customerTextColumns()
{
    // Built once on first use; loadCustomer copies each column into its member trimmed, and save
    // both names these columns in its SQL and binds the members under the same names, so the order
    // of entries does not matter.
    static const std::vector<TextColumn> columns = {
        {"TCT_CLAS_CLI", &Customer::classification},
        {"TCL_TIPO_CAD", &Customer::recordKind},
        {"TCL_NOME", &Customer::name},
        {"TCL_NOME_FANTASIA", &Customer::tradeName},
        {"TCL_DOC_ESTRANGEIRO", &Customer::foreignDocument},
        {"TCL_CEP", &Customer::cep},
        {"TCL_LOGRADOURO", &Customer::street},
        {"TCL_COMPLEMENTO", &Customer::complement},
        {"TCL_BAIRRO", &Customer::district},
        {"TCL_CIDADE", &Customer::city},
        {"TCL_UF", &Customer::state},
        {"TCL_COD_UF", &Customer::stateCode},
        {"TCL_IBGE", &Customer::ibge},
        {"TCL_FONE1", &Customer::phone1},
        {"TCL_FONE2", &Customer::phone2},
        {"TCL_FONE3", &Customer::phone3},
        {"TCL_DESCFONEA", &Customer::phoneNote1},
        {"TCL_DESCFONEB", &Customer::phoneNote2},
        {"TCL_DESCFONEC", &Customer::phoneNote3},
        {"TCL_RADIO", &Customer::radio},
        {"TCL_CONTATO", &Customer::contact},
        {"TCL_EMAIL", &Customer::email},
        {"TCL_WEBSITE", &Customer::website},
        {"TCL_ORIGEM", &Customer::origin},
        {"TCL_OBSERVACAO", &Customer::notes},
        {"TCL_CNH", &Customer::cnh},
        {"TCL_NATURALIDADE", &Customer::birthplace},
        {"TCL_MAE", &Customer::mother},
        {"TCL_PAI", &Customer::father},
        {"TCL_REF_NOME_A", &Customer::referenceNameA},
        {"TCL_REF_NOME_B", &Customer::referenceNameB},
        {"TCL_REF_FONE_A", &Customer::referencePhoneA},
        {"TCL_REF_FONE_B", &Customer::referencePhoneB},
        {"TCL_BANCO_A", &Customer::bankA},
        {"TCL_BANCO_B", &Customer::bankB},
        {"TCL_BANCO_NUM_A", &Customer::bankNumberA},
        {"TCL_BANCO_NUM_B", &Customer::bankNumberB},
        {"TCL_BANCO_AGENCIA_A", &Customer::branchA},
        {"TCL_BANCO_AGENCIA_B", &Customer::branchB},
        {"TCL_BANCO_CONTA_A", &Customer::accountA},
        {"TCL_BANCO_CONTA_B", &Customer::accountB},
        {"TCL_PROFISSAO", &Customer::profession},
        {"TCL_EMPRESA", &Customer::employer},
        {"TCL_EMPRESA_FONE", &Customer::employerPhone},
        {"TCL_EMPRESA_CARGO", &Customer::jobTitle},
        {"TCL_EMPRESA_END", &Customer::employerAddress},
        {"TCL_EMPRESA_CIDADE", &Customer::employerCity},
        {"TCL_EMPRESA_UF", &Customer::employerState},
        {"TCL_EMPRESA_TEMPO", &Customer::jobTime},
    };
    return columns;
}

QVariantMap invoiceRecipientColumns(const Customer &p)
{
    // Copies the invoice recipient from the page, each text trimmed; document and RG/IE come from
    // the Customer's accessors, as in save.
    return {{QStringLiteral("TNF_NOME_RSOCIAL"), p.name.trimmed()},
            {QStringLiteral("TNF_ENDERECO"), p.street.trimmed()},
            {QStringLiteral("TNF_NUMERO"), p.number.trimmed()},
            {QStringLiteral("TNF_COMPLEMENTO"), p.complement.trimmed()},
            {QStringLiteral("TNF_BAIRRO"), p.district.trimmed()},
            {QStringLiteral("TNF_CEP"), p.cep.trimmed()},
            {QStringLiteral("TNF_CIDADE"), p.city.trimmed()},
            {QStringLiteral("TNF_UF"), p.state.trimmed()},
            {QStringLiteral("TNF_CPF_CNPJ"), p.document()},
            {QStringLiteral("TNF_IE"), p.rgIe()},
            {QStringLiteral("TNF_TELEFONE"), p.phone1.trimmed()}};
}

namespace {

const QString kUpgradeError = QStringLiteral("Erro ao atualizar a tabela de cadastro de cliente, informe o suporte do ZOL!");


// What the CEP search writes into the page: removeAccents, and then no accent
// at all, since that function leaves a few letters (ê, î, û ...) as they are.
QString addressText(const QString &text)
{
    // NFD splits a letter like ê into e plus a combining mark; dropping the non-spacing marks and
    // recomposing leaves plain letters, so "São João" becomes "SAO JOAO".
    const QString decomposed = removeAccents(text.trimmed()).normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out.normalized(QString::NormalizationForm_C).toUpper();
}

// An invalid or null date shows as an empty box.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

CustomerRegister::CustomerRegister(ui::AppContext &ctx) : ctx_(ctx) {}

bool CustomerRegister::upgradeTable()
{
    data::Database &db = *ctx_.store;
    // Each step runs in its own handler: a failure of one is reported and
    // the next still runs. Every change is committed as soon as it is made.
    auto step = [&](const std::function<void()> &change) {
        try {
            change();
        } catch (const data::DbError &) {
            db.close();
            ctx_.messages->error(kUpgradeError);
        }
    };
    step([&] {
        data::addColumnsIfMissing(db, QStringLiteral("CLIENTE"), QStringLiteral("TCL_TIPO_CAD"),
                                  {QStringLiteral("TCL_TIPO_CAD VARCHAR (30)"), QStringLiteral("TCL_ULTIMA_ATUAL DATE"),
                                   QStringLiteral("TCL_DOC_ESTRANGEIRO VARCHAR (30)"),
                                   QStringLiteral("TCL_NOME_FANTASIA VARCHAR (30)"), QStringLiteral("TCL_WEBSITE VARCHAR (50)")});
    });
    // phones as wide as the schema holds them (a country code needs 16 characters)
    step([&] {
        data::widenToStoreSchema(db, QStringLiteral("CLIENTE"),
                                 {QStringLiteral("TCL_FONE1"), QStringLiteral("TCL_FONE2"), QStringLiteral("TCL_FONE3")});
    });
    step([&] {
        data::addColumnsIfMissing(db, QStringLiteral("CLIENTE"), QStringLiteral("TCL_DESCFONEA"),
                                  {QStringLiteral("TCL_DESCFONEA VARCHAR (20)"), QStringLiteral("TCL_DESCFONEB VARCHAR (20)"),
                                   QStringLiteral("TCL_DESCFONEC VARCHAR (20)")});
    });
    // Only the last step sets this, so the result tells whether that group of columns was created
    // now; an error in that step leaves it false.
    bool added = false;
    step([&] {
        // True only when this call created the group; otherwise the older phone columns of the
        // group are widened instead.
        added = data::addColumnsIfMissing(
            db, QStringLiteral("CLIENTE"), QStringLiteral("TCL_CNH"),
            {QStringLiteral("TCL_CNH VARCHAR(11)"), QStringLiteral("TCL_NATURALIDADE VARCHAR(50)"), QStringLiteral("TCL_MAE VARCHAR(50)"),
             QStringLiteral("TCL_PAI VARCHAR(50)"), QStringLiteral("TCL_REF_NOME_A VARCHAR(50)"),
             QStringLiteral("TCL_REF_NOME_B VARCHAR(50)"), QStringLiteral("TCL_REF_FONE_A VARCHAR(20)"),
             QStringLiteral("TCL_REF_FONE_B VARCHAR(20)"), QStringLiteral("TCL_BANCO_A VARCHAR(20)"),
             QStringLiteral("TCL_BANCO_B VARCHAR(20)"), QStringLiteral("TCL_BANCO_NUM_A VARCHAR(4)"),
             QStringLiteral("TCL_BANCO_NUM_B VARCHAR(4)"), QStringLiteral("TCL_BANCO_AGENCIA_A VARCHAR(20)"),
             QStringLiteral("TCL_BANCO_AGENCIA_B VARCHAR(20)"), QStringLiteral("TCL_BANCO_CONTA_A VARCHAR(20)"),
             QStringLiteral("TCL_BANCO_CONTA_B VARCHAR(20)"), QStringLiteral("TCL_PROFISSAO VARCHAR(20)"),
             QStringLiteral("TCL_EMPRESA VARCHAR(50)"), QStringLiteral("TCL_EMPRESA_FONE VARCHAR(20)"),
             QStringLiteral("TCL_EMPRESA_CARGO VARCHAR(20)"), QStringLiteral("TCL_EMPRESA_END VARCHAR(50)"),
             QStringLiteral("TCL_EMPRESA_CIDADE VARCHAR(50)"), QStringLiteral("TCL_EMPRESA_UF CHAR(2)"),
             QStringLiteral("TCL_EMPRESA_TEMPO VARCHAR(20)"), QStringLiteral("TCL_EMPRESA_SALARIO NUMERIC(15, 2)")});
        // the phones of stores upgraded before they were widened
        if (!added)
            data::widenToStoreSchema(db, QStringLiteral("CLIENTE"),
                                     {QStringLiteral("TCL_REF_FONE_A"), QStringLiteral("TCL_REF_FONE_B"), QStringLiteral("TCL_EMPRESA_FONE")});
    });
    // True tells the caller the table changed and, as the message says, the window is to be closed
    // and reopened; false covers both a table already up to date and a failed last step.
    if (!added) return false;
    ctx_.messages->info(QStringLiteral("A tabela cadastro de cliente foi atualizada com sucesso ! \n\r"
                                       "Para completar a atulização esta janela será fecha, por gentileza reabra e continue !"));
    return true;
}

bool CustomerRegister::customerExists(const QString &document)
{
    try {
        Transaction t(*ctx_.store);
        // Existence only; a read error is reported and also yields false, so callers treat it as
        // not found.
        Query q(t, QStringLiteral("select 1 from CLIENTE where TCL_CPF_CNPJ = :TCL_CPF_CNPJ"), QStringLiteral("cliente existe"));
        q.bind(QStringLiteral("TCL_CPF_CNPJ"), document.trimmed()).exec();
        const bool found = q.next();
        t.commit();
        return found;
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("Não foi possível ler o cadastro do cliente.\n") + e.text());
        return false;
    }
}

std::optional<Customer> CustomerRegister::loadCustomer(const QString &document)
{
    try {
        Transaction t(*ctx_.store);
        Query q(t, QStringLiteral("SELECT * FROM CLIENTE WHERE TCL_CPF_CNPJ = :TCL_CPF_CNPJ"), QStringLiteral("cadastro do cliente"));
        q.bind(QStringLiteral("TCL_CPF_CNPJ"), document.trimmed()).exec();
        // No such customer: commit and nullopt with no message, the same value a read error
        // returns, which differs only by the message shown.
        if (!q.next()) {
            t.commit();
            return std::nullopt;
        }
        Customer c;
        // Each listed text column lands in its member through the member pointer, trimmed.
        for (const TextColumn &col : customerTextColumns()) c.*col.member = q.text(QLatin1String(col.column)).trimmed();
        c.personType = q.text(QStringLiteral("TCL_JURIDICA")).trimmed();
        const QString doc = q.text(QStringLiteral("TCL_CPF_CNPJ")).trimmed();
        const QString rgIe = q.text(QStringLiteral("TCL_RG_IE")).trimmed();
        // The stored person type decides whether the key and TCL_RG_IE fill cpf/rg or cnpj/ie; any
        // value other than kFisica is treated as a company.
        if (c.personType == kFisica) {
            c.cpf = doc;
            c.rg = rgIe;
        } else {
            c.cnpj = doc;
            c.ie = rgIe;
        }
        // A null number stays an empty box; otherwise the integer is shown without formatting.
        c.number = q.isNull(QStringLiteral("TCL_NUMERO")) ? QString() : QString::number(q.integer(QStringLiteral("TCL_NUMERO")));
        c.birthDate = dateText(q.date(QStringLiteral("TCL_DATA_NASC")));
        c.registeredOn = dateText(q.date(QStringLiteral("TCL_DATA")));
        c.lastUpdate = dateText(q.date(QStringLiteral("TCL_ULTIMA_ATUAL")));
        // A null salary stays empty; a stored one becomes money text, which save reads back with
        // parseMoneyText.
        c.salary = q.isNull(QStringLiteral("TCL_EMPRESA_SALARIO")) ? QString()
                                                                   : formatMoney(q.money(QStringLiteral("TCL_EMPRESA_SALARIO")));
        t.commit();
        return c;
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("Não foi possível ler o cadastro do cliente.\n") + e.text());
        return std::nullopt;
    }
}

CustomerRegister::DocumentCheck CustomerRegister::checkDocument(const QString &digits, bool company)
{
    const QString d = digits.trimmed();
    if (d.isEmpty()) {
        ctx_.messages->warning(company ? QStringLiteral("Digite o CNPJ !") : QStringLiteral("Digite o CPF !"));
        return DocumentCheck::Empty;
    }
    // The check digits are tested only after emptiness, so each case has its own message and its
    // own result for the caller.
    if (company ? !isValidCnpj(d) : !isValidCpf(d)) {
        ctx_.messages->warning(company ? QStringLiteral("CNPJ não confere, favor conferir !")
                                       : QStringLiteral("CPF não confere, favor conferir !"));
        return DocumentCheck::Invalid;
    }
    return DocumentCheck::Valid;
}

bool CustomerRegister::validate(const Customer &p, Field *focus)
{
    auto fail = [&](const QString &message, Field f) {
        ctx_.messages->warning(message);
        if (focus) *focus = f;
        return false;
    };
    auto empty = [](const QString &s) { return s.trimmed().isEmpty(); };
    // Reset so focus stays None when every check passes; each later failure sets the box of the
    // first check that failed.
    if (focus) *focus = Field::None;
    if (empty(p.recordKind)) return fail(QStringLiteral("Favor selecionara o tipo de cadastro !"), Field::RecordKind);
    if (empty(p.personType)) return fail(QStringLiteral("Favor selecionara o tipo de pessoa !"), Field::PersonType);
    if (empty(p.classification)) return fail(QStringLiteral("Favor selecionara classificação do cliente !"), Field::Classification);
    // Any person type other than kFisica requires the CNPJ, as in loadCustomer and setPersonType.
    if (p.personType == kFisica) {
        if (empty(p.cpf)) return fail(QStringLiteral("Favor informar o CPF !"), Field::Cpf);
    } else if (empty(p.cnpj)) {
        return fail(QStringLiteral("Favor informar o CNPJ !"), Field::Cnpj);
    }
    if (empty(p.name)) return fail(QStringLiteral("Favor informar o nome !"), Field::Name);
    if (empty(p.cep)) return fail(QStringLiteral("Favor informar o CEP !"), Field::Cep);
    if (empty(p.street)) return fail(QStringLiteral("Favor informar o endereço !"), Field::Street);
    if (empty(p.number)) return fail(QStringLiteral("Favor informar o número !"), Field::Number);
    if (empty(p.district)) return fail(QStringLiteral("Favor informar o bairro !"), Field::District);
    if (empty(p.city)) return fail(QStringLiteral("Favor informar o cidade !"), Field::City);
    if (empty(p.state)) return fail(QStringLiteral("Favor informar o UF !"), Field::State);
    if (empty(p.stateCode)) return fail(QStringLiteral("Favor informar o CUF !"), Field::StateCode);
    if (empty(p.ibge)) return fail(QStringLiteral("Favor informar o IBGE !"), Field::Ibge);
    if (empty(p.origin)) return fail(QStringLiteral("Favor informar como cliente chegou a loja !"), Field::Origin);

    // what the boxes cannot hold back on their own: a document with wrong
    // check digits (the close box saves without leaving the box), a number
    // or date the table cannot take
    if (p.personType == kFisica ? !isValidCpf(p.cpf.trimmed()) : !isValidCnpj(p.cnpj.trimmed()))
        return p.personType == kFisica ? fail(QStringLiteral("CPF não confere, favor conferir !"), Field::Cpf)
                                       : fail(QStringLiteral("CNPJ não confere, favor conferir !"), Field::Cnpj);
    bool numberOk = false;
    // toShort accepts only whole numbers from -32768 to 32767, so "12A" or "40000" are refused
    // here.
    p.number.trimmed().toShort(&numberOk);
    if (!numberOk) return fail(QStringLiteral("O número deve ser um número inteiro, favor corrigir !"), Field::Number);
    // save relies on this check: it dereferences parseTypedDate's result without testing it.
    if (!parseTypedDate(p.birthDate)) return fail(QStringLiteral("Data de nascimento inválida, favor corrigir !"), Field::BirthDate);
    // The salary is optional; only a non-empty text has to parse.
    if (!empty(p.salary) && !parseMoneyText(p.salary)) return fail(QStringLiteral("Salário inválido, favor corrigir !"), Field::Salary);
    return true;
}

bool CustomerRegister::save(const Customer &p, Field *focus)
{
    // Everything below assumes validate passed: the date parse is dereferenced and the number is
    // converted without checking.
    if (!validate(p, focus)) return false;
    const QString document = p.document();
    const QDate birth = *parseTypedDate(p.birthDate);
    // An empty salary becomes nullopt, which is bound as null further down.
    const std::optional<Money> salary = p.salary.trimmed().isEmpty() ? std::optional<Money>() : parseMoneyText(p.salary);

    QStringList columns;
    for (const TextColumn &c : customerTextColumns()) columns << QLatin1String(c.column);
    // The converted columns follow the table-driven ones; the key and TCL_JURIDICA are added only
    // for an insert.
    columns << QStringLiteral("TCL_RG_IE") << QStringLiteral("TCL_DATA_NASC") << QStringLiteral("TCL_NUMERO")
            << QStringLiteral("TCL_ULTIMA_ATUAL") << QStringLiteral("TCL_EMPRESA_SALARIO");
    try {
        Transaction t(*ctx_.store);
        bool exists = false;
        {
            Query q(t, QStringLiteral("select 1 from CLIENTE where TCL_CPF_CNPJ = :TCL_CPF_CNPJ"), QStringLiteral("cliente existe"));
            q.bind(QStringLiteral("TCL_CPF_CNPJ"), document).exec();
            exists = q.next();
        }
        QString sql;
        if (exists) {
            // the key and the person type of a stored customer stay as they are
            QStringList sets;
            // Each column is set from a parameter of the same name, e.g. TCL_NOME = :TCL_NOME.
            for (const QString &c : columns) sets << c + QStringLiteral(" = :") + c;
            sql = QStringLiteral("UPDATE CLIENTE SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE TCL_CPF_CNPJ = :TCL_CPF_CNPJ");
        } else {
            columns << QStringLiteral("TCL_CPF_CNPJ") << QStringLiteral("TCL_JURIDICA");
            // The shape is INSERT INTO CLIENTE(TCT_CLAS_CLI, ..., TCL_CPF_CNPJ, TCL_JURIDICA)
            // VALUES (:TCT_CLAS_CLI, ..., :TCL_CPF_CNPJ, :TCL_JURIDICA).
            sql = QStringLiteral("INSERT INTO CLIENTE(") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:") +
                  columns.join(QStringLiteral(", :")) + u')';
        }
        Query q(t, sql, exists ? QStringLiteral("alteração do cliente") : QStringLiteral("novo cliente"));
        for (const TextColumn &c : customerTextColumns()) q.bind(QLatin1String(c.column), (p.*c.member).trimmed());
        // The key is bound in both cases: it is the WHERE of the update and a column of the
        // insert.
        q.bind(QStringLiteral("TCL_CPF_CNPJ"), document).bind(QStringLiteral("TCL_RG_IE"), p.rgIe());
        // Bound only when the insert names the column.
        if (!exists) q.bind(QStringLiteral("TCL_JURIDICA"), p.personType.trimmed());
        // A date that was parsed but is invalid is stored as null.
        if (birth.isValid())
            q.bind(QStringLiteral("TCL_DATA_NASC"), birth);
        else
            q.bindNull(QStringLiteral("TCL_DATA_NASC"));
        // validate proved the text fits a short, so this conversion gives the number typed.
        q.bind(QStringLiteral("TCL_NUMERO"), p.number.trimmed().toInt());
        // Every save stamps the last-update date with the clock's today.
        q.bind(QStringLiteral("TCL_ULTIMA_ATUAL"), ctx_.clock->today());
        if (salary)
            q.bind(QStringLiteral("TCL_EMPRESA_SALARIO"), *salary);
        else
            q.bindNull(QStringLiteral("TCL_EMPRESA_SALARIO"));
        q.exec();
        if (exists) data::expectOneRow(q);   // deleted meanwhile: reported, nothing written
        t.commit();
        return true;
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("Não foi possível gravar o cadastro do cliente.\n") + e.text());
        return false;
    }
}

std::optional<PostalAddress> findPostalAddress(ui::AppContext &ctx, const QString &cepText, int timeoutMs, bool *cityNext)
{
    if (cityNext) *cityNext = false;
    const QString cep = cepText.trimmed();
    // Only the length is checked here; the text is expected to hold just the eight digits.
    if (cep.size() != 8) {
        ctx.messages->show(QStringLiteral("CEP nulo ou inválido."), ui::Messages::Icon::Warning,
                           QStringLiteral("Erro - Aviso do Sistema"));
        return std::nullopt;
    }
    // The service address comes from the configuration and the timeout from the caller.
    std::optional<PostalAddress> found = PostalCodeClient(ctx.config.postalCodeServiceUrl, timeoutMs).lookup(cep);
    if (!found) {
        // the page keeps what the user typed, to go on through the city search
        ctx.messages->warning(
            QStringLiteral("CEP não localizado! Prossiga informando a cidade e o estado que tentarei localizar novamente !"));
        // cityNext tells a CEP that was not found (true, go to the city box) from a malformed one
        // (stays false).
        if (cityNext) *cityNext = true;
        return std::nullopt;
    }
    found->street = addressText(found->street);
    found->district = addressText(found->district);
    found->city = addressText(found->city);
    // The state is only trimmed and upper-cased, not passed through addressText.
    found->state = found->state.trimmed().toUpper();
    return found;
}

bool CustomerRegister::lookupPostalCode(Customer &p, Field *focus)
{
    if (focus) *focus = Field::None;
    bool cityNext = false;
    // The CEP is read from the page; on failure the page is left untouched and focus goes to City
    // or Cep.
    const std::optional<PostalAddress> found = findPostalAddress(ctx_, p.cep, postalTimeoutMs_, &cityNext);
    if (!found) {
        if (focus) *focus = cityNext ? Field::City : Field::Cep;
        return false;
    }
    const QString city = found->city;
    // Passed through addressText only for the query; p.state below keeps found->state.
    const QString state = addressText(found->state);
    QString stateCode, ibge;
    try {
        Transaction t(*ctx_.store);
        // districts are compared without regard to accents, whichever way the
        // table holds them
        Query q(t,
                QStringLiteral("select TCD_COD_UF, TCD_IBGE from CIDADE where (cast(TCD_DISTRITO as varchar(100) character set "
                               "WIN1252) collate WIN_PTBR = :distrito) and (TCD_UF = :uf)"),
                QStringLiteral("código IBGE da cidade"));
        q.bind(QStringLiteral("distrito"), city).bind(QStringLiteral("uf"), state).exec();
        // When no CIDADE row matches, stateCode and ibge stay empty and still overwrite the page,
        // so validate will then ask for the CUF.
        if (q.next()) {
            stateCode = q.text(QStringLiteral("TCD_COD_UF")).trimmed();
            ibge = q.text(QStringLiteral("TCD_IBGE")).trimmed();
        }
        t.commit();
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("Não foi possível consultar as cidades.\n") + e.text());
        return false;
    }
    // The page changes only after the city query succeeded; a database error leaves it as it was.
    p.street = found->street;
    p.district = found->district;
    p.city = city;
    p.state = found->state;
    p.stateCode = stateCode;
    p.ibge = ibge;
    return true;
}

void CustomerRegister::setPersonType(Customer &p, const QString &personType)
{
    p.personType = personType;
    // Only kJuridica clears the individual's fields; any other value clears the company ones.
    if (personType == kJuridica) {
        p.cpf.clear();
        p.rg.clear();
    } else {
        p.cnpj.clear();
        p.ie.clear();
    }
}

void CustomerRegister::clearPage(Customer &p)
{
    // recordKind, personType, the phone notes and the extra personal, bank and employer fields are
    // not in this list and keep their values.
    for (QString *s : {&p.rg, &p.name, &p.street, &p.number, &p.complement, &p.district, &p.city, &p.state, &p.phone1, &p.phone2,
                       &p.phone3, &p.radio, &p.contact, &p.email, &p.registeredOn, &p.lastUpdate, &p.cnpj, &p.cpf, &p.ie,
                       &p.foreignDocument, &p.tradeName, &p.stateCode, &p.ibge, &p.website, &p.notes, &p.cep, &p.birthDate})
        s->clear();
    // The classification is reset to a fixed default instead of being cleared.
    p.classification = QStringLiteral("CLIENTE C");
    p.origin.clear();
}

void CustomerRegister::applyCity(Customer &p, const City &city)
{
    p.city = city.city.toUpper();
    p.state = city.state;
    p.ibge = city.ibge;
    p.stateCode = city.stateCode;
    // A CEP already on the page is kept; otherwise the city's CEP is copied through digitsOnly
    // with its spaces removed.
    if (p.cep.trimmed().isEmpty()) p.cep = digitsOnly(city.cep).remove(u' ');
}

} // namespace zol::customers
