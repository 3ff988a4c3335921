#pragma once
// The NF-e event windows (fiscal/nfe_events.h does the work): cancellation,
// correction letter and protocol query of the invoice chosen in the invoice
// search, and the voiding of unused numbers opened from the main menu. Each
// shows, after every call, the message sent, SEFAZ's reply (indented) and
// the result text.

#include "fiscal/nfe_events.h"
#include "ui/window_templates.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zol::fiscal {

// The boxes every event window shows after a call.
struct CallBoxes {
    QPlainTextEdit *dados = nullptr, *retorno = nullptr, *resultado = nullptr;
    void show(const EventCall &call);
};

// "A T E N Ç Ã O - Cancelamento de Nota Fiscal"
class Tfrm_cancela_nf : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_cancela_nf(ui::AppContext &ctx, qint64 tnfId, QWidget *parent = nullptr, UtilFactory makeUtil = {});

    // After a cancellation: the window that shows the invoice reloads it.
    void setOnCancelled(std::function<void(qint64)> done) { onCancelled_ = std::move(done); }

    void cancelar();          // "&Cancelar Nota Fiscal"
    void exportarRetorno();   // "Exportar &Retorno"
    void exportarProcesso();  // "Exportar &Processo "
    QPlainTextEdit *reason() const { return reason_; }
    QLabel *counter() const { return counter_; }
    bool cancelled() const { return cancelled_; }

private:
    void reasonChanged();

    ui::AppContext &ctx_;
    NfeEvents events_;
    qint64 tnfId_;
    std::optional<Invoice> invoice_;
    QPlainTextEdit *reason_ = nullptr;
    QLabel *counter_ = nullptr;
    QPlainTextEdit *process_ = nullptr;
    CallBoxes boxes_;
    QPushButton *send_ = nullptr, *exportReply_ = nullptr, *exportProcess_ = nullptr;
    std::function<void(qint64)> onCancelled_;
    bool cancelled_ = false;
};

// "ZOL - Carta de Correção NF-e"
class Tfrm_carta_correcao : public ui::Tfrm_modelo3 {
    Q_OBJECT
public:
    Tfrm_carta_correcao(ui::AppContext &ctx, qint64 tnfId, QWidget *parent = nullptr, UtilFactory makeUtil = {});

    void enviar();            // "&Envia CC-e"
    void gravaRetorno();      // "&Grava Retorno"
    void gravaProcesso();     // "Grava &Processo CC-e "
    QLineEdit *dateTime() const { return dateTime_; }
    QComboBox *accents() const { return accents_; }
    QSpinBox *sequence() const { return sequence_; }
    QPlainTextEdit *text() const { return text_; }

private:
    ui::AppContext &ctx_;
    NfeEvents events_;
    std::optional<Invoice> invoice_;
    QLineEdit *dateTime_ = nullptr;
    QComboBox *accents_ = nullptr;
    QSpinBox *sequence_ = nullptr;
    QPlainTextEdit *text_ = nullptr, *process_ = nullptr;
    CallBoxes boxes_;
    QPushButton *saveReply_ = nullptr, *saveProcess_ = nullptr;
    EventCall last_;
};

// "Consultar Protocólo NF-e"
class Tfrm_consulta_protocolo_nfe : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    Tfrm_consulta_protocolo_nfe(ui::AppContext &ctx, qint64 tnfId, QWidget *parent = nullptr, UtilFactory makeUtil = {});

    void consultar();         // "1 - Consultar NF-e"
    void gravarRetorno();     // "2 - Gravar Retorno"
    QComboBox *webService() const { return webService_; }
    QComboBox *environment() const { return environment_; }
    QComboBox *version() const { return version_; }

private:
    ui::AppContext &ctx_;
    NfeEvents events_;
    std::optional<Invoice> invoice_;
    QComboBox *webService_ = nullptr, *environment_ = nullptr, *version_ = nullptr;
    QLineEdit *key_ = nullptr;
    CallBoxes boxes_;
};

// Voiding of unused NF-e numbers ("Inutilizar NF-e").
class Tfrm_inutilizar_num_nfe : public ui::Tfrm_modelo_janela {
    Q_OBJECT
public:
    explicit Tfrm_inutilizar_num_nfe(ui::AppContext &ctx, QWidget *parent = nullptr, UtilFactory makeUtil = {});

    void inutilizar();        // "1 - Inutiliza Nº NF-e"
    void gravarRetorno();     // "2 - Gravar Retorno"
    void gravarProcesso();    // "3 - Gravar Processo"
    QLineEdit *box(const QString &objectName) const;
    QComboBox *combo(const QString &objectName) const;
    QPlainTextEdit *process() const { return process_; }

private:
    ui::AppContext &ctx_;
    NfeEvents events_;
    NfeEvents::Issuer issuer_;
    QComboBox *webService_ = nullptr, *environment_ = nullptr, *version_ = nullptr, *state_ = nullptr;
    QLineEdit *reason_ = nullptr, *year_ = nullptr, *first_ = nullptr, *last_ = nullptr;
    QPlainTextEdit *process_ = nullptr;
    CallBoxes boxes_;
    QPushButton *saveProcess_ = nullptr;
};

enum class InvoiceEvent { Cancel, CorrectionLetter, Query };

// The invoice search's three event buttons: the user's level (ADMINISTRADOR
// or COLABORADOR), a selected invoice, then the window, modally. False when
// a check refused it. cancelled: told the TNF_ID of an invoice cancelled.
bool openInvoiceEventWindow(ui::AppContext &ctx, InvoiceEvent kind, std::optional<qint64> tnfId, QWidget *parent = nullptr,
                            std::function<void(qint64)> cancelled = {});

} // namespace zol::fiscal
