// The DANFE and e-mail windows, driven through their controls (offscreen)
// with recorded messages and file choices; the e-mail goes to an SMTP server
// of the test's own on 127.0.0.1.

#include "app/startup.h"
#include "app/tfrm_principal.h"
#include "fiscal/tfrm_nfe_email.h"
#include "fiscal/tfrm_visualiza_danfe.h"
#include "ui/background_call.h"
#include "nfe/danfe.h"
#include "tests/app/app_fixture.h"
#include "tests/fixtures/qt_application.h"
#include "tests/fixtures/report_output.h"
#include "tests/fixtures/smtp_server.h"
#include "ui/file_chooser.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

using namespace zol;

namespace {

// The access key the sample carries: the viewer test expects it as the DANFE data's chave, and the
// generated PDF is named NFe followed by it with .pdf.
const QString kKey = QStringLiteral("35180834128745000152550010000474281920007498");
// The sample is copied into the test's own folder before use, so the PDF the window writes beside
// the chosen XML lands there and not among the published samples.
const QString kSample = QStringLiteral("nfeProc_v4.00_SP_producao_35180834128745000152550010000474281920007498.xml");
// Filters reach the file chooser as pipe-separated pairs of description and pattern; the XML
// question must carry exactly this one.
const QString kXmlFilter = QStringLiteral("Arquivo XML (*.xml)|*.xml|All Files (*.*)|*.*");

// A copy of a published sample in a folder of the test's own.
QString copySample(const QTemporaryDir &dir, const QString &name)
{
    // The copy keeps the sample's name; the folder and everything written beside the copy go away
    // with the QTemporaryDir at the end of the test.
    const QString target = dir.filePath(name);
    QFile::copy(QStringLiteral(ZOL_NFE_SAMPLES "/") + name, target);
    return target;
}

// Finds a child widget by object name as T, which defaults to QAbstractButton so click() and
// isChecked() can be used on radio buttons, check boxes and tool buttons alike; a name that is not
// found records a non-fatal failure naming it and returns nullptr.
template <class T = QAbstractButton>
T *control(QWidget &window, const char *name)
{
    // findChild searches recursively by default, so controls nested in group boxes or frames are
    // found by name alone.
    T *w = window.findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace

// ---- DANFE of an XML file ------------------------------------------------------

class DanfeWindow : public ::testing::Test {
protected:
    // Pointing the context at the recording messages and file chooser lets every dialog the window
    // raises be captured in messages.shown and answered from files.answers, with nothing shown on
    // screen.
    void SetUp() override
    {
        test::application();
        ctx.messages = &messages;
        ctx.files = &files;
    }
    // Collects the text of each message the window shows, in order; the tests compare whole lists
    // to prove that nothing else was shown.
    ui::RecordingMessages messages;
    // Records each file question, with its title, filter and whether several files may be chosen,
    // and answers it from the front of answers; a question asked while answers is empty behaves as
    // a cancelled choice.
    ui::RecordingFileChooser files;
    // Holds pointers to the two recorders above; it is declared after them, so it is destroyed
    // first and never points at a dead recorder.
    ui::AppContext ctx;
    QTemporaryDir dir;
};

// Checks the default options, then changes four of them, and reads their effects back from the PDF
// text: the DPEC line is printed, the invoice frame is gone, and the receipt block moves to the
// bottom.
TEST_F(DanfeWindow, GeneratesThePdfBesideTheXmlWithTheChosenOptions)
{
    fiscal::Tfrm_visualiza_danfe w(ctx);
    EXPECT_EQ(w.title(), QStringLiteral("ZOL - Visualiza Arquivo XML e Gera DANFE"));
    EXPECT_TRUE(control(w, "rbInformacoesXML")->isChecked());
    EXPECT_TRUE(control(w, "rbTopo")->isChecked());
    EXPECT_TRUE(control(w, "rbLinhaContinua")->isChecked());

    control(w, "rbInferior")->click();
    // The invoice-frame box starts checked, so one click turns it off.
    control(w, "cbQuadroFatura")->click();   // off
    control(w, "rbLinhaTracejada")->click();
    control<QLineEdit>(w, "edtDPEC")->setText(QStringLiteral("DPEC 351000000012345 - 07/08/2018"));
    // The answer is queued before the click because the generate button asks for the XML file
    // itself and takes the first queued answer.
    files.answers.push_back({copySample(dir, kSample)});
    control(w, "sbGerarDANFE")->click();

    ASSERT_EQ(files.questions.size(), 1);
    EXPECT_EQ(files.questions[0].filter, kXmlFilter);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("PDF gerado com sucesso! ")});
    // The memo shows the XML laid out on several lines, with NFe on its own line indented two
    // spaces under nfeProc.
    EXPECT_TRUE(control<QPlainTextEdit>(w, "mmXML")->toPlainText().contains(QStringLiteral("\n  <NFe")));
    const QString pdf = dir.filePath(QStringLiteral("NFe") + kKey + QStringLiteral(".pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    // Pages are joined with form feeds so one search covers the whole document and indexOf
    // positions can be compared across page breaks.
    const QString text = test::pdfPages(pdf).join(u'\f');
    EXPECT_TRUE(text.contains(QStringLiteral("DPEC 351000000012345 - 07/08/2018")));
    EXPECT_FALSE(text.contains(QStringLiteral("FATURA")));
    // With rbInferior chosen, RECEBEMOS DE must come after DADOS ADICIONAIS in the text; with the
    // default rbTopo it would come first.
    EXPECT_GT(text.indexOf(QStringLiteral("RECEBEMOS DE")), text.indexOf(QStringLiteral("DADOS ADICIONAIS")));
}

// Viewing goes through the viewer given to setViewer, here a lambda that only records the key, so
// nothing opens on screen; the same success message is shown, yet no PDF is written into the
// folder.
TEST_F(DanfeWindow, ShowsTheDanfeOnScreen)
{
    fiscal::Tfrm_visualiza_danfe w(ctx);
    QStringList shown;
    w.setViewer([&](const NFe_Util_2G::Trel_danfe &danfe) { shown << danfe.data().chave; });
    control(w, "rbImpressoPersonalizado")->click();
    files.answers.push_back({copySample(dir, kSample)});
    control(w, "sbVisualizarDANFE")->click();
    EXPECT_EQ(shown, QStringList{kKey});
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("PDF gerado com sucesso! ")});
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

// A file in ISO-8859-1 that says so is read as it says: the names print
// with their accents, never as replacement characters.
TEST_F(DanfeWindow, FileDeclaredLatin1IsReadAsDeclared)
{
    // Builds a Latin-1 file from the UTF-8 sample: the declaration is rewritten and one name is
    // swapped for one with É, Ç and Ã, which toLatin1 writes as single bytes that are not valid
    // UTF-8. A window that ignored the declaration would turn them into replacement characters.
    QFile sample(QStringLiteral(ZOL_NFE_SAMPLES "/") + kSample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(sample.readAll());
    text.replace(QStringLiteral("encoding=\"utf-8\""), QStringLiteral("encoding=\"ISO-8859-1\""));
    text.replace(QStringLiteral("FULANO DOS SANTOS"), QStringLiteral("JOSÉ DA CONCEIÇÃO"));
    QFile latin1(dir.filePath(QStringLiteral("latin1.xml")));
    ASSERT_TRUE(latin1.open(QIODevice::WriteOnly));
    latin1.write(text.toLatin1());
    latin1.close();

    fiscal::Tfrm_visualiza_danfe w(ctx);
    QStringList names;
    w.setViewer([&](const NFe_Util_2G::Trel_danfe &danfe) { names << danfe.data().destNome; });
    files.answers.push_back({latin1.fileName()});
    control(w, "sbVisualizarDANFE")->click();
    // The shown messages are printed on failure, since a reading error leaves names empty and
    // explains itself only there.
    EXPECT_EQ(names, QStringList{QStringLiteral("JOSÉ DA CONCEIÇÃO")}) << messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(control<QPlainTextEdit>(w, "mmXML")->toPlainText().contains(QStringLiteral("JOSÉ DA CONCEIÇÃO")));
}

// Choosing the logo option asks for a JPG at once; with no queued answer the choice counts as
// cancelled, and the window goes back to rbInformacoesXML with no logo file. A second click with
// an answer keeps the logo option and stores the path, which is never opened here.
TEST_F(DanfeWindow, LogoChoiceCancelledGoesBackToTheXmlData)
{
    fiscal::Tfrm_visualiza_danfe w(ctx);
    control(w, "rbLogotipo")->click();   // no answer: cancelled
    ASSERT_EQ(files.questions.size(), 1);
    EXPECT_EQ(files.questions[0].title,
              QStringLiteral("Selecionar Logotipo (arquivo JPG com tamanho recomendado: 339 x 114 pixels)"));
    EXPECT_EQ(files.questions[0].filter, QStringLiteral("Arquivo jpg (*.jpg)|*.jpg|All Files (*.*)|*.*"));
    EXPECT_TRUE(control(w, "rbInformacoesXML")->isChecked());
    EXPECT_TRUE(w.logoFile().isEmpty());

    files.answers.push_back({QStringLiteral("/home/loja/logo.jpg")});
    control(w, "rbLogotipo")->click();
    EXPECT_TRUE(control(w, "rbLogotipo")->isChecked());
    EXPECT_EQ(w.logoFile(), QStringLiteral("/home/loja/logo.jpg"));
}

// Three ways to stop are checked in turn, with the message count going 1, 2, 2: an XML that does
// not parse fails while reading and leaves the memo empty; a well-formed sample of another
// document kind reads but fails while making the PDF and writes none; and a click with no queued
// answer is a cancelled choice that shows nothing.
TEST_F(DanfeWindow, UnreadableOrForeignFilesStopWithTheirReason)
{
    fiscal::Tfrm_visualiza_danfe w(ctx);
    QFile broken(dir.filePath(QStringLiteral("quebrado.xml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Elements opened and never closed, so parsing fails before any DANFE data exists.
    broken.write("<nfeProc><NFe>");
    broken.close();

    files.answers.push_back({broken.fileName()});
    control(w, "sbGerarDANFE")->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("Falha na leitura do XML..\n\n"))) << messages.shown[0].toStdString();
    EXPECT_TRUE(control<QPlainTextEdit>(w, "mmXML")->toPlainText().isEmpty());

    files.answers.push_back({copySample(dir, QStringLiteral("retInutNFe_v4.00_GO_homologacao.xml"))});
    control(w, "sbGerarDANFE")->click();
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown[1].startsWith(QStringLiteral("Falha na geração do PDF..\n\n"))) << messages.shown[1].toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());

    control(w, "sbVisualizarDANFE")->click();   // no file chosen
    EXPECT_EQ(messages.shown.size(), 2);
}

// ---- e-mail -------------------------------------------------------------------

class EmailWindow : public ::testing::Test {
protected:
    // The store must be connected before addCompanyRow and LoadCompany, since both go through
    // f.ctx.store; setSmtp then rewrites that row, and the windows built afterwards still show its
    // port and password.
    void SetUp() override
    {
        test::application();
        f.ctx.files = &files;
        data::SessionContext &s = f.ctx.session;
        s.companyCnpj = test::AppFixture::kCnpj;
        s.levelName = QStringLiteral("ADMINISTRADOR");
        s.storeDatabasePath = f.storeDb.settings().database;
        s.loginOk = true;
        ASSERT_TRUE(app::connectStore(f.ctx));
        f.addCompanyRow();
        ASSERT_TRUE(app::LoadCompany(f.ctx, s.companyCnpj));
        setSmtp(smtp.port(), QStringLiteral("s3nh@-SMTP"));
    }
    void setSmtp(int port, const QString &password)
    {
        f.sql(*f.ctx.store,
              QStringLiteral("update EMPRESA set TEP_NOME_FANTASIA = 'ZOL VEÍCULOS', TEP_SMTP_CLIENTE = '127.0.0.1', "
                             "TEP_SMTP_PORTA = :porta, TEP_SMTP_USUARIO = 'loja', TEP_SMTP_SENHA = :senha, "
                             "TEP_CONEXAO_SSL = '0', TEP_FONE1 = '1133334444' where TEP_ID = 1"),
              {{QStringLiteral("porta"), QString::number(port)}, {QStringLiteral("senha"), password}});
    }
    // Provides the store and registry databases, the context and the recording messages that these
    // tests read as f.messages.
    test::AppFixture f;
    ui::RecordingFileChooser files;
    test::SmtpTestServer smtp;
    QTemporaryDir dir;
};

// Checks that the sender and server fields come from the company and cannot be edited; that the
// NFe number in the subject and the body's data come from the XML once it is attached; and that
// the mail the server receives carries every option and attachment.
TEST_F(EmailWindow, SendsTheInvoiceWithTheBodyFilledFromItsXml)
{
    fiscal::Tfrm_nfe_email w(f.ctx);
    EXPECT_EQ(w.title(), QStringLiteral("ZOL - email"));
    EXPECT_EQ(control<QLineEdit>(w, "edtNomeRemetente")->text(), QStringLiteral("ZOL VEÍCULOS"));
    EXPECT_EQ(control<QLineEdit>(w, "edtEmailRemetente")->text(), QStringLiteral("loja@teste.com"));
    EXPECT_EQ(control<QLineEdit>(w, "edtPortaSMTP")->text(), QString::number(smtp.port()));
    // Each sender, server and subject field is read-only; only recipients, blind copies,
    // attachments and the message are typed.
    for (const char *name : {"edtNomeRemetente", "edtEmailRemetente", "edtServidorSMTP", "edtPortaSMTP", "edtUsuarioSMTP",
                             "edtSenhaSMTP", "edtAssunto"})
        EXPECT_TRUE(control<QLineEdit>(w, name)->isReadOnly()) << name;
    EXPECT_EQ(control<QLineEdit>(w, "edtSenhaSMTP")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(control<QCheckBox>(w, "cbConexaoSSL")->isChecked());
    // Before any XML is attached the number is empty, leaving two spaces after nº.
    EXPECT_EQ(control<QLineEdit>(w, "edtAssunto")->text(), QStringLiteral("ZOL VEÍCULOS - NFe nº  EMITIDA"));

    const QString xml = copySample(dir, kSample);
    QFile other(dir.filePath(QStringLiteral("boleto.pdf")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("%PDF-1.4 boleto");
    other.close();
    // One multi-file question receives both paths; their order is kept, boleto first, and the
    // field joins them with "; ". The XML need not come first: the window finds it among the
    // attachments and takes the number 47428 and the body's data from it.
    files.answers.push_back({other.fileName(), xml});
    control(w, "sbSelecionarAnexos")->click();
    ASSERT_EQ(files.questions.size(), 1);
    EXPECT_EQ(files.questions[0].title, QStringLiteral("Selecionar anexos do e-mail"));
    EXPECT_EQ(files.questions[0].filter, QStringLiteral("All Files (*.*)|*.*"));
    EXPECT_TRUE(files.questions[0].several);
    EXPECT_EQ(control<QLineEdit>(w, "edtAnexos")->text(), other.fileName() + QStringLiteral("; ") + xml);
    EXPECT_EQ(control<QLineEdit>(w, "edtAssunto")->text(), QStringLiteral("ZOL VEÍCULOS - NFe nº 47428 EMITIDA"));
    const QString body = control<QPlainTextEdit>(w, "mmMensagem")->toPlainText();
    for (const char *expected :
         {"Prezado Cliente, \n\nA ZOL VEÍCULOS emite todas as suas Notas Fiscais em meio Eletrônico, ",
          "Razão Social: FULANO DOS SANTOS \nCNPJ / CPF: 681.615.256-50 \ne-Mail:  \n",
          "Chave de acesso:\t35180834128745000152550010000474281920007498\n",
          "pelo telefone (11)3333-4444\nou pelo e-mail loja@teste.com\nZOL VEÍCULOS\n\nEste e-mail é enviado"})
        EXPECT_TRUE(body.contains(QString::fromUtf8(expected))) << expected << "\n" << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("xxx")));

    // Addresses separated by "; " become separate SMTP recipients, and the blind copy becomes a
    // third recipient that never appears in the headers.
    control<QLineEdit>(w, "edtDestinatarios")->setText(QStringLiteral("cliente@exemplo.com.br; contador@exemplo.com.br"));
    control<QLineEdit>(w, "edtCCO")->setText(QStringLiteral("arquivo@teste.com"));
    control(w, "cbMensagemHTML")->click();
    control(w, "cbConfirmacaoLeitura")->click();
    control(w, "sbEnviarEmail")->click();
    // The window stays disabled while the send runs as a background call; QAbstractButton::click
    // does nothing on a disabled button, so the second click adds no session, and the window is
    // enabled again once waitForBackgroundCalls returns.
    EXPECT_FALSE(w.isEnabled());   // sending off the UI thread: a second click sends nothing
    control(w, "sbEnviarEmail")->click();
    ui::waitForBackgroundCalls();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Email enviado com sucesso! ")});

    // Exactly one session arrives: the three envelope recipients in order, an encoded subject that
    // decodes back to the accented text, and a read-receipt header addressed to the sender.
    const auto sessions = smtp.waitForSessions(1);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].recipients, (QStringList{QStringLiteral("cliente@exemplo.com.br"),
                                                   QStringLiteral("contador@exemplo.com.br"), QStringLiteral("arquivo@teste.com")}));
    const auto mail = test::readMail(sessions[0].data);
    EXPECT_EQ(test::decodeHeader(mail.top.header("Subject")), QStringLiteral("ZOL VEÍCULOS - NFe nº 47428 EMITIDA"));
    EXPECT_FALSE(mail.headerBlock.contains("arquivo@teste.com"));
    EXPECT_EQ(mail.top.header("Disposition-Notification-To"), "<loja@teste.com>");
    // The parts follow the body and the attachment order: the HTML message, the boleto bytes and
    // the XML bytes unchanged. In HTML the body's line breaks become <br>.
    ASSERT_EQ(mail.parts.size(), 3);
    EXPECT_TRUE(mail.parts[0].header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(QString::fromUtf8(mail.parts[0].body).contains(QStringLiteral("Razão Social: FULANO DOS SANTOS <br>")));
    EXPECT_EQ(mail.parts[1].body, QByteArray("%PDF-1.4 boleto"));
    QFile sample(xml);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    EXPECT_EQ(mail.parts[2].body, sample.readAll());
}

// The test server refuses this password; the message must give the reason and never quote the
// password, and the password field must not display it either.
TEST_F(EmailWindow, RefusedLoginShowsTheReasonAndNeverThePassword)
{
    setSmtp(smtp.port(), QStringLiteral("senha-velha-99"));
    fiscal::Tfrm_nfe_email w(f.ctx);
    EXPECT_NE(control<QLineEdit>(w, "edtSenhaSMTP")->displayText(), QStringLiteral("senha-velha-99"));
    control<QLineEdit>(w, "edtDestinatarios")->setText(QStringLiteral("cliente@exemplo.com.br"));
    control(w, "sbEnviarEmail")->click();
    ui::waitForBackgroundCalls();
    ASSERT_EQ(f.messages.shown.size(), 1);
    EXPECT_TRUE(f.messages.shown[0].startsWith(QStringLiteral("Falha na chamada do WS...\n\n")));
    EXPECT_TRUE(f.messages.shown[0].contains(QStringLiteral("recusou o usuário ou a senha")))
        << f.messages.shown[0].toStdString();
    EXPECT_FALSE(f.messages.shown[0].contains(QStringLiteral("senha-velha-99")));

    // A new window reads the new settings; with nothing listening on the closed port the send
    // fails to connect, and a second message explains it.
    setSmtp(test::closedPort(), QStringLiteral("senha-velha-99"));
    fiscal::Tfrm_nfe_email again(f.ctx);
    control<QLineEdit>(again, "edtDestinatarios")->setText(QStringLiteral("cliente@exemplo.com.br"));
    control(again, "sbEnviarEmail")->click();
    ui::waitForBackgroundCalls();
    ASSERT_EQ(f.messages.shown.size(), 2);
    EXPECT_TRUE(f.messages.shown[1].contains(QStringLiteral("Não foi possível conectar"))) << f.messages.shown[1].toStdString();
}

// For each menu index paired with its window title, opening the entry twice must leave one visible
// window with that title, with no message shown along the way.
TEST_F(EmailWindow, MenuEntriesOpenTheWindows)
{
    f.ctx.session.userName = QStringLiteral("ana");
    app::Tfrm_principal main(f.ctx);
    for (auto [index, title] : {std::pair{13, "ZOL - email"}, {20, "ZOL - Visualiza Arquivo XML e Gera DANFE"}}) {
        main.selectIndex(index);
        ASSERT_TRUE(main.acessarIsEnabled()) << index;
        main.acessar();
        main.acessar();   // the same window again, brought forward
        int open = 0;
        // Top-level windows from earlier entries are still open, so filtering by title keeps each
        // count to its own entry.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<ui::FramedWindow *>(top); window && window->isVisible() &&
                                                                      window->title() == QString::fromUtf8(title))
                ++open;
        EXPECT_EQ(open, 1) << title;
    }
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.last().toStdString();
}
