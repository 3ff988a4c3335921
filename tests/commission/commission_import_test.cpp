// The import of a period's sales into COMISSAO on a real store database.

#include "commission/commission_import.h"
#include "payables/banks.h"
#include "tests/vehicles/vehicles_fixture.h"

using namespace zol;
using namespace zol::commission;

namespace {

class CommissionImportTest : public test::VehiclesTest {
protected:
    void SetUp() override
    {
        VehiclesTest::SetUp();
        auto &db = *f.ctx.store;
        // CARLOS's commission is a comma-decimal text. BETO's is not a number, so his sale is
        // imported with a commission of 0.
        f.sql(db, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_COMISSAO) values (7, 'CARLOS', '350,00')"));
        f.sql(db, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_COMISSAO) values (8, 'BETO', 'A COMBINAR')"));
        f.sql(db, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR) values "
                                 "('ABC1234', 'GOL 1.0', '2019', '2020', 'PRATA')"));
        // The bank's plus rates, seller's share and ILA are copied into a financed row. They give
        // 450 and 150 on 30.000.
        f.sql(db, QStringLiteral("insert into BANCO (TBC_ID, TBC_NOME, TBC_PLUS_ATO, TBC_PLUS_FINAL, TBC_PERC_R_VENDEDOR, TBC_ILA) "
                                 "values ('707', 'BANCO D''OESTE', 1.5, 0.5, 40, 1.25)"));
        // Fichas 1 to 3 are sold in March and are the only ones the import takes. Ficha 4 has
        // another status and ficha 5 falls in April.
        sale(1, "ABC1234", 7, "VENDIDO", QDate(2026, 3, 5));
        sale(2, "DEF5678", 8, "VENDIDO", QDate(2026, 3, 6));
        sale(3, "GHI9012", 7, "VENDIDO", QDate(2026, 3, 7));
        sale(4, "JKL3456", 7, "LIBERADO", QDate(2026, 3, 8));   // not sold
        sale(5, "MNO7890", 7, "VENDIDO", QDate(2026, 4, 1));    // another month
        // Ficha 1's bank name matches BANCO 707. Ficha 3's name matches no BANCO row, so it is
        // logged and gets no bank.
        receipt(10, 1, "BANCO D'OESTE", 30000);
        receipt(11, 1, "ITAU", 5000);                            // a second receipt: the first counts
        receipt(12, 3, "BANCO SEM CADASTRO", 12000);
        // Two expenses of ficha 1 add up to 1.200,50 in TCM_DESPESA_VEICULO.
        f.sql(db, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_VALOR) values (1, 1, 800)"));
        f.sql(db, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_VALOR) values (2, 1, 400.5)"));
    }
    // Every sale has purchase 50.000, sale 60.000 and company 1. Only the plate, seller, status
    // and date differ.
    void sale(int id, const char *plate, int seller, const char *status, const QDate &date)
    {
        f.sql(*f.ctx.store,
              QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_ID_VENDEDOR, TFA_STATUS_FICHA, TFA_DATA_VENDA, "
                             "TFA_VLR_COMPRA, TFA_VLR_VENDA, TFA_COD_EMPRESA) values (:id, :p, :v, :s, :d, 50000, 60000, 1)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("p"), QLatin1String(plate)}, {QStringLiteral("v"), seller},
               {QStringLiteral("s"), QLatin1String(status)}, {QStringLiteral("d"), date}});
    }
    // Every receipt is of type FINANCIAMENTO, with the bank's name as its detail.
    void receipt(int id, int ficha, const char *bank, int amount)
    {
        f.sql(*f.ctx.store,
              QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_TIPO_REBTO, TFR_DET_TIPO_REBTO, TFR_VLR_RECTO) "
                             "values (:id, :f, 'FINANCIAMENTO', :b, :v)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("f"), ficha}, {QStringLiteral("b"), QString::fromUtf8(bank)},
               {QStringLiteral("v"), amount}});
    }
    // vehicle | bank | financed | commission | plus ato | plus fim | % vendedor | ILA | despesa
    QString row(int ficha)
    {
        // The read runs in its own transaction, committed before returning. A ficha without a row
        // gives a marker text in place of failing.
        data::Transaction t(*f.ctx.store);
        data::Query q(t, QStringLiteral("select * from COMISSAO where TCM_ID_FICHA = :f"));
        q.bind(QStringLiteral("f"), ficha).exec();
        if (!q.next()) return QStringLiteral("<nenhuma linha>");
        QStringList out{q.text(QStringLiteral("TCM_VEICULO")),
                        q.isNull(QStringLiteral("TCM_BANCO")) ? QStringLiteral("-") : q.text(QStringLiteral("TCM_BANCO"))};
        for (const char *c : {"TCM_VLR_FINANCIADO", "TCM_COMISSAO_VENDEDOR", "TCM_VLR_PLUS_ATO", "TCM_VLR_PLUS_FIM",
                              "TCM_PERC_COM_VEND", "TCM_ILA", "TCM_DESPESA_VEICULO"})
            out << q.money(QLatin1String(c)).toDecimalString(2);
        t.commit();
        return out.join(u'|');
    }
};

} // namespace

