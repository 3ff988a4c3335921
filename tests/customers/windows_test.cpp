// The windows' wiring, offscreen: the register started from a calling
// window's document, leaving the document boxes, closing with and without
// saving, the upgrade that closes the window, the birthday window and the
// menu entries.

#include "app/tfrm_principal.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "customers/tfrm_niver.h"
#include "customers/trel_aniversariantes.h"
#include "tests/customers/customer_fixture.h"
#include "tests/fixtures/report_output.h"
#include "ui/grid.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

using namespace zol;
using customers::Customer;
using customers::Tfrm_cadastro_cliente;

namespace {

// Opens the customer register, the birthday window and the main menu entries as real widgets and
// drives them as a user would: typing keys, leaving boxes with a focus-out event, answering close
// questions from the fixture's queued confirmations and reading the stored customer back. child
// finds a named descendant and records a failure when it is missing. leave sends a Tab focus-out
// and then processes events, so the box's handlers have run before the checks. showAndSettle shows
// a window and lets its pending events run, so the starting document, focus and any close started
// at show have happened. Windows set to delete on close are watched through QPointer, and
// DeferredDelete events are flushed, so a test can see that closing destroyed them.
template <class T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c) ADD_FAILURE() << "no " << name;
    return c;
}

// The user leaves a box with Tab.
void leave(QLineEdit *edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    QApplication::processEvents();
}

void showAndSettle(QWidget &w)
{
    w.show();
    QApplication::processEvents();
}

} // namespace

TEST(RegisterWindow, StartsOnTheCallersDocument)
{
    test::CustomerFixture f;
    {
        // The second part of the start argument is the hand-back callback, empty here. The
        // document alone chooses the person type.
        Tfrm_cadastro_cliente w(f.ctx, {QStringLiteral("52998224725"), {}});
        showAndSettle(w);
        // Activating the window lets hasFocus report which document box got the focus.
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(child<QComboBox>(w, "cbTipoPessoa")->currentText(), customers::kFisica);
        EXPECT_EQ(w.page().cpf, QStringLiteral("52998224725"));
        EXPECT_TRUE(child<QLineEdit>(w, "edtCPF")->hasFocus());
        // A person's document locks the company box, and a company document does the reverse
        // below.
        EXPECT_FALSE(child<QLineEdit>(w, "edtCNPJ")->isEnabled());
        w.hide();
    }
    {
        Tfrm_cadastro_cliente w(f.ctx, {QStringLiteral("11222333000181"), {}});
        showAndSettle(w);
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(child<QComboBox>(w, "cbTipoPessoa")->currentText(), customers::kJuridica);
        EXPECT_EQ(w.page().cnpj, QStringLiteral("11222333000181"));
        // A company document leaves the person document empty.
        EXPECT_TRUE(w.page().cpf.isEmpty());
        EXPECT_FALSE(child<QLineEdit>(w, "edtCPF")->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(w, "edtCNPJ")->hasFocus());
        w.hide();
    }
    EXPECT_TRUE(f.messages.shown.isEmpty());
}

