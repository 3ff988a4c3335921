// The purchase and sale of a ficha on real databases: the checks, saving and
// clearing, the lock of a recorded deal, the seller lookup, the web
// catalogue, the purchase sheet, and the windows with the deal sheet.

#include "app/login.h"
#include "app/tfrm_senha.h"
#include "commission/tfrm_busca_vendedor.h"
#include "settlement/tfrm_caixa.h"
#include "settlement/tfrm_contrato_cv.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "tests/fixtures/report_output.h"
#include "tests/vehicles/vehicles_fixture.h"
#include "ui/grid.h"
#include "vehicles/deal_side.h"
#include "vehicles/tfrm_entrada_veiculo.h"
#include "vehicles/tfrm_ficha_auto.h"
#include "vehicles/tfrm_saida_veiculo.h"
#include "vehicles/trel_ficha_compra.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using namespace zol;
using namespace zol::vehicles;
using Kind = DealSideLogic::Kind;
using Field = DealSideLogic::Field;

namespace {

// Documents of the two CLIENTE rows that SetUp inserts. complete() puts kBuyer on a sale and
// kSellerDoc on a purchase, and context() names kSellerDoc as the holder of the vehicle's
// document.
const QString kBuyer = QStringLiteral("52998224725");
const QString kSellerDoc = QStringLiteral("11144477735");

// Finds the child of type T named name anywhere below w. When no child matches, it records a
// non-fatal failure that names the object, and it still returns what findChild gave, which is null
// in that case.
template <class T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Every test starts from the same data: a company row, a buyer and a seller in CLIENTE, three
// employees, one vehicle, and ficha 7 in status RESERVADO with a purchase km. The asserts compare
// against this start to tell whether a call wrote anything.
class Deals : public test::VehiclesTest {
protected:
    void SetUp() override
    {
        VehiclesTest::SetUp();
        f.addCompanyRow();
        auto &db = *f.ctx.store;
        // One statement is shared by both customers. UF is fixed to 'SP' and every other column is
        // bound by name.
        const QString customer = QStringLiteral(
            "insert into CLIENTE (TCL_CPF_CNPJ, TCL_NOME, TCL_RG_IE, TCL_LOGRADOURO, TCL_NUMERO, TCL_BAIRRO, TCL_CIDADE, TCL_UF, "
            "TCL_CEP, TCL_FONE1) values (:doc, :nome, :rg, :rua, :num, :bairro, :cidade, 'SP', :cep, :fone)");
        f.sql(db, customer,
              {{QStringLiteral("doc"), kBuyer}, {QStringLiteral("nome"), QStringLiteral("JOÃO DA SILVA")},
               {QStringLiteral("rg"), QStringLiteral("123456789")}, {QStringLiteral("rua"), QStringLiteral("RUA A")},
               {QStringLiteral("num"), 10}, {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
               {QStringLiteral("cidade"), QStringLiteral("TAUBATÉ")}, {QStringLiteral("cep"), QStringLiteral("12010000")},
               {QStringLiteral("fone"), QStringLiteral("(12)3456-7890")}});
        // This second customer is the one a purchase loads by document, and the one whose name
        // context() expects on the vehicle's document.
        f.sql(db, customer,
              {{QStringLiteral("doc"), kSellerDoc}, {QStringLiteral("nome"), QStringLiteral("MARIA D'ÁVILA")},
               {QStringLiteral("rg"), QString()}, {QStringLiteral("rua"), QStringLiteral("RUA B")}, {QStringLiteral("num"), 20},
               {QStringLiteral("bairro"), QStringLiteral("VILA")}, {QStringLiteral("cidade"), QStringLiteral("JACAREÍ")},
               {QStringLiteral("cep"), QStringLiteral("12300000")}, {QStringLiteral("fone"), QString()}});
        // Three employees give the seller lookup one active seller (id 1), one inactive seller (id
        // 2) and one active employee who is not a seller (id 3).
        // SellerLookupTakesOnlyActiveSellers and the seller search in the sale window both rely on
        // exactly this mix.
        for (const char *row : {"1, 'CARLOS VENDEDOR', 'VENDEDOR', 'SIM'", "2, 'ANTIGO VENDEDOR', 'VENDEDOR', 'NÃO'",
                                "3, 'PATRÍCIA ESCRITÓRIO', 'AUXILIAR ADMINISTRATIVO', 'SIM'"})
            f.sql(db, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_CARGO, TFC_ATIVO) values (%1)")
                          .arg(QString::fromUtf8(row)));
        // The make, model, years, colour, chassis and renavam here match context(), so the windows
        // and the purchase sheet see the same vehicle whether they read it from the database or
        // from the context.
        f.sql(db, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                 "TAT_COR, TAT_CHASSI, TAT_RENAVAN) values ('ABC1234', 'FIAT', 'UNO MILLE', '2010', '2011', "
                                 "'PRATA', '9BD000000000001', '00123456789')"));
        // Ficha 7 starts as RESERVADO. The tests later read VENDIDO or LIBERADO from this column
        // to tell that a sale was saved or cleared.
        f.sql(db, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                 "TFA_KM_COMPRA) values (7, 1, 'ABC1234', 'RESERVADO', 'VENDA', '45000')"));
    }

    // Returns one column of ficha 7 as text. The tests read an empty QString as "not written" or
    // "cleared", for example the purchase value after clear().
    QString col(const QString &column)
    {
        return value(*f.ctx.store, QStringLiteral("select %1 from FICHA_AUTOMOVEL where TFA_ID = 7").arg(column));
    }

    // Builds a DealSide that passes every check for the given kind. Tests then spoil one or two
    // fields of it to reach a single refusal.
    static DealSide complete(Kind kind)
    {
        DealSide d;
        d.document = kind == Kind::Sale ? kBuyer : kSellerDoc;
        d.value = QStringLiteral("1.234,56");
        // Only the sale is checked for a seller, so a purchase leaves this field empty.
        d.sellerId = kind == Kind::Sale ? QStringLiteral("1") : QString();
        d.date = QStringLiteral("10/12/2026");
        d.time = QStringLiteral("14:30");
        d.manual = true;
        d.manualNote = QStringLiteral("NO PORTA-LUVAS");
        d.km = QStringLiteral("45100");
        d.remarks = QString(300, u'X');   // longer than the old 20-character column
        return d;
    }

    // The ficha, plate and vehicle fields mirror the rows from SetUp. docName and docDocument name
    // the second customer as the holder of the vehicle's document.
    FichaContext context() const
    {
        FichaContext c;
        c.ficha = 7;
        c.plate = QStringLiteral("ABC1234");
        c.vehicle.make = QStringLiteral("FIAT");
        c.vehicle.model = QStringLiteral("UNO MILLE");
        c.vehicle.yearMade = QStringLiteral("2010");
        c.vehicle.yearModel = QStringLiteral("2011");
        c.vehicle.colour = QStringLiteral("PRATA");
        c.vehicle.chassis = QStringLiteral("9BD000000000001");
        c.vehicle.renavam = QStringLiteral("00123456789");
        c.docName = QStringLiteral("MARIA D'ÁVILA");
        c.docDocument = kSellerDoc;
        return c;
    }

    // Puts the plate on Site_Veiculos in the registry database under the fixture company's CNPJ. A
    // sale's withdrawal from the catalogue can then be counted with catalogueRows().
    void postOnCatalogue()
    {
        f.sql(*f.ctx.registry, QStringLiteral("insert into Site_Veiculos (TAT_CNPJ_CPF, TAT_PLACA) values (:c, 'ABC1234')"),
              {{QStringLiteral("c"), test::AppFixture::kCnpj}});
    }
    // Counts the catalogue rows for the plate, returned as text ("1" or "0").
    QString catalogueRows()
    {
        return value(*f.ctx.registry, QStringLiteral("select count(*) from Site_Veiculos where TAT_PLACA = 'ABC1234'"));
    }
};

} // namespace

