/*
 * Builds the possessor register window from three parts: a navigator row of tool buttons, a grid
 * of edit boxes kept by object name in boxes_, and a search group whose grid lists matches by
 * name. rows_ holds the full list read from register_, index_ is the position in it, and
 * currentId_ is the id of what the boxes show, or 0 after insert or when nothing is shown. The
 * navigator moves index_ and repaints the boxes through showRow and showPossessor, while post
 * reads the boxes back through current(), saves, reloads and re-runs the search so both lists
 * agree. Every store call passes through guarded, and when it reports failure the method returns
 * before touching the boxes or grid.
 */
#include "vehicles/tfrm_baieiro.h"

#include "common/documents.h"
#include "common/formatting.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/enter_as_tab.h"
#include "ui/grid.h"
#include "ui/guarded.h"
#include "ui/input_edits.h"
#include "vehicles/window_helpers.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::vehicles {

using ui::guarded;

namespace {

// Background for every second search-grid row, those with an odd index; the other rows get a
// default QColor.
const QColor kMoneyGreen(192, 220, 192);

// Keeps only the digit characters, so masked text such as "12.345-678" becomes "12345678", and an
// empty masked box yields an empty string.
QString digitsOf(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit()) out += c;
    return out;
}

} // namespace

// register_ is built on *ctx.store and ctx_ is held by reference, so the context must outlive the
// window.
Tfrm_baieiro::Tfrm_baieiro(ui::AppContext &ctx, QWidget *parent)
    : ui::Tfrm_modelo_janela(parent), ctx_(ctx), register_(*ctx.store)
{
    setObjectName(QStringLiteral("Tfrm_baieiro"));
    setTitle(QStringLiteral("Cadastro de Possessor ou Baieiro"));
    auto *layout = new QVBoxLayout(content());

    // navigator
    auto *nav = new QHBoxLayout;
    // Each entry is object name, glyph and tooltip; the connects below pick buttons by position 0
    // to 7, so reordering this list rewires the actions.
    const QList<std::tuple<QString, QString, QString>> buttons = {
        {QStringLiteral("nbFirst"), QStringLiteral("|◀"), QStringLiteral("Primeiro")},
        {QStringLiteral("nbPrior"), QStringLiteral("◀"), QStringLiteral("Anterior")},
        {QStringLiteral("nbNext"), QStringLiteral("▶"), QStringLiteral("Próximo")},
        {QStringLiteral("nbLast"), QStringLiteral("▶|"), QStringLiteral("Último")},
        {QStringLiteral("nbInsert"), QStringLiteral("+"), QStringLiteral("Inserir")},
        {QStringLiteral("nbDelete"), QStringLiteral("−"), QStringLiteral("Excluir")},
        {QStringLiteral("nbPost"), QStringLiteral("✔"), QStringLiteral("Gravar")},
        {QStringLiteral("nbCancel"), QStringLiteral("✖"), QStringLiteral("Cancelar")},
    };
    QList<QToolButton *> navButtons;
    for (const auto &[name, text, hint] : buttons) {
        auto *b = new QToolButton(content());
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setMinimumWidth(34);
        nav->addWidget(b);
        navButtons << b;
    }
    nav->addStretch();
    layout->addLayout(nav);
    connect(navButtons[0], &QToolButton::clicked, this, &Tfrm_baieiro::first);
    connect(navButtons[1], &QToolButton::clicked, this, &Tfrm_baieiro::prior);
    connect(navButtons[2], &QToolButton::clicked, this, &Tfrm_baieiro::next);
    connect(navButtons[3], &QToolButton::clicked, this, &Tfrm_baieiro::last);
    connect(navButtons[4], &QToolButton::clicked, this, &Tfrm_baieiro::insert);
    connect(navButtons[5], &QToolButton::clicked, this, &Tfrm_baieiro::removeCurrent);
    // A lambda is used so that post's bool result is dropped.
    connect(navButtons[6], &QToolButton::clicked, this, [this] { post(); });
    connect(navButtons[7], &QToolButton::clicked, this, &Tfrm_baieiro::cancel);

    // the editor
    auto *form = new QGridLayout;
    int row = 0, col = 0;
    // Reparents and names the edit, caps its length to the BAIEIRO column when one is given, and
    // registers it in boxes_. It puts the caption at grid row row*2 and the box at row*2+1, then
    // advances col by span and wraps at 4. Example: Código at col 0 and Nome with span 3 fill row
    // 0, so Endereço (span 2) starts row 1 at col 0.
    auto addBox = [&](const QString &name, const QString &caption, QLineEdit *edit, const char *column, int span = 1) {
        edit->setParent(content());
        edit->setObjectName(name);
        // A null column means no length cap; code, CEP, CPF and the phones are bounded by being
        // read-only, by masks or by setMaxLength instead.
        if (column) ui::limitToStoreColumn(edit, QStringLiteral("BAIEIRO"), QLatin1String(column));
        boxes_.insert(name, edit);
        form->addWidget(new QLabel(caption, content()), row * 2, col, 1, span);
        form->addWidget(edit, row * 2 + 1, col, 1, span);
        col += span;
        if (col >= 4) { col = 0; ++row; }
        return edit;
    };
    auto *code = addBox(QStringLiteral("edtCodigo"), QStringLiteral("Código"), new QLineEdit, nullptr);
    // The code box only shows p.id; current() takes the id from currentId_, never from this box.
    code->setReadOnly(true);
    addBox(QStringLiteral("edtNome"), QStringLiteral("Nome"), new ui::UpperCaseEdit, "TBA_NOME", 3);
    addBox(QStringLiteral("edtEndereco"), QStringLiteral("Endereço"), new ui::UpperCaseEdit, "TBA_ENDERECO", 2);
    addBox(QStringLiteral("edtComplemento"), QStringLiteral("Complemento"), new ui::UpperCaseEdit, "TBA_COMPLEMENTO");
    addBox(QStringLiteral("edtBairro"), QStringLiteral("Bairro"), new ui::UpperCaseEdit, "TBA_BAIRRO");
    addBox(QStringLiteral("edtCidade"), QStringLiteral("Cidade"), new ui::UpperCaseEdit, "TBA_CIDADE", 2);
    addBox(QStringLiteral("edtUf"), QStringLiteral("UF"), new ui::UpperCaseEdit, "TBA_UF");
    auto *cep = addBox(QStringLiteral("edtCep"), QStringLiteral("CEP"), new QLineEdit, nullptr);
    // The mask's punctuation is stripped by digitsOf in current(), so only the eight digits are
    // stored.
    cep->setInputMask(QStringLiteral("00.000-000;_"));
    auto *cpf = addBox(QStringLiteral("edtCpf"), QStringLiteral("CPF"), new QLineEdit, nullptr);
    cpf->setInputMask(QStringLiteral("000.000.000-00;_"));
    addBox(QStringLiteral("edtRg"), QStringLiteral("RG"), new ui::UpperCaseEdit, "TBA_RG");
    // After RG the cursor sits at col 2 of the fourth row, so this starts the three phone boxes on
    // a row of their own.
    col = 0;
    ++row;
    for (const auto &[name, caption] : QList<std::pair<QString, QString>>{{QStringLiteral("edtFone1"), QStringLiteral("Fone/Cel")},
                                                                          {QStringLiteral("edtFone2"), QStringLiteral("Fone/Cel")},
                                                                          {QStringLiteral("edtFone3"), QStringLiteral("Fax")}}) {
        auto *phone = addBox(name, caption, new ui::PhoneEdit, nullptr);
        phone->setMaxLength(15);   // "(11)98765-4321" while typed; eleven digits stored
        // Routes the phone box's key presses through eventFilter, where Escape empties the box.
        phone->installEventFilter(this);
    }
    layout->addLayout(form);

    // the search
    auto *box = new QGroupBox(content());
    auto *bl = new QVBoxLayout(box);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Digite o nome do vendedor"), box));
    search_ = new ui::UpperCaseEdit(box);
    search_->setObjectName(QStringLiteral("edtLocalizar"));
    searchRow->addWidget(search_, 1);
    auto *locateButton = detail::button(box, QStringLiteral("sbLocalizar"), QStringLiteral("&Localizar"));
    searchRow->addWidget(locateButton);
    bl->addLayout(searchRow);
    grid_ = new ui::Grid(box);
    grid_->setObjectName(QStringLiteral("dbgBaieiro"));
    grid_->setColumns({{QStringLiteral("Código"), 50}, {QStringLiteral("Nome"), 288}, {QStringLiteral("FONE/CEL"), 100},
                       {QStringLiteral("FONE/CEL"), 100}, {QStringLiteral("FAX"), 100}});
    bl->addWidget(grid_, 1);
    layout->addWidget(box, 1);
    // The search grid refreshes on every keystroke, including programmatic changes such as the
    // clear in locate.
    connect(search_, &QLineEdit::textChanged, this, &Tfrm_baieiro::searchName);
    connect(locateButton, &QPushButton::clicked, this, &Tfrm_baieiro::locate);

    auto *enter = new ui::EnterAsTab(this);
    enter->keepEnter(search_);

    // upgrade runs before the first read; a failure is reported through guarded, but construction
    // goes on to reload.
    guarded(ctx_, [&] { register_.upgrade(); });
    // Id 0 matches no stored row with a nonzero id, so the editor opens on the first row, or blank
    // when the register is empty.
    reload(0);
    searchName(QString());
    resize(760, 560);
}

