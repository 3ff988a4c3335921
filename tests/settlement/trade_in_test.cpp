// The trade-in vehicle: one transaction on the sale side (receipt, vehicle,
// new ficha, two history lines, balance), one payment row on the purchase
// side, the checks in order and the window's boxes.

#include "settlement/tfrm_caixa.h"
#include "settlement/tfrm_receber_veiculo.h"
#include "settlement/trade_in.h"
#include "tests/settlement/settlement_fixture.h"
#include "ui/grid.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

using namespace zol;
using namespace zol::settlement;
using zol::test::SettlementTest;
using Saved = vehicles::VehicleLogic::Saved;

namespace {

// A form that passes every check. The plate carries a dash, and the tests read it back from the
// database as ABC1234. Its value of 12.000,00 is what gets subtracted from the balance.
TradeInForm uno()
{
    TradeInForm f;
    vehicles::VehicleRecord &v = f.vehicle;
    v.plate = QStringLiteral("ABC-1234");
    v.make = QStringLiteral("FIAT");
    v.model = QStringLiteral("UNO");
    v.fipeModel = QStringLiteral("UNO MILLE 1.0");
    v.yearMade = QStringLiteral("2010");
    v.yearModel = QStringLiteral("2011");
    v.colour = QStringLiteral("BRANCA");
    v.fuel = QStringLiteral("FLEX");
    v.gearbox = QStringLiteral("MANUAL");
    v.chassis = QStringLiteral("9BD");
    v.renavam = QStringLiteral("123");
    v.ncm = QStringLiteral("87032100");
    f.km = QStringLiteral("98000");
    f.value = QStringLiteral("12.000,00");
    return f;
}

} // namespace

TEST_F(SettlementTest, TradeInOfAnUnknownPlateOpensItsFicha)
{
    SettlementContext sc = context(Side::Sale);
    Cashier cashier(f.ctx, sc);
    // The result converts to false on failure, and the reason is then the last message shown,
    // printed when the assertion fails.
    const auto r = TradeInLogic(cashier).save(uno());
    ASSERT_TRUE(r) << qPrintable(f.messages.last());
    EXPECT_EQ(r->vehicle, Saved::Inserted);
    // The new ficha is numbered after the sold one read in SetUp.
    EXPECT_GT(r->newFicha, ficha);

    // The receipt text lists make, model, both years, the plate without its dash, chassis and
    // renavam.
    EXPECT_EQ(value(QStringLiteral("select TFR_DESCRICAO_REBTO from FORMA_RECEBIMENTO")),
              QStringLiteral("AUTOMOVEL FIAT, UNO, Ano 2010/2011, Placa ABC1234, Chassi 9BD, Renavam 123"));
    // The receipt row belongs to the sold vehicle JKL3456 and its ficha, not to the vehicle coming
    // in.
    EXPECT_EQ(value(QStringLiteral("select TFR_TIPO_REBTO || '|' || TFR_PLACA || '|' || TFR_N_FICHA from FORMA_RECEBIMENTO")),
              QStringLiteral("AUTOMOVEL|JKL3456|%1").arg(ficha));
    EXPECT_EQ(value(QStringLiteral("select TAT_MARCA || '|' || TAT_MODELO || '|' || TAT_MODELO_FIPE || '|' || TAT_COR || '|' || "
                                   "TAT_NCM from AUTOMOVEL where TAT_PLACA = 'ABC1234'")),
              QStringLiteral("FIAT|UNO|UNO MILLE 1.0|BRANCA|87032100"));
    const QVariantMap id{{QStringLiteral("id"), r->newFicha}};
    // In the new ficha, the seller is the sale's buyer, the hour comes from the session (10:00),
    // the km comes from the form, and the row opens LIBERADO in group VENDA for company 1.
    EXPECT_EQ(value(QStringLiteral("select trim(TFA_PLACA) || '|' || TFA_CNPJ_CPF_VENDEDOR || '|' || TFA_HORA_COMPRA || '|' || TFA_KM_VENDA "
                                   "|| '|' || TFA_GRUPO || '|' || TFA_STATUS_FICHA || '|' || TFA_COD_EMPRESA from FICHA_AUTOMOVEL "
                                   "where TFA_ID = :id"),
                    id),
              QStringLiteral("ABC1234|%1|10:00|98000|VENDA|LIBERADO|1").arg(kBuyer));
    EXPECT_EQ(money(QStringLiteral("select TFA_VLR_COMPRA from FICHA_AUTOMOVEL where TFA_ID = :id"), id), reais(12000));
    // left(10) keeps only the date part of the stored value's text.
    EXPECT_EQ(value(QStringLiteral("select TFA_DATA_COMPRA from FICHA_AUTOMOVEL where TFA_ID = :id"), id).left(10),
              QStringLiteral("12/12/2026"));
    // The ENTRADA line sits on the incoming plate and the new ficha and names the sold vehicle.
    // The SAIDA line below sits on the sold ficha and names the incoming vehicle by its FIPE
    // model.
    EXPECT_EQ(value(QStringLiteral("select THC_DESCRICAO from HISTORICO where THC_ENTRADA_SAIDA = 'ENTRADA' and THC_PLACA = "
                                   "'ABC1234' and THC_N_FICHA = :id"),
                    id),
              QStringLiteral("ENTROU COMO FORMA DE PAGAMENTO DO VEICULO TOYOTA COROLLA XEI 2.0, Ano 2018/2019, Cor PRETA, Comb. "
                             "FLEX, Placa JKL3456 da Ficha %1")
                  .arg(ficha));
    EXPECT_EQ(value(QStringLiteral("select THC_DESCRICAO from HISTORICO where THC_ENTRADA_SAIDA = 'SAIDA' and THC_PLACA = "
                                   "'JKL3456' and THC_N_FICHA = :f"),
                    {{QStringLiteral("f"), ficha}}),
              QStringLiteral("NA VENDA ENTROU COMO FORMA DE PAGAMENTO O VEICULO FIAT UNO MILLE 1.0, Ano 2010/2011, Cor BRANCA, "
                             "Comb. FLEX, Placa ABC1234 da Ficha %1")
                  .arg(r->newFicha));
    // Exactly these two history lines are written, one per vehicle.
    EXPECT_EQ(count(QStringLiteral("HISTORICO")), 2);
    // 30000 minus 12000 gives 18000. The caller is told once, in display form.
    EXPECT_EQ(saleBalance(), reais(18000));
    EXPECT_EQ(balances, QStringList{QStringLiteral("18.000,00")});
}

