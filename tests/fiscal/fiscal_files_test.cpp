// The fiscal files byte for byte, against lines written out by hand from
// the layouts (SINTEGRA records 10, 11, 50 and 90; the accountant's book;
// the NFP file), the period checks on fixed days, and what the readers take
// from a real store database.

#include "common/text_codec.h"
#include "data/database.h"
#include "fiscal/fiscal_files.h"
#include "tests/fixtures/test_databases.h"

#include <gtest/gtest.h>

using namespace zol;
using namespace zol::fiscal;

namespace {

// Parses dot-decimal text. Every caller passes a valid number, so the optional is dereferenced
// directly.
Money money(const char *text) { return *Money::fromDecimalString(QString::fromLatin1(text)); }

// The CNPJ, IE, CEP and phones are given with punctuation. Records 10 and 11 carry only their
// digits, e.g. 11222333000181 and 01310100, and the contact phone 11987654321 is zero-padded to
// 011987654321.
StoreRecord store()
{
    StoreRecord s;
    s.razaoSocial = QStringLiteral("AUTO LOJA SÃO JOSÉ LTDA");
    s.apelido = QStringLiteral("AUTOLOJA");
    s.cnpj = QStringLiteral("11.222.333/0001-81");
    s.ie = QStringLiteral("110.042.490.114");
    s.endereco = QStringLiteral("RUA DAS FLORES");
    s.numero = QStringLiteral("123");
    s.complemento = QStringLiteral("SALA 2");
    s.bairro = QStringLiteral("CENTRO");
    s.cep = QStringLiteral("01310-100");
    s.cidade = QStringLiteral("SÃO PAULO");
    s.uf = QStringLiteral("SP");
    s.fone1 = QStringLiteral("(11)3456-7890");
    s.contato = QStringLiteral("MARIA");
    s.foneContato = QStringLiteral("(11)98765-4321");
    s.modeloNf = QStringLiteral("55");
    s.serieNf = QStringLiteral("1");
    return s;
}

// Builds a one-item invoice whose unit, item, product and note totals all equal total. tipoNf is
// "0" for a CFOP below 5000 (1102) and "1" otherwise. Emission and movement share one day.
FiscalInvoice invoice(const char *numero, int cfop, QDate day, const char *doc, const char *ie, const char *uf, const char *total,
                      const char *base, const char *icms, double rate)
{
    FiscalInvoice n;
    n.numero = QString::fromLatin1(numero);
    n.serie = QStringLiteral("1");
    n.cnpjFornecedor = QStringLiteral("11222333000181");
    n.tipoNf = cfop < 5000 ? QStringLiteral("0") : QStringLiteral("1");
    n.cfop = cfop;
    n.emissao = n.saidaEntrada = day;
    n.hora = QStringLiteral("10:30:00");
    n.cpfCnpj = QString::fromLatin1(doc);
    n.ie = QString::fromLatin1(ie);
    n.uf = QString::fromLatin1(uf);
    n.nome = QStringLiteral("CLIENTE ") + n.numero;
    n.descricao = QStringLiteral("VW GOL 1.0 2020 PLACA ABC1D23");
    n.unidade = QStringLiteral("UN");
    n.quantidade = 1;
    n.vlrUnitario = n.vlrTotal = n.ttProduto = n.ttNota = money(total);
    n.bcIcms = money(base);
    n.vlrIcms = money(icms);
    n.aliqIcms = rate;
    return n;
}

// An entry by the store itself, an exit to a company of RJ (issued by a
// third party, its IE of 8 digits) and a cancelled exit to a person.
QList<FiscalInvoice> threeInvoices()
{
    // An 11-digit document with no IE. In record 50 it becomes 00012345678909, zero-padded to 14,
    // with IE ISENTO.
    FiscalInvoice entry = invoice("101", 1102, {2026, 11, 3}, "12345678909", "", "SP", "25000", "2500", "450", 18);
    FiscalInvoice rj = invoice("102", 6102, {2026, 11, 10}, "33444555000172", "86.123.456", "RJ", "1234.5", "123.45", "4.94", 4);
    // An issuer other than the store's CNPJ makes record 50 mark this invoice T, while the two
    // others, issued by the store, get P.
    rj.cnpjFornecedor = QStringLiteral("99888777000166");
    rj.nome = QStringLiteral("EMPRESA RJ LTDA");
    rj.endereco = QStringLiteral("AV RIO BRANCO");
    rj.numeroEndereco = QStringLiteral("100");
    rj.complemento = QStringLiteral("SALA 5");
    rj.bairro = QStringLiteral("CENTRO");
    rj.cep = QStringLiteral("20040002");
    rj.cidade = QStringLiteral("RIO DE JANEIRO");
    FiscalInvoice cancelled = invoice("103", 5102, {2026, 11, 20}, "98765432100", "isento", "SP", "30000", "3000", "135", 4.5);
    // The cancel mark turns the last character of record 50 into S; the other two end in N.
    cancelled.cancelada = QStringLiteral("X");
    return {entry, rj, cancelled};
}

// The default nature and purpose give the codes 331 at the end of record 10.
const SintegraOptions kNovember{QDate(2026, 11, 1), QDate(2026, 11, 30)};

// Record 10 is 126 characters: 10, CNPJ 14, IE 14, name 35, city 30, UF 2, phone 10, the two
// period dates of 8 each, and three one-digit codes. The IE is padded with spaces, and the name
// and city keep their accents.
const char *const kRecord10 =
    "1011222333000181110042490114  AUTO LOJA SÃO JOSÉ LTDA            SÃO PAULO                     SP11345678902026110120261130331";
const char *const kRecord11 =
    "11RUA DAS FLORES                    00123SALA 2                CENTRO         01310100MARIA                       011987654321";

// Decodes Windows-1252 and splits on CR LF. No CR LF follows record 90, so the last element is
// record 90 itself and not an empty string.
QStringList sintegraLines(const QByteArray &bytes) { return fromWindows1252(bytes).split(QStringLiteral("\r\n")); }

} // namespace

