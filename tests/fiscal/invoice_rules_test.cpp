// The invoice rules on real databases: the ICMS rates of the registry, the
// balance check, the tax calculation and the finalising with its postings,
// read back from the rows they wrote.

#include "data/schema_upgrade.h"
#include "fiscal/invoice_rules.h"
#include "fiscal/reform_taxes.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

using namespace zol;
using fiscal::Invoice;
using fiscal::InvoiceRules;

namespace {

// A fixed day keeps dates, receipt texts and reform rates the same on every run; 12/12/2026
// appears in the expected texts, and it falls inside the 2026 IBS/CBS row.
const QDate kToday(2026, 12, 12);

// Same precondition as everywhere: the literal must parse.
Money money(const char *text)
{
    return *Money::fromDecimalString(QString::fromLatin1(text));
}

class InvoiceRulesTest : public ::testing::Test {
protected:
    // The long user name shows the cut in the written rows: a column keeps MARIA APARECIDA DOS,
    // its first 19 characters.
    void SetUp() override
    {
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.ctx.session.companyCnpj = test::AppFixture::kCnpj;
        f.ctx.session.userName = QStringLiteral("MARIA APARECIDA DOS SANTOS");   // longer than the columns
        auto &store = *f.ctx.store;
        // entry and exit natures of the balance, and an exit outside it
        f.sql(store, QStringLiteral("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA, TNO_ENTRA_BALANCO, "
                                    "TNO_CST_PIS, TNO_CST_COFINS, TNO_ALIC_PIS, TNO_ALIC_COFINS, TNO_ALIC_IRPJ, TNO_ALIC_CONT_SOCIAL, TNO_MESSAGE) values (1102, 'COMPRA PARA COMERCIALIZACAO', 'S', 'E', 'S', '50', '50', "
                                    "0, 0, 0, 0, null)"));
        f.sql(store, QStringLiteral("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA, TNO_ENTRA_BALANCO, "
                                    "TNO_CST_PIS, TNO_CST_COFINS, TNO_ALIC_PIS, TNO_ALIC_COFINS, TNO_ALIC_IRPJ, TNO_ALIC_CONT_SOCIAL, TNO_MESSAGE) values (5102, 'VENDA DE MERCADORIA', 'S', 'S', 'S', '01', '01', "
                                    "0.65, 3, 1.2, 2.88, 'VEICULO USADO')"));
        f.sql(store, QStringLiteral("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA, TNO_ENTRA_BALANCO, "
                                    "TNO_CST_PIS, TNO_CST_COFINS, TNO_ALIC_PIS, TNO_ALIC_COFINS, TNO_ALIC_IRPJ, TNO_ALIC_CONT_SOCIAL, TNO_MESSAGE) values (5949, 'OUTRA SAIDA', 'S', 'S', 'N', '01', '01', "
                                    "0.65, 3, 1.2, 2.88, null)"));
        // Ficha 7's expense total of 350 matches expense row 900; the entry's ICMS credit of -1000
        // takes it to -650, and an exit's taxes of 1853 then bring it to 1203.
        f.sql(store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_STATUS_FICHA, TFA_TT_DESPESA) "
                                    "values (7, 'ABC1234', 'LIBERADO', 350)"));
        f.sql(store, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DESCRICAO, TDP_VALOR) "
                                    "values (900, 7, 'LAVAGEM', 350)"));
        // Each finalising asks one question and takes one answer; twenty yes answers cover every
        // test, and a test that needs a no replaces the list.
        f.messages.confirmAnswers.assign(20, true);   // "Você deseja finalizar a Nota Fiscal ?"
    }

    // An invoice of the plate ABC1234 ready for the calculation.
    Invoice invoice(int cfop, const char *value, std::optional<int> ficha = 7)
    {
        // Numbers grow by one with each call, so an entry made first and an exit made second are
        // notes 1 and 2, as the receipt texts show. A CFOP below 5000 makes note type "0", an
        // entry, and any other makes "1". The plate is given hyphenated, and finalising stores it
        // as ABC1234.
        Invoice inv = fiscal::newInvoice(kToday);
        inv.issuerCnpj = test::AppFixture::kCnpj;
        inv.cfop = cfop;
        inv.noteType = cfop < 5000 ? QStringLiteral("0") : QStringLiteral("1");
        inv.number = QString::number(++numbers);
        inv.emissionDate = inv.movementDate = kToday;
        inv.exitTime = QStringLiteral("10:00:00");
        inv.recipientDocument = QStringLiteral("12345678909");
        inv.recipientName = QStringLiteral("JOÃO DA SILVA");
        inv.state = QStringLiteral("SP");
        inv.plate = QStringLiteral("ABC-1234");
        inv.taxSituation = QStringLiteral("000");
        inv.icmsRate = 18;
        inv.unitValue = inv.itemValue = money(value);
        inv.ficha = ficha;
        return inv;
    }

    // Calculates and finalises; the invoice as stored afterwards.
    Invoice finalized(Invoice inv)
    {
        // EXPECT rather than ASSERT, so a refused step still returns the invoice for the caller's
        // own checks.
        EXPECT_EQ(rules.computeTaxes(inv), InvoiceRules::Computed::Done);
        EXPECT_EQ(rules.finalizeInvoice(inv), InvoiceRules::Finalized::Done) << f.messages.shown.join(u'|').toStdString();
        return inv;
    }

    QStringList rows(const QString &sql)
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i) cells << q.text(i).trimmed();
            out << cells.join(u'|');
        }
        t.commit();
        return out;
    }

    // The first column of the first row.
    QString value(const QString &sql) { return rows(sql).value(0).section(u'|', 0, 0); }

    // Every row the finalising may touch, for "nothing changed" checks.
    QStringList snapshot()
    {
        // Reads every row of the five tables that finalising writes, so comparing two snapshots
        // proves that a refused or failed finalising left all of them unchanged.
        QStringList all;
        for (const char *table : {"NOTA_FISCAL", "RECIBO", "BALANCO_NOTA_FISCAL", "DESPESA_AUTO", "FICHA_AUTOMOVEL"})
            all << rows(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        return all;
    }

    test::AppFixture f;
    // Declared after f, so the context exists when the rules are built from it.
    InvoiceRules rules{f.ctx};
    int numbers = 0;
};

} // namespace

