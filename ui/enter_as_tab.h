#pragma once
// Enter moves the focus to the next control, as Tab does, in a window that
// asks for it:
//
//     new EnterAsTab(this);            // in the window's constructor
//     enterAsTab->keepEnter(edtCidade); // this box handles Enter itself
//
// The filter previews keys for the whole window (it watches the application
// and acts on the window's own widgets), so it runs before the boxes' own
// key filters. Buttons, multi-line text boxes and the widgets passed to
// keepEnter still receive Enter.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <vector>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace zol::ui {

class EnterAsTab : public QObject {
    Q_OBJECT
public:
    // Owned by the window.
    explicit EnterAsTab(QWidget *window);

    void keepEnter(QWidget *widget);

    // Moves the focus from the given widget to the next control, as Tab
    // does; for boxes that handle Enter themselves and then move on.
    static void focusNext(QWidget *from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handlesEnter(QWidget *widget) const;

    QWidget *window_;
    std::vector<QPointer<QWidget>> keepEnter_;
};

} // namespace zol::ui