// Unknown names give nullptr, because QMap::value returns a default-constructed pointer.
QLineEdit *Tfrm_baieiro::box(const QString &objectName) const { return boxes_.value(objectName); }

// Escape on any watched line edit clears it and consumes the key; every other event goes to the
// base class.
bool Tfrm_baieiro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            edit->clear();
            return true;
        }
    }
    return ui::Tfrm_modelo_janela::eventFilter(watched, event);
}

// Re-reads every row, then looks for the row whose id equals positionOn, falling back to index 0,
// or to -1 when the list is empty. Example: with ids [3,7,9], positionOn 7 gives index 1 and
// positionOn 0 gives 0. The loop doesn't stop at a match, so with repeated ids the last one wins.
void Tfrm_baieiro::reload(qint64 positionOn)
{
    if (!guarded(ctx_, [&] { rows_ = register_.all(); })) return;
    int index = rows_.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == positionOn) index = i;
    showRow(index);
}

// index_ is stored even when it is out of range; in that case an empty Possessor is shown, which
// blanks the boxes and sets currentId_ to 0.
void Tfrm_baieiro::showRow(int index)
{
    index_ = index;
    showPossessor(index >= 0 && index < rows_.size() ? rows_[index] : Possessor{});
}

void Tfrm_baieiro::showPossessor(const Possessor &p)
{
    currentId_ = p.id;
    // An id of 0 leaves the code box empty rather than showing "0".
    boxes_[QStringLiteral("edtCodigo")]->setText(p.id ? QString::number(p.id) : QString());
    boxes_[QStringLiteral("edtNome")]->setText(p.name);
    boxes_[QStringLiteral("edtEndereco")]->setText(p.street);
    boxes_[QStringLiteral("edtComplemento")]->setText(p.complement);
    boxes_[QStringLiteral("edtBairro")]->setText(p.district);
    boxes_[QStringLiteral("edtCidade")]->setText(p.city);
    boxes_[QStringLiteral("edtUf")]->setText(p.uf);
    boxes_[QStringLiteral("edtCep")]->setText(p.cep);
    boxes_[QStringLiteral("edtCpf")]->setText(p.cpf);
    boxes_[QStringLiteral("edtRg")]->setText(p.rg);
    // Phones are kept as bare digits and only formatted for display here.
    boxes_[QStringLiteral("edtFone1")]->setText(formatTypedPhone(p.phone1));
    boxes_[QStringLiteral("edtFone2")]->setText(formatTypedPhone(p.phone2));
    boxes_[QStringLiteral("edtFone3")]->setText(formatTypedPhone(p.phone3));
}

