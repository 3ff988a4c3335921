// The deal printouts on real databases: the sale window's proposal,
// negotiation and sale sheets, the envelope, the pennant, the stock list's
// report chooser and its five reports, read back from the PDF.

#include "common/money_text.h"
#include "tests/fixtures/report_output.h"
#include "ui/report_environment.h"
#include "tests/vehicles/vehicles_fixture.h"
#include "vehicles/deal_print_data.h"
#include "vehicles/tfrm_automovel_acessorio.h"
#include "vehicles/tfrm_estoque_local.h"
#include "vehicles/tfrm_ficha_auto.h"
#include "vehicles/tfrm_relatorios.h"
#include "vehicles/tfrm_saida_veiculo.h"
#include "vehicles/trel_anuncios.h"
#include "vehicles/trel_auditoria_vendas.h"
#include "vehicles/trel_flamula.h"
#include "vehicles/trel_listagem_veiculos.h"
#include "vehicles/trel_vendas_simplificado.h"
#include "vehicles/stock_model.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <functional>

using namespace zol;
using namespace zol::vehicles;

namespace {

// The buyer's document number, matching the CLIENTE row and the ficha's buyer column. The sale
// sheet prints it as stored, and the proposal prints it punctuated as 529.982.247-25.
const QString kBuyer = QStringLiteral("52998224725");

// The texts must come in this order (blanks folded).
void expectInOrder(const QString &printed, const QStringList &texts)
{
    // pdftotext gives the font's "fi" and "fl" ligatures as one character
    const QString text = QString(printed).replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl")).simplified();
    // This is the search start. Each text must be found at or after the end of the previous match,
    // and that is what enforces the order. A miss leaves it where it was, so the texts after a
    // missing one are still searched from the last hit and report their own results.
    qsizetype at = 0;
    for (const QString &t : texts) {
        const qsizetype found = text.indexOf(t, at);
        EXPECT_GE(found, 0) << t.toStdString() << "\n--- in ---\n" << text.toStdString();
        if (found >= 0) at = found + t.size();
    }
}

// Builds a stock-list row for the report tests. The cells are padded with empty strings up to
// StockColumnCount, so a caller can give only the leading columns and still have every column
// index valid. The plate is copied from the ColPlaca cell.
StockRow stockRow(qint64 ficha, QStringList cells)
{
    StockRow r;
    r.ficha = ficha;
    while (cells.size() < StockColumnCount) cells << QString();
    r.cells = cells;
    r.plate = cells[ColPlaca];
    return r;
}

// Runs `action`, closing every report preview it opens; the number closed.
int closingPreviews(const std::function<void()> &action)
{
    int closed = 0;
    // The timer only fires while an event loop runs, such as the modal loop of a preview opened by
    // `action`. Each tick rejects whatever preview is the active modal widget and counts it. An
    // action that opens no preview gives 0.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
            ++closed;
            d->reject();
        }
    });
    timer.start(20);
    // The timer is local, so it stops and is destroyed when this returns, and it can't close
    // dialogs opened by later code.
    action();
    return closed;
}