TEST(FiscalFilesSintegra, ThreeInvoicesByteForByte)
{
    const FileResult file = sintegraFile(store(), threeInvoices(), kNovember);
    const QStringList lines = sintegraLines(file.bytes);
    // Records 10 and 11, three records 50 (one per invoice, the cancelled one included) and record
    // 90.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QString::fromUtf8(kRecord10));
    EXPECT_EQ(lines[1], QString::fromUtf8(kRecord11));
    // Traced for the entry: date 20261103, UF SP, model 55, series "1  ", number 000101, CFOP 1102
    // and P. Then come 13-digit cents for the total 2500000, the base 250000 and the ICMS 45000,
    // two zero amounts, the rate 18 as 1800, and N.
    EXPECT_EQ(lines[2], QStringLiteral("5000012345678909ISENTO        20261103SP551  0001011102P"
                                       "000000250000000000002500000000000045000000000000000000000000000001800N"));
    EXPECT_EQ(lines[3], QStringLiteral("503344455500017286123456      20261110RJ551  0001026102T"
                                       "000000012345000000000123450000000000494000000000000000000000000000400N"));
    EXPECT_EQ(lines[4], QStringLiteral("5000098765432100ISENTO        20261120SP551  0001035102P"
                                       "000000300000000000003000000000000013500000000000000000000000000000450S"));
    // Record 90 counts 3 records 50 and, after 99, all 6 lines. It is padded with 75 spaces to 125
    // characters and ends with 1.
    EXPECT_EQ(lines[5], QStringLiteral("9011222333000181110042490114  50000000039900000006") + QString(75, u' ') + QStringLiteral("1"));
    for (const QString &l : lines) EXPECT_EQ(l.size(), 126) << l.toStdString();
    // Windows-1252: each accented letter is one byte; no line break after 90
    EXPECT_EQ(file.bytes.size(), 6 * 126 + 5 * 2);
    // The name starts at byte 30 (2 + 14 + 14), and "AUTO LOJA S" is 11 characters, so byte 41 is
    // the Ã.
    EXPECT_EQ(file.bytes.mid(30 + 11, 1), QByteArray("\xC3"));   // "Ã" of "SÃO"
    EXPECT_FALSE(file.bytes.endsWith("\r\n"));
    EXPECT_EQ(file.log, QStringList({QStringLiteral("Registro10 - OK - Total de Registro10 = 1"),
                                     QStringLiteral("Registro11 - OK - Total de Registro11 = 1"),
                                     QStringLiteral("Registro50 - OK - Total de Registro50 = 3"),
                                     QStringLiteral("Registro90 - OK - Total de Registro90 = 1"),
                                     QStringLiteral("Total Geral de Registros = 6"),
                                     QStringLiteral("Arquivo Sintegra gerado com sucesso !")}));
}