// When an existing row is shown (currentId_ != 0), starts from the loaded row so that fields
// without a box keep their stored values. For an insert it starts from an empty Possessor. The box
// texts then overwrite the shown fields, and CEP, CPF and phones keep digits only.
Possessor Tfrm_baieiro::current() const
{
    Possessor p;
    if (index_ >= 0 && index_ < rows_.size() && currentId_ != 0) p = rows_[index_];
    p.id = currentId_;
    p.name = boxes_[QStringLiteral("edtNome")]->text();
    p.street = boxes_[QStringLiteral("edtEndereco")]->text();
    p.complement = boxes_[QStringLiteral("edtComplemento")]->text();
    p.district = boxes_[QStringLiteral("edtBairro")]->text();
    p.city = boxes_[QStringLiteral("edtCidade")]->text();
    p.uf = boxes_[QStringLiteral("edtUf")]->text();
    p.cep = digitsOf(boxes_[QStringLiteral("edtCep")]->text());
    p.cpf = digitsOf(boxes_[QStringLiteral("edtCpf")]->text());
    p.rg = boxes_[QStringLiteral("edtRg")]->text();
    p.phone1 = digitsOf(boxes_[QStringLiteral("edtFone1")]->text());
    p.phone2 = digitsOf(boxes_[QStringLiteral("edtFone2")]->text());
    p.phone3 = digitsOf(boxes_[QStringLiteral("edtFone3")]->text());
    return p;
}

