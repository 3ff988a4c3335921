// Every box of the landed windows against the schema: a box that writes a
// text column takes no more than the column holds, read from the schema
// (the dynamic property "zolColumn" that ui::limitToColumn records names the
// column). A box writes no text column when it says so (ui::noTextColumn:
// searches, prompts, years), takes a date, time or amount (its key filter
// installed), is a plate box (seven characters by its own rule) or has an
// input mask (the mask fixes it). Read-only boxes are left alone.

#include "app/tfrm_carimbo.h"
#include "app/tfrm_empresa.h"
#include "app/tfrm_usuarios.h"
#include "commission/tfrm_zuzodo_financiamento.h"
#include "commission/tfrm_zuzodo_lancamentos.h"
#include "customers/tfrm_busca_cliente.h"
#include "customers/tfrm_cadastro_cliente.h"
#include "customers/tfrm_cidade.h"
#include "customers/tfrm_cliente_profissao.h"
#include "customers/tfrm_niver.h"
#include "fiscal/tfrm_cfop.h"
#include "fiscal/tfrm_fisco.h"
#include "customers/tfrm_cliente_relacionamento.h"
#include "customers/tfrm_contatos.h"
#include "customers/tfrm_historico_cliente_busca.h"
#include "customers/tfrm_origem_cliente.h"
#include "customers/tfrm_pedido.h"
#include "vehicles/tfrm_ultima_compra.h"
#include "fiscal/tfrm_nfe_email.h"
#include "fiscal/tfrm_nfe_eventos.h"
#include "fiscal/tfrm_param_rel_estoque.h"
#include "fiscal/tfrm_visualiza_danfe.h"
#include "payables/tfrm_banco.h"
#include "payables/tfrm_retorno.h"
#include "data/schema_columns.h"
#include "data/schema_upgrade.h"
#include "tests/app/app_fixture.h"
#include "tests/fixtures/qt_application.h"
#include "ui/column_limits.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "vehicles/tfrm_automovel_acessorio.h"
#include "vehicles/tfrm_estoque_local.h"
#include "vehicles/tfrm_ficha_auto.h"
#include "vehicles/tfrm_veiculo.h"

#include <QtGui/QValidator>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zol;

