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
#include "data/schema_upgrade.h"

#include <gtest/gtest.h>

#include <map>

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

class PaperLogs : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        for (QWidget *w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
    }
    // One row of the log table as "id|ficha|plate|user|date|order|text|alert" (documents) or
    // "id|ficha|date|text|user|alert" (receipts).
    QStringList rows(const QString &sql)
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant v = q.value(i);
                cells << (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ? v.toDate().toString(Qt::ISODate)
                                                                                          : v.toString().trimmed());
            }
            out << cells.join(QLatin1Char('|'));
        }
        t.commit();
        return out;
    }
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
    Tfrm_documento_veiculo w(f.ctx, 5, QStringLiteral(" ABC1234 "));
    EXPECT_EQ(w.title(), QStringLiteral("Informações sobre o Documento"));
    EXPECT_EQ(text(w)->maxLength(), 150);

    // an empty text writes nothing
    text(w)->setText(QStringLiteral("   "));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher a informação do documento !"));
    EXPECT_TRUE(rows(QStringLiteral("select * from HISTORICO_DOC")).isEmpty());

    const char *texts[] = {"crv em nome do antigo dono", "aguardando laudo", "multa a pagar"};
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
    w.removeSelected();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor dar um click na linha a ser deletada !"));
    EXPECT_EQ(w.grid()->rowCount(), 3);
}

TEST_F(PaperLogs, ReceiptLinesAndTheSmallIntLimit)
{
    Tfrm_recibo_veiculo w(f.ctx, 5);
    EXPECT_EQ(w.title(), QStringLiteral("Informações sobre o Recibo"));
    EXPECT_EQ(w.objectName(), QStringLiteral("Tfrm_recibo_veiculo"));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher a informação do recibo !"));
    text(w)->setText(QStringLiteral("recibo de quitação assinado"));
    alert(w)->setChecked(true);
    ASSERT_TRUE(w.save());
    ASSERT_EQ(w.grid()->rowCount(), 1);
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
        QTimer::singleShot(0, [&] {
            if (auto *modal = qobject_cast<ui::FramedWindow *>(QApplication::activeModalWidget())) {
                seen = modal->objectName();
                sheetClose = sheet.closeBox()->styleSheet();
                modal->reject();
            }
        });
        sheet.findChild<QPushButton *>(QLatin1String(button))->click();
        const std::map<std::string, QString> expected{{"sbDocumento", QStringLiteral("Tfrm_documento_veiculo")},
                                                      {"sbRecibo", QStringLiteral("Tfrm_recibo_veiculo")},
                                                      {"sbTranslado", QStringLiteral("Tfrm_translado")}};
        EXPECT_EQ(seen, expected.at(button));
        EXPECT_TRUE(sheetClose.contains(QStringLiteral("#008000")));
    }
    EXPECT_FALSE(f.messages.shown.contains(QStringLiteral("Janela em construção.")));
}

struct IpvaEntry {
    const char *description, *date, *value, *message;
    IpvaField focus;
};

TEST_F(PaperLogs, IpvaChecksInOrderAndWritesNothingUntilAllAreRight)
{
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
    EXPECT_EQ(rows(QStringLiteral("select TFA_IPVA from FICHA_AUTOMOVEL")), QStringList{QString()});
}

TEST_F(PaperLogs, IpvaWindowPostsThePaymentDayAndTheFichaTotalTogether)
{
    f.sql(*f.ctx.store, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                       "TDP_VALOR) values (900, 5, '2026-11-05', 'ADMIN', 'LAVAGEM', 100)"));
    Tfrm_ipva_lancamento w(f.ctx, 5, QStringLiteral("ABC1234"));
    EXPECT_EQ(w.title(), QStringLiteral("Lançamento de IPVA"));
    auto *description = w.findChild<QComboBox *>(QStringLiteral("cbDescricao"));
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

    ASSERT_TRUE(w.save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Ok, tudo salvo !"));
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
