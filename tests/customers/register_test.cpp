// The customer register's rules on real databases: document checks,
// validation, insert or update by document, loading, and the run-time
// upgrades of an older CLIENTE.

#include "customers/customer_register.h"
#include "customers/searches.h"
#include "data/schema_columns.h"
#include "data/schema_upgrade.h"
#include "tests/customers/customer_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zol;
using customers::Customer;
using customers::CustomerRegister;
using Field = CustomerRegister::Field;

namespace {

// Each test starts from an empty CLIENTE in a fresh fixture; customers() counts its rows.
class Register : public ::testing::Test {
protected:
    test::CustomerFixture f;
    CustomerRegister logic{f.ctx};
    int customers() { return f.count(*f.ctx.store, QStringLiteral("select count(*) from CLIENTE")); }
};

} // namespace

// checkDocument takes the digits and whether the person is a company: empty asks for the CPF or
// the CNPJ by that flag, wrong check digits or all-equal digits are Invalid, a valid 14-digit CNPJ
// is Invalid when a CPF is expected, and a Valid result shows no message.
TEST_F(Register, LeavingTheDocumentBoxChecksIt)
{
    struct Case {
        const char *digits;
        bool company;
        CustomerRegister::DocumentCheck result;
        const char *message;
    } cases[] = {
        {"", false, CustomerRegister::DocumentCheck::Empty, "Digite o CPF !"},
        {"", true, CustomerRegister::DocumentCheck::Empty, "Digite o CNPJ !"},
        {"52998224724", false, CustomerRegister::DocumentCheck::Invalid, "CPF não confere, favor conferir !"},
        {"11111111111", false, CustomerRegister::DocumentCheck::Invalid, "CPF não confere, favor conferir !"},
        // a company's CNPJ typed where the CPF goes
        {"11222333000181", false, CustomerRegister::DocumentCheck::Invalid, "CPF não confere, favor conferir !"},
        {"11222333000182", true, CustomerRegister::DocumentCheck::Invalid, "CNPJ não confere, favor conferir !"},
        {"52998224725", false, CustomerRegister::DocumentCheck::Valid, nullptr},
        {"11222333000181", true, CustomerRegister::DocumentCheck::Valid, nullptr},
    };
    for (const Case &c : cases) {
        // Cleared each round so a Valid case can expect an empty last message.
        f.messages.shown.clear();
        EXPECT_EQ(logic.checkDocument(QLatin1String(c.digits), c.company), c.result) << c.digits;
        EXPECT_EQ(f.messages.last(), c.message ? QString::fromUtf8(c.message) : QString()) << c.digits;
    }
}