namespace {

bool hasKeyFilter(const QObject *box)
{
    // Only direct children count, so a filter installed on some other widget does not exempt this
    // box.
    return box->findChild<ui::DateKeyFilter *>(QString(), Qt::FindDirectChildrenOnly) ||
           box->findChild<ui::TimeKeyFilter *>(QString(), Qt::FindDirectChildrenOnly) ||
           box->findChild<ui::AmountKeyFilter *>(QString(), Qt::FindDirectChildrenOnly);
}

// "TABLE.COLUMN" → its width in the schema of the window's database.
int widthOf(const QString &column, data::SchemaKind kind)
{
    // Text that is not exactly "TABLE.COLUMN", with no dot or more than one, yields 0. The caller
    // reads 0 as not found.
    const QStringList parts = column.split(u'.');
    if (parts.size() != 2) return 0;
    return data::schemaColumnWidth(kind, parts[0], parts[1]);
}

void checkBoxes(QWidget &window, data::SchemaKind kind)
{
    const QString name = window.objectName();
    // findChildren searches recursively, so boxes inside nested panels and tabs are checked too.
    for (QLineEdit *box : window.findChildren<QLineEdit *>()) {
        // the line edits inside drop-downs and spin boxes belong to them
        if (qobject_cast<QComboBox *>(box->parentWidget()) || qobject_cast<QAbstractSpinBox *>(box->parentWidget())) continue;
        // Read-only boxes write nothing, so they need neither a recorded column nor a limit.
        if (box->isReadOnly()) continue;
        const QString where = name + u'.' + box->objectName();
        const QVariant column = box->property(ui::kColumnProperty);
        // No property at all means nothing was declared. Such a box passes only as a date, time or
        // amount box, a plate box or a masked box; anything else is reported.
        if (!column.isValid()) {
            EXPECT_TRUE(hasKeyFilter(box) || qobject_cast<ui::PlateEdit *>(box) || !box->inputMask().isEmpty())
                << where.toStdString() << ": a box with no column recorded";
            continue;
        }
        // An empty recorded name is how a box declares it writes no text column, as opposed to
        // never being declared.
        if (column.toString().isEmpty()) continue;   // declared: writes no text column
        int width = widthOf(column.toString(), kind);
        // Users' boxes name registry columns, which the store schema lacks, so a width of 0 is
        // retried there.
        if (width == 0) width = widthOf(column.toString(), data::SchemaKind::Registry);   // the users' boxes
        EXPECT_GT(width, 0) << where.toStdString();
        // The limit must equal the column width exactly; a smaller maxLength would refuse text the
        // column can hold.
        EXPECT_EQ(box->maxLength(), width) << where.toStdString() << " " << column.toString().toStdString();
    }
    // Memos get no exemptions: every editable one must record a column, and an empty name is the
    // only way out.
    for (QPlainTextEdit *memo : window.findChildren<QPlainTextEdit *>()) {
        if (memo->isReadOnly()) continue;
        const QString where = name + u'.' + memo->objectName();
        const QVariant recorded = memo->property(ui::kColumnProperty);
        EXPECT_TRUE(recorded.isValid()) << where.toStdString() << ": a memo with no column recorded";
        const QString column = recorded.toString();
        if (column.isEmpty()) continue;
        const int width = widthOf(column, kind);
        // A plain text edit has no maxLength to read, so the check types 10 characters past the
        // width and expects the excess cut off. A 500-wide column, given 510 A's, should keep 500.
        memo->setPlainText(QString(width + 10, u'A'));
        EXPECT_EQ(memo->toPlainText().size(), width) << where.toStdString();
        // Emptied again so the filled text does not linger in the window.
        memo->clear();
    }
}

class ColumnLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need a Qt application object before any window below is constructed.
        test::application();
        // The session is filled as a logged-in administrator of company 1, which the windows may
        // read while building their boxes.
        data::SessionContext &s = f.ctx.session;
        s.companyCnpj = test::AppFixture::kCnpj;
        s.companyName = QStringLiteral("LOJA TESTE");
        s.userName = QStringLiteral("ana");
        s.levelName = QStringLiteral("ADMINISTRADOR");
        s.companyId = 1;
        s.loginOk = true;
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.addCompanyRow();
        // The accessories window is opened for plate ABC1234, so that vehicle must exist in
        // AUTOMOVEL beforehand.
        f.sql(*f.ctx.store, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO) values ('ABC1234', 'FIAT', 'UNO')"));
    }
    // Google Test builds a new fixture for each test, so every test gets fresh temporary
    // databases.
    test::AppFixture f;
};

} // namespace

