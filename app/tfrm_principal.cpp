/*
 * Main window after login: a heading strip with a close box, the menu tree with its buttons,
 * greetings and notices, and a status bar of session panels. Menu items carry the index of their
 * entry. Acessar is enabled by the session's permission mask for the selected index, and openEntry
 * runs the special cases or the registered opener for that index. A 50-second timer refreshes the
 * connection panel. Closing the window asks the other top-level windows to close first, while
 * endProgram and the termination signals quit without asking.
 */
#include "app/tfrm_principal.h"

#include "app/startup.h"
#include "ui/app_context.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include "ui/menu_icons.h"
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zol::app {

namespace {
// The item data role that holds a menu entry's index, read by selectedIndex and selectIndex.
constexpr int kIndexRole = Qt::UserRole + 1;
// The same colour as #3956A3 in the strip and close-box style sheets.
const QColor kTheme(0x39, 0x56, 0xA3);
} // namespace

// Openers are fixed at construction, keyed by menu index, with -1 for the user administration
// window.
Tfrm_principal::Tfrm_principal(ui::AppContext &ctx, QWidget *parent) : QMainWindow(parent), ctx_(ctx), openers_(menuOpeners())
{
    setObjectName(QStringLiteral("Tfrm_principal"));
    setWindowTitle(QStringLiteral("ZOL System"));
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // heading strip in the theme colour
    auto *strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("pnlTopo"));
    strip->setAutoFillBackground(true);
    QPalette sp = strip->palette();
    sp.setColor(QPalette::Window, kTheme);
    strip->setPalette(sp);
    auto *stripLayout = new QHBoxLayout(strip);
    auto *caption = new QLabel(QStringLiteral("ZOL Integrated Manager"), strip);
    caption->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 14pt;"));
    auto *version = new QLabel(QStringLiteral("Versão: ") + ctx_.session.versionText(), strip);
    version->setObjectName(QStringLiteral("lblVersao"));
    version->setStyleSheet(QStringLiteral("color: white;"));
    // the close box "X": red while the mouse is over it, closes the main window
    closeBox_ = new QLabel(QStringLiteral("X"), strip);
    closeBox_->setObjectName(QStringLiteral("pnlFechar"));
    closeBox_->setAlignment(Qt::AlignCenter);
    closeBox_->setFixedSize(28, 22);
    closeBox_->setToolTip(QStringLiteral("Fechar"));
    closeBox_->setCursor(Qt::PointingHandCursor);
    closeBox_->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background-color: #3956A3;"));
    closeBox_->installEventFilter(this);
    stripLayout->addWidget(caption);
    stripLayout->addStretch();
    stripLayout->addWidget(version);
    stripLayout->addWidget(closeBox_);
    outer->addWidget(strip);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    auto *left = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    acessar_ = new QPushButton(QStringLiteral("Acessar"), central);
    acessar_->setObjectName(QStringLiteral("sbAcessar"));
    auto *expandir = new QPushButton(QStringLiteral("Expandir"), central);
    expandir->setObjectName(QStringLiteral("sbExpandir"));
    auto *recolher = new QPushButton(QStringLiteral("Recolher"), central);
    recolher->setObjectName(QStringLiteral("sbRecolher"));
    usuario_ = new QPushButton(QStringLiteral("Usuário"), central);
    usuario_->setObjectName(QStringLiteral("sbUsuario"));
    acessar_->setIcon(ui::programIcon(QStringLiteral("window")));
    expandir->setIcon(ui::programIcon(QStringLiteral("list")));
    recolher->setIcon(ui::programIcon(QStringLiteral("folder")));
    usuario_->setIcon(ui::programIcon(QStringLiteral("key")));
    // The icons are chosen by name, for example "key" for the user button.
    for (QPushButton *b : {acessar_, expandir, recolher, usuario_}) buttons->addWidget(b);
    left->addLayout(buttons);
    tree_ = new QTreeWidget(central);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setHeaderHidden(true);
    tree_->setMinimumWidth(300);
    tree_->installEventFilter(this);
    left->addWidget(tree_, 1);
    body->addLayout(left);

    auto *right = new QVBoxLayout;
    hello_ = new QLabel(central);
    hello_->setObjectName(QStringLiteral("lblOla"));
    greeting_ = new QLabel(central);
    greeting_->setObjectName(QStringLiteral("lblSaudacao"));
    noticeTitle_ = new QLabel(central);
    noticeTitle_->setObjectName(QStringLiteral("lblAvisos"));
    QFont big = hello_->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    hello_->setFont(big);
    notices_ = new QPlainTextEdit(central);
    notices_->setObjectName(QStringLiteral("mmAvisos"));
    notices_->setReadOnly(true);
    notices_->setMaximumHeight(110);
    auto *picture = new QLabel(central);
    picture->setObjectName(QStringLiteral("imgCentro"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setText(QStringLiteral("ZOL System"));
    picture->setStyleSheet(QStringLiteral("color: #3956A3; font-size: 40pt; font-weight: bold;"));
    right->addWidget(hello_);
    right->addWidget(greeting_);
    right->addWidget(noticeTitle_);
    right->addWidget(notices_);
    right->addWidget(picture, 1);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    buildStatusBar();
    buildMenu();

    // The Acessar button's state is recomputed on every selection change, and again after
    // expanding or collapsing, which may move the selection.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { updateAcessar(); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { acessar(); });
    connect(acessar_, &QPushButton::clicked, this, &Tfrm_principal::acessar);
    connect(expandir, &QPushButton::clicked, this, [this] {
        tree_->expandAll();
        updateAcessar();
    });
    connect(recolher, &QPushButton::clicked, this, [this] {
        tree_->collapseAll();
        // an entry hidden in a collapsed folder is no longer the one chosen:
        // its folder is (and folders open nothing)
        QTreeWidgetItem *item = tree_->currentItem();
        while (item && item->parent()) item = item->parent();
        if (item) tree_->setCurrentItem(item);
        updateAcessar();
    });
    connect(usuario_, &QPushButton::clicked, this, [this] {
        auto it = openers_.find(-1);   // the user administration window registers as -1
        if (it != openers_.end()) it->second(ctx_, *this);
        else ctx_.messages->info(QStringLiteral("Janela em construção."));
    });
    // Only the ADMINISTRADOR level can open user administration.
    usuario_->setEnabled(ctx_.session.levelName == QLatin1String("ADMINISTRADOR"));

    showNotices();

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    // The panel shows "Conectando" until the first timeout, 50 seconds after start.
    timer_->setInterval(50000);
    connect(timer_, &QTimer::timeout, this, &Tfrm_principal::refreshHeartbeat);
    timer_->start();
}

void Tfrm_principal::buildStatusBar()
{
    const char *captions[12] = {"CPF ou CNPJ", "Empresa", "Usuário", "Usuário Logado", "Tipo de Conta", "Conta",
                                "Máquina", "Maquina Logada", "MAC", "Numero do MAC", "Status", "Conexao"};
    // The panels come in caption and value pairs: even panels keep their caption, and odd panels
    // get the session values set below.
    const int widths[12] = {100, 230, 60, 120, 80, 110, 80, 130, 40, 120, 60, 80};
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 12; ++i) {
        panels_[i] = new QLabel(QString::fromUtf8(captions[i]), bar);
        panels_[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        panels_[i]->setAlignment(Qt::AlignCenter);
        panels_[i]->setMinimumWidth(widths[i]);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(panels_[i]);
    }
    const data::SessionContext &s = ctx_.session;
    panels_[0]->setText(s.companyCnpj);
    panels_[1]->setText(s.companyName);
    panels_[3]->setText(s.userName);
    panels_[5]->setText(s.levelName);
    panels_[7]->setText(s.workstationName);
    panels_[9]->setText(s.hardwareAddress);
    // Panel 11 is the connection value, later rewritten by refreshHeartbeat.
    panels_[11]->setText(QStringLiteral("Conectando"));
    setStatusBar(bar);
}

void Tfrm_principal::buildMenu()
{
    std::map<int, QTreeWidgetItem *> items;
    for (const MenuEntry &e : menuEntries()) {
        // A child needs its parent's item already built, so a parent entry must come before its
        // children; otherwise items.at throws std::out_of_range.
        QTreeWidgetItem *item = e.parent < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items.at(e.parent));
        item->setText(0, e.caption);
        item->setData(0, kIndexRole, e.index);
        item->setIcon(0, ui::programIcon(ui::menuIconName(e.index, menuHasChildren(e.index))));
        items[e.index] = item;
    }
    // The first top-level entry starts selected, and the button is set for it.
    tree_->setCurrentItem(tree_->topLevelItem(0));
    updateAcessar();
}

int Tfrm_principal::selectedIndex() const
{
    const QTreeWidgetItem *item = tree_->currentItem();
    // With no current item the index is -1, which is also the user-window key in openers_.
    return item ? item->data(0, kIndexRole).toInt() : -1;
}

void Tfrm_principal::selectIndex(int index)
{
    // The first item with the index is selected. When none matches, the selection is unchanged,
    // but the button is still recomputed.
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it) {
        if ((*it)->data(0, kIndexRole).toInt() == index) {
            tree_->setCurrentItem(*it);
            break;
        }
    }
    updateAcessar();
}

