// Program entry: one copy per user, the configuration, the login, the store
// database and the company, then the main window and the version check.

#include "app/single_instance.h"
#include "common/platform.h"
#include "app/startup.h"
#include "app/tfrm_principal.h"
#include "app/tfrm_senha.h"
#include "ui/app_context.h"
#include "ui/file_chooser.h"

#include <QtCore/QSysInfo>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // answered before any window or display is needed (package checks, scripts)
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zol %s\n", ZOL_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZOL Integrated Manager"));
    QApplication::setOrganizationName(QStringLiteral("ZOL System"));
    QApplication::setApplicationVersion(QStringLiteral(ZOL_VERSION));

    zol::ui::WidgetMessages messages;
    zol::app::SingleInstance instance(zol::app::defaultInstanceName());
    if (instance.anotherIsRunning()) {
        messages.show(QStringLiteral("Este programa já está em execução!"), zol::ui::Messages::Icon::Error, QString(""));
        return 0;
    }
    instance.listen();

    zol::ui::SystemClock clock;
    zol::ui::ProcessLauncher launcher;
    zol::ui::DialogFileChooser files;
    zol::ui::AppContext ctx;
    ctx.messages = &messages;
    ctx.files = &files;
    ctx.clock = &clock;
    ctx.launcher = &launcher;
    ctx.workstationName = [] { return QSysInfo::machineHostName(); };
    ctx.hardwareAddress = [] { return zol::hardwareAddressText(); };

    QString error;
    auto config = zol::data::AppConfig::load(QCoreApplication::applicationDirPath(), &error);
    if (!config) {
        messages.error(error);
        return 1;
    }
    ctx.config = *config;
    ctx.connectFromConfig();

    {
        zol::app::Tfrm_senha login(ctx);
        login.exec();
    }
    if (!ctx.session.loginOk) return 0;
    if (!zol::app::connectStore(ctx)) return 1;
    if (!zol::app::LoadCompany(ctx, ctx.session.companyCnpj)) return 1;

    zol::app::Tfrm_principal window(ctx);
    messages.setParent(&window);
    files.setParent(&window);
    QObject::connect(&instance, &zol::app::SingleInstance::activationRequested, &window, [&window] {
        window.showNormal();
        window.showMaximized();
        window.raise();
        window.activateWindow();
    });
    // after the store database is open: the embedded engine has installed
    // its own handlers by then, and a logout's SIGTERM must end the program
    window.catchTerminationSignals();
    window.showMaximized();
    window.refreshHeartbeat();
    zol::app::checkVersion(ctx);
    return app.exec();
}
