// The kind windows of both cashiers, driven as the user does: boxes typed,
// "Salvar" clicked, the row read back.

#include "settlement/tfrm_caixa.h"
#include "settlement/tfrm_receber_kinds.h"
#include "tests/settlement/settlement_fixture.h"
#include "ui/grid.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <memory>

using namespace zol;
using namespace zol::settlement;
using zol::test::SettlementTest;

namespace {

// Types into a box of the window by its name.
void type(QWidget &w, const QString &box, const QString &text)
{
    if (auto *e = w.findChild<QLineEdit *>(box)) e->setText(text);
    else if (auto *c = w.findChild<QComboBox *>(box)) c->setCurrentText(text);
    else if (auto *m = w.findChild<QPlainTextEdit *>(box)) m->setPlainText(text);
    else ADD_FAILURE() << "no box " << qPrintable(box);
}

struct KindCase {
    Side side;
    const char *kind;
    const char *title;
    QList<QPair<QString, QString>> boxes;
    QList<QPair<QString, QString>> columns;   // expected values of the stored row (column without prefix)
};

} // namespace

TEST_F(SettlementTest, EachKindWindowWritesItsRow)
{
    f.sql(*f.ctx.store, QStringLiteral("insert into BANCO (TBC_ID, TBC_NOME) values ('001', 'BANCO AZUL')"));
    f.sql(*f.ctx.store, QStringLiteral("insert into BANCO (TBC_ID, TBC_NOME) values ('002', 'BANCO VERDE')"));
    const QList<KindCase> cases = {
        {Side::Sale, "DINHEIRO", "Recebimento em dinheiro", {{"edtValor", "1.500,00"}},
         {{"TIPO_REBTO", "DINHEIRO"}, {"DESCRICAO_REBTO", " importância em dinheiro e de contado."}, {"VLR_RECTO", "1500"}}},
        {Side::Purchase, "DINHEIRO", "Pagamento em dinheiro", {{"edtValor", "1.500,00"}},
         {{"TIPO_PGTO", "DINHEIRO"}, {"DESCRICAO_PGTO", " importancia em dinheiro e de contado."}, {"VLRPGTO", "1500"}}},
        {Side::Sale, "OUTROS", "Receber Outros",
         {{"cbTipo", "CONSORCIO"}, {"edtValor", "8.000,00"}, {"memDescricao", "  CARTA CONTEMPLADA GRUPO 12  "}},
         {{"TIPO_REBTO", "CONSORCIO"}, {"DESCRICAO_REBTO", "CARTA CONTEMPLADA GRUPO 12"}}},
        {Side::Purchase, "OUTROS", "Receber Outros", {{"cbTipo", "CARTA DE CREDITO"}, {"edtValor", "100,00"}, {"memDescricao", "X"}},
         {{"TIPO_PGTO", "CARTA DE CREDITO"}, {"DESCRICAO_PGTO", "X"}}},
        {Side::Sale, "FINANCIAMENTO", "Lançar Financiamento",
         {{"cbBanco", "BANCO VERDE"}, {"edtValorFinanciado", "40.000,00"}, {"edtTTParcela", "48"}, {"edtValorParcela", "1.150,00"},
          {"edtCarencia", "30 DIAS"}, {"edtData", "15/01/2027"}, {"edtNome", "MARIA DA SILVA"}, {"edtCPF", "52998224725"}},
         {{"TIPO_REBTO", "FINANCIAMENTO"},
          {"DESCRICAO_REBTO", "FINANCIAMENTO - Banco BANCO VERDE em 48 parcelas de R$ 1.150,00 em nome de MARIA DA SILVA"},
          {"DET_TIPO_REBTO", "BANCO VERDE"}, {"CPF", "52998224725"}, {"QTDE_PARCELA_REBTO", "48"}, {"VLR_PARCELA_REBTO", "1150"},
          {"CARENCIA", "30 DIAS"}, {"VLR_RECTO", "40000"}}},
        {Side::Purchase, "TED", "Lançamento de Depósito, DOC, TED e Transferência  ",
         {{"edtEmitente", "ZOL VEICULOS"}, {"edtBanco", "341"}, {"edtAgencia", "1234"}, {"edtConta", "5678-9"},
          {"edtNumeroDocumento", "777"}, {"edtData", "10/12/2026"}, {"edtValor", "19.000,00"}},
         {{"TIPO_PGTO", "TED"},
          {"DESCRICAO_PGTO", "TED - Banco 341 Agencia 1234 Conta 5678-9 Doc. Número 777 Data 10/12/2026 Emitente ZOL VEICULOS"},
          {"NOME", "ZOL VEICULOS"}, {"BANCO", "341"}, {"N_CHQ", "777"}}},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.side == Side::Sale ? " venda" : " compra"));
        SettlementContext sc = context(c.side);
        CashierWindow *cashier = c.side == Side::Sale ? static_cast<CashierWindow *>(new Tfrm_receber_venda(f.ctx, sc))
                                                      : new Tfrm_pagar_compra(f.ctx, sc);
        std::unique_ptr<CashierWindow> owner(cashier);
        std::unique_ptr<QDialog> w(cashier->kindWindow(QString::fromLatin1(c.kind)));
        ASSERT_TRUE(w);
        EXPECT_EQ(static_cast<ui::FramedWindow *>(w.get())->title(), QString::fromUtf8(c.title));
        for (const auto &[box, text] : c.boxes) type(*w, box, text);
        static_cast<KindWindow *>(w.get())->save();
        EXPECT_EQ(w->result(), QDialog::Accepted) << qPrintable(f.messages.last());
        EXPECT_EQ(cashier->grid()->rowCount(), 1);   // the cashier refreshed
        const QString table = tableOf(c.side);
        const QString id = columnOf(c.side, "ID");
        for (const auto &[column, expected] : c.columns)
            EXPECT_EQ(value(QStringLiteral("select %1 from %2 order by %3 desc").arg(columnOf(c.side, column.toLatin1().constData()),
                                                                                     table, id)),
                      expected)
                << qPrintable(column);
        f.sql(*f.ctx.store, QStringLiteral("delete from ") + table);
    }
}

