#pragma once
// The stock list ("Fichario"), its period dialog, the advanced filter and
// the seller's list of vehicles for sale.

#include "vehicles/stock_list.h"
#include "ui/window_templates.h"

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableView;

namespace zol::vehicles {

class StockModel;
class Tfrm_relatorios;

class Tfrm_estoque_local : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_estoque_local(ui::AppContext &ctx, QWidget *parent = nullptr);

    // Runs a list and fills the grid; a list of one row opens its ficha
    // (after the access check) when openSingle is set.
    void showList(const StockQuery &q, bool openSingle = false);
    void searchKeyword();
    void searchPeriod();
    void statusButton(const QString &status);
    void sortBySelectedColumn();
    void openSelected();
    void openFicha(const StockSelection &selection);
    void newFicha();
    // "Lista IPVA": the IPVA control list of the rows shown.
    void printIpvaControl();
    int exportIpvaControl(const QString &file);
    // "Imprimir": the report chooser on the list shown.
    Tfrm_relatorios *openReports();

    QTableView *grid() const { return grid_; }
    StockModel *model() const { return model_; }
    const StockSelection &selection() const { return selection_; }
    QString totalText() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::AppContext &ctx_;
    StockListLogic logic_;
    std::optional<StockQuery> current_;
    StockSelection selection_;
    QComboBox *kind_;
    QLineEdit *keyword_;
    QRadioButton *inStock_;
    QLineEdit *from_, *to_;
    QComboBox *finalDigit_, *ipvaStatus_;
    QLabel *dueDates_;
    QTableView *grid_;
    StockModel *model_;
    QLabel *total_;
    bool shownOnce_ = false;
};

// "Período": the dates matter for "VENDIDO" only.
class Tfrm_estoque_local_periodo : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_estoque_local_periodo(ui::AppContext &ctx, const QString &status, QWidget *parent = nullptr);
    QDate from() const;
    QDate to() const;
    void confirm();
    QLineEdit *fromEdit() const { return from_; }
    QLineEdit *toEdit() const { return to_; }

private:
    ui::AppContext &ctx_;
    QString status_;
    QLineEdit *from_, *to_;
};

class Tfrm_filtros_estoque : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    explicit Tfrm_filtros_estoque(ui::AppContext &ctx, QWidget *parent = nullptr);
    // The list chosen by "Filtrar registros", when the window closed with one.
    const std::optional<StockQuery> &result() const { return result_; }
    AdvancedFilter filter() const;

private:
    void add(QComboBox *from, QListWidget *to, bool duplicates);
    ui::AppContext &ctx_;
    QComboBox *companies_, *possessors_, *groups_;
    QListWidget *companyMemo_, *possessorMemo_, *groupMemo_;
    QRadioButton *stock_, *sold_, *bought_;
    QLineEdit *from_, *to_;
    QCheckBox *onlyNfe_, *advertised_;
    std::optional<StockQuery> result_;
};

class Tfrm_estoque_vendedor : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_estoque_vendedor(ui::AppContext &ctx, QWidget *parent = nullptr);
    void showList(const StockQuery &q);
    StockModel *model() const { return model_; }
    void print();
    // The printout of the rows shown, as a PDF file (tests and batch use).
    int exportPdf(const QString &file);

private:
    ui::AppContext &ctx_;
    StockListLogic logic_;
    QComboBox *kind_;
    QLineEdit *keyword_;
    QTableView *grid_;
    StockModel *model_;
    QLabel *total_;
    QString plate_;
};

} // namespace zol::vehicles
