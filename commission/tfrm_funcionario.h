#pragma once
// "Cadastro de Funcionários": the employee register, with a "Cadastro" tab
// for one employee (and a seller's commission, sales target and bonus) and a
// "Pesquisa" tab listing the employees by name.

#include "commission/employees.h"
#include "ui/window_templates.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace zol::ui {
struct AppContext;
class Grid;
}

namespace zol::commission {

class Tfrm_funcionario : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_funcionario(ui::AppContext &ctx, QWidget *parent = nullptr);

    EmployeeRegister &logic() { return logic_; }
    Employee page() const;
    void showPage(const Employee &e);

    bool save();
    void clearFields();
    void search();
    void openRow(int row);
    void searchPostalCode();

    QTabWidget *tabs() const { return tabs_; }
    ui::Grid *grid() const { return grid_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void focusField(EmployeeRegister::Field field);

    ui::AppContext &ctx_;
    EmployeeRegister logic_;
    QTabWidget *tabs_;
    QLineEdit *id_, *name_, *street_, *number_, *complement_, *district_, *city_, *state_, *cep_;
    QLineEdit *phone1_, *phone2_, *phone3_, *rg_, *cpf_, *hired_, *left_;
    QLineEdit *commission_, *target_, *bonus_;
    QCheckBox *active_;
    QComboBox *role_;
    QLineEdit *searchText_;
    ui::Grid *grid_;
    QLabel *total_;
};

} // namespace zol::commission