TEST_F(InvoiceRulesTest, ComputeTaxesByIcmsSituationFlagAndMargin)
{
    // an open stay of ABC1234 bought for 60.000,00, for the exit under 5102
    f.sql(*f.ctx.store, QStringLiteral("insert into BALANCO_NOTA_FISCAL (TBN_ID, TBN_PLACA, TBN_DATA_ENTRADA, TBN_VLR_ENTRADA) "
                                       "values (1, 'ABC-1234', '2026-11-01', 60000)"));
    // Worked case "00 itemised" on 50000: the ICMS base is 10 % of it, 5000, and ICMS is 18 % of
    // that, 900. 5949 is outside the balance, so PIS and COFINS fall on the whole 50000: PIS 0.65
    // % = 325, COFINS 3 % = 1500, social contribution 2.88 % = 1440 and IRPJ 1.2 % = 600.
    struct Case {
        const char *name;
        int cfop;
        const char *situation;
        const char *flagByHand;   // nullptr: the CFOP's default
        const char *value;
        InvoiceRules::Computed result;
        const char *icmsBase, *icms, *pisBase, *pis, *cofins, *social, *irpj;
    } cases[] = {
        {"00 itemised", 5949, "000", nullptr, "50000", InvoiceRules::Computed::Done, "5000", "900", "50000", "325", "1500", "1440", "600"},
        {"20 itemised", 5949, "020", nullptr, "50000", InvoiceRules::Computed::Done, "5000", "900", "50000", "325", "1500", "1440", "600"},
        {"10 zeroed", 5949, "010", nullptr, "50000", InvoiceRules::Computed::Done, "0", "0", "0", "0", "0", "0", "0"},
        {"41 zeroed", 5949, "041", nullptr, "50000", InvoiceRules::Computed::Done, "0", "0", "0", "0", "0", "0", "0"},
        {"90 zeroed", 5949, "090", nullptr, "50000", InvoiceRules::Computed::Done, "0", "0", "0", "0", "0", "0", "0"},
        {"other untouched", 5949, "099", nullptr, "50000", InvoiceRules::Computed::Done, "1", "2", "3", "4", "5", "6", "7"},
        {"flag N by hand", 5949, "000", "N", "50000", InvoiceRules::Computed::Done, "0", "0", "0", "0", "0", "0", "0"},
        // 1000.10 × 0.65 % = 6.50065: a tie at the fifth decimal, to the even 6.5006
        {"tie to even", 5949, "000", nullptr, "1000.10", InvoiceRules::Computed::Done, "100.01", "18.0018", "1000.10", "6.5006", "30.003", "28.8029", "12.0012"},
        // sold below the 60.000,00 it was bought for: no margin
        {"below the entry", 5102, "000", nullptr, "50000", InvoiceRules::Computed::Done, "5000", "900", "0", "0", "0", "0", "0"},
        {"over the entry", 5102, "000", nullptr, "61000.50", InvoiceRules::Computed::Done, "6100.05", "1098.009", "1000.50", "6.5032", "30.015", "28.8144", "12.006"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv = invoice(c.cfop, c.value);
        inv.taxSituation = QString::fromLatin1(c.situation);
        // Preset values 1 to 7 tell a situation that zeroes the taxes from one that leaves them
        // untouched.
        inv.icmsBase = money("1"), inv.icmsValue = money("2"), inv.pisBase = money("3"), inv.pisValue = money("4");
        inv.cofinsValue = money("5"), inv.socialContribution = money("6"), inv.incomeTax = money("7");
        // Passing true says that the flag was set by hand, so the CFOP's 'S' does not replace the
        // 'N', and every tax comes out zero.
        if (c.flagByHand) inv.itemisesIcms = QString::fromLatin1(c.flagByHand);
        ASSERT_EQ(rules.computeTaxes(inv, c.flagByHand != nullptr), c.result);
        EXPECT_EQ(inv.status, QStringLiteral("A"));
        EXPECT_EQ(inv.exitMark, QStringLiteral("X"));
        EXPECT_TRUE(inv.entryMark.isEmpty());
        EXPECT_EQ(inv.productsTotal, money(c.value));
        EXPECT_EQ(inv.invoiceTotal, money(c.value));
        EXPECT_EQ(inv.icmsBase, money(c.icmsBase));
        EXPECT_EQ(inv.icmsValue, money(c.icms));
        EXPECT_EQ(inv.pisBase, money(c.pisBase));
        EXPECT_EQ(inv.pisValue, money(c.pis));
        EXPECT_EQ(inv.cofinsValue, money(c.cofins));
        EXPECT_EQ(inv.socialContribution, money(c.social));
        EXPECT_EQ(inv.incomeTax, money(c.irpj));
        // Except for the untouched situation, the PIS situation and the PIS and COFINS rates come
        // from the CFOP row.
        if (QByteArray(c.name) != "other untouched") {
            EXPECT_EQ(inv.pisSituation, QStringLiteral("01"));
            EXPECT_EQ(inv.pisRate, 0.65);
            EXPECT_EQ(inv.cofinsRate, 3.0);
        }
    }
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(u'|').toStdString();
}

TEST_F(InvoiceRulesTest, ComputeTaxesStopsWithItsMessages)
{
    // an exit of the balance without an open stay
    Invoice exit = invoice(5102, "50000");
    // The exit stops before any calculation: two messages are shown and the status stays empty.
    EXPECT_EQ(rules.computeTaxes(exit), InvoiceRules::Computed::BalanceRefused);
    EXPECT_EQ(f.messages.shown, (QStringList{QStringLiteral("Não foi identificado Nota de Entrada registrada para esta Nota de Saída !\n"
                                                           "Favor efetuar primeiro a Nota de Entrada !"),
                                             QStringLiteral("Nota Fiscal sem permissão para proceguir com os calculos !")}));
    EXPECT_TRUE(exit.status.isEmpty());

    // an implanted note must be an entry
    f.messages.shown.clear();
    // An implanted note with an exit CFOP is refused.
    Invoice implanted = invoice(5949, "50000");
    implanted.implanted = QStringLiteral("S");
    EXPECT_EQ(rules.computeTaxes(implanted), InvoiceRules::Computed::ImplantedNotEntry);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro: Nota Fiscal é implantada, o CFOP esta errado !\n"
                                                "Nota implantada tem que ser tipo ENTRADA !"));

    // itemised ICMS without a rate
    Invoice noRate = invoice(5949, "50000");
    // With ICMS itemised, an empty rate refuses the calculation.
    noRate.icmsRate.reset();
    EXPECT_EQ(rules.computeTaxes(noRate), InvoiceRules::Computed::MissingIcmsRate);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo Alícota ICMS !"));

    // an entry: marks, the CFOP's flag and totals with every addition
    Invoice entry = invoice(1102, "40000");
    entry.itemisesIcms = QStringLiteral("N");
    entry.freight = money("100"), entry.insurance = money("20"), entry.otherExpenses = money("3");
    entry.ipi = money("0.5"), entry.stValue = money("0.25");
    EXPECT_EQ(rules.computeTaxes(entry), InvoiceRules::Computed::Done);
    EXPECT_EQ(entry.entryMark, QStringLiteral("X"));
    EXPECT_TRUE(entry.exitMark.isEmpty());
    EXPECT_EQ(entry.itemisesIcms, QStringLiteral("S"));
    EXPECT_EQ(entry.invoiceTotal, money("40123.75"));
    EXPECT_EQ(entry.icmsValue, money("720"));
}