// Each case breaks one field of a complete page, so the message and the focus name that field
// alone; the count at the end shows that no failed save wrote a row.
TEST_F(Register, EachFailedCheckNamesItsFieldAndSavesNothing)
{
    struct Case {
        std::function<void(Customer &)> change;
        const char *message;
        Field field;
    } cases[] = {
        {[](Customer &c) { c.recordKind.clear(); }, "Favor selecionara o tipo de cadastro !", Field::RecordKind},
        {[](Customer &c) { c.personType.clear(); }, "Favor selecionara o tipo de pessoa !", Field::PersonType},
        {[](Customer &c) { c.classification.clear(); }, "Favor selecionara classificação do cliente !", Field::Classification},
        {[](Customer &c) { c.cpf = QStringLiteral("   "); }, "Favor informar o CPF !", Field::Cpf},
        {[](Customer &c) { c.personType = customers::kJuridica; }, "Favor informar o CNPJ !", Field::Cnpj},
        {[](Customer &c) { c.name.clear(); }, "Favor informar o nome !", Field::Name},
        {[](Customer &c) { c.cep.clear(); }, "Favor informar o CEP !", Field::Cep},
        {[](Customer &c) { c.street.clear(); }, "Favor informar o endereço !", Field::Street},
        {[](Customer &c) { c.number.clear(); }, "Favor informar o número !", Field::Number},
        {[](Customer &c) { c.district.clear(); }, "Favor informar o bairro !", Field::District},
        {[](Customer &c) { c.city.clear(); }, "Favor informar o cidade !", Field::City},
        {[](Customer &c) { c.state.clear(); }, "Favor informar o UF !", Field::State},
        {[](Customer &c) { c.stateCode.clear(); }, "Favor informar o CUF !", Field::StateCode},
        {[](Customer &c) { c.ibge.clear(); }, "Favor informar o IBGE !", Field::Ibge},
        {[](Customer &c) { c.origin.clear(); }, "Favor informar como cliente chegou a loja !", Field::Origin},
        // what the table could not take, or should not
        {[](Customer &c) { c.cpf = QStringLiteral("52998224724"); }, "CPF não confere, favor conferir !", Field::Cpf},
        {[](Customer &c) {
             // Switching to company makes the CNPJ the document checked, and this one fails its
             // check digits, while ...181 passes elsewhere.
             c.personType = customers::kJuridica;
             c.cnpj = QStringLiteral("11222333000180");
         },
         "CNPJ não confere, favor conferir !", Field::Cnpj},
        {[](Customer &c) { c.number = QStringLiteral("12A"); }, "O número deve ser um número inteiro, favor corrigir !",
         Field::Number},
        {[](Customer &c) { c.number = QStringLiteral("40000"); }, "O número deve ser um número inteiro, favor corrigir !",
         Field::Number},
        {[](Customer &c) { c.birthDate = QStringLiteral("31/02/1990"); }, "Data de nascimento inválida, favor corrigir !",
         Field::BirthDate},
        {[](Customer &c) { c.salary = QStringLiteral("1.2x"); }, "Salário inválido, favor corrigir !", Field::Salary},
    };
    // A fresh complete page every round, so one case's change never leaks into the next.
    for (const Case &c : cases) {
        Customer page = test::CustomerFixture::completePage();
        c.change(page);
        Field focus = Field::None;
        // save returns false and sets the focus without writing; the field is read back only
        // through focus and the last message.
        EXPECT_FALSE(logic.save(page, &focus)) << c.message;
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(focus, c.field) << c.message;
    }
    // No failed save left a row behind.
    EXPECT_EQ(customers(), 0);
}