TEST(FiscalFilesSintegra, EmptyPeriodHasCountsZeroAndThree)
{
    const FileResult file = sintegraFile(store(), {}, kNovember);
    const QStringList lines = sintegraLines(file.bytes);
    ASSERT_EQ(lines.size(), 3);
    // With no invoices, record 90 still lists type 50 with a count of 0, and the total counts 3
    // lines: 10, 11 and 90.
    EXPECT_EQ(lines[2], QStringLiteral("9011222333000181110042490114  50000000009900000003") + QString(75, u' ') +
                            QStringLiteral("1"));
    // The log has no Registro50 line when no record 50 is written.
    EXPECT_FALSE(file.log.join(u'\n').contains(QStringLiteral("Registro50")));
}

TEST(FiscalFilesSintegra, CodesOfNatureAndPurposeAndStoreValues)
{
    struct Case {
        SintegraNature nature;
        SintegraPurpose purpose;
        const char *codes;
    };
    // These are the last three characters of record 10. The first stays 3 in every case, the
    // second follows the nature and the third the purpose.
    for (const Case &c : {Case{SintegraNature::Totalidade, SintegraPurpose::Normal, "331"},
                          Case{SintegraNature::InterestaduaisSubstituicao, SintegraPurpose::RetificacaoTotal, "312"},
                          Case{SintegraNature::Interestaduais, SintegraPurpose::RetificacaoAditiva, "323"},
                          Case{SintegraNature::Totalidade, SintegraPurpose::Desfazimento, "335"}}) {
        SintegraOptions o = kNovember;
        o.nature = c.nature;
        o.purpose = c.purpose;
        EXPECT_EQ(sintegraLines(sintegraFile(store(), {}, o).bytes)[0].right(3), QLatin1String(c.codes));
    }
    // a store without IE is "ISENTO"; a name longer than 35 keeps its first characters
    StoreRecord s = store();
    s.ie.clear();
    s.razaoSocial = QStringLiteral("COMERCIO DE VEICULOS USADOS E SEMINOVOS DO VALE LTDA");
    const QString r10 = sintegraLines(sintegraFile(s, {}, kNovember).bytes)[0];
    // The IE field starts at 16, after "10" and the 14-digit CNPJ. With no IE it reads ISENTO,
    // padded to 14.
    EXPECT_EQ(r10.mid(16, 14), QStringLiteral("ISENTO        "));
    // The name is cut to its first 35 characters.
    EXPECT_EQ(r10.mid(30, 35), QStringLiteral("COMERCIO DE VEICULOS USADOS E SEMIN"));
}

TEST(FiscalFilesSintegra, PaddingAndRates)
{
    EXPECT_EQ(sintegraNumber(QStringLiteral("123"), 5), QStringLiteral("00123"));
    // A value too long for its width keeps its first characters, e.g. 1234567 at width 5 gives
    // 12345.
    EXPECT_EQ(sintegraNumber(QStringLiteral("1234567"), 5), QStringLiteral("12345"));   // first characters, not the last
    EXPECT_EQ(sintegraText(QStringLiteral("AB"), 4), QStringLiteral("AB  "));
    EXPECT_EQ(centsText(money("1234.5")), QStringLiteral("123450"));
    // 0.005 rounds up to one cent.
    EXPECT_EQ(centsText(money("0.005")), QStringLiteral("001"));   // half away from zero
    struct Rate {
        double rate;
        const char *sintegra;
        const char *book;
    };
    // Record 50 writes the rate in the 4 characters before the final situation character (126 − 1
    // − 4 = 121): 4 becomes 0400 and 4.5 becomes 0450. The book's field 16 holds it in six digits:
    // 4 becomes 400000 and 12 becomes 120000.
    for (const Rate &r : {Rate{4, "0400", "400000"}, Rate{4.5, "0450", "450000"}, Rate{12, "1200", "120000"},
                          Rate{0, "0000", "000000"}}) {
        FiscalInvoice n = threeInvoices()[1];
        n.aliqIcms = r.rate;
        EXPECT_EQ(sintegraLines(sintegraFile(store(), {n}, kNovember).bytes)[2].mid(121, 4), QLatin1String(r.sintegra)) << r.rate;
        EXPECT_EQ(fromWindows1252(bookFile({n}).bytes).split(u'|')[16], QLatin1String(r.book)) << r.rate;
    }
}

