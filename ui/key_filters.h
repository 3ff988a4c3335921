#pragma once
// Event filters that make a QLineEdit a date, time or money box. One filter
// object can serve any number of edits:
//
//     DateKeyFilter::install(edtData);
//     auto *amount = new AmountKeyFilter(this);
//     edtValor->installEventFilter(amount);
//     edtDesconto->installEventFilter(amount);
//
// Only typed characters are filtered; navigation keys and shortcuts (arrows,
// Delete, Home, Tab, Ctrl+C ...) reach the edit untouched.

#include <QtCore/QObject>

QT_BEGIN_NAMESPACE
class QDate;
class QLineEdit;
QT_END_NAMESPACE

namespace zol::ui {

class Messages;

// Reads a date box (zol::parseTypedDate): an empty box gives a null date,
// a real day gives it; an impossible or half-typed date shows "Data inválida
// !" (or the given message), puts the focus on the box and gives false, so
// the caller writes nothing.
bool readDateBox(Messages &messages, QLineEdit *box, QDate *date, const QString &message = {});

// "dd/mm/yyyy", see zol::dateKeyFilter.
class DateKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Creates a filter owned by the edit and installs it.
    static DateKeyFilter *install(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// "hh:mm", see zol::timeKeyFilter.
class TimeKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static TimeKeyFilter *install(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Money typed digit by digit and regrouped as "12.345,67" when each digit
// key is released, see zol::amountKeyFilter.
class AmountKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static AmountKeyFilter *install(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace zol::ui