// Each case spoils a complete DealSide. save must then refuse, show exactly the expected message
// and report the field to focus. When two fields are spoiled, the message names the one checked
// first.
TEST_F(Deals, ChecksInOrderWithTheirMessageAndFocus)
{
    struct Case {
        Kind kind;
        // Mutates the otherwise complete side just before it is saved.
        std::function<void(DealSide &)> spoil;
        const char *message;
        Field focus;
    };
    // The order of the checks follows from the pairs. Document and value empty gives the customer
    // message, so the customer is checked before the value. Value and date empty gives the value
    // message. For a sale, seller and date empty gives the seller message. A value that parses to
    // zero (",00", "0,00") gets its own "valor da venda" message, on a purchase too. An impossible
    // date (31 February) and a time of "25:70" are refused like empty ones.
    const QList<Case> cases = {
        {Kind::Purchase, [](DealSide &d) { d.document.clear(); d.value.clear(); }, "Favor informar o cliente e depois salvar !",
         Field::Customer},
        {Kind::Purchase, [](DealSide &d) { d.value.clear(); d.date.clear(); }, "Favor informar o valor e depois salvar !", Field::Value},
        {Kind::Purchase, [](DealSide &d) { d.date.clear(); d.time.clear(); }, "Favor informar a data e depois salvar !", Field::Date},
        {Kind::Purchase, [](DealSide &d) { d.time.clear(); }, "Favor informar a hora e depois salvar !", Field::Time},
        {Kind::Purchase, [](DealSide &d) { d.value = QStringLiteral(",00"); }, "Favor informar o valor da venda e depois salvar !",
         Field::Value},
        {Kind::Purchase, [](DealSide &d) { d.date = QStringLiteral("31/02/2026"); }, "Favor informar a data e depois salvar !",
         Field::Date},
        {Kind::Purchase, [](DealSide &d) { d.time = QStringLiteral("25:70"); }, "Favor informar a hora e depois salvar !", Field::Time},
        {Kind::Sale, [](DealSide &d) { d.sellerId.clear(); d.date.clear(); }, "Favor informar o vendedor e depois salvar !",
         Field::Seller},
        {Kind::Sale, [](DealSide &d) { d.value = QStringLiteral("0,00"); }, "Favor informar o valor da venda e depois salvar !",
         Field::Value},
    };
    // A new DealSideLogic is made for each case, so no state carries from one case into the next.
    for (const Case &c : cases) {
        DealSideLogic logic(f.ctx, c.kind);
        DealSide d = complete(c.kind);
        c.spoil(d);
        Field focus = Field::None;
        // Passing true, as most calls here do, makes the time required.
        // SaleMarksSoldWithdrawsFromTheCatalogueAndClearingReleases saves with false and an empty
        // time, and that save succeeds.
        EXPECT_FALSE(logic.save(d, 7, QStringLiteral("ABC1234"), true, &focus)) << c.message;
        EXPECT_EQ(f.messages.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(focus, c.focus) << c.message;
    }
    // nothing was written
    EXPECT_EQ(col(QStringLiteral("TFA_VLR_COMPRA")), QString());
    EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("RESERVADO"));
}

