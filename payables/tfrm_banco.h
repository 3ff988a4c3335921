#pragma once
// "Cadastro de Banco": the store's financing banks, one bank at a time on
// "&Cadastro" (boxes closed until "&Inserir" or "&Editar", a navigator over
// the banks in name order) and a search by name on "&Pesquisa". "&Retorno"
// opens the return rates of the current bank.

#include "payables/banks.h"
#include "ui/window_templates.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zol::ui {
struct AppContext;
class Grid;
}

namespace zol::payables {

// The program's name in window headers.
inline const QString kProgramShortName = QStringLiteral("ZOL System");

class Tfrm_banco : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    enum class State { Browse, Insert, Edit };

    explicit Tfrm_banco(ui::AppContext &ctx, QWidget *parent = nullptr);

    BankRegister &logic() { return logic_; }
    Bank page() const;
    void showPage(const Bank &b);

    void insert();
    void edit();
    bool save();
    void remove();
    void cancel();
    void openReturns();
    // The navigator.
    void moveTo(int index);
    int currentIndex() const { return current_; }
    int bankCount() const { return int(banks_.size()); }
    State state() const { return state_; }

    void search();
    void selectFromSearch();
    QTabWidget *tabs() const { return tabs_; }
    ui::Grid *grid() const { return grid_; }
    QLineEdit *searchBox() const { return searchText_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload(const QString &locateId);
    void setBoxesEnabled(bool on);
    void focusField(BankRegister::Field field);

    ui::AppContext &ctx_;
    BankRegister logic_;
    QList<Bank> banks_;
    int current_ = -1;
    State state_ = State::Browse;
    QString originalId_;
    QTabWidget *tabs_;
    QWidget *boxes_;
    QLineEdit *id_, *name_, *cnpj_, *address_, *complement_, *district_, *city_, *state_box_, *cep_, *contact_;
    QLineEdit *phone1_, *phone2_, *phone3_;
    QLineEdit *target_, *plusAtSale_, *plusAtEnd_, *base_, *deduction_, *sellerShare_, *ila_;
    QLineEdit *searchText_;
    ui::Grid *grid_;
    QList<Bank> found_;
};

} // namespace zol::payables