TEST_F(CommissionImportTest, ImportsTheSoldFichasOnceWithOrWithoutBank)
{
    CommissionImport import(f.ctx);
    QList<int> steps;
    // The callback records each count of fichas done. It is called once per imported ficha, in
    // order.
    const ImportResult first = import.run(QDate(2026, 3, 1), QDate(2026, 3, 31), [&](int done, int) { steps << done; });
    EXPECT_EQ(first.inserted, 3);
    EXPECT_EQ(steps, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(first.failures.isEmpty());
    // Only the unknown bank of ficha 3 is logged. Ficha 2 has no financing at all, so there is
    // nothing to log for it.
    ASSERT_EQ(first.log.size(), 1);
    EXPECT_TRUE(first.log[0].contains(QStringLiteral("Ficha 3"))) << first.log[0].toStdString();
    EXPECT_TRUE(first.log[0].contains(QStringLiteral("BANCO SEM CADASTRO")));

    // The vehicle text is "plate - model year/year colour" from AUTOMOVEL. Only ABC1234 has such a
    // row, so fichas 2 and 3 get " -  / ".
    EXPECT_EQ(row(1), QStringLiteral("ABC1234 - GOL 1.0 2019/2020 PRATA|707|30000.00|350.00|450.00|150.00|40.00|1.25|1200.50"));
    // no financing: zeros and no bank; a commission that is not a number counts 0
    EXPECT_EQ(row(2), QStringLiteral("DEF5678 -  / |-|0.00|0.00|0.00|0.00|0.00|0.00|0.00"));
    // a bank the store does not have: the amount stays, the bank is empty
    EXPECT_EQ(row(3), QStringLiteral("GHI9012 -  / |-|12000.00|350.00|0.00|0.00|0.00|0.00|0.00"));
    // Each imported ficha is flagged as closed in FICHA_AUTOMOVEL.
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select count(*) from FICHA_AUTOMOVEL where TFA_FECHAMENTO = 'T'")), QStringLiteral("3"));

    // twice: nothing more, the rows as they were
    f.sql(*f.ctx.store, QStringLiteral("update COMISSAO set TCM_R_LOJA = 3 where TCM_ID_FICHA = 1"));
    // A second run over the same period inserts nothing. It counts the 3 existing rows as kept and
    // does not overwrite the R Loja edited in between.
    const ImportResult second = import.run(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(second.inserted, 0);
    EXPECT_EQ(second.kept, 3);
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select TCM_R_LOJA from COMISSAO where TCM_ID_FICHA = 1")), QStringLiteral("3"));
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select count(*) from COMISSAO")), QStringLiteral("3"));
}

TEST_F(CommissionImportTest, TheBankRegisterKeepsBanksOfCommissionRows)
{
    CommissionImport(f.ctx).run(QDate(2026, 3, 1), QDate(2026, 3, 31));
    payables::BankRegister reg(f.ctx);
    reg.upgradeTables();
    // Removing bank 707 is refused with a message, because a COMMISSAO row refers to it.
    EXPECT_FALSE(reg.remove(QStringLiteral("707")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Banco usado nas comissões, exclusão não permitida !"));
    payables::Bank b = reg.banks().value(0);
    b.id = QStringLiteral("708");
    b.cnpj = QStringLiteral("00.000.000/0001-91");
    // Saving the bank under 708 with the old key 707 also moves the commission row's bank to 708.
    ASSERT_TRUE(reg.save(b, QStringLiteral("707")));
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select TCM_BANCO from COMISSAO where TCM_ID_FICHA = 1")), QStringLiteral("708"));
}
