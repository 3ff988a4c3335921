#pragma once
// The tab "Transmitir" of the invoice window, without its widgets: a
// finalised invoice becomes an NF-e 4.00 — access key, XML built group by
// group through the NF-e component, sent (signed by the component), result
// fetched and stored — and its XML files are exported.
//
// An authorisation granted by SEFAZ is never lost: the signed NF-e is kept
// whatever the send answered, and before a new key replaces a sent one, or
// when the fetch answers that the batch is gone (106) or the NF-e is a
// duplicate (204), the key is queried at SEFAZ and an authorisation (or
// denial) found there is joined with the signed NF-e into the nfeProc.
//
// Every step works on the invoice it is given and stores the row only on
// the outcomes that change it; a web-service failure (status 1000 and up)
// leaves the row as it was.

#include "fiscal/invoice_window.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace NFe_Util_2G {
class util;
}

namespace zol::fiscal {

// Makes the component for one operation, with the store's certificate and
// the web-service settings of the configuration.
using UtilFactory = std::function<std::unique_ptr<NFe_Util_2G::util>()>;

struct TransmitButtons {
    bool gerar = false, enviar = false, gravarRetorno = false, exportarXml = false, exportarNfe = false, danfe = false;
    bool operator==(const TransmitButtons &) const = default;
};

// The reference year's share of the destination state (Emenda 87/2015):
// 2015 20 %, 2016 40 %, 2017 60 %, 2018 80 %, afterwards 100 %.
int destinationSharePercent(int year);

// The destination-state share group goes only with an interstate sale to a
// final consumer who is not an ICMS contributor.
bool sendsDestinationShare(const Invoice &invoice, const QString &issuerState);

class NfeIssuing {
public:
    NfeIssuing(ui::AppContext &ctx, InvoiceRules &rules, const CompanyFiscal &company, UtilFactory makeUtil);

    // Opening the tab: only for a finalised invoice.
    bool canOpenTab(const Invoice &invoice);
    // The buttons for the invoice's state (any other state keeps them).
    void refreshButtons(const Invoice &invoice);
    const TransmitButtons &buttons() const { return buttons_; }

    // "Tipo de Ambiente": 1 production, 2 homologation.
    void setEnvironment(int environment) { environment_ = environment; }
    int environment() const { return environment_; }

    // "Resultado das Operações".
    const QStringList &log() const { return log_; }

    // "&Gerar NF-e", "&Enviar NF-e", "&Gravar Retorno": true when the row
    // was stored with a new state.
    bool generate(Invoice &invoice);
    bool send(Invoice &invoice);
    bool fetch(Invoice &invoice);
    // "Exporta&r XML" (unsigned, once "COMPLETA") and "E&xportar NF-e"
    // (the signed or processed XML).
    bool exportUnsignedXml(Invoice &invoice);
    bool exportSignedXml(Invoice &invoice);

    // The unsigned NF-e of an invoice and its key parts; empty with the
    // reason in *error (an empty reason: the user was told already).
    QString buildXml(const Invoice &invoice, const QString &key, const QString &randomCode, const QString &checkDigit,
                     const QString &contingencyTime, const QString &contingencyReason, QString *error);

private:
    enum class Recovery { Stored, NotFound, Failed, Other };
    // Queries the key at SEFAZ and stores an authorisation or denial found
    // there (joined with the signed NF-e).
    Recovery recoverByKey(Invoice &invoice);
    bool storeResult(Invoice &invoice, int status, const QString &document, const QString &protocol,
                     const QString &dateTime, const QString &resultText);
    bool exportText(Invoice &invoice, const QString &suffix, const QString &text);
    int year(const Invoice &invoice, bool *found);
    void addLog(const QString &label, const QString &value) { log_ << label + value; }

    ui::AppContext &ctx_;
    InvoiceRules &rules_;
    const CompanyFiscal &company_;
    UtilFactory makeUtil_;
    TransmitButtons buttons_;
    int environment_ = 1;
    QStringList log_;
};

} // namespace zol::fiscal
