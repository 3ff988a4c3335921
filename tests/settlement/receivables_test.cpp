// The receivables follow-up on a real store: searches by period, kind and
// status, "Baixar", the editing window's save, and the windows' wiring.

#include "app/tfrm_principal.h"
#include "common/money_text.h"
#include "settlement/receivables_follow_up.h"
#include "settlement/tfrm_contas_receber_vendas.h"
#include "tests/settlement/settlement_fixture.h"
#include "ui/grid.h"
#include "ui/open_window.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

using namespace zol;
using namespace zol::settlement;
using zol::test::SettlementTest;

namespace {

struct Row {
    const char *key;
    bool buyer;                         // the ficha with a buyer, or the one without
    const char *type;
    qint64 reais;
    QDate date;
    QDate due;                          // invalid: entered without one
    const char *status;                 // nullptr: never set
    std::optional<int> installment;
};

// Two fichas: the fixture's (buyer MARIA DA SILVA) and one without a buyer.
const Row kRows[] = {
    {"chequeMaria", true, "CHEQUE", 500, QDate(2025, 2, 10), QDate(2025, 3, 20), nullptr, {}},
    {"chequeNoBuyer", false, "CHEQUE", 300, QDate(2025, 2, 10), QDate(2025, 3, 5), nullptr, {}},
    {"chequeApril", true, "CHEQUE", 200, QDate(2025, 2, 10), QDate(2025, 4, 2), nullptr, {}},
    {"noteOpen", true, "PROMISSORIA", 1000, QDate(2025, 2, 10), QDate(2025, 3, 10), "PENDENTE", 1},
    {"notePaid", true, "PROMISSORIA", 1000, QDate(2025, 2, 10), QDate(2025, 3, 10), "PAGO", 2},
    {"cash", true, "DINHEIRO", 5000, QDate(2025, 3, 1), QDate(), nullptr, {}},
    {"tradeIn", true, "AUTOMOVEL", 20000, QDate(2025, 3, 15), QDate(), nullptr, {}},
    {"tradeInNoBuyer", false, "AUTOMOVEL", 15000, QDate(2025, 3, 2), QDate(), nullptr, {}},
    {"financing", true, "FINANCIAMENTO", 12000, QDate(2025, 3, 1), QDate(2025, 3, 30), nullptr, 24},
};

} // namespace

class ReceivablesTest : public SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        otherFicha = data::nextFichaNumber(*f.ctx.store);
        f.sql(*f.ctx.store, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                           "TFA_VLR_VENDA, TFA_SALDO_VENDA) values (:id, 1, 'MNO7788', 'VENDIDO', 'VENDA', 16000, 700)"),
              {{QStringLiteral("id"), otherFicha}});
        for (const Row &r : kRows) {
            const qint64 id = data::nextGeneratorValue(*f.ctx.store, QStringLiteral("FORMA_RECEBIMENTO_TFR_ID_GEN"));
            ids[QString::fromLatin1(r.key)] = id;
            f.sql(*f.ctx.store,
                  QStringLiteral("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_PLACA, TFR_TIPO_REBTO, TFR_DESCRICAO_REBTO, "
                                 "TFR_VLR_RECTO, TFR_QTDE_PARCELA_REBTO, TFR_BANCO, TFR_DATA, TFR_VENCIMENTO, TFR_STATUS) values "
                                 "(:id, :ficha, :plate, :type, :description, :value, :installment, '341', :date, :due, :status)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("ficha"), r.buyer ? ficha : otherFicha},
                   {QStringLiteral("plate"), r.buyer ? QStringLiteral("JKL3456") : QStringLiteral("MNO7788")},
                   {QStringLiteral("type"), QString::fromLatin1(r.type)},
                   {QStringLiteral("description"), QStringLiteral("RECEBIMENTO ") + QString::fromLatin1(r.key)},
                   {QStringLiteral("value"), QVariant::fromValue(double(r.reais))},
                   {QStringLiteral("installment"), r.installment ? QVariant(*r.installment) : QVariant()},
                   {QStringLiteral("date"), r.date},
                   {QStringLiteral("due"), r.due.isValid() ? QVariant(r.due) : QVariant()},
                   {QStringLiteral("status"), r.status ? QVariant(QString::fromLatin1(r.status)) : QVariant()}});
        }
    }

    // The keys of the listed rows, in order.
    QStringList keys(const QList<Receivable> &rows) const
    {
        QStringList out;
        for (const Receivable &r : rows) out << ids.key(r.id, QStringLiteral("?"));
        return out;
    }

    // Every column of a receipt, for "nothing else changed".
    QString wholeRow(qint64 id)
    {
        data::Transaction t(*f.ctx.store);
        data::Query q(t, QStringLiteral("select * from FORMA_RECEBIMENTO where TFR_ID = :id"));
        q.bind(QStringLiteral("id"), id).exec();
        QStringList cells;
        if (q.next())
            for (int c = 0; c < q.columnCount(); ++c)
                if (q.columnName(c) != QLatin1String("TFR_STATUS")) cells << q.text(c);
        t.commit();
        return cells.join(u'|');
    }

    qint64 otherFicha = 0;
    QMap<QString, qint64> ids;
};

