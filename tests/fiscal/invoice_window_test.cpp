// The invoice window's steps on real databases: the parameters, the
// recipient and vehicle steps, the checks of "Calcular", finalising, the
// ICMS flag, the unlock and the buttons of each moment; and the window
// itself on its boxes.

#include "fiscal/tfrm_nota_fiscal.h"
#include "invoice_fixture.h"
#include "tests/fixtures/qt_application.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

using namespace zol;
using fiscal::DetailButtons;
using fiscal::Invoice;
using fiscal::InvoiceEntry;
using test::money;

namespace {

// Fixture that joins gtest with test::InvoiceFixture, which supplies f (the context and the
// recorded messages) and the helpers parameters(), rows(), calculated() and finalised(). gtest
// builds a new fixture for each test, so each test starts with its own InvoiceEntry.
class InvoiceWindowTest : public ::testing::Test, public test::InvoiceFixture {
protected:
    void SetUp() override
    {
        // The shared Qt application is set up before the entry is opened, because the last test
        // builds real widgets and dialogs.
        test::application();
        entry.open();
    }
    // Counts NOTA_FISCAL rows by fetching every TNF_ID and taking the list size. Tests use it to
    // show that cancelled, failed or declined steps write nothing.
    int invoiceRows() { return rows(QStringLiteral("select TNF_ID from NOTA_FISCAL")).size(); }
    // Built from f.ctx. InvoiceFixture is a base class, so it is constructed before this member
    // and f is ready by then.
    InvoiceEntry entry{f.ctx};
};

} // namespace