TEST_F(Deals, PurchaseRoundTripWithTheLoginAndFlags)
{
    // The DealSide leaves the employee empty, so save fills it from this login and writes that
    // name with the row.
    f.ctx.session.userName = QStringLiteral("ana");
    DealSideLogic logic(f.ctx, Kind::Purchase);
    // upgradeTable runs before the first save. The 300-character remarks from complete() then come
    // back whole from load.
    logic.upgradeTable();
    DealSide d = complete(Kind::Purchase);
    // complete() leaves the balance empty, so the test sets one here to check that it survives the
    // round trip.
    d.balance = QStringLiteral("234,56");
    ASSERT_TRUE(logic.save(d, 7, QStringLiteral("ABC1234")));
    EXPECT_EQ(d.employee, QStringLiteral("ana"));   // empty employee: the session's login
    // The stored value is a plain decimal. "1.234,56" loses its thousands dot and the comma
    // becomes a point, giving 1234.56.
    EXPECT_EQ(col(QStringLiteral("TFA_VLR_COMPRA")), QStringLiteral("1234.56"));
    // Flags are stored as "T" or "F". The ticked manual gives "T"; the spare key, never set, gives
    // "F".
    EXPECT_EQ(col(QStringLiteral("TFA_MANUAL_ENTREGUE_COMPRA")), QStringLiteral("T"));
    EXPECT_EQ(col(QStringLiteral("TFA_CHAVE_RESERVA_ENT_COMPRA")), QStringLiteral("F"));
    EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("RESERVADO"));   // a purchase never changes it

    // load turns the stored value back into Brazilian format. It also finds the customer by
    // document, so kSellerDoc reads back as MARIA D'ÁVILA.
    const auto loaded = logic.load(7);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->value, QStringLiteral("1.234,56"));
    EXPECT_EQ(loaded->balance, QStringLiteral("234,56"));
    EXPECT_EQ(loaded->date, QStringLiteral("10/12/2026"));
    EXPECT_EQ(loaded->time, QStringLiteral("14:30"));
    EXPECT_EQ(loaded->employee, QStringLiteral("ana"));
    EXPECT_EQ(loaded->customer.name, QStringLiteral("MARIA D'ÁVILA"));
    EXPECT_EQ(loaded->remarks, d.remarks);
    EXPECT_TRUE(loaded->manual);
    EXPECT_FALSE(loaded->spareKey);
    EXPECT_TRUE(loaded->sameEntries(d));

    // "Limpar" with Yes: columns null, flags "F"
    ASSERT_TRUE(logic.clear(7));
    EXPECT_EQ(col(QStringLiteral("TFA_VLR_COMPRA")), QString());
    EXPECT_EQ(col(QStringLiteral("TFA_MANUAL_ENTREGUE_COMPRA")), QStringLiteral("F"));
    EXPECT_EQ(col(QStringLiteral("TFA_CNPJ_CPF_VENDEDOR")), QString());
}

