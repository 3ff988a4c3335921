// NF-e events of stored invoices: the cancellation checks on a fixed clock,
// local cancellations with their balance and expense postings, and the
// cancellation, correction letter, query and number voiding against
// zol-sefaz-sim on 127.0.0.1 — each result checked with checkDocument and
// xmlsec1, failures leaving invoice and stay as they were. The windows'
// level and selection checks, and the DANFE of a cancelled invoice.

#include "fiscal/nfe_events.h"
#include "fiscal/tfrm_busca_nota_fiscal.h"
#include "fiscal/tfrm_nfe_eventos.h"
#include "fiscal/tfrm_nota_fiscal.h"
#include "invoice_fixture.h"
#include "nfe/danfe.h"
#include "nfe/nfe_check.h"
#include "nfe/nfe_util.h"
#include "store_sefaz.h"
#include "tests/fixtures/qt_application.h"
#include "tests/fixtures/report_output.h"
#include "xml_probe.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

using namespace zol;
using fiscal::EventCall;
using fiscal::Invoice;
using fiscal::InvoiceEntry;
using fiscal::NfeEvents;
using fiscal::NfeIssuing;
using test::sefaz::Simulator;

namespace {

// Tests the events of stored NF-e invoices: local cancellation, cancellation at SEFAZ, correction
// letters, protocol queries and number voiding, plus the windows that start them and the DANFE of
// a cancelled invoice. Each test builds invoices with InvoiceEntry, authorises them through
// NfeIssuing against a simulator, and then drives NfeEvents or one of the windows. Results are
// read back by SQL: the invoice row, the BALANCO_NOTA_FISCAL stay, the DESPESA_AUTO and
// FICHA_AUTOMOVEL totals of ficha 7, and the NFE_EVENTO rows. SetUp must build the PKI before any
// simulator or issuing call. The file chooser's answers must be set before each export, because
// the exports consume them in order.
const QString kPassword = QStringLiteral("senha-do-certificado-31");
// The reason is kept in upper case because the windows store typed text upper-cased; a lower-cased
// copy typed in a window must come back equal to this.
const QString kReason = QStringLiteral("VALOR DO VEICULO DIGITADO ERRADO NA NOTA");

class NfeEventsTest : public ::testing::Test, public test::InvoiceFixture, public test::StoreSefaz {
protected:
    // StoreSefaz receives the certificate password at construction, before SetUp builds the PKI
    // under it.
    NfeEventsTest() : StoreSefaz(kPassword) {}

    void SetUp() override
    {
        test::application();
        // A fatal failure while building the PKI ends SetUp here; otherwise every signing and
        // sending step would run without a certificate.
        ASSERT_NO_FATAL_FAILURE(makePki(QStringLiteral("AC TESTE EVENTOS")));
        // Export dialogs go through this recording chooser: tests fill files.answers before an
        // export and read files.questions afterwards.
        f.ctx.files = &files;
        // Starts every test at the administrator level so the level checks pass; the window test
        // later lowers it itself.
        f.ctx.session.levelName = QStringLiteral("ADMINISTRADOR");
        // Model 55 and series 1 set here reappear in the voiding Id as "55001" (model, then series
        // padded to three digits).
        f.sql(*f.ctx.store, QStringLiteral("update EMPRESA set TEP_MODELO_NF = '55', TEP_SERIE_NF = '1'"));
        // The entry must be open before any finalised() call builds an invoice in it.
        entry.open();
    }

    // the simulator answers at once: no receipt waits in its queue
    std::unique_ptr<Simulator> simulator(const QStringList &options = {})
    {
        // The caller's options are appended after the fixed "--pendentes 0", so every simulator
        // made here answers without queueing receipts.
        return StoreSefaz::simulator(QStringList{QStringLiteral("--pendentes"), QStringLiteral("0")} + options);
    }

    // A finalised invoice authorised by the simulator (homologation).
    Invoice authorised(int cfop, const char *value)
    {
        // Environment 2 is set on the issuer just before generating, so every invoice built here
        // is signed and sent for homologation.
        finalised(entry, cfop, kCpf, value);
        issuing.setEnvironment(2);
        Invoice inv = entry.invoice();
        // These steps use EXPECT rather than ASSERT because the helper returns a value; on failure
        // the messages shown are printed and the stored row is still returned.
        EXPECT_TRUE(issuing.generate(inv)) << f.messages.shown.join(u'|').toStdString();
        EXPECT_TRUE(issuing.send(inv)) << f.messages.last().toStdString();
        EXPECT_TRUE(issuing.fetch(inv)) << f.messages.last().toStdString();
        // Returns the row reloaded from the store, so fields written by fetch (status, protocol)
        // are visible to the caller.
        return stored(inv);
    }

