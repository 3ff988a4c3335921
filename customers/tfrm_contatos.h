#pragma once
// "Lista de Contatos Agendados": the store's follow-up contacts of a period,
// open or closed, with their counters and the statistics printout; and
// "Contatos", the record of one contact where the salesman logs each talk.

#include "customers/contacts.h"
#include "ui/window_templates.h"

#include <memory>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace zol::ui {
class Grid;
}

namespace zol::customers {

class Tfrm_contatos_estatistica;

class Tfrm_contatos_listagem : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_contatos_listagem(ui::AppContext &ctx, QWidget *parent = nullptr);

    // "Pesquisar": the period's open or closed contacts.
    void search();
    // The search of " Selecione o Status ".
    void searchByStatus();
    // Double-click: the record of the row's contact (modal).
    void openRow(int row);
    void print();
    std::unique_ptr<Tfrm_contatos_estatistica> report() const;

    ui::Grid *grid() const { return grid_; }
    // The five counter boxes as shown: pending, negotiating, not approved, sold, lost.
    ContactCounts shownCounts() const;
    QLineEdit *fromEdit() const { return from_; }
    QLineEdit *toEdit() const { return to_; }
    QRadioButton *closedButton() const { return closed_; }
    QComboBox *statusBox() const { return status_; }

private:
    void run(const QString &status);
    ui::AppContext &ctx_;
    QLineEdit *from_, *to_;
    QRadioButton *open_, *closed_;
    QComboBox *status_;
    ui::Grid *grid_;
    QLabel *total_;
    QLineEdit *negotiating_, *notApproved_, *sold_, *lost_, *pending_;
    QString lastStatus_;
    bool searched_ = false;
};

class Tfrm_contatos : public ui::Tfrm_modelo_barra_botoes {
    Q_OBJECT
public:
    // onChanged runs after a save or a delete (the list searches again).
    Tfrm_contatos(ui::AppContext &ctx, qint64 id, std::function<void()> onChanged = {}, QWidget *parent = nullptr);

    bool loaded() const { return loaded_; }
    // "Gravar Mensagem"
    void recordMessage();
    // The calendar's double-click.
    void pickDate(const QDate &date);
    bool save();
    // Asks, deletes and closes.
    void remove();
    // The contact as the boxes hold it.
    Contact contact() const;

private:
    ui::AppContext &ctx_;
    Contact loaded_contact_;
    std::function<void()> onChanged_;
    bool loaded_ = false;
    QLineEdit *id_, *start_, *agenda_, *origin_, *document_, *name_;
    QLineEdit *phone1_, *phone2_, *phone3_, *description_;
    QComboBox *status_;
    QCheckBox *closed_;
    QPlainTextEdit *log_;
    QLineEdit *newMessage_;
    QCalendarWidget *calendar_;
    ui::Grid *vehicles_;
};

} // namespace zol::customers
