// The document and receipt logs of a ficha, on real databases: lines written
// by the session's login on the clock's date, edits, deletions without a
// question, alert flags, and the windows opened from the deal sheet; the
// vehicle-tax payment posted with the ficha's expense total.

#include "data/generators.h"
#include "tests/app/app_fixture.h"
#include "tests/fixtures/qt_application.h"
#include "ui/grid.h"
#include "vehicles/stock_list.h"
#include "vehicles/tfrm_documento_veiculo.h"
#include "vehicles/tfrm_ficha_auto.h"
#include "vehicles/tfrm_ipva_lancamento.h"
#include "vehicles/tfrm_translado.h"
#include "vehicles/tfrm_alerta_recibo.h"
#include "vehicles/tfrm_baieiro.h"
#include "vehicles/tfrm_ipva_rel_controle.h"
#include "tests/fixtures/report_output.h"
#include "data/schema_upgrade.h"

#include <gtest/gtest.h>

#include <map>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace zol;
using namespace zol::vehicles;

namespace {

// Builds on AppFixture directly rather than the vehicles fixture. Each test gets a store database,
// company 1, login "ana", and ficha 5 for plate ABC1234 in status ESTOQUE.
class PaperLogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes sure the application object exists before any widget is built.
        test::application();
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.addCompanyRow();
        f.ctx.session.companyId = 1;
        f.ctx.session.userName = QStringLiteral("ana");
        f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA) values "
                                           "(5, 1, 'ABC1234', 'ESTOQUE')"));
    }
    void TearDown() override
    {
        // Closes every window a test left open and processes events, so none of them carries into
        // the next test.
        for (QWidget *w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
    }
    // One row of the log table as "id|ficha|plate|user|date|order|text|alert" (documents) or
    // "id|ficha|date|text|user|alert" (receipts).
    QStringList rows(const QString &sql)
    {
        // The query runs inside a transaction that is committed after reading.
        data::Transaction t(*f.ctx.store);
        data::Query q(t, sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant v = q.value(i);
                // Dates and timestamps become ISO dates, so timestamp columns compare against
                // plain dates. Other cells are trimmed, which removes CHAR padding. A null cell
                // becomes empty.
                cells << (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ? v.toDate().toString(Qt::ISODate)
                                                                                          : v.toString().trimmed());
            }
            out << cells.join(QLatin1Char('|'));
        }
        t.commit();
        return out;
    }
    // The log windows share an edit box and an alert box with these names. The template keyword is
    // needed because W is a dependent type.
    template <class W>
    static QLineEdit *text(W &w)
    {
        return w.template findChild<QLineEdit *>(QStringLiteral("edtInformacao"));
    }
    template <class W>
    static QCheckBox *alert(W &w)
    {
        return w.template findChild<QCheckBox *>(QStringLiteral("cbAlertar"));
    }
    test::AppFixture f;
};

