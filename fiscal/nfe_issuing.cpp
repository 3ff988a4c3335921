/*
 * Turns a finalised invoice into an NF-e and carries it through the NF-e component to SEFAZ.
 * generate makes the access key and the unsigned XML (buildXml) and stores it as "GERADA"; send
 * signs and transmits it and stores the batch receipt as "ENVIADA"; fetch reads the batch result
 * and stores the nfeProc as "COMPLETA". When an answer may hide an earlier authorisation,
 * recoverByKey queries the key and joins the protocol found with the kept signed XML. Every step
 * edits a copy of the invoice, saves it through the rules and only then copies it back and
 * recomputes the tab's buttons.
 */
#include "fiscal/nfe_issuing.h"

#include "common/platform.h"
#include "common/text_cleaning.h"
#include "data/database.h"
#include "fiscal/reform_taxes.h"
#include "nfe/nfe_proc.h"
#include "nfe/nfe_util.h"
#include "nfe/xml_files.h"
#include "ui/app_context.h"
#include "ui/wait_cursor.h"


#include <QtGui/QCursor>

namespace zol::fiscal {

namespace {

using data::Query;
using data::Transaction;

// The issuer's state names the authoriser of every call.
const QString kIssuerState = QStringLiteral("SP");
// Layout version written into the XML and passed to the send and key-query calls; fetch falls back
// to it when the invoice stored no layout version of its own.
const QString kVersion = QStringLiteral("4.00");
// Replaces the recipient's name in the XML whenever the environment is 2 (homologation).
const QString kHomologationName = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

using ui::WaitCursor;

// Applied to every free-text field put into the XML: sanitised first, then trimmed, so whitespace
// the sanitiser leaves at the ends is removed too.
QString clean(const QString &text)
{
    return sanitizeInvoiceText(text).trimmed();
}

// Together with isDenied, decides in recoverByKey whether the key query returned a protocol worth
// joining into the nfeProc.
bool isAuthorised(int status)
{
    return status == 100 || status == 150;
}

// Only changes the wording of storeResult's message (denial instead of authorisation) and, in
// recoverByKey, also lets a denial be stored as "COMPLETA".
bool isDenied(int status)
{
    return status == 110 || status == 205 || status == 301 || status == 302 || status == 303;
}

// "yyyy-mm-ddThh:mm:ss" of a SEFAZ date-time (TNF_DADOS_PROTOCOLO holds 20).
QString protocolDateTime(const QString &dhRecbto)
{
    // The returned date-time carries a UTC offset after the seconds; keeping the first 19
    // characters of "yyyy-mm-ddThh:mm:ss-03:00" drops the offset so the value fits the column.
    return dhRecbto.trimmed().left(19);
}

// The siglaWS of the authoriser that holds the NF-e.
QString authoriserOf(const Invoice &invoice)
{
    // Emission form "6" sends the key query to "SVC-AN"; every other form queries the issuer's own
    // state.
    return invoice.emissionForm == QLatin1String("6") ? QStringLiteral("SVC-AN") : kIssuerState;
}

// The environment the invoice was generated for wins over the tab's current setting, so a fetch or
// query after switching environments still goes where the NF-e went.
int environmentOf(const Invoice &invoice, int fallback)
{
    const int stored = invoice.environment.trimmed().toInt();
    // Only 1 or 2 are accepted: an empty or unknown value converts to 0 and the fallback is used;
    // " 2" trims to 2 and is kept.
    return stored == 1 || stored == 2 ? stored : fallback;
}

} // namespace

// Maps the reference year to the destination share: e.g. 2016 gives 40. Every year not listed,
// earlier or later, gives 100.
int destinationSharePercent(int year)
{
    switch (year) {
    case 2015: return 20;
    case 2016: return 40;
    case 2017: return 60;
    case 2018: return 80;
    default: return 100;
    }
}

bool sendsDestinationShare(const Invoice &inv, const QString &issuerState)
{
    // All three must hold: an outgoing note (type "1"), a recipient state different from the
    // issuer's once trimmed and upper-cased, and indicator "9" (no ICMS contributor).
    return inv.noteType == QLatin1String("1") && inv.state.trimmed().toUpper() != issuerState &&
           inv.recipientIeIndicator == QLatin1String("9");
}

// Keeps references to the context, rules and company data, so these must outlive the object; the
// factory makes a fresh component for each web-service call.
NfeIssuing::NfeIssuing(ui::AppContext &ctx, InvoiceRules &rules, const CompanyFiscal &company, UtilFactory makeUtil)
    : ctx_(ctx), rules_(rules), company_(company), makeUtil_(std::move(makeUtil))
{
}

bool NfeIssuing::canOpenTab(const Invoice &invoice)
{
    // Only status "F" opens the tab; on success the buttons are recomputed so the tab shows the
    // invoice's current NF-e state.
    if (invoice.status != QLatin1String("F")) {
        ctx_.messages->warning(QStringLiteral("Acesso negado, favor finalizar a nota fiscal !"));
        return false;
    }
    refreshButtons(invoice);
    return true;
}

// Button order is gerar, enviar, gravarRetorno, exportarXml, exportarNfe, danfe. An nfeStatus
// other than those tested leaves the buttons as they were.
void NfeIssuing::refreshButtons(const Invoice &inv)
{
    const QString &s = inv.nfeStatus;
    // Without a number every button is off except gravarRetorno, which keeps its previous value.
    if (inv.number.trimmed().isEmpty()) {
        const bool fetch = buttons_.gravarRetorno;
        buttons_ = {};
        buttons_.gravarRetorno = fetch;
    } else if (s.isEmpty()) {
        // No NF-e state yet: only generating is offered.
        buttons_ = {true, false, false, false, false, false};
    } else if (s == QLatin1String("GERADA")) {
        // "GERADA" without a receipt may be generated again, sent or exported; once a receipt
        // exists only fetching the result and exporting remain.
        buttons_ = inv.batchReceipt.isEmpty() ? TransmitButtons{true, true, false, true, false, false}
                                              : TransmitButtons{false, false, true, true, false, false};
    } else if (s == QLatin1String("ENVIADA")) {
        buttons_ = {false, false, true, true, false, false};
    } else if (s == QLatin1String("COMPLETA")) {
        // "COMPLETA" offers both exports and the DANFE, and no further transmission.
        buttons_ = {false, false, false, true, true, true};
    }
}

// ---------------------------------------------------------------- generate

bool NfeIssuing::generate(Invoice &inv)
{
    // Forms 3 and 4 are refused before anything is built; contingency must use form 6.
    if (inv.emissionForm == QLatin1String("3") || inv.emissionForm == QLatin1String("4")) {
        ctx_.messages->warning(QStringLiteral("Forma de emissão não aceita pela SEFAZ, use 6 – Contingência SVC-AN !"));
        return false;
    }
    const QString issuer = inv.issuerCnpj.trimmed();
    // An implanted note, or one whose issuer CNPJ equals the recipient's document, gets no XML; an
    // empty issuer CNPJ never matches.
    if (inv.implanted == QLatin1String("S") || (!issuer.isEmpty() && issuer == inv.recipientDocument.trimmed())) {
        ctx_.messages->warning(QStringLiteral("XML cancelado, esta nota é implantada, não gera XML !"));
        return false;
    }
    if (inv.cancelled == QLatin1String("X")) {
        ctx_.messages->warning(QStringLiteral("Nota Fiscal cancelada, não gera XML !"));
        return false;
    }
    if (inv.status != QLatin1String("F")) {
        ctx_.messages->warning(QStringLiteral("Favor fechar a Nota Fiscal, depois retorne e gere o XML !"));
        return false;
    }
    if (inv.ncm.trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("NFe Cancelada, o produto da NFe não tem o código NCM !"));
        return false;
    }
    if (inv.cityCode.trimmed().isEmpty()) {
        ctx_.messages->warning(QStringLiteral("NFe Cancelada, o Município da NFe não tem o código IBGE !"));
        return false;
    }
    // A note already sent or complete is silently left as it is: a new key would orphan the
    // transmitted one.
    if (inv.nfeStatus == QLatin1String("ENVIADA") || inv.nfeStatus == QLatin1String("COMPLETA")) return false;
    // a key already sent may have been authorised although the answer was lost
    if (!inv.signedXml.trimmed().isEmpty() && !inv.accessKey.trimmed().isEmpty()) {
        // Stored means the earlier transmission was authorised or denied and is now saved, so no
        // new key is made; NotFound lets generation go on; Failed and Other stop it, the user
        // having been told.
        switch (recoverByKey(inv)) {
        case Recovery::Stored: return true;
        case Recovery::NotFound: break;
        case Recovery::Failed:
        case Recovery::Other: return false;
        }
    }

