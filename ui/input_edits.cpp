#include "ui/input_edits.h"

#include "common/documents.h"
#include "common/formatting.h"
#include "common/plates.h"

#include <QtCore/QRegularExpression>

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

// Upper-cases and accepts every beginning of a plate of either shape.
class PlateValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        static const QRegularExpression prefix(
            QStringLiteral("^([A-Z]{0,2}|[A-Z]{3}(-?([0-9]([0-9A-Z]([0-9]{0,2}))?)?)?)$"));
        input = input.toUpper();
        return prefix.match(input).hasMatch() ? Acceptable : Invalid;
    }
};

// Letters (upper-cased), digits and the signs of the CPF and CNPJ masks.
class DocumentValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        static const QRegularExpression allowed(QStringLiteral("^[0-9A-Z./-]*$"));
        input = input.toUpper();
        return allowed.match(input).hasMatch() ? Acceptable : Invalid;
    }
};

} // namespace

DocumentEdit::DocumentEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new DocumentValidator(this));
    setMaxLength(18);
}

QString DocumentEdit::document() const { return bareDocument(text()); }

PlateEdit::PlateEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new PlateValidator(this));
    setMaxLength(8);
    setPlaceholderText(QStringLiteral("ABC-1234"));
}

QString PlateEdit::plate() const { return normalizePlate(text()); }

void PlateEdit::setPlate(const QString &plate) { setText(formatPlate(plate)); }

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