TEST_F(InvoiceRulesTest, InterstateRatesFromTheRegistry)
{
    auto &reg = *f.ctx.registry;
    f.sql(reg, QStringLiteral("insert into ICMS_Inter (tii_origem, tii_destino, tii_alicota, tii_base_calculo) values "
                              "('SP', 'MG', 12, '10'), ('MG', 'MG', 18, '10'), ('RJ', 'RJ', 20, '8'), ('SP', 'BA', 7, '10')"));
    struct Case {
        const char *name;
        const char *state;
        int origin;
        bool ok;
        double interstate, destination, baseIndex;
        const char *message;
    } cases[] = {
        {"origin 0 reads the table", "MG", 0, true, 12, 18, 10, nullptr},
        // imported goods: 4 % without a SP → RJ row
        {"origin 2 does not", "RJ", 2, true, 4, 20, 8, nullptr},
        {"no row between the states", "RJ", 0, false, 4, 20, 8, "Desculpe nâo localizei a alícota entre estados !"},
        {"no row of the destination", "BA", 0, false, 7, 20, 8, "Desculpe nâo localizei a alícota ICMS UF Destino !"},
    };
    // One invoice and one rules object serve every case, so the order matters: the RJ cases set
    // the destination rate 20 and the base index 8, and the failing cases after them keep those
    // values.
    Invoice inv = invoice(5102, "1000");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.messages.shown.clear();
        inv.state = QString::fromLatin1(c.state);
        inv.origin = c.origin;
        EXPECT_EQ(rules.interstateRates(QStringLiteral("SP"), inv), c.ok);
        // With origin 2 the rate is 4 without reading the table; when the lookup between the
        // states fails, the 4 from the case before stays.
        EXPECT_EQ(rules.interstateRate(), c.interstate);
        EXPECT_EQ(rules.destinationRate(), c.destination);   // kept from the last lookup that found it
        EXPECT_EQ(inv.baseIndex, c.baseIndex);
        EXPECT_EQ(f.messages.shown, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

TEST_F(InvoiceRulesTest, CheckBalanceOfThePlateStays)
{
    auto &store = *f.ctx.store;
    // an invoice-made stay of ABC1234 (entry invoice 40 with its key), an
    // implanted stay of DEF1A23 (older hyphen-free row, key typed), a closed
    // stay of GHI5678
    f.sql(store, QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_ID_KEY_ACESSO) values "
                                "(40, '3', '35261211222333000181550010000000031000000011  ')"));
    // Invoice 41 carries the number '77' that the stays use; the result still takes invoice 40's
    // key, so the stay finds its invoice by TBN_ID_NFE and not by number.
    f.sql(store, QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA) values (41, '77')"));   // same number elsewhere
    const QString stay = QStringLiteral("insert into BALANCO_NOTA_FISCAL (TBN_ID, TBN_PLACA, TBN_ID_NFE, TBN_N_NOTA_ENTRADA, "
                                        "TBN_DATA_ENTRADA, TBN_VLR_ENTRADA, TBN_CHAVE_NF_E) values ");
    f.sql(store, stay + QStringLiteral("(5, 'ABC-1234', '40', '77', '2026-11-20', 41000, null)"));
    // Stay 6 has no invoice id, so its key comes from TBN_CHAVE_NF_E.
    f.sql(store, stay + QStringLiteral("(6, 'DEF1A23', null, '77', '2026-10-02', 30000.5, "
                                       "'35260900000000000191550010000000771000000770')"));
    f.sql(store, stay + QStringLiteral("(8, 'GHI5678', '12', '9', '2026-09-01', 10, null)"));
    // A leaving date closes stay 8, so no exit of GHI5678 finds it.
    f.sql(store, QStringLiteral("update BALANCO_NOTA_FISCAL set TBN_DATA_SAIDA = '2026-09-30' where TBN_ID = 8"));
    struct Case {
        const char *plate;
        const char *type;
        const char *status;
        std::optional<int> id;
        const char *entryValue;
        const char *key;
        const char *message;
    } cases[] = {
        {"ABC1234", "1", "liberado", 5, "41000", "35261211222333000181550010000000031000000011", nullptr},
        {"DEF1A23", "1", "liberado", 6, "30000.5", "35260900000000000191550010000000771000000770", nullptr},
        {"GHI-5678", "1", "negado", std::nullopt, "0", "",
         "Não foi identificado Nota de Entrada registrada para esta Nota de Saída !\nFavor efetuar primeiro a Nota de Entrada !"},
        {"GHI5678", "0", "liberado", std::nullopt, "0", "", nullptr},
        {"abc-1234", "0", "negado", 5, "0", "",
         "Foi identificado uma Nota de entrada registrada para este automóvel !\r\nNota Fiscal: '40'\r\n"
         "Data de Emissão: '20/11/2026'\r\nPlaca: 'ABC-1234'\r\nID Balanço: '5'\r\nInclusão Negada !"},
    };
    // Plates match regardless of case and hyphen, in both directions: ABC1234 finds ABC-1234 and
    // GHI-5678 finds GHI5678. Type "1" is an exit and needs an open stay; type "0" is an entry and
    // is refused while one is open, with a message quoting the stay's invoice id, date, plate and
    // stay id.
    ASSERT_TRUE(rules.loadCfop(5102));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.plate) + c.type);
        f.messages.shown.clear();
        const fiscal::TCheckNota r = rules.checkBalance(QString::fromLatin1(c.plate), QString::fromLatin1(c.type));
        EXPECT_EQ(r.status, QString::fromLatin1(c.status));
        EXPECT_EQ(r.balanceId, c.id);
        EXPECT_EQ(r.entryValue, money(c.entryValue));
        EXPECT_EQ(r.entryKey, QString::fromLatin1(c.key));
        EXPECT_EQ(f.messages.shown, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    // a CFOP outside the balance checks nothing
    ASSERT_TRUE(rules.loadCfop(5949));
    const fiscal::TCheckNota none = rules.checkBalance(QStringLiteral("GHI5678"), QStringLiteral("1"));
    EXPECT_TRUE(none.status.isEmpty());
    EXPECT_FALSE(none.balanceId);
}

