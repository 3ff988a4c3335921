#pragma once
// The birthday list: customers whose birthday falls within a range of days
// of one month, with their age and phones.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::customers {

struct Birthday {
    QString name;       // TCL_NOME
    QDate birth;        // TCL_DATA_NASC
    int age = 0;
    QString phone1, phone2, phone3;   // formatted
    QString email;
};

class BirthdaysLogic {
public:
    enum class Field { None, StartDay, EndDay, Month };

    explicit BirthdaysLogic(ui::AppContext &ctx) : ctx_(ctx) {}

    // The checks of the three boxes (texts as typed); the first failure
    // shows its message and sets focus.
    bool check(const QString &startDay, const QString &endDay, const QString &month, Field *focus = nullptr);
    // Checks, then reads the customers born between the two days (both
    // included) of the month, by day and name. nullopt when a check fails or
    // the database cannot be read; an empty list (after its message) when
    // nobody matches.
    std::optional<QList<Birthday>> search(const QString &startDay, const QString &endDay, const QString &month,
                                          Field *focus = nullptr);

    // Whole years from birth to today; 0 without a birth date or when it is
    // not before today.
    static int age(const QDate &birth, const QDate &today);
    // The printout's heading: the period typed, or the month of today when
    // the three boxes are empty.
    static QString heading(const QString &startDay, const QString &endDay, const QString &month, const QDate &today);

private:
    ui::AppContext &ctx_;
};

} // namespace zol::customers
