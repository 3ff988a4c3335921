// Start-up to the main window on the demo environment: the configuration,
// the login window painted, the user's CNPJ, name and password typed and
// "Confirmar" pressed, the store database and the company, then the main
// window shown and painted — the steps of the program's own start, with the
// login done by the benchmark instead of a person.
//
//   zol_bench_startup --once PATH.INI USER     one start in a fresh process; prints each
//                                              step's time since the process began
//   ZOL_BENCH_INI=PATH.INI ZOL_BENCH_USER=USER zol_bench_startup
//                                              the same again and again in one process
// The password comes from ZOL_BENCH_SENHA (never the command line).
// bench/run-startup makes the demo environment and runs both.

#include "app/startup.h"
#include "bench/bench_size.h"
#include "app/tfrm_principal.h"
#include "app/tfrm_senha.h"
#include "common/platform.h"
#include "data/database.h"
#include "ui/app_context.h"
#include "ui/clock.h"
#include "ui/file_chooser.h"
#include "ui/messages.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QSysInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <optional>
#include <cstring>
#include <ctime>
#include <unistd.h>

using namespace zol;

namespace {

// Milliseconds since the process began (its start time from /proc), so that
// loading the program's libraries counts too.
double msSinceProcessStart()
{
    FILE *f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char *p = std::strrchr(buf, ')');   // the command name may hold spaces
    if (!p) return -1;
    unsigned long long start = 0;
    int field = 2;
    for (const char *s = p + 1; *s; ++s) {
        if (*s == ' ' && ++field == 22) {
            start = std::strtoull(s + 1, nullptr, 10);
            break;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(start) / ticks) * 1000.0;
}

// Processes events until the widget has painted once.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *w) { w->installEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
    bool wait()
    {
        QDeadlineTimer deadline(10000);
        while (!painted && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return painted;
    }
};

struct Services {
    ui::RecordingMessages messages;
    ui::SystemClock clock;
    ui::ProcessLauncher launcher;
    ui::RecordingFileChooser files;
};

// One start: returns an error text, or empty when the main window painted.
// step(name) is called after each step.
template <class Step>
QString startOnce(const data::AppConfig &config, const QString &user, const QString &password, Step step)
{
    Services s;
    ui::AppContext ctx;
    ctx.config = config;
    ctx.messages = &s.messages;
    ctx.files = &s.files;
    ctx.clock = &s.clock;
    ctx.launcher = &s.launcher;
    ctx.workstationName = [] { return QSysInfo::machineHostName(); };
    ctx.hardwareAddress = [] { return hardwareAddressText(); };
    ctx.connectFromConfig();
    auto failed = [&](const char *what) {
        return QString::fromUtf8(what) + QStringLiteral(": ") + (s.messages.shown.isEmpty() ? QString() : s.messages.last());
    };
    {
        app::Tfrm_senha login(ctx);
        PaintWatch watch(&login);
        login.show();
        if (!watch.wait()) return failed("a janela de login não foi pintada");
        step("login na tela");
        // the CNPJ remembered from the last login is in its box already
        if (login.findChild<QLineEdit *>(QStringLiteral("mkeCNPJ"))->text().isEmpty()) {
            data::Transaction t(*ctx.registry);
            data::Query q(t, QStringLiteral("select emp_cpf_cnpj from Empresa where emp_ativo = 'S' order by emp_id"));
            q.exec();
            if (q.next()) login.findChild<QLineEdit *>(QStringLiteral("mkeCNPJ"))->setText(q.text(QStringLiteral("emp_cpf_cnpj")));
            t.commit();
        }
        login.findChild<QLineEdit *>(QStringLiteral("Edit_usuario"))->setText(user);
        login.findChild<QLineEdit *>(QStringLiteral("Edit_senha"))->setText(password);
        login.findChild<QPushButton *>(QStringLiteral("sbConfirmar"))->click();
        if (!ctx.session.loginOk) return failed("login recusado");
        step("login aceito");
    }
    if (!app::connectStore(ctx) || !app::LoadCompany(ctx, ctx.session.companyCnpj)) return failed("loja");
    step("loja e empresa");
    app::Tfrm_principal window(ctx);
    PaintWatch watch(&window);
    window.showMaximized();
    if (!watch.wait()) return failed("a janela principal não foi pintada");
    step("janela principal pintada");
    return {};
}

std::optional<data::AppConfig> configFrom(const char *path)
{
    QString error;
    auto config = data::AppConfig::loadFile(QString::fromLocal8Bit(path), &error);
    if (!config) std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return config;
}

void BM_StartupToMainWindow(benchmark::State &state)
{
    const char *ini = std::getenv("ZOL_BENCH_INI");
    const char *user = std::getenv("ZOL_BENCH_USER");
    if (!ini || !user) {
        state.SkipWithError("ZOL_BENCH_INI ou ZOL_BENCH_USER não definido");
        return;
    }
    const auto config = configFrom(ini);
    if (!config) {
        state.SkipWithError("Path.ini ilegível");
        return;
    }
    const QString password = qEnvironmentVariable("ZOL_BENCH_SENHA");
    for (auto _ : state) {
        const QString error = startOnce(*config, QString::fromLocal8Bit(user), password, [](const char *) {});
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(1.0));

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool once = argc == 4 && std::strcmp(argv[1], "--once") == 0;
    QApplication app(argc, argv);
    if (once) {
        const auto config = configFrom(argv[2]);
        if (!config) return 1;
        std::printf("%-26s %8.1f ms\n", "processo e QApplication", msSinceProcessStart());
        const QString error = startOnce(*config, QString::fromLocal8Bit(argv[3]), qEnvironmentVariable("ZOL_BENCH_SENHA"),
                                        [](const char *step) { std::printf("%-26s %8.1f ms\n", step, msSinceProcessStart()); });
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 1;
        }
        std::fflush(stdout);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
