#pragma once
// Texts as the NF-e layout accepts them. Names, streets, districts and
// cities come from registers typed over the years: some are longer than the
// layout's 60 characters, some were pasted with typographic quotes or carry
// control characters. Every text goes through fitText before the groups are
// built, and the required ones are checked there, so nothing is sent that the
// authoriser would refuse for its shape.

#include <QtCore/QList>
#include <QtCore/QString>

namespace nfe {

// The layout's longest name, street, number, complement, district and city.
constexpr int kTextLength = 60;

// The text cleaned and cut: typographic quotes and apostrophes (‘ ’ “ ” « »
// ...) and control characters become blanks; other characters the layout
// does not have (beyond Latin-1) lose their accent or become blanks; runs of
// blanks become one, the edges are trimmed, and the text is cut to
// maxLength characters (then trimmed again). Accented Latin-1 letters stay:
// removing them is the invoice sanitiser's choice (zol::sanitizeInvoiceText).
QString fitText(const QString &text, int maxLength = kTextLength);

// One text of a group: its name for the user ("Bairro do destinatário"), the
// value (fitted in place), its longest length, and the least a required text
// must have (the layout asks 2 for names, streets, districts and cities, 1
// for the street number).
struct FittedField {
    QString label;
    QString *value = nullptr;
    int minLength = 0;              // 0: optional (may stay empty)
    int maxLength = kTextLength;
};

// Fits every field in place. A required field left empty (or shorter than
// its minimum) after fitting stops at the first one: false, with the message
// naming it in *error; fields are fitted all the same.
bool fitFields(const QList<FittedField> &fields, QString *error = nullptr);

} // namespace nfe
