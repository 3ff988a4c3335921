#pragma once
// "Nota Fiscal": the invoice window. Tab "Detalhes" types, calculates and
// finalises a vehicle's invoice (fiscal/invoice_window.h); tab "Transmitir"
// turns it into an NF-e (fiscal/nfe_issuing.h). Tfrm_parametros_nf fixes the
// kind of a new invoice.

#include "fiscal/nfe_issuing.h"
#include "ui/window_templates.h"

#include <QtCore/QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace NFe_Util_2G {
class Trel_danfe;
}

namespace zol::fiscal {

// "A T E N Ç Ã O  ! ! !  Parametros para preenchimento da Nota Fiscal."
class Tfrm_parametros_nf : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    // confirm runs the checks of "Nota Fiscal"; the window closes when it
    // answers true and otherwise focuses the box it names.
    Tfrm_parametros_nf(ui::AppContext &ctx, InvoiceEntry &entry, QWidget *parent = nullptr);

    InvoiceParameters parameters() const;
    // "Nota Fiscal" and "Cancelar".
    void confirm();
    void cancel();
    bool cancelled() const { return cancelled_; }

private:
    void updateCst();

    InvoiceEntry &entry_;
    QRadioButton *inclusao_, *retificacao_, *cancelamento_;
    QComboBox *owner_, *origin_, *situation_;
    QLineEdit *cst_, *issuer_, *model_, *series_;
    QRadioButton *fisica_, *juridica_;
    QComboBox *payment_, *emission_, *purpose_, *danfe_, *ieIndicator_;
    QCheckBox *fixedAsset_;
    bool cancelled_ = true;
};

class Tfrm_nota_fiscal : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    // makeUtil: the NF-e component of each operation (tests point it at
    // their own SEFAZ); empty: the program's, from the configuration.
    explicit Tfrm_nota_fiscal(ui::AppContext &ctx, QWidget *parent = nullptr, UtilFactory makeUtil = {});
    ~Tfrm_nota_fiscal() override;

    // Brings up a stored invoice (the invoice search window).
    void showInvoice(int tnfId);
    // Adds a stamp's text to "Dados Adicionais" of the invoice being edited.
    void appendObservation(const QString &text);
    // "&Carimbo": the stamp list, stamping the invoice on screen.
    void openStamps();
    // "&Buscar": the invoice search; its "Abrir NF" brings the invoice up here.
    void openSearch();

    InvoiceEntry &entry() { return entry_; }
    NfeIssuing &issuing() { return issuing_; }
    QTabWidget *tabs() const { return tabs_; }
    // How the parameters window is shown (default: modal); tests answer it.
    void setParametersRunner(std::function<void(Tfrm_parametros_nf &)> run) { runParameters_ = std::move(run); }
    // The deal-sheet finder of a plate (default: Tfrm_localiza_ficha_auto).
    void setFichaChooser(InvoiceEntry::FichaChooser choose) { chooseFicha_ = std::move(choose); }
    // How the DANFE is shown (default: the print preview).
    void setDanfeViewer(std::function<void(const NFe_Util_2G::Trel_danfe &)> view) { viewDanfe_ = std::move(view); }

    // The buttons.
    void novo();
    void calcular();
    void finalizar();
    void inserirBalanco();
    void fechar();
    void liberar();
    void gerar();
    void enviar();
    void gravarRetorno();
    void exportarXml();
    void exportarNfe();
    void imprimirDanfe();

    // The boxes' exits the window reacts to.
    void natureChosen();
    void cfopEntered();
    void recipientLeft();
    void plateLeft();
    void unitValueLeft();
    void keySearch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildDetails(QWidget *page);
    void buildTransmit(QWidget *page);
    // The cache: boxes → invoice before a step, invoice → boxes after it.
    void storeBoxes();
    void showBoxes();
    void showTransmit();
    void applyFocus();
    void tabChanged(int index);
    QLineEdit *box(const QString &name) const { return boxes_.value(name); }

    ui::AppContext &ctx_;
    InvoiceEntry entry_;
    NfeIssuing issuing_;
    QTabWidget *tabs_ = nullptr;
    QWidget *details_ = nullptr;
    QHash<QString, QLineEdit *> boxes_;
    QHash<QString, QPushButton *> buttons_;
    QComboBox *natures_ = nullptr;
    QComboBox *environment_ = nullptr;
    QLabel *icmsLabel_ = nullptr;
    QCheckBox *fixedAsset_ = nullptr;
    QPlainTextEdit *observation_ = nullptr;
    QPlainTextEdit *fiscoData_ = nullptr;
    QPlainTextEdit *unsignedXml_ = nullptr;
    QPlainTextEdit *signedXml_ = nullptr;
    QPlainTextEdit *log_ = nullptr;
    bool showing_ = false;
    std::function<void(Tfrm_parametros_nf &)> runParameters_;
    InvoiceEntry::FichaChooser chooseFicha_;
    std::function<void(const NFe_Util_2G::Trel_danfe &)> viewDanfe_;
};

} // namespace zol::fiscal
