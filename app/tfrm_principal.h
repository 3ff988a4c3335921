#pragma once
// The main window: the menu tree, the notices of the day and the status bar.

#include "app/main_menu.h"

#include <QtWidgets/QMainWindow>

#include <functional>
#include <map>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace zol::ui {
struct AppContext;
}

namespace zol::app {

class Tfrm_principal;
// Opens the window behind a menu entry.
using MenuOpener = std::function<void(ui::AppContext &, Tfrm_principal &)>;
// The windows of the menu, by entry index (menu_openers.cpp).
std::map<int, MenuOpener> menuOpeners();

class Tfrm_principal : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_principal(ui::AppContext &ctx, QWidget *parent = nullptr);

    // The entry currently selected (its absolute index), -1 when none.
    int selectedIndex() const;
    void selectIndex(int index);
    bool acessarIsEnabled() const;
    // Opens the selected entry when "Acessar" is enabled.
    void acessar();
    QString statusPanel(int panel) const;
    QString greetingText() const;
    QString noticeText() const;
    QString noticeTitleText() const;
    void refreshHeartbeat();
    ui::AppContext &context() { return ctx_; }
    QLabel *closeBox() const { return closeBox_; }

    // Ends the program as a logout or shutdown asks (SIGTERM, SIGINT):
    // nothing is asked, open transactions roll back as the program unwinds.
    void endProgram();
    // Makes SIGTERM and SIGINT end the program through endProgram(). Call it
    // after the store database was opened (the embedded engine installs
    // handlers of its own when it loads).
    void catchTerminationSignals();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closing the main window closes every other window and ends the
    // program; a window that refuses to close (unsaved work) keeps it open.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void updateAcessar();
    void showNotices();
    void openEntry(int index);

    ui::AppContext &ctx_;
    std::map<int, MenuOpener> openers_;
    QTreeWidget *tree_;
    QPushButton *acessar_;
    QPushButton *usuario_;
    QLabel *hello_;
    QLabel *greeting_;
    QLabel *noticeTitle_;
    QPlainTextEdit *notices_;
    QLabel *panels_[12];
    QLabel *closeBox_;
    QTimer *timer_;
    bool ending_ = false;
};

} // namespace zol::app