TEST_F(Deals, SaleMarksSoldWithdrawsFromTheCatalogueAndClearingReleases)
{
    DealSideLogic logic(f.ctx, Kind::Sale);
    // The catalogue holds the plate before any sale, so the withdrawal can be seen.
    postOnCatalogue();
    // without a time: sold, but the vehicle stays on the catalogue
    DealSide d = complete(Kind::Sale);
    d.time.clear();
    // Saved with false and no time, the ficha becomes VENDIDO, but its catalogue row stays. The
    // withdrawal happens only on the complete save that follows.
    ASSERT_TRUE(logic.save(d, 7, QStringLiteral("ABC1234"), false));
    EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("VENDIDO"));
    EXPECT_EQ(catalogueRows(), QStringLiteral("1"));

    d = complete(Kind::Sale);
    // This save removes the catalogue row, shows the success text, and stores seller id 1 and the
    // value 1234.56. load then takes the seller's name from FUNCIONARIO.
    ASSERT_TRUE(logic.save(d, 7, QStringLiteral("ABC1234")));
    EXPECT_EQ(catalogueRows(), QStringLiteral("0"));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Este veículo foi baixado do Site com sucesso !"));
    EXPECT_EQ(col(QStringLiteral("TFA_ID_VENDEDOR")), QStringLiteral("1"));
    EXPECT_EQ(col(QStringLiteral("TFA_VLR_VENDA")), QStringLiteral("1234.56"));
    EXPECT_EQ(logic.load(7)->sellerName, QStringLiteral("CARLOS VENDEDOR"));

    // a registry that cannot be reached: its error is shown and the sale stands
    f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_STATUS_FICHA = 'RESERVADO' where TFA_ID = 7"));
    // With the registry database broken, save still returns true and writes VENDIDO. Only the
    // message differs from the success text.
    breakRegistry();
    d = complete(Kind::Sale);
    EXPECT_TRUE(logic.save(d, 7, QStringLiteral("ABC1234")));
    EXPECT_NE(f.messages.last(), QStringLiteral("Este veículo foi baixado do Site com sucesso !"));
    EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("VENDIDO"));

    // clearing the sale releases the ficha, whatever it was before the sale
    ASSERT_TRUE(logic.clear(7));
    EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("LIBERADO"));
    EXPECT_EQ(col(QStringLiteral("TFA_ID_VENDEDOR")), QString());
    EXPECT_EQ(col(QStringLiteral("TFA_MANUAL_ENT_VENDA")), QStringLiteral("F"));
    EXPECT_EQ(col(QStringLiteral("TFA_DATA_VENDA")), QString());
}

TEST_F(Deals, NothingIsWrittenForAnUnknownCustomerOrAVanishedFicha)
{
    DealSideLogic logic(f.ctx, Kind::Sale);
    DealSide d = complete(Kind::Sale);
    d.document = QStringLiteral("39053344705");   // valid, but not in CLIENTE
    Field focus = Field::None;
    // This document passes the checks but has no CLIENTE row. save then fails with
    // savedFailureText, puts focus on the customer and leaves the status as it was.
    EXPECT_FALSE(logic.save(d, 7, QStringLiteral("ABC1234"), true, &focus));
    EXPECT_EQ(f.messages.last(), DealSideLogic::savedFailureText());
    EXPECT_EQ(focus, Field::Customer);
    EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("RESERVADO"));

    d = complete(Kind::Sale);
    // Ficha 99 does not exist. save and clear both return false with notFoundText, and neither
    // reports success.
    EXPECT_FALSE(logic.save(d, 99, QStringLiteral("ABC1234")));
    EXPECT_EQ(f.messages.last(), DealSideLogic::notFoundText());
    EXPECT_FALSE(logic.clear(99));
    EXPECT_EQ(f.messages.last(), DealSideLogic::notFoundText());
}

// A name comes back only for an employee who is active and whose role is VENDEDOR. An empty id and
// an id with no row both give no name.
TEST_F(Deals, SellerLookupTakesOnlyActiveSellers)
{
    DealSideLogic logic(f.ctx, Kind::Sale);
    EXPECT_EQ(logic.sellerName(QStringLiteral("1")), std::optional<QString>(QStringLiteral("CARLOS VENDEDOR")));
    for (const char *refused : {"2" /* inactive */, "3" /* not a seller */, "42" /* unknown */, ""})
        EXPECT_FALSE(logic.sellerName(QString::fromLatin1(refused)).has_value()) << refused;
}

// A stored value above zero locks the window for COLABORADOR and VISITANTE. A null or 0.0 value
// never locks, and an ADMINISTRADOR is never locked. Each case runs for both kinds.
TEST_F(Deals, LockByLevelAndStoredValue)
{
    struct Case {
        const char *level;
        QVariant stored;
        bool locked;
    };
    const QList<Case> cases = {{"COLABORADOR", QVariant(), false},   {"COLABORADOR", 0.0, false},
                               {"COLABORADOR", 1500.0, true},        {"VISITANTE", 1500.0, true},
                               {"ADMINISTRADOR", 1500.0, false},     {"ADMINISTRADOR", QVariant(), false}};
    for (Kind kind : {Kind::Purchase, Kind::Sale}) {
        // Each kind's window decides its lock from its own value column.
        const QString column = kind == Kind::Sale ? QStringLiteral("TFA_VLR_VENDA") : QStringLiteral("TFA_VLR_COMPRA");
        for (const Case &c : cases) {
            // QVariant() binds SQL null, which is the "no value yet" case.
            f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set %1 = :v where TFA_ID = 7").arg(column),
                  {{QStringLiteral("v"), c.stored}});
            f.ctx.session.levelName = QString::fromLatin1(c.level);
            // The window is built only after the stored value and the level are set for the case.
            DealSideWindow w(f.ctx, kind, context());
            EXPECT_EQ(w.isLocked(), c.locked) << c.level << " " << c.stored.toString().toStdString();
            // The payment group is gbRecebimento on a sale and gbPagamento on a purchase.
            // isVisibleTo(&w) tests it relative to w, which has not been shown.
            auto *group = w.findChild<QGroupBox *>(kind == Kind::Sale ? QStringLiteral("gbRecebimento") : QStringLiteral("gbPagamento"));
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->isVisibleTo(&w), !c.locked);
            EXPECT_EQ(child<QPushButton>(w, "sbSalvar")->isEnabled(), !c.locked);
            EXPECT_EQ(child<QPushButton>(w, "sbLimpar")->isEnabled(), !c.locked);
            EXPECT_EQ(child<QPushButton>(w, "sbContrato")->isEnabled(), !c.locked);
            // Unlocking is the opposite of the other actions: sbLiberarJanela is enabled only
            // while the window is locked.
            EXPECT_EQ(child<QPushButton>(w, "sbLiberarJanela")->isEnabled(), c.locked);
            EXPECT_EQ(child<QLineEdit>(w, "edtCpfCnpj")->isReadOnly(), c.locked);
            // On a sale, the proposal button stays enabled even when locked. On a purchase, the
            // purchase-sheet button follows the lock like Salvar.
            if (kind == Kind::Sale) EXPECT_TRUE(child<QPushButton>(w, "sbProposta")->isEnabled());
            else EXPECT_EQ(child<QPushButton>(w, "sbFichaCompra")->isEnabled(), !c.locked);
        }
    }
}