TEST_F(ColumnLimits, EveryBoxOfTheWindowsTakesWhatItsColumnHolds)
{
    vehicles::StockSelection newFicha;
    // Opens the deal sheet for a new ficha, so no existing ficha has to be looked up.
    newFicha.newFicha = true;
    // Factories rather than built windows, so each window is made inside its own SCOPED_TRACE and
    // deleted before the next one is built.
    const std::pair<const char *, std::function<QWidget *()>> windows[] = {
        {"Tfrm_ficha_auto", [&] { return new vehicles::Tfrm_ficha_auto(f.ctx, newFicha); }},
        {"Tfrm_veiculo", [&] { return new vehicles::Tfrm_veiculo(f.ctx); }},
        {"Tfrm_automovel_acessorio", [&] { return new vehicles::Tfrm_automovel_acessorio(f.ctx, QStringLiteral("ABC1234")); }},
        {"Tfrm_estoque_local", [&] { return new vehicles::Tfrm_estoque_local(f.ctx); }},
        {"Tfrm_estoque_vendedor", [&] { return new vehicles::Tfrm_estoque_vendedor(f.ctx); }},
        {"Tfrm_cadastro_cliente", [&] { return new customers::Tfrm_cadastro_cliente(f.ctx); }},
        {"Tfrm_usuarios", [&] { return new app::Tfrm_usuarios(f.ctx, 0); }},
        {"Tfrm_busca_cliente", [&] { return new customers::Tfrm_busca_cliente(f.ctx, {}); }},
        {"Tfrm_cidade", [&] { return new customers::Tfrm_cidade(f.ctx, {}); }},
        {"Tfrm_cliente_profissao", [&] { return new customers::Tfrm_cliente_profissao(f.ctx, {}); }},
        {"Tfrm_niver", [&] { return new customers::Tfrm_niver(f.ctx); }},
        {"Tfrm_nfe_email", [&] { return new fiscal::Tfrm_nfe_email(f.ctx); }},
        {"Tfrm_visualiza_danfe", [&] { return new fiscal::Tfrm_visualiza_danfe(f.ctx); }},
        {"Tfrm_filtros_estoque", [&] { return new vehicles::Tfrm_filtros_estoque(f.ctx); }},
        {"Tfrm_banco", [&] { return new payables::Tfrm_banco(f.ctx); }},
        {"Tfrm_retorno", [&] { return new payables::Tfrm_retorno(f.ctx, QStringLiteral("001")); }},
        {"Tfrm_zuzodo_financiamento", [&] { return new commission::Tfrm_zuzodo_financiamento(f.ctx); }},
        {"Tfrm_zuzodo_lancamentos", [&] { return new commission::Tfrm_zuzodo_lancamentos(f.ctx, 1, {}); }},
        {"Tfrm_cfop", [&] { return new fiscal::Tfrm_cfop(f.ctx); }},
        {"Tfrm_empresa", [&] { return new app::Tfrm_empresa(f.ctx); }},
        {"Tfrm_carimbo", [&] { return new app::Tfrm_carimbo(f.ctx); }},
        {"Tfrm_fisco", [&] { return new fiscal::Tfrm_fisco(f.ctx); }},
        {"Tfrm_param_rel_estoque", [&] { return new fiscal::Tfrm_param_rel_estoque(f.ctx); }},
        {"Tfrm_cliente_relacionamento", [&] { return new customers::Tfrm_cliente_relacionamento(f.ctx); }},
        {"Tfrm_contatos_listagem", [&] { return new customers::Tfrm_contatos_listagem(f.ctx); }},
        {"Tfrm_contatos", [&] { return new customers::Tfrm_contatos(f.ctx, 1); }},
        {"Tfrm_origem_cliente", [&] { return new customers::Tfrm_origem_cliente(f.ctx); }},
        {"Tfrm_historico_cliente_busca", [&] { return new customers::Tfrm_historico_cliente_busca(f.ctx, {}); }},
        {"Tfrm_pedido_listagem", [&] { return new customers::Tfrm_pedido_listagem(f.ctx); }},
        {"Tfrm_pedido", [&] { return new customers::Tfrm_pedido(f.ctx, std::nullopt); }},
        {"Tfrm_ultima_compra", [&] { return new vehicles::Tfrm_ultima_compra(f.ctx); }},
        {"Tfrm_cancela_nf", [&] { return new fiscal::Tfrm_cancela_nf(f.ctx, 1); }},
        {"Tfrm_carta_correcao", [&] { return new fiscal::Tfrm_carta_correcao(f.ctx, 1); }},
        {"Tfrm_consulta_protocolo_nfe", [&] { return new fiscal::Tfrm_consulta_protocolo_nfe(f.ctx, 1); }},
        {"Tfrm_inutilizar_num_nfe", [&] { return new fiscal::Tfrm_inutilizar_num_nfe(f.ctx); }},
    };
    for (const auto &[name, make] : windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> w(make());
        // All windows are checked against the store schema. checkBoxes falls back to the registry
        // for boxes whose columns are not found there.
        checkBoxes(*w, data::SchemaKind::Store);
    }
}