    // Dereferences both the id and the loaded result, so the invoice must already have been saved
    // and must still exist.
    Invoice stored(const Invoice &inv) { return *entry.rules().loadInvoice(*inv.id); }

    // Both natures take part in the balance: an entry opens the vehicle's
    // stay, an exit closes it.
    void balanceNatures()
    {
        // Marking CFOP 1102 (entry) and 5102 (exit) as balance natures makes an entry open a stay
        // row and an exit close it.
        f.sql(*f.ctx.store, QStringLiteral("update CFOP set TNO_ENTRA_BALANCO = 'S' where TNO_CFOP in (1102, 5102)"));
        // Reloads CFOP 1102 into the rules after the update, before any invoice is finalised.
        entry.rules().loadCfop(1102);
    }
    // Clears the exit id and exit date on every stay row, so the next authorised exit can close
    // the same entry's stay again.
    void reopenStay() { f.sql(*f.ctx.store, QStringLiteral("update BALANCO_NOTA_FISCAL set TBN_ID_NFS = null, TBN_DATA_SAIDA = null")); }

    // Each row reads "entryId|exitId|exitNumber"; an open stay shows empty fields, for example
    // "12||".
    QStringList stay() { return rows(QStringLiteral("select TBN_ID_NFE, TBN_ID_NFS, TBN_N_NOTA_SAIDA from BALANCO_NOTA_FISCAL")); }
    QString expenses()
    {
        // Returns "sum/total" for ficha 7; coalesce makes an empty ficha read "0/0" rather than
        // empty fields.
        return rows(QStringLiteral("select coalesce(sum(TDP_VALOR), 0) from DESPESA_AUTO where TDP_N_FICHA = 7")).value(0) +
               u'/' + rows(QStringLiteral("select coalesce(TFA_TT_DESPESA, 0) from FICHA_AUTOMOVEL where TFA_ID = 7")).value(0);
    }
    // Rows read "type|sequence|invoiceId" in event-id order; the tests expect 110111 for a
    // cancellation and 110110 for a CC-e.
    QStringList keptEvents() { return rows(QStringLiteral("select TNE_TIPO, TNE_SEQUENCIA, TNE_TNF_ID from NFE_EVENTO order by TNE_ID_EVENTO")); }

    // A document as SEFAZ's result: valid, and its signature holds for xmlsec1.
    void expectValid(const QString &xml, const char *signedElement)
    {
        // The structural check runs on the UTF-8 bytes, and its report is printed if the check
        // fails.
        const NFe_Util_2G::CheckResult check = NFe_Util_2G::checkDocument(xml.toUtf8());
        EXPECT_TRUE(check.ok()) << check.report().toStdString();
        const QString path = dir.filePath(QStringLiteral("verificar.xml"));
        QFile out(path);
        // Truncate keeps no tail from an earlier, longer file; an ASSERT failure here returns only
        // from this helper.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(xml.toUtf8());
        // Closing the file flushes it before xmlsec1 reads the path.
        out.close();
        EXPECT_TRUE(test::xmlsec1Verifies(path, signedElement));
    }

    ui::RecordingFileChooser files;
    InvoiceEntry entry{f.ctx};
    // Members are built in declaration order, so entry must come before issuing, which takes
    // entry.rules() and entry.company().
    NfeIssuing issuing{f.ctx, entry.rules(), entry.company(), factory()};
    NfeEvents events{f.ctx, factory()};
};

} // namespace