TEST_F(Deals, AnAdministratorUnlocksAndALockedCloseNeverSaves)
{
    f.addUser(QStringLiteral("chefe"), QStringLiteral("chefe123"), QStringLiteral("ADMINISTRADOR"));
    f.addUser(QStringLiteral("vendas"), QStringLiteral("vendas123"), QStringLiteral("COLABORADOR"));
    // Clears the press count kept by AuthorizationLogic, so presses from other tests do not change
    // the result here. It is cleared again at the end.
    app::AuthorizationLogic::resetPressCount();
    // A stored sale value of 5000 with level COLABORADOR locks the sale window, as
    // LockByLevelAndStoredValue shows.
    f.sql(*f.ctx.store, QStringLiteral("update FICHA_AUTOMOVEL set TFA_VLR_VENDA = 5000, TFA_CPF_CHPJ_COMPRADOR = :b where TFA_ID = 7"),
          {{QStringLiteral("b"), kBuyer}});
    f.ctx.session.levelName = QStringLiteral("COLABORADOR");

    // locked: nothing can be typed, and closing asks nothing and writes nothing
    {
        // The window is built on the heap with WA_DeleteOnClose. The QPointer becomes null once
        // the deferred delete is delivered, which proves that close really finished.
        auto *w = new Tfrm_saida_veiculo(f.ctx, context());
        QPointer<DealSideWindow> guard(w);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        ASSERT_TRUE(w->isLocked());
        child<QLineEdit>(*w, "edtKm")->setText(QStringLiteral("99999"));   // even set from code
        f.messages.shown.clear();
        EXPECT_TRUE(w->close());
        // Closing the edited but locked window neither asks to save nor writes the km.
        EXPECT_TRUE(f.messages.shown.isEmpty());
        // Delivers the deleteLater that WA_DeleteOnClose queued when the window closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        EXPECT_EQ(col(QStringLiteral("TFA_KM_VENDA")), QString());
        EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("RESERVADO"));
    }

    Tfrm_saida_veiculo w(f.ctx, context());
    w.show();
    // The button opens the authorization window as a child of w, with purpose "venda".
    child<QPushButton>(w, "sbLiberarJanela")->click();
    auto *auth = w.findChild<app::Tfrm_senha_autorizacao *>();
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(auth->purpose(), QStringLiteral("venda"));
    // a collaborator cannot, an administrator can
    child<QLineEdit>(*auth, "Edit_usuario")->setText(QStringLiteral("vendas"));
    child<QLineEdit>(*auth, "Edit_senha")->setText(QStringLiteral("vendas123"));
    child<QPushButton>(*auth, "sbAutorizar")->click();
    // The COLABORADOR login is refused with this message and the window stays locked. The
    // ADMINISTRADOR login that follows unlocks it and swaps the states of the buttons and the
    // document box.
    EXPECT_EQ(f.messages.last(), QStringLiteral("Usuário sem permissão para liberação de janela !"));
    EXPECT_TRUE(w.isLocked());
    child<QLineEdit>(*auth, "Edit_usuario")->setText(QStringLiteral("chefe"));
    child<QLineEdit>(*auth, "Edit_senha")->setText(QStringLiteral("chefe123"));
    child<QPushButton>(*auth, "sbAutorizar")->click();
    EXPECT_FALSE(w.isLocked());
    EXPECT_TRUE(child<QGroupBox>(w, "gbRecebimento")->isVisible());
    EXPECT_TRUE(child<QPushButton>(w, "sbSalvar")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "sbNegociacao")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "sbLiberarJanela")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(w, "edtCpfCnpj")->isReadOnly());
    app::AuthorizationLogic::resetPressCount();
}

