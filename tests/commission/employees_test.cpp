// The employee register and the seller search on a real store database.

#include "app/tfrm_principal.h"
#include "commission/employees.h"
#include "commission/tfrm_busca_vendedor.h"
#include "commission/tfrm_funcionario.h"
#include "tests/vehicles/vehicles_fixture.h"
#include "ui/grid.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

using namespace zol;
using namespace zol::commission;

namespace {

// Fixture for the employee tests; its two helpers build seller records and read row counts
// straight from the FUNCIONARIO table of the store database.
class Employees : public test::VehiclesTest {
protected:
    // Only name and kSellerRole are set; every other field keeps the Employee default, and the
    // first test shows active reads back true after such a record is saved.
    Employee seller(const QString &name) const
    {
        Employee e;
        e.name = name;
        e.role = kSellerRole;
        return e;
    }
    // Returns count(*) as text, as value() gives it; the default condition "1 = 1" counts every
    // row, and any other condition is appended to the SQL verbatim.
    QString count(const QString &where = QStringLiteral("1 = 1"))
    {
        return value(*f.ctx.store, QStringLiteral("select count(*) from FUNCIONARIO where ") + where);
    }
};

// Finds a child widget by object name; a missing one records a non-fatal failure naming the
// object, and the pointer is returned as found.
template <class T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace

// One register is taken through the name check, two inserts, an update, the date check and the
// name search, in that order, since later steps rely on the ids and rows made earlier.
TEST_F(Employees, SavesInsertUpdateAndSearchByName)
{
    EmployeeRegister reg(f.ctx);
    reg.upgradeTable();
    EmployeeRegister::Field focus = EmployeeRegister::Field::None;
    // An empty Employee fails on its name first, and the focus out-parameter tells the caller
    // which field to put the cursor in.
    EXPECT_FALSE(reg.save(Employee{}, &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Favor preencher o campo nome do funcionário !"));
    EXPECT_EQ(focus, EmployeeRegister::Field::Name);

    // a new page saved twice makes two rows
    Employee e = seller(QStringLiteral("JOSÉ D'ÁVILA SILVA"));
    // Masked input is stored as digits, and the Brazilian amount "1.250,50" as 1250.50, as the
    // check on row 1 below shows.
    e.cep = QStringLiteral("12.230-000");
    e.cpf = QStringLiteral("529.982.247-25");
    e.hired = QStringLiteral("01/02/2024");
    e.role = QStringLiteral("AUXILIAR ADMINISTRATIVO");   // longer than the old column
    e.commission = QStringLiteral("1.250,50");
    e.salesTarget = QStringLiteral("8");
    e.bonus = QStringLiteral("300,00");
    ASSERT_TRUE(reg.save(e));
    // Saving the same value a second time inserts another row, so the table now holds ids 1 and 2.
    ASSERT_TRUE(reg.save(e));
    EXPECT_EQ(count(), QStringLiteral("2"));
    EXPECT_EQ(value(*f.ctx.store, QStringLiteral("select TFC_CEP || '/' || TFC_CPF || '/' || TFC_COMISSAO from FUNCIONARIO "
                                                 "where TFC_ID = 1")),
              QStringLiteral("12230000/52998224725/1250.50"));

    // Load turns stored values back into display form: the date as dd/MM/yyyy and the amounts with
    // a thousands point and a decimal comma.
    const auto loaded = reg.load(1);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->name, QStringLiteral("JOSÉ D'ÁVILA SILVA"));
    EXPECT_EQ(loaded->role, QStringLiteral("AUXILIAR ADMINISTRATIVO"));
    EXPECT_EQ(loaded->hired, QStringLiteral("01/02/2024"));
    EXPECT_EQ(loaded->commission, QStringLiteral("1.250,50"));
    EXPECT_EQ(loaded->salesTarget, QStringLiteral("8"));
    EXPECT_EQ(loaded->bonus, QStringLiteral("300,00"));
    EXPECT_TRUE(loaded->active);

    // opened and saved unchanged, then left the company
    Employee u = *loaded;
    u.active = false;
    u.left = QStringLiteral("30/11/2026");
    // The copy loaded from row 1 is saved again, so the row is updated in place and the count
    // stays at 2.
    ASSERT_TRUE(reg.save(u));
    EXPECT_EQ(reg.load(1)->left, QStringLiteral("30/11/2026"));
    EXPECT_FALSE(reg.load(1)->active);
    EXPECT_EQ(count(), QStringLiteral("2"));

    // an impossible date stops the save
    u.left = QStringLiteral("31/02/2026");
    // 31 February fails the date check; the message is shown and focus points at the leaving-date
    // field.
    EXPECT_FALSE(reg.save(u, &focus));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Data inválida !"));
    EXPECT_EQ(focus, EmployeeRegister::Field::Left);

    ASSERT_TRUE(reg.save(seller(QStringLiteral("ANA SILVEIRA"))));
    ASSERT_TRUE(reg.save(seller(QStringLiteral("BRUNO COSTA"))));
    // "SIL" matches anywhere in the name: ANA SILVEIRA and both JOSÉ rows, but not BRUNO COSTA;
    // results come back with ANA first.
    const auto found = reg.search(QStringLiteral("SIL"));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].name, QStringLiteral("ANA SILVEIRA"));
    EXPECT_EQ(found[1].name, QStringLiteral("JOSÉ D'ÁVILA SILVA"));
    // The search result carries active as the text "SIM" or "NÃO", not as a bool; row 1 was marked
    // inactive above.
    EXPECT_EQ(found[0].active, QStringLiteral("SIM"));
    EXPECT_EQ(found[2].active, QStringLiteral("NÃO"));
    EXPECT_EQ(reg.search(QString()).size(), 4);
    // The wildcard and the quote are matched literally, so the search neither lists every row nor
    // breaks the query.
    EXPECT_TRUE(reg.search(QStringLiteral("%'")).isEmpty());
}

