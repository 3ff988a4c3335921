// Contracts: the document's typing rules, the sale, purchase and consignment
// contracts written from a letterhead and read back from the file, the
// contract files' life, and the models with their articles.

#include "data/row_checks.h"
#include "settlement/contract_document.h"
#include "settlement/contracts.h"
#include "settlement/tfrm_contrato_cv.h"
#include "settlement/tfrm_modelo_contrato.h"
#include "tests/fixtures/qt_printers.h"
#include "tests/settlement/settlement_fixture.h"
#include "ui/grid.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <zip.h>

using namespace zol;
using namespace zol::settlement;
using Align = ContractDocument::Align;

namespace {

// ---- reading an .odt back

QByteArray zipEntry(const QString &file, const char *name)
{
    // Opens the archive read-only with libzip. It returns the named entry's bytes, or an empty
    // array when the file is not a zip or the entry is absent.
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
    if (!z) return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        // The buffer is sized from the entry's uncompressed size reported by zip_stat before
        // reading into it.
        data.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen(z, name, 0);
        if (f) {
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
    }
    // zip_discard closes the archive without writing anything back.
    zip_discard(z);
    return data;
}

QStringList zipNames(const QString &file)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
    QStringList names;
    if (!z) return names;
    // Names are collected in the archive's own index order, so callers can compare order and check
    // which entry comes first.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return names;
}

// One paragraph of the body as a reader sees it: alignment ("center",
// "justify", "start" or "" for the model's own), text (tabs as \t) and the
// bold pieces.
struct Para {
    QString align;
    QString text;
    // Holds one string per bold span, filled with that span's character data.
    QStringList bold;
};

QList<Para> readBody(const QString &file)
{
    // A single pass over content.xml. The automatic styles come before the body, so each style's
    // alignment and weight are known before any paragraph or span names it.
    const QByteArray xml = zipEntry(file, "content.xml");
    QHash<QString, QString> alignOf;
    QHash<QString, bool> boldOf;
    QList<Para> out;
    QXmlStreamReader r(xml);
    QString style;
    // Counts nested text:p elements; only the outermost one starts a new Para.
    int pDepth = 0;
    QStringList spanStyles;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            // Remembers the latest style:style name, so the paragraph-properties and
            // text-properties that follow are recorded against it.
            if (r.name() == u"style") style = a.value(QStringLiteral("style:name")).toString();
            if (r.name() == u"paragraph-properties") alignOf[style] = a.value(QStringLiteral("fo:text-align")).toString();
            if (r.name() == u"text-properties") boldOf[style] = a.value(QStringLiteral("fo:font-weight")) == u"bold";
            // The paragraph's alignment is looked up by its style name. A style not defined in
            // content.xml gives "", which means the model's own style.
            if (r.name() == u"p" && pDepth++ == 0) out.append({alignOf.value(a.value(QStringLiteral("text:style-name")).toString()), {}, {}});
            if (pDepth && r.name() == u"span") {
                spanStyles << a.value(QStringLiteral("text:style-name")).toString();
                // A bold span opens an empty piece that the character data inside it fills.
                if (boldOf.value(spanStyles.last())) out.last().bold << QString();
            }
            if (pDepth && r.name() == u"tab") out.last().text += QLatin1Char('\t');
            // text:s stands for spaces and defaults to one; text:c="2" gives two, which is how "
            // dois  espaços" reads back intact.
            if (pDepth && r.name() == u"s") out.last().text += QString(qMax(1, a.value(QStringLiteral("text:c")).toInt()), QLatin1Char(' '));
        } else if (r.isEndElement()) {
            if (r.name() == u"p") --pDepth;
            if (pDepth && r.name() == u"span") spanStyles.removeLast();
        } else if (r.isCharacters() && pDepth) {
            out.last().text += r.text();
            // Only the innermost open span decides whether the characters count as bold.
            if (!spanStyles.isEmpty() && boldOf.value(spanStyles.last())) out.last().bold.last() += r.text();
        }
    }
    // A parse error fails the test, but the paragraphs read so far are still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

QStringList texts(const QList<Para> &body)
{
    QStringList t;
    for (const Para &p : body) t << p.text;
    return t;
}

// ---- the typing rules

struct Typing {
    const char *name;
    // Applies the typing calls under test to a fresh document.
    std::function<void(ContractDocument &)> calls;
    QList<QPair<Align, QStringList>> expected;   // per paragraph: alignment and "*bold*"/"plain" runs
};

QStringList runs(const ContractDocument::Paragraph &p)
{
    QStringList l;
    // Bold runs are wrapped in asterisks, so a bold "VENDEDOR: " becomes "*VENDEDOR: *", matching
    // the expected lists.
    for (const auto &r : p.runs) l << (r.bold ? QLatin1Char('*') + r.text + QLatin1Char('*') : r.text);
    return l;
}