// Seeds one company, one buyer, one salesman, one vehicle and ficha 7, already sold, with four
// expenses, two payments and one receipt. Every test reads these rows back through a printout or
// report.
class Printouts : public test::VehiclesTest {
protected:
    void SetUp() override
    {
        VehiclesTest::SetUp();
        f.addCompanyRow();
        // The program folder is the test's temporary folder. The printouts look for the logo there
        // and show a missing-logo message, which several tests count.
        f.ctx.config.programFolder = f.folder.path();
        // The legal name is set in the session's company record rather than in the table. The
        // chooser's audit report title shows it.
        f.ctx.session.companyRecord[QStringLiteral("TEP_RAZAOSOCIAL")] = QStringLiteral("LOJA TESTE LTDA");
        auto &db = *f.ctx.store;
        // The trade name comes out in the negotiation sheet's header.
        sql("update EMPRESA set TEP_NOME_FANTASIA = 'AUTO CENTRO'");
        // The buyer's phone, cell and CEP are stored as bare digits. The printouts format them,
        // for example '1234567890' becomes (12)3456-7890 and '12010000' becomes 12.010-000.
        f.sql(db, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_RG_IE, TCL_LOGRADOURO, TCL_NUMERO, TCL_BAIRRO, "
                                 "TCL_CIDADE, TCL_UF, TCL_CEP, TCL_FONE1, TCL_FONE3, TCL_EMAIL) values (:doc, 'JOÃO DA SILVA', "
                                 "'123456789', 'RUA A', 10, 'CENTRO', 'TAUBATÉ', 'SP', '12010000', '1234567890', '12987654321', "
                                 "'joao@mail.com')"),
              {{QStringLiteral("doc"), kBuyer}});
        sql("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_CARGO, TFC_ATIVO) values (1, 'CARLOS VENDEDOR', 'VENDEDOR', 'SIM')");
        sql("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_MODELO_FIPE, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR, "
            "TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_CHASSI, TAT_RENAVAN, TAT_KM, TAT_PRECO, TAT_MENSAGEM) values ('ABC1234', 'FIAT', "
            "'UNO MILLE', 'UNO MILLE 1.0', '2010', '2011', 'PRATA', 'FLEX', 'MANUAL', '9BD000000000001', '00123456789', '88000', "
            "32900, 'ÚNICO DONO')");
        // Ficha 7 has purchase 30000, sale 35500 and balance 500. The manual was delivered ('T')
        // and the spare key was not ('F'). TFA_TT_DESPESA starts at 0, so the Gerencia report's
        // recomputation of it shows up as a change.
        sql("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, TFA_TUTOR, "
            "TFA_VLR_COMPRA, TFA_VLR_VENDA, TFA_CPF_CHPJ_COMPRADOR, TFA_ID_VENDEDOR, TFA_DATA_VENDA, TFA_HORA_VENDA, "
            "TFA_SALDO_VENDA, TFA_OBS_SALDO_VENDA, TFA_FUNCIONARIO_VENDA, TFA_MANUAL_ENT_VENDA, TFA_OBS_MANUAL_VENDA, "
            "TFA_CHAVE_RESERVA_ENT_VENDA, TFA_OBS_CHAVE_RESERVA_VENDA, TFA_IPVA_VENDA, TFA_NOME, TFA_CPF_CNPJ, TFA_TT_DESPESA) "
            "values (7, 1, 'ABC1234', 'VENDIDO', 'VENDA', 'MARCOS', 30000, 35500, '52998224725', 1, '2026-12-10', '14:30', 500, "
            "'FINANCIAMENTO', 'ANA', 'T', 'NO PORTA-LUVAS', 'F', 'PERDIDA', 'PAGO', 'MARIA', '11144477735', 0)");
        // The undescribed 129.90 is counted along with 350 and 500, giving expenses of 979.90. The
        // 'IMPOSTOS' one, 1234.56, goes to taxes instead.
        for (const char *e : {"'LAVAGEM', 350", "NULL, 129.90", "'FUNILARIA', 500", "'IMPOSTOS', 1234.56"}) expense(7, e);
        // Two payments, 5000 and 30500, together equal the 35500 sale value.
        sql("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_PLACA, TFR_TIPO_REBTO, TFR_DESCRICAO_REBTO, TFR_VLR_RECTO) "
            "values (1, 7, 'ABC1234', 'DINHEIRO', 'ENTRADA EM DINHEIRO', 5000)");
        sql("insert into FORMA_RECEBIMENTO (TFR_ID, TFR_N_FICHA, TFR_PLACA, TFR_TIPO_REBTO, TFR_DESCRICAO_REBTO, TFR_VLR_RECTO) "
            "values (2, 7, 'ABC1234', 'FINANCIAMENTO', 'FINANCIAMENTO BANCO X', 30500)");
        sql("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO) values "
            "(1, 7, '2026-12-11', 'RECIBO DE VENDA ASSINADO', 'ANA')");
    }
    // Closes every top-level window and then delivers the pending deferred deletes, so widgets
    // marked delete-on-close are really destroyed before the next test builds its own.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void sql(const char *statement) { f.sql(*f.ctx.store, QString::fromUtf8(statement)); }
    void expense(int ficha, const char *descriptionAndValue)
    {
        // The id is static, so it keeps growing for the whole run. Adding 1000 × ficha spreads the
        // keys apart: the first call, for ficha 7, gets TDP_ID 7001. `descriptionAndValue` is
        // pasted raw into the VALUES list, so it must hold a quoted description or NULL, then a
        // comma and the amount.
        static int id = 0;
        f.sql(*f.ctx.store, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_DESCRICAO, TDP_VALOR) "
                                           "values (%1, %2, '2026-11-05', %3)")
                                .arg(++id + 1000 * ficha)
                                .arg(ficha)
                                .arg(QString::fromUtf8(descriptionAndValue)));
    }
    QString value(const QString &statement) { return VehiclesTest::value(*f.ctx.store, statement); }
    // Gives the sale window a FichaContext that matches the seeded ficha 7, its vehicle row and
    // the document holder stored in TFA_NOME.
    FichaContext context() const
    {
        FichaContext c;
        c.ficha = 7;
        c.plate = QStringLiteral("ABC1234");
        c.vehicle = VehicleInfo{QStringLiteral("FIAT"),   QStringLiteral("UNO MILLE"), QStringLiteral("2010"),
                                QStringLiteral("2011"),   QStringLiteral("PRATA"),     QStringLiteral("FLEX"),
                                QStringLiteral("00123456789"), QStringLiteral("9BD000000000001"), QStringLiteral("MANUAL"), {}};
        c.docName = QStringLiteral("MARIA");
        c.companyName = QStringLiteral("AUTO CENTRO");
        return c;
    }
    // Builds the chosen deal printout from the data and the report environment, prints it to PDF
    // and returns the text read back from the PDF.
    QString print(DealPrintout which, const DealPrintData &d)
    {
        return test::printToPdf(*makeDealPrintout(which, d, ui::reportEnvironment(f.ctx))).text();
    }
};

