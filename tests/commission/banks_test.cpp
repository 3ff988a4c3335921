// The bank register and the return rates on a real store database.

#include "payables/banks.h"
#include "payables/tfrm_banco.h"
#include "payables/tfrm_retorno.h"
#include "tests/vehicles/vehicles_fixture.h"
#include "ui/grid.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

using namespace zol;
using namespace zol::payables;

namespace {

// Checks BankRegister and its two windows, Tfrm_banco for banks and Tfrm_retorno for return rates,
// on the fixture's store database. Amounts go in as typed text, are stored as numbers and come
// back formatted, so tests check both the raw columns and what banks() returns. bank builds a
// filled Bank whose CNPJ passes the check. count reads a single value from the store.
class Banks : public test::VehiclesTest {
protected:
    static Bank bank(const QString &id, const QString &name)
    {
        Bank b;
        b.id = id;
        b.name = name;
        // Accepted by the CNPJ check. The test changes the last digit to 2 to get a rejection.
        b.cnpj = QStringLiteral("00.000.000/0001-91");
        // Mixed decimal forms: "1,5" and "1.25" are stored as 1.5000 and 1.2500 and read back as
        // "1,50" and "1,25".
        b.plusAtSale = QStringLiteral("1,5");
        b.ila = QStringLiteral("1.25");
        b.target = QStringLiteral("150.000,00");
        return b;
    }
    // Despite the name, it returns whatever single value the query yields.
    QString count(const QString &sql) { return value(*f.ctx.store, sql); }
};

} // namespace

// A missing code is reported before a bad CNPJ, each with its own focus. The count of 0 shows that
// rejected saves wrote nothing.
TEST_F(Banks, SaveChecksCodeAndCnpjAndStoresRatesExactly)
{
    BankRegister reg(f.ctx);
    BankRegister::Field focus = BankRegister::Field::None;
    Bank b = bank(QString(), QStringLiteral("BANCO AZUL"));
    EXPECT_FALSE(reg.save(b, {}, &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o código do banco !"));
    EXPECT_EQ(focus, BankRegister::Field::Id);
    b.id = QStringLiteral("001");
    b.cnpj = QStringLiteral("00.000.000/0001-92");
    EXPECT_FALSE(reg.save(b, {}, &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("CNPJ não confere, favor conferir !"));
    EXPECT_EQ(focus, BankRegister::Field::Cnpj);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANCO")), QStringLiteral("0"));

    b.cnpj = QStringLiteral("00.000.000/0001-91");
    ASSERT_TRUE(reg.save(b, {}));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados inseridos com sucesso !"));
    // The CNPJ is stored as digits only and the rates with four decimals.
    EXPECT_EQ(count(QStringLiteral("select TBC_CNPJ || '|' || TBC_PLUS_ATO || '|' || TBC_ILA from BANCO")),
              QStringLiteral("00000000000191|1.5000|1.2500"));
    const QList<Bank> all = reg.banks();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].plusAtSale, QStringLiteral("1,50"));
    EXPECT_EQ(all[0].ila, QStringLiteral("1,25"));
    EXPECT_EQ(all[0].target, QStringLiteral("150.000,00"));
    // A rate left unset reads back empty, not as zero.
    EXPECT_EQ(all[0].deduction, QString());
}

TEST_F(Banks, SearchAtEveryKeystrokeFindsNamesContainingTheText)
{
    BankRegister reg(f.ctx);
    for (const auto &[id, name] : {std::pair{"237", "BRADESCO"}, {"001", "BANCO DO BRASIL"}, {"341", "ITAU"}, {"707", "BANCO D'OESTE"}})
        ASSERT_TRUE(reg.save(bank(QLatin1String(id), QLatin1String(name)), {}));
    Tfrm_banco w(f.ctx);
    EXPECT_EQ(w.bankCount(), 4);
    // "bra" matches both names containing BRA. The rows come out in name order.
    w.searchBox()->setText(QStringLiteral("bra"));   // typed: upper case, searched as typed
    ASSERT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.grid()->cell(0, 1), QStringLiteral("BANCO DO BRASIL"));
    EXPECT_EQ(w.grid()->cell(1, 1), QStringLiteral("BRADESCO"));
    // Expected background of the second row.
    EXPECT_EQ(w.grid()->item(1, 0)->background().color(), QColor(0xC0, 0xDC, 0xC0));
    w.searchBox()->setText(QStringLiteral("D'O"));
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // A typed "%" matches nothing, so the text is not used as a pattern.
    w.searchBox()->setText(QStringLiteral("%"));
    EXPECT_EQ(w.grid()->rowCount(), 0);

    w.searchBox()->setText(QStringLiteral("ITA"));
    w.grid()->setCurrentCell(0, 0);
    // Picking a result switches to tab 0, loads that bank into the page and clears the search box.
    w.selectFromSearch();
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    EXPECT_EQ(w.page().id, QStringLiteral("341"));
    EXPECT_TRUE(w.searchBox()->text().isEmpty());
}