// What the widened columns now take is what real names, cities and remarks
// need; an older store is widened when the deal sheet opens.
TEST_F(ColumnLimits, TheDealSheetWidensAnOlderStoreAndSavesLongNames)
{
    data::Database &db = *f.ctx.store;
    // the columns as older stores have them (a column cannot be narrowed: made again)
    for (const char *def : {"TFA_NOME_TRASNF VARCHAR(20)", "TFA_TUTOR VARCHAR(50)"}) {
        // Takes the column name before the first space, for example "TFA_TUTOR" from "TFA_TUTOR
        // VARCHAR(50)".
        const QString column = QString::fromLatin1(def).section(u' ', 0, 0);
        f.sql(db, QStringLiteral("ALTER TABLE FICHA_AUTOMOVEL DROP ") + column);
        f.sql(db, QStringLiteral("ALTER TABLE FICHA_AUTOMOVEL ADD ") + QLatin1String(def));
    }
    // Confirms the narrowing took effect, so the later 100 proves the widening happened during
    // construction.
    EXPECT_EQ(data::columnWidth(db, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_NOME_TRASNF")), 20);
    vehicles::StockSelection newFicha;
    newFicha.newFicha = true;
    // Only constructing the sheet happens between the two width checks, so the widening must
    // happen in its constructor.
    vehicles::Tfrm_ficha_auto sheet(f.ctx, newFicha);
    EXPECT_EQ(data::columnWidth(db, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_NOME_TRASNF")), 100);
    EXPECT_EQ(data::columnWidth(db, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_TUTOR")), 100);
    // This reads the expected schema, not the database, so TFA_OBS is checked only as declared.
    EXPECT_GE(data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_OBS")), 500);

    auto *plate = sheet.findChild<QLineEdit *>(QStringLiteral("edtPlaca"));
    plate->setText(QStringLiteral("ABC-1234"));
    sheet.findChild<QLineEdit *>(QStringLiteral("edtKm"))->setText(QStringLiteral("1000"));
    // A 35-character name, which the old 20-wide TFA_NOME_TRASNF could not hold.
    sheet.findChild<QLineEdit *>(QStringLiteral("edtNomeTransf"))->setText(QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA"));
    sheet.findChild<QLineEdit *>(QStringLiteral("edtCidadeTransf"))->setText(QStringLiteral("SAO BERNARDO DO CAMPO"));
    // On failure, the last recorded message tells why the save was refused.
    ASSERT_TRUE(sheet.save()) << f.messages.last().toStdString();
    // Reads the ficha back through the deal-sheet logic by the number the sheet was given on save.
    const auto stored = vehicles::DealSheetLogic(f.ctx).load(sheet.fichaNumber());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->transferName, QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA"));
    EXPECT_EQ(stored->transferCity, QStringLiteral("SAO BERNARDO DO CAMPO"));
    // a second opening changes nothing
    EXPECT_EQ(data::widenToStoreSchema(db, QStringLiteral("FICHA_AUTOMOVEL"), vehicles::DealSheetLogic::widenedColumns()), 0);
}

// The vehicle register's NCM box: eight digits, nothing else is taken.
TEST_F(ColumnLimits, TheNcmBoxTakesEightDigitsOnly)
{
    vehicles::Tfrm_veiculo w(f.ctx);
    auto *ncm = w.findChild<QLineEdit *>(QStringLiteral("edtNCM"));
    ASSERT_NE(ncm, nullptr);
    EXPECT_EQ(ncm->maxLength(), 8);
    // A dot, a letter O in place of a zero and a space must each be Invalid outright, not merely
    // Intermediate.
    for (const char *typed : {"8703.23", "87O3", "8703 23"}) {
        QString text = QLatin1String(typed);
        // validate takes the cursor position by reference, so a variable is needed even though it
        // is not checked.
        int pos = 0;
        EXPECT_EQ(ncm->validator()->validate(text, pos), QValidator::Invalid) << typed;
    }
    // Exactly eight digits, the box's maximum length, must be Acceptable.
    QString digits = QStringLiteral("87032310");
    int pos = 0;
    EXPECT_EQ(ncm->validator()->validate(digits, pos), QValidator::Acceptable);
}