TEST_F(Printouts, NegotiationFiguresCountUndescribedExpensesAndMissingValues)
{
    struct Case {
        const char *name, *update, *purchase, *sale, *expenses, *taxes, *overall;
    } cases[] = {
        {"a sale with profit", nullptr, "30.000,00", "35.500,00", "979,90", "1.234,56", "3.285,54"},
        {"a loss", "update FICHA_AUTOMOVEL set TFA_VLR_VENDA = 31214.46", "30.000,00", "31.214,46", "979,90", "1.234,56", "-1.000,00"},
        {"no sale value counts 0", "update FICHA_AUTOMOVEL set TFA_VLR_VENDA = NULL", "30.000,00", ",00", "979,90", "1.234,56",
         "-32.214,46"},
    };
    // The cases share one database and their updates persist, so the case with no update must come
    // first. Overall is sale − purchase − expenses − taxes: 35500 − 30000 − 979.90 − 1234.56 =
    // 3285.54. A sale of 31214.46 gives −1000.00. A NULL sale counts as 0 and gives −32214.46, and
    // that zero prints as ",00".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.update) sql(c.update);
        // The data is read again after each update, so the figures follow the changed sale value.
        const DealPrintData d = dealPrintData(f.ctx, 7);
        EXPECT_EQ(formatMoney(d.expenses), QString::fromUtf8(c.expenses));
        EXPECT_EQ(formatMoney(d.taxes), QString::fromUtf8(c.taxes));
        EXPECT_EQ(formatMoney(d.overall()), QString::fromUtf8(c.overall));
        expectInOrder(print(DealPrintout::Negotiation, d),
                      {QStringLiteral("DADOS DA NEGOCIAÇÃO"), QStringLiteral("Valor da Compra ") + QString::fromUtf8(c.purchase),
                       QStringLiteral("Valor da Venda ") + QString::fromUtf8(c.sale),
                       QStringLiteral("Total Despesa ") + QString::fromUtf8(c.expenses),
                       QStringLiteral("Total Imposto ") + QString::fromUtf8(c.taxes),
                       QStringLiteral("Total Geral ") + QString::fromUtf8(c.overall),
                       QStringLiteral("Assinatura Vendedor / Ger Vendas")});
    }
    // a ficha without expenses or values prints zeros
    const DealPrintData none = dealPrintData(f.ctx, 99);
    // Ficha 99 has no row, yet the data comes back with zero totals and no error.
    EXPECT_EQ(none.overall(), Money());
    EXPECT_EQ(none.expenses, Money());
}