TEST_F(PaperLogs, DocumentLinesInsertEditAndDelete)
{
    // The plate is passed with spaces, but the stored rows hold ABC1234 without them.
    Tfrm_documento_veiculo w(f.ctx, 5, QStringLiteral(" ABC1234 "));
    EXPECT_EQ(w.title(), QStringLiteral("Informações sobre o Documento"));
    EXPECT_EQ(text(w)->maxLength(), 150);

    // an empty text writes nothing
    text(w)->setText(QStringLiteral("   "));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher a informação do documento !"));
    EXPECT_TRUE(rows(QStringLiteral("select * from HISTORICO_DOC")).isEmpty());

    const char *texts[] = {"crv em nome do antigo dono", "aguardando laudo", "multa a pagar"};
    // Three saves with only the second ticked. Each row gets the text in upper case, login ana,
    // the fixture clock's date, order 1 to 3, and alert "T" or "F". The grid shows SIM or NÃO in
    // column 4, and after each save the box and the tick are cleared.
    for (int i = 0; i < 3; ++i) {
        text(w)->setText(QString::fromUtf8(texts[i]));
        alert(w)->setChecked(i == 1);
        ASSERT_TRUE(w.save());
    }
    EXPECT_TRUE(text(w)->text().isEmpty());
    EXPECT_FALSE(alert(w)->isChecked());
    ASSERT_EQ(w.grid()->rowCount(), 3);
    EXPECT_EQ(w.grid()->cell(1, 4), QStringLiteral("SIM"));
    EXPECT_EQ(w.grid()->cell(0, 4), QStringLiteral("NÃO"));
    const QString sql = QStringLiteral("select THD_N_FICHA, THD_PLACA, THD_FUNCIONARIO, THD_DATA, THD_ORDEM, THD_DESCRICAO, "
                                       "THD_ALERTA_DOC from HISTORICO_DOC order by THD_ID");
    EXPECT_EQ(rows(sql), (QStringList{QStringLiteral("5|ABC1234|ana|2026-12-12|1|CRV EM NOME DO ANTIGO DONO|F"),
                                      QStringLiteral("5|ABC1234|ana|2026-12-12|2|AGUARDANDO LAUDO|T"),
                                      QStringLiteral("5|ABC1234|ana|2026-12-12|3|MULTA A PAGAR|F")}));

    // double-click: the line goes into the edit line; unticking clears the alert
    w.editRow(1);
    EXPECT_NE(w.editingId(), 0);
    EXPECT_EQ(text(w)->text(), QStringLiteral("AGUARDANDO LAUDO"));
    EXPECT_TRUE(alert(w)->isChecked());
    text(w)->setText(QStringLiteral("laudo ok"));
    alert(w)->setChecked(false);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(w.editingId(), 0);
    EXPECT_EQ(rows(QStringLiteral("select THD_DESCRICAO, THD_ALERTA_DOC from HISTORICO_DOC where THD_ORDEM = 2")),
              QStringList{QStringLiteral("LAUDO OK|F")});

    // deleting line 2 of 3 asks nothing; a new line then gets order 3 again
    w.grid()->selectRow(1);
    w.removeSelected();
    EXPECT_EQ(w.grid()->rowCount(), 2);
    text(w)->setText(QStringLiteral("nova"));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(rows(QStringLiteral("select THD_ORDEM from HISTORICO_DOC order by THD_ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3")}));
    EXPECT_FALSE(f.messages.shown.contains(QStringLiteral("Você tem certeza que deseja excluir o registro?")));

    // no row selected: the message, nothing deleted
    w.grid()->clearSelection();
    // With no row selected, removeSelected shows this message and the three rows remain.
    w.removeSelected();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor dar um click na linha a ser deletada !"));
    EXPECT_EQ(w.grid()->rowCount(), 3);
}

TEST_F(PaperLogs, ReceiptLinesAndTheSmallIntLimit)
{
    Tfrm_recibo_veiculo w(f.ctx, 5);
    EXPECT_EQ(w.title(), QStringLiteral("Informações sobre o Recibo"));
    // The deal sheet test finds this window by its objectName.
    EXPECT_EQ(w.objectName(), QStringLiteral("Tfrm_recibo_veiculo"));
    // Saving before any text is typed is refused with the receipt wording.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher a informação do recibo !"));
    text(w)->setText(QStringLiteral("recibo de quitação assinado"));
    alert(w)->setChecked(true);
    ASSERT_TRUE(w.save());
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // In the receipt grid, column 2 holds the text and column 3 the alert.
    EXPECT_EQ(w.grid()->cell(0, 2), QStringLiteral("RECIBO DE QUITAÇÃO ASSINADO"));
    EXPECT_EQ(w.grid()->cell(0, 3), QStringLiteral("SIM"));
    EXPECT_EQ(rows(QStringLiteral("select TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO, TRC_ALERTA from RECIBO")),
              QStringList{QStringLiteral("5|2026-12-12|RECIBO DE QUITAÇÃO ASSINADO|ana|T")});

    // TRC_ID is a SMALLINT: past 32767 a clear refusal, nothing written
    f.sql(*f.ctx.store, QStringLiteral("set generator RECIBO_TRC_ID_GEN to 32767"));
    text(w)->setText(QStringLiteral("outro"));
    EXPECT_FALSE(w.save());
    EXPECT_TRUE(f.messages.last().contains(QStringLiteral("Limite de recibos atingido")));
    EXPECT_EQ(rows(QStringLiteral("select TRC_ID from RECIBO")).size(), 1);
}