TEST_F(InvoiceRulesTest, FinalizingAnEntryAndAnExitPostsTheirRows)
{
    // the entry: a stay opens, the ICMS credit lowers the ficha's expenses
    Invoice entry = invoice(1102, "50000");
    // A rate of 20 on the 5000 base gives a credit of 1000, the entry's only tax, since 1102 has
    // no PIS or COFINS rates.
    entry.icmsRate = 20;
    entry = finalized(entry);
    ASSERT_TRUE(entry.id);
    EXPECT_EQ(entry.status, QStringLiteral("F"));
    EXPECT_EQ(entry.plate, QStringLiteral("ABC1234"));
    EXPECT_EQ(entry.taxesTotal(), money("1000"));
    EXPECT_EQ(f.messages.shown, (QStringList{QStringLiteral("Você deseja finalizar a Nota Fiscal ?"),
                                             QStringLiteral("Nota Fiscal finalizada com sucesso !")}));
    // The sentence on 50000 reads 9.565,00 federal and 5.950,00 state, the same proportions as
    // 19,13 and 11,90 on 100 in the sentence test.
    EXPECT_EQ(entry.observation, QStringLiteral("VALOR APROXIMADO DOS TRIBUTOS: FEDERAL R$ 9.565,00, ESTADUAL R$ 5.950,00 "
                                                "FONTE IBTP"));
    EXPECT_EQ(rows(QStringLiteral("select TDP_DESCRICAO, TDP_VALOR, TDP_FUNCIONARIO, TDP_DATA from DESPESA_AUTO where TDP_ID <> 900")),
              QStringList{QStringLiteral("CREDITO DE ICMS|-1000|MARIA APARECIDA DOS|12/12/2026 00:00:00")});
    EXPECT_EQ(value(QStringLiteral("select TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = 7")), QStringLiteral("-650"));

    // the exit: the stay closes, the taxes on the margin of 10.000,00
    Invoice exit = invoice(5102, "60000");
    exit.observation = QStringLiteral("VEICULO USADO");
    exit = finalized(exit);
    EXPECT_EQ(exit.taxesTotal(), money("1080") + money("65") + money("300") + money("288") + money("120"));
    // Each finalised invoice with a ficha writes one receipt line, the entry's as "N.1" and the
    // exit's as "N. 2", with the value given to two decimals.
    EXPECT_EQ(rows(QStringLiteral("select TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO from RECIBO order by TRC_ID")),
              (QStringList{QStringLiteral("7|12/12/2026 00:00:00|NF ENTRADA N.1 CFOP 1102 DATA 12/12/2026 RAZÃO SOCIAL JOÃO DA SILVA "
                                          "VALOR R$ 50000.00|MARIA APARECIDA DOS"),
                           QStringLiteral("7|12/12/2026 00:00:00|NF SAIDA N. 2 CFOP 5102 DATA 12/12/2026 RAZÃO SOCIAL JOÃO DA SILVA "
                                          "VALOR R$ 60000.00|MARIA APARECIDA DOS")}));
    // One stay row holds both sides: the entry's and exit's ids, numbers, values, ICMS and CFOPs,
    // with ficha 7.
    EXPECT_EQ(rows(QStringLiteral("select TBN_PLACA, TBN_PROPRIETARIO, TBN_ID_NFE, TBN_ID_NFS, TBN_N_NOTA_ENTRADA, "
                                  "TBN_N_NOTA_SAIDA, TBN_DATA_ENTRADA, TBN_DATA_SAIDA, TBN_VLR_ENTRADA, TBN_VLR_SAIDA, "
                                  "TBN_ICMS_ENTRADA, TBN_ICMS_SAIDA, TBN_CFOP_E, TBN_CFOP_S, TBN_FICHA from BALANCO_NOTA_FISCAL")),
              QStringList{QStringLiteral("ABC1234|EMPRESA|%1|%2|1|2|12/12/2026 00:00:00|12/12/2026 00:00:00|50000|60000|1000|1080|1102|5102|7")
                              .arg(*entry.id)
                              .arg(*exit.id)});
    EXPECT_EQ(rows(QStringLiteral("select TDP_DESCRICAO, TDP_VALOR from DESPESA_AUTO where TDP_ID <> 900 order by TDP_ID")),
              (QStringList{QStringLiteral("CREDITO DE ICMS|-1000"), QStringLiteral("IMPOSTOS|1853")}));
    EXPECT_EQ(value(QStringLiteral("select TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = 7")), QStringLiteral("1203"));
    EXPECT_EQ(exit.observation, QStringLiteral("VEICULO USADO VALOR APROXIMADO DOS TRIBUTOS: FEDERAL R$ 11.478,00, "
                                               "ESTADUAL R$ 7.140,00 FONTE IBTP"));

    // the stored row reads back as finalised
    const std::optional<Invoice> stored = rules.loadInvoice(*exit.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, QStringLiteral("F"));
    EXPECT_EQ(stored->plate, QStringLiteral("ABC1234"));
    EXPECT_EQ(stored->pisValue, money("65"));
    EXPECT_EQ(stored->icmsRate, 18.0);
    EXPECT_EQ(stored->ficha, 7);
    EXPECT_EQ(stored->observation, exit.observation);
    EXPECT_EQ(stored->emissionDate, kToday);

    // finalising again without the unlock is refused
    f.messages.shown.clear();
    // A note whose status is F is refused until it is unlocked.
    EXPECT_EQ(rules.finalizeInvoice(exit), InvoiceRules::Finalized::AlreadyFinal);
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Esta nota já foi fechada, não pode ser finalizada novamente !")});
}

