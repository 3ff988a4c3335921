/*
 * Reads an NF-e XML file the user picks, shows it indented, and has the NF-e component build a
 * DANFE from it. The DANFE is either written as a PDF or shown on screen. The option radios and
 * boxes are turned into the component's text flags only at the moment of each run. A logo file
 * picked through the issuer radios is kept in logo_ and reused by later runs. Files are chosen
 * through ctx.files when the context has one, otherwise through one shared dialog chooser.
 */
#include "fiscal/tfrm_visualiza_danfe.h"
#include "ui/column_limits.h"

#include "nfe/danfe.h"
#include "nfe/nfe_util.h"
#include "nfe/util_factory.h"
#include "ui/app_context.h"
#include "ui/file_chooser.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::fiscal {

namespace {

// Ids of the issuer radios. The order of the items passed to radios in the constructor must match
// these values.
enum Emitente { kXml = 0, kLogo = 1, kPersonalizado = 2 };

const QString kXmlFilter = QStringLiteral("Arquivo XML (*.xml)|*.xml|All Files (*.*)|*.*");
const QString kLogoFilter = QStringLiteral("Arquivo jpg (*.jpg)|*.jpg|All Files (*.*)|*.*");
const QString kLogoTitle = QStringLiteral("Selecionar Logotipo (arquivo JPG com tamanho recomendado: 339 x 114 pixels)");
const QString kXmlTitle = QStringLiteral("Selecionar arquivo XML da NF-e");

// A group box of radio buttons, the first checked; ids in order.
QButtonGroup *radios(QWidget *owner, QLayout *into, const QString &title, const char *name,
                     const QList<QPair<QString, const char *>> &items)
{
    auto *box = new QGroupBox(title, owner);
    box->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i].first, box);
        radio->setObjectName(QLatin1String(items[i].second));
        // Each id is the item's index, which both Emitente and run's separator table rely on.
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    // Checking the first button gives every group a checked id of 0 at start.
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

ui::FileChooser &chooser(ui::AppContext &ctx)
{
    // Built on first use, this chooser is shared by every window whose context supplies no
    // ctx.files.
    static ui::DialogFileChooser dialogs;
    return ctx.files ? *ctx.files : dialogs;
}

} // namespace