TEST(ContractDocument, FollowsTheWordProcessorsTypingRules)
{
    const QList<Typing> cases = {
        {"alignment goes to the current paragraph and is inherited",
         [](ContractDocument &d) {
             d.centerPara();
             // "\r\r" ends the title and then an empty paragraph. Both keep the centring, and the
             // third paragraph, opened by the second break, is the one the next call justifies.
             d.insert(QStringLiteral("TÍTULO\r\r"));
             d.justifyPara();
             d.insert(QStringLiteral("corpo"));
         },
         {{Align::Center, {"TÍTULO"}}, {Align::Center, {}}, {Align::Justify, {"corpo"}}}},
        {"bold applies to what is typed next",
         [](ContractDocument &d) {
             d.bold(true);
             d.insert(QStringLiteral("VENDEDOR: "));
             d.bold(false);
             // The "\r\n" ends the line and opens an empty paragraph with no runs.
             d.insert(QStringLiteral("LOJA\r\n"));
         },
         {{Align::Left, {"*VENDEDOR: *", "LOJA"}}, {Align::Left, {}}}},
        {"\\r\\n, \\r and \\n each start one paragraph; tabs stay",
         [](ContractDocument &d) { d.insert(QStringLiteral("a\r\nb\rc\nd\te\r\r\n")); },
         {{Align::Left, {"a"}}, {Align::Left, {"b"}}, {Align::Left, {"c"}}, {Align::Left, {"d\te"}}, {Align::Left, {}}, {Align::Left, {}}}},
        {"font and size split runs of the same weight",
         [](ContractDocument &d) {
             d.insert(QStringLiteral("x"));
             // A size change alone starts a new run, even though the weight is unchanged.
             d.fontSize(14);
             d.insert(QStringLiteral("y"));
             d.fontSize(11);
             d.insert(QStringLiteral("z"));
         },
         {{Align::Left, {"x", "y", "z"}}}},
        {"left alignment after centre on the same paragraph",
         [](ContractDocument &d) {
             d.centerPara();
             d.insert(QStringLiteral("a\r"));
             // leftPara affects only the paragraph opened by "a\r", so the first one stays
             // centred.
             d.leftPara();
             d.insert(QStringLiteral("b"));
         },
         {{Align::Center, {"a"}}, {Align::Left, {"b"}}}},
    };
    for (const Typing &c : cases) {
        ContractDocument d;
        c.calls(d);
        ASSERT_EQ(d.paragraphs().size(), c.expected.size()) << c.name;
        for (int i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(d.paragraphs()[i].align, c.expected[i].first) << c.name << " #" << i;
            QStringList want;
            for (const auto &s : c.expected[i].second) want << s;
            EXPECT_EQ(runs(d.paragraphs()[i]), want) << c.name << " #" << i;
        }
    }
    // font and size are recorded with each run
    ContractDocument d;
    d.font(QStringLiteral("Arial"));
    d.fontSize(11);
    d.insert(QStringLiteral("a"));
    // A Run compares equal field by field: text, font, size and bold.
    EXPECT_EQ(d.paragraphs()[0].runs[0], (ContractDocument::Run{QStringLiteral("a"), QStringLiteral("Arial"), 11, false}));
}