// The checks run before anything is sent or written; the clock is fixed on
// 12/12/2026.
TEST_F(NfeEventsTest, CancelChecksOnAFixedClock)
{
    struct Case {
        const char *name;
        bool transmitted;
        QDate exit;
        // A null refusal means the checks let the invoice be cancelled; the loop compares it as an
        // empty string.
        const char *refusal;   // nullptr: may be cancelled
    } cases[] = {
        {"NF-e 7 days back", true, QDate(2026, 12, 5), nullptr},
        {"NF-e 8 days back", true, QDate(2026, 12, 4),
         "Prazo para cancelamento da NF-e é de 7 dias \rapós sua confirmação, sendo assim o prazo \rpara cancelar esta nota expirou !"},
        {"never transmitted, this month", false, QDate(2026, 12, 1), nullptr},
        {"never transmitted, last month", false, QDate(2026, 11, 30),
         "Esta Nota Fiscal não pode ser cancelada, esta fora do mês de vigência !"},
        {"never transmitted, last year", false, QDate(2025, 12, 10),
         "Esta Nota Fiscal não pode ser cancelada, esta fora do ano de vigência !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv;
        inv.noteType = QStringLiteral("1");
        inv.movementDate = c.exit;
        // A batch receipt marks the invoice as transmitted, which selects the seven-day rule;
        // without one the month and year rules apply.
        if (c.transmitted) inv.batchReceipt = QStringLiteral("351000000000001");
        data::Transaction t(*f.ctx.store);
        // With the fixed clock, seven days back passes and eight is refused. The "last year" case
        // has the same month number as today, so only the year check can refuse it.
        const std::optional<QString> refusal = fiscal::cancelChecks(t, inv, f.clock.today());
        // Each case commits its own transaction, so no case sees another's writes.
        t.commit();
        EXPECT_EQ(refusal.value_or(QString()), c.refusal ? QString::fromUtf8(c.refusal) : QString());
    }
}

// Never transmitted: cancelled here alone. An entry whose stay has an exit
// note is refused with nothing written; the exit first reopens the stay, then
// the entry removes it; each cancellation takes its taxes off the ficha.
TEST_F(NfeEventsTest, LocalCancellationsFollowTheBalance)
{
    // Without balance natures neither invoice would touch BALANCO_NOTA_FISCAL, and the dependency
    // checks below would have nothing to find.
    balanceNatures();
    finalised(entry, 1102, kCpf, "40000");
    const Invoice in = entry.invoice();
    finalised(entry, 5102, kCpf, "45000");
    const Invoice out = entry.invoice();
    // One stay row links the entry and the exit, and carries the exit's number.
    ASSERT_EQ(stay(), QStringList{QString::number(*in.id) + u'|' + QString::number(*out.id) + u'|' + out.number});
    const QString postedExpenses = expenses();
    EXPECT_NE(postedExpenses, QStringLiteral("0/0"));

    EventCall call;
    Invoice first = stored(in);
    // The empty reason is refused first, before any balance check runs.
    EXPECT_FALSE(events.cancel(first, QString(), call));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher a justificativa antes de enviar o cancelamento !"));
    // An entry whose stay has an exit is refused with two messages: the specific one, then the
    // general failure shown last.
    EXPECT_FALSE(events.cancel(first, kReason, call));
    EXPECT_TRUE(f.messages.shown.contains(
        QStringLiteral("Esta Nota Fiscal não pode ser cancelada, há uma Nota Fiscal de Saída com dependência !")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Não foi possivel cancelar a nota fiscal, verifique a ocorrência e informe ao Varno !"));
    // Neither the invoice, the stay nor the ficha changes after a refusal.
    EXPECT_TRUE(stored(in).cancelled.isEmpty());
    EXPECT_EQ(stay().size(), 1);
    EXPECT_EQ(expenses(), postedExpenses);

    Invoice exitNote = stored(out);
    // Leading spaces are typed on purpose; the stored reason equals kReason, so the reason is
    // trimmed before it is saved.
    ASSERT_TRUE(events.cancel(exitNote, QStringLiteral("  ") + kReason, call)) << f.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Nota Fiscal cancelada com sucesso !"));
    EXPECT_TRUE(f.messages.shown.contains(QStringLiteral("Registro alterado na Tabela Balanço com sucesso !")));
    const Invoice cancelledExit = stored(out);
    EXPECT_EQ(cancelledExit.cancelled, QStringLiteral("X"));
    EXPECT_EQ(cancelledExit.cancelReason, kReason);
    // A local cancellation has no SEFAZ protocol and no protocol date.
    EXPECT_TRUE(cancelledExit.cancelProtocol.isEmpty());
    EXPECT_TRUE(cancelledExit.cancelProtocolDate.isEmpty());
    EXPECT_EQ(stay(), QStringList{QString::number(*in.id) + QStringLiteral("||")});   // open again

    Invoice entryNote = stored(in);
    // With the exit gone, the entry's cancellation deletes the stay row instead of being refused.
    ASSERT_TRUE(events.cancel(entryNote, kReason, call)) << f.messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(f.messages.shown.contains(QStringLiteral("Registro excluído da Tabela Balanço com sucesso !")));
    EXPECT_TRUE(stay().isEmpty());
    // the reversing rows leave the ficha without the invoices' taxes, each
    // with the description of the row it reverses
    EXPECT_EQ(expenses(), QStringLiteral("0/0"));
    for (const QString &row : rows(QStringLiteral("select TDP_DESCRICAO, count(*), sum(TDP_VALOR) from DESPESA_AUTO "
                                                  "where TDP_N_FICHA = 7 group by TDP_DESCRICAO")))
        EXPECT_TRUE(row.section(u'|', 1, 1) == QLatin1String("2") && row.section(u'|', 2, 2).toDouble() == 0) << row.toStdString();
}

// Accepted cancellations (135, late 155) write everything with the event;
// a rejection (222) or a failing SEFAZ leaves invoice and stay untouched.
TEST_F(NfeEventsTest, CancellationAtSefaz)
{
    balanceNatures();
    // This entry is created once; each loop's exit closes its stay, and the cancellation opens it
    // again.
    finalised(entry, 1102, kCpf, "40000");   // the stay each exit closes
    // Deadline "86400" is expected to be answered 135 and "0" to be answered 155 (late).
    for (const char *deadline : {"86400", "0"}) {
        SCOPED_TRACE(deadline);
        // The simulator is held in a local so it lives through the whole iteration.
        auto sim = simulator({QStringLiteral("--prazo-cancelamento"), QString::fromLatin1(deadline)});
        Invoice inv = authorised(5102, "45000");
        ASSERT_EQ(inv.nfeStatus, QStringLiteral("COMPLETA"));
        ASSERT_EQ(rows(QStringLiteral("select TBN_ID_NFS from BALANCO_NOTA_FISCAL")), QStringList{QString::number(*inv.id)});
        // through the window: the reason typed, the call, both exports
        fiscal::Tfrm_cancela_nf window(f.ctx, *inv.id, nullptr, factory());
        window.reason()->setPlainText(kReason.toLower());
        window.cancelar();
        EXPECT_EQ(f.messages.last(), QStringLiteral("Nota Fiscal cancelada com sucesso !")) << f.messages.shown.join(u'|').toStdString();
        const Invoice after = stored(inv);
        EXPECT_EQ(after.cancelled, QStringLiteral("X"));
        EXPECT_EQ(after.cancelReason, kReason);
        EXPECT_FALSE(after.cancelProtocol.isEmpty());
        EXPECT_TRUE(f.messages.shown.join(u'|').contains(QStringLiteral("\r\rNúmero do Protocolo de homologação do cancelamento: ") +
                                                         after.cancelProtocol));
        EXPECT_TRUE(f.messages.shown.join(u'|').contains(QByteArray(deadline) == "0" ? QStringLiteral("155 - ")
                                                                                     : QStringLiteral("135 - ")))
            << f.messages.shown.join(u'|').toStdString();
        // Neither answer changes the authorisation status.
        EXPECT_EQ(after.nfeStatus, QStringLiteral("COMPLETA"));   // no event changes it
        EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("sbCancelarNota"))->isEnabled());
        EXPECT_TRUE(keptEvents().contains(QStringLiteral("110111|1|") + QString::number(*inv.id)));
        EXPECT_EQ(rows(QStringLiteral("select TBN_ID_NFS from BALANCO_NOTA_FISCAL")), QStringList{QString()});   // open again

        // Answers are used in call order: the first goes to exportarRetorno, the second to
        // exportarProcesso. "retorno" has no extension and is saved as retorno.xml.
        files.answers = {{dir.filePath(QStringLiteral("retorno"))}, {dir.filePath(QStringLiteral("processo.xml"))}};
        window.exportarRetorno();
        window.exportarProcesso();
        ASSERT_GE(files.questions.size(), 2);
        EXPECT_EQ(files.questions[files.questions.size() - 2].title, QStringLiteral("Salvar a Resposta do Web Service"));
        EXPECT_EQ(files.questions.last().title, QStringLiteral("Salvar procCancNFe"));
        EXPECT_EQ(files.questions.last().filter, QStringLiteral("Arquivo XML|*.xml|Todos Arquivos|*.*"));
        QFile process(dir.filePath(QStringLiteral("processo.xml")));
        ASSERT_TRUE(process.open(QIODevice::ReadOnly));
        expectValid(QString::fromUtf8(process.readAll()), "infEvento");
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("retorno.xml"))));
        // reopened: the send button stays off
        fiscal::Tfrm_cancela_nf again(f.ctx, *inv.id, nullptr, factory());
        EXPECT_FALSE(again.findChild<QPushButton *>(QStringLiteral("sbCancelarNota"))->isEnabled());
    }

    // rejected by SEFAZ and SEFAZ failing: nothing changes here
    for (const char *failure : {"", "fechar", "http500"}) {
        SCOPED_TRACE(failure);
        std::unique_ptr<Simulator> sim = simulator();
        Invoice inv = authorised(5102, "45000");
        const QStringList stayBefore = stay();
        const QString expensesBefore = expenses();
        // Only the copy is altered, so the stored invoice is still compared unchanged.
        Invoice attempt = inv;
        if (*failure) {
            sim = simulator({QStringLiteral("--falha"), QString::fromLatin1(failure)});
        } else {
            attempt.protocol = QStringLiteral("135000000000999");   // not the authorisation's
        }
        EventCall call;
        EXPECT_FALSE(events.cancel(attempt, kReason, call));
        if (*failure) {
            EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Falha na chamada do WS...\r\r"))) << f.messages.last().toStdString();
        } else {
            EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Mensagem de Cancelamento rejeitada pelo WS...\r\r222")))
                << f.messages.last().toStdString();
        }
        EXPECT_TRUE(stored(inv).cancelled.isEmpty());
        EXPECT_EQ(stay(), stayBefore);
        EXPECT_EQ(expenses(), expensesBefore);
        // Reopens the stay that this iteration's authorised exit closed, ready for the next exit.
        reopenStay();
    }
}