TEST_F(PaperLogs, DealSheetOpensTheLogsWithItsCloseBoxGreen)
{
    StockSelection s;
    s.ficha = 5;
    s.plate = QStringLiteral("ABC1234");
    Tfrm_ficha_auto sheet(f.ctx, s);
    sheet.show();
    for (const char *button : {"sbDocumento", "sbRecibo", "sbTranslado"}) {
        SCOPED_TRACE(button);
        QString seen, sheetClose;
        // Each log opens modally, so the click blocks. The zero-delay timer runs inside that loop,
        // records the modal's objectName and the sheet's close-box style, and rejects the modal so
        // that the click returns.
        QTimer::singleShot(0, [&] {
            if (auto *modal = qobject_cast<ui::FramedWindow *>(QApplication::activeModalWidget())) {
                seen = modal->objectName();
                sheetClose = sheet.closeBox()->styleSheet();
                modal->reject();
            }
        });
        sheet.findChild<QPushButton *>(QLatin1String(button))->click();
        // Maps each button to the objectName of the window it must open.
        const std::map<std::string, QString> expected{{"sbDocumento", QStringLiteral("Tfrm_documento_veiculo")},
                                                      {"sbRecibo", QStringLiteral("Tfrm_recibo_veiculo")},
                                                      {"sbTranslado", QStringLiteral("Tfrm_translado")}};
        EXPECT_EQ(seen, expected.at(button));
        // The sheet's close box turns green (#008000) while a log window is open over it.
        EXPECT_TRUE(sheetClose.contains(QStringLiteral("#008000")));
    }
    // None of the three buttons showed the "under construction" message.
    EXPECT_FALSE(f.messages.shown.contains(QStringLiteral("Janela em construção.")));
}

// One refused IPVA input, with the message and the field to focus that it must produce.
struct IpvaEntry {
    const char *description, *date, *value, *message;
    IpvaField focus;
};

TEST_F(PaperLogs, IpvaChecksInOrderAndWritesNothingUntilAllAreRight)
{
    // The checks run in the order description, date, value. An impossible day and a two-digit year
    // are both refused as a bad date even when the value is filled.
    const IpvaEntry cases[] = {
        {"", "", "", "Favor preencher o campo Descrição !", IpvaField::Description},
        {"PRIMEIRA PARCELA", "", "", "Favor preencher o campo data do pagamento !", IpvaField::Date},
        {"PRIMEIRA PARCELA", "31/02/2024", "100,00", "Favor preencher o campo data do pagamento !", IpvaField::Date},
        {"PRIMEIRA PARCELA", "15/03/20", "100,00", "Favor preencher o campo data do pagamento !", IpvaField::Date},
        {"PRIMEIRA PARCELA", "15/03/2024", "", "Favor preencher o campo valor pago !", IpvaField::Value},
    };
    for (const IpvaEntry &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " / " + c.value);
        IpvaField focus = IpvaField::None;
        EXPECT_FALSE(postIpvaPayment(f.ctx, 5, IpvaPayment{QString::fromUtf8(c.description), QString::fromUtf8(c.date),
                                                           QString::fromUtf8(c.value)},
                                     &focus));
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(focus, c.focus);
    }
    EXPECT_TRUE(rows(QStringLiteral("select * from DESPESA_AUTO")).isEmpty());
    // The single ficha row still has no IPVA description after all the refusals.
    EXPECT_EQ(rows(QStringLiteral("select TFA_IPVA from FICHA_AUTOMOVEL")), QStringList{QString()});
}