TEST(ContractDocument, KeepsTheLetterheadAndPutsOurParagraphsFirst)
{
    QTemporaryDir dir;
    const QString model = dir.filePath(QStringLiteral("Modelo.odt"));
    ContractDocument body;
    body.insert(QStringLiteral("RODAPÉ DO MODELO"));
    // writeLetterhead makes a model .odt whose header holds the given lines and whose body holds
    // this document's text.
    ASSERT_TRUE(body.writeLetterhead(model, {QStringLiteral("LOJA & CIA <LTDA>"), QStringLiteral("RUA A, 1 - (12)3456-7890")}));

    ContractDocument d;
    d.centerPara();
    d.bold(true);
    d.insert(QStringLiteral("TÍTULO\r"));
    d.justifyPara();
    d.bold(false);
    d.insert(QStringLiteral("  dois  espaços\tum tab"));
    const QString target = dir.filePath(QStringLiteral("CV_1.odt"));
    QString error;
    // writeOdt copies the model and puts this document's paragraphs ahead of the model's own body.
    // On failure it fills error.
    ASSERT_TRUE(d.writeOdt(model, target, &error)) << error.toStdString();

    const QList<Para> paragraphs = readBody(target);
    ASSERT_GE(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0].align, QStringLiteral("center"));
    EXPECT_EQ(paragraphs[0].bold, QStringList{QStringLiteral("TÍTULO")});
    EXPECT_EQ(paragraphs[1].align, QStringLiteral("justify"));
    EXPECT_EQ(paragraphs[1].text, QStringLiteral("  dois  espaços\tum tab"));
    EXPECT_TRUE(paragraphs[1].bold.isEmpty());
    EXPECT_EQ(paragraphs[2].text, QStringLiteral("RODAPÉ DO MODELO"));   // the model's own body follows

    // every entry of the model, "mimetype" first and stored; the header kept
    EXPECT_EQ(zipNames(target), zipNames(model));
    EXPECT_EQ(zipNames(target).first(), QStringLiteral("mimetype"));
    EXPECT_EQ(zipEntry(target, "mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text"));
    // The header lives in styles.xml, copied byte for byte, with &, < and > escaped as XML
    // requires.
    EXPECT_EQ(zipEntry(target, "styles.xml"), zipEntry(model, "styles.xml"));
    EXPECT_TRUE(zipEntry(target, "styles.xml").contains("LOJA &amp; CIA &lt;LTDA&gt;"));
    {
        int code = 0;
        zip_t *z = zip_open(QFile::encodeName(target).constData(), ZIP_RDONLY, &code);
        zip_stat_t st;
        // OpenDocument requires the mimetype entry first and stored uncompressed, which this
        // checks on index 0.
        ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
        zip_discard(z);
    }
    // nothing left behind but the two documents
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // a model that is not an OpenDocument file
    QFile bad(dir.filePath(QStringLiteral("ruim.odt")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("isto não é um zip");
    bad.close();
    // A model that is not a zip fails with an error message and leaves no target file behind.
    EXPECT_FALSE(d.writeOdt(bad.fileName(), dir.filePath(QStringLiteral("x.odt")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.odt"))));
}

// ---- the contracts of a deal

class Contracts : public test::SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        // Gives the store a full address. The CEP is stored as 8 bare digits and printed in the
        // contract with a dot and a hyphen.
        f.sql(*f.ctx.store, QStringLiteral("update EMPRESA set TEP_ENDERECO = 'AV. BRASIL', TEP_NUMERO = '100', "
                                           "TEP_BAIRRO = 'JARDIM', TEP_CEP = '01430001'"));
        // A possessor row, used when the contract is made in the possessor's name.
        f.sql(*f.ctx.store, QStringLiteral("insert into BAIEIRO (TBA_ID, TBA_NOME, TBA_ENDERECO, TBA_BAIRRO, TBA_CIDADE, TBA_UF, "
                                           "TBA_CEP, TBA_CPF) values (1, 'JOSÉ POSSE', 'RUA C, 5', 'VILA NOVA', 'CAMPINAS', "
                                           "'SP', '13010000', '11144477735')"));
        // Receipt ids are inserted in reverse, 2 before 1, so the contract must list them by id
        // rather than by insertion.
        for (const auto &[id, value, text] : {std::tuple{2, 20000, "DINHEIRO"}, std::tuple{1, 5000, "TED BANCO 341"}})
            f.sql(*f.ctx.store,
                  QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_PLACA, TFR_VLR_RECTO, "
                                 "TFR_DESCRICAO_REBTO) values (:id, :ficha, 'JKL3456', :v, :d)"),
                  {{"id", id}, {"ficha", ficha}, {"v", value}, {"d", QString::fromUtf8(text)}});
        ContractDocument letterhead;
        letterhead.insert(QStringLiteral("CORPO DO MODELO"));
        // The letterhead model sits in the fixture folder; the contracts read it from there.
        ASSERT_TRUE(letterhead.writeLetterhead(QDir(f.folder.path()).filePath(QStringLiteral("Modelo.odt")),
                                               {QStringLiteral("LOJA TESTE LTDA"), QStringLiteral("AV. BRASIL, 100")}));
        // Articles are added clause 2 before clause 1, to show that the contract orders them by
        // clause.
        logic.ensureTables();
        model = logic.addModel(QStringLiteral("PADRÃO"));
        logic.addArticle(model, 2, QStringLiteral("O COMPRADOR recebe o veículo no estado em que se encontra."));
        logic.addArticle(model, 1, QStringLiteral("O VENDEDOR garante a procedência do veículo."));
    }

    ContractInput input(ContractInput::Side side = ContractInput::Side::Sale)
    {
        // A sale deal on the fixture's ficha and vehicle, with renavam and chassis added. Value
        // and balance are given as formatted text.
        ContractInput in;
        in.side = side;
        in.ficha = ficha;
        in.plate = QStringLiteral("JKL3456");
        in.vehicle = context(settlement::Side::Sale).vehicle;
        in.vehicle.renavam = QStringLiteral("00123456789");
        in.vehicle.chassis = QStringLiteral("9BWZZZ377VT004251");
        in.possessor = QStringLiteral("JOSÉ POSSE");
        in.customer = vehicles::PartyInfo{kBuyer, QStringLiteral("12345678"), QStringLiteral("MARIA DA SILVA"),
                                          QStringLiteral("RUA DAS FLORES"), QStringLiteral("120"), QStringLiteral("CASA 2"),
                                          QStringLiteral("CENTRO"), QStringLiteral("TAUBATÉ"), QStringLiteral("SP"),
                                          QStringLiteral("12020000"), QStringLiteral("1234567890"), {}, {}, {}, {}, {}};
        in.value = QStringLiteral("30.000,00");
        in.balance = QStringLiteral("5.000,00");
        in.balanceNote = QStringLiteral("PROMISSÓRIAS");
        in.date = QStringLiteral("05/03/2026");
        in.time = QStringLiteral("14:30");
        in.km = QStringLiteral("45000");
        return in;
    }
    ContractOptions options(bool replace = false)
    {
        ContractOptions o;
        o.model = model;
        o.modelsListed = true;
        // replace decides whether an existing contract file is rewritten or only opened again.
        o.replace = replace;
        return o;
    }
    // Contracts are written under the Contratos folder inside the fixture folder.
    QString file(const char *name) { return QDir(f.folder.path()).filePath(QStringLiteral("Contratos/") + QLatin1String(name)); }

    ContractLogic logic{f.ctx};
    qint64 model = 0;
};

TEST_F(Contracts, SaleContractReadsBackInOrder)
{
    // Writing the contract also hands the file to the launcher to open.
    ASSERT_EQ(logic.printContract(input(), options()), ContractLogic::Outcome::Written);
    const QString path = file(QString(QStringLiteral("CV_%1.odt")).arg(ficha).toLatin1().constData());
    EXPECT_EQ(f.launcher.opened, QStringList{path});
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(QLatin1Char('|')).toStdString();

    const QList<Para> body = readBody(path);
    const QStringList t = texts(body);
    const QString store = QStringLiteral("LOJA TESTE LTDA, inscrito no CNPJ 11222333000181, com sede `a AV. BRASIL Nº. 100 Bairro "
                                         "JARDIM, CEP 01.430-001 na cidade de SÃO PAULO - SP.");
    const QString customer = QStringLiteral(
        "MARIA DA SILVA RG/IE nº. 12345678, e inscrito no CPF/CNPJ sob o nº. 52998224725, com endereço em TAUBATÉ/SP, sito a "
        "RUA DAS FLORES nº 120 CASA 2, bairro CENTRO CEP 12.020-000, telefone (12)3456-7890  . As partes acima referidas e "
        "qualificadas resolvem entabular a presente compra e venda na forma e termos a seguir expostos: ");
    // Expected paragraphs in order: title, parties, object, regularity fields, price with each
    // receipt, the balance, the articles by clause, place and time, signatures and witnesses, then
    // the model's own body and its trailing empty paragraph.
    const QStringList expected = {
        QStringLiteral("CONTRATO DE COMPRA E VENDA DE VEICULO SEMI-NOVO"),
        QString(),
        QStringLiteral("VENDEDOR: ") + store,
        QStringLiteral("COMPRADOR: ") + customer,
        QStringLiteral("OBJETO DO CONTRATO: Veículo Marca TOYOTA, modelo COROLLA XEI 2.0, cor PRETA, combustível FLEX, ano Fab/Mod "
                       "2018/2019, Km 45000, Placa JKL-3456, Renavam 00123456789 e Chassi 9BWZZZ377VT004251."),
        QStringLiteral("DA SITUAÇÃO DE REGULARIDADE"),
        QStringLiteral("Valor dos Tributos: 16,87 %"),
        QStringLiteral("Furto: NADA CONSTA"),
        QStringLiteral("Multas e Taxas anuais em aberto: NADA CONSTA"),
        QStringLiteral("Alienação Fiduciária: NADA CONSTA"),
        QStringLiteral("Outros registros impeditivos a circulação do veículo: NADA CONSTA"),
        QStringLiteral("DO PREÇO E FORMA DE PAGAMENTO: R$ 30.000,00 (trinta mil reais) Sendo:"),
        QStringLiteral("R$ 5.000,00 - TED BANCO 341"),   // rows by id
        QStringLiteral("R$ 20.000,00 - DINHEIRO"),
        QStringLiteral("O saldo de R$ 5.000,00, refere-se a: PROMISSÓRIAS."),
        QStringLiteral("Cláusula 1ª. O VENDEDOR garante a procedência do veículo."),   // articles by clause
        QStringLiteral("Cláusula 2ª. O COMPRADOR recebe o veículo no estado em que se encontra."),
        QString(),
        QStringLiteral("SÃO PAULO - SP, 05 de março de 2026 às 14:30h."),
        QString(),
        QString(),
        QStringLiteral("__________________________________\t\t\t__________________________________"),
        QStringLiteral("VENDEDOR\t\t\t\t\t\tCOMPRADOR"),
        QString(),
        QStringLiteral("Nome, RG e assinatura da Testemunha 1: ________________________________________"),
        QString(),
        QStringLiteral("Nome, RG e assinatura da Testemunha 2: ________________________________________"),
        QStringLiteral("CORPO DO MODELO"),
        QString(),
    };
    EXPECT_EQ(t, expected);
    // alignment and weight
    ASSERT_EQ(body.size(), expected.size());
    EXPECT_EQ(body[0].align, QStringLiteral("center"));
    EXPECT_EQ(body[0].bold, QStringList{expected[0]});
    EXPECT_EQ(body[2].align, QStringLiteral("justify"));
    EXPECT_EQ(body[2].bold, QStringList{QStringLiteral("VENDEDOR: ")});
    EXPECT_EQ(body[3].bold, QStringList{QStringLiteral("COMPRADOR: ")});
    EXPECT_EQ(body[5].bold, QStringList{QStringLiteral("DA SITUAÇÃO DE REGULARIDADE")});
    EXPECT_TRUE(body[6].bold.isEmpty());
    EXPECT_EQ(body[11].bold, QStringList{QStringLiteral("DO PREÇO E FORMA DE PAGAMENTO: ")});
    // The signature line is centred and not bold; the witness lines at 24 carry explicit start
    // alignment.
    EXPECT_EQ(body[21].align, QStringLiteral("center"));
    EXPECT_TRUE(body[21].bold.isEmpty());
    EXPECT_EQ(body[24].align, QStringLiteral("start"));
    // The model's own paragraph has no alignment style in content.xml, so it reads back as "".
    EXPECT_EQ(body[28].align, QString());   // the model's own paragraph keeps its style

    // the header of the letterhead is there
    EXPECT_TRUE(zipEntry(path, "styles.xml").contains("LOJA TESTE LTDA"));
}

TEST_F(Contracts, PiecesThatDependOnTheDeal)
{
    // balance: none at 0,00 (or empty), present otherwise; a purchase swaps the parties
    struct Case {
        const char *name;
        ContractInput::Side side;
        QString balance;
        QString storeDocument;
        bool balanceLine;
        QString firstParty;
        QString storeTerm;
    };
    // A balance of 0,00 or an empty one prints no balance line. A purchase makes the store the
    // buyer. An 11-digit document on the store is described as a CPF instead of a CNPJ.
    const QList<Case> cases = {
        {"sale, balance 0,00", ContractInput::Side::Sale, QStringLiteral("0,00"), test::AppFixture::kCnpj, false,
         QStringLiteral("VENDEDOR: "), QStringLiteral(" inscrito no CNPJ ")},
        {"sale, empty balance", ContractInput::Side::Sale, QString(), test::AppFixture::kCnpj, false, QStringLiteral("VENDEDOR: "),
         QStringLiteral(" inscrito no CNPJ ")},
        {"purchase, 5.000,00", ContractInput::Side::Purchase, QStringLiteral("5.000,00"), test::AppFixture::kCnpj, true,
         QStringLiteral("COMPRADOR: "), QStringLiteral(" inscrito no CNPJ ")},
        {"store registered by a CPF", ContractInput::Side::Sale, QStringLiteral("1,00"), QStringLiteral("52998224725"), true,
         QStringLiteral("VENDEDOR: "), QStringLiteral(" inscrito no CPF ")},
    };
    for (const Case &c : cases) {
        // The store's document is set both in the table and in the session, so every source the
        // contract may read agrees.
        f.sql(*f.ctx.store, QStringLiteral("update EMPRESA set TEP_CNPJ = :c"), {{"c", c.storeDocument}});
        f.ctx.session.companyCnpj = c.storeDocument;
        ContractInput in = input(c.side);
        in.balance = c.balance;
        // parties with false uses the customer, not the possessor. saleContract builds the
        // document in memory without writing any file.
        const auto parts = logic.parties(in, false);
        ASSERT_TRUE(parts) << c.name;
        const ContractDocument d = logic.saleContract(in, options(), *parts, {});
        QStringList t;
        for (const auto &p : d.paragraphs()) t << p.text();
        EXPECT_EQ(t.filter(QStringLiteral("O saldo de R$ ")).size(), c.balanceLine ? 1 : 0) << c.name;
        EXPECT_TRUE(t[2].startsWith(c.firstParty + QStringLiteral("LOJA TESTE LTDA,") + c.storeTerm + c.storeDocument)) << c.name;
    }

    // the purchase lists the payments of FORMA_PAGTO
    f.sql(*f.ctx.store, QStringLiteral("insert into FORMA_PAGTO (TFP_ID, TFP_N_FICHA, TFP_VLRPGTO, TFP_DESCRICAO_PGTO) "
                                       "values (1, :f, 0.5, 'TROCO')"),
          {{"f", ficha}});
    // The parties come from a sale input, but the purchase input decides which payment table is
    // listed.
    const ContractDocument purchase = logic.saleContract(input(ContractInput::Side::Purchase), options(),
                                                         *logic.parties(input(), false), {});
    QStringList t;
    for (const auto &p : purchase.paragraphs()) t << p.text();
    EXPECT_TRUE(t.contains(QStringLiteral("R$ ,50 - TROCO")));
    EXPECT_FALSE(t.contains(QStringLiteral("R$ 20.000,00 - DINHEIRO")));

    // in the possessor's name: the possessor is the party and gives the place
    ContractOptions o = options();
    // In the possessor's name, the possessor's registered row gives the party and the city used in
    // the place-and-date line. Remarks print under the label the code produces.
    o.inPossessorsName = true;
    o.remarks = QStringLiteral("ENTREGA EM 10 DIAS");
    const auto possessor = logic.parties(input(), true);
    ASSERT_TRUE(possessor);
    const ContractDocument d = logic.saleContract(input(), o, *possessor, {});
    t.clear();
    for (const auto &p : d.paragraphs()) t << p.text();
    EXPECT_EQ(t[2], QStringLiteral("VENDEDOR: JOSÉ POSSE, inscrito no CPF 11144477735, sito a RUA C, 5 Bairro VILA NOVA, "
                                   "CEP 13.010-000 na cidade de CAMPINAS - SP."));
    EXPECT_TRUE(t.contains(QStringLiteral("OBERVAÇÕES: ENTREGA EM 10 DIAS")));
    EXPECT_TRUE(t.contains(QStringLiteral("CAMPINAS - SP, 05 de março de 2026 às 14:30h.")));
}

TEST_F(Contracts, ConsignmentOnlyFromTheEntryWindow)
{
    // Consignment is refused for a sale and no file is written; the purchase side writes a CCS
    // file.
    EXPECT_EQ(logic.printConsignment(input(ContractInput::Side::Sale), false), ContractLogic::Outcome::Refused);
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Contrato Consignado só é válido para entrada de veículo !")});
    EXPECT_FALSE(QFileInfo::exists(file("CCS_1.odt")));

    ASSERT_EQ(logic.printConsignment(input(ContractInput::Side::Purchase), false), ContractLogic::Outcome::Written);
    const QString path = file(QStringLiteral("CCS_%1.odt").arg(ficha).toLatin1().constData());
    const QList<Para> body = readBody(path);
    const QStringList t = texts(body);
    ASSERT_GE(t.size(), 30);
    EXPECT_EQ(t[0], QStringLiteral("CONTRATO PARTICULAR DE CONSIGNAÇÃO DE VEICULO"));
    EXPECT_TRUE(t[2].startsWith(QStringLiteral("CONTRATADA: LOJA TESTE LTDA, inscrito no CNPJ ")));
    EXPECT_EQ(t[3], QString());
    EXPECT_TRUE(t[4].startsWith(QStringLiteral("CONTRATANTE: MARIA DA SILVA RG/IE nº. 12345678")));
    EXPECT_TRUE(t[4].endsWith(QStringLiteral("resolvem entabular a presente contrato na forma e termos a seguir expostos: ")));
    EXPECT_EQ(t[6], QStringLiteral("Cláusula Primeira - O CONTRATANTE é legitimo proprietário e possuidor do veículo abaixo "
                                   "caracterizado: "));
    EXPECT_TRUE(t[7].endsWith(QStringLiteral("Chassi 9BWZZZ377VT004251.O preço certo e ajustado da venda ora prometido é de "
                                             "R$ 30.000,00 (trinta mil reais).")));
    // Each of the fixed clause headings appears exactly once.
    for (const char *heading : {"Cláusula Segunda - O CONTRATANTE entrega", "Cláusula Terceira - A intermediação",
                                "Cláusula Quarta - Na vigência desta avença", "Cláusula Quinta - O CONTRATANTE fica responsável",
                                "Cláusula Sexta - As partes elegem o Foro desta Comarca de São José do Rio Preto"})
        EXPECT_EQ(t.filter(QString::fromUtf8(heading)).size(), 1) << heading;
    const int fourth = t.indexOf(QRegularExpression(QStringLiteral("^Cláusula Quarta.*")));
    // Only the clause heading is bold; the percentage in the clause is left blank as "% (...)".
    EXPECT_EQ(body[fourth].bold, QStringList{QStringLiteral("Cláusula Quarta - ")});
    EXPECT_TRUE(t[fourth].contains(QStringLiteral("será de % (...) sobre o valor")));
    // two carriage returns and a line feed: one empty paragraph between clauses
    EXPECT_EQ(t[fourth + 1], QString());
    EXPECT_TRUE(t[fourth + 2].startsWith(QStringLiteral("Cláusula Quinta - ")));
    EXPECT_TRUE(t.contains(QStringLiteral("CONTRATADA\t\t\t\t\t\tCONTRATANTE")));
    EXPECT_TRUE(t.contains(QStringLiteral("E por estarem de comum acordo, assinam este Instrumento em 2 (duas) vias para que "
                                          "produza os efeitos legais.")));
}

TEST_F(Contracts, ContractFilesAreOpenedReplacedOrKept)
{
    const QString path = file(QStringLiteral("CV_%1.odt").arg(ficha).toLatin1().constData());
    ASSERT_EQ(logic.printContract(input(), options()), ContractLogic::Outcome::Written);
    const QDateTime first = QFileInfo(path).lastModified();
    const QByteArray firstBytes = zipEntry(path, "content.xml");
    // The pause lets a rewrite show up as a different modification time.
    QThread::msleep(20);

    // second print without "Deletar Contrato Anterior": opened, not written
    ContractInput changed = input();
    changed.value = QStringLiteral("31.000,00");
    // Without replace, an existing contract is only opened again: the file and its time stay the
    // same, and the launcher is called a second time.
    EXPECT_EQ(logic.printContract(changed, options()), ContractLogic::Outcome::Opened);
    EXPECT_EQ(QFileInfo(path).lastModified(), first);
    EXPECT_EQ(f.launcher.opened, (QStringList{path, path}));

    // ticked: written again
    EXPECT_EQ(logic.printContract(changed, options(true)), ContractLogic::Outcome::Written);
    EXPECT_TRUE(zipEntry(path, "content.xml").contains("31.000,00"));

    // a broken letterhead: the message, the old contract kept, nothing left behind
    const QString model = QDir(f.folder.path()).filePath(QStringLiteral("Modelo.odt"));
    QFile::remove(model);
    QFile broken(model);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A damaged model that cannot be read as an OpenDocument file.
    broken.write("PK\x03\x04 quebrado");
    broken.close();
    f.messages.shown.clear();
    // A failed write shows one message, keeps the previous contract and leaves no stray file in
    // the folder.
    EXPECT_EQ(logic.printContract(input(), options(true)), ContractLogic::Outcome::Refused);
    EXPECT_EQ(f.messages.shown.size(), 1);
    EXPECT_TRUE(zipEntry(path, "content.xml").contains("31.000,00"));
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    EXPECT_NE(firstBytes, QByteArray());

    // no letterhead at all
    QFile::remove(model);
    f.messages.shown.clear();
    EXPECT_EQ(logic.printContract(input(), options(true)), ContractLogic::Outcome::Refused);
    // With no model at all, the message gives the expected path in native separators.
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Modelo de contrato não encontrado: %1 !").arg(QDir::toNativeSeparators(model))});

    // nothing takes the file: the user is told where it is
    ContractDocument letterhead;
    ASSERT_TRUE(letterhead.writeLetterhead(model, {QStringLiteral("LOJA")}));
    // When the launcher cannot open the file, the user is told where it was saved, and the result
    // is still Written.
    f.launcher.opens = false;
    f.messages.shown.clear();
    EXPECT_EQ(logic.printConsignment(input(ContractInput::Side::Purchase), false), ContractLogic::Outcome::Written);
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Contrato gravado em %1.")
                                                .arg(QDir::toNativeSeparators(file(QStringLiteral("CCS_%1.odt").arg(ficha).toLatin1().constData())))});
}

