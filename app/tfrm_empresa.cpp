/*
 * Edits the store's EMPRESA rows through a record editor bound to one line edit per column, plus a
 * check box for the SSL connection. The field table drives the page: each entry gives the label,
 * the column, the widget name, the kind of value and whether the field is required, read-only or
 * disabled. The editor's state switches the browse buttons and the cancel button. Enter in the
 * city field opens the city search, whose pick fills city, UF, CEP and both IBGE codes. A delete
 * check refuses to remove the row of the company in use. Extra buttons fill the certificate holder
 * and copy the page to the registry.
 */
#include "app/tfrm_empresa.h"

#include "app/company_register.h"
#include "common/documents.h"
#include "customers/tfrm_cidade.h"
#include "data/database.h"
#include "data/generators.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "ui/key_filters.h"
#include "ui/record_editor.h"
#include "vehicles/window_helpers.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::app {

namespace {

using vehicles::detail::button;

// The readOnly fields are set only by the city search. The disabled fields show stored values that
// the page never changes.
struct FieldDef {
    const char *label;
    const char *column;
    const char *object;
    ui::RecordEditor::Type type;
    bool required;
    bool readOnly;   // filled by the city search
    bool disabled;   // display only
};

// The page, in order (the check box "Conexão SSL" comes before the ID).
const FieldDef kFields[] = {
    {"Razão Social", "TEP_RAZAOSOCIAL", "edtRazaoSocial", ui::RecordEditor::Text, true, false, false},
    {"Apelido para Contimac", "TEP_APELIDO", "edtApelido", ui::RecordEditor::Text, true, false, false},
    {"CNPJ", "TEP_CNPJ", "edtCNPJ", ui::RecordEditor::Text, true, false, false},
    {"Inscrição Estadual", "TEP_IE", "edtIE", ui::RecordEditor::Text, true, false, false},
    {"Endereço", "TEP_ENDERECO", "edtEndereco", ui::RecordEditor::Text, true, false, false},
    {"Número", "TEP_NUMERO", "edtNumero", ui::RecordEditor::Text, true, false, false},
    {"Complemento", "TEP_COMPLEMENTO", "edtComplemento", ui::RecordEditor::Text, false, false, false},
    {"Bairro", "TEP_BAIRRO", "edtBairro", ui::RecordEditor::Text, true, false, false},
    {"Cidade", "TEP_CIDADE", "edtCidade", ui::RecordEditor::Text, true, true, false},
    {"UF", "TEP_UF", "edtUF", ui::RecordEditor::Text, true, true, false},
    {"CEP", "TEP_CEP", "edtCEP", ui::RecordEditor::Text, true, false, false},
    {"Fone 1", "TEP_FONE1", "edtFone1", ui::RecordEditor::Text, false, false, false},
    {"Fone 2", "TEP_FONE2", "edtFone2", ui::RecordEditor::Text, false, false, false},
    {"Site", "TEP_SITE", "edtSite", ui::RecordEditor::Text, false, false, false},
    {"e-mail", "TEP_EMAIL", "edtEmail", ui::RecordEditor::Text, false, false, false},
    {"Contato", "TEP_CONTATO", "edtContato", ui::RecordEditor::Text, false, false, false},
    {"Fone Contato", "TEP_FONE_CONTATO", "edtFoneContato", ui::RecordEditor::Text, false, false, false},
    {"Modelo da NF", "TEP_MODELO_NF", "edtModeloNF", ui::RecordEditor::Text, false, false, false},
    {"Série da NF", "TEP_SERIE_NF", "edtSerieNF", ui::RecordEditor::Text, false, false, false},
    {"Regime Tributário", "TEP_REGIME_TRIBUTARIO", "edtRegimeTributario", ui::RecordEditor::Text, false, false, false},
    {"CNAE", "TEP_CNAE", "edtCNAE", ui::RecordEditor::Text, false, false, false},
    {"Inscrição Municipal", "TEP_INSC_MUNICIPAL", "edtInscMunicipal", ui::RecordEditor::Text, false, false, false},
    {"Inscrição Estadual Substitutiva", "TEP_INSC_EST_SUBST", "edtInscEstSubst", ui::RecordEditor::Text, false, false, false},
    {"IBGE - UF", "TEP_COD_UF_IBGE", "edtCodUFIBGE", ui::RecordEditor::Text, true, true, false},
    {"IBGE - Município", "TEP_COD_MUNIC_IBGE", "edtCodMunicIBGE", ui::RecordEditor::Text, true, true, false},
    {"Pais", "TEP_PAIS", "edtPais", ui::RecordEditor::Text, true, false, false},
    {"CRT", "TEP_CRT", "edtCRT", ui::RecordEditor::Text, false, false, false},
    {"Nome Fantasia", "TEP_NOME_FANTASIA", "edtNomeFantasia", ui::RecordEditor::Text, false, false, false},
    {"Titular do Certificado", "TEP_TITULAR_CERTIFICADO", "edtTitularCertificado", ui::RecordEditor::Text, false, false, false},
    {"Data da Implantação", "TEP_DATA_IMPLANTACAO", "edtDataImplantacao", ui::RecordEditor::Date, false, false, false},
    {"Último Acesso", "TEP_ULTACES", "edtUltimoAcesso", ui::RecordEditor::Date, false, false, true},
    {"Versão do ZOL", "TEP_VERSAO", "edtVersao", ui::RecordEditor::Text, false, false, true},
    {"SMTP Cliente", "TEP_SMTP_CLIENTE", "edtSMTPCliente", ui::RecordEditor::Text, false, false, false},
    {"SMTP Porta", "TEP_SMTP_PORTA", "edtSMTPPorta", ui::RecordEditor::Text, false, false, false},
    {"SMTP Usuário", "TEP_SMTP_USUARIO", "edtSMTPUsuario", ui::RecordEditor::Text, false, false, false},
    {"SMTP Senha", "TEP_SMTP_SENHA", "edtSMTPSenha", ui::RecordEditor::Text, false, false, false},
};

} // namespace

