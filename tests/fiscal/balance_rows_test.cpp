// Balance rows typed by hand: the checks of the boxes, the rows and deal-sheet
// flags they write on a fresh store database, and the implantation window
// driven through its controls (offscreen).

#include "data/database.h"
#include "fiscal/balance_rows.h"
#include "fiscal/tfrm_busca_nota_fiscal.h"
#include "fiscal/tfrm_nota_fiscal_implantacao.h"
#include "nfe/nfe_util.h"
#include "sample_invoice.h"
#include "test_certificate.h"
#include "tests/app/app_fixture.h"
#include "tests/fixtures/qt_application.h"
#include "ui/grid.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

using namespace zol;
using fiscal::BalanceBox;
using fiscal::BalanceBoxes;

namespace {

// Two 44-digit keys. The checks test refuses them cut to 43 or grown to 45 characters, while the
// unchanged keys pass.
const QString kKeyE = QStringLiteral("35260811222333000181550010000012341000012345");
const QString kKeyS = QStringLiteral("35261011222333000181550010000056781000056789");

// Fills every box that checkBalanceBoxes asks for when no exit number is typed. Amounts use dot
// thousands and comma decimals, and dates are dd/MM/yyyy. Ficha 7 and plate ABC1234 match the deal
// sheet that BalanceRowsTest::SetUp inserts, so saving this row updates that sheet's flags.
BalanceBoxes entryOnly()
{
    BalanceBoxes b;
    b.ficha = QStringLiteral("7");
    b.plate = QStringLiteral("ABC1234");
    b.entryNumber = QStringLiteral("1234");
    b.entryDate = QStringLiteral("10/08/2026");
    b.entryCfop = QStringLiteral("1102");
    b.entryIcms = QStringLiteral("300,00");
    b.entryValue = QStringLiteral("25.000,00");
    b.entryKey = kKeyE;
    return b;
}

// Adds the exit side to entryOnly. The exit number is what turns the exit checks on. The exit ICMS
// of 1.150,50 becomes the debit that the flag and total checks expect later.
BalanceBoxes withExit()
{
    BalanceBoxes b = entryOnly();
    b.exitNumber = QStringLiteral("5678");
    b.exitDate = QStringLiteral("15/10/2026");
    b.exitCfop = QStringLiteral("5102");
    b.exitIcms = QStringLiteral("1.150,50");
    b.exitValue = QStringLiteral("31.000,00");
    b.exitKey = kKeyS;
    return b;
}

// Each case starts from entryOnly or withExit (the bool), breaks one box, and expects the message
// and box of the first failing check. The plate case also clears the entry number, so getting
// Plate back shows the plate is checked first. The entry number " " shows that blanks count as
// empty. The two impossible cases show that values are parsed, not only tested for presence: 31/02
// is no date and "1,2,3" is no amount.
TEST(BalanceChecks, FirstFailureNamesItsMessageAndBox)
{
    using Change = std::function<void(BalanceBoxes &)>;
    // One character short of kKeyE and one character too long.
    const QString key43 = kKeyE.left(43), key45 = kKeyE + QStringLiteral("1");
    const QList<std::tuple<const char *, bool, Change, QString, BalanceBox>> cases = {
        {"plate", false, [](BalanceBoxes &b) { b.plate.clear(); b.entryNumber.clear(); }, QStringLiteral("Favor informar a placa !"), BalanceBox::Plate},
        {"entry number", false, [](BalanceBoxes &b) { b.entryNumber = QStringLiteral(" "); }, QStringLiteral("Favor informar o número da nota de entrada !"), BalanceBox::EntryNumber},
        {"entry date", false, [](BalanceBoxes &b) { b.entryDate.clear(); }, QStringLiteral("Favor informar a data de entrada da nota !"), BalanceBox::EntryDate},
        {"entry cfop", false, [](BalanceBoxes &b) { b.entryCfop.clear(); }, QStringLiteral("Favor informar o CFOP da nota de entrada !"), BalanceBox::EntryCfop},
        {"entry icms", false, [](BalanceBoxes &b) { b.entryIcms.clear(); }, QStringLiteral("Favor informar o ICMS de entrada !"), BalanceBox::EntryIcms},
        {"entry value", false, [](BalanceBoxes &b) { b.entryValue.clear(); }, QStringLiteral("Favor informar o valor da nota de entrada !"), BalanceBox::EntryValue},
        {"entry key", false, [](BalanceBoxes &b) { b.entryKey.clear(); }, QStringLiteral("Favor informar o campo chave da nota !"), BalanceBox::EntryKey},
        {"entry key 43", false, [&](BalanceBoxes &b) { b.entryKey = key43; }, QStringLiteral("Favor conferir a chave da nota!"), BalanceBox::EntryKey},
        {"entry key 45", false, [&](BalanceBoxes &b) { b.entryKey = key45; }, QStringLiteral("Favor conferir a chave da nota!"), BalanceBox::EntryKey},
        {"entry key not digits", false, [](BalanceBoxes &b) { b.entryKey[10] = QLatin1Char('X'); }, QStringLiteral("Favor conferir a chave da nota!"), BalanceBox::EntryKey},
        {"exit date", true, [](BalanceBoxes &b) { b.exitDate.clear(); }, QStringLiteral("Favor informar a data da nota de saída !"), BalanceBox::ExitDate},
        {"exit cfop", true, [](BalanceBoxes &b) { b.exitCfop.clear(); }, QStringLiteral("Favor informar o CFOP da nota de saída !"), BalanceBox::ExitCfop},
        {"exit icms", true, [](BalanceBoxes &b) { b.exitIcms.clear(); }, QStringLiteral("Favor informar o ICMS da nota de saída !"), BalanceBox::ExitIcms},
        {"exit value", true, [](BalanceBoxes &b) { b.exitValue.clear(); }, QStringLiteral("Favor informar o valor da nota de saída !"), BalanceBox::ExitValue},
        {"exit key", true, [](BalanceBoxes &b) { b.exitKey.clear(); }, QStringLiteral("Favor informar o campo chave da nota !"), BalanceBox::ExitKey},
        {"exit key 43", true, [&](BalanceBoxes &b) { b.exitKey = key43; }, QStringLiteral("Favor conferir a chave da nota!"), BalanceBox::ExitKey},
        {"impossible entry date", false, [](BalanceBoxes &b) { b.entryDate = QStringLiteral("31/02/2026"); }, QStringLiteral("Data da nota de entrada inválida !"), BalanceBox::EntryDate},
        {"impossible exit amount", true, [](BalanceBoxes &b) { b.exitValue = QStringLiteral("1,2,3"); }, QStringLiteral("Valor da nota de saída inválido !"), BalanceBox::ExitValue},
    };
    // The name is streamed into each assertion so that a failure says which case broke.
    for (const auto &[name, exit, change, message, box] : cases) {
        BalanceBoxes b = exit ? withExit() : entryOnly();
        change(b);
        const auto failure = fiscal::checkBalanceBoxes(b);
        // ASSERT stops the test before failure is dereferenced when the optional is empty.
        ASSERT_TRUE(failure) << name;
        EXPECT_EQ(failure->message, message) << name;
        EXPECT_EQ(failure->box, box) << name;
    }
    // the exit boxes are checked only with an exit number
    BalanceBoxes b = entryOnly();
    // A 3-character exit key would fail the key check if the exit side were checked.
    b.exitKey = QStringLiteral("123");
    b.exitIcms = QStringLiteral("10,00");
    // checkBalanceBoxes returns an empty optional when every check passes.
    EXPECT_FALSE(fiscal::checkBalanceBoxes(b));
    // The unchanged withExit also passes, so each failure above comes from its one change.
    EXPECT_FALSE(fiscal::checkBalanceBoxes(withExit()));
}

// Each test gets a fresh store database from AppFixture with one deal sheet and one BAIEIRO name.
// The helpers read back what BalanceRows and the window wrote.
class BalanceRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called before anything else, because several tests here build widgets.
        test::application();
        // The store Database is opened on the fixture's store database and owned by the context.
        // BalanceRows and the windows reach it through f.ctx.
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        // The import test later replaces this CNPJ to choose which side of an XML the store is on.
        f.ctx.session.companyCnpj = test::AppFixture::kCnpj;
        // Sheet 7 starts with NÃO and zero credit and debit ICMS, so any change seen by flags()
        // comes from a save or a remove.
        f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_STATUS_FICHA, TFA_POSSUI_NFE, "
                                           "TFA_CREDITO_ICMS, TFA_DEBITO_ICMS) values (7, 'ABC1234', 'LIBERADO', 'NÃO', 0, 0)"));
        // Gives possessorNames its second entry, after the fixed "EMPRESA".
        f.sql(*f.ctx.store, QStringLiteral("insert into BAIEIRO (TBA_ID, TBA_NOME) values (1, 'JOSE CONSIGNANTE')"));
    }

    // Returns sheet 7's three flag columns as text. Amounts are decimal strings with a dot and two
    // places, e.g. "300.00" and "1150.50". Sheet 7 exists in every test, so the result of next()
    // is not checked.
    QStringList flags()
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, QStringLiteral("select TFA_POSSUI_NFE, TFA_CREDITO_ICMS, TFA_DEBITO_ICMS from FICHA_AUTOMOVEL where TFA_ID = 7"));
        q.exec();
        q.next();
        return {q.text(QStringLiteral("TFA_POSSUI_NFE")), q.money(QStringLiteral("TFA_CREDITO_ICMS")).toDecimalString(),
                q.money(QStringLiteral("TFA_DEBITO_ICMS")).toDecimalString()};
    }

    // Counts every BALANCO_NOTA_FISCAL row. The tests use it to show that a refused or failed save
    // inserted nothing.
    int rowCount()
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, QStringLiteral("select count(*) as n from BALANCO_NOTA_FISCAL"));
        q.exec();
        q.next();
        return int(q.integer(QStringLiteral("n")));
    }

    // Types each BalanceBoxes field into the window's line edit found by object name. Empty fields
    // are typed too, so a fill also clears what a previous fill left. The id and possessor fields
    // are not typed.
    void fill(fiscal::Tfrm_nota_fiscal_implantacao &w, const BalanceBoxes &b)
    {
        // box() is dereferenced directly, so each name here must exist in the window.
        auto set = [&](const char *name, const QString &v) { w.box(QLatin1String(name))->setText(v); };
        set("edtFicha", b.ficha);
        set("edtPlaca", b.plate);
        set("edtNotaEntrada", b.entryNumber);
        set("edtDataEntrada", b.entryDate);
        set("edtCfopEntrada", b.entryCfop);
        set("edtIcmsEntrada", b.entryIcms);
        set("edtValorEntrada", b.entryValue);
        set("edtChaveEntrada", b.entryKey);
        set("edtNotaSaida", b.exitNumber);
        set("edtDataSaida", b.exitDate);
        set("edtCfopSaida", b.exitCfop);
        set("edtIcmsSaida", b.exitIcms);
        set("edtValorSaida", b.exitValue);
        set("edtChaveSaida", b.exitKey);
    }

    // Supplies the store database, the session and f.messages, which records each message shown
    // and the answers given to confirmations.
    test::AppFixture f;
};