TEST(FiscalFilesBook, SeventyFourFieldsPerLine)
{
    // The book writes amounts in cents without padding: total 123450, base 12345, ICMS 494.
    const FileResult file = bookFile(threeInvoices());
    const QStringList lines = fromWindows1252(file.bytes).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);   // CR LF after every line, the last too
    EXPECT_TRUE(lines[3].isEmpty());
    // For the exit to RJ, S marks the side and 1011 is day and month of 10 November. The fields
    // after the 36 extra pipes carry the customer's document, IE, name and address as given.
    EXPECT_EQ(lines[1], QStringLiteral("R1|S|1011|1011|NF|1|102||RJ|6102|||||123450|12345|400000|494|111105|") + QString(36, u'|') +
                            QStringLiteral("123450||||33444555000172|86.123.456||EMPRESA RJ LTDA|AV RIO BRANCO|100|SALA 5|CENTRO|"
                                           "20040002||RIO DE JANEIRO|RJ||||"));
    // 74 pipes means 75 fields on every line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].count(u'|'), 74);
    // The entry of 3 November starts with E and 0311.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("R1|E|0311|0311|")));
    // The name is the store's apelido, then .N and the invoices' month, 11. A slash in the apelido
    // becomes a hyphen. With no invoices the name is empty.
    EXPECT_EQ(bookFileName(store(), threeInvoices()), QStringLiteral("AUTOLOJA.N11"));
    StoreRecord slash = store();
    slash.apelido = QStringLiteral("AUTO/LOJA");
    EXPECT_EQ(bookFileName(slash, threeInvoices()), QStringLiteral("AUTO-LOJA.N11"));
    EXPECT_EQ(bookFileName(store(), {}), QString());
}

TEST(FiscalFilesNfp, LinesOfOneInvoice)
{
    // A single invoice, the exit to RJ, for November.
    const FileResult file = nfpFile(store(), {threeInvoices()[1]}, kNovember.from, kNovember.to);
    // The NFP file starts with the UTF-8 byte order mark, which is skipped before decoding.
    ASSERT_TRUE(file.bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(file.bytes.mid(3));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8);   // CR LF after every line, the last too
    // Dates are dd/MM/yyyy and the CNPJ is digits only.
    EXPECT_EQ(lines[0], QStringLiteral("10|1,00|11222333000181|01/11/2026|30/11/2026"));
    EXPECT_EQ(lines[1], QStringLiteral("20||||0|102|10/11/2026 10:30:00|10/11/2026 10:30:00|1|6102|||33444555000172|"
                                       "EMPRESA RJ LTDA|AV RIO BRANCO|100|SALA 5|CENTRO|RIO DE JANEIRO|RJ|20040002|BRASIL||86.123.456"));
    // The quantity and unit price are written with 4 decimals and the item total with 2, all with
    // a comma. The rate 4 appears as 4,00.
    EXPECT_EQ(lines[2], QStringLiteral("30||VW GOL 1.0 2020 PLACA ABC1D23||UN|1,0000|1234,5000|1234,50|020|4,00||"));
    // Base 123,45 and ICMS 4,94, then the product and note totals of 1234,50, with zeros between.
    EXPECT_EQ(lines[3], QStringLiteral("40|123,45|4,94|0,00|0,00|1234,50|0,00|0,00|0,00|0,00|0,00|1234,50|||"));
    EXPECT_EQ(lines[4], QStringLiteral("50|1||||||||||||||"));
    EXPECT_EQ(lines[5], QStringLiteral("60|||"));
    EXPECT_EQ(lines[6], QStringLiteral("90|00001|00001|00001|00001|00001"));
    EXPECT_EQ(lines[7], QString());
}

