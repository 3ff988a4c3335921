/*
 * Builds the modal contract window over a ContractLogic and the ContractInput it was given. When
 * the upper "Imprimir Contrato" is pressed, options() gathers the regularity boxes, the remarks,
 * the clicked model and two check boxes, and printContract receives them with the input. The
 * consignment group sends only the input and its own delete box to printConsignment. The model
 * list is filled once in the constructor after ensureTables, and a single click records the model_
 * that options() reads. Every logic call runs inside guarded; if a print call does not complete,
 * its outcome keeps the Refused default.
 */
#include "settlement/tfrm_contrato_cv.h"

#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "vehicles/window_helpers.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::settlement {

using ui::guarded;

namespace {

// Each box starts with the text given. The user may overwrite it, and options() reads whatever the
// box holds.
QLineEdit *statusBox(QWidget *parent, const char *name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    ui::noTextColumn(e);
    return e;
}

// Read-only instructions, one line per string joined with newlines, at most 80 pixels high.
QPlainTextEdit *help(QWidget *parent, const char *name, const QStringList &lines)
{
    auto *m = new QPlainTextEdit(lines.join(QLatin1Char('\n')), parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setMaximumHeight(80);
    return m;
}

} // namespace

Tfrm_contrato_cv::Tfrm_contrato_cv(ui::AppContext &ctx, const ContractInput &input, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), logic_(ctx), input_(input)
{
    setObjectName(QStringLiteral("Tfrm_contrato_cv"));
    setTitle(QStringLiteral("Contrato de Compra e Venda de Veículos"));
    setModal(true);
    auto *outer = new QVBoxLayout(content());

    auto *top = new QHBoxLayout;
    auto *status = new QGroupBox(QStringLiteral("Situação de Regularidade "), content());
    status->setObjectName(QStringLiteral("gbSituacao"));
    auto *sg = new QGridLayout(status);
    // These starting values reach the contract through options() unless the user changes them.
    taxes_ = statusBox(status, "edtTributos", QStringLiteral("16,87 %"));
    theft_ = statusBox(status, "edtFurto", QStringLiteral("NADA CONSTA"));
    fines_ = statusBox(status, "edtMultas", QStringLiteral("NADA CONSTA"));
    lien_ = statusBox(status, "edtAlienacao", QStringLiteral("NADA CONSTA"));
    others_ = statusBox(status, "edtOutrosRegistros", QStringLiteral("NADA CONSTA"));
    // Label and box pairs, one per grid row, with labels in column 0 and boxes in column 1.
    const QList<QPair<QString, QLineEdit *>> rows = {{QStringLiteral("Valor dos Tributos"), taxes_},
                                                     {QStringLiteral("Furto"), theft_},
                                                     {QStringLiteral("Multas e Taxas anuais em aberto"), fines_},
                                                     {QStringLiteral("Alienação Fiduciária"), lien_},
                                                     {QStringLiteral("Outros registros impeditivos a circulação do veículo"), others_}};
    for (int i = 0; i < rows.size(); ++i) {
        sg->addWidget(new QLabel(rows[i].first, status), i, 0);
        sg->addWidget(rows[i].second, i, 1);
    }
    top->addWidget(status, 1);
    auto *remarksBox = new QGroupBox(QStringLiteral("Observações"), content());
    auto *rl = new QVBoxLayout(remarksBox);
    remarks_ = new QPlainTextEdit(remarksBox);
    remarks_->setObjectName(QStringLiteral("mmObservacoes"));
    ui::noTextColumn(remarks_);
    rl->addWidget(remarks_);
    top->addWidget(remarksBox, 1);
    outer->addLayout(top);

    auto *bottom = new QHBoxLayout;
    auto *choose = new QGroupBox(QStringLiteral("Selecione o Contrato"), content());
    choose->setObjectName(QStringLiteral("gbContrato"));
    auto *cl = new QVBoxLayout(choose);
    models_ = new ui::Grid(choose);
    models_->setObjectName(QStringLiteral("sgContrato"));
    models_->setColumns({{QStringLiteral("ID"), 40}, {QStringLiteral("Título"), 300}});
    cl->addWidget(models_, 1);
    articles_ = new QPlainTextEdit(choose);
    articles_->setObjectName(QStringLiteral("mmArtigos"));
    articles_->setReadOnly(true);
    articles_->setPlaceholderText(QStringLiteral("Duplo click no contrato mostra os seus artigos."));
    cl->addWidget(articles_, 1);
    possessor_ = new QCheckBox(QStringLiteral("Contrato em nome do possessor"), choose);
    possessor_->setObjectName(QStringLiteral("cbPossessor"));
    replace_ = new QCheckBox(QStringLiteral("Deletar Contrato Anterior"), choose);
    replace_->setObjectName(QStringLiteral("cbDeletarContrato"));
    auto *print = vehicles::detail::button(choose, QStringLiteral("sbImprimirContrato"), QStringLiteral("Imprimir Contrato"));
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(possessor_);
    boxes->addWidget(replace_);
    boxes->addStretch();
    boxes->addWidget(print);
    cl->addLayout(boxes);
    cl->addWidget(help(choose, "mmAjudaContrato",
                       {QStringLiteral("Selecione o contrato com um click, depois click na impressora;"),
                        QStringLiteral("Se o contrato estiver errado, selecione o campo Deletar Contrato "),
                        QStringLiteral("Anterior, depois click na impressora;"),
                        QStringLiteral("Para imprimir o contrato no nome do Baieiro, selecione o campor "),
                        QStringLiteral("Contrato em nome do possessor, depois click na impressora.")}));
    // The contract group gets twice the width of the consignment group.
    bottom->addWidget(choose, 2);

    auto *consigned = new QGroupBox(QStringLiteral("Contrato Consignado"), content());
    consigned->setObjectName(QStringLiteral("gbConsignado"));
    auto *gl = new QVBoxLayout(consigned);
    replaceConsigned_ = new QCheckBox(QStringLiteral("Deletar Contrato Anterior"), consigned);
    replaceConsigned_->setObjectName(QStringLiteral("cbDeletarConsignado"));
    auto *printConsigned =
        vehicles::detail::button(consigned, QStringLiteral("sbImprimirConsignado"), QStringLiteral("Imprimir Contrato"));
    gl->addWidget(replaceConsigned_);
    gl->addWidget(printConsigned);
    gl->addWidget(help(consigned, "mmAjudaConsignado",
                       {QStringLiteral("Se o contrato estiver errado, selecione o campo Deletar Contrato "),
                        QStringLiteral("Anterior, depois click na impressora.")}));
    gl->addStretch();
    bottom->addWidget(consigned, 1);
    outer->addLayout(bottom, 1);

    connect(print, &QPushButton::clicked, this, [this] { GerarContrato(); });
    connect(printConsigned, &QPushButton::clicked, this, [this] { GerarConsignacao(); });
    connect(models_, &QTableWidget::cellClicked, this, [this](int row) { selectModel(row); });
    connect(models_, &QTableWidget::cellDoubleClicked, this, [this](int row) { showArticles(row); });

    // The tables are ensured before the models are read. If this fails, the list stays empty and
    // options() reports modelsListed as false.
    guarded(ctx_, [&] {
        logic_.ensureTables();
        for (const ContractModel &m : logic_.models()) models_->addRow({QString::number(m.id), m.title});
    });
    // No row starts selected, so model_ stays empty until a row is clicked.
    models_->clearSelection();
    models_->setCurrentCell(-1, -1);
    resize(900, 620);
}

ContractOptions Tfrm_contrato_cv::options() const
{
    ContractOptions o;
    o.taxes = taxes_->text();
    o.theft = theft_->text();
    o.fines = fines_->text();
    o.lien = lien_->text();
    o.otherRecords = others_->text();
    o.remarks = remarks_->toPlainText();
    // Empty until selectModel runs; a row merely highlighted by the grid does not set it.
    o.model = model_;
    // True whenever the list holds at least one model, whether or not one was clicked.
    o.modelsListed = models_->rowCount() > 0;
    o.inPossessorsName = possessor_->isChecked();
    o.replace = replace_->isChecked();
    return o;
}

void Tfrm_contrato_cv::selectModel(int row)
{
    // Clicks outside the list change nothing.
    if (row < 0 || row >= models_->rowCount()) return;
    // The ID cell's text becomes the model id; text that is not a number reads as 0.
    model_ = models_->cell(row, 0).toLongLong();
    models_->selectRow(row);
}

void Tfrm_contrato_cv::showArticles(int row)
{
    if (row < 0 || row >= models_->rowCount()) return;
    // Selecting first also sets model_, which the logic call below dereferences.
    selectModel(row);
    guarded(ctx_, [&] {
        QStringList lines;
        // Each article becomes "Cláusula Nª. text", with a blank line between articles. For
        // example, clause 3 gives "Cláusula 3ª. " followed by its text.
        for (const ContractArticle &a : logic_.articles(*model_))
            lines << QStringLiteral("Cláusula %1ª. %2").arg(a.clause).arg(a.text);
        articles_->setPlainText(lines.join(QStringLiteral("\n\n")));
    });
}

ContractLogic::Outcome Tfrm_contrato_cv::GerarContrato()
{
    // Refused is kept when the guarded call does not complete.
    ContractLogic::Outcome outcome = ContractLogic::Outcome::Refused;
    guarded(ctx_, [&] { outcome = logic_.printContract(input_, options()); });
    return outcome;
}

ContractLogic::Outcome Tfrm_contrato_cv::GerarConsignacao()
{
    ContractLogic::Outcome outcome = ContractLogic::Outcome::Refused;
    // Only the input and this group's own delete box are sent. The regularity boxes, remarks and
    // model are not used.
    guarded(ctx_, [&] { outcome = logic_.printConsignment(input_, replaceConsigned_->isChecked()); });
    return outcome;
}

} // namespace zol::settlement