TEST_F(SettlementTest, TradeInOfAKnownPlateWritesTheRegisterOnlyWhenChanged)
{
    // The stored row matches uno() field by field, and its price of 15000 is not a form field.
    f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_MODELO_FIPE, TAT_ANO_FABRICACAO, "
                                       "TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_CHASSI, TAT_RENAVAN, TAT_NCM, "
                                       "TAT_PRECO) values ('ABC1234', 'FIAT', 'UNO', 'UNO MILLE 1.0', '2010', '2011', 'BRANCA', "
                                       "'FLEX', 'MANUAL', '9BD', '123', '87032100', 15000)"));
    // a trigger makes every write of the register visible
    f.sql(*f.ctx.store, QStringLiteral("create table ESCRITAS (N INTEGER)"));
    // Every insert or update of AUTOMOVEL adds one row to ESCRITAS, so counting it counts register
    // writes.
    f.sql(*f.ctx.store, QStringLiteral("create trigger AUTOMOVEL_ESCRITA for AUTOMOVEL after insert or update as begin "
                                       "insert into ESCRITAS (N) values (1); end"));
    SettlementContext sc = context(Side::Sale);
    Cashier cashier(f.ctx, sc);
    TradeInForm form = uno();
    // A lower-case plate still finds the stored ABC1234.
    form.vehicle.plate = QStringLiteral("abc1234");
    auto r = TradeInLogic(cashier).save(form);
    ASSERT_TRUE(r) << qPrintable(f.messages.last());
    // The register is identical, so save reports No and the trigger never fired.
    EXPECT_EQ(r->vehicle, Saved::No);
    EXPECT_EQ(count(QStringLiteral("ESCRITAS")), 0);

    // Changing one field turns the second save into an update of the same row.
    form.vehicle.colour = QStringLiteral("PRATA");
    r = TradeInLogic(cashier).save(form);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->vehicle, Saved::Updated);
    EXPECT_EQ(count(QStringLiteral("ESCRITAS")), 1);
    EXPECT_EQ(value(QStringLiteral("select TAT_COR from AUTOMOVEL where TAT_PLACA = 'ABC1234'")), QStringLiteral("PRATA"));
    // The price stays at 15000: the update does not copy the trade-in value into TAT_PRECO.
    EXPECT_EQ(money(QStringLiteral("select TAT_PRECO from AUTOMOVEL where TAT_PLACA = 'ABC1234'")), reais(15000));
}

