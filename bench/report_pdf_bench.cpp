// A list report of many rows rendered to PDF: the employee list with
// generated rows, written to a file.
//
//   zol_bench_report_pdf                      Google Benchmark, 5,000 rows
//   zol_bench_report_pdf --once ROWS FILE     one render: pages, time and
//                                             memory (RSS before, peak)

#include "bench/bench_size.h"
#include "reports/trel_funcionarios.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace zol::reports;

namespace {

// Positions come from i*3/rows, making three sorted blocks. With 5,000 rows, i 0–1666 are GERENTE,
// 1667–3333 PREPARADOR and 3334–4999 VENDEDOR. The bonus runs from 100.00 to 109.99, and the entry
// date cycles over 3,000 days.
TableData employees(int rows)
{
    TableData table({QStringLiteral("TFC_ID"), QStringLiteral("TFC_NOME"), QStringLiteral("TFC_CARGO"),
                     QStringLiteral("TFC_LOGIN"), QStringLiteral("TFC_FONE1"), QStringLiteral("TFC_DATA_ENTRADA"),
                     QStringLiteral("TFC_ATIVO"), QStringLiteral("TFC_BONUS")});
    const char *positions[] = {"GERENTE", "PREPARADOR", "VENDEDOR"};
    for (int i = 0; i < rows; ++i) {
        // sorted by position, as the report's query returns them
        const int position = i * 3 / rows;
        table.addRow({i + 1, QStringLiteral("FUNCIONÁRIO NÚMERO %1 DA CONCEIÇÃO").arg(i + 1),
                      QString::fromLatin1(positions[position]), QStringLiteral("user%1").arg(i + 1),
                      QStringLiteral("(11) 5555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                      QDateTime(QDate(2015, 1, 1).addDays(i % 3000), QTime(0, 0), Qt::UTC), QStringLiteral("SIM"),
                      100.0 + (i % 1000) / 100.0});
    }
    return table;
}

ReportEnvironment quiet()
{
    ReportEnvironment env;
    env.programFolder = QDir::tempPath();   // no logo: the message goes nowhere
    // The message callback drops every text, so nothing is shown during the render.
    env.showMessage = [](const QString &) {};
    return env;
}

// The report is built once, outside the timed loop. Each iteration exports it to the same file.
// The pages counter keeps the last iteration's value, and the file's size is read before the file
// is removed.
void BM_ListReportToPdf(benchmark::State &state)
{
    const int rows = int(state.range(0));
    // The process id in the file name keeps two runs at once from writing the same file.
    const QString file = QDir::temp().filePath(QStringLiteral("zol_bench_report_%1.pdf").arg(::getpid()));
    Trel_funcionarios report(employees(rows), QStringLiteral("LOJA DE TESTE"), quiet());
    int pages = 0;
    for (auto _ : state) pages = report.exportPdf(file);
    state.counters["pages"] = pages;
    state.counters["pdf_kb"] = double(QFile(file).size()) / 1024;
    QFile::remove(file);
}
BENCHMARK(BM_ListReportToPdf)->Arg(zol::bench::sized(5000))->Unit(benchmark::kMillisecond);

// The second field of /proc/self/statm is resident pages, scaled to KB by the page size: 1,000
// pages of 4096 bytes give 4,000 KB. The result is 0 when the file cannot be opened or read.
long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The RSS before the render is taken after the table and report exist, so it includes the input
// data. The timer covers exportPdf alone. ru_maxrss is the process's peak over its whole life.
int once(int rows, const QString &file)
{
    Trel_funcionarios report(employees(rows), QStringLiteral("LOJA DE TESTE"), quiet());
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    const int pages = report.exportPdf(file);
    const qint64 ms = timer.elapsed();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("rows %d pages %d time_ms %lld rss_before_kb %ld peak_rss_kb %ld pdf_kb %lld\n", rows, pages,
                static_cast<long long>(ms), before, usage.ru_maxrss, static_cast<long long>(QFile(file).size() / 1024));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The GUI application exists before either path runs, because both render the report.
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0) return once(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
