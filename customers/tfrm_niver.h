#pragma once
// "Aniversariantes": the customers whose birthday falls within a range of
// days of one month; opens on today's birthdays and prints the list.

#include "customers/birthdays.h"
#include "ui/window_templates.h"

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace zol::ui {
class Grid;
}

namespace zol::customers {

class Trel_aniversariantes;

class Tfrm_niver : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_niver(ui::AppContext &ctx, QWidget *parent = nullptr);

    // The search button: the period of the three boxes.
    void search();
    // The print button: the printout of what the grid shows, in the preview.
    void print();
    // The printout itself (the preview shows it).
    std::unique_ptr<Trel_aniversariantes> report() const;
    ui::Grid *grid() const { return grid_; }
    QString totalText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void run(const QString &startDay, const QString &endDay, const QString &month);

    ui::AppContext &ctx_;
    BirthdaysLogic logic_;
    QLineEdit *startDay_;
    QLineEdit *endDay_;
    QLineEdit *month_;
    ui::Grid *grid_;
    QLabel *total_;
    bool shown_ = false;
};

} // namespace zol::customers