// SEFAZ cancelled it but the store could not write it: the user is told so,
// nothing is half written, and the re-send (573) records it with the event
// SEFAZ kept; the query (101) does the same.
TEST_F(NfeEventsTest, CancellationNotWrittenIsRecordedLater)
{
    auto sim = simulator();
    Invoice inv = authorised(5102, "45000");
    f.sql(*f.ctx.store, QStringLiteral("create exception E_SEM_GRAVAR 'gravação recusada'"));
    // The trigger raises the exception on any update that sets TNF_CANCELADA to 'X', so SEFAZ
    // accepts the cancellation but the store write fails.
    f.sql(*f.ctx.store, QStringLiteral("create trigger T_SEM_GRAVAR for NOTA_FISCAL before update as begin "
                                       "if (new.TNF_CANCELADA = 'X') then exception E_SEM_GRAVAR; end"));
    EventCall call;
    EXPECT_FALSE(events.cancel(inv, kReason, call));
    // The call still reports SEFAZ's 135, even though cancel returned false.
    EXPECT_EQ(call.status, 135);
    EXPECT_EQ(f.messages.last(),
              QStringLiteral("A SEFAZ homologou o cancelamento, mas ele não foi gravado: exporte o processo e tente de novo !"));
    EXPECT_TRUE(stored(inv).cancelled.isEmpty());
    // No event row either: the invoice and the event are refused together.
    EXPECT_TRUE(keptEvents().isEmpty());
    // SEFAZ's protocol is kept to prove that the re-send records that same protocol.
    const QString sefazProtocol = call.protocol;

    f.sql(*f.ctx.store, QStringLiteral("drop trigger T_SEM_GRAVAR"));
    Invoice again = stored(inv);
    EventCall resent;
    // Re-sending is answered 573 (duplicate), and the cancellation is recorded with the protocol
    // SEFAZ already holds.
    ASSERT_TRUE(events.cancel(again, kReason, resent)) << f.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(stored(inv).cancelProtocol, sefazProtocol);
    EXPECT_EQ(keptEvents().size(), 1);

    // the query finds it cancelled at SEFAZ and records it too
    f.sql(*f.ctx.store, QStringLiteral("update NOTA_FISCAL set TNF_CANCELADA = null, TNF_PROTOCOLO_CANCEL = null, "
                                       "TNF_DT_PROTOCOLO_CANCEL = null where TNF_ID = %1").arg(*inv.id));
    Invoice shown = stored(inv);
    const EventCall asked = events.query(QStringLiteral("SP"), 2, QStringLiteral("4.00"), shown);
    EXPECT_EQ(asked.status, 101);
    const Invoice recorded = stored(inv);
    EXPECT_EQ(recorded.cancelled, QStringLiteral("X"));
    EXPECT_EQ(recorded.cancelProtocol, sefazProtocol);
    // The reason comes from the event SEFAZ returned, not from the row, which kept it.
    EXPECT_EQ(recorded.cancelReason, kReason);   // the event's own reason
}

