/*
 * Builds a plain main window showing a large bold centred title, a fixed version label and the
 * configuration summary, stacked in a vertical layout.
 */
#include "app/start_window.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zol::app {

StartWindow::StartWindow(const QString &configSummary, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("ZOL System"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *title = new QLabel(QStringLiteral("ZOL Integrated Manager"), central);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("Versão: 1.52"), central);
    // The object name lets the version label be looked up by name, for example with findChild.
    version->setObjectName(QStringLiteral("lblVersao"));
    version->setAlignment(Qt::AlignCenter);
    auto *config = new QLabel(configSummary, central);
    config->setAlignment(Qt::AlignCenter);
    config->setWordWrap(true);
    // Stretches above and below keep the three labels centred vertically.
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(config);
    layout->addStretch();
    setCentralWidget(central);
    resize(640, 400);
}

} // namespace zol::app
