// The company register and its registry copy, the stamps and the raw
// invoice list on real databases, driven through their windows (offscreen)
// with recorded messages.

#include "app/company_register.h"
#include "app/invoice_list.h"
#include "app/stamps.h"
#include "app/tfrm_carimbo.h"
#include "app/tfrm_empresa.h"
#include "app/tfrm_informacao_zol.h"
#include "app/tfrm_teste.h"
#include "customers/searches.h"
#include "data/database.h"
#include "tests/app/app_fixture.h"
#include "tests/fixtures/qt_application.h"
#include "test_certificate.h"
#include "ui/record_editor.h"

#include <gtest/gtest.h>

#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableView>

using namespace zol;

namespace {

// Looks up a child widget of type T by object name. The default type is QAbstractButton, so
// click() can be called directly on the result. EXPECT_NE is used because gtest's ASSERT macros
// cannot appear in a function that returns a value. On a miss, the failure names the control and
// the result is null.
template <class T = QAbstractButton>
T *control(QWidget &window, const char *name)
{
    // findChild searches every descendant recursively, so controls nested in panels or layouts are
    // found. A widget with the right name but another type counts as a miss.
    T *w = window.findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Each test gets a fresh test::AppFixture. A store database is opened into the context and holds
// one company row whose CNPJ is the session's own.
class CompanyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::application();
        // The context owns the store database through the unique_ptr. The database is built from
        // the fixture's store settings, so windows and direct queries see the same data.
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        // The fixture's CNPJ becomes the session company, which makes the row added next count as
        // the store's own company. That is why deleting it is refused further down.
        f.ctx.session.companyCnpj = test::AppFixture::kCnpj;
        f.addCompanyRow();
        // With the generator at 1, the next key drawn is 2. The key given on insert in the
        // register test therefore cannot clash with the existing row.
        sql("set generator EMPRESA_TEP_ID_GEN to 1");   // the row above took the first key
    }
    // Converts the UTF-8 literal and runs the statement against the store database in the context.
    void sql(const char *statement) { f.sql(*f.ctx.store, QString::fromUtf8(statement)); }
    // Reads the listed columns of the registry's Empresa row for a CNPJ, in the order given. No
    // row gives an empty list, and SQL null becomes "<null>" so it can be told apart from empty
    // text. Column names are concatenated into the statement, while the CNPJ is bound as a
    // parameter.
    QStringList registryRow(const QString &cnpj, const QStringList &columns)
    {
        data::Transaction t(*f.ctx.registry);
        data::Query q(t, QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                             QStringLiteral(" from Empresa where emp_cpf_cnpj = :c"));
        q.bind(QStringLiteral("c"), cnpj).exec();
        QStringList out;
        // Only the first matching row is read.
        if (q.next())
            for (const QString &c : columns) out << (q.isNull(c) ? QStringLiteral("<null>") : q.text(c));
        return out;
    }
    test::AppFixture f;
};

// an invoice target of the stamp list
struct Invoice : app::InvoiceStampTarget {
    bool finalized = false;
    QString text;
    bool isFinalized() const override { return finalized; }
    QString observation() const override { return text; }
    void setObservation(const QString &t) override { text = t; }
};

} // namespace

// ---- registry copy ------------------------------------------------------------------------------

