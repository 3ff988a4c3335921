// The fiscal files window on a real store (files written by its worker
// thread into a folder of the test's own), the fiscal summaries read back
// from their PDF, and the CFOP register.

#include "data/database.h"
#include "fiscal/balance_reports.h"
#include "fiscal/tfrm_cfop.h"
#include "fiscal/tfrm_fisco.h"
#include "fiscal/tfrm_param_rel_estoque.h"
#include "fiscal/tfrm_parametros_balanco_nf.h"
#include "fiscal/trel_balanco_nf_entrada.h"
#include "fiscal/trel_lista_nfp.h"
#include "fiscal/trel_param_estoque_contador.h"
#include "fiscal/trel_rel_balanco_nf.h"
#include "nfe/nfe_check.h"
#include "tests/app/app_fixture.h"
#include "tests/fixtures/qt_application.h"
#include "tests/fixtures/report_output.h"
#include "ui/record_editor.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

using namespace zol;

namespace {

// Looks a widget up by object name among the window's descendants; a missing one is recorded as a
// non-fatal failure that names it, and the pointer is returned as found.
template <class T = QAbstractButton>
T *control(QWidget &window, const char *name)
{
    T *w = window.findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A signed NF-e event document from the sample folder named by the build macro; its bytes are
// stored as a note's signed XML and must come back unchanged.
const QString kSignedEvent =
    QStringLiteral(ZOL_NFE_SAMPLES "/procEventoNFe_110110_CCe_DF_producao_53181011028793000173550010000066701204276800.xml");

// Each test gets a fresh store, a recording file chooser in place of the folder dialog, and a
// temporary folder that receives every written file.
class FiscalTest : public ::testing::Test {
protected:
    // Application first, so widgets can be built; the chooser is put in the context so windows ask
    // the test instead of the user; the clock is fixed at 12/12/2026 14:30:05, which gives the
    // "12122026 143005" prefix of the generated file names and makes December the current month.
    void SetUp() override
    {
        test::application();
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.ctx.session.companyCnpj = test::AppFixture::kCnpj;
        f.ctx.files = &files;
        f.clock.set(QDateTime(QDate(2026, 12, 12), QTime(14, 30, 5)));
        f.addCompanyRow();
        // The nickname set here names the book file (LOJATESTE.N11) and is what the book test
        // clears to provoke its refusal.
        sql("update EMPRESA set TEP_APELIDO = 'LOJATESTE', TEP_IE = '110042490114', TEP_MODELO_NF = '55', TEP_SERIE_NF = '1'");
        // Only CFOP 5102 is registered; tests also use 5949, which has no row.
        sql("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA) values (5102, 'VENDA', 'S', 'S')");
    }
    // Runs a statement on the test's store through the fixture, with optional named binds.
    void sql(const char *statement, const QVariantMap &binds = {}) { f.sql(*f.ctx.store, QString::fromUtf8(statement), binds); }
    // Every note gets the same figures (total 40000, ICMS base 4000, ICMS 480 at 12%), emission
    // and exit on the same day, and its number equal to its id as text; key and XML default to
    // null QVariants.
    void note(int id, QDate day, const char *cfop, const QVariant &key = {}, const QVariant &xml = {})
    {
        sql("insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_TIPO_NF, TNF_COD_CFOP, TNF_DATA_EMISSAO, TNF_DATA_SAIDA_ENTRADA, "
            "TNF_CPF_CNPJ, TNF_UF, TNF_VLR_TT_NOTA, TNF_BC_ICMS, TNF_VLR_ICMS, TNF_ALIQ_ICMS, TNF_COD_PRODUTO, "
            "TNF_ID_KEY_ACESSO, TNF_XML_ASSINADO) values (:id, :n, '1', :cfop, :d, :d, '12345678909', 'SP', 40000, 4000, 480, 12, "
            "'ABC1234', :k, :x)",
            {{QStringLiteral("id"), id}, {QStringLiteral("n"), QString::number(id)}, {QStringLiteral("cfop"), QString::fromLatin1(cfop).toInt()}, {QStringLiteral("d"), day},
             {QStringLiteral("k"), key}, {QStringLiteral("x"), xml}});
    }
    // a stay of the balance: plate, possessor, entry and exit days and values
    void stay(int id, const char *plate, const char *owner, QDate in, const QVariant &out, double vin, double vout, double icmsIn,
              double icmsOut)
    {
        // The entry note number is the id as text; a null exit value leaves the stay open, and a
        // QDateTime can be given to test the time within a day.
        sql("insert into BALANCO_NOTA_FISCAL (TBN_ID, TBN_PLACA, TBN_PROPRIETARIO, TBN_N_NOTA_ENTRADA, TBN_DATA_ENTRADA, "
            "TBN_DATA_SAIDA, TBN_VLR_ENTRADA, TBN_VLR_SAIDA, TBN_ICMS_ENTRADA, TBN_ICMS_SAIDA) values "
            "(:id, :p, :o, :n, :i, :s, :vi, :vs, :ii, :is)",
            {{QStringLiteral("id"), id}, {QStringLiteral("n"), QString::number(id)}, {QStringLiteral("p"), QString::fromLatin1(plate)}, {QStringLiteral("o"), QString::fromLatin1(owner)},
             {QStringLiteral("i"), in}, {QStringLiteral("s"), out}, {QStringLiteral("vi"), vin}, {QStringLiteral("vs"), vout},
             {QStringLiteral("ii"), icmsIn}, {QStringLiteral("is"), icmsOut}});
    }
    // Names sorted, so expected lists below must be written in name order (digits before capitals,
    // "-110110-" before "-NFe").
    QStringList folderFiles() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    test::AppFixture f;
    // a window of the fixture's: its folder question answered with the test's folder
    void chooseFolder(fiscal::Tfrm_fisco &w)
    {
        // The answer is queued before the click because the chooser hands out queued answers when
        // asked.
        files.answers.push_back({dir.path()});
        control(w, "sbLocalizarPasta")->click();
    }
    ui::RecordingFileChooser files;
    QTemporaryDir dir;
};

} // namespace

// ---- the fiscal files window ----------------------------------------------------------------

TEST_F(FiscalTest, WindowWritesSintegraBookAndNfpIntoTheChosenFolder)
{
    // Both notes fall in November, the period used below.
    note(1, {2026, 11, 5}, "5102");
    note(2, {2026, 11, 9}, "5949");   // CFOP not registered: still in the book
    fiscal::Tfrm_fisco w(f.ctx);
    // The window is built before a folder is chosen, so the first Sintegra click below must be
    // refused.
    EXPECT_EQ(w.title(), QStringLiteral("Geração de Arquivos Fiscais"));

    control(w, "sbSintegra")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo \"Endereço onde vai gerar o arquivo\" !"));
    chooseFolder(w);
    // The folder button asked exactly once, as a folder question with this title.
    ASSERT_EQ(files.questions.size(), 1);
    EXPECT_EQ(files.questions[0].title, QStringLiteral("Selecione a Pasta"));
    EXPECT_TRUE(files.questions[0].folder);
    control<QLineEdit>(w, "edtDataInicial")->setText(QStringLiteral("01/11/2026"));
    control<QLineEdit>(w, "edtDataFinal")->setText(QStringLiteral("30/11/2026"));
    control(w, "rgFinalidade3")->click();   // "Desfazimento"

    control(w, "sbSintegra")->click();
    const QString sintegra = QStringLiteral("12122026 143005 - LOJA TESTE LTDA - Sintegra.txt");
    ASSERT_TRUE(folderFiles().contains(sintegra)) << folderFiles().join(u',').toStdString();
    QFile file(dir.filePath(sintegra));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Expected size 5 × 126 + 4 × 2 = 638 bytes, for the five records the log reports below.
    EXPECT_EQ(bytes.size(), 5 * 126 + 4 * 2);
    // Checks the three bytes at offsets 123 to 125, the end of the first 126-byte span.
    EXPECT_EQ(bytes.mid(123, 3), QByteArray("335"));
    EXPECT_TRUE(w.logText().endsWith(QStringLiteral("Total Geral de Registros = 5\nArquivo Sintegra gerado com sucesso !")));

    control(w, "sbContador")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Arquivo Livro Fiscal gerado com sucesso !"));
    QFile book(dir.filePath(QStringLiteral("LOJATESTE.N11")));
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    // The book holds two CRLF-terminated lines.
    EXPECT_EQ(book.readAll().count("\r\n"), 2);

    control(w, "sbGerarNFP")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Arquivo Nota Fiscal Paulista gerado com sucesso !"));
    QFile nfp(dir.filePath(QStringLiteral("12122026 143005 - LOJA TESTE LTDA - NFP.txt")));
    ASSERT_TRUE(nfp.open(QIODevice::ReadOnly));
    const QByteArray nfpBytes = nfp.readAll();
    // The NFP file starts with a UTF-8 byte-order mark, then the header carrying the company CNPJ
    // and the chosen period.
    EXPECT_TRUE(nfpBytes.startsWith("\xEF\xBB\xBF" "10|1,00|11222333000181|01/11/2026|30/11/2026\r\n"));
    EXPECT_TRUE(nfpBytes.endsWith("90|00001|00001|00001|00001|00001\r\n"));

    // the current month is refused; nothing more is written
    const QStringList before = folderFiles();
    // December is the month of the fixed clock, so a period ending on 01/12/2026 is refused.
    control<QLineEdit>(w, "edtDataFinal")->setText(QStringLiteral("01/12/2026"));
    control(w, "sbSintegra")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("A data final esta fora do período !"));
    // Comparing the listings proves the refusal wrote no file.
    EXPECT_EQ(folderFiles(), before);
}