TEST_F(SettlementTest, ChequeSavedTwiceIsOneRowThenANewOne)
{
    SettlementContext sc = context(Side::Sale);
    Tfrm_receber_venda cashier(f.ctx, sc);
    std::unique_ptr<QDialog> w(cashier.kindWindow(QStringLiteral("CHEQUE")));
    auto &cheque = static_cast<Tfrm_receber_cheque &>(*w);
    EXPECT_EQ(cheque.title(), QStringLiteral("Recebimento em Cheque"));
    type(cheque, "edtEmitente", "JOSÉ PEREIRA");
    type(cheque, "edtBanco", "237");
    type(cheque, "edtAgencia", "0456");
    type(cheque, "edtConta", "12345-6");
    type(cheque, "edtNumeroCheque", "000101");
    type(cheque, "edtVencimento", "31/02/2027");
    type(cheque, "edtValor", "5.000,00");
    cheque.save();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Data inválida !"));
    EXPECT_EQ(count(QStringLiteral("FORMA_RECEBIMENTO")), 0);

    type(cheque, "edtVencimento", "28/02/2027");
    cheque.save();
    const QString id = cheque.findChild<QLineEdit *>(QStringLiteral("edtID"))->text();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(cheque.result(), 0);   // stays open
    EXPECT_EQ(value(QStringLiteral("select TFR_DESCRICAO_REBTO from FORMA_RECEBIMENTO")),
              QStringLiteral("Cheque Banco 237 Agencia 0456 Conta 12345-6 Número 000101 Vencimento 28/02/2027 Emitente JOSÉ PEREIRA"));
    type(cheque, "edtValor", "5.500,00");
    cheque.save();
    EXPECT_EQ(count(QStringLiteral("FORMA_RECEBIMENTO")), 1);
    EXPECT_EQ(value(QStringLiteral("select TFR_DESCRICAO_REBTO from FORMA_RECEBIMENTO")),
              QStringLiteral("Cheque Banco 237 Agencia 0456 Conta 12345-6 Número 000101 Vencimento 28/02/2027 Valor 5.500,00 "
                             "Emitente JOSÉ PEREIRA"));
    EXPECT_EQ(value(QStringLiteral("select TFR_ID from FORMA_RECEBIMENTO")), id);
    EXPECT_EQ(saleBalance(), reais(24500));
    EXPECT_EQ(cashier.balanceText(), QStringLiteral("24.500,00"));

    cheque.newCheque();
    EXPECT_TRUE(cheque.findChild<QLineEdit *>(QStringLiteral("edtID"))->text().isEmpty());
    EXPECT_EQ(cheque.findChild<QLineEdit *>(QStringLiteral("edtBanco"))->text(), QStringLiteral("237"));
    type(cheque, "edtNumeroCheque", "000102");
    type(cheque, "edtVencimento", "31/03/2027");
    cheque.save();
    EXPECT_EQ(count(QStringLiteral("FORMA_RECEBIMENTO")), 2);
    EXPECT_EQ(cashier.grid()->rowCount(), 2);
}