TEST_F(SettlementTest, TradeInOnThePurchaseSideIsOnePaymentRow)
{
    SettlementContext sc = context(Side::Purchase);
    Cashier cashier(f.ctx, sc);
    // The ficha count is taken before the save to prove the purchase side opens no new ficha.
    const qint64 fichas = count(QStringLiteral("FICHA_AUTOMOVEL"));
    const auto r = TradeInLogic(cashier).save(uno());
    ASSERT_TRUE(r);
    EXPECT_EQ(count(QStringLiteral("FORMA_PAGTO")), 1);
    EXPECT_EQ(value(QStringLiteral("select TFP_TIPO_PGTO || '|' || TFP_DESCRICAO_PGTO from FORMA_PAGTO")),
              QStringLiteral("AUTOMOVEL|AUTOMOVEL FIAT, UNO, Ano 2010/2011, Placa ABC1234"));
    EXPECT_EQ(count(QStringLiteral("FORMA_RECEBIMENTO")), 0);
    // Only SetUp's JKL3456 is registered. The incoming vehicle is not written on this side.
    EXPECT_EQ(count(QStringLiteral("AUTOMOVEL")), 1);
    EXPECT_EQ(count(QStringLiteral("FICHA_AUTOMOVEL")), fichas);
    EXPECT_EQ(count(QStringLiteral("HISTORICO")), 0);
    // 20000 minus 12000 gives 8000. The result starts from the context's 20.000,00, not from the
    // stored purchase balance of 0.
    EXPECT_EQ(purchaseBalance(), reais(8000));
}

TEST_F(SettlementTest, TradeInFailingAtTheLastWriteLeavesEverythingAsItWas)
{
    SettlementContext sc = context(Side::Sale);
    Cashier cashier(f.ctx, sc);
    // the sold ficha was deleted on another workstation: the balance finds no row
    f.sql(*f.ctx.store, QStringLiteral("delete from FICHA_AUTOMOVEL where TFA_ID = :id"), {{"id", ficha}});
    const QStringList tables = {QStringLiteral("FORMA_RECEBIMENTO"), QStringLiteral("AUTOMOVEL"), QStringLiteral("FICHA_AUTOMOVEL"),
                                QStringLiteral("HISTORICO")};
    QList<qint64> before;
    // Counts are taken per table before the save and compared after it.
    for (const QString &t : tables) before << count(t);
    // All four tables are unchanged afterwards, so receipt, vehicle, ficha and history are undone
    // together. An empty balances list shows the caller was never told a balance.
    EXPECT_FALSE(TradeInLogic(cashier).save(uno()));
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Erro no procedimento gravar saldo !\nNada foi gravado.")))
        << qPrintable(f.messages.last());
    for (int i = 0; i < tables.size(); ++i) EXPECT_EQ(count(tables[i]), before[i]) << qPrintable(tables[i]);
    EXPECT_TRUE(balances.isEmpty());
}