TEST_F(BalanceRowsTest, SaveReloadAndDeleteKeepRowAndFlagsTogether)
{
    fiscal::BalanceRows rows(*f.ctx.store);
    // Called before anything else on a fresh database.
    rows.ensureColumns();
    // The fixed "EMPRESA" comes first, followed by the BAIEIRO names.
    EXPECT_EQ(rows.possessorNames(), (QStringList{QStringLiteral("EMPRESA"), QStringLiteral("JOSE CONSIGNANTE")}));
    // an entry-only row: no exit date, the deal sheet gets the entry ICMS
    const qint64 id = rows.save(fiscal::balanceRowFromBoxes(entryOnly()));
    // save returns the row's id, and the first insert into the empty table gets 1.
    EXPECT_EQ(id, 1);
    // read parses the typed text: "1102" becomes 1102, "25.000,00" becomes 25000 units, and
    // "10/08/2026" is read day first as 10 August.
    fiscal::BalanceRow r = rows.read(id);
    EXPECT_EQ(r.ficha, 7);
    EXPECT_EQ(r.plate, QStringLiteral("ABC1234"));
    EXPECT_EQ(r.possessor, QStringLiteral("EMPRESA"));
    EXPECT_EQ(r.entryNumber, QStringLiteral("1234"));
    EXPECT_EQ(r.entryDate, QDate(2026, 8, 10));
    EXPECT_EQ(r.entryCfop, 1102);
    EXPECT_EQ(r.entryIcms, Money::fromUnits(300));
    EXPECT_EQ(r.entryValue, Money::fromUnits(25000));
    EXPECT_EQ(r.entryKey, kKeyE);
    // An empty exit date reads back as an invalid QDate, and an empty exit CFOP as an empty value.
    EXPECT_FALSE(r.exitDate.isValid());
    EXPECT_FALSE(r.exitCfop);
    // An entry-only row sets the sheet to SIM, with credit equal to the entry ICMS of 300.00 and
    // debit still 0.00.
    EXPECT_EQ(flags(), (QStringList{QStringLiteral("SIM"), QStringLiteral("300.00"), QStringLiteral("0.00")}));

    // the exit typed later updates the same row
    BalanceBoxes b = withExit();
    // A filled id makes save update row 1 instead of inserting, and it returns the same id.
    b.id = QString::number(id);
    b.possessor = QStringLiteral("JOSE CONSIGNANTE");
    EXPECT_EQ(rows.save(fiscal::balanceRowFromBoxes(b)), id);
    r = rows.read(id);
    EXPECT_EQ(r.exitDate, QDate(2026, 10, 15));
    EXPECT_EQ(r.exitCfop, 5102);
    // "1.150,50" is stored as 1150.50.
    EXPECT_EQ(r.exitIcms, *Money::fromDecimalString(u"1150.50"));
    EXPECT_EQ(r.exitKey, kKeyS);
    EXPECT_EQ(r.possessor, QStringLiteral("JOSE CONSIGNANTE"));
    // The debit takes the exit ICMS while the credit keeps the entry ICMS.
    EXPECT_EQ(flags(), (QStringList{QStringLiteral("SIM"), QStringLiteral("300.00"), QStringLiteral("1150.50")}));

    // whole days, both ends included; either side
    EXPECT_EQ(rows.byPeriod(fiscal::NoteSide::Entry, QDate(2026, 8, 10), QDate(2026, 8, 10)).size(), 1);
    // The exit side filters on the exit date. 15 October is the end day of the range and is still
    // included. August holds only the entry date, so the exit search finds nothing there.
    EXPECT_EQ(rows.byPeriod(fiscal::NoteSide::Exit, QDate(2026, 10, 1), QDate(2026, 10, 15)).size(), 1);
    EXPECT_EQ(rows.byPeriod(fiscal::NoteSide::Exit, QDate(2026, 8, 1), QDate(2026, 8, 31)).size(), 0);
    // A hyphenated plate finds the row stored as ABC1234.
    EXPECT_EQ(rows.byPlate(QStringLiteral("ABC-1234")).size(), 1);
    EXPECT_EQ(rows.byNumber(fiscal::NoteSide::Exit, QStringLiteral("5678")).size(), 1);
    EXPECT_TRUE(rows.entryNumberExists(QStringLiteral("1234")));
    // quotes are values like any other
    EXPECT_TRUE(rows.byNumber(fiscal::NoteSide::Entry, QStringLiteral("1' or '1'='1")).isEmpty());
    EXPECT_TRUE(rows.byPlate(QStringLiteral("AB'C1234")).isEmpty());

    // remove takes the row id and the ficha. Deleting the row resets sheet 7 to NÃO with zero
    // credit and debit.
    rows.remove(id, 7);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(flags(), (QStringList{QStringLiteral("NÃO"), QStringLiteral("0.00"), QStringLiteral("0.00")}));
    // Removing an id that no longer exists throws DbError.
    EXPECT_THROW(rows.remove(id, 7), data::DbError);
}