TEST_F(ReceivablesTest, SearchesByPeriodKindAndStatus)
{
    struct Case {
        QString start, end, kind, status;
        QStringList keys;
        QString total;
    };
    const QString march1 = QStringLiteral("01/03/2025"), march31 = QStringLiteral("31/03/2025");
    const Case cases[] = {
        // cheques due in March by due date; the ficha without a buyer among them
        {march1, march31, QStringLiteral("CHEQUE"), {}, {"chequeNoBuyer", "chequeMaria"}, QStringLiteral("800,00")},
        // trade-ins by the day they were entered
        {march1, march31, QStringLiteral("AUTOMOVEL"), {}, {"tradeInNoBuyer", "tradeIn"}, QStringLiteral("35.000,00")},
        // no kind: only receipts with a due date; equal due dates by id
        {march1, march31, {}, {}, {"chequeNoBuyer", "noteOpen", "notePaid", "chequeMaria", "financing"}, QStringLiteral("14.800,00")},
        // "PENDENTE" is a status given, never the empty one
        {march1, march31, {}, QStringLiteral("PENDENTE"), {"noteOpen"}, QStringLiteral("1.000,00")},
        {march1, march31, QStringLiteral("PROMISSORIA"), QStringLiteral("PAGO"), {"notePaid"}, QStringLiteral("1.000,00")},
        {march1, march31, QStringLiteral("DINHEIRO"), {}, {}, QStringLiteral(",00")},
        // a period typed the wrong way round finds nothing
        {march31, march1, {}, {}, {}, QStringLiteral(",00")},
        {QStringLiteral("01/04/2025"), QStringLiteral("30/04/2025"), QStringLiteral("CHEQUE"), {}, {"chequeApril"}, QStringLiteral("200,00")},
    };
    ReceivablesFollowUp logic(f.ctx);
    for (const Case &c : cases) {
        SCOPED_TRACE((c.start + u' ' + c.end + u' ' + c.kind + u' ' + c.status).toStdString());
        const auto result = logic.search(c.start, c.end, c.kind, c.status);
        ASSERT_TRUE(result);
        EXPECT_EQ(keys(result->rows), c.keys);
        EXPECT_EQ(formatMoney(result->total), c.total);
    }
    EXPECT_TRUE(f.messages.shown.isEmpty());

    // the buyer's name through the ficha; none for the ficha without a buyer
    const auto cheques = logic.search(march1, march31, QStringLiteral("CHEQUE"), {});
    ASSERT_EQ(cheques->rows.size(), 2);
    EXPECT_EQ(cheques->rows[0].customer, QString());
    EXPECT_EQ(cheques->rows[1].customer, QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(cheques->rows[1].cells(),
              (QStringList{QString::number(ids["chequeMaria"]), QString::number(ficha), "JKL3456", "CHEQUE",
                           "RECEBIMENTO chequeMaria", "500,00", "", "341", "", "", "", "10/02/2025", "20/03/2025", "",
                           "MARIA DA SILVA"}));

    // a period that is missing or not a date stops the search
    for (const auto &[start, end] : {std::pair{QString(), march31}, std::pair{march1, QStringLiteral("31/02/2025")},
                                     std::pair{QStringLiteral("  /  /    "), march31}}) {
        f.messages.shown.clear();
        EXPECT_FALSE(logic.search(start, end, {}, {}));
        EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Favor digitar o período !")});
    }
}

TEST_F(ReceivablesTest, BaixaSetsOnlyTheStatus)
{
    ReceivablesFollowUp logic(f.ctx);
    const qint64 id = ids["chequeMaria"];
    const QString before = wholeRow(id);
    const Money balance = saleBalance();

    struct Case {
        QString document, status, message;
        bool ok;
    };
    const Case cases[] = {
        {QString::number(id), {}, QStringLiteral("Favor selecionar o tipo de baixa !"), false},
        {{}, QStringLiteral("PAGO"), QStringLiteral("Favor selecionar o documento dando duplo click na linha do grid !"), false},
        {QStringLiteral("999999"), QStringLiteral("PAGO"), QStringLiteral("Documento não encontrado, faça a busca novamente !"), false},
        {QString::number(id), QStringLiteral("DEVOLVIDO"), QStringLiteral("Baixa efetuada com sucesso !"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(logic.baixa(c.document, c.status), c.ok);
        EXPECT_EQ(f.messages.last(), c.message);
    }
    EXPECT_EQ(value(QStringLiteral("select TFR_STATUS from FORMA_RECEBIMENTO where TFR_ID = :id"), {{"id", id}}),
              QStringLiteral("DEVOLVIDO"));
    EXPECT_EQ(wholeRow(id), before);
    EXPECT_EQ(saleBalance(), balance);
    EXPECT_EQ(value(QStringLiteral("select count(*) from FORMA_RECEBIMENTO where TFR_STATUS = 'DEVOLVIDO'")), QStringLiteral("1"));

    // deleted meanwhile on another workstation
    f.sql(*f.ctx.store, QStringLiteral("delete from FORMA_RECEBIMENTO where TFR_ID = :id"), {{"id", id}});
    EXPECT_FALSE(logic.baixa(QString::number(id), QStringLiteral("PAGO")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Documento não encontrado, faça a busca novamente !"));
}

TEST_F(ReceivablesTest, EditingSavesTheBoxesOrNothing)
{
    ReceivablesFollowUp logic(f.ctx);
    const auto march = logic.search(QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025"), QStringLiteral("AUTOMOVEL"), {});
    ASSERT_EQ(march->rows.size(), 2);
    const Receivable tradeIn = march->rows[1];
    ASSERT_EQ(tradeIn.id, ids["tradeIn"]);
    const QString before = wholeRow(tradeIn.id);

    // failures write nothing
    for (const auto &[due, amount] : {std::pair{QString(), QStringLiteral("1.234,56")},
                                      std::pair{QStringLiteral("30/02/2025"), QStringLiteral("1.234,56")},
                                      std::pair{QStringLiteral("25/03/2025"), QStringLiteral("1,2,3x")}}) {
        ReceivableEdit e{QStringLiteral("OUTRA"), QStringLiteral("1"), due, amount, {}, {}, {}, {}};
        EXPECT_FALSE(logic.update(tradeIn, e));
        EXPECT_EQ(f.messages.last(), QStringLiteral("Erro: não foi possível atualizar !"));
        EXPECT_EQ(wholeRow(tradeIn.id), before);
    }

    const auto saved = logic.update(tradeIn, {QStringLiteral(" GOL 2015 "), QStringLiteral("3"), QStringLiteral("25/03/2025"),
                                              QStringLiteral("1.234,56"), QStringLiteral("001"), QStringLiteral("1234"),
                                              QStringLiteral("55-1"), QStringLiteral("000123")});
    ASSERT_TRUE(saved);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Dados atualizados com sucesso !"));
    EXPECT_EQ(money(QStringLiteral("select TFR_VLR_RECTO from FORMA_RECEBIMENTO where TFR_ID = :id"), {{"id", tradeIn.id}}),
              Money::fromCents(123456));
    EXPECT_EQ(value(QStringLiteral("select TFR_DESCRICAO_REBTO || '|' || TFR_QTDE_PARCELA_REBTO || '|' || TFR_BANCO || '|' || "
                                   "TFR_AGENCIA || '|' || TFR_CONTA || '|' || TFR_N_CHQ from FORMA_RECEBIMENTO where TFR_ID = :id"),
                    {{"id", tradeIn.id}}),
              QStringLiteral("GOL 2015|3|001|1234|55-1|000123"));

    // with a due date the trade-in now appears in the search without a kind
    const auto all = logic.search(QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025"), {}, {});
    EXPECT_EQ(keys(all->rows), (QStringList{"chequeNoBuyer", "noteOpen", "notePaid", "chequeMaria", "tradeIn", "financing"}));
}

TEST_F(ReceivablesTest, WindowsWiring)
{
    // the menu's "Promissórias" has its window
    EXPECT_EQ(app::menuOpeners().count(28), 1u);
    auto *w = ui::openWindow<Tfrm_contas_receber_vendas>([&] { return new Tfrm_contas_receber_vendas(f.ctx); });
    ASSERT_TRUE(w);
    EXPECT_EQ(w->title(), QStringLiteral("Pendências - Contas a receber"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contas a Receber de Vendas"));
    EXPECT_EQ(w->kindBox()->count(), 13);
    EXPECT_EQ(w->statusBox()->count(), 3);
    EXPECT_EQ(w->baixaBox()->count(), 8);
    EXPECT_EQ(w->grid()->columnCount(), 15);
    EXPECT_EQ(w->grid()->horizontalHeaderItem(14)->text(), QStringLiteral("Cliente"));
    EXPECT_EQ(w->grid()->horizontalHeader()->sectionSize(4), 500);

    w->startBox()->setText(QStringLiteral("01/03/2025"));
    w->endBox()->setText(QStringLiteral("31/03/2025"));
    w->kindBox()->setCurrentText(QStringLiteral("CHEQUE"));
    w->search();
    ASSERT_EQ(w->grid()->rowCount(), 2);
    EXPECT_EQ(w->grid()->cell(1, 14), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(w->countLabel()->text(), QStringLiteral("Total de Registros: 2"));
    EXPECT_EQ(w->totalBox()->text(), QStringLiteral("800,00"));

    // "Baixar" checks the status first, then the document
    w->baixar();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor selecionar o tipo de baixa !"));
    w->baixaBox()->setCurrentText(QStringLiteral("PAGO"));
    w->baixar();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor selecionar o documento dando duplo click na linha do grid !"));
    w->selectRow(1);
    EXPECT_EQ(w->documentBox()->text(), QString::number(ids["chequeMaria"]));
    w->baixar();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Baixa efetuada com sucesso !"));
    EXPECT_EQ(w->grid()->cell(1, 13), QStringLiteral("PAGO"));
    EXPECT_EQ(w->grid()->cell(0, 13), QString());

    // the double click's window shows the row and saves it; the list keeps its values
    Tfrm_contas_receber_vendas_editar *e = w->edit(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->title(), QStringLiteral("Contas a receber vendas - Editar"));
    EXPECT_EQ(e->box(QStringLiteral("edtValor"))->text(), QStringLiteral("500,00"));
    EXPECT_EQ(e->box(QStringLiteral("edtCliente"))->text(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(e->box(QStringLiteral("edtStatus"))->text(), QStringLiteral("PAGO"));
    EXPECT_TRUE(e->box(QStringLiteral("edtID"))->isReadOnly());
    EXPECT_EQ(e->box(QStringLiteral("edtBanco"))->maxLength(), 4);
    e->box(QStringLiteral("edtValor"))->setText(QStringLiteral("1.234,56"));
    EXPECT_TRUE(e->save());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(w->grid()->cell(1, 5), QStringLiteral("500,00"));
    EXPECT_EQ(money(QStringLiteral("select TFR_VLR_RECTO from FORMA_RECEBIMENTO where TFR_ID = :id"), {{"id", ids["chequeMaria"]}}),
              Money::fromCents(123456));
    // a second double click shows the other row in the same window
    EXPECT_EQ(w->edit(0), e);
    EXPECT_EQ(e->box(QStringLiteral("edtCliente"))->text(), QString());
    e->box(QStringLiteral("edtVencimento"))->clear();
    EXPECT_FALSE(e->save());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Erro: não foi possível atualizar !"));
    e->close();
    w->close();
    QApplication::processEvents();
}