TEST_F(Employees, SellerPickerListsOnlyActiveSellers)
{
    EmployeeRegister reg(f.ctx);
    Employee gone = seller(QStringLiteral("ANTIGO VENDEDOR"));
    gone.active = false;
    Employee office = seller(QStringLiteral("AUXILIAR"));
    office.role = QStringLiteral("FINANCEIRO");
    // Saved in this order, the four employees get ids 1 to 4: ZECA, the inactive seller, the
    // FINANCEIRO one, then BETO.
    for (const Employee &e : {seller(QStringLiteral("ZECA")), gone, office, seller(QStringLiteral("BETO"))}) ASSERT_TRUE(reg.save(e));

    std::optional<std::pair<qint64, QString>> picked;
    commission::Tfrm_busca_vendedor picker(f.ctx, [&](qint64 id, const QString &name) { picked = {id, name}; });
    EXPECT_EQ(picker.title(), QStringLiteral("Busca Vendedor"));
    // Only ZECA and BETO are both active and sellers; the grid lists them by name, so BETO comes
    // first.
    ASSERT_EQ(picker.grid()->rowCount(), 2);
    EXPECT_EQ(picker.grid()->cell(0, 1), QStringLiteral("BETO"));
    EXPECT_EQ(picker.grid()->cell(1, 1), QStringLiteral("ZECA"));
    // A double click on grid row 1 passes that row's id and name to the callback given to the
    // constructor.
    emit picker.grid()->cellDoubleClicked(1, 0);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->first, 1);
    EXPECT_EQ(picked->second, QStringLiteral("ZECA"));
    EXPECT_EQ(reg.sellerName(1), std::optional<QString>(QStringLiteral("ZECA")));
    // sellerName answers only for active sellers: id 2 is inactive and id 3 has another role.
    EXPECT_FALSE(reg.sellerName(2).has_value());
    EXPECT_FALSE(reg.sellerName(3).has_value());
}