TEST_F(BalanceRowsTest, LastSmallintKeyRefusesTheInsert)
{
    // The generator stands at the largest smallint, so the next id, 32768, cannot be stored in
    // TBN_ID.
    f.sql(*f.ctx.store, QStringLiteral("set generator BALANCO_NOTA_FISCAL_TBN_ID_GEN to 32767"));
    fiscal::BalanceRows rows(*f.ctx.store);
    // The failing insert throws, and the two checks below show that neither the row nor the SIM
    // flag was left behind.
    EXPECT_THROW(rows.save(fiscal::balanceRowFromBoxes(entryOnly())), data::DbError);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(flags()[0], QStringLiteral("NÃO"));
}

TEST_F(BalanceRowsTest, WindowSavesSearchesTotalsAndLoads)
{
    fiscal::Tfrm_nota_fiscal_implantacao w(f.ctx);
    EXPECT_EQ(w.tabs()->tabText(0), QStringLiteral("Implatar"));
    // The possessor combo lists the fixed "EMPRESA" first, as possessorNames does.
    EXPECT_EQ(w.possessor()->itemText(0), QStringLiteral("EMPRESA"));

    // a refused save writes neither the row nor the flags
    BalanceBoxes refused = entryOnly();
    // A 43-character key is refused by the key-length check.
    refused.entryKey = kKeyE.left(43);
    fill(w, refused);
    // saveRow returns false and reports the first failure through the message sink.
    EXPECT_FALSE(w.saveRow());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor conferir a chave da nota!"));
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(flags()[0], QStringLiteral("NÃO"));

    fill(w, withExit());
    // The first save inserts and writes the new id 1 into edtID. The second save finds edtID
    // filled and updates the same row, as its message shows.
    ASSERT_TRUE(w.saveRow());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados inseridos com sucesso !"));
    EXPECT_EQ(w.box(QStringLiteral("edtID"))->text(), QStringLiteral("1"));
    ASSERT_TRUE(w.saveRow());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados atualizados com sucesso !"));

    // a second vehicle without a deal sheet: TBN_FICHA stays null
    w.clearBoxes();
    // clearBoxes empties the boxes but leaves both key boxes filled.
    EXPECT_EQ(w.box(QStringLiteral("edtChaveEntrada"))->text(), kKeyE);   // the keys stay
    BalanceBoxes other = entryOnly();
    // With no ficha the row is saved without a deal sheet, so read(2).ficha comes back empty.
    other.ficha.clear();
    other.plate = QStringLiteral("XYZ9876");
    other.entryNumber = QStringLiteral("99");
    // An ICMS of zero typed without integer digits is accepted. It comes back in the grid and in
    // the box exactly as typed.
    other.entryIcms = QStringLiteral(",00");
    fill(w, other);
    ASSERT_TRUE(w.saveRow());
    EXPECT_FALSE(fiscal::BalanceRows(*f.ctx.store).read(2).ficha);

    // the period's totals: 300,00 of credit, 1.150,50 of debit
    w.box(QStringLiteral("edtDoDia"))->setText(QStringLiteral("01/08/2026"));
    w.box(QStringLiteral("edtAoDia"))->setText(QStringLiteral("31/08/2026"));
    w.searchPeriod();
    EXPECT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.countLabel()->text(), QStringLiteral("Total de registros: 2"));
    EXPECT_EQ(w.totalBox(QStringLiteral("edtTotalCredito"))->text(), QStringLiteral("300,00"));
    EXPECT_EQ(w.totalBox(QStringLiteral("edtTotalDebito"))->text(), QStringLiteral("1.150,50"));
    EXPECT_EQ(w.totalBox(QStringLiteral("edtSaldo"))->text(), QStringLiteral("-850,50"));
    // Grid row 1 holds the second row, whose ICMS shows as ",00".
    EXPECT_EQ(w.grid()->cell(1, 11), QStringLiteral(",00"));

    // loading the entry-only row leaves its exit ICMS and value empty
    w.loadRow(1);
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    EXPECT_EQ(w.box(QStringLiteral("edtID"))->text(), QStringLiteral("2"));
    EXPECT_EQ(w.box(QStringLiteral("edtPlaca"))->text(), QStringLiteral("XYZ-9876"));
    EXPECT_EQ(w.box(QStringLiteral("edtIcmsEntrada"))->text(), QStringLiteral(",00"));
    // An empty exit ICMS and exit value load as empty boxes, not as ,00.
    EXPECT_TRUE(w.box(QStringLiteral("edtIcmsSaida"))->text().isEmpty());
    EXPECT_TRUE(w.box(QStringLiteral("edtValorSaida"))->text().isEmpty());
    // No possessor was chosen for this row, so the combo shows EMPRESA.
    EXPECT_EQ(w.possessor()->currentText(), QStringLiteral("EMPRESA"));

    // nothing found, and a period half typed
    w.box(QStringLiteral("edtBuscaNota"))->setText(QStringLiteral("777"));
    // The search is on the entry side here. No row has entry number 777, so a message is shown and
    // the grid is emptied.
    w.searchNumber();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Desculpe, não localizei nada neste período !"));
    EXPECT_EQ(w.grid()->rowCount(), 0);
    // With the end date cleared, searchPeriod refuses and asks for the period.
    w.box(QStringLiteral("edtAoDia"))->clear();
    w.searchPeriod();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Por getileza informe o período !"));
    // After setExitSide(true), searchNumber matches exit numbers, so 5678 finds the first row.
    w.setExitSide(true);
    w.box(QStringLiteral("edtBuscaNota"))->setText(QStringLiteral("5678"));
    w.searchNumber();
    EXPECT_EQ(w.grid()->rowCount(), 1);
}