// Sent once without an answer and never fetched: the key is asked first; an
// authorisation found is kept and cancelled through SEFAZ, not here alone.
TEST_F(NfeEventsTest, LostSendIsAskedBeforeCancelling)
{
    // The simulator loses one reply, so send fails after SEFAZ has received the invoice.
    auto sim = simulator({QStringLiteral("--perder-resposta"), QStringLiteral("1")});
    finalised(entry, 5102, kCpf, "45000");
    issuing.setEnvironment(2);
    Invoice inv = entry.invoice();
    ASSERT_TRUE(issuing.generate(inv));
    EXPECT_FALSE(issuing.send(inv));
    Invoice kept = stored(inv);
    // No receipt, but the signed XML is kept; this is the state that makes cancel ask the key
    // first.
    ASSERT_TRUE(kept.batchReceipt.isEmpty());
    ASSERT_FALSE(kept.signedXml.isEmpty());
    EventCall call;
    ASSERT_TRUE(events.cancel(kept, kReason, call)) << f.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(call.status, 135);
    const Invoice after = stored(inv);
    // The authorisation found by the query is stored (COMPLETA with a protocol) before the
    // cancellation goes to SEFAZ.
    EXPECT_EQ(after.nfeStatus, QStringLiteral("COMPLETA"));
    EXPECT_FALSE(after.protocol.isEmpty());
    EXPECT_EQ(after.cancelProtocol, call.protocol);
}