TEST_F(CompanyTest, RegistryCopyInsertsThenUpdatesTheMappedColumns)
{
    const QString cnpj = QStringLiteral("99888777000166");
    QMap<QString, QString> texts;
    QStringList registryColumns;
    int n = 0;
    for (const auto &[registryColumn, storeColumn] : app::registryCompanyColumns()) {
        // Each mapped store column gets a distinct one-character text, 'A' plus its position.
        // Position 0 gives "A", position 25 gives "Z", and position 26 gives "[", so every column
        // still receives a single character.
        texts.insert(storeColumn, QString(QChar(u'A' + n++)));   // one letter fits every column
        registryColumns << registryColumn;
    }
    // This pins the mapped list at 31 columns.
    EXPECT_EQ(registryColumns.size() + 2, 33);   // plus emp_frase and emp_conexao_ssl
    // The CNPJ column gets the real CNPJ instead of a letter, so the row can be found again by it.
    texts[QStringLiteral("TEP_CNPJ")] = cnpj;
    // No registry row exists yet for this CNPJ, so the copy inserts. The third argument true shows
    // up as emp_conexao_ssl "1".
    EXPECT_EQ(app::copyCompanyToRegistry(*f.ctx.registry, texts, true), app::RegistryCopy::Inserted);
    // 31 mapped columns plus three extra make the 34 entries checked next.
    QStringList row = registryRow(cnpj, registryColumns + QStringList{"emp_frase", "emp_conexao_ssl", "emp_ativo"});
    ASSERT_EQ(row.size(), 34);
    // The comparison starts at index 1, which leaves the first mapped column out.
    for (int i = 1; i < registryColumns.size(); ++i) EXPECT_EQ(row[i], QString(QChar(u'A' + i))) << registryColumns[i].toStdString();
    // row.mid(31) holds the three extra columns. emp_frase stays null, emp_conexao_ssl follows the
    // flag, and emp_ativo is set to "S".
    EXPECT_EQ(row.mid(31), QStringList({"<null>", "1", "S"}));

    texts[QStringLiteral("TEP_RAZAOSOCIAL")] = QStringLiteral("NOVO NOME");
    // The row now exists, so the same call updates it. Passing false turns emp_conexao_ssl to "0",
    // while emp_ativo keeps "S".
    EXPECT_EQ(app::copyCompanyToRegistry(*f.ctx.registry, texts, false), app::RegistryCopy::Updated);
    EXPECT_EQ(registryRow(cnpj, {"emp_nome", "emp_conexao_ssl", "emp_ativo"}), QStringList({"NOVO NOME", "0", "S"}));
}

// ---- company register window ----------------------------------------------------------------------

TEST_F(CompanyTest, RegisterRequiresFieldsRefusesOwnRowAndTakesTheCity)
{
    app::Tfrm_empresa w(f.ctx);
    EXPECT_EQ(w.title(), QStringLiteral("ZOL - Cadastro da Empresa"));
    EXPECT_EQ(w.box(QStringLiteral("TEP_RAZAOSOCIAL"))->text(), QStringLiteral("LOJA TESTE LTDA"));
    // The city box is read-only because the city only arrives through cityPicked.
    EXPECT_FALSE(w.box(QStringLiteral("TEP_ULTACES"))->isEnabled());
    EXPECT_TRUE(w.box(QStringLiteral("TEP_CIDADE"))->isReadOnly());

    // own row: refused, still there
    control(w, "sbExcluir")->click();
    // The row's CNPJ equals the session CNPJ set in SetUp, so deletion is refused with a message
    // and the row count stays at 1.
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("não pode ser excluída")));
    EXPECT_EQ(w.editor().rowCount(), 1);

    // a new row: key at once, required fields, city from the search
    control(w, "sbInserir")->click();
    // The key is drawn from the generator as soon as the row is inserted, before any save.
    EXPECT_FALSE(w.box(QStringLiteral("TEP_ID"))->text().isEmpty());
    control(w, "sbSalvar")->click();
    // Required fields are checked one at a time, and the first empty one is reported. Once the
    // eight boxes below are filled, the city is the next one missing.
    EXPECT_EQ(f.messages.last(), QStringLiteral("Campo \"Razão Social\" deve ter um valor."));
    const QList<QPair<const char *, const char *>> values{
        {"TEP_RAZAOSOCIAL", "FILIAL LTDA"}, {"TEP_APELIDO", "FILIAL"}, {"TEP_CNPJ", "99888777000166"}, {"TEP_IE", "ISENTO"},
        {"TEP_ENDERECO", "RUA A"}, {"TEP_NUMERO", "10"}, {"TEP_BAIRRO", "CENTRO"}, {"TEP_PAIS", "BRASIL"}};
    for (const auto &[column, value] : values) w.box(QLatin1String(column))->setText(QLatin1String(value));
    control(w, "sbSalvar")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Campo \"Cidade\" deve ter um valor."));
    // The picked city name is stored in upper case. The last field of the pick, "3549904", goes to
    // TEP_COD_MUNIC_IBGE.
    w.cityPicked({QStringLiteral("São José dos Campos"), {}, QStringLiteral("SP"), QStringLiteral("12200000"), QStringLiteral("35"),
                  QStringLiteral("3549904")});
    EXPECT_EQ(w.box(QStringLiteral("TEP_CIDADE"))->text(), QStringLiteral("SÃO JOSÉ DOS CAMPOS"));
    control(w, "sbSalvar")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados atualizados com sucesso !"));
    EXPECT_EQ(w.editor().rowCount(), 2);
    EXPECT_EQ(w.editor().value(QStringLiteral("TEP_COD_MUNIC_IBGE")).toString(), QStringLiteral("3549904"));
    // A new row that was never given an SSL value saves it as "0".
    EXPECT_EQ(w.editor().value(QStringLiteral("TEP_CONEXAO_SSL")).toString(), QStringLiteral("0"));

    // another store's row goes without a question
    control(w, "sbExcluir")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados excluidos com sucesso !"));
    EXPECT_EQ(w.editor().rowCount(), 1);

    // the page goes to the store's registry row; the login's columns stay
    const QStringList login = registryRow(test::AppFixture::kCnpj, {"emp_ativo", "emp_nome_banco"});
    // An unchecked box sends emp_conexao_ssl as "0", as the next read shows.
    control<QCheckBox>(w, "cbConexaoSSL")->setChecked(false);
    // The copy takes the store's own row, the only one left after the deletion. It updates mapped
    // columns such as the name but leaves emp_ativo and emp_nome_banco untouched.
    control(w, "sbCadastrarEmpresa")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Empresa atualizada no ZOL !"));
    EXPECT_EQ(registryRow(test::AppFixture::kCnpj, {"emp_nome", "emp_conexao_ssl"}), QStringList({"LOJA TESTE LTDA", "0"}));
    EXPECT_EQ(registryRow(test::AppFixture::kCnpj, {"emp_ativo", "emp_nome_banco"}), login);
}