TEST_F(Banks, ReturnRowsTakeGeneratorIdsFollowTheCodeAndBlockDeletion)
{
    BankRegister reg(f.ctx);
    ASSERT_TRUE(reg.save(bank(QStringLiteral("001"), QStringLiteral("BANCO AZUL")), {}));
    // With the generator at 40, the next return row must get id 41.
    f.sql(*f.ctx.store, QStringLiteral("set generator RETORNO_BANCO_TRB_ID_GEN to 40"));
    ReturnRate r;
    r.bank = QStringLiteral("001");
    r.code = QStringLiteral("3");
    r.rate = QStringLiteral("1,1");
    const auto id = reg.saveReturnRate(r);
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 41);
    EXPECT_EQ(count(QStringLiteral("select TRB_COD_BANCO || '|' || TRB_CODIGO || '|' || TRB_TAXA from RETORNO_BANCO where TRB_ID = 41")),
              QStringLiteral("001|3|1.1000"));
    // the same code twice in one bank
    BankRegister::ReturnField focus = BankRegister::ReturnField::None;
    // The same code twice for one bank is refused, with focus on Code.
    EXPECT_FALSE(reg.saveReturnRate(r, &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Este retorno já está cadastrado para este banco !"));
    EXPECT_EQ(focus, BankRegister::ReturnField::Code);
    // editing the row itself is no repetition
    r.id = *id;
    r.rate = QStringLiteral("1,2");
    EXPECT_EQ(reg.saveReturnRate(r), id);

    // the commission's lookup by bank and code finds it
    EXPECT_EQ(count(QStringLiteral("select TRB_TAXA from BANCO inner join RETORNO_BANCO on BANCO.TBC_ID = "
                                   "RETORNO_BANCO.TRB_COD_BANCO where TRB_COD_BANCO = '001' and TRB_CODIGO = 3")),
              QStringLiteral("1.2"));

    // deleting a bank with rates is refused
    EXPECT_FALSE(reg.remove(QStringLiteral("001")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Banco com taxas de retorno, exclusão não permitida !"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANCO")), QStringLiteral("1"));

    // a new code carries the rows along, in the same save
    Bank renamed = bank(QStringLiteral("104"), QStringLiteral("BANCO AZUL"));
    // Passing the old code "001" renames the bank. Its return rows move to "104" in the same save.
    ASSERT_TRUE(reg.save(renamed, QStringLiteral("001")));
    EXPECT_EQ(count(QStringLiteral("select TBC_ID from BANCO")), QStringLiteral("104"));
    EXPECT_EQ(count(QStringLiteral("select TRB_COD_BANCO from RETORNO_BANCO")), QStringLiteral("104"));
    // a bank that is gone is not silently "saved"
    EXPECT_THROW(reg.save(renamed, QStringLiteral("999")), data::DbError);

    // without its rates the bank goes, for good
    ASSERT_TRUE(reg.removeReturnRate(*id));
    ASSERT_TRUE(reg.remove(QStringLiteral("104")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados excluidos com sucesso !"));
    // Read through a second connection, so the delete must already be committed.
    data::Database other(f.storeDb.settings());
    EXPECT_EQ(value(other, QStringLiteral("select count(*) from BANCO")), QStringLiteral("0"));
}

TEST_F(Banks, TheWindowsInsertEditAndCancel)
{
    Tfrm_banco w(f.ctx);
    auto *code = w.findChild<QLineEdit *>(QStringLiteral("edtCodigo"));
    ASSERT_NE(code, nullptr);
    // The code field is locked while browsing and opens only on insert.
    EXPECT_FALSE(code->isEnabled());
    w.insert();
    EXPECT_TRUE(code->isEnabled());
    w.showPage(bank(QStringLiteral("033"), QStringLiteral("BANCO VERDE")));
    ASSERT_TRUE(w.save()) << f.messages.last().toStdString();
    EXPECT_EQ(w.state(), Tfrm_banco::State::Browse);
    EXPECT_FALSE(code->isEnabled());
    EXPECT_EQ(w.page().id, QStringLiteral("033"));

    w.edit();
    w.findChild<QLineEdit *>(QStringLiteral("edtBanco"))->setText(QStringLiteral("OUTRO"));
    // Cancel drops the typed name and shows the saved one again.
    w.cancel();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Cancelamento efetuado com sucesso !"));
    EXPECT_EQ(w.page().name, QStringLiteral("BANCO VERDE"));

    Tfrm_retorno returns(f.ctx, QStringLiteral("033"));
    // insert adds one row with the bank code in column 1 and puts the cursor on column 2, the
    // return code.
    returns.insert();
    QTableWidget *grid = returns.grid();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("033"));
    EXPECT_EQ(grid->currentColumn(), 2);
    grid->item(0, 2)->setText(QStringLiteral("5"));
    grid->item(0, 3)->setText(QStringLiteral("2,75"));
    ASSERT_TRUE(returns.save()) << f.messages.last().toStdString();
    EXPECT_FALSE(returns.editing());
    // After saving, the code cell is read-only and column 0 holds the new row's id.
    EXPECT_FALSE(grid->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(0, 0)->text().isEmpty());
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("2,75"));
}
