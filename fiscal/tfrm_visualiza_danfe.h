#pragma once
// "ZOL - Visualiza Arquivo XML e Gera DANFE": any NF-e XML file shown
// indented and printed as a DANFE, to a PDF beside the file or on screen,
// with the form's options.

#include "ui/window_templates.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace NFe_Util_2G {
class Trel_danfe;
}

namespace zol::ui {
struct AppContext;
}

namespace zol::fiscal {

class Tfrm_visualiza_danfe : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_visualiza_danfe(ui::AppContext &ctx, QWidget *parent = nullptr);

    // "&Gerar DANFE": asks for the XML file, writes "NFe<key>.pdf" beside it.
    void gerar();
    // "&Visualizar DANFE": asks for the XML file, shows the DANFE.
    void visualizar();
    // How a DANFE is shown on screen (default: the print preview).
    void setViewer(std::function<void(const NFe_Util_2G::Trel_danfe &)> viewer) { viewer_ = std::move(viewer); }

    QString logoFile() const { return logo_; }

private:
    void run(bool toFile);
    void emitenteClicked(int id);

    ui::AppContext &ctx_;
    QButtonGroup *emitente_;
    QButtonGroup *canhoto_;
    QButtonGroup *separador_;
    QCheckBox *issqn_;
    QCheckBox *fatura_;
    QLineEdit *dpec_;
    QLabel *logoLabel_;
    QPlainTextEdit *xml_;
    QString logo_;
    std::function<void(const NFe_Util_2G::Trel_danfe &)> viewer_;
};

} // namespace zol::fiscal
