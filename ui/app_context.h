#pragma once
// What every window is given: the configuration, the session, the three
// databases, the message boxes, the file choices, the clock and the program
// launcher.

#include "data/app_config.h"
#include "data/database.h"
#include "data/session_context.h"
#include "ui/clock.h"
#include "ui/file_chooser.h"
#include "ui/messages.h"

#include <functional>
#include <memory>

namespace zol::ui {

class FileChooser;

// Starts outside programs (updater, maintenance program) with an argument
// list, never through a shell, and opens documents with the desktop's
// default application.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool start(const QString &program, const QStringList &arguments) = 0;
    // True when a process whose executable name is `name` runs.
    virtual bool isRunning(const QString &name) = 0;
    // Opens a file with the application the desktop has for its type; false
    // when none took it.
    virtual bool openDocument(const QString &path) = 0;
};

class ProcessLauncher : public Launcher {
public:
    bool start(const QString &program, const QStringList &arguments) override;
    bool isRunning(const QString &name) override;
    bool openDocument(const QString &path) override;
};

struct AppContext {
    data::AppConfig config;
    data::SessionContext session;
    std::unique_ptr<data::Database> store;      // opened after the login
    std::unique_ptr<data::Database> registry;
    std::unique_ptr<data::Database> reference;
    Messages *messages = nullptr;
    FileChooser *files = nullptr;               // files to open (ui/file_chooser.h)
    Clock *clock = nullptr;
    Launcher *launcher = nullptr;
    // The workstation's name and hardware address (replaceable in tests).
    std::function<QString()> workstationName;
    std::function<QString()> hardwareAddress;

    // Creates the registry and reference connections from the configuration.
    void connectFromConfig();
    // The support line of error messages.
    QString supportLine() const;
};

} // namespace zol::ui