    // contingency: when and why
    QString contingencyTime, contingencyReason;
    // Any emission form other than "1" is contingency and needs a justification; the prompt
    // repeats until 15 to 256 characters (after whitespace is simplified) are given, and
    // cancelling abandons generation.
    if (inv.emissionForm != QLatin1String("1")) {
        for (;;) {
            const std::optional<QString> reason = ctx_.messages->askText(
                QStringLiteral("Emissão em contingência"), QStringLiteral("Justificativa da entrada em contingência (15 a 256 caracteres)"));
            if (!reason) return false;
            const QString text = reason->simplified();
            if (text.size() >= 15 && text.size() <= 256) {
                contingencyReason = text;
                break;
            }
            ctx_.messages->warning(QStringLiteral("A justificativa deve ter de 15 a 256 caracteres !"));
        }
        // Entry time of the contingency, local clock plus the UTC offset text.
        contingencyTime = ctx_.clock->now().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + utcOffsetText();
    }

    // CreateKey
    std::unique_ptr<NFe_Util_2G::util> nfe = makeUtil_();
    QString result, code, dv, key;
    // The number passes through toInt so leading zeros and spaces drop: " 000123" goes to the key
    // routine as "123". The key, random code and check digit come back through the out parameters.
    const int keyStatus = nfe->CriaChaveNFe2G(company_.stateCode, inv.emissionDate.toString(QStringLiteral("yy")),
                                              inv.emissionDate.toString(QStringLiteral("MM")), company_.cnpj, inv.model,
                                              inv.series, QString::number(inv.number.trimmed().toInt()), inv.emissionForm,
                                              QStringLiteral("zolnfes"), result, code, dv, key);
    if (keyStatus != NFe_Util_2G::KeyCreated) {
        // a key of zeros is no NF-e: nothing is stored
        ctx_.messages->error(QStringLiteral("Processo de Geração da Chave de Acesso falhou...\r") + QString::number(keyStatus) +
                             QStringLiteral(" - ") + result);
        return false;
    }
    // The log shown in the tab restarts with each generation; send, fetch and key queries add to
    // it.
    log_.clear();
    log_ << QStringLiteral("Geral NF-e: Inicio Gerar XML NF-e...");

