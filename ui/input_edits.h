#pragma once
// Line edits with a fixed way of taking text.

#include <QtWidgets/QLineEdit>

namespace zol::ui {

// Turns whatever enters the box (typed, pasted or set) to upper case as it
// comes in, with the caret where it was. Letters whose capital does not
// exist in the store databases' character set (µ) are kept as they are. The
// edit owns its validator for this; do not replace it.
class UpperCaseEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit UpperCaseEdit(QWidget *parent = nullptr);
};

// A plate box: takes the old plate ("ABC-1234", the hyphen optional) and the
// Mercosul plate ("ABC1D23"), upper case as typed; anything that cannot
// become a plate is refused key by key. plate() gives the stored form
// (zol::normalizePlate), setPlate() shows a stored plate in its display form.
class PlateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PlateEdit(QWidget *parent = nullptr);
    QString plate() const;
    void setPlate(const QString &plate);
};

// A "CPF ou CNPJ" box: takes letters, digits and the masks' signs (". / -"),
// letters upper case as typed, at most 18 characters ("12.ABC.345/01DE-35").
// document() gives the bare form that is stored and searched
// (zol::bareDocument); zol::documentKind tells a CPF from a CNPJ.
class DocumentEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DocumentEdit(QWidget *parent = nullptr);
    QString document() const;
};

// Shows the phone in the system's shape when the user leaves the box:
// "1134567890" becomes "(11)3456-7890" (see zol::formatTypedPhone).
class PhoneEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace zol::ui