TEST_F(Printouts, SaleWindowPrintsWhatItShowsUnsavedEditsIncluded)
{
    Tfrm_saida_veiculo w(f.ctx, context());
    w.findChild<QPlainTextEdit *>(QStringLiteral("mmObservacoes"))->setPlainText(QStringLiteral("PNEUS NOVOS"));
    w.findChild<QCheckBox *>(QStringLiteral("cbChaveReserva"))->setChecked(true);
    // Takes the data from the window's widgets. The typed observations and checkbox states appear
    // in it even though nothing is saved, and the query just below confirms TFA_OBS_VENDA stays
    // empty.
    const DealPrintData d = w.printData();
    EXPECT_EQ(value(QStringLiteral("select TFA_OBS_VENDA from FICHA_AUTOMOVEL where TFA_ID = 7")), QString());

    // The spare key is checked in the window, so the sheet prints "Entregue" although the row
    // holds 'F'. The plate gains a hyphen, and the sale date and time print together.
    expectInOrder(print(DealPrintout::SaleSheet, d),
                  {QStringLiteral("FICHA DE VENDA"), QStringLiteral("Número 7"), QStringLiteral("DADOS DO VEÍCULO"),
                   QStringLiteral("Placa: ABC-1234"), QStringLiteral("FIAT UNO MILLE"), QStringLiteral("Ano: 2010/2011"),
                   QStringLiteral("Chassi: 9BD000000000001 Renavam: 00123456789"), QStringLiteral("10/12/2026 às 14:30h"),
                   QStringLiteral("INFORMAÇÕES DO CLIENTE"), QStringLiteral("JOÃO DA SILVA"),
                   QStringLiteral("CPF/CNPJ: 52998224725 RG/IE: 123456789"), QStringLiteral("RUA A n.10"),
                   QStringLiteral("Bairro CENTRO TAUBATÉ - SP - CEP 12.010-000"),
                   QStringLiteral("Fone/Cel. (12)3456-7890 / (12)98765-4321, Rádio"),
                   QStringLiteral("Documento do veículo em nome de:"), QStringLiteral("MARIA"),
                   QStringLiteral("Valor da Venda: R$35.500,00 - Saldo: R$500,00, FINANCIAMENTO"), QStringLiteral("ANA"),
                   QStringLiteral("Responsável pela Ficha"), QStringLiteral("Condições da entrega do veículo:"),
                   QStringLiteral("Manual : Entregue - NO PORTA-LUVAS"), QStringLiteral("Chave Reserva : Entregue - PERDIDA"),
                   QStringLiteral("IPVA: PAGO"), QStringLiteral("OBSERVAÇÕES DA VENDA"), QStringLiteral("PNEUS NOVOS"),
                   QStringLiteral("Forma de Pagamento e Recibo"), QStringLiteral("PAGAMENTO EFETUADO NAS SEGUINTES CONDIÇÕES"),
                   QStringLiteral("R$ 5.000,00 ENTRADA EM DINHEIRO"), QStringLiteral("R$ 30.500,00 FINANCIAMENTO BANCO X"),
                   QStringLiteral("INFORMAÇÕES DO RECIBO"), QStringLiteral("11/12/2026 ANA: RECIBO DE VENDA ASSINADO")});
    // Unchecking the manual changes only its state to "Não entregue"; the stored note still
    // follows.
    w.findChild<QCheckBox *>(QStringLiteral("cbManual"))->setChecked(false);
    EXPECT_TRUE(print(DealPrintout::SaleSheet, w.printData()).simplified().contains(QStringLiteral("Manual : Não entregue - NO PORTA-LUVAS")));

    // the proposal: the sale's odometer when typed, else the vehicle's
    expectInOrder(print(DealPrintout::Proposal, d),
                  {QStringLiteral("Proposta de Compra de Veículo"), QStringLiteral("Número da Ficha: 7 VENDA"),
                   QStringLiteral("Vendedor: CARLOS VENDEDOR"), QStringLiteral("Data da Proposta: 10/12/2026 às 14:30h"),
                   QStringLiteral("DADOS DO CLIENTE"), QStringLiteral("Nome: JOÃO DA SILVA"), QStringLiteral("CPF/CNPJ: 529.982.247-25"),
                   QStringLiteral("E-mail: joao@mail.com"), QStringLiteral("CEP: 12.010-000"), QStringLiteral("Fone: (12)3456-7890"),
                   QStringLiteral("Celular: (12)98765-4321"), QStringLiteral("DESCRIÇÃO DO VEÍCULO"), QStringLiteral("Marca: FIAT"),
                   QStringLiteral("Ano/Mod: 2010/2011"), QStringLiteral("Placa: ABC-1234"), QStringLiteral("Km: 88000"),
                   QStringLiteral("Valor Total da Venda: R$ 35.500,00"), QStringLiteral("CONDIÇÕES DE PAGAMENTO"),
                   QStringLiteral("R$ 5.000,00 ENTRADA EM DINHEIRO"), QStringLiteral("OBSERVAÇÕES"), QStringLiteral("PNEUS NOVOS"),
                   QStringLiteral("Assinatura do Cliente"), QStringLiteral("Assinatura Vendedor / Ger Vendas")});
    // Two sale sheets and one proposal have been printed by now, yet the missing-logo message was
    // shown only once.
    EXPECT_EQ(f.messages.shown.count(QStringLiteral("Logomarca não encontrada, contacte o Varno !")), 1);
    // A typed odometer replaces the vehicle's stored 88000 on the proposal.
    w.findChild<QLineEdit *>(QStringLiteral("edtKm"))->setText(QStringLiteral("88500"));
    EXPECT_TRUE(print(DealPrintout::Proposal, w.printData()).simplified().contains(QStringLiteral("Km: 88500")));

    // The negotiation sheet shows the trade name, the situation from TFA_GRUPO and the saved
    // payment rows, together with the unsaved observations.
    expectInOrder(print(DealPrintout::Negotiation, d),
                  {QStringLiteral("FICHA DE NEGOCIAÇÃO"), QStringLiteral("AUTO CENTRO"), QStringLiteral("Número da Ficha: 7"),
                   QStringLiteral("Situação: VENDA"), QStringLiteral("DADOS DO CLIENTE"), QStringLiteral("DESCRIÇÃO DO VEÍCULO"),
                   QStringLiteral("OBSERVAÇÕES"), QStringLiteral("PNEUS NOVOS"), QStringLiteral("Data da Venda: 10/12/2026"),
                   QStringLiteral("Vendedor: CARLOS VENDEDOR"), QStringLiteral("CONDIÇÕES DE PAGAMENTO"),
                   QStringLiteral("R$ 30.500,00 FINANCIAMENTO BANCO X"), QStringLiteral("DADOS DA NEGOCIAÇÃO")});
}