TEST_F(Contracts, ChoicesThatStopOrWarn)
{
    struct Case {
        const char *name;
        std::function<void(ContractOptions &, ContractInput &)> change;
        QStringList messages;
        ContractLogic::Outcome outcome;
    };
    // Cases: models listed but none chosen is refused. No models at all writes the contract after
    // a warning. A possessor that is not registered, or not chosen, is refused when printing in
    // the possessor's name.
    const QList<Case> cases = {
        {"models listed, none clicked", [](ContractOptions &o, ContractInput &) { o.model.reset(); },
         {QStringLiteral("Selecione o contrato na lista !")}, ContractLogic::Outcome::Refused},
        {"no models at all", [](ContractOptions &o, ContractInput &) { o.model.reset(), o.modelsListed = false; },
         {QStringLiteral("Este contrato esta sem artigo !")}, ContractLogic::Outcome::Written},
        {"possessor not registered",
         [](ContractOptions &o, ContractInput &in) {
             o.inPossessorsName = true;
             in.possessor = QStringLiteral("NINGUÉM");
         },
         {QStringLiteral("Possessor não encontrado no cadastro !")}, ContractLogic::Outcome::Refused},
        {"possessor not chosen on the deal sheet",
         [](ContractOptions &o, ContractInput &in) {
             o.inPossessorsName = true;
             in.possessor.clear();
         },
         {QStringLiteral("Possessor não encontrado no cadastro !")}, ContractLogic::Outcome::Refused},
    };
    for (const Case &c : cases) {
        // The contracts folder is cleared per case, so the file check below reflects that case
        // alone.
        QDir(QDir(f.folder.path()).filePath(QStringLiteral("Contratos"))).removeRecursively();
        f.messages.shown.clear();
        ContractOptions o = options(true);
        ContractInput in = input();
        c.change(o, in);
        EXPECT_EQ(logic.printContract(in, o), c.outcome) << c.name;
        EXPECT_EQ(f.messages.shown, c.messages) << c.name;
        EXPECT_EQ(QFileInfo::exists(file(QStringLiteral("CV_%1.odt").arg(ficha).toLatin1().constData())),
                  c.outcome == ContractLogic::Outcome::Written)
            << c.name;
    }
    // a model without articles is written without them, after the message
    const qint64 empty = logic.addModel(QStringLiteral("VAZIO"));
    ContractOptions o = options(true);
    o.model = empty;
    f.messages.shown.clear();
    EXPECT_EQ(logic.printContract(input(), o), ContractLogic::Outcome::Written);
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Este contrato esta sem artigo !")});
    EXPECT_TRUE(texts(readBody(file(QStringLiteral("CV_%1.odt").arg(ficha).toLatin1().constData())))
                    .filter(QStringLiteral("Cláusula ")).isEmpty());
}