    QString error;
    // The XML is built from a copy carrying the tab's current environment, so a failure leaves the
    // caller's invoice untouched.
    Invoice work = inv;
    work.environment = QString::number(environment_);
    const QString xml = buildXml(work, key, code, dv, contingencyTime, contingencyReason, &error);
    if (xml.isEmpty()) {
        if (!error.isEmpty()) ctx_.messages->error(QStringLiteral("Problemas na geração do xml da NF-e !\r\r") + error);
        return false;
    }
    // The key parts and the new XML are stored together, and the signed XML, receipt and protocol
    // of any earlier attempt are cleared so the new document starts the send cycle from "GERADA".
    work.keyCheckDigit = dv;
    work.randomCode = code;
    work.accessKey = key;
    work.layoutVersion = kVersion;
    work.nfeStatus = QStringLiteral("GERADA");
    work.unsignedXml = xml;
    work.signedXml.clear();
    work.batchReceipt.clear();
    work.protocol.clear();
    work.protocolDateTime.clear();
    // If saving fails the caller's invoice and buttons stay as they were.
    if (!rules_.saveInvoice(work)) return false;
    inv = work;
    refreshButtons(inv);
    return true;
}

// Year that decides the destination share: the current year unless the purpose is "4", where the
// referenced note's date is used.
int NfeIssuing::year(const Invoice &inv, bool *found)
{
    *found = true;
    if (inv.purpose != QLatin1String("4")) return ctx_.clock->today().year();
    const QString key = inv.referencedKey.trimmed();
    // The referenced key is looked up first in the notes' emission dates, then in the balance
    // entries' entry dates; a row with no valid date counts as not found.
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select first 1 TNF_DATA_EMISSAO from NOTA_FISCAL where TNF_ID_KEY_ACESSO = :k"),
            QStringLiteral("nota de referência"));
    q.bind(QStringLiteral("k"), key).exec();
    if (q.next() && q.date(QStringLiteral("TNF_DATA_EMISSAO")).isValid()) return q.date(QStringLiteral("TNF_DATA_EMISSAO")).year();
    Query b(t, QStringLiteral("select first 1 TBN_DATA_ENTRADA from BALANCO_NOTA_FISCAL where TBN_CHAVE_NF_E = :k"),
            QStringLiteral("nota de referência no balanço"));
    b.bind(QStringLiteral("k"), key).exec();
    if (b.next() && b.date(QStringLiteral("TBN_DATA_ENTRADA")).isValid()) return b.date(QStringLiteral("TBN_DATA_ENTRADA")).year();
    t.commit();
    *found = false;
    return 0;
}