TEST_F(SettlementTest, ChecksOfTheKindWindowsInOrder)
{
    SettlementContext sc = context(Side::Sale);
    Tfrm_receber_venda cashier(f.ctx, sc);
    struct Step {
        const char *box;
        const char *text;
        const char *message;   // shown by the next "Salvar"; empty: saved
    };
    const QList<QPair<const char *, QList<Step>>> windows = {
        {"DINHEIRO", {{"edtValor", "", "Favor preencher o campo Valor!"}, {"edtValor", "ABC", "Favor preencher o campo Valor!"}}},
        {"OUTROS",
         {{"edtValor", "", "Favor preencher o campo Tipo!"},
          {"cbTipo", "OUTROS", "Favor preencher o campo Valor!"},
          {"edtValor", "10,00", "Favor preencher o campo Descreva a Transação !"},
          {"memDescricao", "   ", "Favor preencher o campo Descreva a Transação !"}}},
        {"DOC", {{"edtValor", "10,00", "Data inválida !"}, {"edtData", "1/1/2027", "Data inválida !"}}},
        {"FINANCIAMENTO", {{"edtValorFinanciado", "", "Favor preencher o campo Valor!"}, {"edtValorFinanciado", "1,00", "Data inválida !"}}},
        {"PROMISSORIA",
         {{"edtValorParcelar", "", "Favor informar o valor a parcelar !"},
          {"edtValorParcelar", "100,00", "Favor preencher o campo Data !"},
          {"edtVencimento", "31/01/2025", "Favor preencher o campo Quantidade de Parcelas !"},
          {"edtQtdeParcelas", "0", "Favor preencher o campo Quantidade de Parcelas !"}}},
    };
    for (const auto &[kind, steps] : windows) {
        SCOPED_TRACE(kind);
        std::unique_ptr<QDialog> w(cashier.kindWindow(QString::fromLatin1(kind)));
        for (const Step &s : steps) {
            type(*w, QString::fromLatin1(s.box), QString::fromUtf8(s.text));
            const qsizetype before = f.messages.shown.size();
            static_cast<KindWindow *>(w.get())->save();
            ASSERT_EQ(f.messages.shown.size(), before + 1) << s.box;
            EXPECT_EQ(f.messages.last(), QString::fromUtf8(s.message));
        }
    }
    EXPECT_EQ(count(QStringLiteral("FORMA_RECEBIMENTO")), 0);
}

TEST_F(SettlementTest, InstallmentsInWholeCentsDueMonthly)
{
    SettlementContext sc = context(Side::Sale);
    Tfrm_receber_venda cashier(f.ctx, sc);
    std::unique_ptr<QDialog> w(cashier.kindWindow(QStringLiteral("PROMISSORIA")));
    auto *installment = w->findChild<QLineEdit *>(QStringLiteral("edtValorParcela"));
    type(*w, "edtValorParcelar", "200,00");
    type(*w, "edtQtdeParcelas", "3");
    EXPECT_EQ(installment->text(), QStringLiteral("66,66"));
    type(*w, "edtValorParcelar", "100,00");   // follows the value too
    EXPECT_EQ(installment->text(), QStringLiteral("33,33"));
    type(*w, "edtVencimento", "31/01/2025");
    static_cast<KindWindow *>(w.get())->save();
    EXPECT_EQ(w->result(), QDialog::Accepted);

    data::Transaction t(*f.ctx.store);
    data::Query q(t, QStringLiteral("select TFR_TIPO_REBTO, TFR_DESCRICAO_REBTO, TFR_VLR_RECTO, TFR_QTDE_PARCELA_REBTO, TFR_VENCIMENTO "
                                    "from FORMA_RECEBIMENTO order by TFR_ID"));
    q.exec();
    const QList<QPair<qint64, QDate>> expected = {{3333, QDate(2025, 1, 31)}, {3333, QDate(2025, 2, 28)}, {3334, QDate(2025, 3, 31)}};
    for (int k = 0; k < expected.size(); ++k) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(QStringLiteral("TFR_TIPO_REBTO")), QStringLiteral("PROMISSORIA"));
        EXPECT_EQ(q.money(QStringLiteral("TFR_VLR_RECTO")), Money::fromCents(expected[k].first));
        EXPECT_EQ(q.integer(QStringLiteral("TFR_QTDE_PARCELA_REBTO")), k + 1);
        EXPECT_EQ(q.date(QStringLiteral("TFR_VENCIMENTO")), expected[k].second);
        EXPECT_EQ(q.text(QStringLiteral("TFR_DESCRICAO_REBTO")),
                  QStringLiteral("PROMISSORIA - Vencimento ") + expected[k].second.toString(QStringLiteral("dd/MM/yyyy")));
    }
    EXPECT_FALSE(q.next());
    t.commit();
    EXPECT_EQ(cashier.totalText(), QStringLiteral("100,00"));
    EXPECT_EQ(saleBalance(), reais(29900));
}