TEST_F(Contracts, OdtReadsAsTextOutsideTheProgram)
{
    ASSERT_EQ(logic.printContract(input(), options()), ContractLogic::Outcome::Written);
    const QString path = file(QStringLiteral("CV_%1.odt").arg(ficha).toLatin1().constData());
    const QString odt2txt = QStandardPaths::findExecutable(QStringLiteral("odt2txt"));
    // The check needs the external odt2txt tool and is skipped where it is not installed.
    if (odt2txt.isEmpty()) GTEST_SKIP() << "odt2txt não instalado";
    QProcess p;
    p.start(odt2txt, {QStringLiteral("--encoding=UTF-8"), QStringLiteral("--width=-1"), path});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("CONTRATO DE COMPRA E VENDA DE VEICULO SEMI-NOVO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cláusula 1ª. O VENDEDOR garante a procedência do veículo.")));
    EXPECT_TRUE(text.contains(QStringLiteral("CORPO DO MODELO")));
}

TEST_F(Contracts, OfficeSuiteOpensTheContract)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "soffice não instalado";
    ASSERT_EQ(logic.printContract(input(), options()), ContractLogic::Outcome::Written);
    const QString path = file(QStringLiteral("CV_%1.odt").arg(ficha).toLatin1().constData());
    QTemporaryDir out, profile;
    QProcess p;
    // A throwaway profile folder keeps the headless office suite away from any user profile. It
    // converts the contract to UTF-8 text in the output folder.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                      out.path(), path});
    ASSERT_TRUE(p.waitForFinished(120000));
    // The converter names its output after the input's base name with a .txt suffix.
    QFile txt(QDir(out.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("O saldo de R$ 5.000,00, refere-se a: PROMISSÓRIAS.")));
}