TEST_F(SettlementTest, TradeInChecksInOrder)
{
    SettlementContext sc = context(Side::Sale);
    Cashier cashier(f.ctx, sc);
    TradeInLogic logic(cashier);
    const TradeInForm full = uno();
    // f0 starts empty, and each step fills the field the previous message asked for. The messages
    // therefore prove both which check fails and the order of the checks.
    TradeInForm f0;
    struct Step {
        std::function<void(TradeInForm &)> fill;
        const char *message;
        const char *focus;
    };
    // Each step gives the field filled, the expected message, and the object name validate should
    // put in focus.
    const QList<Step> steps = {
        {[](TradeInForm &) {}, "Favor preencher o campo Placa !", "edtPlaca"},
        {[](TradeInForm &x) { x.vehicle.plate = QStringLiteral("AB1234"); }, "Placa inválida ! Use o formato ABC-1234 ou ABC1D23.",
         "edtPlaca"},
        {[&](TradeInForm &x) { x.vehicle.plate = full.vehicle.plate; }, "Favor preencher o campo Ano F !", "edtAnoF"},
        {[&](TradeInForm &x) { x.vehicle.yearMade = full.vehicle.yearMade; }, "Favor preencher o campo Ano M !", "edtAnoM"},
        {[&](TradeInForm &x) { x.vehicle.yearModel = full.vehicle.yearModel; }, "Favor preencher o campo Chassi !", "edtChassi"},
        {[&](TradeInForm &x) { x.vehicle.chassis = full.vehicle.chassis; }, "Favor preencher o campo Renavam !", "edtRenavam"},
        {[&](TradeInForm &x) { x.vehicle.renavam = full.vehicle.renavam; }, "Favor preencher o campo Valor de Entrada !",
         "edtValorEntrada"},
        {[&](TradeInForm &x) { x.value = full.value; }, "Favor preencher o campo NCM !", ""},
        {[&](TradeInForm &x) { x.vehicle.ncm = full.vehicle.ncm; }, "Favor preencher o campo Marca !", "cbMarca"},
        {[&](TradeInForm &x) { x.vehicle.make = full.vehicle.make; }, "Favor preencher o campo Combustível !", "cbCombustivel"},
        {[&](TradeInForm &x) { x.vehicle.fuel = full.vehicle.fuel; }, "Favor preencher o campo Câmbio !", "cbCambio"},
        {[&](TradeInForm &x) { x.vehicle.gearbox = full.vehicle.gearbox; }, "Favor preencher o campo Cor !", "cbCor"},
    };
    for (const Step &s : steps) {
        s.fill(f0);
        QString focus = QStringLiteral("?");
        EXPECT_FALSE(logic.validate(f0, &focus));
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(s.message));
        EXPECT_EQ(focus, QString::fromLatin1(s.focus));
    }
    // Once the colour is filled, validate passes; here it is called without a focus pointer.
    f0.vehicle.colour = full.vehicle.colour;
    EXPECT_TRUE(logic.validate(f0));

    // years: under 1901 is corrected, an empty box is left alone
    const qsizetype shown = f.messages.shown.size();
    EXPECT_TRUE(logic.checkYear(QString()));
    EXPECT_TRUE(logic.checkYear(QStringLiteral("1901")));
    EXPECT_EQ(f.messages.shown.size(), shown);
    // 1900 is refused with its own message.
    EXPECT_FALSE(logic.checkYear(QStringLiteral("1900")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor corrigir o ano !"));
}

TEST_F(SettlementTest, TradeInWindowShowsTheRegisteredVehicle)
{
    // a colour no longer offered stays as stored
    f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                       "TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_CHASSI, TAT_RENAVAN, TAT_NCM) values ('ABC1234', "
                                       "'FIAT', 'UNO', '2010', '2011', 'GRENA', 'FLEX', 'MANUAL', '9BD', '123', '87032100')"));
    SettlementContext sc = context(Side::Sale);
    // kindWindow hands back a dialog the test owns. The static_cast relies on the AUTOMOVEL kind
    // being a Tfrm_receber_veiculo.
    Tfrm_receber_venda cashier(f.ctx, sc);
    std::unique_ptr<QDialog> dialog(cashier.kindWindow(QStringLiteral("AUTOMOVEL")));
    auto &w = static_cast<Tfrm_receber_veiculo &>(*dialog);
    EXPECT_EQ(w.title(), QStringLiteral("Veículo que entra como parte de pagamento"));
    auto *colour = w.findChild<QComboBox *>(QStringLiteral("cbCor"));
    // The colour box is filled with 14 entries before any plate is loaded.
    EXPECT_EQ(colour->count(), 14);
    w.findChild<QLineEdit *>(QStringLiteral("edtPlaca"))->setText(QStringLiteral("ABC1234"));
    // loadPlate reads the stored row for the typed plate into both the boxes and form().
    w.loadPlate();
    EXPECT_EQ(colour->currentText(), QStringLiteral("GRENA"));
    EXPECT_EQ(w.form().vehicle.chassis, QStringLiteral("9BD"));
    EXPECT_EQ(w.form().vehicle.make, QStringLiteral("FIAT"));

    auto *year = w.findChild<QLineEdit *>(QStringLiteral("edtAnoF"));
    year->setText(QStringLiteral("1900"));
    // A refused year returns false and keeps the make box disabled until the year is corrected.
    EXPECT_FALSE(w.leaveYear(year));
    EXPECT_FALSE(w.findChild<QComboBox *>(QStringLiteral("cbMarca"))->isEnabled());
    year->setText(QStringLiteral("2010"));
    EXPECT_TRUE(w.leaveYear(year));
    EXPECT_TRUE(w.findChild<QComboBox *>(QStringLiteral("cbMarca"))->isEnabled());

    w.findChild<QLineEdit *>(QStringLiteral("edtValorEntrada"))->setText(QStringLiteral("9.000,00"));
    w.findChild<QLineEdit *>(QStringLiteral("edtKm"))->setText(QStringLiteral("120000"));
    // Accepting the dialog adds one grid row to the cashier. Its balance is 30.000,00 minus
    // 9.000,00, giving 21.000,00.
    w.save();
    EXPECT_EQ(w.result(), QDialog::Accepted) << qPrintable(f.messages.last());
    EXPECT_EQ(cashier.grid()->rowCount(), 1);
    EXPECT_EQ(cashier.balanceText(), QStringLiteral("21.000,00"));
}