TEST_F(Deals, EntryWindowAsksOnCloseSavesAndRefusesAnEmptyCashierValue)
{
    f.ctx.session.userName = QStringLiteral("ana");
    DealSide stored = complete(Kind::Purchase);
    // The purchase is stored first, so the window opens already filled from ficha 7.
    ASSERT_TRUE(DealSideLogic(f.ctx, Kind::Purchase).save(stored, 7, QStringLiteral("ABC1234")));

    auto *w = new Tfrm_entrada_veiculo(f.ctx, context());
    QPointer<DealSideWindow> guard(w);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    // The window reads the stored side: the name comes through the document, the value in
    // Brazilian format, and the manual box ticked.
    EXPECT_EQ(w->title(), QStringLiteral("Entrada do Veículo - comprou de"));
    EXPECT_EQ(child<QLineEdit>(*w, "edtNome")->text(), QStringLiteral("MARIA D'ÁVILA"));
    EXPECT_EQ(child<QLineEdit>(*w, "edtValor")->text(), QStringLiteral("1.234,56"));
    EXPECT_TRUE(child<QCheckBox>(*w, "cbManual")->isChecked());

    // "Pagamento" refuses ",00" and an empty box, then waits for the cashier
    for (const char *empty : {",00", ""}) {
        child<QLineEdit>(*w, "edtValor")->setText(QString::fromLatin1(empty));
        child<QPushButton>(*w, "sbPagamento")->click();
        EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o Valor da Compra !"));
    }
    // with a value it opens the purchase cashier on this ficha, modal
    child<QLineEdit>(*w, "edtValor")->setText(QStringLiteral("1.234,56"));
    QString cashierTitle, cashierValue;
    // The cashier is modal, so the click below blocks. The zero-delay timer fires inside the
    // cashier's event loop, reads its title and value, and rejects it so that the click returns.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<settlement::Tfrm_pagar_compra *>(top); c && c->isVisible()) {
                cashierTitle = c->title();
                cashierValue = c->operationText();
                c->reject();
            }
    });
    child<QPushButton>(*w, "sbPagamento")->click();
    EXPECT_EQ(cashierTitle, QStringLiteral("Caixa - Pagamento"));
    EXPECT_EQ(cashierValue, QStringLiteral("1.234,56"));

    // unticking only the manual asks on closing; No keeps the stored flag
    child<QCheckBox>(*w, "cbManual")->setChecked(false);
    // Unticking the manual counts as a change, so closing asks. Answering No still closes the
    // window and leaves "T" stored.
    f.messages.confirmAnswers = {false};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(f.messages.last(), QStringLiteral("A ficha foi alterada, deseja salvar?"));
    EXPECT_EQ(col(QStringLiteral("TFA_MANUAL_ENTREGUE_COMPRA")), QStringLiteral("T"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // Yes saves; the unchanged window asks nothing
    Tfrm_entrada_veiculo again(f.ctx, context());
    // Here the change is made before show, and the window is closed with Yes, which saves "F". A
    // window opened with no change closes without showing any message.
    child<QCheckBox>(again, "cbManual")->setChecked(false);
    f.messages.confirmAnswers = {true};
    again.show();
    EXPECT_TRUE(again.close());
    EXPECT_EQ(col(QStringLiteral("TFA_MANUAL_ENTREGUE_COMPRA")), QStringLiteral("F"));
    Tfrm_entrada_veiculo unchanged(f.ctx, context());
    unchanged.show();
    f.messages.shown.clear();
    EXPECT_TRUE(unchanged.close());
    EXPECT_TRUE(f.messages.shown.isEmpty());
}

TEST_F(Deals, ContractButtonOpensTheContractOfThisSide)
{
    f.ctx.session.userName = QStringLiteral("ana");
    DealSide stored = complete(Kind::Purchase);
    ASSERT_TRUE(DealSideLogic(f.ctx, Kind::Purchase).save(stored, 7, QStringLiteral("ABC1234")));
    Tfrm_entrada_veiculo w(f.ctx, context());
    w.show();
    // The button opens Tfrm_contrato_cv as a child of the entry window.
    child<QPushButton>(w, "sbContrato")->click();
    auto *contract = w.findChild<settlement::Tfrm_contrato_cv *>();
    ASSERT_NE(contract, nullptr);
    EXPECT_TRUE(contract->isVisible());
    // a purchase: the consignment is allowed (and stops only for the missing letterhead)
    f.messages.shown.clear();
    EXPECT_EQ(contract->GerarConsignacao(), settlement::ContractLogic::Outcome::Refused);
    // Exactly one message is shown, so no other refusal came before the missing template.
    ASSERT_EQ(f.messages.shown.size(), 1);
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("Modelo de contrato não encontrado: ")));
    contract->close();
}