Tfrm_visualiza_danfe::Tfrm_visualiza_danfe(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Tfrm_visualiza_danfe"));
    setTitle(QStringLiteral("ZOL - Visualiza Arquivo XML e Gera DANFE"));
    auto *layout = new QVBoxLayout(content());

    auto *options = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    emitente_ = radios(content(), left, QStringLiteral("Dados do Emitente"), "rgEmitente",
                       {{QStringLiteral("Informações do XML"), "rbInformacoesXML"},
                        {QStringLiteral("Arquivo Logotipo (formato jpg de 339 x 114 pixels)"), "rbLogotipo"},
                        {QStringLiteral("Impresso personalizado"), "rbImpressoPersonalizado"}});
    logoLabel_ = new QLabel(content());
    logoLabel_->setObjectName(QStringLiteral("lblLogotipo"));
    logoLabel_->setWordWrap(true);
    left->addWidget(logoLabel_);
    fatura_ = new QCheckBox(QStringLiteral("gerar Quadro Fatura/Duplicata"), content());
    fatura_->setObjectName(QStringLiteral("cbQuadroFatura"));
    // Fatura starts checked, while ISSQN starts unchecked.
    fatura_->setChecked(true);
    issqn_ = new QCheckBox(QStringLiteral("gerar Quadro ISSQN"), content());
    issqn_->setObjectName(QStringLiteral("cbQuadroISSQN"));
    // ISSQN is placed above Fatura in the layout even though Fatura was created first.
    left->addWidget(issqn_);
    left->addWidget(fatura_);
    left->addStretch();
    options->addLayout(left, 2);

    auto *middle = new QVBoxLayout;
    canhoto_ = radios(content(), middle, QStringLiteral("Canhoto"), "rgCanhoto",
                      {{QStringLiteral("Topo"), "rbTopo"}, {QStringLiteral("Inferior"), "rbInferior"}});
    separador_ = radios(content(), middle, QStringLiteral("Separador dos itens"), "rgSeparador",
                        {{QStringLiteral("Linha contínua"), "rbLinhaContinua"},
                         {QStringLiteral("Linha tracejada"), "rbLinhaTracejada"},
                         {QStringLiteral("Linha em branco"), "rbLinhaEmBranco"},
                         {QStringLiteral("Sombreado"), "rbSombreado"}});
    middle->addStretch();
    options->addLayout(middle, 1);
    layout->addLayout(options);

    auto *dpecRow = new QHBoxLayout;
    auto *dpecLabel = new QLabel(QStringLiteral("Número e data de Registro da DPEC"), content());
    dpec_ = new QLineEdit(content());
    dpec_->setObjectName(QStringLiteral("edtDPEC"));
    ui::noTextColumn(dpec_);   // printed on the DANFE, not stored
    dpecLabel->setBuddy(dpec_);
    dpecRow->addWidget(dpecLabel);
    dpecRow->addWidget(dpec_, 1);
    layout->addLayout(dpecRow);

    auto *buttons = new QHBoxLayout;
    auto *gerar = new QPushButton(QStringLiteral("&Gerar DANFE"), content());
    gerar->setObjectName(QStringLiteral("sbGerarDANFE"));
    auto *visualizar = new QPushButton(QStringLiteral("&Visualizar DANFE"), content());
    visualizar->setObjectName(QStringLiteral("sbVisualizarDANFE"));
    for (QPushButton *b : {gerar, visualizar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    xml_ = new QPlainTextEdit(content());
    xml_->setObjectName(QStringLiteral("mmXML"));
    xml_->setReadOnly(true);
    xml_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(xml_, 1);

    connect(emitente_, &QButtonGroup::idClicked, this, &Tfrm_visualiza_danfe::emitenteClicked);
    connect(gerar, &QPushButton::clicked, this, &Tfrm_visualiza_danfe::gerar);
    connect(visualizar, &QPushButton::clicked, this, &Tfrm_visualiza_danfe::visualizar);
    resize(760, 620);
}

void Tfrm_visualiza_danfe::emitenteClicked(int id)
{
    // Only the logo option needs a file here. The other two options change nothing at click time,
    // because run reads the checked id later.
    if (id != kLogo) return;
    const QString file = chooser(ctx_).openFile(kLogoTitle, kLogoFilter);
    if (file.isEmpty()) {
        // Cancelling the picker moves the choice back to the XML data, so this click never leaves
        // the logo option checked without a file. A logo_ chosen earlier is kept.
        emitente_->button(kXml)->setChecked(true);
        return;
    }
    logo_ = file;
    logoLabel_->setText(QStringLiteral("Logotipo: ") + file);
}

void Tfrm_visualiza_danfe::gerar()
{
    run(true);
}

void Tfrm_visualiza_danfe::visualizar()
{
    run(false);
}

// gerar passes true for a PDF and visualizar passes false for a preview. Both ask for the XML file
// again on every click and stop quietly when none is chosen.
void Tfrm_visualiza_danfe::run(bool toFile)
{
    const QString path = chooser(ctx_).openFile(kXmlTitle, kXmlFilter);
    if (path.isEmpty()) return;
    const auto component = nfe::makeUtil(ctx_.config);
    QFile file(path);
    QString xml, indented, result;
    // Starting from the not-readable status sends a file that cannot be opened down the warning
    // path, with the open error placed in result.
    int status = NFe_Util_2G::XmlNotReadable;
    if (file.open(QIODevice::ReadOnly)) {
        xml = QString::fromUtf8(file.readAll());
        // IdentaXML fills indented for the memo and result with its message. Only XmlReadable lets
        // the run continue.
        status = component->IdentaXML(xml, indented, result);
    } else {
        result = QStringLiteral("O arquivo %1 não pôde ser aberto (%2).").arg(path, file.errorString());
    }
    if (status != NFe_Util_2G::XmlReadable) {
        ctx_.messages->warning(QStringLiteral("Falha na leitura do XML..\n\n") + result);
        return;
    }
    // The memo shows the indented XML even when the DANFE step fails afterwards.
    xml_->setPlainText(indented);

    const int source = emitente_->checkedId();
    // The logo argument is the kept file path for the logo option, a fixed marker text for the
    // personalized print, and empty for the XML data.
    const QString logo = source == kLogo ? logo_ : source == kPersonalizado ? QStringLiteral("[SEM DADOS EMITENTE]") : QString();
    // Indexed by the separator radio id, so this table's order must match the order of the radios.
    const QString separators[] = {QStringLiteral("L"), QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("Z")};
    NFe_Util_2G::DanfeEnvironment env;
    // env.folder is the folder that holds the chosen XML file.
    env.folder = QFileInfo(path).absolutePath();
    // A viewer set on the window replaces the default preview on this window.
    env.show = viewer_ ? viewer_ : [this](const NFe_Util_2G::Trel_danfe &danfe) { danfe.preview(this); };
    env.report.showMessage = [this](const QString &m) { ctx_.messages->warning(m); };
    // Canhoto id 0 (Topo) becomes "S" and Inferior becomes "I", while each check box becomes "S"
    // or "N". std::max turns a -1 separator id into the first code. A PDF run passes "[NFeId.PDF]"
    // as the output name, and a preview passes an empty one.
    const int code = component->geraPDFDANFE(xml, logo, canhoto_->checkedId() == 0 ? QStringLiteral("S") : QStringLiteral("I"),
                                      fatura_->isChecked() ? QStringLiteral("S") : QStringLiteral("N"),
                                      issqn_->isChecked() ? QStringLiteral("S") : QStringLiteral("N"), dpec_->text(),
                                      separators[std::max(0, separador_->checkedId())],
                                      toFile ? QStringLiteral("[NFeId.PDF]") : QString(), result, env);
    // The success code differs by mode: DanfeWritten for the PDF and DanfeShown for the preview.
    // Any other code shows result in a warning.
    if (code == (toFile ? NFe_Util_2G::DanfeWritten : NFe_Util_2G::DanfeShown))
        ctx_.messages->info(QStringLiteral("PDF gerado com sucesso! "));
    else
        ctx_.messages->warning(QStringLiteral("Falha na geração do PDF..\n\n") + result);
}

} // namespace zol::fiscal