TEST_F(Employees, RegisterWindowSavesSearchesAndOpensARow)
{
    Tfrm_funcionario w(f.ctx);
    w.show();
    EXPECT_EQ(w.title(), QStringLiteral("Cadastro de Funcionários"));
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    EXPECT_TRUE(child<QCheckBox>(w, "cbAtivo")->isChecked());
    auto *role = child<QComboBox>(w, "cbCargo");
    EXPECT_FALSE(role->isEditable());
    EXPECT_EQ(role->currentIndex(), -1);

    child<QLineEdit>(w, "edtNome")->setText(QStringLiteral("carla souza"));
    // The name field upper-cases what is typed.
    EXPECT_EQ(child<QLineEdit>(w, "edtNome")->text(), QStringLiteral("CARLA SOUZA"));
    child<QLineEdit>(w, "edtCEP")->setText(QStringLiteral("12230000"));
    child<QLineEdit>(w, "edtCPF")->setText(QStringLiteral("52998224725"));
    role->setCurrentIndex(role->findText(QStringLiteral("VENDEDOR")));
    child<QPushButton>(w, "sbSalvar")->click();
    // The digits typed in CEP and CPF are what is stored; reopening the row later shows them
    // masked.
    EXPECT_EQ(count(QStringLiteral("TFC_CEP = '12230000' and TFC_CPF = '52998224725'")), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(w, "edtID")->text(), QString());   // a new page stays new

    child<QPushButton>(w, "sbLimpar")->click();
    EXPECT_EQ(child<QLineEdit>(w, "edtNome")->text(), QString());
    EXPECT_EQ(role->currentIndex(), -1);

    // The search button moves to the second tab, where edtPesquisa and the grid are.
    child<QPushButton>(w, "sbBuscarCliente")->click();
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    child<QLineEdit>(w, "edtPesquisa")->setText(QStringLiteral("CARLA"));
    w.search();
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(child<QLabel>(w, "lblTotal")->text(), QStringLiteral("Total de registros: 1"));
    // a search with no row empties the grid and says so
    child<QLineEdit>(w, "edtPesquisa")->setText(QStringLiteral("NINGUÉM"));
    w.search();
    EXPECT_EQ(w.grid()->rowCount(), 0);
    EXPECT_EQ(child<QLabel>(w, "lblTotal")->text(), QStringLiteral("Total de registros: 0"));

    child<QLineEdit>(w, "edtPesquisa")->clear();
    w.search();
    // With the search cleared, row 0 is the only employee; opening it goes back to the form with
    // id 1 filled in, so the next save updates.
    w.openRow(0);
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    EXPECT_EQ(child<QLineEdit>(w, "edtID")->text(), QStringLiteral("1"));
    EXPECT_EQ(role->currentText(), QStringLiteral("VENDEDOR"));
    EXPECT_EQ(child<QLineEdit>(w, "edtCEP")->text(), QStringLiteral("12.230-000"));
    EXPECT_EQ(child<QLineEdit>(w, "edtCPF")->text(), QStringLiteral("529.982.247-25"));

    // opened: the save updates it
    child<QLineEdit>(w, "edtDataEntrada")->setText(QStringLiteral("32/01/2025"));
    // 32 January fails the date check and nothing is written; the corrected date then updates row
    // 1 and the count stays at 1.
    child<QPushButton>(w, "sbSalvar")->click();
    EXPECT_EQ(f.messages.last(), QStringLiteral("Data inválida !"));
    child<QLineEdit>(w, "edtDataEntrada")->setText(QStringLiteral("05/01/2025"));
    child<QPushButton>(w, "sbSalvar")->click();
    EXPECT_EQ(count(), QStringLiteral("1"));
    EXPECT_EQ(w.logic().load(1)->hired, QStringLiteral("05/01/2025"));
}

TEST_F(Employees, MenuEntryOpensTheRegisterOnce)
{
    // The level name is set before the main window is built.
    f.ctx.session.levelName = QStringLiteral("ADMINISTRADOR");
    app::Tfrm_principal main(f.ctx);
    auto openers = app::menuOpeners();
    ASSERT_TRUE(openers.count(6));   // "Funcinário"
    openers[6](f.ctx, main);
    // The second call must not open a second register; processEvents lets pending events run
    // before the children are counted.
    openers[6](f.ctx, main);
    QApplication::processEvents();
    const auto windows = main.findChildren<Tfrm_funcionario *>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.first()->isVisible());
    windows.first()->close();
}