TEST_F(BalanceRowsTest, WindowDeleteResetsFlagsOrWritesNothing)
{
    fiscal::Tfrm_nota_fiscal_implantacao w(f.ctx);
    // never saved: no statement, no message, the boxes cleared
    fill(w, entryOnly());
    const int shown = int(f.messages.shown.size());
    w.deleteRow();
    EXPECT_EQ(int(f.messages.shown.size()), shown);
    EXPECT_TRUE(w.box(QStringLiteral("edtPlaca"))->text().isEmpty());

    fill(w, entryOnly());
    ASSERT_TRUE(w.saveRow());
    EXPECT_EQ(flags()[0], QStringLiteral("SIM"));
    // With a saved row, deleteRow removes it, resets sheet 7 and empties edtID.
    w.deleteRow();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados apagados com sucesso !"));
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(flags(), (QStringList{QStringLiteral("NÃO"), QStringLiteral("0.00"), QStringLiteral("0.00")}));
    EXPECT_TRUE(w.box(QStringLiteral("edtID"))->text().isEmpty());

    // the plate box: empty asks for it, otherwise the chosen ficha fills "Ficha"
    w.setFichaPicker([](const QString &plate) { return plate == QLatin1String("ABC1234") ? std::optional<qint64>(7) : std::nullopt; });
    // deleteRow left the plate box empty, so plateLeft asks for the plate.
    w.plateLeft();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar a Placa do Veículo !"));
    w.box(QStringLiteral("edtPlaca"))->setText(QStringLiteral("ABC-1234"));
    w.plateLeft();
    EXPECT_EQ(w.box(QStringLiteral("edtFicha"))->text(), QStringLiteral("7"));

    // a repeated entry number offers the rows with it
    fill(w, entryOnly());
    ASSERT_TRUE(w.saveRow());
    // Answers yes to the next confirmation. The window then switches to tab 1 and shows the one
    // row with that number.
    f.messages.confirmAnswers = {true};
    w.entryNumberLeft();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Ops, localizei uma nota com este mesmo número, deseja consultar?"));
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    EXPECT_EQ(w.grid()->rowCount(), 1);
}

