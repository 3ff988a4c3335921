/*
 * Draws a frameless dialog of its own: a coloured 3-pixel border, a title strip with a label and
 * an X label that closes it, a content area and an optional bar with Salvar and Deleta buttons.
 * One eventFilter on the child widgets handles the X label's hover colours and click, and drags
 * the window from the strip or the background depending on the Style flags. A drag is handed to
 * the window system when it accepts one, otherwise followed by hand through dragging_ and
 * dragOffset_. The Tfrm_ classes are presets that only pass different colours and flags to
 * FramedWindow.
 */
#include "ui/window_templates.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::ui {

namespace {
QString colourRule(const char *property, const QColor &c)
{
    // Gives e.g. "color: #ffffff;" for white, the colour as #rrggbb.
    return QStringLiteral("%1: %2;").arg(QLatin1String(property), c.name());
}
} // namespace

FramedWindow::FramedWindow(const Style &style, QWidget *parent) : QDialog(parent), style_(style), normalClose_(style.close)
{
    // Without the system frame the strip below is the only title bar, so closing and moving are
    // implemented here.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style.frame);
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    // The 3-pixel margins let the frame colour of the window's own palette show as a border around
    // the strip and content.
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(0);

    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("pnlTitulo"));
    strip_->setAutoFillBackground(true);
    QPalette sp = strip_->palette();
    sp.setColor(QPalette::Window, style.strip);
    strip_->setPalette(sp);
    strip_->setFixedHeight(26);
    auto *stripLayout = new QHBoxLayout(strip_);
    stripLayout->setContentsMargins(8, 0, 4, 0);
    title_ = new QLabel(strip_);
    title_->setObjectName(QStringLiteral("lblTitulo"));
    QFont tf = title_->font();
    tf.setBold(true);
    title_->setFont(tf);
    title_->setStyleSheet(colourRule("color", style.titleText));
    close_ = new QLabel(QStringLiteral("X"), strip_);
    close_->setObjectName(QStringLiteral("pnlFechar"));
    close_->setAlignment(Qt::AlignCenter);
    close_->setFixedSize(24, 20);
    close_->setToolTip(QStringLiteral("Fechar"));
    close_->setCursor(Qt::PointingHandCursor);
    close_->setAutoFillBackground(true);
    close_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;") + colourRule("background-color", style.close));
    // Hover and click on the X label, presses on the strip and title, and (per style) on the
    // content all reach eventFilter below.
    close_->installEventFilter(this);
    stripLayout->addWidget(title_, 1);
    stripLayout->addWidget(close_);
    strip_->installEventFilter(this);
    title_->installEventFilter(this);
    outer->addWidget(strip_);

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("pnlConteudo"));
    content_->setAutoFillBackground(true);
    QPalette cp = content_->palette();
    cp.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    content_->setPalette(cp);
    outer->addWidget(content_, 1);
    if (style.dragByBackground) content_->installEventFilter(this);

    if (style.buttonBar) {
        auto *bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("pnlBotoes"));
        auto *bl = new QHBoxLayout(bar);
        bl->setContentsMargins(6, 4, 6, 4);
        save_ = new QToolButton(bar);
        save_->setObjectName(QStringLiteral("sbSalvar"));
        save_->setText(QStringLiteral("Salvar"));
        delete_ = new QToolButton(bar);
        delete_->setObjectName(QStringLiteral("sbDeleta"));
        delete_->setText(QStringLiteral("Deleta"));
        bl->addWidget(save_);
        bl->addStretch();
        bl->addWidget(delete_);
        outer->addWidget(bar);
        // The buttons only forward their clicks as saveClicked and deleteClicked.
        connect(save_, &QToolButton::clicked, this, &FramedWindow::saveClicked);
        connect(delete_, &QToolButton::clicked, this, &FramedWindow::deleteClicked);
    }
}