// ---- models and articles

TEST_F(Contracts, ModelsAndArticlesKeepTheirOrderAndGoTogether)
{
    // Articles are ordered by clause, then by id, so a second clause-1 article lands between the
    // old clause 1 and clause 2.
    const qint64 a3 = logic.addArticle(model, 1, QStringLiteral("SEGUNDO DE NÚMERO 1"));
    QList<qint64> clauses;
    for (const auto &a : logic.articles(model)) clauses << a.clause;
    EXPECT_EQ(clauses, (QList<qint64>{1, 1, 2}));
    EXPECT_EQ(logic.articles(model)[1].id, a3);   // same clause: by id

    // editing writes the new clause number too
    logic.updateArticle(a3, 9, QStringLiteral("AGORA A NONA"));
    EXPECT_EQ(logic.articles(model).last().clause, 9);
    EXPECT_EQ(logic.articles(model).last().text, QStringLiteral("AGORA A NONA"));

    // deleting a model takes its articles; a row gone is reported
    const qint64 other = logic.addModel(QStringLiteral("OUTRO"));
    logic.addArticle(other, 1, QStringLiteral("FICA"));
    // Removing a model deletes only its own articles. Removing it again, or updating an article it
    // took with it, throws RowNotFound.
    logic.removeModel(model);
    EXPECT_EQ(count(QStringLiteral("CONTRATO_ARTIGO where TAC_CODCONTRATO = ") + QString::number(model)), 0);
    EXPECT_EQ(logic.articles(other).size(), 1);
    EXPECT_THROW(logic.removeModel(model), data::RowNotFound);
    EXPECT_THROW(logic.updateArticle(a3, 1, QStringLiteral("X")), data::RowNotFound);
}

