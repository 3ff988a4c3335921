#pragma once
#include <QtWidgets/QMainWindow>

namespace zol::app {

// Window shown while the main window and the login are being built: it shows
// the program's title and version and the store database it would open.
class StartWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StartWindow(const QString &configSummary, QWidget *parent = nullptr);
};

} // namespace zol::app