// Round-trips every text column at its full schema width along with edge values for the date,
// number and salary, then compares field by field.
TEST_F(Register, EveryColumnSurvivesASaveAndALoad)
{
    Customer page = test::CustomerFixture::completePage();
    // every text column filled to its width, accents included
    int n = 0;
    for (const customers::TextColumn &c : customers::customerTextColumns()) {
        // The base is the column's index followed by a Ç, repeated and cut to the width: for the
        // first column at width 5 that gives 1Ç1Ç1, for the tenth 10Ç10, so each value fills its
        // column exactly.
        const QString base = QStringLiteral("%1Ç").arg(++n);
        const int width = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("CLIENTE"), QLatin1String(c.column));
        // member is a pointer to a QString member of Customer, so one loop fills every text
        // column.
        page.*c.member = base.repeated(width).left(width);
    }
    page.birthDate = QStringLiteral("29/02/1992");
    // -32768 is the lowest value a 16-bit integer holds and must come back intact; the salary in
    // dd.ddd,dd form and the notes with a line break must round-trip as typed.
    page.number = QStringLiteral("-32768");
    page.salary = QStringLiteral("1.234.567,89");
    page.notes = QStringLiteral("LINHA 1\nLINHA 2");
    ASSERT_TRUE(logic.save(page)) << f.messages.last().toStdString();
    EXPECT_TRUE(f.messages.shown.isEmpty());   // a save says nothing
    // customerExists finds the row by the CPF the page was saved under.
    EXPECT_TRUE(logic.customerExists(page.cpf));

    const auto stored = logic.loadCustomer(page.cpf);
    ASSERT_TRUE(stored);
    for (const customers::TextColumn &c : customers::customerTextColumns())
        EXPECT_EQ((*stored).*c.member, page.*c.member) << c.column;
    EXPECT_EQ(stored->cpf, page.cpf);
    EXPECT_EQ(stored->rg, page.rg);
    // A page whose person type is kFisica loads with the CNPJ box empty.
    EXPECT_TRUE(stored->cnpj.isEmpty());
    EXPECT_EQ(stored->personType, customers::kFisica);
    EXPECT_EQ(stored->birthDate, QStringLiteral("29/02/1992"));
    EXPECT_EQ(stored->number, QStringLiteral("-32768"));
    EXPECT_EQ(stored->salary, QStringLiteral("1.234.567,89"));
    EXPECT_EQ(stored->lastUpdate, QStringLiteral("12/12/2026"));   // the session's clock
    // the database dates the registration itself
    EXPECT_EQ(stored->registeredOn, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// A company whose CNPJ has letters: checked when the box is left, saved bare
// in upper case, loaded and found by the search however it is typed.
TEST_F(Register, CompanyWithLettersInItsCnpjIsSavedAndFound)
{
    // The CNPJ may hold letters; ending in 36 it fails the check digits, where 35 passes.
    EXPECT_EQ(logic.checkDocument(QStringLiteral("12ABC34501DE36"), true), CustomerRegister::DocumentCheck::Invalid);
    EXPECT_EQ(f.messages.last(), QStringLiteral("CNPJ não confere, favor conferir !"));
    EXPECT_EQ(logic.checkDocument(QStringLiteral("12ABC34501DE35"), true), CustomerRegister::DocumentCheck::Valid);

    Customer page = test::CustomerFixture::completePage();
    page.personType = customers::kJuridica;
    page.cpf.clear();
    page.cnpj = QStringLiteral("12abc34501de35");   // as a lower-case paste leaves it
    page.name = QStringLiteral("NOVA FROTA LOCAÇÕES LTDA");
    // The page still has the lower-case letters it was pasted with.
    ASSERT_TRUE(logic.save(page)) << f.messages.last().toStdString();
    // Found under the upper-case form, which is the form it is stored in.
    EXPECT_TRUE(logic.customerExists(QStringLiteral("12ABC34501DE35")));
    const auto stored = logic.loadCustomer(QStringLiteral("12ABC34501DE35"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cnpj, QStringLiteral("12ABC34501DE35"));
    EXPECT_EQ(stored->personType, customers::kJuridica);

    // The search removes dots, slash, hyphen and outer spaces and upper-cases the text before
    // matching, so each of these finds the one row.
    for (const char *typed : {"12ABC34501DE35", "12.abc.345/01de-35", " 12.ABC.345/01DE-35 "}) {
        const auto found = customers::searchCustomers(f.ctx, customers::CustomerSearchBy::Document, QString::fromLatin1(typed));
        ASSERT_TRUE(found) << typed;
        ASSERT_EQ(found->size(), 1) << typed;
        EXPECT_EQ(found->first().document, QStringLiteral("12ABC34501DE35"));
    }
}

// A second save of the same CPF updates the row: the count stays at 1, edited fields change, a
// cleared birth date and salary become empty, the person type and registration date keep their
// stored values, and the last update takes the clock's new date.
TEST_F(Register, SavingAStoredDocumentUpdatesItKeepingKeyAndPersonType)
{
    Customer page = test::CustomerFixture::completePage();
    page.birthDate = QStringLiteral("05/03/1975");
    page.salary = QStringLiteral("2.500,00");
    ASSERT_TRUE(logic.save(page));
    // Sets a person type other than the page's and a known registration date, to see which values
    // the update leaves untouched.
    f.sql(*f.ctx.store, QStringLiteral("update CLIENTE set TCL_JURIDICA = 'OUTRO', TCL_DATA = :d"),
          {{QStringLiteral("d"), QDate(2020, 1, 2)}});

    page.name = QStringLiteral("JOSÉ DA SILVA JÚNIOR");
    page.rg = QStringLiteral("987");
    page.birthDate.clear();
    page.salary.clear();
    // Moves the session's clock so that the last update date differs from the first save's.
    f.clock.set(QDateTime(QDate(2027, 1, 15), QTime(9, 0)));
    ASSERT_TRUE(logic.save(page));

    EXPECT_EQ(customers(), 1);
    const auto stored = logic.loadCustomer(page.cpf);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->personType, QStringLiteral("OUTRO"));        // a stored record keeps its person type
    EXPECT_EQ(stored->cnpj, page.cpf);                             // ...which puts its document in the CNPJ box
    EXPECT_EQ(stored->name, QStringLiteral("JOSÉ DA SILVA JÚNIOR"));
    // The RG, read under the stored person type, loads into the IE box.
    EXPECT_EQ(stored->ie, QStringLiteral("987"));
    EXPECT_TRUE(stored->birthDate.isEmpty());
    EXPECT_TRUE(stored->salary.isEmpty());
    EXPECT_EQ(stored->registeredOn, QStringLiteral("02/01/2020"));
    EXPECT_EQ(stored->lastUpdate, QStringLiteral("15/01/2027"));
}

// A trigger that raises on every update makes the second save fail inside the database.
TEST_F(Register, ADatabaseFailureOnSaveIsShownAndTheRowStaysAsItWas)
{
    ASSERT_TRUE(logic.save(test::CustomerFixture::completePage()));
    Customer page = test::CustomerFixture::completePage();
    page.name = QStringLiteral("OUTRO NOME");
    // a trigger of the store refuses the change
    f.sql(*f.ctx.store, QStringLiteral("create exception E_RECUSA 'alteração recusada'"));
    f.sql(*f.ctx.store, QStringLiteral("create trigger T_RECUSA for CLIENTE before update as begin exception E_RECUSA; end"));
    // save returns false and shows a fixed first line followed by more text after the line break.
    EXPECT_FALSE(logic.save(page));
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Não foi possível gravar o cadastro do cliente.\n")))
        << f.messages.last().toStdString();
    // The row still holds the first save's name, so the failed update changed nothing.
    EXPECT_EQ(logic.loadCustomer(page.cpf)->name, QStringLiteral("JOSÉ DA SILVA"));
}

// Static rules that change a page without touching the database.
TEST_F(Register, PageRules)
{
    Customer page = test::CustomerFixture::completePage();
    page.cnpj = QStringLiteral("11222333000181");
    page.ie = QStringLiteral("645123456110");
    // Switching to company clears the CPF and RG; document() and rgIe() then read the CNPJ and IE,
    // and switching back clears those two.
    CustomerRegister::setPersonType(page, customers::kJuridica);
    EXPECT_TRUE(page.cpf.isEmpty() && page.rg.isEmpty());
    EXPECT_EQ(page.document(), QStringLiteral("11222333000181"));
    EXPECT_EQ(page.rgIe(), QStringLiteral("645123456110"));
    CustomerRegister::setPersonType(page, customers::kFisica);
    EXPECT_TRUE(page.cnpj.isEmpty() && page.ie.isEmpty());

    // "Limpar Campos" keeps the kind, the person type, the phone notes and
    // the bank and work fields
    page = test::CustomerFixture::completePage();
    page.recordKind = QStringLiteral("FORNECEDOR");
    page.classification = QStringLiteral("CLIENTE A");
    page.phoneNote1 = QStringLiteral("CELULAR");
    page.bankA = QStringLiteral("BANCO X");
    page.profession = QStringLiteral("MÉDICO");
    page.phone1 = QStringLiteral("(12)3921-0000");
    // clearPage empties the documents, name, address, phone and origin and sets the classification
    // to CLIENTE C, while the listed kind, person type, phone note, bank and profession keep their
    // values.
    CustomerRegister::clearPage(page);
    EXPECT_EQ(page.recordKind, QStringLiteral("FORNECEDOR"));
    EXPECT_EQ(page.personType, customers::kFisica);
    // Reset to a default rather than kept: the page held CLIENTE A.
    EXPECT_EQ(page.classification, QStringLiteral("CLIENTE C"));
    EXPECT_EQ(page.phoneNote1, QStringLiteral("CELULAR"));
    EXPECT_EQ(page.bankA, QStringLiteral("BANCO X"));
    EXPECT_EQ(page.profession, QStringLiteral("MÉDICO"));
    for (const QString &cleared : {page.cpf, page.rg, page.name, page.cep, page.street, page.number, page.city, page.state,
                                   page.stateCode, page.ibge, page.phone1, page.origin})
        EXPECT_TRUE(cleared.isEmpty()) << cleared.toStdString();

    // what an invoice takes for its recipient: the documents of the person type
    Customer company = test::CustomerFixture::completePage();
    company.cnpj = QStringLiteral("11222333000181");
    company.ie = QStringLiteral("645123456110");
    company.phone1 = QStringLiteral("(12)3921-0000");
    // The documents follow the person type, not which boxes are filled: this page still has person
    // type kFisica, so its CPF and RG go out even though a CNPJ and an IE are set.
    const QVariantMap invoice = customers::invoiceRecipientColumns(company);
    EXPECT_EQ(invoice.value(QStringLiteral("TNF_CPF_CNPJ")).toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(invoice.value(QStringLiteral("TNF_IE")).toString(), QStringLiteral("123456789"));
    company.personType = customers::kJuridica;
    EXPECT_EQ(customers::invoiceRecipientColumns(company).value(QStringLiteral("TNF_CPF_CNPJ")).toString(),
              QStringLiteral("11222333000181"));
    EXPECT_EQ(customers::invoiceRecipientColumns(company).value(QStringLiteral("TNF_IE")).toString(),
              QStringLiteral("645123456110"));
    EXPECT_EQ(invoice.value(QStringLiteral("TNF_TELEFONE")).toString(), QStringLiteral("(12)3921-0000"));
    EXPECT_EQ(invoice.value(QStringLiteral("TNF_NOME_RSOCIAL")).toString(), QStringLiteral("JOSÉ DA SILVA"));
    // Eleven columns in all; the phone and the name come from the page as they are.
    EXPECT_EQ(invoice.size(), 11);

    // a city picked in the city search; the CEP only when there is none
    const customers::City city{QStringLiteral("São Paulo"), QStringLiteral("SÃO PAULO"), QStringLiteral("SP"),
                               QStringLiteral("01000-000"), QStringLiteral("35"), QStringLiteral("3550308")};
    // page comes from clearPage above, so its CEP is empty and applyCity fills it from the city
    // with the hyphen of 01000-000 removed; the page's city takes the upper-case name, the city's
    // second field.
    CustomerRegister::applyCity(page, city);
    EXPECT_EQ(page.city, QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(page.state, QStringLiteral("SP"));
    EXPECT_EQ(page.stateCode, QStringLiteral("35"));
    EXPECT_EQ(page.ibge, QStringLiteral("3550308"));
    EXPECT_EQ(page.cep, QStringLiteral("01000000"));
    page.cep = QStringLiteral("12230000");
    // A CEP already on the page is kept.
    CustomerRegister::applyCity(page, city);
    EXPECT_EQ(page.cep, QStringLiteral("12230000"));
}


// On a table in the oldest layout, upgradeTable adds the missing columns, widens the phones and
// returns true with one message asking to reopen the window; run again, it finds nothing to do,
// returns false and stays silent.
TEST_F(Register, AnOldTableGainsItsColumnsOnceAndTheWindowAsksToReopen)
{
    f.makeOldCustomerTable();
    EXPECT_TRUE(logic.upgradeTable());
    ASSERT_EQ(f.messages.shown.size(), 1);
    EXPECT_EQ(f.messages.last(),
              QStringLiteral("A tabela cadastro de cliente foi atualizada com sucesso ! \n\rPara completar a atulização esta "
                             "janela será fecha, por gentileza reabra e continue !"));
    data::Database &db = *f.ctx.store;
    // Columns the oldest layout lacks, all present after the upgrade.
    for (const char *column : {"TCL_TIPO_CAD", "TCL_ULTIMA_ATUAL", "TCL_DOC_ESTRANGEIRO", "TCL_NOME_FANTASIA", "TCL_WEBSITE",
                               "TCL_DESCFONEA", "TCL_DESCFONEC", "TCL_CNH", "TCL_EMPRESA_UF", "TCL_EMPRESA_SALARIO"})
        EXPECT_TRUE(data::columnExists(db, QStringLiteral("CLIENTE"), QLatin1String(column))) << column;
    // phones as wide as a number with its country code, formatted, needs
    for (const char *phone : {"TCL_FONE1", "TCL_FONE2", "TCL_FONE3", "TCL_REF_FONE_A", "TCL_EMPRESA_FONE"})
        EXPECT_EQ(data::columnWidth(db, QStringLiteral("CLIENTE"), QLatin1String(phone)), 20) << phone;

    // the old row is still there, and the register works on the new table
    EXPECT_EQ(logic.loadCustomer(QStringLiteral("52998224725"))->phone1, QStringLiteral("1239210000"));
    Customer page = test::CustomerFixture::completePage();
    page.phone1 = QStringLiteral("(12)99123-4567");
    page.salary = QStringLiteral("3.000,00");
    // A save after the upgrade writes the new columns, a formatted phone included.
    EXPECT_TRUE(logic.save(page)) << f.messages.last().toStdString();

    // a second opening is silent
    f.messages.shown.clear();
    // The table is current now, so nothing is added and nothing is shown.
    EXPECT_FALSE(logic.upgradeTable());
    EXPECT_TRUE(f.messages.shown.isEmpty());
}

// With TCL_CNH already there, the earlier groups are still added and the phones widened, but
// upgradeTable returns false and shows nothing, unlike the case above, where TCL_CNH was missing.
TEST_F(Register, TheEarlierGroupsAloneAreAddedSilently)
{
    f.makeOldCustomerTable();
    // a store that already had the last group but not the earlier ones
    data::addColumnsIfMissing(*f.ctx.store, QStringLiteral("CLIENTE"), QStringLiteral("TCL_CNH"),
                              {QStringLiteral("TCL_CNH VARCHAR(11)")});
    EXPECT_FALSE(logic.upgradeTable());
    EXPECT_TRUE(f.messages.shown.isEmpty());
    EXPECT_TRUE(data::columnExists(*f.ctx.store, QStringLiteral("CLIENTE"), QStringLiteral("TCL_DESCFONEB")));
    EXPECT_EQ(data::columnWidth(*f.ctx.store, QStringLiteral("CLIENTE"), QStringLiteral("TCL_FONE2")), 20);
}

TEST_F(Register, AFailingUpgradeStepDoesNotSkipTheOthers)
{
    f.makeOldCustomerTable();
    // the first group cannot be added (one of its columns is already there)
    f.sql(*f.ctx.store, QStringLiteral("ALTER TABLE CLIENTE ADD TCL_WEBSITE VARCHAR(50)"));
    EXPECT_TRUE(logic.upgradeTable());
    // Two messages: the error comes first, then another, because the later steps still run,
    // widening the phones and adding the other groups.
    ASSERT_EQ(f.messages.shown.size(), 2);
    EXPECT_EQ(f.messages.shown.first(), QStringLiteral("Erro ao atualizar a tabela de cadastro de cliente, informe o suporte do ZOL!"));
    data::Database &db = *f.ctx.store;
    EXPECT_FALSE(data::columnExists(db, QStringLiteral("CLIENTE"), QStringLiteral("TCL_TIPO_CAD")));
    EXPECT_EQ(data::columnWidth(db, QStringLiteral("CLIENTE"), QStringLiteral("TCL_FONE1")), 20);
    EXPECT_TRUE(data::columnExists(db, QStringLiteral("CLIENTE"), QStringLiteral("TCL_DESCFONEA")));
    EXPECT_TRUE(data::columnExists(db, QStringLiteral("CLIENTE"), QStringLiteral("TCL_CNH")));
}

TEST_F(Register, AFailedUpgradeSaysSo)
{
    // Without CLIENTE every step fails, so the call returns false and the last message is the
    // error.
    f.sql(*f.ctx.store, QStringLiteral("drop table CLIENTE"));
    EXPECT_FALSE(logic.upgradeTable());
    ASSERT_FALSE(f.messages.shown.isEmpty());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro ao atualizar a tabela de cadastro de cliente, informe o suporte do ZOL!"));
}