// The editor loads every EMPRESA row ordered by TEP_ID, and TEP_ID is its key column.
Tfrm_empresa::Tfrm_empresa(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_empresa"));
    setTitle(QStringLiteral("ZOL - Cadastro da Empresa"));
    editor_ = new ui::RecordEditor(ctx_, *ctx_.store, QStringLiteral("EMPRESA"), {QStringLiteral("TEP_ID")},
                                   QStringLiteral("select * from EMPRESA order by TEP_ID"), this);
    auto *layout = new QVBoxLayout(content());

    auto *nav = new QHBoxLayout;
    // The navigator's buttons join the browse group, so they are off while a row is being edited.
    browseButtons_ << ui::addNavigator(nav, content(), editor_);
    nav->addStretch();
    layout->addLayout(nav);

    fields_ = new QWidget(content());
    fields_->setObjectName(QStringLiteral("pnCampos"));
    auto *grid = new QGridLayout(fields_);
    int i = 0;
    // Each field takes a label row and an edit row in the grid, three fields across. For example,
    // field i = 4 puts its label at grid row 2, column 1, and its edit at row 3, column 1.
    const int perRow = 3;
    for (const FieldDef &f : kFields) {
        const QString column = QLatin1String(f.column);
        // E-mail, site and the SMTP fields keep the case typed; every other field is an upper-case
        // edit.
        QLineEdit *e = column == QLatin1String("TEP_EMAIL") || column == QLatin1String("TEP_SITE") ||
                               column == QLatin1String("TEP_SMTP_CLIENTE") || column == QLatin1String("TEP_SMTP_USUARIO") ||
                               column == QLatin1String("TEP_SMTP_SENHA")
                           ? new QLineEdit(fields_)
                           : new ui::UpperCaseEdit(fields_);
        e->setObjectName(QLatin1String(f.object));
        // E-mail and site are also forced to lower case as the user types. The text is replaced
        // only when it differs, so an edit that is already lower case is left alone.
        if (column == QLatin1String("TEP_EMAIL") || column == QLatin1String("TEP_SITE"))
            connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
                if (t != t.toLower()) e->setText(t.toLower());
            });
        if (column == QLatin1String("TEP_SMTP_SENHA")) e->setEchoMode(QLineEdit::Password);
        if (f.type == ui::RecordEditor::Date) ui::DateKeyFilter::install(e);
        const QString label = QString::fromUtf8(f.label);
        // Binding happens before the read-only and disabled flags are applied. A required field
        // also gets " *" on its label below.
        editor_->bindEdit(e, column, label, f.type, f.required);
        if (f.readOnly) e->setReadOnly(true);
        if (f.disabled) e->setEnabled(false);
        boxes_.insert(column, e);
        grid->addWidget(new QLabel(label + (f.required ? QStringLiteral(" *") : QString()), fields_), (i / perRow) * 2, i % perRow);
        grid->addWidget(e, (i / perRow) * 2 + 1, i % perRow);
        ++i;
    }
    ssl_ = new QCheckBox(QStringLiteral("Conexão SSL"), fields_);
    ssl_->setObjectName(QStringLiteral("cbConexaoSSL"));
    // The check box is stored as "1" or "0". On load, only "1" (after trimming) checks it, and any
    // other value leaves it clear.
    editor_->bindValue(QStringLiteral("TEP_CONEXAO_SSL"), QStringLiteral("Conexão SSL"),
                       [this] { return ssl_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
                       [this](const QString &t) { ssl_->setChecked(t.trimmed() == QLatin1String("1")); });
    // After the 36 table fields, i is 36, so the box lands in grid row 25, column 0, with no label
    // above it.
    grid->addWidget(ssl_, (i / perRow) * 2 + 1, i % perRow);
    ++i;
    auto *id = new QLineEdit(fields_);
    id->setObjectName(QStringLiteral("edtID"));
    QFont big = id->font();
    // The ID is shown 6 points larger and bold. The user cannot edit it; Inserir fills it from the
    // generator.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    id->setFont(big);
    editor_->bindEdit(id, QStringLiteral("TEP_ID"), QStringLiteral("ID da Empresa"), ui::RecordEditor::Integer, true);
    id->setEnabled(false);
    boxes_.insert(QStringLiteral("TEP_ID"), id);
    // With i now 37, the ID's label goes to grid row 24 and its edit to row 25, both in column 1,
    // beside the SSL box.
    grid->addWidget(new QLabel(QStringLiteral("ID da Empresa"), fields_), (i / perRow) * 2, i % perRow);
    grid->addWidget(id, (i / perRow) * 2 + 1, i % perRow);
    layout->addWidget(fields_);

    auto *buttons = new QHBoxLayout;
    // The group decides how a button follows the editor's state: browse buttons are on only in
    // Browse, and edit buttons only while editing. A button with no group, such as Salvar,
    // Certificado or Cadastrar Empresa, stays on.
    auto add = [&](const QString &name, const QString &caption, void (Tfrm_empresa::*slot)(), QList<QPushButton *> *group) {
        QPushButton *b = button(content(), name, caption);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        if (group) *group << b;
    };
    add(QStringLiteral("sbInserir"), QStringLiteral("&Inserir"), &Tfrm_empresa::inserir, &browseButtons_);
    add(QStringLiteral("sbEditar"), QStringLiteral("&Editar"), &Tfrm_empresa::editar, &browseButtons_);
    add(QStringLiteral("sbSalvar"), QStringLiteral("&Salvar"), &Tfrm_empresa::salvar, nullptr);
    add(QStringLiteral("sbExcluir"), QStringLiteral("&Excluir"), &Tfrm_empresa::excluir, &browseButtons_);
    add(QStringLiteral("sbCancelar"), QStringLiteral("&Cancelar"), &Tfrm_empresa::cancelar, &editButtons_);
    add(QStringLiteral("sbCertificado"), QStringLiteral("&Certificado"), &Tfrm_empresa::certificado, nullptr);
    add(QStringLiteral("sbCadastrarEmpresa"), QStringLiteral("Cadastrar Empresa"), &Tfrm_empresa::cadastrarEmpresa, nullptr);
    QPushButton *sair = button(content(), QStringLiteral("sbSair"), QStringLiteral("Sai&r"));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(sair);
    layout->addLayout(buttons);

    // Enter moves on; in "Cidade" it opens the city search first
    auto *enter = new ui::EnterAsTab(this);
    // The city field keeps its Enter key so this window's event filter can open the search instead
    // of moving on.
    enter->keepEnter(boxes_.value(QStringLiteral("TEP_CIDADE")));
    boxes_.value(QStringLiteral("TEP_CIDADE"))->installEventFilter(this);

    // the store in use keeps its row: without it the next start cannot find the store
    editor_->setCheck([this](data::Transaction &t, const ui::RecordEditor::Change &c) -> std::optional<QString> {
        // Only deletions are checked; inserts and edits always pass.
        if (c.kind != ui::RecordEditor::Change::Delete) return std::nullopt;
        data::Query q(t, QStringLiteral("select TEP_CNPJ from EMPRESA where TEP_ID = :id"), QStringLiteral("empresa a excluir"));
        q.bind(QStringLiteral("id"), c.original.value(QStringLiteral("TEP_ID"))).exec();
        // The row's stored CNPJ is read again inside the transaction. Both it and the session's
        // CNPJ pass through bareDocument before the comparison, and a match returns the refusal
        // message.
        if (q.next() && bareDocument(q.text(QStringLiteral("TEP_CNPJ"))) == bareDocument(ctx_.session.companyCnpj))
            return QStringLiteral("Esta é a empresa em uso neste acesso, ela não pode ser excluída !");
        return std::nullopt;
    });
    connect(editor_, &ui::RecordEditor::stateChanged, this, &Tfrm_empresa::stateChanged);
    ui::guarded(ctx_, [&] { editor_->load(); });
    // The call here sets the buttons once for the state after loading, because the connected
    // signal may not have fired.
    stateChanged();
    resize(900, 640);
}