// Each move repaints the boxes through showRow, so edits not yet posted are discarded. first and
// last do nothing on an empty list, and prior and next stop at the ends.
void Tfrm_baieiro::first() { if (!rows_.isEmpty()) showRow(0); }
void Tfrm_baieiro::prior() { if (index_ > 0) showRow(index_ - 1); }
void Tfrm_baieiro::next() { if (index_ + 1 < rows_.size()) showRow(index_ + 1); }
void Tfrm_baieiro::last() { if (!rows_.isEmpty()) showRow(int(rows_.size()) - 1); }

// Blanks the boxes and sets currentId_ to 0 but keeps index_, so cancel brings back the row shown
// before the insert.
void Tfrm_baieiro::insert()
{
    showPossessor(Possessor{});
    boxes_[QStringLiteral("edtNome")]->setFocus();
}

// The CPF check runs on the digits-only value before anything is stored, and a failure puts focus
// back on the CPF box. The same success message follows both inserts and updates.
bool Tfrm_baieiro::post()
{
    const Possessor p = current();
    if (!isValidCpf(p.cpf)) {
        ctx_.messages->warning(QStringLiteral("CPF não confere, favor conferir !"));
        boxes_[QStringLiteral("edtCpf")]->setFocus();
        return false;
    }
    qint64 saved = 0;
    if (!guarded(ctx_, [&] { saved = register_.save(p); })) return false;
    // register_.save returns the stored row's id, which reload then uses to keep the editor on
    // that row.
    reload(saved);
    searchName(search_->text());
    // Selects the saved row in the search grid when the current search includes it; otherwise the
    // selection searchName left on row 0 stays.
    for (int r = 0; r < gridIds_.size(); ++r)
        if (gridIds_[r] == saved) grid_->selectRow(r);
    ctx_.messages->info(QStringLiteral("Dados inseridos com sucesso !"));
    return true;
}

// Does nothing while inserting or when nothing is shown, and asks first, using the trimmed name
// from the box.
void Tfrm_baieiro::removeCurrent()
{
    if (currentId_ == 0) return;
    if (!ctx_.messages->confirm(QStringLiteral("Excluir o possessor ") + boxes_[QStringLiteral("edtNome")]->text().trimmed() +
                                QStringLiteral(" ?")))
        return;
    if (!guarded(ctx_, [&] { register_.remove(currentId_); })) return;
    const int keep = index_;
    reload(0);
    // Keeps the position, clamped to the new last row. Example: with 5 rows, deleting index 4
    // leaves 4, and qMin(4,3) shows the new last row.
    if (!rows_.isEmpty()) showRow(qMin(keep, int(rows_.size()) - 1));
    searchName(search_->text());
    ctx_.messages->info(QStringLiteral("Dados excluidos com sucesso !"));
}

// Re-shows the row at index_ from rows_, dropping box edits; with index_ -1 the boxes go blank.
// The message appears in either case.
void Tfrm_baieiro::cancel()
{
    showRow(index_);
    ctx_.messages->info(QStringLiteral("Cancelamento efetuado com sucesso !"));
}

// Rebuilds the grid and gridIds_ side by side, so grid row r holds the possessor with id
// gridIds_[r], which locate relies on. The text is trimmed before searching.
void Tfrm_baieiro::searchName(const QString &text)
{
    QList<Possessor> found;
    if (!guarded(ctx_, [&] { found = register_.search(text.trimmed()); })) return;
    grid_->clearRows();
    gridIds_.clear();
    for (int i = 0; i < found.size(); ++i) {
        const Possessor &p = found[i];
        grid_->addRow({QString::number(p.id), p.name, formatTypedPhone(p.phone1), formatTypedPhone(p.phone2),
                       formatTypedPhone(p.phone3)},
                      i % 2 == 1 ? kMoneyGreen : QColor());
        gridIds_ << p.id;
    }
    if (!gridIds_.isEmpty()) grid_->selectRow(0);
}

// Maps the grid's current row to an id through gridIds_ and shows the matching row of rows_. An id
// missing from rows_ leaves the editor unchanged.
void Tfrm_baieiro::locate()
{
    const int r = grid_->currentRow();
    if (r < 0 || r >= gridIds_.size()) return;
    const qint64 id = gridIds_[r];
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) showRow(i);
    // Clearing the box fires textChanged, so the grid goes back to the empty-text search.
    search_->clear();
}

} // namespace zol::vehicles