void FramedWindow::setTitle(const QString &title)
{
    title_->setText(title);
    // The system's own window title is kept equal to the strip's.
    setWindowTitle(title);
}

QString FramedWindow::title() const { return title_->text(); }

void FramedWindow::setCloseColour(const QColor &colour)
{
    // Stored in style_ so the Leave handler restores this colour rather than the original one.
    style_.close = colour;
    close_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;") + colourRule("background-color", colour));
}

// normalClose_ keeps the constructor's colour for this.
void FramedWindow::restoreCloseColour() { setCloseColour(normalClose_); }

bool FramedWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == close_) {
        switch (event->type()) {
        // Hover colours read style_ at each event, so they follow setCloseColour.
        case QEvent::Enter:
            close_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;") +
                                  colourRule("background-color", style_.closeHover));
            break;
        case QEvent::Leave:
            close_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;") +
                                  colourRule("background-color", style_.close));
            break;
        case QEvent::MouseButtonRelease:
            // Every release on the label is consumed, but only the left button closes the window.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) close();
            return true;
        default: break;
        }
        return false;
    }
    const bool strip = watched == strip_ || watched == title_;
    const bool background = watched == content_;
    // Strip drags are on with either flag, background drags only with dragByBackground.
    if ((strip && (style_.dragByStrip || style_.dragByBackground)) || (background && style_.dragByBackground)) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            beginMove(me);
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragging_) {
            move(me->globalPosition().toPoint() - dragOffset_);
            return true;
        }
        // The release is not consumed, so the widget still sees it.
        if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
    }
    return QDialog::eventFilter(watched, event);
}

void FramedWindow::beginMove(QMouseEvent *event)
{
    // the window system moves the window when it can; otherwise we follow the mouse
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // E.g. a press at (500, 300) on a window at (400, 250) keeps offset (100, 50); the mouse at
    // (520, 310) then moves it to (420, 260).
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void FramedWindow::mousePressEvent(QMouseEvent *event)
{
    // Presses reaching the dialog itself, such as on the 3-pixel border, start a drag in
    // background-drag styles.
    if (style_.dragByBackground && event->button() == Qt::LeftButton) {
        beginMove(event);
        return;
    }
    QDialog::mousePressEvent(event);
}

void FramedWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void FramedWindow::showEvent(QShowEvent *event)
{
    // Centred only on the first show, on the parent's screen when there is a parent, so later
    // shows keep where the user moved it.
    if (!placed_ && style_.centred) {
        placed_ = true;
        QScreen *screen = QGuiApplication::primaryScreen();
        if (parentWidget()) screen = parentWidget()->screen();
        if (screen) {
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
    }
    QDialog::showEvent(event);
}

Tfrm_modelo_janela::Tfrm_modelo_janela(QWidget *parent)
    : FramedWindow({kGreen, kGreen, Qt::white, kRed, kCloseHover, true, false, false, true}, parent)
{
}

Tfrm_modelo3::Tfrm_modelo3(QWidget *parent)
    : FramedWindow({kGreen, Qt::white, Qt::black, kRed, kCloseHover, false, false, false, true}, parent)
{
}

Tfrm_modelo_simples_azul::Tfrm_modelo_simples_azul(QWidget *parent)
    : FramedWindow({kTheme, kTheme, Qt::white, kTheme, kRed, false, false, false, true}, parent)
{
}

Tfrm_modelo_barra_botoes::Tfrm_modelo_barra_botoes(QWidget *parent)
    : FramedWindow({kGreen, kGreen, Qt::white, kRed, kCloseHover, false, true, true, true}, parent)
{
}

// Same values as Tfrm_modelo_barra_botoes except the eighth.
Tfrm_modelo_barra_sem_botoes::Tfrm_modelo_barra_sem_botoes(QWidget *parent)
    : FramedWindow({kGreen, kGreen, Qt::white, kRed, kCloseHover, false, true, false, true}, parent)
{
}

} // namespace zol::ui