void Tfrm_empresa::stateChanged()
{
    const bool editing = editor_->state() != ui::RecordEditor::State::Browse;
    for (QPushButton *b : std::as_const(browseButtons_)) b->setEnabled(!editing);
    for (QPushButton *b : std::as_const(editButtons_)) b->setEnabled(editing);
}

bool Tfrm_empresa::eventFilter(QObject *watched, QEvent *event)
{
    // Only Enter in the city field is taken: it opens the search modally, then moves focus on as
    // Enter would. Any other key goes on to the base filter.
    if (watched == boxes_.value(QStringLiteral("TEP_CIDADE")) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            customers::Tfrm_cidade search(ctx_, [this](const customers::City &c) { cityPicked(c); }, this);
            search.exec();
            ui::EnterAsTab::focusNext(boxes_.value(QStringLiteral("TEP_CIDADE")));
            return true;
        }
    }
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

void Tfrm_empresa::cityPicked(const customers::City &city)
{
    // A pick while browsing is refused, so a search opened with Enter outside edit mode changes
    // nothing.
    if (editor_->state() == ui::RecordEditor::State::Browse) {
        ctx_.messages->warning(QStringLiteral("Clique em \"Editar\" ou \"Inserir\" antes de escolher a cidade !"));
        return;
    }
    boxes_.value(QStringLiteral("TEP_CIDADE"))->setText(city.city.toUpper());
    boxes_.value(QStringLiteral("TEP_UF"))->setText(city.state);
    boxes_.value(QStringLiteral("TEP_CEP"))->setText(city.cep);
    boxes_.value(QStringLiteral("TEP_COD_MUNIC_IBGE"))->setText(city.ibge);
    boxes_.value(QStringLiteral("TEP_COD_UF_IBGE"))->setText(city.stateCode);
}