bool Tfrm_principal::acessarIsEnabled() const { return acessar_->isEnabled(); }

void Tfrm_principal::updateAcessar() { acessar_->setEnabled(acessarEnabled(ctx_.session.permissionMask, selectedIndex())); }

void Tfrm_principal::acessar()
{
    // Double-click and Enter also come here, so an entry that is not allowed cannot open.
    if (!acessarIsEnabled()) return;
    openEntry(selectedIndex());
}

void Tfrm_principal::openEntry(int index)
{
    data::SessionContext &s = ctx_.session;
    switch (index) {
    case 0: {
        // the sales assistant is an outside program, given user, password and level as arguments
        QString program = ctx_.config.maintenanceProgram;
        // With no program configured, "manutencao" is looked for next to the executable. The user,
        // password and level are passed in that order.
        if (program.isEmpty()) program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manutencao"));
        if (!ctx_.launcher->start(program, {s.userName, s.loginPassword, s.levelName}))
            ctx_.messages->error(QStringLiteral("Não foi possível iniciar o Assistente de Vendas."));
        return;
    }
    case 5: {
        if (s.levelName != QLatin1String("ADMINISTRADOR")) {
            ctx_.messages->warning(QStringLiteral("Acesso Negado, você não tem permissão para abrir esta tela !"));
            return;
        }
        // A cancelled prompt gives no value and is refused like a wrong password.
        const auto typed = ctx_.messages->askPassword(QStringLiteral("Acesso ao cadastro da Empresa"),
                                                      QStringLiteral("Digite a senha de acesso"));
        if (!typed || *typed != ctx_.config.companyRegisterPassword) {
            ctx_.messages->warning(QStringLiteral("Acesso negado !"));
            return;
        }
        break;   // the company register itself opens below
    }
    // Entries 22 and 26 set the commission mode and then continue to their opener.
    case 22: s.commissionMode = QStringLiteral("2"); break;
    case 26: s.commissionMode = QStringLiteral("1"); break;
    case 24:
    case 25: return;   // allowed, but nothing behind them
    // Entry 47 closes the main window, which runs closeEvent.
    case 47: close(); return;
    default: break;
    }
    auto it = openers_.find(index);
    if (it == openers_.end()) {
        ctx_.messages->info(QStringLiteral("Janela em construção."));
        return;
    }
    try {
        // An opener's std::exception becomes an error message, and the shell stays open.
        it->second(ctx_, *this);
    } catch (const std::exception &e) {
        ctx_.messages->error(QString::fromUtf8(e.what()));
    }
}