TEST_F(InvoiceRulesTest, WithoutFichaOrTaxesNothingMoreIsPosted)
{
    // no ficha: neither receipt line nor expense, no error
    Invoice noFicha = finalized(invoice(5949, "50000", std::nullopt));
    EXPECT_FALSE(noFicha.taxesTotal().isZero());
    EXPECT_EQ(value(QStringLiteral("select count(*) from RECIBO")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from DESPESA_AUTO")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = 7")), QStringLiteral("350"));

    // no taxes: no sentence, no expense; a fixed-asset note posts no receipt line
    Invoice zero = invoice(5949, "50000");
    // Situation 040 gives no taxes, so no sentence is added and no expense is written; the
    // fixed-asset mark adds no receipt line, and 5949 opens no stay.
    zero.taxSituation = QStringLiteral("040");
    zero.observation = QStringLiteral("SEM TRIBUTOS");
    zero.fixedAsset = QStringLiteral("T");
    zero = finalized(zero);
    EXPECT_EQ(zero.observation, QStringLiteral("SEM TRIBUTOS"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from RECIBO")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from DESPESA_AUTO")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from BALANCO_NOTA_FISCAL")), QStringLiteral("0"));

    // declining the question writes nothing
    f.messages.shown.clear();
    // A single no: finalising reports the cancellation, writes nothing, and leaves the status at
    // A.
    f.messages.confirmAnswers = {false};
    Invoice declined = invoice(5949, "1000");
    ASSERT_EQ(rules.computeTaxes(declined), InvoiceRules::Computed::Done);
    const QStringList before = snapshot();
    EXPECT_EQ(rules.finalizeInvoice(declined), InvoiceRules::Finalized::Declined);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Cancelamento efetuado com sucesso !"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(declined.status, QStringLiteral("A"));
}

TEST_F(InvoiceRulesTest, AFailureInTheLastStepLeavesEveryTableAsItWas)
{
    Invoice entry = finalized(invoice(1102, "40000"));
    // A trigger that raises on every expense insert makes the last posting fail after the earlier
    // rows were written; equal snapshots prove that all of it was undone.
    f.sql(*f.ctx.store, QStringLiteral("create exception DESPESA_RECUSADA 'despesa recusada'"));
    f.sql(*f.ctx.store, QStringLiteral("create trigger DESPESA_AUTO_RECUSA for DESPESA_AUTO before insert as "
                                       "begin exception DESPESA_RECUSADA; end"));
    const QStringList before = snapshot();
    f.messages.shown.clear();

    Invoice exit = invoice(5102, "50000");
    exit.observation = QStringLiteral("VEICULO USADO");
    ASSERT_EQ(rules.computeTaxes(exit), InvoiceRules::Computed::Done);
    const Invoice calculated = exit;
    EXPECT_EQ(rules.finalizeInvoice(exit), InvoiceRules::Finalized::Failed);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro: não foi possível lançar os impostos na ficha, informe o administrador do sistema !"));
    EXPECT_EQ(snapshot(), before);
    // still calculated, with every value, ready to try again
    EXPECT_EQ(exit.status, QStringLiteral("A"));
    EXPECT_FALSE(exit.id);
    EXPECT_EQ(exit.observation, calculated.observation);
    EXPECT_EQ(exit.plate, calculated.plate);

    f.sql(*f.ctx.store, QStringLiteral("drop trigger DESPESA_AUTO_RECUSA"));
    EXPECT_EQ(rules.finalizeInvoice(exit), InvoiceRules::Finalized::Done);
    EXPECT_EQ(value(QStringLiteral("select count(*) from BALANCO_NOTA_FISCAL where TBN_DATA_SAIDA is not null")), QStringLiteral("1"));
    (void)entry;
}