TEST_F(Deals, SaleWindowNeedsTheSellerAndItsCloseSaveRunsTheChecks)
{
    auto *w = new Tfrm_saida_veiculo(f.ctx, context());
    QPointer<DealSideWindow> guard(w);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();

    // an unknown seller number opens the seller search, which hands the seller back
    child<QLineEdit>(*w, "edtVendedor")->setText(QStringLiteral("2"));
    // Seller 2 is inactive, so the lookup shows the message and opens the seller search. Choosing
    // its one row writes id 1 and its name back into the window.
    w->lookUpSeller();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Com esse número não encontrei o vendedor, tente novamente !"));
    auto *search = w->findChild<commission::Tfrm_busca_vendedor *>();
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(search->grid()->rowCount(), 1);   // the inactive seller and the assistant are not listed
    search->choose(0);
    EXPECT_EQ(child<QLineEdit>(*w, "edtVendedor")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(*w, "edtNomeVendedor")->text(), QStringLiteral("CARLOS VENDEDOR"));

    // a buyer without a seller cannot leave
    child<QLineEdit>(*w, "edtCpfCnpj")->setText(kBuyer);
    // The name comes from the CLIENTE row found by the typed document.
    w->lookUpCustomer();
    EXPECT_EQ(child<QLineEdit>(*w, "edtNome")->text(), QStringLiteral("JOÃO DA SILVA"));
    child<QLineEdit>(*w, "edtVendedor")->clear();
    // With a buyer but no seller, close is refused before any save question.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o vendedor !"));

    // closing with Yes saves like "Salvar": without a value it stays open and writes nothing
    child<QLineEdit>(*w, "edtVendedor")->setText(QStringLiteral("1"));
    // Yes runs the same checks as Salvar. The value is still empty, so the value message is shown,
    // the window stays open and the status stays RESERVADO.
    f.messages.confirmAnswers = {true};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor informar o valor e depois salvar !"));
    EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("RESERVADO"));

    child<QLineEdit>(*w, "edtValor")->setText(QStringLiteral("20.000,00"));
    child<QLineEdit>(*w, "edtData")->setText(QStringLiteral("11/12/2026"));
    child<QLineEdit>(*w, "edtHora")->setText(QStringLiteral("09:05"));
    f.messages.confirmAnswers = {true};
    // With the value, date and time filled, Yes saves and the window closes and is deleted.
    // "20.000,00" is stored as 20000.
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("VENDIDO"));
    EXPECT_EQ(col(QStringLiteral("TFA_VLR_VENDA")), QStringLiteral("20000"));
}

TEST_F(Deals, UnknownCustomerOpensTheRegisterWhichHandsThePageBack)
{
    Tfrm_entrada_veiculo w(f.ctx, context());
    w.show();
    child<QLineEdit>(w, "edtCpfCnpj")->setText(QStringLiteral("39053344705"));
    // The document has no CLIENTE row, so the message is shown and the customer register opens as
    // a child, already holding the typed document.
    w.lookUpCustomer();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Cliente não cadastrado!  Vamos cadastra-lo primeiro."));
    auto *reg = w.findChild<customers::Tfrm_cadastro_cliente *>();
    ASSERT_NE(reg, nullptr);
    // Queued events run before the page is read from the register.
    QCoreApplication::processEvents();
    customers::Customer page = reg->page();
    EXPECT_EQ(page.cpf, QStringLiteral("39053344705"));
    page.name = QStringLiteral("NOVO CLIENTE");
    reg->showPage(page);
    // Even when the register is closed without saving, its page still goes back to the entry
    // window, filling the name and keeping the document.
    f.messages.confirmAnswers = {false};   // closed without saving: the page still comes back
    reg->close();
    EXPECT_EQ(child<QLineEdit>(w, "edtNome")->text(), QStringLiteral("NOVO CLIENTE"));
    EXPECT_EQ(child<QLineEdit>(w, "edtCpfCnpj")->text(), QStringLiteral("39053344705"));
}

TEST_F(Deals, DealSheetOpensBothWindowsAndShowsWhatTheyWrote)
{
    Tfrm_ficha_auto sheet(f.ctx, StockSelection{7, QStringLiteral("ABC1234"), false});
    sheet.show();
    // The close box's style is saved while no side window is open. It must change while one is
    // open and return after it closes.
    const QString red = sheet.closeBox()->styleSheet();
    // true opens the sale window and false the entry window. Either way it receives the sheet's
    // ficha and vehicle in its context.
    DealSideWindow *sale = sheet.openDealSide(true);
    ASSERT_NE(sale, nullptr);
    EXPECT_TRUE(qobject_cast<Tfrm_saida_veiculo *>(sale));
    EXPECT_NE(sheet.closeBox()->styleSheet(), red);   // green while it is open
    EXPECT_EQ(sale->context().ficha, 7);
    EXPECT_EQ(sale->context().vehicle.model, QStringLiteral("UNO MILLE"));

    DealSide d = complete(Kind::Sale);
    // With the customer part emptied, the save still succeeds on the document alone.
    d.customer = {};
    sale->showSide(d);
    ASSERT_TRUE(sale->save());
    // After the side window saves, the sheet's status box shows VENDIDO without the sheet being
    // reopened.
    EXPECT_EQ(child<QComboBox>(sheet, "cbStatus")->currentText(), QStringLiteral("VENDIDO"));
    sale->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet.closeBox()->styleSheet(), red);
    // the sheet's own save keeps the sale's status
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(col(QStringLiteral("TFA_STATUS_FICHA")), QStringLiteral("VENDIDO"));

    DealSideWindow *entry = sheet.openDealSide(false);
    ASSERT_NE(entry, nullptr);
    DealSide p = complete(Kind::Purchase);
    p.km = QStringLiteral("46000");
    entry->showSide(p);
    ASSERT_TRUE(entry->save());
    // The km saved by the entry window shows up in the sheet's km box.
    EXPECT_EQ(child<QLineEdit>(sheet, "edtKm")->text(), QStringLiteral("46000"));
    entry->close();
}