bool Tfrm_principal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == closeBox_) {
        switch (event->type()) {
        case QEvent::Enter:
            // The box turns red while the mouse is over it and returns to the theme colour on
            // leave.
            closeBox_->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background-color: #FF0000;"));
            break;
        case QEvent::Leave:
            closeBox_->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background-color: #3956A3;"));
            break;
        // A button release on the box closes the window and consumes the event.
        case QEvent::MouseButtonRelease: close(); return true;
        default: break;
        }
    }
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: acessar(); return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        // Returning false lets the tree handle its own navigation keys; every other key is
        // swallowed.
        case Qt::Key_PageDown: return false;
        default: return true;   // no type-to-search in the menu
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tfrm_principal::showNotices()
{
    // An injected clock, when present, sets the time for the greeting.
    const QTime now = ctx_.clock ? ctx_.clock->now().time() : QTime::currentTime();
    hello_->setText(QStringLiteral("Olá ") + ctx_.session.userName + u',');
    greeting_->setText(greeting(now));
    const Alerts alerts = computeAlerts(ctx_);
    noticeTitle_->setText(noticeTitle(alerts));
    // The box is cleared first, so it stays empty when there are no alerts.
    notices_->clear();
    if (alerts.any()) notices_->setPlainText(noticeLines(alerts).join(u'\n'));
}