template <class T>
T *child(QWidget &w, const char *name)
{
    // Looks a widget up by object name. A missing one records a failure and returns null.
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void press(QWidget *w, int key)
{
    // Delivers the key press straight to the widget through sendEvent; no release event is sent.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(Contracts, ModelWindowsSaveEditAndDelete)
{
    settlement::Tfrm_ModeloContrato models(f.ctx);
    EXPECT_EQ(models.title(), QStringLiteral("ZOL System - Modelo de Contrato"));
    EXPECT_FALSE(models.save());
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Antes de Salvar, digite o nome ou titulo do contrato !"));
    // The title is trimmed and saved and the box cleared. The grid is ordered by title, so the new
    // model is row 0 and becomes current.
    models.titleBox()->setText(QStringLiteral("  CONSIGNADO  "));
    ASSERT_TRUE(models.save());
    EXPECT_TRUE(models.titleBox()->text().isEmpty());
    ASSERT_EQ(models.grid()->rowCount(), 2);   // by title
    EXPECT_EQ(models.grid()->cell(0, 1), QStringLiteral("CONSIGNADO"));
    EXPECT_EQ(models.grid()->currentRow(), 0);

    // Enter on the grid opens the articles of the current model
    models.grid()->setCurrentCell(1, 0);
    // Enter on the grid opens the articles window for the current row's model, as a child of the
    // models window.
    press(models.grid(), Qt::Key_Return);
    auto *articles = qobject_cast<Tfrm_artigo *>(QApplication::topLevelWidgets().isEmpty() ? nullptr : models.findChild<Tfrm_artigo *>());
    ASSERT_NE(articles, nullptr);
    EXPECT_EQ(articles->title(), QStringLiteral("ZOL System - Artigos do Comtrado"));
    EXPECT_EQ(articles->model(), model);
    ASSERT_EQ(articles->grid()->rowCount(), 2);

    // saving: the checks, then a new article
    EXPECT_FALSE(articles->save());
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Antes de Salvar, digite o nome ou titulo do contrato !"));
    articles->clauseBox()->setText(QStringLiteral("3"));
    EXPECT_FALSE(articles->save());
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Antes de Salvar, digite o artigo do contrato !"));
    articles->textBox()->setPlainText(QStringLiteral("Fica eleito o foro da comarca."));
    ASSERT_TRUE(articles->save());
    EXPECT_EQ(articles->grid()->rowCount(), 3);
    EXPECT_EQ(articles->grid()->cell(articles->grid()->currentRow(), 1), QStringLiteral("3"));
    EXPECT_FALSE(articles->clauseBox()->validator() == nullptr);

    // double click loads an article; saving changes it in place, clause included
    articles->edit(0);
    EXPECT_EQ(articles->clauseBox()->text(), QStringLiteral("1"));
    articles->clauseBox()->setText(QStringLiteral("4"));
    ASSERT_TRUE(articles->save());
    EXPECT_EQ(articles->grid()->rowCount(), 3);
    EXPECT_EQ(articles->grid()->cell(2, 1), QStringLiteral("4"));

    // Delete key: asked, then gone
    f.messages.confirmAnswers = {false};
    articles->grid()->setCurrentCell(0, 0);
    press(articles->grid(), Qt::Key_Delete);
    EXPECT_EQ(articles->grid()->rowCount(), 3);
    f.messages.confirmAnswers = {true};
    press(articles->grid(), Qt::Key_Delete);
    EXPECT_EQ(articles->grid()->rowCount(), 2);
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Você tem certeza que deseja excluir o registro?"));

    // the model goes with its articles
    f.messages.confirmAnswers = {true};
    models.grid()->setCurrentCell(1, 0);
    // Deleting the model takes its two remaining articles, leaving the article table empty.
    press(models.grid(), Qt::Key_Delete);
    EXPECT_EQ(models.grid()->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("CONTRATO_ARTIGO")), 0);
    articles->close();
}

TEST_F(Contracts, ContractWindowPrintsTheClickedModel)
{
    logic.addModel(QStringLiteral("SEGUNDO"));
    settlement::Tfrm_contrato_cv w(f.ctx, input());
    EXPECT_EQ(w.title(), QStringLiteral("Contrato de Compra e Venda de Veículos"));
    // Both models are listed, and the regularity fields start with their default texts.
    ASSERT_EQ(w.models()->rowCount(), 2);
    EXPECT_EQ(child<QLineEdit>(w, "edtTributos")->text(), QStringLiteral("16,87 %"));
    EXPECT_EQ(child<QLineEdit>(w, "edtOutrosRegistros")->text(), QStringLiteral("NADA CONSTA"));

    // Nothing is clicked yet, so the contract is refused.
    EXPECT_EQ(w.GerarContrato(), ContractLogic::Outcome::Refused);
    EXPECT_EQ(f.messages.shown.last(), QStringLiteral("Selecione o contrato na lista !"));

    // Row 0 is the first model by title. Its articles are shown read-only, and the edited theft
    // field is carried into the written contract.
    w.showArticles(0);
    EXPECT_TRUE(child<QPlainTextEdit>(w, "mmArtigos")->isReadOnly());
    EXPECT_TRUE(child<QPlainTextEdit>(w, "mmArtigos")->toPlainText().startsWith(QStringLiteral("Cláusula 1ª. O VENDEDOR")));
    child<QLineEdit>(w, "edtFurto")->setText(QStringLiteral("CONSTA BOLETIM 123"));
    EXPECT_EQ(w.GerarContrato(), ContractLogic::Outcome::Written);
    const QString path = file(QStringLiteral("CV_%1.odt").arg(ficha).toLatin1().constData());
    EXPECT_TRUE(texts(readBody(path)).contains(QStringLiteral("Furto: CONSTA BOLETIM 123")));
    // The window's input is a sale, so the consignment is refused.
    EXPECT_EQ(w.GerarConsignacao(), ContractLogic::Outcome::Refused);   // a sale
}

} // namespace
