#pragma once
// "Controle de Comissões": the commission closing of a period. The sales
// are imported into COMISSAO, listed by bank, vehicle or seller, edited in
// the grid (the return codes fill the return figures), totalled with the
// sellers' bonuses and an administrative commission, and printed as the
// sales balance and a seller's receipt. View "1" (closing) shows every
// figure; view "2" (commissions) hides the store's.

#include "commission/commission_closing.h"
#include "ui/window_templates.h"

#include <QtCore/QAbstractTableModel>

#include <functional>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace zol::commission {

class Trel_total_comissoes;
class Trel_comissao_vendedor1;

// The grid's rows; a typed cell goes through the editor, which checks it,
// recomputes and writes the row.
class CommissionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Editor = std::function<bool(CommissionRecord &, int column, const QString &text)>;
    explicit CommissionModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setList(CommissionList list);
    void setEditor(Editor editor) { editor_ = std::move(editor); }
    const CommissionList &list() const { return list_; }
    QString cell(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    CommissionList list_;
    Editor editor_;
};

class Tfrm_comissao : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_comissao(ui::AppContext &ctx, QWidget *parent = nullptr);

    // "1" (or anything but "2"): closing view; "2": commissions view.
    void setView(const QString &mode);
    bool closingView() const { return closing_; }

    bool search();                       // "Buscar"
    void importSales();                  // "Importar Venda" (asks the period)
    void importPeriod(const QDate &from, const QDate &to);
    void applyCommission();              // "Aplicar Comissão"
    void applyIla();                     // "Aplicar ILA"
    bool calculate();                    // "Efetuar Calculos"
    void remove();                       // "Excluir"
    void save();                         // "  &Salvar"
    void sortByColumn(int column);       // a click on a column title
    void printBalance();                 // "Balanço Venda"
    void printReceipt();                 // "Comissões de Venda"
    std::unique_ptr<Trel_total_comissoes> balanceReport() const;
    // null after the message of a missing box.
    std::unique_ptr<Trel_comissao_vendedor1> receiptReport();
    // Types a cell as the grid's editor would.
    bool typeCell(int row, int column, const QString &text);

    void setPeriod(const QString &from, const QString &to);
    void setSearchType(SearchType type, const QString &code = {});
    ClosingSearch searchParams() const;
    CommissionModel *model() const { return model_; }
    QTableView *view() const { return view_; }
    const ListQuery &currentQuery() const { return query_; }
    QString boxText(const char *name) const;
    void setBoxText(const char *name, const QString &text);
    QProgressBar *progress() const { return progress_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool reopen(const ListQuery &query, qint64 ficha = 0);
    void typeChanged(int id);
    void companyLeft();
    qint64 currentFicha() const;

    ui::AppContext &ctx_;
    CommissionClosing logic_;
    bool closing_ = true;
    bool shown_ = false;
    ListQuery query_;
    bool hasQuery_ = false;
    QLineEdit *company_, *companyName_, *from_, *to_;
    QButtonGroup *type_;
    QLineEdit *bankCode_, *vehicleText_, *sellerCode_;
    QLineEdit *count_, *commission_;
    CommissionModel *model_;
    QTableView *view_;
    QPushButton *calculate_, *balance_;
    QGroupBox *totals_;
    QLineEdit *adminPercent_;
    QProgressBar *progress_;
};

} // namespace zol::commission