TEST_F(BalanceRowsTest, InvoiceSearchTakesItsFourCombinationsAndHandsBackTheInvoice)
{
    auto &store = *f.ctx.store;
    // Invoices 11 and 12 are in November and carry the same plate, one without a hyphen and one
    // with. Invoice 13 is in December. Only invoice 11 has a total.
    f.sql(store, QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_DATA_EMISSAO, TNF_COD_PRODUTO, TNF_VLR_TT_NOTA) "
                                "values (11, '120', '2026-11-05', 'ABC1234', 31000)"));
    f.sql(store, QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_DATA_EMISSAO, TNF_COD_PRODUTO) "
                                "values (12, '121', '2026-11-20', 'ABC-1234')"));
    f.sql(store, QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_DATA_EMISSAO, TNF_COD_PRODUTO) "
                                "values (13, '122', '2026-12-01', 'XYZ9876')"));
    const QDate nov1(2026, 11, 1), nov30(2026, 11, 30);
    // A count of -1 means findInvoices refuses the combination and returns an empty optional. It
    // accepts the number alone, the plate alone, a full period alone, or all four. It refuses
    // number with plate, a single date, and nothing. The hyphenated plate finds both forms.
    const QList<std::tuple<const char *, fiscal::InvoiceSearch, int>> cases = {
        {"number", {QStringLiteral("121"), {}, {}, {}}, 1},
        {"plate, either form", {{}, QStringLiteral("ABC-1234"), {}, {}}, 2},
        {"period", {{}, {}, nov1, nov30}, 2},
        {"all four", {QStringLiteral("120"), QStringLiteral("ABC1234"), nov1, nov30}, 1},
        {"quotes are values", {QStringLiteral("1'2"), {}, {}, {}}, 0},
        {"number and plate", {QStringLiteral("120"), QStringLiteral("ABC1234"), {}, {}}, -1},
        {"one date", {{}, {}, nov1, {}}, -1},
        {"nothing", {}, -1},
    };
    for (const auto &[name, search, count] : cases) {
        const auto rows = fiscal::findInvoices(store, search);
        if (count < 0) {
            EXPECT_FALSE(rows) << name;
        } else {
            ASSERT_TRUE(rows) << name;
            EXPECT_EQ(rows->size(), count) << name;
        }
    }

    // the window: a refused combination keeps the grid; "Abrir NF" hands the TNF_ID back
    qint64 opened = 0;
    // open receives the TNF_ID of the selected grid row.
    fiscal::Tfrm_busca_nota_fiscal::Actions actions;
    actions.open = [&](qint64 id) { opened = id; };
    fiscal::Tfrm_busca_nota_fiscal w(f.ctx, actions);
    w.box(QStringLiteral("edtNumero"))->setText(QStringLiteral("120"));
    // search returns false when the window refuses the combination.
    ASSERT_TRUE(w.search());
    EXPECT_EQ(w.grid()->rowCount(), 1);
    // Column 8 shows invoice 11's total formatted as 31.000,00.
    EXPECT_EQ(w.grid()->cell(0, 8), QStringLiteral("31.000,00"));
    // Number plus plate is a refused combination, so the grid keeps the previous result.
    w.box(QStringLiteral("edtPlaca"))->setText(QStringLiteral("ABC1234"));
    EXPECT_FALSE(w.search());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor conferir se os campos estão preenchidos corretamente para efetuar a busca !"));
    EXPECT_EQ(w.grid()->rowCount(), 1);
    // The selected row is the first one, so open is called with 11 and the dialog is accepted.
    w.openSelected();
    EXPECT_EQ(opened, 11);
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // a failing open keeps the search; an event window not given is opened
    // by the search, after the user's level
    fiscal::Tfrm_busca_nota_fiscal::Actions failing;
    // An exception from open is caught by the window. It shows a message and does not accept the
    // dialog, as the lines below check.
    failing.open = [](qint64) { throw std::runtime_error("invoice window"); };
    fiscal::Tfrm_busca_nota_fiscal w2(f.ctx, failing);
    w2.box(QStringLiteral("edtDe"))->setText(QStringLiteral("01/11/2026"));
    w2.box(QStringLiteral("edtAte"))->setText(QStringLiteral("30/11/2026"));
    ASSERT_TRUE(w2.search());
    EXPECT_EQ(w2.grid()->rowCount(), 2);
    w2.openSelected();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro na Busca, por favor refazer !"));
    EXPECT_NE(w2.result(), QDialog::Accepted);
    // failing gives no action for this button, so clicking it goes through the window's own access
    // check. The fixture's session is refused there.
    w2.findChild<QPushButton *>(QStringLiteral("sbCartaCorrecao"))->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Acesso Negado, você não tem permissão para abrir esta tela !"));
}