TEST_F(Printouts, ButtonsOpenThePreviews)
{
    {
        Tfrm_saida_veiculo w(f.ctx, context());
        // Each of the three sale-window buttons must open exactly one preview.
        for (const char *name : {"sbProposta", "sbNegociacao", "sbFichaVenda"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(closingPreviews([&] { w.findChild<QPushButton *>(QLatin1String(name))->click(); }), 1);
        }
    }
    {
        StockSelection s{7, QStringLiteral("ABC1234"), false};
        // The vehicle sheet opened on ficha 7. Its envelope prints the tutor, MARCOS, under
        // "Possessor".
        Tfrm_ficha_auto sheet(f.ctx, s);
        EXPECT_EQ(closingPreviews([&] { sheet.findChild<QPushButton *>(QStringLiteral("sbEnvelope"))->click(); }), 1);
        const QString text = test::printToPdf(*sheet.envelopePrintout()).text();
        expectInOrder(text, {QStringLiteral("FICHA"), QStringLiteral("PLACA"), QStringLiteral("7"), QStringLiteral("ABC-1234"),
                             QStringLiteral("Grupo"), QStringLiteral("VENDA"), QStringLiteral("Veículo"), QStringLiteral("FIAT UNO MILLE"),
                             QStringLiteral("Ano: 2010/2011"), QStringLiteral("Cor: PRATA"), QStringLiteral("Combustível: FLEX"),
                             QStringLiteral("Câmbio: MANUAL"), QStringLiteral("Chassi: 9BD000000000001"),
                             QStringLiteral("Renavam: 00123456789"), QStringLiteral("Possessor"), QStringLiteral("MARCOS")});
    }
    {
        // The accessories window's print button must also open exactly one preview.
        Tfrm_automovel_acessorio acc(f.ctx, QStringLiteral("ABC1234"));
        EXPECT_EQ(closingPreviews([&] { acc.findChild<QPushButton *>(QStringLiteral("sbImprimir"))->click(); }), 1);
    }
    // None of these buttons may lead to the under-construction message.
    EXPECT_FALSE(f.messages.shown.contains(QStringLiteral("Janela em construção.")));
}

TEST_F(Printouts, PennantCaptionsAndSquares)
{
    Tfrm_automovel_acessorio w(f.ctx, QStringLiteral("ABC1234"));
    w.checkBox(1)->setChecked(true);    // first row, left column
    w.checkBox(39)->setChecked(true);   // last row, right column
    // All 39 captions and the vehicle details must fit on a single pennant page, which the square
    // sampling below relies on.
    const auto printed = test::printToPdf(*w.pennantPrintout());
    ASSERT_EQ(printed.pdfPageCount(), 1);
    expectInOrder(printed.text(), {QStringLiteral("MAR"), QStringLiteral("AUTOMOVEL: FIAT UNO MILLE 1.0"), QStringLiteral("Ano: 2010/2011"),
                                   QStringLiteral("COMBUSTÍVEL: FLEX"), QStringLiteral("PLACA: ABC-1234"), QStringLiteral("KM: 88000"),
                                   QStringLiteral("Cambio: MANUAL"), QStringLiteral("R$ 32.900,00"), QStringLiteral("ÚNICO DONO")});
    // The PDF text is simplified here, so the double blanks that caption(7) returns come out
    // folded into single blanks.
    const QString text = printed.text().simplified();
    // The ficha's tutor appears on the envelope but not on the pennant.
    EXPECT_FALSE(text.contains(QStringLiteral("MARCOS")));
    for (const char *caption : {"AIR BAG DO MOTORISTA", "BCO. MOTO C/ AJUSTE DE ALT.", "BCO. DIANT. C/ AQUECIMENTO",
                                "CONTROLE AUTO DE VELOCIDADE", "VOLANTE C/ REG. DE ALTURA", "VIDROS ELÉTRICOS"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_FALSE(text.contains(QStringLiteral("VOLANTE COM REGULAGEM")));
    EXPECT_EQ(Trel_flamula::caption(7), QStringLiteral("BCO.  MOTO C/  AJUSTE DE ALT."));
    // The pennant's missing-logo wording differs from the deal printouts', and it is the only
    // message shown.
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Logomarca não encontrada, contacte o suporte do ZOL !")});

    // the squares: page at 72 dpi, the centre of each square sampled
    const QString base = QDir(QFileInfo(printed.pdfPath).absolutePath()).filePath(QStringLiteral("flamula"));
    // Renders the single page to one PNG at 72 dpi next to the PDF; pdftoppm must be installed and
    // must exit with 0.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                                             QStringLiteral("-singlefile"), printed.pdfPath, base}),
              0);
    const QImage page(base + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // mm is pixels per millimetre, 72 / 25.4 ≈ 2.835. Squares 0–19 form the left column and 20–38
    // the right, which is offset 97 mm, with each row 8.6 mm lower. For index 38 (row 18): x =
    // 109.5 mm → 310 px and y = 10 + 98 + 154.8 + 3 = 265.8 mm → 753 px. Checkbox numbers start at
    // 1 and squares at 0, so checkBox(39) is square 38.
    auto squareCentre = [&](int index) {
        const double mm = 72 / 25.4;
        const double x = 10 + (index < 20 ? 0 : 97) + 2.5, y = 10 + 98 + (index < 20 ? index : index - 20) * 8.6 + 3;
        return page.pixelColor(int(x * mm), int(y * mm)).lightness();
    };
    // A lightness below 60 means a filled square and above 200 a blank one. Each ticked square is
    // checked next to an unticked neighbour.
    EXPECT_LT(squareCentre(0), 60);     // AIR BAG DO MOTORISTA, ticked
    EXPECT_GT(squareCentre(1), 200);    // AIR BAG DUPLO, not ticked
    EXPECT_LT(squareCentre(38), 60);    // VOLANTE ..., ticked
    EXPECT_GT(squareCentre(37), 200);   // VIDROS ELÉTRICOS, not ticked
}

TEST_F(Printouts, ListingAbbreviatesAndSimplifiedSalesCountsDays)
{
    // Three rows: two sold with values, and ficha 9 with no sale date, no value and no days.
    const QList<StockRow> rows = {
        stockRow(7, {"7", "ABC1234", "FIAT", "UNO MILLE", "2010", "2011", "PRATA", "FLEX", "88000", "MAN", "AR, DH", "32.900,00",
                     "VENDA", "MARCOS", "AUTO CENTRO", "PATIO", "28/01/2024", "02/03/2024", "34", "VENDIDO", "", "", "35.500,00"}),
        stockRow(8, {"8", "DEF5678", "VW", "GOL", "2019", "2020", "BRANCO", "FLEX", "1000", "AUT", "", "50.000,00", "VENDA",
                     "JO", "AUTO CENTRO", "", "30/12/2023", "01/01/2024", "2", "VENDIDO", "", "", "1.000,55"}),
        stockRow(9, {"9", "GHI9012", "VW", "UP", "2021", "2021", "AZUL", "FLEX", "0", "", "", "", "VENDA", "", "", "", "05/05/2024",
                     "", "", "LIBERADO", "", "", ""}),
    };
    // The listing shortens years to "10/11", the gearbox "MAN" to "M" and "AUT" to "A", and the
    // tutor "MARCOS" to "MAR". The shorter "JO" is printed unchanged.
    expectInOrder(test::printToPdf(Trel_listagem_veiculos(rows, ui::reportEnvironment(f.ctx))).text(),
                  {QStringLiteral("Listagem de Veículos"), QStringLiteral("Total de registros: 3"), QStringLiteral("Modelo"),
                   QStringLiteral("A/M"), QStringLiteral("Cor"), QStringLiteral("Comb."), QStringLiteral("Km"), QStringLiteral("Placa"),
                   QStringLiteral("Cb"), QStringLiteral("Acessórios"), QStringLiteral("Vlr. Tabela"), QStringLiteral("Pos."),
                   QStringLiteral("UNO MILLE 10/11 PRATA FLEX 88000 ABC1234 M AR, DH 32.900,00 MAR"),
                   QStringLiteral("GOL 19/20 BRANCO FLEX 1000 DEF5678 A 50.000,00 JO"), QStringLiteral("UP 21/21")});

    struct Days {
        const char *entry, *sale;
        int dpp;
    } days[] = {{"28/01/2024", "02/03/2024", 34}, {"30/12/2023", "01/01/2024", 2}, {"05/05/2024", "", 0},
                {"", "01/01/2024", 0},            {"31/02/2024", "01/03/2024", 0}};
    // The first pair gives 3 days to the end of the entry month, 29 in February and 2 more, 34 in
    // all. A year-end crossing gives 2. A missing date or an impossible one (31/02) gives 0.
    for (const Days &d : days)
        EXPECT_EQ(Trel_vendas_simplificado::daysToSale(QLatin1String(d.entry), QLatin1String(d.sale)), d.dpp) << d.entry << d.sale;
    // The total adds only the sale values: 35500 + 1000.55 = 36500.55. Ficha 9 is still listed,
    // with DPP 0.
    expectInOrder(test::printToPdf(Trel_vendas_simplificado(rows, QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"),
                                                            ui::reportEnvironment(f.ctx)))
                      .text(),
                  {QStringLiteral("Relatório de vendas simplificado"), QStringLiteral("Total de registros: 3"),
                   QStringLiteral("Período de 01/01/2024 a 31/03/2024"), QStringLiteral("Entrada"), QStringLiteral("DPP"),
                   QStringLiteral("28/01/2024 UNO MILLE ABC1234 2010/2011 PRATA 02/03/2024 35.500,00 34"),
                   QStringLiteral("30/12/2023 GOL DEF5678 2019/2020 BRANCO 01/01/2024 1.000,55 2"),
                   QStringLiteral("05/05/2024 UP GHI9012 2021/2021 AZUL 0"), QStringLiteral("Total Vendas: R$ 36.500,55")});
}

TEST_F(Printouts, AuditAndAdvertsRunTheListsStatement)
{
    // Sets the location, an advert line holding a double blank and a suggested price. The update
    // has no WHERE, but ficha 7 is the only row at this point.
    sql("update FICHA_AUTOMOVEL set TFA_LOCAL = 'PATIO 2', TFA_LINHA_ANUNCIO = 'COMPLETO  IPVA PAGO', TFA_PRECO_SUGERIDO = 33900.5");
    // Ficha 8 only serves to prove that the list's condition keeps other fichas out of both
    // reports.
    sql("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO) values (8, 1, 'ZZZ9999', "
        "'LIBERADO', 'VENDA')");
    // Both reports run this same list statement, limited to ficha 7 by a bound parameter.
    StockQuery list;
    list.conditions << QStringLiteral("F.TFA_ID = :id");
    list.binds.insert(QStringLiteral("id"), 7);
    expectInOrder(test::printToPdf(Trel_auditoria_vendas(*f.ctx.store, list, QStringLiteral("LOJA TESTE LTDA"))).text(),
                  {QStringLiteral("Relatório das Vendas LOJA TESTE LTDA"), QStringLiteral("Marca"), QStringLiteral("Modelo"),
                   QStringLiteral("Placa"), QStringLiteral("Cor"), QStringLiteral("Chassi"), QStringLiteral("Local"),
                   QStringLiteral("Grupo"), QStringLiteral("FIAT UNO MILLE ABC-1234 PRATA 9BD000000000001 PATIO 2 VENDA"),
                   QStringLiteral("Total de registros: 1")});
    const QString adverts = test::printToPdf(Trel_anuncios(*f.ctx.store, list, ui::reportEnvironment(f.ctx))).text();
    // The advert prints the suggested price, 33900.5 as 33.900,50. expectInOrder folds the stored
    // double blank, so the blank rule is checked directly below.
    expectInOrder(adverts, {QStringLiteral("Anuncios"), QStringLiteral("Descrição da Publicação"),
                            QStringLiteral("FIAT UNO MILLE 10/11 PRATA FLEX COMPLETO IPVA PAGO"), QStringLiteral("R$ 33.900,50"),
                            QStringLiteral("Total de registros: 1")});
    EXPECT_FALSE(adverts.contains(QStringLiteral("ZZZ")));
    // This is the deal printouts' missing-logo wording. The audit report, built without a report
    // environment, adds no message.
    EXPECT_EQ(f.messages.shown, QStringList{QStringLiteral("Logomarca não encontrada, contacte o Varno !")});
    // blanks: one between parts, none for an empty part; a stored double blank stays
    EXPECT_EQ(Trel_anuncios::advertLine(QStringLiteral("VW"), QStringLiteral("GOL"), QStringLiteral("2019"), QStringLiteral("2020"),
                                        QString(), QStringLiteral("FLEX"), QStringLiteral("A  B")),
              QStringLiteral("VW GOL 19/20 FLEX A  B"));
}

TEST_F(Printouts, ChooserChecksTheLevelAndGerenciaTouchesListedFichasOnly)
{
    // Ficha 8 is outside the list. Its stored 777 must survive the Gerencia report, although it
    // has a 100 expense that a recomputation would count.
    sql("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, TFA_TT_DESPESA) values "
        "(8, 1, 'ZZZ9999', 'LIBERADO', 'VENDA', 777)");
    expense(8, "'PNEUS', 100");
    StockPrintInput input;
    input.list.conditions << QStringLiteral("F.TFA_ID = :id");
    input.list.binds.insert(QStringLiteral("id"), 7);
    // The rows are computed once with a fixed reference date and shared by every case; exactly one
    // row, ficha 7, is expected.
    input.rows = StockListLogic::runOn(*f.ctx.store, input.list, QDate(2026, 12, 12));
    ASSERT_EQ(input.rows.size(), 1);

    using Option = Tfrm_relatorios::Option;
    const QString denied = QStringLiteral("Sinto muito, você não tem permissão para acessar esta tela !");
    struct Case {
        const char *level;
        Option option;
        const char *expected;   // the report's title, or nullptr when refused
    } cases[] = {
        {"VISITANTE", Option::Vendedor, "Listagem de Veículos"},  {"VISITANTE", Option::Gerencia, nullptr},
        {"VISITANTE", Option::Diretoria, nullptr},               {"VISITANTE", Option::Anuncio, nullptr},
        {"VISITANTE", Option::VendasSimplificado, nullptr},      {"COLABORADOR", Option::Diretoria, "Relatório das Vendas LOJA TESTE LTDA"},
        {"COLABORADOR", Option::Anuncio, "Anuncios"},            {"ADMINISTRADOR", Option::VendasSimplificado, "Relatório de vendas simplificado"},
        {"ADMINISTRADOR", Option::Gerencia, "Custo do Veículo"},
    };
    // Each case builds a fresh stock window and a chooser as its child. The parent lives on the
    // stack, so both go away at the end of the iteration.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(int(c.option)));
        f.ctx.session.levelName = QLatin1String(c.level);
        // Clearing the messages makes the denial check apply to this case alone.
        f.messages.shown.clear();
        Tfrm_estoque_local parent(f.ctx);
        auto *w = new Tfrm_relatorios(f.ctx, input, &parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QStringList printed;
        // Captures the report that the chooser produces instead of opening its preview, so the
        // title can be read from the PDF.
        w->setOutput([&](const reports::Report &r) { printed << test::printToPdf(r).text(); });
        w->setOption(c.option);
        w->findChild<QPushButton *>(QStringLiteral("sbImprimir"))->click();
        if (!c.expected) {
            EXPECT_TRUE(printed.isEmpty());
            EXPECT_TRUE(f.messages.shown.contains(denied));
            continue;
        }
        ASSERT_EQ(printed.size(), 1);
        expectInOrder(printed[0], {QString::fromUtf8(c.expected)});
        EXPECT_FALSE(f.messages.shown.contains(denied));
        // The chooser stays open after every allowed report except VendasSimplificado, which
        // closes the chooser before printing.
        EXPECT_EQ(w->isVisible(), c.option != Option::VendasSimplificado);   // closed first
    }
    // "Gerencia" recomputed the listed ficha (4 expenses, "IMPOSTOS" included) and nothing else
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = 7")).toDouble(), 2214.46);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = 8")).toDouble(), 777.0);

    // an empty list: nothing written, the report printed
    sql("update FICHA_AUTOMOVEL set TFA_TT_DESPESA = NULL where TFA_ID = 7");
    // openReports builds the chooser from this window's list. With no rows listed, Gerencia must
    // leave the NULL set just above untouched, yet still open exactly one preview.
    Tfrm_estoque_local stock(f.ctx);
    Tfrm_relatorios *chooser = nullptr;
    EXPECT_EQ(closingPreviews([&] {
                  chooser = stock.openReports();
                  chooser->setOption(Option::Gerencia);
                  chooser->print();
              }),
              1);
    EXPECT_EQ(value(QStringLiteral("select TFA_TT_DESPESA from FICHA_AUTOMOVEL where TFA_ID = 7")), QString());
    // The empty list must not produce the report-failure message.
    EXPECT_FALSE(f.messages.shown.contains(QStringLiteral("Problemas com o relatório, contacte suporte ZOL !")));
}

} // namespace