TEST(FiscalFilesChecks, PeriodOnFixedDays)
{
    const QString folder = QStringLiteral("/tmp/fiscal");
    const QDate march(2026, 3, 15), january(2027, 1, 10);
    struct Case {
        QString folder;
        QDate from, to, today;
        const char *message;   // nullptr: accepted
        CheckFocus focus;
    };
    // The checks run in order: folder, start date, end date, then the period. Today being in March
    // refuses a period in March (focus From). An end date in March refuses a February start, also
    // with focus From. A reversed period is refused with focus To. Accepted cases end before
    // today's month, e.g. December 2026 checked on 10 January 2027. The focus of accepted cases is
    // unused.
    const QList<Case> cases{
        {{}, {2026, 2, 1}, {2026, 2, 28}, march, "Favor preencher o campo \"Endereço onde vai gerar o arquivo\" !", CheckFocus::Folder},
        {folder, {}, {2026, 2, 28}, march, "Favor preencher o campo \"Data Inicial\" !", CheckFocus::From},
        {folder, {2026, 2, 1}, {}, march, "Favor preencher o campo \"Data Final\" !", CheckFocus::To},
        {folder, {2026, 3, 1}, {2026, 3, 10}, march, "A data inicial esta fora do período !", CheckFocus::From},
        {folder, {2026, 2, 1}, {2026, 3, 2}, march, "A data final esta fora do período !", CheckFocus::From},
        {folder, {2026, 2, 10}, {2026, 2, 1}, march, "A data final esta menor que a data inicial !", CheckFocus::To},
        {folder, {2025, 11, 1}, {2025, 11, 30}, march, nullptr, CheckFocus::Folder},   // last November passes in March
        {folder, {2026, 12, 1}, {2026, 12, 31}, january, nullptr, CheckFocus::Folder},
        {folder, {2027, 1, 1}, {2027, 1, 5}, january, "A data inicial esta fora do período !", CheckFocus::From},
    };
    for (const Case &c : cases) {
        const auto failure = periodChecks(c.folder, c.from, c.to, c.today);
        if (!c.message) {
            // The message is streamed only when the expectation fails, and that happens only when
            // a failure exists.
            EXPECT_FALSE(failure.has_value()) << c.from.toString().toStdString() << failure->message.toStdString();
            continue;
        }
        ASSERT_TRUE(failure.has_value()) << c.message;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failure->focus, c.focus) << c.message;
    }
    // the reports' checks take any month
    EXPECT_FALSE(datesOnlyChecks({2026, 3, 1}, {2026, 3, 10}).has_value());
    EXPECT_EQ(datesOnlyChecks({2026, 3, 10}, {2026, 3, 1})->message, QStringLiteral("A data final esta menor que a data inicial !"));
}

// ---- readers on a real store ---------------------------------------------------------------

class FiscalFilesReaders : public ::testing::Test {
protected:
    // CFOPs 5102 and 1102 give natureza for the join, while 5949 is left unregistered. The second
    // store's CNPJ is stored with punctuation so that loadStoreRecord must match its digits.
    void SetUp() override
    {
        sql("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA) values (5102, 'VENDA', 'S', 'S')");
        sql("insert into CFOP (TNO_CFOP, TNO_NATUREZA_OP, TNO_DESTACA_ICMS, TNO_ENTRADA) values (1102, 'COMPRA', 'S', 'E')");
        sql("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_RAZAOSOCIAL) values (1, '99888777000166', 'OUTRA LOJA')");
        sql("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_RAZAOSOCIAL, TEP_APELIDO) values (2, '11.222.333/0001-81', 'ESTA LOJA', 'ESTA')");
    }
    // Each statement runs and commits in its own transaction.
    void sql(const char *statement)
    {
        data::Transaction t(db);
        data::Query(t, QString::fromUtf8(statement)).exec();
        t.commit();
    }
    // an invoice: id, number, type, CFOP, movement moment, function, cancel mark
    void note(int id, const char *tipo, int cfop, const QDateTime &at, const QVariant &funcao, const QVariant &cancelada)
    {
        // The emission and movement dates both take :em. A null QVariant leaves the function or
        // the cancel mark null. The total is always 1000.
        data::Transaction t(db);
        data::Query q(t, QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_TIPO_NF, TNF_COD_CFOP, TNF_DATA_EMISSAO, "
                                        "TNF_DATA_SAIDA_ENTRADA, TNF_FUNCAO_REGISTRO, TNF_CANCELADA, TNF_VLR_TT_NOTA) values "
                                        "(:id, :n, :tipo, :cfop, :em, :em, :f, :c, 1000)"));
        q.bind(QStringLiteral("id"), id).bind(QStringLiteral("n"), QString::number(id)).bind(QStringLiteral("tipo"), QString::fromLatin1(tipo));
        q.bind(QStringLiteral("cfop"), cfop).bind(QStringLiteral("em"), at).bind(QStringLiteral("f"), funcao).bind(QStringLiteral("c"), cancelada);
        q.exec();
        t.commit();
    }
    // Reads November with the given selection and returns the ids in the reader's order.
    QList<int> ids(InvoiceSelection which)
    {
        data::Transaction t(db);
        QList<int> out;
        for (const FiscalInvoice &n : readInvoices(t, {2026, 11, 1}, {2026, 11, 30}, which)) out << n.id;
        return out;
    }

    // storeDb is declared before db, so it already exists when db is built from
    // storeDb.settings().
    test::TempStoreDb storeDb;
    data::Database db{storeDb.settings()};
};