// Builds each XML group through the component and assembles them in NFe310; returns empty when a
// group cannot be decided or the component assembles nothing.
QString NfeIssuing::buildXml(const Invoice &inv, const QString &key, const QString &code, const QString &dv,
                             const QString &contingencyTime, const QString &contingencyReason, QString *error)
{
    using zol::Money;
    const Money zero;
    NFe_Util_2G::util nfe;
    rules_.loadCfop(inv.cfop);
    // The nature of the operation comes from the invoice's CFOP; if the rules load none it is
    // empty.
    const QString nature = clean(rules_.cfop() ? rules_.cfop()->nature : QString());
    // Any environment other than 2 is treated as production (1).
    const int tpAmb = inv.environment.toInt() == 2 ? 2 : 1;
    const QString state = inv.state.trimmed().toUpper();
    // Destination 1 for a recipient in the issuer's state, 2 for any other state.
    const int idDest = state == kIssuerState ? 1 : 2;
    // a final consumer: no ICMS contributor
    const int indFinal = inv.recipientIeIndicator == QLatin1String("9") ? 1 : 0;

    // identification
    const QString dhEmi = inv.emissionDate.toString(QStringLiteral("yyyy-MM-dd")) + u'T' + inv.exitTime.trimmed() + utcOffsetText();
    // A reference to another NF-e is added only for purpose "4".
    const QString ref = inv.purpose == QLatin1String("4") ? nfe.NFeRef(inv.referencedKey.trimmed()) : QString();
    const QString ide = nfe.identificador400(
        company_.stateCode.toInt(), code, nature, inv.model.toInt(), inv.series.toInt(), inv.number.trimmed().toInt(), dhEmi,
        QString(), inv.noteType, idDest, company_.cityCode, ref, inv.danfeLayout, inv.emissionForm, dv, tpAmb, inv.purpose,
        indFinal, 1, 0, QStringLiteral("NFe_Util_2G"), contingencyTime, contingencyReason);
    const QString issuer = nfe.emitente2G(company_.cnpj, QStringLiteral(" "), clean(company_.name), clean(company_.tradeName),
                                        clean(company_.street), company_.number, clean(company_.complement),
                                        clean(company_.district), company_.cityCode, clean(company_.city), company_.state,
                                        company_.postalCode, QStringLiteral("1058"), QStringLiteral("Brasil"), company_.phone,
                                        company_.ie, QString(), QString(), QString(), company_.crt);
    const QString document = inv.recipientDocument.trimmed();
    // Documents of up to 11 characters go in the second document slot, longer ones in the first; a
    // state registration is sent only with the longer kind.
    const bool person = document.size() < 12;
    const QString registration = person ? QString() : inv.recipientIe.trimmed();
    const QString dest = nfe.destinatario310(
        person ? QString() : document, person ? document : QString(), QString(),
        tpAmb == 2 ? kHomologationName : clean(inv.recipientName), clean(inv.street), inv.streetNumber.trimmed(),
        clean(inv.complement), clean(inv.district), inv.cityCode.trimmed(), clean(inv.city), state, inv.postalCode.trimmed(),
        QStringLiteral("1058"), QStringLiteral("Brasil"), inv.phone.trimmed(), inv.recipientIeIndicator, registration, QString(),
        QString(), QString());

    // destination-state share
    QString share;
    Money destinationAmount, originAmount;
    // Example: base 1000.00, destination rate 18, interstate rate 12, year 2016: difference 60.00,
    // destination 40 % = 24.00, origin keeps 36.00. A destination rate below the interstate rate
    // gives zero.
    if (sendsDestinationShare(inv, kIssuerState)) {
        bool found = false;
        const int referenceYear = year(inv, &found);
        // An empty error tells the caller the user was already warned, so no second message
        // appears.
        if (!found) {
            ctx_.messages->warning(QStringLiteral("Ano da data de emissão não encontrado !\r"
                                                  "Provavelmente a nota de entrada é implantada, \r"
                                                  "copie o código chave (44 caracteres) para o campo chave da nota implantada !"));
            *error = QString();
            return {};
        }
        const double percent = destinationSharePercent(referenceYear);
        Invoice rates = inv;   // the rates of this recipient's state, read again
        rules_.interstateRates(company_.state.isEmpty() ? kIssuerState : company_.state, rates);
        // The invoice's own ICMS rate, when it has one, takes precedence over the rules'
        // interstate rate.
        const double interstate = inv.icmsRate.value_or(rules_.interstateRate());
        const double destinationRate = rules_.destinationRate();
        const Money difference = inv.icmsBase.percentHalfEven(std::max(0.0, destinationRate - interstate)).roundedHalfEven(2);
        destinationAmount = difference.percentHalfEven(percent).roundedHalfEven(2);
        // The origin amount is the remainder, so destination plus origin always equals the rounded
        // difference.
        originAmount = difference - destinationAmount;
        share = nfe.ICMSUFDest(inv.icmsBase.toDouble(), 0, destinationRate, interstate, percent, 0,
                               destinationAmount.toDouble(), originAmount.toDouble());
    }
    // When no share group is sent both share amounts stay zero in the totals.
    const QString totals = nfe.totalICMS400(
        inv.icmsBase, inv.icmsValue, inv.stBase, inv.stValue, inv.productsTotal, inv.freight, inv.insurance, zero, zero, inv.ipi,
        inv.pisValue, inv.cofinsValue, inv.otherExpenses, inv.invoiceTotal, zero, zero, destinationAmount, originAmount, zero,
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));

    // item
    const QString prod = nfe.produtoNT2015003(
        inv.plate.trimmed(), QString(), clean(inv.productDescription), inv.ncm.trimmed(), QString(), QString(), QString(),
        QString::number(inv.cfop), QStringLiteral("UN"), QStringLiteral("1"), inv.unitValue.toDouble(), inv.itemValue, QString(),
        QStringLiteral("UN"), QStringLiteral("1"), inv.unitValue.toDouble(), inv.freight, inv.insurance, zero, inv.otherExpenses,
        1, QString(), QString(), QString(), QString(), QStringLiteral("0"), QString());
    // Characters 1 and 2 of the tax situation: "020" gives "20".
    const QString situation = inv.taxSituation.mid(1, 2);
    // Base, rate and value are filled, with base mode 3, only for situations "00" and "20" when
    // the invoice itemises ICMS; otherwise they go as zero with mode 0.
    const bool itemised = (situation == QLatin1String("00") || situation == QLatin1String("20")) &&
                          inv.itemisesIcms == QLatin1String("S");
    const Money rate = Money::fromDouble(inv.icmsRate.value_or(0));
    const QString icms = nfe.icms400(
        QString::number(inv.origin), situation, itemised ? 3 : 0, itemised ? Money::fromDouble(inv.baseIndex) : zero,
        itemised ? inv.icmsBase : zero, itemised ? rate : zero, itemised ? inv.icmsValue : zero, zero, zero, zero,
        inv.stValue.isZero() ? 0 : 4, zero, zero, inv.stBase, zero, inv.stValue, zero, zero, zero, QString(), zero, zero, 0,
        zero, 0, zero, zero, zero, zero, zero, zero, zero, zero, zero, zero, 0);
    // With a zero base PIS goes with CST "99" instead of the invoice's situation; COFINS below
    // follows the same rule.
    const QString pis = nfe.PIS(inv.pisBase.isZero() ? QStringLiteral("99") : inv.pisSituation.trimmed(), inv.pisBase,
                                Money::fromDouble(inv.pisRate), inv.pisValue, zero, inv.pisValue);
    const QString cofins = nfe.COFINS(inv.cofinsBase.isZero() ? QStringLiteral("99") : inv.cofinsSituation.trimmed(),
                                      inv.cofinsBase, Money::fromDouble(inv.cofinsRate), inv.cofinsValue, zero, inv.cofinsValue);
    // IPI of the item, by unit (the vehicle is one unit)
    const QString ipi = inv.ipi.isZero()
        ? QString()
        : QStringLiteral("<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>1.0000</qUnid><vUnid>%1</vUnid>"
                         "<vIPI>%2</vIPI></IPITrib></IPI>")
              .arg(inv.ipi.toDecimalString(4), inv.ipi.toDecimalString(2));
    // IBS and CBS as the calculation kept them (no CST: the note goes without the groups)
    const NFe_Util_2G::ReformTaxes reform = reformTaxesOf(inv);
    const QString ibsCbs = nfe.IBSCBS(inv.reformCst, inv.reformClass, reform);
    // The reform totals appear only when the item has the IBS/CBS group.
    const QString ibsCbsTotal = ibsCbs.isEmpty() ? QString() : nfe.IBSCBSTot(NFe_Util_2G::reformTotals({reform}));
    const QString taxes =
        nfe.impostoNT2015003(QString(), icms, ipi, QString(), pis, QString(), cofins, QString(), QString(), share, ibsCbs);
    const QString det = nfe.detalhe(1, prod, taxes, inv.productDetail.trimmed());

    const QString total = nfe.total(totals, QString(), QString(), ibsCbsTotal);
    const QString infAdic = nfe.infAdic2G(clean(inv.fiscoData), clean(inv.observation), QString(), QString(), QString());
    nfe.transporta(QString(), QString(), QString(), QString(), QString(), QString(), QString());
    const QString transp = nfe.transportador2G(QStringLiteral("9"), QString(), QString(), QString(), QString(), QString(),
                                               QString(), QString());
    // Purposes "3" and "4" carry no payment line.
    const bool noPayment = inv.purpose == QLatin1String("3") || inv.purpose == QLatin1String("4");
    // Payment indicator "1" only when the payment form is "1"; anything else is sent as "0".
    const QString indPag = inv.paymentForm == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    // the whole value as one payment described as the vehicle's deal ("99" always goes with its
    // description); a return or an adjustment is "no payment"
    QList<NFe_Util_2G::PaymentLine> lines;
    if (!noPayment)
        lines.append({QStringLiteral("OUTROS"), inv.invoiceTotal,
                      inv.isEntry() ? QStringLiteral("Compra de veiculo conforme negociacao")
                                                          : QStringLiteral("Venda de veiculo conforme negociacao"),
                      indPag == QLatin1String("1")});
    // For the no-payment purposes the detail is built from an empty list with the purpose.
    const QString pag = nfe.pagamento400(nfe.detPagamento(lines, inv.purpose), QString());
    const QString xml = nfe.NFe310(kVersion, key, ide, issuer, QString(), dest, QString(), QString(), det, total, transp, QString(),
                                   pag, infAdic, QString(), QString(), QString(), QString());
    // The reason set here is what generate shows the user.
    if (xml.isEmpty()) *error = QStringLiteral("O componente da NF-e não montou o documento.");
    return xml;
}