TEST_F(Deals, PurchaseSheetPrintsItsTextsInOrder)
{
    auto &db = *f.ctx.store;
    // The two payments add up to 1000 + 234.56 = 1234.56, the purchase value of complete().
    for (const char *row : {"1, 7, 'ABC1234', 'DINHEIRO', 'DINHEIRO NO ATO', 1000", "2, 7, 'ABC1234', 'PIX', 'TRANSFERÊNCIA', 234.56"})
        f.sql(db, QStringLiteral("insert into FORMA_PAGTO (TFP_ID, TFP_N_FICHA, TFP_PLACA, TFP_TIPO_PGTO, TFP_DESCRICAO_PGTO, "
                                 "TFP_VLRPGTO) values (%1)")
                      .arg(QString::fromUtf8(row)));
    // One history line, one receipt and one document line for ficha 7, each expected in its own
    // section of the sheet.
    f.sql(db, QStringLiteral("insert into HISTORICO (THC_PLACA, THC_N_FICHA, THC_DATA, THC_ENTRADA_SAIDA, THC_DESCRICAO) values "
                             "('ABC1234', 7, '2026-12-01', 'ENTRADA', 'VEÍCULO RECEBIDO NA TROCA')"));
    f.sql(db, QStringLiteral("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO) values "
                             "(1, 7, '2026-12-02', 'RECIBO ASSINADO', 'ANA')"));
    f.sql(db, QStringLiteral("insert into HISTORICO_DOC (THD_ID, THD_N_FICHA, THD_PLACA, THD_FUNCIONARIO, THD_DATA, THD_ORDEM, "
                             "THD_DESCRICAO) values (1, 7, 'ABC1234', 'BIA', '2026-12-03', 1, 'CRV RECEBIDO')"));
    DealSideLogic logic(f.ctx, Kind::Purchase);
    DealSide d = complete(Kind::Purchase);
    ASSERT_TRUE(logic.save(d, 7, QStringLiteral("ABC1234")));
    // The side is reloaded so that it carries what load gives. The remarks are then replaced, and
    // the sheet must print the side it was handed.
    d = *logic.load(7);
    d.remarks = QStringLiteral("PNEUS NOVOS");
    Trel_ficha_compra report(PurchaseSheet{context(), d, logic.purchaseSheetLines(7, QStringLiteral("ABC1234"))});
    // simplified() folds the PDF text's line breaks and runs of spaces into single spaces, so each
    // fragment can match across wrapped lines.
    const QString text = test::printToPdf(report).text().simplified();
    // Fragments in page order. The plate prints as ABC-1234 and the years as made/model. Payments
    // print by their description, not their type. Receipt and document lines print as date,
    // employee, then text.
    const QStringList inOrder = {
        QStringLiteral("FICHA DE COMPRA"), QStringLiteral("Número 7"), QStringLiteral("DADOS DO VEÍCULO"),
        QStringLiteral("ABC-1234"), QStringLiteral("2010/2011"), QStringLiteral("10/12/2026 às 14:30h"),
        QStringLiteral("INFORMAÇÕES DO CLIENTE"), QStringLiteral("MARIA D'ÁVILA"), QStringLiteral("CPF/CNPJ: 11144477735"),
        QStringLiteral("Documento do veículo em nome de:"), QStringLiteral("Valor da Compra: R$1.234,56 - Saldo: R$"),
        QStringLiteral("Responsável pela Ficha"), QStringLiteral("Condições da entrega do veículo:"),
        QStringLiteral("Manual : Entregue - NO PORTA-LUVAS"), QStringLiteral("Chave Reserva : Não entregue -"),
        QStringLiteral("Km : 45100"), QStringLiteral("OBSERVAÇÕES DA COMPRA"), QStringLiteral("PNEUS NOVOS"),
        QStringLiteral("PAGAMENTO EFETUADO NAS SEGUINTES CONDIÇÕES"), QStringLiteral("R$ 1.000,00 DINHEIRO NO ATO"),
        QStringLiteral("R$ 234,56 TRANSFERÊNCIA"), QStringLiteral("VEÍCULO RECEBIDO NA TROCA"),
        QStringLiteral("INFORMAÇÕES DO RECIBO"), QStringLiteral("02/12/2026 ANA: RECIBO ASSINADO"),
        QStringLiteral("INFORMAÇÕES DO DOCUMENTO"), QStringLiteral("03/12/2026 BIA: CRV RECEBIDO")};
    qsizetype at = 0;
    for (const QString &t : inOrder) {
        const qsizetype found = text.indexOf(t, at);
        EXPECT_GE(found, 0) << t.toStdString() << "\n" << text.toStdString();
        // Each search starts after the previous match, which enforces the order. A missing
        // fragment leaves at unchanged, so the fragments after it are still checked.
        if (found >= 0) at = found + t.size();
    }
}