TEST_F(FiscalFilesReaders, SelectionsOfThePeriod)
{
    const QTime noon(12, 0);
    note(1, "1", 5102, QDateTime(QDate(2026, 11, 30), QTime(15, 0), Qt::UTC), {}, {});   // last day, afternoon: in
    note(2, "1", 5102, QDateTime(QDate(2026, 11, 5), noon, Qt::UTC), QStringLiteral("C"), {});
    note(3, "1", 5102, QDateTime(QDate(2026, 11, 6), noon, Qt::UTC), QStringLiteral("N"), QStringLiteral("X"));
    note(4, "0", 1102, QDateTime(QDate(2026, 11, 7), noon, Qt::UTC), {}, {});
    note(5, "1", 5949, QDateTime(QDate(2026, 11, 8), noon, Qt::UTC), {}, {});   // CFOP not registered
    note(6, "1", 5102, QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC), {}, {});   // next month
    note(7, "1", 5102, QDateTime(QDate(2026, 11, 9), noon, Qt::UTC), QStringLiteral("N"), {});
    // The order follows the movement date, 5 to 9 November and then 30 November. Note 1 at 15:00
    // on the 30th is in, so the end day counts whole. Note 6 at midnight on 1 December is out.
    EXPECT_EQ(ids(InvoiceSelection::All), (QList<int>{2, 3, 4, 5, 7, 1}));
    EXPECT_EQ(ids(InvoiceSelection::Book), (QList<int>{2, 3, 4, 5, 7, 1}));
    // The NFP selection leaves out 2 and 3, and also the entry 4 and the unregistered-CFOP note 5.
    EXPECT_EQ(ids(InvoiceSelection::Nfp), (QList<int>{7, 1}));   // no cancelled one, null function kept

    data::Transaction t(db);
    const auto all = readInvoices(t, {2026, 11, 1}, {2026, 11, 30}, InvoiceSelection::All);
    // cancelled() is true both for function C (note 2) and for the mark X (note 3).
    EXPECT_TRUE(all[0].cancelled());
    EXPECT_TRUE(all[1].cancelled());
    EXPECT_FALSE(all[2].cancelled());
    EXPECT_EQ(all[2].natureza, QStringLiteral("COMPRA"));
    // Note 5's CFOP 5949 has no CFOP row, so its natureza is empty and the note is still read.
    EXPECT_EQ(all[3].natureza, QString());
}

TEST_F(FiscalFilesReaders, StoreRowOfTheSessionCnpj)
{
    data::Transaction t(db);
    // A digit-only CNPJ finds the row stored as 11.222.333/0001-81. An unknown CNPJ gives an empty
    // optional.
    const auto s = loadStoreRecord(t, QStringLiteral("11222333000181"));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->razaoSocial, QStringLiteral("ESTA LOJA"));
    EXPECT_FALSE(loadStoreRecord(t, QStringLiteral("55666777000188")).has_value());
}