// ---------------------------------------------------------------- send, fetch

bool NfeIssuing::send(Invoice &inv)
{
    // The stored row is reloaded first, so a stale copy in the window cannot resend or lose a
    // receipt saved meanwhile; if it cannot be loaded the given copy is used.
    if (inv.id) {
        if (std::optional<Invoice> stored = rules_.loadInvoice(*inv.id)) inv = *stored;
    }
    if (inv.unsignedXml.trimmed().isEmpty()) {
        ctx_.messages->error(QStringLiteral("Queira informar a NF-e a ser enviado na Área de Dados..."));
        return false;
    }
    // Only a generated NF-e without a receipt may be sent; anything else returns false without a
    // message.
    if (inv.nfeStatus != QLatin1String("GERADA") || !inv.batchReceipt.isEmpty()) return false;
    QString msgDados, msgRetWS, result, receipt, received, averageTime;
    int status = 0;
    QString signedXml;
    {
        // The wait cursor lasts only for the web-service call.
        WaitCursor wait;
        signedXml = makeUtil_()->EnviaNFe2G(kIssuerState, inv.unsignedXml, company_.certificateHolder.trimmed(), kVersion, msgDados,
                                            msgRetWS, status, result, receipt, received, averageTime);
    }
    addLog(QStringLiteral("Enviar XML/msgDados: "), msgDados);
    addLog(QStringLiteral("Enviar XML/msgRetWS: "), msgRetWS);
    addLog(QStringLiteral("Enviar XML/cStat: "), QString::number(status));
    addLog(QStringLiteral("Enviar XML/msgResultado: "), result);

    Invoice work = inv;
    // the signed NF-e is kept whenever it may have reached SEFAZ (received,
    // or the answer lost on the way back): its authorisation can only be
    // joined with this very document
    if (!signedXml.isEmpty() && (status == 103 || (status >= NFe_Util_2G::WsTimeout && status <= NFe_Util_2G::WsTransportFailed))) work.signedXml = signedXml;
    // 103 is the answer with a batch receipt: the invoice becomes "ENVIADA" and the receipt is
    // kept for fetch.
    if (status == 103) {
        work.batchReceipt = receipt;
        work.nfeStatus = QStringLiteral("ENVIADA");
    }
    // The row is saved only when the signed XML was newly kept or the batch was received; a plain
    // failure stores nothing.
    const bool changed = work.signedXml != inv.signedXml || status == 103;
    if (changed && !rules_.saveInvoice(work)) return false;
    inv = work;
    refreshButtons(inv);
    if (status == 103) {
        ctx_.messages->info(result + QStringLiteral("\r\rNF-e enviada, recibo do lote: ") + receipt +
                            QStringLiteral(",\r\rTempo Médio: ") + averageTime +
                            QStringLiteral("\r\rIMPORTANTE:\r\rNecessário buscar o resultado do processamento da NF-e "
                                           "(botão Buscar NFe)"));
        return true;
    }
    // Any status but 103 is reported as a call failure, the row being kept as described above.
    ctx_.messages->error(QStringLiteral("Falha na chamada do WS...\r\r") + result);
    return false;
}

