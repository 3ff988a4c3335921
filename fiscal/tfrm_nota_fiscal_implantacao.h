#pragma once
// "Impantação de Nota Fiscal": balance rows of notes issued elsewhere or
// before the system, typed by hand ("Implatar"), and the rows of a period,
// note number or plate with the period's ICMS totals ("Pesquisar").

#include "fiscal/balance_rows.h"
#include "ui/window_templates.h"

#include <QtCore/QMap>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace zol::ui {
struct AppContext;
class Grid;
} // namespace zol::ui

namespace zol::fiscal {

class Tfrm_nota_fiscal_implantacao : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_nota_fiscal_implantacao(ui::AppContext &ctx, QWidget *parent = nullptr);

    // Opens the fichas of a plate and gives the chosen ficha number (none
    // when the user closed the search). Tests replace it.
    using FichaPicker = std::function<std::optional<qint64>(const QString &plate)>;
    void setFichaPicker(FichaPicker picker) { picker_ = std::move(picker); }

    // The operations of the buttons.
    bool saveRow();        // abSalvar
    void deleteRow();      // sbDelete
    void clearBoxes();     // sbLimpar
    void searchPeriod();
    void searchNumber();
    void searchPlate();
    void loadRow(int gridRow);   // double-click on the grid
    void plateLeft();            // leaving "Placa"
    void entryNumberLeft();      // leaving the entry "Número da Nota"
    // "Importar XML": fills the boxes of the entry or exit note from an NF-e
    // file; false (with the reason shown) when nothing was filled.
    bool importXml(const QString &path);

    BalanceBoxes boxes() const;
    QLineEdit *box(const QString &objectName) const { return edits_.value(objectName); }
    QComboBox *possessor() const { return possessor_; }
    QTabWidget *tabs() const { return tabs_; }
    ui::Grid *grid() const { return grid_; }
    QLineEdit *totalBox(const QString &objectName) const { return edits_.value(objectName); }
    QLabel *countLabel() const { return count_; }
    void setExitSide(bool exit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addEdit(const QString &name, QLineEdit *edit);
    QLineEdit *boxOf(BalanceBox box) const;
    bool passesChecks();
    void showRows(const QList<BalanceRow> &rows);
    void clearResults();
    NoteSide side() const;

    ui::AppContext &ctx_;
    BalanceRows rows_;
    FichaPicker picker_;
    QMap<QString, QLineEdit *> edits_;
    QComboBox *possessor_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QRadioButton *entrySide_ = nullptr;
    QRadioButton *exitSide_ = nullptr;
    ui::Grid *grid_ = nullptr;
    QLabel *count_ = nullptr;
    bool leaving_ = false;   // a message of a box being left is showing
};

} // namespace zol::fiscal