QString Tfrm_principal::statusPanel(int panel) const { return panels_[panel]->text(); }
QString Tfrm_principal::greetingText() const { return greeting_->text(); }
QString Tfrm_principal::noticeText() const { return notices_->toPlainText(); }
QString Tfrm_principal::noticeTitleText() const { return noticeTitle_->text(); }

// The heartbeat only reports a state and never reconnects.
void Tfrm_principal::refreshHeartbeat() { panels_[11]->setText(heartbeat(ctx_)); }

void Tfrm_principal::closeEvent(QCloseEvent *event)
{
    // During endProgram the other windows are not asked to close.
    if (!ending_) {
        // the parentless windows (vehicle register, stock lists ...) close
        // with the shell; one that keeps unsaved work open keeps the shell open
        QList<QPointer<QWidget>> others;
        // The windows are collected first as QPointers, because closing one may delete others; a
        // deleted one reads as null and is skipped.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible()) others << w;
        for (const QPointer<QWidget> &w : others) {
            // The first window that refuses to close cancels the whole close, and the ones already
            // closed stay closed.
            if (w && w->isVisible() && !w->close()) {
                event->ignore();
                return;
            }
        }
    }
    timer_->stop();
    event->accept();
    QMainWindow::closeEvent(event);
    // Accepting the close also ends the application's event loop.
    QCoreApplication::quit();
}

void Tfrm_principal::endProgram()
{
    // The flag makes the closeEvent this may cause skip asking the other windows.
    ending_ = true;
    timer_->stop();
    // every event loop, modal dialogs' included, ends; the windows are freed
    // as main() unwinds, and with them the open transactions (rolled back)
    QCoreApplication::quit();
}

namespace {
// A socket pair turns a signal into an event-loop wake-up: the handler writes to end 0, and a
// notifier watches end 1.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Write is async-signal-safe, so the handler does nothing else, and its result is ignored on
    // purpose.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[0], &byte, 1);
}
} // namespace

void Tfrm_principal::catchTerminationSignals()
{
    // The pair is created only once. If creation fails, no handlers are installed and the signals
    // keep their default behaviour.
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto *notifier = new QSocketNotifier(qintptr(signalPipe[1]), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[1], &byte, 1);
        // After the first signal the notifier is switched off, so later signals do not call
        // endProgram again.
        notifier->setEnabled(false);
        endProgram();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace zol::app
