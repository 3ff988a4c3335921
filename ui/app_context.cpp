/*
 * Starts external programs, looks for running processes through Linux /proc, opens documents
 * through the desktop, builds the registry and reference database handles from the loaded
 * configuration, and forms the support contact sentence. AppContext's config must be loaded before
 * connectFromConfig is called.
 */
#include "ui/app_context.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace zol::ui {

bool ProcessLauncher::start(const QString &program, const QStringList &arguments)
{
    // An empty or non-executable path fails without trying; a started program runs detached from
    // this one.
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) return false;
    return QProcess::startDetached(program, arguments);
}

bool ProcessLauncher::isRunning(const QString &name)
{
    // every process's executable, by name and by full path, ignoring case
    const QString wanted = name.toLower();
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        const QString exe = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
        // The exe link cannot be read for processes of other users or for entries that are not
        // processes, and those are skipped.
        if (exe.isEmpty()) continue;
        // The match is case-insensitive, on the full path or the file name alone: "ZOL" matches
        // "/opt/x/zol".
        if (exe.toLower() == wanted || QFileInfo(exe).fileName().toLower() == QFileInfo(wanted).fileName()) return true;
    }
    return false;
}

bool ProcessLauncher::openDocument(const QString &path)
{
    // A missing file gives false without asking the desktop.
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void AppContext::connectFromConfig()
{
    // Any previous handles are replaced and destroyed.
    registry = std::make_unique<data::Database>(config.registry());
    reference = std::make_unique<data::Database>(config.referenceDatabase());
}

QString AppContext::supportLine() const
{
    return config.supportPhone.isEmpty()
               ? QStringLiteral("Entre em contato com o suporte ZOL.")
               : QStringLiteral("Entre em contato com o suporte ZOL: %1").arg(config.supportPhone);
}

} // namespace zol::ui