bool NfeIssuing::fetch(Invoice &inv)
{
    // Without a receipt there is nothing to fetch.
    if (inv.batchReceipt.trimmed().isEmpty()) {
        ctx_.messages->error(QStringLiteral("Número do Recibo inexistente..."));
        return false;
    }
    const int tpAmb = environmentOf(inv, environment_);
    QString msgDados, msgRetWS, result, protocol, dateTime, chNFe, digVal, xMotivo, verAplic, xMsg;
    int status = 0;
    QString document;
    {
        WaitCursor wait;
        // The signed XML is passed so the component can return it joined with the protocol.
        document = makeUtil_()->BuscaNFe2G(kIssuerState, tpAmb, inv.signedXml, inv.batchReceipt.trimmed(),
                                           company_.certificateHolder.trimmed(), inv.layoutVersion.isEmpty() ? kVersion : inv.layoutVersion,
                                           msgDados, msgRetWS, status, result, protocol, dateTime, chNFe, digVal, xMotivo,
                                           verAplic, xMsg);
    }
    addLog(QStringLiteral("Buscar/msgRetWS: "), msgRetWS);
    addLog(QStringLiteral("Buscar/msgResultado: "), result);

    // authorised or denied: the component returns the nfeProc (205, a
    // duplicate of a denied NF-e, is a rejection of this batch: see below)
    if (nfe::protocolMakesNfeProc(status)) return storeResult(inv, status, document, protocol, dateTime, result);
    // 105 means still processing: nothing is stored and the user is asked to fetch again later.
    if (status == 105) {
        ctx_.messages->info(QStringLiteral("Aguarde e faça uma nova consulta\r\r") + result);
        return false;
    }
    // Web-service failures leave the row and receipt untouched so the fetch can be repeated.
    if (status >= 1000) {
        ctx_.messages->error(QStringLiteral("Falha na chamada do Web Service, verifique o código de erro:\r\r") + result);
        return false;
    }
    // These statuses first ask SEFAZ about the key itself; only NotFound continues to the
    // rejection below.
    if (status == 204 || status == 205 || status == 106) {
        // a duplicate, or a batch SEFAZ no longer knows: what does it hold for the key?
        switch (recoverByKey(inv)) {
        case Recovery::Stored: return true;
        case Recovery::Failed:
        case Recovery::Other: return false;
        case Recovery::NotFound: break;
        }
    }
    // rejected: the invoice goes back to "GERADA" to be fixed and sent again
    Invoice work = inv;
    // Clearing the receipt and signed XML makes refreshButtons offer generate and send again; if
    // saving fails the caller's invoice keeps its previous state.
    work.nfeStatus = QStringLiteral("GERADA");
    work.batchReceipt.clear();
    work.signedXml.clear();
    if (rules_.saveInvoice(work)) inv = work;
    refreshButtons(inv);
    ctx_.messages->error(QStringLiteral("NF-e não autorizada, verifique o código de erro/rejeição do WS:\r\r") +
                         QString::number(status) + QStringLiteral(" - ") + result);
    return false;
}