// CC-e with and without accents, kept and exported; the same number again is
// a duplicate (573).
TEST_F(NfeEventsTest, CorrectionLetters)
{
    auto sim = simulator();
    const Invoice inv = authorised(5102, "45000");
    fiscal::Tfrm_carta_correcao window(f.ctx, *inv.id, nullptr, factory());
    // The window's defaults: sequence 1, accents "S", and a date-time taken from the fixed clock,
    // with two spaces between date and time.
    EXPECT_EQ(window.sequence()->value(), 1);
    EXPECT_EQ(window.accents()->currentText(), QStringLiteral("S"));
    EXPECT_EQ(window.dateTime()->text(), QStringLiteral("2026-12-12  10:00:00"));
    struct Case {
        const char *accents;
        int sequence;
        int status;
    } cases[] = {{"S", 1, 135}, {"N", 2, 135}, {"S", 1, 573}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sequence);
        window.accents()->setCurrentText(QString::fromLatin1(c.accents));
        window.sequence()->setValue(c.sequence);
        window.text()->setPlainText(QStringLiteral("ONDE SE LÊ COR PRATA LEIA-SE COR CINZA ESCURO"));
        window.enviar();
        // The reply box is read after every send, and must be non-empty whether the letter was
        // accepted or rejected.
        const QString shownReply = window.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgResultado"))->toPlainText();
        if (c.status == 135) {
            EXPECT_TRUE(f.messages.last().contains(QStringLiteral("Número do Protocolo de homologação de registro da CC-e: ")))
                << f.messages.last().toStdString();
            files.answers = {{dir.filePath(QStringLiteral("cce"))}};
            window.gravaProcesso();
            EXPECT_EQ(files.questions.last().defaultName,
                      QStringLiteral("procCCe T%1 NFe N %2.xml").arg(c.sequence).arg(inv.number));
            QFile file(dir.filePath(QStringLiteral("cce.xml")));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString xml = QString::fromUtf8(file.readAll());
            expectValid(xml, "infEvento");
            // Accents "N" gives the event description without diacritics.
            EXPECT_TRUE(xml.contains(QByteArray(c.accents) == "S" ? QStringLiteral("<descEvento>Carta de Correção</descEvento>")
                                                                  : QStringLiteral("<descEvento>Carta de Correcao</descEvento>")));
            files.answers = {{dir.filePath(QStringLiteral("retorno"))}};
            window.gravaRetorno();
            EXPECT_EQ(files.questions.last().defaultName,
                      QStringLiteral("msgretWS_CCe T%1 NFe N %2.xml").arg(c.sequence).arg(inv.number));
            EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("retorno.xml"))));
        } else {
            EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Carta de Correção eletrônica rejeitada pelo WS...\r\r573")))
                << f.messages.last().toStdString();
        }
        EXPECT_FALSE(shownReply.isEmpty());
    }
    // Only the two accepted letters are kept; the duplicate adds no row.
    EXPECT_EQ(keptEvents(), (QStringList{QStringLiteral("110110|1|") + QString::number(*inv.id),
                                         QStringLiteral("110110|2|") + QString::number(*inv.id)}));
}

// The query of the selected invoice: authorised, cancelled, unknown, failing.
TEST_F(NfeEventsTest, ProtocolQuery)
{
    auto sim = simulator();
    Invoice inv = authorised(5102, "45000");
    EventCall ok = events.query(QStringLiteral("SP"), 2, QStringLiteral("4.00"), inv);
    // An authorised invoice is answered 100, and the raw reply is kept in msgRetWS.
    EXPECT_EQ(ok.status, 100);
    EXPECT_FALSE(ok.msgRetWS.isEmpty());

    EventCall call;
    ASSERT_TRUE(events.cancel(inv, kReason, call));
    EventCall cancelled = events.query(QStringLiteral("SP"), 2, QStringLiteral("4.00"), inv);
    EXPECT_EQ(cancelled.status, 101);

    Invoice unknown = inv;
    // Without both an id and an access key, the query only prompts for the key; its result is
    // ignored.
    unknown.id.reset();
    unknown.accessKey.clear();
    events.query(QStringLiteral("SP"), 2, QStringLiteral("4.00"), unknown);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Queira informar a Chave de Acesso da NF-e para consulta..."));

    // A garbled reply is reported as a call failure, with status 1000 or above.
    sim = simulator({QStringLiteral("--falha"), QStringLiteral("lixo")});
    EventCall failed = events.query(QStringLiteral("SP"), 2, QStringLiteral("4.00"), inv);
    EXPECT_GE(failed.status, 1000);
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Falha na chamada do WS...\r\r"))) << f.messages.last().toStdString();

    // a SEFAZ that never received the key: 217, an authoriser's answer
    auto fresh = simulator();
    Invoice none = inv;
    EventCall notThere = events.query(QStringLiteral("SP"), 2, QStringLiteral("4.00"), none);
    EXPECT_EQ(notThere.status, 217);
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Erro na chamada do WS...\r\r217"))) << f.messages.last().toStdString();
}