TEST_F(InvoiceWindowTest, ParametersAreCheckedInOrderAndCancellingLeavesNoRow)
{
    // The seven DetailButtons flags right after open(). Later tests compare against the same
    // values to show the entry has fallen back to this state after an invoice is dropped.
    const DetailButtons opened{true, false, false, false, true, true, false};
    EXPECT_EQ(entry.buttons(), opened);
    EXPECT_EQ(entry.company().state, QStringLiteral("SP"));

    // Each case clears the field under test and, in four of the seven, also the next field in
    // check order. That shows the earlier check wins: clearing recordFunction and personType must
    // give the Função do Registro message, not the Tipo de Pessoa one.
    struct Case {
        void (*spoil)(fiscal::InvoiceParameters &);
        const char *message, *focus;
    } cases[] = {
        {[](auto &p) { p.recordFunction.clear(), p.personType.clear(); }, "Favor preencher a Função do Registro !", "rgFuncaoRegistro"},
        {[](auto &p) { p.personType.clear(), p.model.clear(); }, "Favor preencher o Tipo de Pessoa !", "rgTipoPessoa"},
        {[](auto &p) { p.icmsSituation.clear(), p.origin.clear(); }, "Favor preencher o campo Situação Tributária !", "cbSituacaoTributaria"},
        {[](auto &p) { p.origin.clear(); }, "Favor preencher o campo Origem da Mercadoria !", "cbOrigemMercadoria"},
        {[](auto &p) { p.model.clear(), p.series.clear(); }, "Favor preencher o campo Modelo da NF !", "edtModelo"},
        {[](auto &p) { p.series.clear(); }, "Favor preencher o campo Série da NF !", "edtSerie"},
        {[](auto &p) { p.ieIndicator.clear(); }, "Favor informar o indicador de IE destinatário !", "cbIndicadorIe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Every case starts and cancels its own new invoice, so a failed apply in one case cannot
        // carry into the next.
        entry.startNew();
        fiscal::InvoiceParameters p = parameters();
        c.spoil(p);
        EXPECT_FALSE(entry.applyParameters(p));
        // Messages hold accented text and are read as UTF-8. Focus values are plain widget object
        // names.
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(entry.focus(), QString::fromLatin1(c.focus));
        entry.cancelNew();
    }
    // After seven cancelled starts no invoice is held and the table is still empty.
    EXPECT_FALSE(entry.hasInvoice());
    EXPECT_EQ(invoiceRows(), 0);

    entry.startNew();
    fiscal::InvoiceParameters p = parameters();
    // Non-default values are set here so that the checks below show each one reaching the invoice.
    p.origin = QStringLiteral("0 - NACIONAL");
    p.icmsSituation = QStringLiteral("20 - COM REDUÇÃO DE BASE DE CÁLCULO");
    p.personType = QStringLiteral("J");
    p.ownerName = QStringLiteral("JOÃO BAIEIRO");
    p.purpose = fiscal::purposeItems().at(3);
    ASSERT_TRUE(entry.applyParameters(p));
    const Invoice &inv = entry.invoice();
    EXPECT_EQ(inv.taxSituation, QStringLiteral("020"));
    EXPECT_EQ(inv.purpose, QStringLiteral("4"));
    EXPECT_EQ(inv.recipientIeIndicator, QStringLiteral("9"));
    EXPECT_EQ(inv.consigned, QStringLiteral("1"));
    EXPECT_EQ(inv.ownerName, QStringLiteral("JOÃO BAIEIRO"));
    EXPECT_EQ(inv.itemisesIcms, QStringLiteral("S"));
    EXPECT_EQ(inv.issuerCnpj, test::AppFixture::kCnpj);
    // Person type "J" gives an edit mask with fourteen digit slots in CNPJ layout.
    EXPECT_EQ(entry.documentMask(), QStringLiteral("00\\.000\\.000\\/0000\\-00;0;_"));
    // A successful apply changes the button set away from the opened one and moves focus to the
    // nature combo, the next step.
    EXPECT_EQ(entry.buttons(), (DetailButtons{true, false, false, true, false, false, true}));
    EXPECT_EQ(entry.focus(), QStringLiteral("cbNatureza"));
    // Cancelling even after a successful apply leaves the table empty.
    entry.cancelNew();
    EXPECT_EQ(invoiceRows(), 0);
}

TEST_F(InvoiceWindowTest, RecipientAndVehicleSteps)
{
    entry.startNew();
    ASSERT_TRUE(entry.applyParameters(parameters()));
    // Choosing nature 5102 fills the note type and observation text, while the date fields stay
    // disabled.
    entry.chooseNature(5102, true);
    EXPECT_EQ(entry.invoice().noteType, QStringLiteral("1"));
    EXPECT_EQ(entry.invoice().observation, QStringLiteral("VEICULO USADO"));
    EXPECT_FALSE(entry.datesEnabled());

    // 11 characters are a CPF, 14 a CNPJ; a wrong one keeps the focus
    EXPECT_FALSE(entry.recipientLeft(QStringLiteral("529.982.247-24")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("CPF não confere, favor conferir !"));
    EXPECT_EQ(entry.focus(), QStringLiteral("edtCpfCnpj"));
    // Fourteen digits take the CNPJ check, which fails with its own message.
    EXPECT_FALSE(entry.recipientLeft(QStringLiteral("11.444.777/0001-62")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("CNPJ não confere, favor conferir !"));

    // A CPF that passes its check and belongs to a stored customer fills the recipient, address,
    // dates, rate and invoice number in one step.
    ASSERT_TRUE(entry.recipientLeft(QStringLiteral("529.982.247-25")));
    const Invoice &inv = entry.invoice();
    // The stored name is longer than 60 characters. The check only asks that what was kept is a
    // prefix of it.
    EXPECT_EQ(inv.recipientName.size(), 60);   // cut to the column
    EXPECT_TRUE(QStringLiteral("JOSÉ DA SILVA XAVIER DE ALBUQUERQUE MARANHÃO CAVALCANTI FILHO NETO").startsWith(inv.recipientName));
    EXPECT_EQ(inv.state, QStringLiteral("SP"));
    EXPECT_EQ(inv.phone, QStringLiteral("11988887777"));
    EXPECT_EQ(inv.cityCode, QStringLiteral("3550308"));
    EXPECT_EQ(inv.stateCode, QStringLiteral("35"));
    EXPECT_EQ(inv.streetNumber, QStringLiteral("45"));
    EXPECT_EQ(inv.emissionDate, QDate(2026, 12, 12));
    EXPECT_EQ(inv.exitTime, QStringLiteral("10:00:00"));
    EXPECT_EQ(inv.icmsRate, 18.0);
    // Number "1" is given while NOTA_FISCAL is empty. The window test later gets "2" once one row
    // is stored.
    EXPECT_EQ(inv.number, QStringLiteral("1"));
    EXPECT_EQ(entry.focus(), QStringLiteral("edtPlaca"));

    // the finder chose no ficha: the plate is cleared
    EXPECT_FALSE(entry.plateLeft(QStringLiteral("ABC-1234"), [](const QString &) { return 0; }));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor digitar a placa do automóvel !"));
    // The failed plate step also empties the invoice's plate field.
    EXPECT_TRUE(inv.plate.isEmpty());
    QString asked;
    // The finder is called with the plate upper-cased and the dash removed: "abc-1234" reaches it
    // as "ABC1234".
    ASSERT_TRUE(entry.plateLeft(QStringLiteral("abc-1234"), [&](const QString &plate) {
        asked = plate;
        return 7;
    }));
    EXPECT_EQ(asked, QStringLiteral("ABC1234"));
    // The returned ficha is stored, and the vehicle data fills the description, the detail text
    // (which keeps the dashed plate), the NCM and a quantity of 1.
    EXPECT_EQ(inv.ficha, 7);
    EXPECT_EQ(inv.productDescription, QStringLiteral("VOLKSWAGEN GOL 1.0"));
    EXPECT_EQ(inv.productDetail, QStringLiteral("PLACA ABC-1234, ANO 2018/2019, COR PRATA, COMBUSTIVEL FLEX, CHASSI "
                                                "9BWAA05U0JP000001, RENAVAM 01122334455"));
    EXPECT_EQ(inv.ncm, QStringLiteral("87032100"));
    EXPECT_EQ(inv.quantity, 1);

    // an unknown vehicle ends the new invoice
    EXPECT_FALSE(entry.plateLeft(QStringLiteral("ZZZ9999"), {}));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Este automóvel não esta cadastrado, cadastre-o primeiro, a Nota Fiscal será encerrada !"));
    EXPECT_FALSE(entry.hasInvoice());
    // The buttons are back to the opened set.
    EXPECT_EQ(entry.buttons(), (DetailButtons{true, false, false, false, true, true, false}));

    // an unknown customer too
    entry.startNew();
    ASSERT_TRUE(entry.applyParameters(parameters()));
    // These eleven digits are a CPF with no stored customer, so the new invoice is closed and no
    // row is written.
    EXPECT_FALSE(entry.recipientLeft(QStringLiteral("11144477735")));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Este cliente não esta cadastrado, cadastre-o primeiro, a Nota Fiscal será encerrada !"));
    EXPECT_FALSE(entry.hasInvoice());
    EXPECT_EQ(invoiceRows(), 0);

    // a fixed-asset note skips the vehicle and opens the manual fields
    entry.startNew();
    fiscal::InvoiceParameters p = parameters();
    p.fixedAsset = true;
    ASSERT_TRUE(entry.applyParameters(p));
    // The manual fields stay disabled until the plate step has run.
    EXPECT_FALSE(entry.manualFieldsEnabled());
    // With fixedAsset set, any text is accepted as the plate without a finder, and the product
    // description is left empty to be typed.
    EXPECT_TRUE(entry.plateLeft(QStringLiteral("MAQUINA01"), {}));
    EXPECT_TRUE(entry.manualFieldsEnabled());
    EXPECT_TRUE(entry.invoice().productDescription.isEmpty());
}

TEST_F(InvoiceWindowTest, CalculateChecksAndCfopAgainstStates)
{
    // The fixture helper runs every step up to a successful Calcular with nature 5102, kCpf and a
    // unit value of 45000. The resulting status is "A", and Finalizar becomes available.
    calculated(entry, 5102, kCpf, "45000");
    EXPECT_EQ(entry.invoice().status, QStringLiteral("A"));
    EXPECT_EQ(entry.invoice().icmsValue, money("810"));
    EXPECT_TRUE(entry.buttons().finalizar);

    // Each check breaks exactly one part of a known-good calculated invoice, then expects
    // calculate() to refuse it, show the message and focus the named box.
    struct Case {
        const char *name;
        void (*spoil)(Invoice &);
        const char *message, *focus;
    } checks[] = {
        {"no CFOP", [](Invoice &i) { i.cfop = 0; }, "Favor preencher o campo CFOP !", "edtCfop"},
        {"no document", [](Invoice &i) { i.recipientDocument.clear(); }, "Favor preencher o campo CPF /CNPJ !", "edtCpfCnpj"},
        {"no plate", [](Invoice &i) { i.plate.clear(); }, "Favor preencher o campo Placa !", "edtPlaca"},
        {"no unit value", [](Invoice &i) { i.unitValue = {}; }, "Favor preencher o campo Valor Unitário !", "edtValorUnitario"},
        {"no mark", [](Invoice &i) { i.entryMark.clear(), i.exitMark.clear(); }, "Favor preencher o campo Entrada ou Saída da nota fiscal !", "edtEntrada"},
        {"no number", [](Invoice &i) { i.number.clear(); }, "Favor preencher o campo Número da Nota !", "edtNumeroNota"},
        {"no emission", [](Invoice &i) { i.emissionDate = {}; }, "Favor preencher o campo Data de Emissão !", "edtDataEmissao"},
        {"no exit date", [](Invoice &i) { i.movementDate = {}; }, "Favor preencher o campo Data Saída !", "edtDataSaida"},
        {"no time", [](Invoice &i) { i.exitTime = QStringLiteral("  :  :  "); }, "Favor preencher o campo Hora da Saída !", "edtHoraSaida"},
        {"return without key", [](Invoice &i) { i.purpose = QStringLiteral("4"); },
         "A finalidade desta nota e de devolução, \rfavor informar a nota de referência !", "edtBuscaChave"},
        {"no unit", [](Invoice &i) { i.unit.clear(); }, "Favor preencher o campo Unidade !", "edtUnidade"},
        {"no quantity", [](Invoice &i) { i.quantity = 0; }, "Favor preencher o campo Quantidade !", "edtQuantidade"},
        {"no item value", [](Invoice &i) { i.itemValue = {}; }, "Favor preencher o campo Valor Total !", "edtValorTotal"},
        {"implanted exit", [](Invoice &i) { i.implanted = QStringLiteral("S"); },
         "ERRO de preenchimento: nota implantada nao pode ser tipo SAIDA !", "cbNatureza"},
        // SP to SP under an interstate CFOP, SP to RJ under an internal one
        {"6102 inside SP", [](Invoice &i) { i.cfop = 6102; }, "CFOP (Natureza da Operacao) esta errado, favor corrigir !", "cbNatureza"},
        {"5102 to RJ", [](Invoice &i) { i.state = QStringLiteral("RJ"); }, "CFOP (Natureza da Operacao) esta errado, favor corrigir !", "cbNatureza"},
    };
    // A copy taken while the invoice is valid, restored before each case so that only the spoiled
    // field is wrong.
    const Invoice good = entry.invoice();
    for (const Case &c : checks) {
        SCOPED_TRACE(c.name);
        entry.invoice() = good;
        c.spoil(entry.invoice());
        EXPECT_FALSE(entry.calculate());
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(entry.focus(), QString::fromLatin1(c.focus));
    }
    // 6102 to RJ passes
    entry.invoice() = good;
    entry.invoice().cfop = 6102;
    entry.invoice().state = QStringLiteral("RJ");
    EXPECT_TRUE(entry.calculate()) << f.messages.last().toStdString();
    EXPECT_EQ(invoiceRows(), 0);   // nothing is written before Finalizar
}

TEST_F(InvoiceWindowTest, IcmsLabelIsKeptByTheCalculation)
{
    entry.startNew();
    ASSERT_TRUE(entry.applyParameters(parameters()));
    // Starting from empty, the label toggles to "N" and then "S". After the third click the flag
    // counts as set by hand.
    entry.invoice().itemisesIcms.clear();
    entry.clickIcmsLabel();
    EXPECT_EQ(entry.invoice().itemisesIcms, QStringLiteral("N"));
    entry.clickIcmsLabel();
    EXPECT_EQ(entry.invoice().itemisesIcms, QStringLiteral("S"));
    entry.clickIcmsLabel();
    EXPECT_TRUE(entry.icmsFlagByHand());
    // The nature and later steps run after the hand setting, so the test shows that calculate()
    // keeps the hand value against the CFOP's own choice.
    entry.chooseNature(5102, true);
    ASSERT_TRUE(entry.recipientLeft(kCpf));
    ASSERT_TRUE(entry.plateLeft(QStringLiteral("ABC1234"), [](const QString &) { return 7; }));
    entry.invoice().unitValue = money("45000");
    // unitValue is assigned directly, so the unit-value step is called by hand, as leaving the box
    // would do.
    entry.unitValueLeft();
    ASSERT_TRUE(entry.calculate());
    // the CFOP itemises ICMS, the hand said no
    EXPECT_EQ(entry.invoice().itemisesIcms, QStringLiteral("N"));
    EXPECT_TRUE(entry.invoice().icmsValue.isZero());
}

TEST_F(InvoiceWindowTest, FinaliseMarksTheFichaAndUnlockNeedsThePasswordBeforeSending)
{
    // The helper goes through Finalizar. Ficha 7 is then marked SIM in FICHA_AUTOMOVEL and the
    // window may close.
    finalised(entry, 5102, kCpf, "45000");
    EXPECT_EQ(entry.invoice().status, QStringLiteral("F"));
    EXPECT_EQ(entry.buttons(), (DetailButtons{true, false, true, false, true, true, false}));
    EXPECT_EQ(rows(QStringLiteral("select TFA_POSSUI_NFE from FICHA_AUTOMOVEL where TFA_ID = 7")), QStringList{QStringLiteral("SIM")});
    EXPECT_TRUE(entry.canClose());

    // declining a second invoice's finalising drops it
    calculated(entry, 5102, kCpf, "1000");
    // An open, calculated second invoice blocks closing with a message.
    EXPECT_FALSE(entry.canClose());
    EXPECT_EQ(f.messages.last(), QStringLiteral("A Nota Fiscal encotra-se aberta, favor finalizar antes de fechar !"));
    // A queued "no" answers finalize's confirmation. finalize() then returns false, drops the
    // second invoice and shows the stored first one again.
    f.messages.confirmAnswers.push_back(false);
    EXPECT_FALSE(entry.finalize());
    EXPECT_EQ(entry.buttons(), (DetailButtons{true, false, false, false, true, true, false}));
    // Only the first invoice's row exists, because the declined one was never written.
    EXPECT_EQ(invoiceRows(), 1);
    EXPECT_EQ(entry.invoice().status, QStringLiteral("F"));   // the finalised one again

    // A wrong password is refused. The configured service password then unlocks, enables all seven
    // flags and the manual fields, and puts the status back to "A".
    f.messages.passwordAnswers.push_back(QStringLiteral("errada"));
    EXPECT_FALSE(entry.unlock());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Acesso negado !"));
    f.messages.passwordAnswers.push_back(f.ctx.config.servicePassword);
    ASSERT_TRUE(entry.unlock());
    EXPECT_EQ(entry.buttons(), (DetailButtons{true, true, true, true, true, true, true}));
    EXPECT_TRUE(entry.manualFieldsEnabled());
    EXPECT_EQ(entry.invoice().status, QStringLiteral("A"));

    // once sent, the row must stay the authorised XML's
    for (const char *status : {"ENVIADA", "COMPLETA"}) {
        // Both sent states refuse unlocking with the same message.
        entry.invoice().nfeStatus = QString::fromLatin1(status);
        EXPECT_FALSE(entry.unlock());
        EXPECT_EQ(f.messages.last(), QStringLiteral("NF-e já transmitida, use Carta de Correção ou Cancelamento !"));
    }
}

TEST_F(InvoiceWindowTest, WindowShowsTheNewestInvoiceAndRunsTheSteps)
{
    finalised(entry, 5102, kCpf, "45000");
    // The window is built after a finalised invoice exists. It shows the newest row, id 1, with
    // the value formatted as "45.000,00".
    fiscal::Tfrm_nota_fiscal window(f.ctx);
    auto *id = window.findChild<QLineEdit *>(QStringLiteral("edtID"));
    EXPECT_EQ(id->text(), QStringLiteral("1"));
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("edtValorUnitario"))->text(), QStringLiteral("45.000,00"));
    // Calcular is disabled for a finalised invoice, while Novo stays enabled.
    EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("sbCalcular"))->isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("sbNovo"))->isEnabled());

    // the transmit tab opens for the finalised invoice
    window.tabs()->setCurrentIndex(1);
    EXPECT_EQ(window.tabs()->currentIndex(), 1);
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("sbGerarNfe"))->isEnabled());
    // For the finalised invoice, generating the NF-e is enabled and sending it is not yet.
    EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("sbEnviarNfe"))->isEnabled());

    // "&Novo" cancelled leaves the shown invoice and no new row
    window.setParametersRunner([](fiscal::Tfrm_parametros_nf &p) { p.cancel(); });
    window.novo();
    EXPECT_EQ(window.tabs()->currentIndex(), 0);
    EXPECT_EQ(id->text(), QStringLiteral("1"));
    EXPECT_EQ(invoiceRows(), 1);

    // a new invoice typed in the boxes
    window.setParametersRunner([](fiscal::Tfrm_parametros_nf &p) {
        EXPECT_EQ(p.findChild<QComboBox *>(QStringLiteral("cbSituacaoTributaria"))->currentIndex(), 2);
        EXPECT_EQ(p.findChild<QLineEdit *>(QStringLiteral("edtCst"))->text(), QStringLiteral("020"));
        p.confirm();
    });
    // The chooser stands in for picking a ficha and always returns 7.
    window.setFichaChooser([](const QString &) { return 7; });
    window.novo();
    // The new invoice has no id until it is stored.
    EXPECT_TRUE(id->text().isEmpty());
    auto *natures = window.findChild<QComboBox *>(QStringLiteral("cbNatureza"));
    // Each box is set and then its step method is called directly, mirroring the InvoiceEntry
    // calls of the earlier tests.
    natures->setCurrentIndex(natures->findText(QStringLiteral("VENDA DE MERCADORIA")));
    window.natureChosen();
    window.findChild<QLineEdit *>(QStringLiteral("edtCpfCnpj"))->setText(kCpf);
    window.recipientLeft();
    // The number is "2" because one row is already stored.
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("edtNumeroNota"))->text(), QStringLiteral("2"));
    window.findChild<QLineEdit *>(QStringLiteral("edtPlaca"))->setText(QStringLiteral("ABC1234"));
    window.plateLeft();
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("edtFicha"))->text(), QStringLiteral("7"));
    window.findChild<QLineEdit *>(QStringLiteral("edtValorUnitario"))->setText(QStringLiteral("30.000,00"));
    window.unitValueLeft();
    window.calcular();
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("edtStatus"))->text(), QStringLiteral("A"));
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("sbFinalizar"))->isEnabled());
    window.tabs()->setCurrentIndex(1);
    // The invoice is only calculated, so the tab switch is turned back to 0 with an access-denied
    // message.
    EXPECT_EQ(window.tabs()->currentIndex(), 0);
    EXPECT_EQ(f.messages.last(), QStringLiteral("Acesso negado, favor finalizar a nota fiscal !"));
    // A queued "yes" lets finalizar() store the second row.
    f.messages.confirmAnswers.push_back(true);
    window.finalizar();
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("edtStatus"))->text(), QStringLiteral("F"));
    EXPECT_EQ(invoiceRows(), 2);

    // "&Carimbo" and "&Buscar" open the stamp list (able to stamp this invoice) and the invoice search
    for (const char *button : {"sbCarimbo", "sbBuscar"}) {
        QString seen;
        bool canStamp = false;
        // Both buttons open modal dialogs whose exec blocks click(). A zero-delay timer queued
        // first runs inside that modal loop, records the dialog's object name and whether its
        // stamp button is enabled, then rejects it so click() returns. If no modal is active, seen
        // stays empty and the check below fails.
        QTimer::singleShot(0, [&] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen = modal->objectName();
                if (auto *stamp = modal->findChild<QPushButton *>(QStringLiteral("sbCarimbarNF"))) canStamp = stamp->isEnabled();
                modal->reject();
            }
        });
        // Each button is enabled first, because Qt ignores click() on a disabled button.
        window.findChild<QPushButton *>(QLatin1String(button))->setEnabled(true);
        window.findChild<QPushButton *>(QLatin1String(button))->click();
        EXPECT_EQ(seen, QString::fromLatin1(button) == QLatin1String("sbCarimbo") ? QStringLiteral("Tfrm_carimbo")
                                                                                 : QStringLiteral("Tfrm_busca_nota_fiscal"));
        if (seen == QLatin1String("Tfrm_carimbo")) EXPECT_TRUE(canStamp);
    }
    // Neither button fell back to the under-construction message.
    EXPECT_FALSE(f.messages.shown.contains(QStringLiteral("Janela em construção.")));
}
