#include "ui/input_edits.h"

#include "common/formatting.h"

#include <QtGui/QValidator>

namespace zol::ui {

namespace {

// Upper-cases in place, one character for one, so the caret stays put.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        for (QChar &c : input) {
            const QChar upper = c.toUpper();
            // Windows-1252 holds Latin-1 plus Œ Š Ž Ÿ among the capitals.
            if (upper.unicode() <= 0xFF || upper == u'Ÿ' || upper == u'Œ' || upper == u'Š'
                || upper == u'Ž')
                c = upper;
        }
        return Acceptable;
    }
};

} // namespace

UpperCaseEdit::UpperCaseEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new UpperCaseValidator(this));
}

void PhoneEdit::focusOutEvent(QFocusEvent *event)
{
    const QString formatted = formatTypedPhone(text());
    if (formatted != text()) setText(formatted);
    QLineEdit::focusOutEvent(event);
}

} // namespace zol::ui
