#pragma once
// "Geração de Arquivos Fiscais": the SINTEGRA file, the accountant's fiscal
// book, the "Nota Fiscal Paulista" file and the signed XML files of a
// period, written into a chosen folder by a worker thread on a connection
// of its own; and the fiscal summaries of the same period.

#include "fiscal/balance_reports.h"
#include "ui/window_templates.h"

#include <functional>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace zol::reports {
class Report;
}
namespace zol::ui {
struct AppContext;
}

namespace zol::fiscal {

struct JobOutcome;

class Tfrm_fisco : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_fisco(ui::AppContext &ctx, QWidget *parent = nullptr);

    void sintegra();       // "&Sintegra"
    void contador();       // "&Contador"
    void gerarNfp();       // "Gerar  Arquivo NFP"
    void gerarXml();       // "Gerar Arquivos XML"
    void listaNfp();       // "Lista Arquivo NFP"
    void balancoNfs();     // "Balanço NFS"
    void balancoNfe();     // "Balanço NFE"
    void localizarPasta(); // "Localizar Pasta"

    QString logText() const;
    // How a report is shown (default: the print preview) and how the balance
    // parameters window is run (default: modal).
    void setReportViewer(std::function<void(const reports::Report &)> viewer) { viewer_ = std::move(viewer); }
    void setDialogRunner(std::function<void(QDialog &)> runner) { runner_ = std::move(runner); }

private:
    bool checkPeriod(bool withFolder, QDate *from, QDate *to);
    void run(const std::function<JobOutcome(data::Database &)> &job);
    void openBalance(bool exits);
    ReportPeriod period(const QDate &from, const QDate &to) const;

    ui::AppContext &ctx_;
    QPlainTextEdit *log_;
    QButtonGroup *finalidade_;
    QButtonGroup *operacao_;
    QLineEdit *from_;
    QLineEdit *to_;
    QLineEdit *folder_;
    QProgressBar *progress_;
    std::function<void(const reports::Report &)> viewer_;
    std::function<void(QDialog &)> runner_;
};

} // namespace zol::fiscal
