/*
 * Validates the three boxes of the birthday search and reads from CLIENTE the customers whose
 * birth day lies between two days of one month, then computes each age and the printout heading.
 * search runs check first and stops on its failure, so the same texts are parsed twice: once with
 * messages and focus, once for the query binds. A database error ends in nullopt after an error
 * message, while an empty result is still returned as a list after an info message.
 */
#include "customers/birthdays.h"

#include "common/formatting.h"
#include "ui/app_context.h"

#include <QtCore/QLocale>

namespace zol::customers {

bool BirthdaysLogic::check(const QString &startDay, const QString &endDay, const QString &month, Field *focus)
{
    // Shows the warning, points focus at the offending box and yields false, so each check below
    // is a single return.
    auto fail = [&](const QString &message, Field f) {
        ctx_.messages->warning(message);
        if (focus) *focus = f;
        return false;
    };
    // Reset first, so a caller reading focus after a success sees None rather than a value left
    // from an earlier call.
    if (focus) *focus = Field::None;
    const QString start = startDay.trimmed(), end = endDay.trimmed(), m = month.trimmed();
    if (start.isEmpty()) return fail(QStringLiteral("Favor informar a dia inicial !"), Field::StartDay);
    if (end.isEmpty()) return fail(QStringLiteral("Favor informar a dia final !"), Field::EndDay);
    if (m.isEmpty()) return fail(QStringLiteral("Favor informar o mês !"), Field::Month);
    // the boxes take digits only; anything else counts as out of range
    bool ok = false;
    const int s = start.toInt(&ok);
    if (!ok || s > 31) return fail(QStringLiteral("Favor corrigir o dia !"), Field::StartDay);
    const int e = end.toInt(&ok);
    if (!ok || e > 31) return fail(QStringLiteral("Favor corrigir o dia !"), Field::EndDay);
    const int mm = m.toInt(&ok);
    if (!ok || mm > 12) return fail(QStringLiteral("Favor corrigir o mês !"), Field::Month);
    // Days are compared as numbers: 5 to 20 passes, 20 to 5 is refused, and equal days pass.
    if (s > e) return fail(QStringLiteral("O dia inicial esta maior que o final, favor corrigir !"), Field::StartDay);
    return true;
}

std::optional<QList<Birthday>> BirthdaysLogic::search(const QString &startDay, const QString &endDay, const QString &month,
                                                      Field *focus)
{
    if (!check(startDay, endDay, month, focus)) return std::nullopt;
    const QDate today = ctx_.clock->today();
    QList<Birthday> out;
    try {
        data::Transaction t(*ctx_.store);
        data::Query q(t,
                      QStringLiteral("select TCL_NOME, TCL_DATA_NASC, TCL_FONE1, TCL_FONE2, TCL_FONE3, TCL_EMAIL from CLIENTE "
                                     "where extract(day from TCL_DATA_NASC) BETWEEN :pdata1 and :pdata2 "
                                     "and extract(month from TCL_DATA_NASC) = :pmes "
                                     "order by extract(day from TCL_DATA_NASC) ASC, TCL_NOME"),
                      QStringLiteral("aniversariantes"));
        // The texts are trimmed and converted again here because check only validated its own
        // copies; after check succeeds these conversions are known to give numbers.
        q.bind(QStringLiteral("pdata1"), startDay.trimmed().toInt())
            .bind(QStringLiteral("pdata2"), endDay.trimmed().toInt())
            .bind(QStringLiteral("pmes"), month.trimmed().toInt())
            .exec();
        while (q.next()) {
            Birthday b;
            b.name = q.text(QStringLiteral("TCL_NOME")).trimmed();
            b.birth = q.date(QStringLiteral("TCL_DATA_NASC"));
            // The age is taken against the clock's today, read once before the loop, so every row
            // is measured from the same day.
            b.age = age(b.birth, today);
            b.phone1 = formatPhone(q.text(QStringLiteral("TCL_FONE1")));
            b.phone2 = formatPhone(q.text(QStringLiteral("TCL_FONE2")));
            b.phone3 = formatPhone(q.text(QStringLiteral("TCL_FONE3")));
            b.email = q.text(QStringLiteral("TCL_EMAIL")).trimmed();
            out.append(b);
        }
        t.commit();
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("Não foi possível ler os aniversariantes.\n") + e.text());
        return std::nullopt;
    }
    // The empty list is still returned, so the caller can clear its grid; only a read failure
    // yields nullopt.
    if (out.isEmpty()) ctx_.messages->info(QStringLiteral("Não encontrei nenhum registro, tente outra período !"));
    return out;
}

int BirthdaysLogic::age(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || birth >= today) return 0;
    // Example: today is one day before the 34th anniversary; the year difference gives 34, the
    // birthday has not come yet this year, so the result is 33.
    int years = today.year() - birth.year();
    const bool hadBirthday =
        today.month() > birth.month() || (today.month() == birth.month() && today.day() >= birth.day());
    if (!hadBirthday) --years;
    return years;
}

QString BirthdaysLogic::heading(const QString &startDay, const QString &endDay, const QString &month, const QDate &today)
{
    // Any non-empty box selects the period form, which prints the texts as given; only the month
    // text goes through monthName.
    if (!startDay.isEmpty() || !endDay.isEmpty() || !month.isEmpty())
        return QStringLiteral("Aniversariantes do período: de ") + startDay + QStringLiteral(" a ") + endDay +
               QStringLiteral(" de ") + monthName(month);
    return QStringLiteral("Aniversariantes do Mês: de ") +
           QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(today.month(), QLocale::LongFormat).toUpper();
}

} // namespace zol::customers