TEST_F(PaperLogs, IpvaWindowPostsThePaymentDayAndTheFichaTotalTogether)
{
    // This existing expense of 100 makes the expected total 100 + 1234.56 = 1334.56 once the
    // payment is posted.
    f.sql(*f.ctx.store, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                       "TDP_VALOR) values (900, 5, '2026-11-05', 'ADMIN', 'LAVAGEM', 100)"));
    Tfrm_ipva_lancamento w(f.ctx, 5, QStringLiteral("ABC1234"));
    EXPECT_EQ(w.title(), QStringLiteral("Lançamento de IPVA"));
    auto *description = w.findChild<QComboBox *>(QStringLiteral("cbDescricao"));
    // The description box offers five choices.
    ASSERT_EQ(description->count(), 5);
    description->setCurrentText(QStringLiteral("COTA UNICA COM DESCONTO"));
    w.findChild<QLineEdit *>(QStringLiteral("edtDataPagamento"))->setText(QStringLiteral("15/03/2024"));
    w.findChild<QLineEdit *>(QStringLiteral("edtValorPago"))->setText(QStringLiteral("1.234,56"));

    // a failing update of the ficha leaves no expense and the total as it was
    f.sql(*f.ctx.store, QStringLiteral("create exception E_TESTE_IPVA 'ficha bloqueada'"));
    f.sql(*f.ctx.store, QStringLiteral("create trigger T_TESTE_IPVA for FICHA_AUTOMOVEL before update as begin "
                                       "exception E_TESTE_IPVA; end"));
    EXPECT_FALSE(w.save());
    EXPECT_NE(f.messages.last(), QStringLiteral("Ok, tudo salvo !"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from DESPESA_AUTO")), QStringList{QStringLiteral("1")});
    f.sql(*f.ctx.store, QStringLiteral("drop trigger T_TESTE_IPVA"));

    // With the trigger dropped, the same entries save.
    ASSERT_TRUE(w.save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Ok, tudo salvo !"));
    // The expense carries the payment date (not the clock's date), the login, the description and
    // 1234.56. The ficha gets the description in TFA_IPVA and the new total in TFA_TT_DESPESA.
    EXPECT_EQ(rows(QStringLiteral("select TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, TDP_VALOR from DESPESA_AUTO "
                                  "where TDP_ID <> 900")),
              QStringList{QStringLiteral("5|2024-03-15|ana|COTA UNICA COM DESCONTO|1234.56")});
    EXPECT_EQ(rows(QStringLiteral("select TFA_IPVA, TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = 5")),
              QStringList{QStringLiteral("COTA UNICA COM DESCONTO|1334.56")});
}

TEST_F(PaperLogs, TransfersNewestFirstWithDatesTypedWrongRefused)
{
    // an older store without the table gets it, once
    f.sql(*f.ctx.store, QStringLiteral("drop table TRANSLADO"));
    Tfrm_translado w(f.ctx, 5);
    EXPECT_EQ(w.title(), QStringLiteral("Translado do Veículo"));
    EXPECT_FALSE(data::createTableIfMissing(*f.ctx.store, QStringLiteral("TRANSLADO"), {QStringLiteral("ID INTEGER")}));
    auto *date = w.findChild<QLineEdit *>(QStringLiteral("edtData"));
    auto *description = w.findChild<QLineEdit *>(QStringLiteral("edtDescricao"));
    // An empty date, an impossible date and a blank description are each refused with their own
    // message, and nothing is written.
    const struct {
        const char *date, *description, *message;
    } refused[] = {{"", "x", "Favor informar a data !"},
                   {"31/02/2024", "x", "Favor informar a data !"},
                   {"15/03/2024", "  ", "Favor informar a descrição !"}};
    for (const auto &c : refused) {
        date->setText(QString::fromLatin1(c.date));
        description->setText(QString::fromLatin1(c.description));
        EXPECT_FALSE(w.save());
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(rows(QStringLiteral("select * from TRANSLADO")).isEmpty());
    // Both saves use a padded description, and it is stored trimmed. The grid lists the newest
    // date first, and the label counts two records.
    for (const char *d : {"15/03/2024", "16/03/2024"}) {
        date->setText(QString::fromLatin1(d));
        description->setText(QStringLiteral(" LEVADO AO PÁTIO "));
        ASSERT_TRUE(w.save());
    }
    EXPECT_TRUE(date->text().isEmpty());
    ASSERT_EQ(w.grid()->rowCount(), 2);
    EXPECT_EQ(w.grid()->cell(0, 1), QStringLiteral("16/03/2024"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbTotal"))->text(), QStringLiteral("Total de Registros: 2"));
    EXPECT_EQ(rows(QStringLiteral("select COD_FICHA, DATA_TRANS, DESCRICAO, FUNCIONARIO from TRANSLADO order by ID")).first(),
              QStringLiteral("5|2024-03-15|LEVADO AO PÁTIO|ana"));

    // Excluir is enabled only after a row is chosen and is disabled again after the delete.
    // Removing row 1, the older date, leaves the newer one.
    auto *remove = w.findChild<QPushButton *>(QStringLiteral("sbExcluir"));
    EXPECT_FALSE(remove->isEnabled());
    w.chooseRow(1);
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_FALSE(remove->isEnabled());
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(w.grid()->cell(0, 1), QStringLiteral("16/03/2024"));
}

} // namespace

TEST_F(PaperLogs, AlertListShowsOnlyAlertedLinesSortsByKnownColumnsAndPrints)
{
    // Receipts 1 and 2 are alerted, and receipt 2 belongs to ficha 9, which has no row. Receipt 3
    // has alert "F" and must not be listed.
    f.sql(*f.ctx.store, QStringLiteral("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO, TRC_ALERTA) values "
                                       "(1, 5, '2026-12-01', 'ZETA RECIBO', 'ana', 'T')"));
    f.sql(*f.ctx.store, QStringLiteral("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO, TRC_ALERTA) values "
                                       "(2, 9, '2026-12-02', 'ALFA RECIBO', 'bia', 'T')"));
    f.sql(*f.ctx.store, QStringLiteral("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO, TRC_ALERTA) values "
                                       "(3, 5, '2026-12-03', 'SEM ALERTA', 'ana', 'F')"));
    // Document 1 is alerted and has an agenda date. Document 2 has a null alert and must not be
    // listed.
    f.sql(*f.ctx.store, QStringLiteral("insert into HISTORICO_DOC (THD_ID, THD_N_FICHA, THD_PLACA, THD_FUNCIONARIO, THD_DATA, THD_ORDEM, "
                                       "THD_DESCRICAO, THD_ALERTA_DOC, THD_DATA_AGENDA) values "
                                       "(1, 5, 'ABC1234', 'ana', '2026-12-01', 1, 'CRV PENDENTE', 'T', '2026-12-20')"));
    f.sql(*f.ctx.store, QStringLiteral("insert into HISTORICO_DOC (THD_ID, THD_N_FICHA, THD_PLACA, THD_FUNCIONARIO, THD_DATA, THD_ORDEM, "
                                       "THD_DESCRICAO, THD_ALERTA_DOC) values (2, 5, 'ABC1234', 'ana', '2026-12-01', 2, 'OK', null)"));

    Tfrm_alerta_recibo w(f.ctx);
    EXPECT_EQ(w.title(), QStringLiteral("-   Alerta de Pendência"));
    ui::Grid *receipts = w.grid(AlertGrid::Receipt);
    // Ficha 5's receipt comes first and takes its plate from the ficha. Ficha 9's receipt has no
    // plate but stays in the list.
    ASSERT_EQ(receipts->rowCount(), 2);   // only "T" lines, by ficha then date
    EXPECT_EQ(receipts->cell(0, 2), QStringLiteral("ABC1234"));   // plate of the ficha
    EXPECT_EQ(receipts->cell(1, 2), QString());                    // a ficha that is gone: no plate, line kept
    // The alert column shows ticked but cannot be toggled by the user.
    EXPECT_EQ(receipts->item(0, alertFlagColumn(AlertGrid::Receipt))->checkState(), Qt::Checked);
    EXPECT_FALSE(receipts->item(0, alertFlagColumn(AlertGrid::Receipt))->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(receipts->item(1, 0)->background().color(), QColor(192, 220, 192));   // second record money green
    ui::Grid *documents = w.grid(AlertGrid::Document);
    ASSERT_EQ(documents->rowCount(), 1);
    // Column 8 of the document grid shows the agenda date in day/month/year form.
    EXPECT_EQ(documents->cell(0, 8), QStringLiteral("20/12/2026"));

    // a title click re-sorts by that column; the plate and unknown columns are refused
    w.sortBy(AlertGrid::Receipt, 4);
    EXPECT_EQ(receipts->cell(0, 4), QStringLiteral("ALFA RECIBO"));
    w.sortBy(AlertGrid::Receipt, 2);
    EXPECT_EQ(receipts->cell(0, 4), QStringLiteral("ALFA RECIBO"));
    EXPECT_FALSE(alertSortField(AlertGrid::Receipt, 2));
    EXPECT_FALSE(alertSortField(AlertGrid::Document, 42));
    EXPECT_EQ(alertSortField(AlertGrid::Document, 2), QStringLiteral("THD_PLACA"));

    // the printouts: today in the title, one line per record in grid order
    const QString dir = QDir::temp().filePath(QStringLiteral("zol-alerts-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(dir);
    ASSERT_EQ(w.exportPdf(AlertGrid::Receipt, dir + QStringLiteral("/r.pdf")), 1);
    const QString receiptText = test::pdfPages(dir + QStringLiteral("/r.pdf")).join(u'\f');
    EXPECT_TRUE(receiptText.contains(QStringLiteral("Pendência de Recibo - 12/12/2026")));
    // The receipt printout follows the grid's current order, so ALFA comes before ZETA after the
    // sort.
    EXPECT_LT(receiptText.indexOf(QStringLiteral("ALFA RECIBO")), receiptText.indexOf(QStringLiteral("ZETA RECIBO")));
    for (const char *caption : {"Ficha", "Placa", "Funcionário", "Descrição"})
        EXPECT_TRUE(receiptText.contains(QString::fromUtf8(caption))) << caption;
    ASSERT_EQ(w.exportPdf(AlertGrid::Document, dir + QStringLiteral("/d.pdf")), 1);
    const QString docText = test::pdfPages(dir + QStringLiteral("/d.pdf")).join(u'\f');
    EXPECT_TRUE(docText.contains(QStringLiteral("Pendência de Documento - 12/12/2026")));
    EXPECT_TRUE(docText.contains(QStringLiteral("CRV PENDENTE")));
    // The document line with a null alert is not printed.
    EXPECT_FALSE(docText.contains(QStringLiteral("OK ")));
    QDir(dir).removeRecursively();
}

TEST_F(PaperLogs, IpvaControlListPrintsTheRowsWithShortYears)
{
    // Each year is cut to its last two digits, so 2019 and 2020 give "19/20".
    EXPECT_EQ(Tfrm_ipva_rel_controle::shortYears(QStringLiteral("2019"), QStringLiteral("2020")), QStringLiteral("19/20"));
    StockRow row;
    // Every stock column starts empty, and only the columns the report prints are filled.
    row.cells = QStringList(StockColumnCount, QString());
    row.cells[ColPlaca] = QStringLiteral("ABC1234");
    row.cells[ColModelo] = QStringLiteral("POLO HIGHLINE");
    row.cells[ColAnoF] = QStringLiteral("2019");
    row.cells[ColAnoM] = QStringLiteral("2020");
    row.cells[ColCor] = QStringLiteral("BRANCA");
    row.cells[ColIpva] = QStringLiteral("PRIMEIRA PARCELA");
    row.cells[ColRenavam] = QStringLiteral("01234567890");
    QStringList shownMessages;
    reports::ReportEnvironment env;
    // With no program folder, the logo is missing. The report shows that message through
    // showMessage and still prints both rows and the total.
    env.programFolder = QStringLiteral("/nonexistent");
    env.showMessage = [&](const QString &m) { shownMessages << m; };
    Tfrm_ipva_rel_controle report({row, row}, env);
    const QString text = test::printToPdf(report).text();
    EXPECT_TRUE(shownMessages.contains(QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")));
    for (const char *part : {"Controle de IPVA", "Total de registros: 2", "ABC1234", "POLO HIGHLINE", "19/20", "BRANCA",
                             "PRIMEIRA PARCELA", "01234567890"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}

TEST_F(PaperLogs, PossessorRegisterChecksTheCpfAndSearchesLiterally)
{
    // an older store: phones of ten characters and no TBA_DATA
    f.sql(*f.ctx.store, QStringLiteral("drop table BAIEIRO"));
    f.sql(*f.ctx.store, QStringLiteral("create table BAIEIRO (TBA_ID SMALLINT NOT NULL PRIMARY KEY, TBA_NOME VARCHAR(100), "
                                       "TBA_ENDERECO VARCHAR(100), TBA_BAIRRO VARCHAR(100), TBA_COMPLEMENTO VARCHAR(100), "
                                       "TBA_CIDADE VARCHAR(100), TBA_UF CHAR(2), TBA_CEP CHAR(8), TBA_CPF CHAR(11), TBA_RG VARCHAR(15), "
                                       "TBA_FONE1 VARCHAR(10), TBA_FONE2 VARCHAR(10), TBA_FONE3 VARCHAR(10))"));
    for (int open = 0; open < 2; ++open) {   // the upgrade is silent the second time
        Tfrm_baieiro again(f.ctx);
        // Opening the window adds TBA_DATA and widens TBA_FONE1 to 11 characters. Opening it a
        // second time leaves both as they are.
        EXPECT_TRUE(data::columnExists(*f.ctx.store, QStringLiteral("BAIEIRO"), QStringLiteral("TBA_DATA")));
        EXPECT_EQ(data::columnWidth(*f.ctx.store, QStringLiteral("BAIEIRO"), QStringLiteral("TBA_FONE1")), 11);
    }

    Tfrm_baieiro w(f.ctx);
    EXPECT_EQ(w.title(), QStringLiteral("Cadastro de Possessor ou Baieiro"));
    struct CpfCase {
        const char *cpf;
        bool saved;
    } cases[] = {{"52998224724", false}, {"11111111111", false}, {"", false}, {"52998224725", true}};
    for (const CpfCase &c : cases) {
        SCOPED_TRACE(c.cpf);
        // Each case starts a new record. On save, the name is stored in upper case and the phone
        // as digits only: "(12)98765-4321" becomes 12987654321, which fits the widened column.
        w.insert();
        w.box(QStringLiteral("edtNome"))->setText(QStringLiteral("marcos d'angelo"));
        w.box(QStringLiteral("edtCpf"))->setText(QString::fromLatin1(c.cpf));
        w.box(QStringLiteral("edtFone1"))->setText(QStringLiteral("(12)98765-4321"));
        EXPECT_EQ(w.post(), c.saved);
        EXPECT_EQ(f.messages.last(), c.saved ? QStringLiteral("Dados inseridos com sucesso !") : QStringLiteral("CPF não confere, favor conferir !"));
    }
    EXPECT_EQ(rows(QStringLiteral("select TBA_NOME, TBA_CPF, TBA_FONE1 from BAIEIRO")),
              QStringList{QStringLiteral("MARCOS D'ANGELO|52998224725|12987654321")});
    // The saved possessor's id, used below to find it again and to predict the next id.
    const qint64 id = w.currentId();
    EXPECT_NE(id, 0);

    // a second possessor, then an edit of the first keeps one row each
    w.insert();
    w.box(QStringLiteral("edtNome"))->setText(QStringLiteral("AUTO 100% REPASSE"));
    w.box(QStringLiteral("edtCpf"))->setText(QStringLiteral("11144477735"));
    ASSERT_TRUE(w.post());
    w.first();
    EXPECT_EQ(w.currentId(), id);
    w.box(QStringLiteral("edtBairro"))->setText(QStringLiteral("centro"));
    ASSERT_TRUE(w.post());
    EXPECT_EQ(rows(QStringLiteral("select TBA_ID, TBA_BAIRRO from BAIEIRO order by TBA_ID")),
              (QStringList{QString::number(id) + QStringLiteral("|CENTRO"), QString::number(id + 1) + QStringLiteral("|")}));

    // the search takes quotes and wildcards literally
    const std::pair<const char *, int> searches[] = {{"D'ANG", 1}, {"%", 1}, {"_", 0}, {"", 2}};
    for (const auto &[text, found] : searches) {
        w.searchName(QString::fromUtf8(text));
        EXPECT_EQ(w.searchGrid()->rowCount(), found) << text;
    }
    w.searchName(QStringLiteral("100%"));
    // locate moves the current record to the row the search found.
    w.locate();
    EXPECT_EQ(w.currentId(), id + 1);
    EXPECT_EQ(w.box(QStringLiteral("edtNome"))->text(), QStringLiteral("AUTO 100% REPASSE"));

    // cancel restores the stored row; delete asks first
    w.box(QStringLiteral("edtNome"))->setText(QStringLiteral("OUTRO"));
    // cancel drops the typed name, shows the stored one again and confirms with a message.
    w.cancel();
    EXPECT_EQ(w.box(QStringLiteral("edtNome"))->text(), QStringLiteral("AUTO 100% REPASSE"));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Cancelamento efetuado com sucesso !"));
    w.removeCurrent();   // answered No
    EXPECT_EQ(rows(QStringLiteral("select TBA_ID from BAIEIRO")).size(), 2);
    // The first delete asked and was answered No, keeping both rows. With Yes queued, the second
    // delete removes the current possessor, leaving only the first.
    f.messages.confirmAnswers.push_back(true);
    w.removeCurrent();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados excluidos com sucesso !"));
    EXPECT_EQ(rows(QStringLiteral("select TBA_ID from BAIEIRO")), QStringList{QString::number(id)});
}