TEST_F(CompanyTest, CertificateHolderOrTheStoreFailure)
{
    QTemporaryDir dir;
    // writePkcs12 returns the written path, or empty text on failure, which the two assertions
    // below guard against.
    const QString good = test::writePkcs12(dir.path(), QStringLiteral("loja"), QStringLiteral("s3nha"), {});
    test::TestCertificate old;
    // The validity runs from 400 days ago to 10 days ago, so this certificate has already expired.
    old.validFromDays = -400;
    old.validToDays = -10;
    const QString expired = test::writePkcs12(dir.path(), QStringLiteral("vencido"), QStringLiteral("s3nha"), old);
    ASSERT_FALSE(good.isEmpty());
    ASSERT_FALSE(expired.isEmpty());
    // Both files use this password, so only the file path chosen before each press differs.
    f.ctx.config.certificatePassword = QStringLiteral("s3nha");

    app::Tfrm_empresa w(f.ctx);
    control(w, "sbEditar")->click();
    // The file is taken from the configuration at each press, so switching paths between presses
    // switches the certificate.
    f.ctx.config.certificateFile = expired;
    control(w, "sbCertificado")->click();
    // The expired certificate gives a message that starts with this prefix, and the holder box
    // stays empty.
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Ocorreu uma falha no acesso ao repositório de certificados digitais...\r\r")));
    EXPECT_TRUE(w.box(QStringLiteral("TEP_TITULAR_CERTIFICADO"))->text().isEmpty());
    f.ctx.config.certificateFile = good;
    control(w, "sbCertificado")->click();
    // The good file was written from a default TestCertificate, so its holder matches a default
    // instance's holder.
    EXPECT_EQ(w.box(QStringLiteral("TEP_TITULAR_CERTIFICADO"))->text(), test::TestCertificate().holder);
}

// ---- stamps -------------------------------------------------------------------------------------------