// Two guards of the book in order: first an empty period, then a missing nickname once a note
// exists.
TEST_F(FiscalTest, BookNeedsTheNicknameAndAnInvoice)
{
    fiscal::Tfrm_fisco w(f.ctx);
    chooseFolder(w);
    control<QLineEdit>(w, "edtDataInicial")->setText(QStringLiteral("01/11/2026"));
    control<QLineEdit>(w, "edtDataFinal")->setText(QStringLiteral("30/11/2026"));
    control(w, "sbContador")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Nenhuma nota fiscal no período, o arquivo Livro Fiscal não foi gerado !"));
    note(1, {2026, 11, 5}, "5102");
    // With a note present, only the missing nickname can now stop the book.
    sql("update EMPRESA set TEP_APELIDO = null");
    control(w, "sbContador")->click();
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("O apelido da empresa não está preenchido")));
    // Neither refusal leaves a file in the folder.
    EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(FiscalTest, SignedXmlExportKeepsTheSignature)
{
    QFile sample(kSignedEvent);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(sample.readAll());
    const QString key = QStringLiteral("53181011028793000173550010000066701204276800");
    // The key is stored with trailing blanks; the exported file name below shows them trimmed.
    note(1, {2026, 11, 5}, "5102", key + QStringLiteral("   "), xml);
    // A note with a key but no signed XML writes no file and is only reported in the log.
    note(2, {2026, 11, 6}, "5102", QStringLiteral("35181111222333000181550010000000021000000020"), {});   // key, no XML
    fiscal::Tfrm_fisco w(f.ctx);
    chooseFolder(w);
    control<QLineEdit>(w, "edtDataInicial")->setText(QStringLiteral("01/10/2026"));
    // October holds no notes yet, so the first export finds nothing.
    control<QLineEdit>(w, "edtDataFinal")->setText(QStringLiteral("31/10/2026"));
    control(w, "sbGerarXML")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Não foi localizado nenhum arquivo xml !"));

    control<QLineEdit>(w, "edtDataFinal")->setText(QStringLiteral("30/11/2026"));
    control(w, "sbGerarXML")->click();
    EXPECT_EQ(folderFiles(), QStringList{key + QStringLiteral("-NFe.xml")});
    const QStringList log = w.logText().split(u'\n');
    EXPECT_EQ(log.first(), QStringLiteral("Gerando arquivos xml"));
    EXPECT_TRUE(log.contains(key));
    // The third log line is the complaint about note 2.
    EXPECT_TRUE(log[2].contains(QStringLiteral("sem XML assinado")));
    EXPECT_EQ(log.last(), QStringLiteral("Arquivos xml gerados com sucesso!"));

    QFile written(dir.filePath(key + QStringLiteral("-NFe.xml")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Exported byte for byte, with no byte-order mark added, so the signature still checks.
    EXPECT_EQ(bytes, xml.toUtf8());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    const NFe_Util_2G::CheckResult check = NFe_Util_2G::checkDocument(bytes);
    const auto &checks = check.signatures;
    // At least one signature must be found, otherwise the loop below would pass vacuously.
    ASSERT_FALSE(checks.isEmpty());
    for (const auto &c : checks) EXPECT_TRUE(c.valid) << c.problem.toStdString();

    // the events kept for the NF-e go beside it
    sql("insert into NFE_EVENTO (TNE_ID_EVENTO, TNE_CHAVE, TNE_TIPO, TNE_SEQUENCIA, TNE_XML) values (:id, :chave, '110110', 2, :xml)",
        {{QStringLiteral("id"), QStringLiteral("ID110110") + key + QStringLiteral("02")}, {QStringLiteral("chave"), key},
         {QStringLiteral("xml"), xml}});
    // Exporting again into the same folder: the event file is added beside the note, named key,
    // event type and two-digit sequence.
    control(w, "sbGerarXML")->click();
    EXPECT_EQ(folderFiles(), (QStringList{key + QStringLiteral("-110110-02-procEventoNFe.xml"), key + QStringLiteral("-NFe.xml")}));

    // number ranges voided in the period go too, by SEFAZ's receipt date (whole days), even in a period without notes
    const auto voided = [&](const char *id, const char *when) {
        sql("insert into NFE_INUTILIZACAO (TNI_ID, TNI_INICIAL, TNI_FINAL, TNI_DATA, TNI_XML) values (:id, 7, 9, :data, :xml)",
            {{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("data"), QString::fromLatin1(when)},
             {QStringLiteral("xml"), QStringLiteral("<ProcInutNFe/>")}});
    };
    const QString november = QStringLiteral("ID35261122233300018155001000000007000000009-procInutNFe.xml");
    const QString october = QStringLiteral("ID35261022233300018155001000000003000000003-procInutNFe.xml");
    // 23:59 on 30 November is inside the October–November period.
    voided("ID35261122233300018155001000000007000000009", "2026-11-30T23:59:00-03:00");
    // The last second of 31 October is still inside.
    voided("ID35261022233300018155001000000003000000003", "2026-10-31T23:59:59-03:00");
    // One second into December is outside the period, so no file for this id appears.
    voided("ID35261222233300018155001000000010000000010", "2026-12-01T00:00:01-03:00");
    control(w, "sbGerarXML")->click();
    EXPECT_EQ(folderFiles(),
              (QStringList{key + QStringLiteral("-110110-02-procEventoNFe.xml"), key + QStringLiteral("-NFe.xml"), october, november}));
    // With October alone no note qualifies, yet the October voiding is still exported and logged
    // between the opening and closing lines.
    control<QLineEdit>(w, "edtDataFinal")->setText(QStringLiteral("31/10/2026"));   // October: no notes, one voiding
    control(w, "sbGerarXML")->click();
    EXPECT_EQ(w.logText().split(u'\n'),
              (QStringList{QStringLiteral("Gerando arquivos xml"), october, QStringLiteral("Arquivos xml gerados com sucesso!")}));
}

// ---- reports ------------------------------------------------------------------------------------

TEST_F(FiscalTest, ExitBalanceTaxesOnPositiveMarginsOnly)
{
    // A period carries both the dates used for filtering and the strings printed in the header.
    const fiscal::ReportPeriod november{{2026, 11, 1}, {2026, 11, 30}, QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026")};
    // Margin 40000 − 30000 = 10000, ICMS 1600 − 1200 = 400.
    stay(1, "ABC1234", "EMPRESA", {2026, 9, 1}, QDate(2026, 11, 10), 30000, 40000, 1200, 1600);   // profit 10.000,00
    // Margin 18000 − 20000 = −2000, ICMS 700 − 800 = −100.
    stay(2, "DEF5678", "JOSE BAIEIRO", {2026, 9, 2}, QDate(2026, 11, 20), 20000, 18000, 800, 700);   // a loss
    // Exits on 1 December, so it is left out of the November report.
    stay(3, "GHI9012", "EMPRESA", {2026, 9, 3}, QDate(2026, 12, 1), 10000, 12000, 0, 0);   // next month
    const fiscal::PossessorFilter all;
    fiscal::Trel_rel_balanco_nf report(*f.ctx.store, november, all, {});
    // Profit counts only the positive margin: 10000, not 10000 − 2000.
    EXPECT_EQ(report.taxes().profit, Money::fromUnits(10000));
    // 65 is 0.65% of the 10000 profit; the loss adds nothing.
    EXPECT_EQ(report.taxes().pis, Money::fromUnits(65));
    // ICMS, unlike profit, sums both stays, the loss included.
    EXPECT_EQ(report.taxes().icms, Money::fromUnits(300));   // 400 - 100
    const QString text = test::printToPdf(report).text();
    // Taxes add up as 65 + 300 + 288 + 480 + 300 = 1433; the loss's margin and ICMS still appear
    // as negative lines.
    for (const char *expected : {"Relatório Balanço de Nota Fiscal de Saída", "Período de 01/11/2026 até 30/11/2026.",
                                 "Total de Nota: 2", "PIS: R$ 65,00", "COFINS: R$ 300,00", "Contribuição Social: R$ 288,00",
                                 "IRPJ R$ 480,00", "ICMS: R$ 300,00", "Total Lucro: R$ 10.000,00", "Total de Impostos: R$ 1.433,00",
                                 "R$ -2.000,00", "R$ -100,00", "Página 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("GHI9012")));

    // possessor filter
    fiscal::Trel_rel_balanco_nf baieiro(*f.ctx.store, november, {fiscal::PossessorFilter::Baieiro, QStringLiteral("JOSE BAIEIRO")}, {});
    // Only the loss-making stay belongs to this possessor, so profit is zero while ICMS stays at
    // −100.
    EXPECT_EQ(baieiro.taxes().profit, Money());
    EXPECT_EQ(baieiro.taxes().icms, Money::fromUnits(-100));
    // A zero amount prints with an empty integer part, "R$ ,00".
    EXPECT_TRUE(test::printToPdf(baieiro).text().contains(QStringLiteral("PIS: R$ ,00")));

    // entry report: stock only lists the stays still open
    fiscal::Trel_balanco_nf_entrada stock(*f.ctx.store, {{2026, 9, 1}, {2026, 9, 30}, QStringLiteral("01/09/2026"), QStringLiteral("30/09/2026")},
                                          all, true, {});
    const QString entries = test::printToPdf(stock).text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Balanço de Nota Fiscal de Entrada (Estoque)")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Total de Nota que Entrou: 0"))) << entries.toStdString();
}

// Stock on a day counts stays entered before that day and not yet left by its end: 30000 + 15000 +
// 4000 = 49000 over three vehicles.
TEST_F(FiscalTest, StockOnADateByWholeDays)
{
    // The vehicle row supplies the model, years and colour printed for ABC1234; the other plates
    // have none and print by plate.
    sql("insert into AUTOMOVEL (TAT_PLACA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR) values "
        "('ABC1234', 'GOL 1.0', '2019', '2020', 'PRATA')");
    const QDate day(2026, 11, 10);
    stay(1, "ABC1234", "EMPRESA", {2026, 10, 1}, {}, 30000, 0, 0, 0);                                  // in stock
    stay(2, "NOV0001", "EMPRESA", {2026, 10, 2}, {}, 15000, 0, 0, 0);                                  // no vehicle record
    // Entered on the day itself, so excluded.
    stay(3, "DIA0001", "EMPRESA", day, {}, 1000, 0, 0, 0);                                             // bought that day
    // Left at 16:00 on the day itself, so excluded whatever the time.
    stay(4, "VEN0001", "EMPRESA", {2026, 10, 3}, QDateTime(day, QTime(16, 0), Qt::UTC), 2000, 3000, 0, 0);   // sold that day
    // Left the next day, so still in stock on the 10th.
    stay(5, "DEP0001", "EMPRESA", {2026, 10, 4}, QDate(2026, 11, 11), 4000, 5000, 0, 0);               // sold the day after
    QStringList said;
    reports::ReportEnvironment env;
    // Messages go to a list through the environment, which is how the missing-logo notice is
    // caught.
    env.showMessage = [&](const QString &m) { said << m; };
    fiscal::Trel_param_estoque_contador report(*f.ctx.store, day, QStringLiteral("10/11/2026"), env);
    EXPECT_EQ(said, QStringList{QStringLiteral("Logomarca não encontrada, contacte o Varno !")});
    const QString text = test::printToPdf(report).text();
    for (const char *expected : {"Estoque referente ao dia 10/11/2026", "GOL 1.0 2019/2020 PRATA", "NOV0001", "DEP0001",
                                 "Valor Total do Estoque: 49.000,00", "Total de Veículos: 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    for (const char *absent : {"DIA0001", "VEN0001"}) EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
}

TEST_F(FiscalTest, NfpListAndParameterWindows)
{
    note(1, {2026, 11, 5}, "5102");
    note(2, {2026, 11, 6}, "5102");
    // The cancelled note is left out of the NFP list, leaving one note of 40000 with 480 ICMS.
    sql("update NOTA_FISCAL set TNF_CANCELADA = 'X' where TNF_ID = 2");
    fiscal::Trel_lista_nfp list(*f.ctx.store, {{2026, 11, 1}, {2026, 11, 30}, QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026")}, {});
    const QString text = test::printToPdf(list).text();
    for (const char *expected : {"Relatório de Nota Fiscal Paulista", "Total de NFP: 1", "Total de Nota Fiscal: 40.000,00",
                                 "Total de ICMS: 480,00", "SAÍDA", "Página 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // "Balanço NFE" opens the parameters window of the entries; "Baieiro" fills the names once each time
    sql("insert into BAIEIRO (TBA_ID, TBA_NOME) values (1, 'JOSE BAIEIRO')");
    sql("insert into BAIEIRO (TBA_ID, TBA_NOME) values (2, 'ANA BAIEIRA')");
    fiscal::Tfrm_fisco w(f.ctx);
    control<QLineEdit>(w, "edtDataInicial")->setText(QStringLiteral("01/11/2026"));
    control<QLineEdit>(w, "edtDataFinal")->setText(QStringLiteral("30/11/2026"));
    QStringList titles, captions;
    // Reports are handed to this viewer instead of being shown, so only their captions are
    // recorded.
    w.setReportViewer([&](const reports::Report &r) { captions << r.caption(); });
    // Both buttons' dialogs run through this runner; switching groups 1, 2, 1 must still leave two
    // names, not a doubled list, sorted so ANA comes first.
    w.setDialogRunner([&](QDialog &d) {
        auto &p = static_cast<fiscal::Tfrm_parametros_balanco_nf &>(d);
        titles << p.title();
        control(p, "rbGrupo1")->click();
        control(p, "rbGrupo2")->click();
        control(p, "rbGrupo1")->click();
        EXPECT_EQ(control<QComboBox>(p, "cbBaieiro")->count(), 2);
        EXPECT_EQ(control<QComboBox>(p, "cbBaieiro")->itemText(0), QStringLiteral("ANA BAIEIRA"));
        control(p, "sbRelatorio")->click();
    });
    control(w, "sbBalancoNFE")->click();
    control(w, "sbBalancoNFS")->click();
    // The entry dialog's title, then the exit one's, in click order; note the double space in the
    // second.
    EXPECT_EQ(titles, QStringList({QStringLiteral("A T E N Ç Ã O  ! ! !  Balanço das Notas Fiscais de ENTRADA"),
                                   QStringLiteral("A T E N Ç Ã O  ! ! !  Balanço das  Notas Fiscais de SAÍDA")}));
    EXPECT_EQ(captions, QStringList({QStringLiteral("Balanço - Nota Fiscal de Entrada"), QStringLiteral("Balanço - Nota Fiscal de Saída")}));
}

// ---- CFOP register ----------------------------------------------------------------------------------

TEST_F(FiscalTest, CfopRegisterEditsAndRefusesWhatInvoicesUse)
{
    // A second CFOP with no invoice, used to show which record the window opens on.
    sql("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA) values (1102, 'COMPRA', 'S', 'E')");
    note(1, {2026, 11, 5}, "5102");
    fiscal::Tfrm_cfop w(f.ctx);
    // The fields stay disabled until insert or edit is pressed.
    EXPECT_FALSE(control<QWidget>(w, "pnCampos")->isEnabled());
    // The window opens on 1102, the lower of the two numbers.
    EXPECT_EQ(control<QLineEdit>(w, "edtCFOP")->text(), QStringLiteral("1102"));

    // insert: required description, flags by double-click, rates with a comma
    control(w, "sbInserir")->click();
    control<QLineEdit>(w, "edtCFOP")->setText(QStringLiteral("6102"));
    // The description is required, so the first save is refused.
    control(w, "sbSalvar")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Campo \"Descrição\" deve ter um valor."));
    control<QLineEdit>(w, "edtDescricao")->setText(QStringLiteral("venda fora do estado"));
    // Each double-click toggles the flag: once gives S for ICMS and balance, twice gives E for
    // entry.
    QTest::mouseDClick(control<QLineEdit>(w, "edtDestacaICMS"), Qt::LeftButton);
    QTest::mouseDClick(control<QLineEdit>(w, "edtEntradaSaida"), Qt::LeftButton);
    QTest::mouseDClick(control<QLineEdit>(w, "edtEntradaSaida"), Qt::LeftButton);
    QTest::mouseDClick(control<QLineEdit>(w, "edtEntraBalanco"), Qt::LeftButton);
    // Rates are typed with a decimal comma and stored as 0.65.
    control<QLineEdit>(w, "edtAlicPIS")->setText(QStringLiteral("0,65"));
    // Text that is not a number stops the save with the field's name in the message.
    control<QLineEdit>(w, "edtAlicCofins")->setText(QStringLiteral("três"));
    control(w, "sbSalvar")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Valor inválido no campo \"Cofins Alicota\" !"));
    control<QLineEdit>(w, "edtAlicCofins")->setText(QStringLiteral("3"));
    control(w, "sbSalvar")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados inseridos com sucesso !"));
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, QStringLiteral("select * from CFOP where TNO_CFOP = 6102"));
        q.exec();
        ASSERT_TRUE(q.next());
        // The description is stored in upper case.
        EXPECT_EQ(q.text(QStringLiteral("TNO_NATUREZA_OP")), QStringLiteral("VENDA FORA DO ESTADO"));
        EXPECT_EQ(q.text(QStringLiteral("TNO_DESTACA_ICMS")), QStringLiteral("S"));
        EXPECT_EQ(q.text(QStringLiteral("TNO_ENTRADA")), QStringLiteral("E"));
        EXPECT_EQ(q.text(QStringLiteral("TNO_ENTRA_BALANCO")), QStringLiteral("S"));
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("TNO_ALIC_PIS")), 0.65);
    }
    // After the insert the window stays on the new record.
    EXPECT_EQ(control<QLineEdit>(w, "edtCFOP")->text(), QStringLiteral("6102"));

    // a CFOP used by an invoice is neither deleted nor renumbered
    ASSERT_TRUE(w.editor().locate(QStringLiteral("TNO_CFOP"), 5102));
    control(w, "sbExcluir")->click();
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("não pode ser excluído"))) << f.messages.last().toStdString();
    control(w, "sbEditar")->click();
    control<QLineEdit>(w, "edtCFOP")->setText(QStringLiteral("5103"));
    control(w, "sbSalvar")->click();
    // Changing the number of a used CFOP is refused like its deletion.
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("não pode ser renumerado")));
    control(w, "sbCancelar")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Cancelamento efetuado com sucesso !"));
    // The note still counts as using 5102, so neither refused action changed anything.
    EXPECT_EQ(fiscal::invoicesUsingCfop(*f.ctx.store, 5102), 1);

    // search per keystroke, then pick
    control<QTabWidget>(w, "pcCFOP")->setCurrentIndex(1);
    // The grid refills on each text change, with no search button.
    control<QLineEdit>(w, "edtPesquisa")->setText(QStringLiteral("fora"));
    auto *grid = control<QTableWidget>(w, "dbgPesquisa");
    ASSERT_EQ(grid->rowCount(), 1);
    grid->setCurrentCell(0, 0);
    control(w, "sbSelecionarCFOP")->click();
    // Picking a row returns to the first tab on that record.
    EXPECT_EQ(control<QTabWidget>(w, "pcCFOP")->currentIndex(), 0);
    EXPECT_EQ(control<QLineEdit>(w, "edtCFOP")->text(), QStringLiteral("6102"));
    // A percent sign is matched literally, not as a wildcard, so nothing is listed.
    control<QLineEdit>(w, "edtPesquisa")->setText(QStringLiteral("%"));
    EXPECT_EQ(grid->rowCount(), 0);

    // an unused one goes
    control(w, "sbExcluir")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados excluidos com sucesso !"));
    // An empty search lists every CFOP left: 1102 and 5102.
    EXPECT_EQ(fiscal::searchCfops(*f.ctx.store, QString()).size(), 2);
}

TEST_F(FiscalTest, StockParametersWindow)
{
    fiscal::Tfrm_param_rel_estoque w(f.ctx);
    QStringList shown;
    w.setReportViewer([&](const reports::Report &r) { shown << r.caption(); });
    // Printing without a date is refused with a message.
    control(w, "sbImprimir")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo \"Data do Estoque\" !"));
    control<QLineEdit>(w, "edtDataEstoque")->setText(QStringLiteral("10/11/2026"));
    control(w, "sbImprimir")->click();
    // With a date, one report is handed to the viewer.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Relatório do Estoque por Período")});
}