// Saves the outcome as "COMPLETA"; an empty document keeps the signed XML already stored. The
// message reads as a denial when isDenied(status) holds, else as an authorisation.
bool NfeIssuing::storeResult(Invoice &inv, int status, const QString &document, const QString &protocol, const QString &dateTime,
                             const QString &resultText)
{
    Invoice work = inv;
    if (!document.isEmpty()) work.signedXml = document;
    work.protocol = protocol;
    work.protocolDateTime = protocolDateTime(dateTime);
    work.nfeStatus = QStringLiteral("COMPLETA");
    // A failed save leaves the caller's invoice and the buttons unchanged and shows no result.
    if (!rules_.saveInvoice(work)) return false;
    inv = work;
    refreshButtons(inv);
    const bool denied = isDenied(status);
    ctx_.messages->info(QStringLiteral("Resultado do processamento da NF-e obtido:\r\r") + resultText + QStringLiteral("\r\r") +
                        (denied ? QStringLiteral("Número do protocolo de denegação de uso: ")
                                : QStringLiteral("Número do protocolo de autorização de uso: ")) +
                        protocol + QStringLiteral("\r\r") +
                        (denied ? QStringLiteral("Data e Hora da denegação de uso: ")
                                : QStringLiteral("Data e Hora de autorização de uso: ")) +
                        dateTime);
    return true;
}