void Tfrm_empresa::inserir()
{
    qint64 id = 0;
    // The new ID is drawn from the generator before entering insert mode. If that fails, the
    // editor stays in its current state.
    if (!ui::guarded(ctx_, [&] { id = data::nextGeneratorValue(*ctx_.store, QStringLiteral("EMPRESA_TEP_ID_GEN")); })) return;
    editor_->insert();
    // The ID is set after insert() so the blank new row does not overwrite it.
    boxes_.value(QStringLiteral("TEP_ID"))->setText(QString::number(id));
    boxes_.value(QStringLiteral("TEP_RAZAOSOCIAL"))->setFocus();
}

void Tfrm_empresa::editar()
{
    if (editor_->state() == ui::RecordEditor::State::Browse) editor_->edit();
}

void Tfrm_empresa::salvar()
{
    bool saved = false;
    // Saving in Browse state is a no-op that still counts as saved, so the success message
    // appears.
    ui::guarded(ctx_, [&] { saved = editor_->state() == ui::RecordEditor::State::Browse || editor_->save(); });
    if (saved) ctx_.messages->info(QStringLiteral("Dados atualizados com sucesso !"));
}

void Tfrm_empresa::excluir()
{
    bool removed = false;
    ui::guarded(ctx_, [&] { removed = editor_->remove(); });
    if (removed) ctx_.messages->info(QStringLiteral("Dados excluidos com sucesso !"));
}

void Tfrm_empresa::cancelar()
{
    editor_->cancel();
    ctx_.messages->info(QStringLiteral("Cancelamento efetuado com sucesso !"));
}

void Tfrm_empresa::certificado()
{
    // On failure, the holder's own message follows the fixed text after two carriage returns. On
    // success, the name is cut to its first 300 characters.
    const CertificateHolder h = certificateHolder(ctx_);
    if (!h.ok) {
        ctx_.messages->info(QStringLiteral("Ocorreu uma falha no acesso ao repositório de certificados digitais...\r\r") + h.message);
        return;
    }
    boxes_.value(QStringLiteral("TEP_TITULAR_CERTIFICADO"))->setText(h.name.left(300));
}

void Tfrm_empresa::cadastrarEmpresa()
{
    QMap<QString, QString> texts;
    // Every bound edit goes by its column, TEP_ID included, as the text now on screen, saved or
    // not.
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) texts.insert(it.key(), it.value()->text());
    RegistryCopy result = RegistryCopy::Inserted;
    // The preset result is read only when the guarded copy finished, and the copy's result picks
    // between the inserted and the updated message.
    if (!ui::guarded(ctx_, [&] { result = copyCompanyToRegistry(*ctx_.registry, texts, ssl_->isChecked()); })) return;
    ctx_.messages->info(result == RegistryCopy::Inserted ? QStringLiteral("Empresa cadastrada no ZOL !")
                                                         : QStringLiteral("Empresa atualizada no ZOL !"));
}

} // namespace zol::app