// Voiding: 102 with the ProcInutNFe kept and saved, then the same range (256)
// and a range with a used number (241).
TEST_F(NfeEventsTest, NumberVoiding)
{
    auto sim = simulator();
    const Invoice used = authorised(5102, "45000");
    fiscal::Tfrm_inutilizar_num_nfe window(f.ctx, nullptr, factory());
    // The window's defaults come from the company: web service, version, UF and CNPJ.
    EXPECT_EQ(window.combo(QStringLiteral("cbWebService"))->currentText(), QStringLiteral("SP3"));
    EXPECT_EQ(window.combo(QStringLiteral("cbVersao"))->currentText(), QStringLiteral("3.10"));
    EXPECT_EQ(window.combo(QStringLiteral("cbUF"))->currentText(), QStringLiteral("SP"));
    EXPECT_EQ(window.box(QStringLiteral("edtCnpj"))->text(), test::AppFixture::kCnpj);
    // An empty starting number is refused before anything is sent.
    window.inutilizar();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o número inicial !"));
    window.combo(QStringLiteral("cbAmbiente"))->setCurrentIndex(1);
    window.box(QStringLiteral("edtNumeroInicial"))->setText(QStringLiteral("0900"));   // no leading zeros
    // The validator rejects leading zeros, so "0900" is not acceptable input.
    EXPECT_FALSE(window.box(QStringLiteral("edtNumeroInicial"))->hasAcceptableInput());
    window.box(QStringLiteral("edtNumeroInicial"))->setText(QStringLiteral("900"));
    window.box(QStringLiteral("edtNumeroFinal"))->setText(QStringLiteral("905"));
    window.box(QStringLiteral("edtJustificativa"))->setText(QStringLiteral("NUMERACAO PULADA POR FALHA NO SISTEMA"));
    window.inutilizar();
    // The process panel becomes visible only when the voiding is accepted.
    ASSERT_TRUE(window.process()->isVisibleTo(&window)) << f.messages.last().toStdString();
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("Número do Protocolo de homologação da Inutilização: ")));
    files.answers = {{dir.filePath(QStringLiteral("inut"))}};
    window.gravarProcesso();
    EXPECT_EQ(files.questions.last().title, QStringLiteral("Salvar o ProcInutNFe"));
    QFile file(dir.filePath(QStringLiteral("inut.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    expectValid(xml, "infInut");
    // The Id is "ID35", the two-digit year, the CNPJ, then "55" and "001" from the model and
    // series, then 900 and 905, each padded to nine digits.
    const QString id = QStringLiteral("ID35") + f.clock.today().toString(QStringLiteral("yy")) + test::AppFixture::kCnpj +
                       QStringLiteral("55001000000900000000905");
    EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"%1\"").arg(id))) << xml.toStdString();
    // The accepted range is stored with its Id.
    EXPECT_EQ(rows(QStringLiteral("select TNI_ID, TNI_INICIAL, TNI_FINAL from NFE_INUTILIZACAO")),
              QStringList{id + QStringLiteral("|900|905")});

    struct Case {
        QString first, last;
        int status;
    } cases[] = {{QStringLiteral("903"), QStringLiteral("910"), 256}, {used.number, used.number, 241}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        window.box(QStringLiteral("edtNumeroInicial"))->setText(c.first);
        window.box(QStringLiteral("edtNumeroFinal"))->setText(c.last);
        window.inutilizar();
        EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Mensagem de Inutilização rejeitada pelo WS...\r\r%1").arg(c.status)))
            << f.messages.last().toStdString();
    }
    // Rejected ranges are not stored, so only the first row remains.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from NFE_INUTILIZACAO")), QStringList{QStringLiteral("1")});
}