NfeIssuing::Recovery NfeIssuing::recoverByKey(Invoice &inv)
{
    QString msgDados, msgRetWS, result, protocol, dateTime, xMotivo, protNFe;
    QStringList events;
    int status = 0;
    {
        WaitCursor wait;
        // The query goes to the authoriser chosen by the emission form and to the environment
        // stored on the invoice.
        status = makeUtil_()->consultaNF2G(authoriserOf(inv), environmentOf(inv, environment_), company_.certificateHolder.trimmed(),
                                           kVersion, msgDados, msgRetWS, result, inv.accessKey.trimmed(), protocol, dateTime,
                                           xMotivo, protNFe, events);
    }
    addLog(QStringLiteral("Consultar/msgRetWS: "), msgRetWS);
    addLog(QStringLiteral("Consultar/msgResultado: "), result);
    // A failure of the call itself is Failed, so callers neither make a new key nor reset the
    // invoice.
    if (status >= 1000) {
        ctx_.messages->error(QStringLiteral("Não foi possível confirmar na SEFAZ a situação da NF-e enviada, tente de novo !\r\r") +
                             result);
        return Recovery::Failed;
    }
    // 217 is the only status treated as the key being unknown at SEFAZ.
    if (status == 217) return Recovery::NotFound;
    if (isAuthorised(status) || isDenied(status)) {
        QString error;
        // The returned protocol is joined only with the signed XML kept on the invoice; if the
        // join fails nothing is stored.
        const std::optional<QByteArray> proc = nfe::joinNfeProc(inv.signedXml.toUtf8(), protNFe.toUtf8(), &error);
        if (!proc) {
            ctx_.messages->error(QStringLiteral("Não foi possível confirmar na SEFAZ a situação da NF-e enviada, tente de novo !\r\r") +
                                 error);
            return Recovery::Failed;
        }
        return storeResult(inv, status, QString::fromUtf8(*proc), protocol, dateTime, result) ? Recovery::Stored : Recovery::Failed;
    }
    // Any other situation is shown to the user and reported as Other, which stops both generate
    // and fetch.
    ctx_.messages->error(QStringLiteral("Situação da NF-e na SEFAZ:\r\r") + nfe::statusText(status, result));
    return Recovery::Other;
}

// ---------------------------------------------------------------- exports

bool NfeIssuing::exportText(Invoice &inv, const QString &suffix, const QString &text)
{
    // The invoice is saved before the file dialog; a failed save exports nothing.
    if (!rules_.saveInvoice(inv)) return false;
    const QString chosen = ctx_.files->saveFile(QStringLiteral("Salvar a mensagem assinada"),
                                                QStringLiteral("Arquivo XML|*.*|Todos Arquivos|*.*"),
                                                inv.accessKey.trimmed() + suffix);
    if (chosen.isEmpty()) return false;
    // ".xml" is appended to the chosen name; a cancelled dialog returns false with no message.
    const QString path = chosen + QStringLiteral(".xml");
    QString error;
    if (!nfe::writeXmlFile(path, text, &error)) {
        ctx_.messages->error(QStringLiteral("Não foi possível gravar o arquivo %1:\r\r%2").arg(path, error));
        return false;
    }
    return true;
}

bool NfeIssuing::exportUnsignedXml(Invoice &inv)
{
    // The unsigned XML is offered only once the NF-e is "COMPLETA".
    if (inv.nfeStatus != QLatin1String("COMPLETA") || inv.unsignedXml.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Não existe XML para gravar..."));
        return false;
    }
    return exportText(inv, QStringLiteral("NFe"), inv.unsignedXml);
}

bool NfeIssuing::exportSignedXml(Invoice &inv)
{
    // Exports whatever is held as the signed XML, which after a successful fetch is the nfeProc.
    if (inv.signedXml.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Não existe XML para gravar..."));
        return false;
    }
    return exportText(inv, QStringLiteral("procNFe"), inv.signedXml);
}

} // namespace zol::fiscal