// Worked sums: at 50000 over the 40000 entry the margin is 10000, so ICMS 900 + PIS 65 + COFINS
// 300 + social contribution 288 + IRPJ 120 = 1673. At 52000 the margin is 12000: 936 + 78 + 360 +
// 345.60 + 144 = 1863.60, and only the difference of 190.60 is posted again.
TEST_F(InvoiceRulesTest, FinalisingAgainAfterTheUnlockKeepsOneStayAndTheRightSum)
{
    finalized(invoice(1102, "40000"));
    Invoice exit = finalized(invoice(5102, "50000"));
    const QString stays = value(QStringLiteral("select count(*) from BALANCO_NOTA_FISCAL"));

    // unlocked for a correction of the value, calculated and finalised again
    exit.status = QStringLiteral("A");
    exit.unitValue = exit.itemValue = money("52000");
    ASSERT_EQ(rules.computeTaxes(exit), InvoiceRules::Computed::Done);
    f.messages.shown.clear();
    EXPECT_EQ(rules.finalizeInvoice(exit), InvoiceRules::Finalized::Done) << f.messages.shown.join(u'|').toStdString();

    // Finalising again updates the note and its stay; it adds neither a second stay nor a third
    // note.
    EXPECT_EQ(value(QStringLiteral("select count(*) from BALANCO_NOTA_FISCAL")), stays);
    EXPECT_EQ(rows(QStringLiteral("select TBN_VLR_SAIDA, TBN_ICMS_SAIDA from BALANCO_NOTA_FISCAL")),
              QStringList{QStringLiteral("52000|936")});
    EXPECT_EQ(value(QStringLiteral("select sum(TDP_VALOR) from DESPESA_AUTO where TDP_DESCRICAO = 'IMPOSTOS'")),
              QStringLiteral("1863.6"));   // 1673 posted first, then the change of 190,60
    EXPECT_EQ(exit.taxesTotal(), money("1863.6"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from NOTA_FISCAL")), QStringLiteral("2"));
    // The sentence is replaced, not added twice; 52000 × 19,13 % gives 9.947,60.
    EXPECT_EQ(exit.observation.count(QStringLiteral("VALOR APROXIMADO")), 1);
    EXPECT_TRUE(exit.observation.contains(QStringLiteral("FEDERAL R$ 9.947,60")));
}

TEST_F(InvoiceRulesTest, NumbersLimitsAndLongObservationsAreRefusedBeforeWriting)
{
    // Numbers are counted per issuer, so another CNPJ starts at 1.
    EXPECT_EQ(rules.nextInvoiceNumber(test::AppFixture::kCnpj), 1);
    Invoice first = finalized(invoice(5949, "1000", std::nullopt));
    EXPECT_EQ(rules.nextInvoiceNumber(test::AppFixture::kCnpj), 2);
    EXPECT_EQ(rules.nextInvoiceNumber(QStringLiteral("A1B2C3D4000101")), 1);

    // a number already used by the same issuer, model and series
    f.messages.shown.clear();
    Invoice again = invoice(5949, "1000", std::nullopt);
    again.number = first.number;
    ASSERT_EQ(rules.computeTaxes(again), InvoiceRules::Computed::Done);
    QStringList before = snapshot();
    // A duplicate is refused before anything is written, and the invoice's number is moved to the
    // next free one.
    EXPECT_EQ(rules.finalizeInvoice(again), InvoiceRules::Finalized::Refused);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Número de Nota Fiscal já utilizado ! Próximo número livre: 2."));
    EXPECT_EQ(again.number, QStringLiteral("2"));
    EXPECT_EQ(snapshot(), before);
    // another series, or a cancelled holder, leaves it free
    Invoice otherSeries = invoice(5949, "1000", std::nullopt);
    otherSeries.number = first.number;
    otherSeries.series = QStringLiteral("2");
    finalized(otherSeries);
    // The X in TNF_CANCELADA frees the number for reuse.
    f.sql(*f.ctx.store, QStringLiteral("update NOTA_FISCAL set TNF_CANCELADA = 'X' where TNF_ID = %1").arg(*first.id));
    Invoice reuse = invoice(5949, "1000", std::nullopt);
    reuse.number = first.number;
    finalized(reuse);

    // additional data too long for the sentence
    Invoice longText = invoice(5949, "50000", std::nullopt);
    longText.observation = QString(250, u'A');
    ASSERT_EQ(rules.computeTaxes(longText), InvoiceRules::Computed::Done);
    before = snapshot();
    f.messages.shown.clear();
    EXPECT_EQ(rules.finalizeInvoice(longText), InvoiceRules::Finalized::Refused);
    // The sentence starts with a space, so observation plus sentence must fit in 300 characters;
    // an observation exactly room characters long fills them all.
    const int room = 300 - int(InvoiceRules::approximateTaxesSentence(longText.invoiceTotal).size());
    EXPECT_EQ(f.messages.last(),
              QStringLiteral("Dados Adicionais longos demais para o texto dos tributos, reduza-os para %1 caracteres !").arg(room));
    longText.observation = QString(room, u'A');
    EXPECT_EQ(rules.finalizeInvoice(longText), InvoiceRules::Finalized::Done);
    EXPECT_EQ(longText.observation.size(), 300);

    // past the last SMALLINT key nothing is written
    f.sql(*f.ctx.store, QStringLiteral("set generator NOTA_FISCAL_TNF_ID_GEN to 32767"));
    Invoice late = invoice(5949, "1000", std::nullopt);
    ASSERT_EQ(rules.computeTaxes(late), InvoiceRules::Computed::Done);
    before = snapshot();
    f.messages.shown.clear();
    EXPECT_EQ(rules.finalizeInvoice(late), InvoiceRules::Finalized::Refused);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Limite de 32767 notas fiscais atingido, informe o suporte do ZOL !"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(late.status, QStringLiteral("A"));
}

TEST_F(InvoiceRulesTest, InsertBalanceOpensOneStayAndClosesIt)
{
    Invoice entry = invoice(1102, "40000");
    EXPECT_FALSE(rules.insertBalance(entry));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Para executar este procedimento a nf tem que estar finalizada !"));

    entry = finalized(entry);   // opens the stay
    f.messages.shown.clear();
    EXPECT_FALSE(rules.insertBalance(entry));   // a second one is refused
    EXPECT_TRUE(f.messages.last().endsWith(QStringLiteral("Inclusão Negada !")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from BALANCO_NOTA_FISCAL")), QStringLiteral("1"));

    // an exit outside the balance, posted by hand, closes it
    Invoice exit = finalized(invoice(5949, "45000"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from BALANCO_NOTA_FISCAL where TBN_DATA_SAIDA is null")), QStringLiteral("1"));
    EXPECT_TRUE(rules.insertBalance(exit));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Procedimento executado com sucesso !"));
    EXPECT_EQ(rows(QStringLiteral("select TBN_ID_NFS, TBN_VLR_SAIDA from BALANCO_NOTA_FISCAL")),
              QStringList{QStringLiteral("%1|45000").arg(*exit.id)});
    // with no open stay left an exit fails
    EXPECT_FALSE(rules.insertBalance(exit));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro: ocorreu um erro ao inserir nf no balanço !"));
}

TEST_F(InvoiceRulesTest, OlderBalanceTablesGetTheirColumns)
{
    auto &store = *f.ctx.store;
    store.execute(QStringLiteral("alter table BALANCO_NOTA_FISCAL drop TBN_FICHA, drop TBN_CFOP_E, drop TBN_CFOP_S"));
    EXPECT_FALSE(data::columnExists(store, QStringLiteral("BALANCO_NOTA_FISCAL"), QStringLiteral("TBN_CFOP_S")));
    // Running it twice shows that columns already there are left as they are, without an error.
    fiscal::ensureBalanceColumns(store);
    fiscal::ensureBalanceColumns(store);
    for (const char *column : {"TBN_FICHA", "TBN_CFOP_E", "TBN_CFOP_S"})
        EXPECT_TRUE(data::columnExists(store, QStringLiteral("BALANCO_NOTA_FISCAL"), QString::fromLatin1(column)));
}

TEST(InvoiceValues, NewRowsAndTheSentence)
{
    // The base index is 10 from 31 January 2017 on and 5 on the day before.
    EXPECT_EQ(fiscal::newInvoice(QDate(2017, 1, 31)).baseIndex, 10);
    EXPECT_EQ(fiscal::newInvoice(QDate(2017, 1, 30)).baseIndex, 5);
    // On 2.50: 19,13 % is 0.47825, shown as 0,48; 11,90 % is 0.2975, shown as 0,30.
    EXPECT_EQ(InvoiceRules::approximateTaxesSentence(money("2.5")),
              QStringLiteral(" VALOR APROXIMADO DOS TRIBUTOS: FEDERAL R$ 0,48, ESTADUAL R$ 0,30 FONTE IBTP"));
    // With zero taxes, the observation is only trimmed and gets no sentence.
    EXPECT_EQ(InvoiceRules::observationWithSentence(QStringLiteral("  OBS "), money("100"), Money()), QStringLiteral("OBS"));
    // an earlier sentence is replaced, whatever precedes it
    const QString once = InvoiceRules::observationWithSentence(QStringLiteral("OBS"), money("100"), money("1"));
    EXPECT_EQ(once, QStringLiteral("OBS VALOR APROXIMADO DOS TRIBUTOS: FEDERAL R$ 19,13, ESTADUAL R$ 11,90 FONTE IBTP"));
    EXPECT_EQ(InvoiceRules::observationWithSentence(once, money("200"), money("1")),
              QStringLiteral("OBS VALOR APROXIMADO DOS TRIBUTOS: FEDERAL R$ 38,26, ESTADUAL R$ 23,80 FONTE IBTP"));
    // A stored plate is trimmed, upper-cased and loses its hyphen; a hyphen comes back only when
    // the last four characters are digits, so DEF1A23 stays as it is.
    EXPECT_EQ(fiscal::storedPlate(QStringLiteral(" abc-1234 ")), QStringLiteral("ABC1234"));
    EXPECT_EQ(fiscal::hyphenatedPlate(QStringLiteral("ABC1234")), QStringLiteral("ABC-1234"));
    EXPECT_EQ(fiscal::hyphenatedPlate(QStringLiteral("DEF1A23")), QStringLiteral("DEF1A23"));
}

// IBS and CBS: which stores show them from when, the rates of a date from
// the registry (whose older copies get the table), and older stores get
// the invoice's and the CFOP's columns.
TEST_F(InvoiceRulesTest, ReformRatesByDateAndOlderDatabases)
{
    struct Shows {
        const char *crt;
        QDate date;
        bool shows;
    } const shows[] = {
        {"3", QDate(2025, 12, 31), false}, {"3", QDate(2026, 1, 1), true},  {"1", QDate(2026, 12, 31), false},
        {"1", QDate(2027, 1, 1), true},    {"4", QDate(2027, 1, 1), true},   {"", QDate(2026, 6, 1), false},
    };
    // CRT 3 shows the groups from 2026 on, CRT 1 only from 2027, CRT 4 in 2027, and an empty CRT
    // in mid-2026 does not.
    for (const Shows &s : shows)
        EXPECT_EQ(fiscal::showsReformTaxes(QString::fromLatin1(s.crt), s.date), s.shows) << s.crt << ' ' << s.date.toString().toStdString();

    // a registry older than the table: it is created with the 2026 row
    auto &registry = *f.ctx.registry;
    // Without the table, reformRatesOn creates it with a single row covering 2026, so dates
    // outside that year find no rates.
    registry.execute(QStringLiteral("drop table Aliquota_IBS_CBS"));
    struct Rate {
        QDate date;
        std::optional<double> cbs, ibsUf, ibsMun;
    } const rates[] = {
        {QDate(2025, 12, 31), {}, {}, {}},
        {QDate(2026, 1, 1), 0.9, 0.1, 0.0},
        {QDate(2026, 12, 31), 0.9, 0.1, 0.0},
        {QDate(2027, 1, 1), {}, {}, {}},
    };
    for (const Rate &r : rates) {
        const std::optional<fiscal::ReformRates> found = fiscal::reformRatesOn(registry, r.date);
        ASSERT_EQ(found.has_value(), r.cbs.has_value()) << r.date.toString().toStdString();
        if (!found) continue;
        EXPECT_DOUBLE_EQ(found->cbs, *r.cbs);
        EXPECT_DOUBLE_EQ(found->ibsUf, *r.ibsUf);
        EXPECT_DOUBLE_EQ(found->ibsMun, *r.ibsMun);
    }
    // a later row without an end holds from its start on
    f.sql(registry, QStringLiteral("insert into Aliquota_IBS_CBS (aic_inicio, aic_cbs, aic_ibs_uf, aic_ibs_mun) values "
                                   "('2027-01-01', 8.8, 0.05, 0.05)"));
    EXPECT_DOUBLE_EQ(fiscal::reformRatesOn(registry, QDate(2031, 5, 2)).value_or(fiscal::ReformRates{}).cbs, 8.8);

    // a store in the normal regime with no rates for the date: warned, no groups
    f.sql(*f.ctx.store, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_RAZAOSOCIAL, TEP_CRT) values (1, :c, 'LOJA', '3')"),
          {{QStringLiteral("c"), test::AppFixture::kCnpj}});
    // With no rates for the day, the calculation still ends, with a warning and no IBS/CBS groups.
    registry.execute(QStringLiteral("delete from Aliquota_IBS_CBS"));
    Invoice inv = invoice(5949, "45000");
    ASSERT_EQ(rules.computeTaxes(inv), InvoiceRules::Computed::Done);
    EXPECT_TRUE(inv.reformCst.isEmpty());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Alíquotas de IBS e CBS não cadastradas para 12/12/2026: a nota fiscal segue sem "
                                                "os grupos IBS/CBS, informe o suporte do ZOL !"));
    // the CFOP's own codes go into the invoice
    f.sql(registry, QStringLiteral("insert into Aliquota_IBS_CBS (aic_inicio, aic_fim, aic_cbs, aic_ibs_uf, aic_ibs_mun) values "
                                   "('2026-01-01', '2026-12-31', 0.9, 0.1, 0)"));
    f.sql(*f.ctx.store, QStringLiteral("update CFOP set TNO_CST_IBSCBS = '200', TNO_CCLASSTRIB = '200032' where TNO_CFOP = 5949"));
    // The CFOP is loaded again so the calculation sees the codes just written.
    rules.loadCfop(5949);
    ASSERT_EQ(rules.computeTaxes(inv), InvoiceRules::Computed::Done);
    EXPECT_EQ(inv.reformCst + u'/' + inv.reformClass, QStringLiteral("200/200032"));
    // 382.93 matches 0.9 % of 42547.50, which is 45000 less ICMS 810, PIS 292.50 and COFINS 1350.
    EXPECT_EQ(inv.cbsValue, money("382.93"));

    // older store databases
    auto &store = *f.ctx.store;
    // Dropping the reform columns gives an older store; after ensureReformColumns runs twice, the
    // finalised invoice still writes its CBS value.
    store.execute(QStringLiteral("alter table NOTA_FISCAL drop TNF_CST_IBSCBS, drop TNF_CCLASSTRIB, drop TNF_VBC_IBSCBS, "
                                 "drop TNF_ALIQ_IBS_UF, drop TNF_VIBS_UF, drop TNF_ALIQ_IBS_MUN, drop TNF_VIBS_MUN, drop TNF_VIBS, "
                                 "drop TNF_ALIQ_CBS, drop TNF_VCBS"));
    store.execute(QStringLiteral("alter table CFOP drop TNO_CST_IBSCBS, drop TNO_CCLASSTRIB"));
    EXPECT_FALSE(data::columnExists(store, QStringLiteral("NOTA_FISCAL"), QStringLiteral("TNF_VCBS")));
    fiscal::ensureReformColumns(store);
    fiscal::ensureReformColumns(store);
    for (const char *column : {"TNF_CST_IBSCBS", "TNF_VIBS", "TNF_VCBS"})
        EXPECT_TRUE(data::columnExists(store, QStringLiteral("NOTA_FISCAL"), QString::fromLatin1(column)));
    EXPECT_TRUE(data::columnExists(store, QStringLiteral("CFOP"), QStringLiteral("TNO_CCLASSTRIB")));
    EXPECT_EQ(finalized(inv).cbsValue, money("382.93"));
}