// The search's event buttons: level, then selection, then the window.
TEST_F(NfeEventsTest, EventWindowsCheckLevelAndSelection)
{
    finalised(entry, 5102, kCpf, "45000");
    const Invoice inv = entry.invoice();
    f.ctx.session.levelName = QStringLiteral("VISITANTE");
    // The level check runs before the selection check, so even a valid id is refused at this
    // level.
    EXPECT_FALSE(fiscal::openInvoiceEventWindow(f.ctx, fiscal::InvoiceEvent::Cancel, *inv.id));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Acesso Negado, você não tem permissão para abrir esta tela !"));
    // The lower-case level name is accepted for all three windows.
    f.ctx.session.levelName = QStringLiteral("colaborador");
    struct Case {
        fiscal::InvoiceEvent kind;
        const char *refusal, *window;
    } cases[] = {
        {fiscal::InvoiceEvent::Cancel, "Selecione a Nota Fiscal para ser cancelada !", "Tfrm_cancela_nf"},
        {fiscal::InvoiceEvent::CorrectionLetter, "Selecione a Nota Fiscal para ser cancelada !", "Tfrm_carta_correcao"},
        {fiscal::InvoiceEvent::Query, "Selecione a Nota Fiscal a ser consultada !", "Tfrm_consulta_protocolo_nfe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_FALSE(fiscal::openInvoiceEventWindow(f.ctx, c.kind, std::nullopt));
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.refusal));
        QString seen;
        // The zero-delay timer fires once the modal's event loop is running; it records the
        // dialog's name and rejects it so the call below returns. It must be scheduled before that
        // call blocks.
        QTimer::singleShot(0, [&] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen = modal->objectName();
                modal->reject();
            }
        });
        EXPECT_TRUE(fiscal::openInvoiceEventWindow(f.ctx, c.kind, *inv.id));
        EXPECT_EQ(seen, QString::fromLatin1(c.window));
    }

    // the cancellation window: counter, upper case, the send button
    fiscal::Tfrm_cancela_nf window(f.ctx, *inv.id, nullptr, factory());
    // The counter starts at 230; typing "valor errado" (12 characters) leaves 218.
    EXPECT_EQ(window.counter()->text(), QStringLiteral("230"));
    window.reason()->setPlainText(QStringLiteral("valor errado"));
    EXPECT_EQ(window.reason()->toPlainText(), QStringLiteral("VALOR ERRADO"));
    EXPECT_EQ(window.counter()->text(), QStringLiteral("218"));
    // The button is forced on so exportarProcesso reaches its "nothing to save" message.
    window.findChild<QPushButton *>(QStringLiteral("sbExportarProcesso"))->setEnabled(true);
    window.exportarProcesso();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Não existe procCancNFe para gravar..."));
    // The invoice was never transmitted and falls in this month, so it is cancelled locally with
    // no SEFAZ call.
    window.cancelar();   // never transmitted, this month: cancelled here
    EXPECT_EQ(f.messages.last(), QStringLiteral("Nota Fiscal cancelada com sucesso !"));
    EXPECT_TRUE(window.cancelled());
    EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("sbCancelarNota"))->isEnabled());
    // After the cancellation, sending is off and the reply export is on.
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("sbExportarRetorno"))->isEnabled());
}

// "&Imprimir DANFE" of a cancelled invoice: the invoice window's own row,
// marked across the page.
TEST_F(NfeEventsTest, DanfeOfACancelledInvoice)
{
    auto sim = simulator();
    Invoice inv = authorised(5102, "45000");
    EventCall call;
    ASSERT_TRUE(events.cancel(inv, kReason, call));
    // Number 45 is expected on the DANFE as "000.000.045", nine digits grouped in threes.
    f.sql(*f.ctx.store, QStringLiteral("update NOTA_FISCAL set TNF_N_NOTA = '45' where TNF_ID = %1").arg(*inv.id));
    f.ctx.session.companyRecord = {{QStringLiteral("TEP_RAZAOSOCIAL"), QStringLiteral("LOJA TESTE LTDA")}};
    fiscal::Tfrm_nota_fiscal window(f.ctx, nullptr, factory());
    test::PrintedReport printed;
    // The viewer prints to PDF, so the pages can be read back as text.
    window.setDanfeViewer([&](const NFe_Util_2G::Trel_danfe &danfe) { printed = test::printToPdf(danfe); });
    window.showInvoice(*inv.id);
    // Switches the window to its second tab before the button and the print are checked.
    window.tabs()->setCurrentIndex(1);
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("sbImprimirDanfe"))->isEnabled());
    window.imprimirDanfe();
    ASSERT_GT(printed.pdfPageCount(), 0);
    // Every page carries the cancellation mark and the number, not just the first.
    for (const QString &page : printed.pages) {
        const QString text = page.simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("NF-e CANCELADA"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("000.000.045"))) << text.toStdString();
    }
    // The formatted access key is checked on the first page only.
    EXPECT_TRUE(printed.pages.first().simplified().contains(NFe_Util_2G::danfeChave(inv.accessKey)));
}
