#pragma once
// The five window frames of the program: borderless windows with a coloured
// frame, a title strip and an "X" close box instead of the system caption.
//
//   Tfrm_modelo_janela           large working windows; dragged by the title strip
//   Tfrm_modelo3                 small dialogs and searches; white title strip
//   Tfrm_modelo_simples_azul     frame and strip in the theme colour
//   Tfrm_modelo_barra_botoes     bottom bar with "Salvar" and "Deleta"; dragged by the background
//   Tfrm_modelo_barra_sem_botoes the same without the bar
//
// A window puts its controls into content() and its title with setTitle().

#include <QtGui/QColor>
#include <QtWidgets/QDialog>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zol::ui {

// Colours of the frames (the theme colour is the program's blue).
inline const QColor kGreen(0x00, 0x80, 0x00);
inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kCloseHover(0xFF, 0x80, 0x80);
inline const QColor kTheme(0x39, 0x56, 0xA3);

class FramedWindow : public QDialog {
    Q_OBJECT
public:
    struct Style {
        QColor frame;
        QColor strip;
        QColor titleText;
        QColor close;
        QColor closeHover;
        bool dragByStrip = false;
        bool dragByBackground = false;
        bool buttonBar = false;
        bool centred = true;
    };

    explicit FramedWindow(const Style &style, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QWidget *content() const { return content_; }
    QLabel *closeBox() const { return close_; }
    // The close box's colour while the mouse is away from it (a window shows
    // it green while a window it opened is open).
    void setCloseColour(const QColor &colour);
    void restoreCloseColour();
    // Only with the button bar ("Salvar" on the left, "Deleta" on the right).
    QToolButton *saveButton() const { return save_; }
    QToolButton *deleteButton() const { return delete_; }

signals:
    void saveClicked();
    void deleteClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void beginMove(QMouseEvent *event);

    Style style_;
    QColor normalClose_;
    QWidget *strip_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *close_ = nullptr;
    QWidget *content_ = nullptr;
    QToolButton *save_ = nullptr;
    QToolButton *delete_ = nullptr;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool placed_ = false;
};

class Tfrm_modelo_janela : public FramedWindow {
    Q_OBJECT
public:
    explicit Tfrm_modelo_janela(QWidget *parent = nullptr);
};

class Tfrm_modelo3 : public FramedWindow {
    Q_OBJECT
public:
    explicit Tfrm_modelo3(QWidget *parent = nullptr);
};

class Tfrm_modelo_simples_azul : public FramedWindow {
    Q_OBJECT
public:
    explicit Tfrm_modelo_simples_azul(QWidget *parent = nullptr);
};

class Tfrm_modelo_barra_botoes : public FramedWindow {
    Q_OBJECT
public:
    explicit Tfrm_modelo_barra_botoes(QWidget *parent = nullptr);
};

class Tfrm_modelo_barra_sem_botoes : public FramedWindow {
    Q_OBJECT
public:
    explicit Tfrm_modelo_barra_sem_botoes(QWidget *parent = nullptr);
};

} // namespace zol::ui