TEST(Stamps, ObservationWithTheStamp)
{
    // Both parts are trimmed, joined by one space and closed with a period. An empty observation
    // adds no leading space: "" plus "VEICULO USADO" gives "VEICULO USADO.".
    struct Case {
        const char *observation, *stamp, *result;
    } cases[] = {
        {"", "VEICULO USADO", "VEICULO USADO."},
        {"  ", "  VEICULO USADO  ", "VEICULO USADO."},
        {"  GARANTIA DE 90 DIAS ", "VEICULO USADO", "GARANTIA DE 90 DIAS VEICULO USADO."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::stampedObservation(QLatin1String(c.observation), QLatin1String(c.stamp)), QLatin1String(c.result));
    Invoice invoice;
    invoice.text = QString(290, u'A');
    // 290 characters plus the stamp is refused as TooLong, and the observation keeps its old text.
    EXPECT_EQ(app::stampInvoice(invoice, QStringLiteral("VEICULO USADO")), app::StampResult::TooLong);
    EXPECT_EQ(invoice.text, QString(290, u'A'));
    invoice.finalized = true;
    invoice.text.clear();
    // A finalized invoice is refused even for a one-letter stamp and is left unchanged.
    EXPECT_EQ(app::stampInvoice(invoice, QStringLiteral("X")), app::StampResult::Finalized);
    EXPECT_TRUE(invoice.text.isEmpty());
}

TEST_F(CompanyTest, StampListEditsOrStampsByItsMode)
{
    {
        app::Tfrm_carimbo w(f.ctx);   // no invoice: editing only
        EXPECT_FALSE(control(w, "sbCarimbarNF")->isEnabled());
        control(w, "sbCriarCarimbo")->click();
        // Saving a new stamp with an empty description is refused with a message.
        control(w, "sbSalvar")->click();
        EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo Descrição do Carimbo !"));
        for (const char *text : {"VEICULO USADO", "ISENTO DE IPI"}) {
            control(w, "sbCriarCarimbo")->click();
            control<QPlainTextEdit>(w, "mmDescricao")->setPlainText(QLatin1String(text));
            control(w, "sbSalvar")->click();
            EXPECT_EQ(f.messages.last(), QStringLiteral("Dados inseridos com sucesso !"));
        }
        ASSERT_EQ(w.stamps().size(), 2);
        // The list is ordered by description, so "ISENTO DE IPI" comes first although it was
        // created second.
        EXPECT_EQ(w.stamps()[0].description, QStringLiteral("ISENTO DE IPI"));   // by description
        control(w, "sbDeletar")->click();
        EXPECT_EQ(f.messages.last(), QStringLiteral("Dados excluidos com sucesso !"));
        // The count is read straight from the store rather than from the window, so it shows what
        // the database holds after the delete.
        EXPECT_EQ(app::loadStamps(*f.ctx.store).size(), 1);   // committed at once
    }
    Invoice invoice;
    invoice.text = QStringLiteral("GARANTIA");
    // Passing an invoice switches the window to stamping mode, in which every editing button is
    // disabled.
    app::Tfrm_carimbo w(f.ctx, &invoice);
    for (const char *off : {"sbCriarCarimbo", "sbSalvar", "sbCancelar", "sbDeletar"}) EXPECT_FALSE(control(w, off)->isEnabled()) << off;
    // After the delete, only "VEICULO USADO" remains, and it is appended to the invoice's
    // observation.
    control(w, "sbCarimbarNF")->click();
    EXPECT_EQ(invoice.text, QStringLiteral("GARANTIA VEICULO USADO."));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Nota Fiscal Carimbada com sucesso !"));
}

// ---- invoice list ---------------------------------------------------------------------------------------

TEST_F(CompanyTest, InvoiceListOrdersSearchesAndCorrects)
{
    // Ids 10, 9 and 100 are inserted out of numeric order. The day is 30 − i % 20, which gives 20,
    // 21 and 30. Each XML value is 9 + 500 + 10 = 519 characters long.
    for (int i : {10, 9, 100}) {
        f.sql(*f.ctx.store,
              QStringLiteral("insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_DATA_EMISSAO, TNF_VLR_TT_NOTA, TNF_XML_ASSINADO) "
                             "values (:id, :n, :d, 1000, :x)"),
              {{QStringLiteral("id"), i}, {QStringLiteral("n"), QString::number(i)}, {QStringLiteral("d"), QDate(2026, 11, 30 - i % 20)},
               {QStringLiteral("x"), QStringLiteral("<nfeProc>") + QString(500, u'x') + QStringLiteral("</nfeProc>")}});
    }
    app::Tfrm_teste w(f.ctx);
    app::InvoiceListModel &m = w.model();
    EXPECT_EQ(m.columnCount(), 75);
    EXPECT_EQ(m.rowCount(), 3);
    const int numero = m.columnOf(QStringLiteral("TNF_N_NOTA"));
    // Ordering by the number column is numeric and gives 9, 10, 100. Text order would have given
    // "10", "100", "9".
    w.ordenar(numero);
    EXPECT_EQ(QStringList({m.text(0, "TNF_N_NOTA"), m.text(1, "TNF_N_NOTA"), m.text(2, "TNF_N_NOTA")}),
              QStringList({"9", "10", "100"}));
    // Rows alternate between two background colours, starting with the green tint on row 0.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(192, 220, 192));
    EXPECT_EQ(m.data(m.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 251, 240));

    // searches: a number, letters (typed or pasted) find nothing, empty lists all
    auto *search = control<QLineEdit>(w, "edtLocalizar");
    search->setText(QStringLiteral("10"));
    w.localizar();
    // The search matches the whole number, so "10" does not also find 100.
    EXPECT_EQ(m.rowCount(), 1);
    m.loadNumber(QStringLiteral("1' or '1'='1"));
    // Text that is not a number loads no rows at all.
    EXPECT_EQ(m.rowCount(), 0);
    search->clear();
    w.localizar();
    EXPECT_EQ(m.rowCount(), 3);

    // the XML shows an excerpt; the whole text comes when its cell is edited
    const int xml = m.columnOf(QStringLiteral("TNF_XML_ASSINADO"));
    // The list holds only a short excerpt of the XML, under 100 characters.
    EXPECT_LT(m.data(m.index(0, xml), Qt::EditRole).toString().size(), 100);
    m.loadCell(m.index(0, xml));
    // Loading the cell fetches the whole text: 9 for the opening tag, 500 characters and 10 for
    // the closing tag.
    EXPECT_EQ(m.data(m.index(0, xml), Qt::EditRole).toString().size(), 9 + 500 + 10);

    // a correction, a refused value, the city repair
    const qint64 id = m.idAt(0);
    // This selects row 0, which the post and the cancel then act on.
    w.grid()->setCurrentIndex(m.index(0, 1));
    m.setData(m.index(0, m.columnOf(QStringLiteral("TNF_VLR_TT_NOTA"))), QStringLiteral("abc"));
    w.gravar();
    // "abc" in a numeric column is refused at post time, and the message names the column by its
    // label.
    EXPECT_EQ(f.messages.last(), QStringLiteral("Valor inválido no campo \"Vlr. TT Nota\" !"));
    w.cancelar();
    // Cancelling restores the stored value of 1000.
    EXPECT_EQ(m.text(0, QStringLiteral("TNF_VLR_TT_NOTA")), QStringLiteral("1000"));
    // The dot is read as a thousands separator and the comma as the decimal mark, so "1.234,5" is
    // stored and shown as "1234,5".
    m.setData(m.index(0, m.columnOf(QStringLiteral("TNF_VLR_TT_NOTA"))), QStringLiteral("1.234,5"));
    // The picked city fills TNF_CIDADE in upper case and puts the last field, "3303302", into
    // TNF_CMUNIC_DEST.
    w.cityPicked({QStringLiteral("Niterói"), {}, QStringLiteral("RJ"), QStringLiteral("24000000"), QStringLiteral("33"),
                  QStringLiteral("3303302")});
    w.gravar();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados inseridos com sucesso !"));
    const int row = m.rowOfId(id);
    EXPECT_EQ(m.text(row, QStringLiteral("TNF_VLR_TT_NOTA")), QStringLiteral("1234,5"));
    EXPECT_EQ(m.text(row, QStringLiteral("TNF_CIDADE")), QStringLiteral("NITERÓI"));
    EXPECT_EQ(m.text(row, QStringLiteral("TNF_CMUNIC_DEST")), QStringLiteral("3303302"));
    // the XML was not touched by the post (only its excerpt was read)
    m.loadCell(m.index(row, xml));
    // The full XML is still 519 characters, so the post did not write the shown excerpt back.
    EXPECT_EQ(m.data(m.index(row, xml), Qt::EditRole).toString().size(), 519);
}

TEST_F(CompanyTest, AboutWindowShowsTheVersion)
{
    app::Tfrm_informacao_zol w(f.ctx);
    EXPECT_EQ(control<QLabel>(w, "lblNomeSistema")->text(), QStringLiteral("ZOL System ERP"));
    EXPECT_EQ(control<QLabel>(w, "lblVersao")->text(), QStringLiteral("Versão do ZOL: 1,52"));
}