// The CNPJ box takes letters in its first twelve places, upper case as typed.
TEST(RegisterWindow, CnpjBoxTakesLetters)
{
    test::CustomerFixture f;
    // Letters in the first twelve places still count as a company document and show in the usual
    // mask.
    Tfrm_cadastro_cliente w(f.ctx, {QStringLiteral("12ABC34501DE35"), {}});
    showAndSettle(w);
    EXPECT_EQ(child<QComboBox>(w, "cbTipoPessoa")->currentText(), customers::kJuridica);
    auto *cnpj = child<QLineEdit>(w, "edtCNPJ");
    EXPECT_EQ(cnpj->text(), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(w.page().cnpj, QStringLiteral("12ABC34501DE35"));

    cnpj->clear();
    cnpj->setCursorPosition(0);
    QTest::keyClicks(cnpj, QStringLiteral("ab1cd2ef0001x70"));   // the x cannot go where a check digit stands
    // Lower-case keys come out upper case, and the x is dropped, so the last two places take 7 and
    // 0.
    EXPECT_EQ(cnpj->text(), QStringLiteral("AB.1CD.2EF/0001-70"));
    leave(cnpj);
    // Leaving the box stores the unmasked text on the page.
    EXPECT_EQ(w.page().cnpj, QStringLiteral("AB1CD2EF000170"));
    EXPECT_TRUE(child<QToolButton>(w, "sbSalvar")->isEnabled());
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.last().toStdString();
    w.hide();
}

TEST(RegisterWindow, LeavingTheCpfChecksItAndLoadsAStoredCustomer)
{
    test::CustomerFixture f;
    customers::CustomerRegister(f.ctx).save(test::CustomerFixture::completePage());
    Tfrm_cadastro_cliente w(f.ctx);
    showAndSettle(w);
    auto *cpf = child<QLineEdit>(w, "edtCPF");
    auto *save = child<QToolButton>(w, "sbSalvar");

    // A CPF that does not check out shows the message and keeps save disabled.
    cpf->setText(QStringLiteral("52998224724"));
    leave(cpf);
    EXPECT_EQ(f.messages.last(), QStringLiteral("CPF não confere, favor conferir !"));
    EXPECT_FALSE(save->isEnabled());

    // The right CPF matches the stored customer, whose fields fill the boxes, with the CEP shown
    // masked.
    cpf->setText(QStringLiteral("52998224725"));
    leave(cpf);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(child<QLineEdit>(w, "edtNome")->text(), QStringLiteral("JOSÉ DA SILVA"));
    EXPECT_EQ(child<QLineEdit>(w, "edtCEP")->text(), QStringLiteral("12.230-000"));
    EXPECT_EQ(child<QComboBox>(w, "cbOrigem")->currentText(), QStringLiteral("INTERNET"));

    // an empty or wrong CNH only warns
    leave(child<QLineEdit>(w, "edtCNH"));
    EXPECT_EQ(f.messages.last(), QStringLiteral("Número de CNH inválido!"));
    EXPECT_TRUE(save->isEnabled());

    // Escape clears the document box
    QTest::keyClick(cpf, Qt::Key_Escape);
    EXPECT_TRUE(w.page().cpf.isEmpty());
    // Escape clears the box but does not close the window.
    EXPECT_TRUE(w.isVisible());

    // choosing a company clears and locks the person's documents
    auto *type = child<QComboBox>(w, "cbTipoPessoa");
    cpf->setText(QStringLiteral("52998224725"));
    type->setCurrentIndex(type->findText(customers::kJuridica));
    // activated is emitted by hand because setCurrentIndex does not emit it, and the window reacts
    // to activated.
    emit type->activated(type->currentIndex());
    EXPECT_TRUE(w.page().cpf.isEmpty());
    EXPECT_FALSE(cpf->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(w, "edtCNPJ")->isEnabled());
    w.hide();
}

TEST(RegisterWindow, ClosingAsksToSaveAndHandsThePageBack)
{
    test::CustomerFixture f;
    QList<Customer> handedBack;
    // Made on the heap with delete-on-close, so a successful close destroys it. The guard turns
    // null once it is gone.
    auto *w = new Tfrm_cadastro_cliente(f.ctx, {QString(), [&](const Customer &c) { handedBack << c; }});
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Tfrm_cadastro_cliente> guard(w);
    showAndSettle(*w);
    child<QLineEdit>(*w, "edtNome")->setText(QStringLiteral("MARIA"));

    // Yes on an incomplete page: the validation message, and the window stays
    f.messages.confirmAnswers = {true};
    // close returns false because the window ignored the close event.
    EXPECT_FALSE(w->close());
    // The save question comes first, then the validation message, and nothing else is shown.
    EXPECT_EQ(f.messages.shown, (QStringList{QStringLiteral("Deseja salvar antes de fechar ?"),
                                             QStringLiteral("Favor selecionara o tipo de pessoa !")}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(handedBack.isEmpty());

    // a complete page: Yes saves and closes, handing the page back
    w->showPage(test::CustomerFixture::completePage());
    f.messages.confirmAnswers = {true};
    EXPECT_TRUE(w->close());
    // Deletion is deferred, so the posted DeferredDelete events are sent before the guard is
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    ASSERT_EQ(handedBack.size(), 1);
    EXPECT_EQ(handedBack.first().cpf, QStringLiteral("52998224725"));
    EXPECT_EQ(handedBack.first().city, QStringLiteral("SÃO JOSÉ DOS CAMPOS"));
    EXPECT_TRUE(customers::CustomerRegister(f.ctx).customerExists(QStringLiteral("52998224725")));

    // No closes without saving
    Tfrm_cadastro_cliente other(f.ctx);
    showAndSettle(other);
    Customer page = test::CustomerFixture::completePage();
    page.cpf = QStringLiteral("11144477735");
    other.showPage(page);
    f.messages.confirmAnswers = {false};
    // On No, close succeeds and the second document is never stored.
    EXPECT_TRUE(other.close());
    EXPECT_FALSE(customers::CustomerRegister(f.ctx).customerExists(QStringLiteral("11144477735")));
}

TEST(RegisterWindow, AnUpgradedTableClosesTheWindow)
{
    test::CustomerFixture f;
    f.makeOldCustomerTable();
    auto *w = new Tfrm_cadastro_cliente(f.ctx);
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Tfrm_cadastro_cliente> guard(w);
    showAndSettle(*w);
    // A second round of events lets the table upgrade run after the show and close the window.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    ASSERT_EQ(f.messages.shown.size(), 1);   // no question about saving
    EXPECT_TRUE(f.messages.last().startsWith(QStringLiteral("A tabela cadastro de cliente foi atualizada com sucesso !")));
}

TEST(BirthdayWindow, OpensOnTodaysBirthdaysAndEmptiesTheListWhenNobodyMatches)
{
    test::CustomerFixture f;   // today is 12/12/2026
    f.addCustomer(QStringLiteral("52998224725"), QStringLiteral("ANIVERSARIANTE"), QDate(1980, 12, 12), QStringLiteral("1239210000"));
    f.addCustomer(QStringLiteral("11144477735"), QStringLiteral("AMANHA"), QDate(1980, 12, 13));
    customers::Tfrm_niver w(f.ctx);
    showAndSettle(w);
    ui::Grid *grid = w.grid();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral("ANIVERSARIANTE"));
    EXPECT_EQ(grid->cell(0, 1), QStringLiteral("12/12/1980"));
    // The age is the current year minus the birth year, because the birthday falls on today.
    EXPECT_EQ(grid->cell(0, 2), QStringLiteral("46"));
    EXPECT_EQ(grid->cell(0, 3), QStringLiteral("(12)3921-0000"));
    EXPECT_EQ(w.totalText(), QStringLiteral("Total de registros: 1"));
    // The opening search fills none of the day or month boxes.
    for (const char *box : {"edtDiaInicial", "edtDiaFinal", "edtMes"}) EXPECT_TRUE(child<QLineEdit>(w, box)->text().isEmpty());
    // printing now gives the month's heading
    EXPECT_TRUE(test::printToPdf(*w.report()).text().contains(QStringLiteral("Aniversariantes do Mês: de DEZEMBRO")));

    // A start day above the end day is refused, and the earlier list stays.
    child<QLineEdit>(w, "edtDiaInicial")->setText(QStringLiteral("10"));
    child<QLineEdit>(w, "edtDiaFinal")->setText(QStringLiteral("5"));
    child<QLineEdit>(w, "edtMes")->setText(QStringLiteral("12"));
    w.search();
    EXPECT_EQ(f.messages.last(), QStringLiteral("O dia inicial esta maior que o final, favor corrigir !"));
    EXPECT_EQ(grid->rowCount(), 1);

    child<QLineEdit>(w, "edtDiaInicial")->setText(QStringLiteral("1"));
    child<QLineEdit>(w, "edtDiaFinal")->setText(QStringLiteral("2"));
    w.search();
    // A valid range with no birthdays empties the list and sets the total to 0.
    EXPECT_EQ(f.messages.last(), QStringLiteral("Não encontrei nenhum registro, tente outra período !"));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(w.totalText(), QStringLiteral("Total de registros: 0"));
    w.hide();
}

TEST(CustomerMenuEntries, ClienteAndAniversariantesOpenTheirWindows)
{
    test::CustomerFixture f;
    f.ctx.session.userName = QStringLiteral("ana");
    f.ctx.session.levelName = QStringLiteral("ADMINISTRADOR");
    f.ctx.session.companyCnpj = test::AppFixture::kCnpj;
    app::Tfrm_principal main(f.ctx);
    auto openers = app::menuOpeners();
    // Both entries must exist in the opener map before they are called.
    ASSERT_TRUE(openers.count(4) && openers.count(33));
    openers[4](f.ctx, main);
    openers[33](f.ctx, main);
    QApplication::processEvents();
    // The opened windows are children of the main window, which is where findChild looks.
    auto *customer = main.findChild<Tfrm_cadastro_cliente *>();
    auto *birthdays = main.findChild<customers::Tfrm_niver *>();
    ASSERT_TRUE(customer && birthdays);
    EXPECT_TRUE(customer->isVisible() && birthdays->isVisible());
    // a second call brings the same window forward
    openers[4](f.ctx, main);
    EXPECT_EQ(main.findChildren<Tfrm_cadastro_cliente *>().size(), 1);
    // Answering No to the save question lets the register close without saving.
    f.messages.confirmAnswers = {false};
    customer->close();
    birthdays->close();
}

// Phones of 8, 10, 11 and 12 digits (with the country code) survive leaving
// the box any number of times and a save and reload, unchanged.
TEST(RegisterWindow, PhonesOfEveryLengthSurviveEditsAndASave)
{
    test::CustomerFixture f;
    const struct {
        const char *digits;
        const char *shown;
    } cases[] = {{"34567890", "3456-7890"},
                 {"1134567890", "(11)3456-7890"},
                 {"11987654321", "(11)98765-4321"},
                 {"551134567890", "+55(11)3456-7890"}};
    // A fresh window for each case, started from the complete page so the save can succeed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits);
        Tfrm_cadastro_cliente w(f.ctx);
        showAndSettle(w);
        w.showPage(test::CustomerFixture::completePage());
        for (const char *name : {"edtFone1", "edtRefFoneA", "edtEmpresaFone"}) {
            QLineEdit *box = child<QLineEdit>(w, name);
            box->setText(QLatin1String(c.digits));
            // Leaving three times checks the formatting is stable: an already formatted number
            // stays as it is.
            for (int i = 0; i < 3; ++i) leave(box);
            EXPECT_EQ(box->text(), QLatin1String(c.shown)) << name;
        }
        ASSERT_TRUE(w.save()) << f.messages.last().toStdString();
        const auto stored = customers::CustomerRegister(f.ctx).loadCustomer(w.page().cpf);
        ASSERT_TRUE(stored);
        // The stored phones are the masked text, not the bare digits.
        EXPECT_EQ(stored->phone1, QLatin1String(c.shown));
        EXPECT_EQ(stored->referencePhoneA, QLatin1String(c.shown));
        EXPECT_EQ(stored->employerPhone, QLatin1String(c.shown));
        // The reloaded page, left once more, must keep the same formatting.
        w.showPage(*stored);
        QLineEdit *box = child<QLineEdit>(w, "edtFone1");
        leave(box);
        EXPECT_EQ(box->text(), QLatin1String(c.shown));
    }
}
