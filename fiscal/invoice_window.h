#pragma once
// What the invoice window ("Nota Fiscal", tab "Detalhes") does, without its
// widgets: the invoice on screen kept in a cache (nothing reaches the
// database before "Finalizar"), the parameters of a new invoice, the nature,
// recipient and vehicle steps, the checks of "Calcular", finalising, the
// balance, the unlock and the enabled state of the buttons. Tfrm_nota_fiscal
// copies its boxes into invoice() before each step and shows it again after.
//
// A step that stops on a check shows its message and names the box to focus
// (the box's objectName) in focus().

#include "fiscal/invoice_rules.h"

#include <QtCore/QList>

#include <functional>

namespace zol::fiscal {

// The store's company row (EMPRESA) the invoice needs.
struct CompanyFiscal {
    QString cnpj, state, stateCode, cityCode, certificateHolder;     // read when the window opens
    QString name, tradeName, street, number, complement, district, city, postalCode, phone, ie, crt;
};
// The row whose TEP_CNPJ is the store's of the login; empty when missing.
CompanyFiscal readCompany(ui::AppContext &ctx);

// The values of Tfrm_parametros_nf (texts as the lists show them).
struct InvoiceParameters {
    QString recordFunction = QStringLiteral("I");   // "I", "R", "C"
    QString ownerName;                              // consignor; empty: the store's vehicle
    QString origin;                                 // "0 - NACIONAL ..."
    QString icmsSituation;                          // "20 - COM REDUÇÃO ..."
    QString model = QStringLiteral("55");
    QString series = QStringLiteral("1");
    QString personType = QStringLiteral("F");       // "F" Física, "J" Jurídica, empty: none
    QString paymentForm = QStringLiteral("0 - PAGAMENTO À VISTA");
    QString emissionForm = QStringLiteral("1 – Normal");
    QString purpose = QStringLiteral("1 - NF-e normal");
    QString danfeLayout = QStringLiteral("1 - Retrato");
    QString ieIndicator;                            // "9 - Não Contribuinte, ..."
    bool fixedAsset = false;                        // "Capital Mobilizado"
};

// The parameters window's lists and defaults.
QStringList paymentFormItems();
QStringList emissionFormItems();
QStringList purposeItems();
QStringList danfeLayoutItems();
QStringList ieIndicatorItems();

// Enabled state of the buttons of the first tab.
struct DetailButtons {
    bool fechar = true, finalizar = false, inserirBalanco = false, carimbo = false, novo = true, buscar = true,
         calcular = false;
    bool operator==(const DetailButtons &) const = default;
};

class InvoiceEntry {
public:
    // Chooses the ficha of a plate in the deal-sheet finder; 0 when none.
    using FichaChooser = std::function<int(const QString &plate)>;

    explicit InvoiceEntry(ui::AppContext &ctx);

    // Opening: the company values, the CFOP natures, the newest invoice.
    void open();
    const CompanyFiscal &company() const { return company_; }
    // CFOP natures ordered by name: code and nature.
    const QList<QPair<int, QString>> &natures() const { return natures_; }
    InvoiceRules &rules() { return rules_; }

    // The invoice on screen (the cache), none before the first one.
    bool hasInvoice() const { return shown_.has_value(); }
    Invoice &invoice() { return *shown_; }
    const Invoice &invoice() const { return *shown_; }
    const DetailButtons &buttons() const { return buttons_; }
    bool manualFieldsEnabled() const { return manualFields_; }
    bool datesEnabled() const { return datesEnabled_; }
    // The details panel: enabled while the invoice is not finalised.
    bool detailsEnabled() const;
    bool icmsFlagByHand() const { return icmsFlagByHand_; }
    // The CPF/CNPJ display mask: empty, or that of "Física"/"Jurídica".
    QString documentMask() const { return documentMask_; }
    // The box a stopped step asks to focus (objectName), then cleared.
    QString focus() { return std::exchange(focus_, QString()); }

    // Brings up a stored invoice (the search window, the transmit tab).
    bool showInvoice(int id);
    // Adds a text to "Dados Adicionais" of the invoice being edited.
    void appendObservation(const QString &text);

    // "&Novo": a new invoice in the cache; then the parameters window.
    void startNew();
    // "Nota Fiscal" of the parameters window: the checks in order (false
    // with the message and focus), then the values into the new invoice.
    bool applyParameters(const InvoiceParameters &p);
    // "Cancelar" of the parameters window (or an unknown customer/vehicle):
    // the new invoice is dropped and the previous one shown again.
    void cancelNew();

    // The nature list or the CFOP box left with a code.
    void chooseNature(int cfop, bool fromList);
    // "CPF / CNPJ" left; false when the step stopped.
    bool recipientLeft(const QString &document);
    // "Placa" left; false when the step stopped.
    bool plateLeft(const QString &plate, const FichaChooser &chooseFicha);
    // "Valor Unitário" left.
    void unitValueLeft();

    // Double clicks and the ICMS label.
    void markEntry();
    void markExit();
    void toggleSubjectToIcms();
    void clickIcmsLabel();
    // "Hora da Saída" double-clicked.
    void setExitTimeNow();

    // "&Calcular": the checks, then ComputeTaxes.
    bool calculate();
    // "&Finalizar".
    bool finalize();
    // "&Inserir Balanço".
    bool insertBalance();
    // "&Fechar": false (with the message) while the invoice is "A".
    bool canClose();

    // The referenced-key search: the key of the invoice with that number.
    bool findReferencedKey(const QString &number);
    // Leaving the referenced-key box: the 44-character check (the value stays).
    void checkReferencedKey();
    // The unlock ("Liberar NF-e para correção!"): the service password;
    // refused once the NF-e was sent.
    bool unlock();

private:
    void setButtons(const DetailButtons &b) { buttons_ = b; }
    bool stop(const QString &message, const QString &box);

    ui::AppContext &ctx_;
    InvoiceRules rules_;
    CompanyFiscal company_;
    QList<QPair<int, QString>> natures_;
    std::optional<Invoice> shown_;
    std::optional<Invoice> beforeNew_;
    DetailButtons buttons_;
    bool manualFields_ = false;
    bool datesEnabled_ = true;
    bool icmsFlagByHand_ = false;
    bool newInvoice_ = false;
    QString documentMask_;
    QString focus_;
};

} // namespace zol::fiscal