TEST_F(BalanceRowsTest, ImportXmlFillsTheStoresSideOrNothing)
{
    // an NF-e of our own, signed with a test certificate
    QTemporaryDir dir;
    QString error;
    // Writes a PKCS#12 file with the given password into the temporary folder. An empty path means
    // failure, with the reason in error.
    const QString pfx = test::writePkcs12(dir.path(), QStringLiteral("loja"), QStringLiteral("segredo-123"), {}, &error);
    ASSERT_FALSE(pfx.isEmpty()) << error.toStdString();
    test::SampleInvoice invoice;
    invoice.environment = 2;
    NFe_Util_2G::util builder;
    QString key, signedXml, msg;
    // Builds the unsigned XML and writes its access key into key, which the import must put into
    // edtChaveSaida.
    const QString unsignedXml = test::buildInvoiceXml(builder, invoice, &key);
    NFe_Util_2G::util signer(NFe_Util_2G::CertificateSettings{pfx, QStringLiteral("segredo-123")});
    // Signs the infNFe element with the certificate. The signed text goes to signedXml and any
    // reason to msg.
    ASSERT_EQ(signer.AssinaXML(unsignedXml, QStringLiteral("infNFe"), QString(), signedXml, msg), NFe_Util_2G::XmlSigned)
        << msg.toStdString();
    const QString own = dir.filePath(QStringLiteral("nota.xml"));
    {
        QFile out(own);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The inner block closes the file before importXml reads it.
        out.write(signedXml.toUtf8());
    }
    // the store that issued it: the exit note's boxes
    f.ctx.session.companyCnpj = invoice.cnpj;
    fiscal::Tfrm_nota_fiscal_implantacao w(f.ctx);
    // On failure the reason is the last message shown, which is printed here.
    ASSERT_TRUE(w.importXml(own)) << f.messages.last().toStdString();
    EXPECT_EQ(w.box(QStringLiteral("edtChaveSaida"))->text(), key);
    EXPECT_EQ(w.box(QStringLiteral("edtNotaSaida"))->text(), invoice.number);
    // the sample note is issued now, Brasília time
    EXPECT_EQ(w.box(QStringLiteral("edtDataSaida"))->text(),
              QDateTime::currentDateTimeUtc().toOffsetFromUtc(-3 * 3600).date().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(w.box(QStringLiteral("edtCfopSaida"))->text(), invoice.cfop);
    // Only presence is checked, because the amount's formatting is not asserted here.
    EXPECT_FALSE(w.box(QStringLiteral("edtValorSaida"))->text().isEmpty());
    // The entry side stays untouched when the store is the issuer.
    EXPECT_TRUE(w.box(QStringLiteral("edtNotaEntrada"))->text().isEmpty());

    // a store that is neither side, and published samples whose signatures
    // do not hold: the reason is shown and nothing is filled
    EXPECT_FALSE(fiscal::readNoteXml(signedXml.toUtf8(), QStringLiteral("11222333000181"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nem recebida"))) << error.toStdString();
    for (const char *name : {"nfeProc_v4.00_SP_producao_35180834128745000152550010000474281920007498.xml",
                             "nfeProc_v4.00_PR_homologacao_41170706117473000150550010000463202612756525.xml"}) {
        w.clearBoxes();
        // clearBoxes keeps the keys, so this box is emptied by hand. It being empty afterwards
        // then shows that the failed import filled nothing.
        w.box(QStringLiteral("edtChaveSaida"))->clear();
        f.ctx.session.companyCnpj = QStringLiteral("34128745000152");
        EXPECT_FALSE(w.importXml(QStringLiteral(ZOL_NFE_SAMPLES "/") + QLatin1String(name))) << name;
        EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("O arquivo não é uma NF-e válida"))) << name;
        EXPECT_TRUE(w.box(QStringLiteral("edtChaveSaida"))->text().isEmpty()) << name;
    }
}

} // namespace
