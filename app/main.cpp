// Program entry: reads Path.ini beside the executable and opens the window.

#include "app/start_window.h"
#include "data/app_config.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZOL Integrated Manager"));
    QApplication::setOrganizationName(QStringLiteral("ZOL System"));

    QString error;
    const auto config = zol::data::AppConfig::load(QCoreApplication::applicationDirPath(), &error);
    if (!config) {
        QMessageBox::critical(nullptr, QStringLiteral("ZOL System"), error);
        return 1;
    }
    const QString summary = config->cloud ? QStringLiteral("Modo nuvem")
                                          : QStringLiteral("Banco da loja: %1").arg(config->pathLocal);
    zol::app::StartWindow window(summary);
    window.show();
    return app.exec();
}
