/*
 * Drives the invoice window by state, without widgets: it reads the company and the list of
 * operation natures, walks a new invoice through parameters, nature, recipient, plate and values,
 * then hands it to InvoiceRules to calculate and finalise. Every step works on the shown invoice
 * (shown_), and a new invoice keeps the one shown before it in beforeNew_, so cancelNew can return
 * to it. buttons_ and focus_ tell the window which buttons to enable and which box to focus next.
 * The steps must run in order: parameters first, then nature, recipient and plate, because each
 * step fills columns the next one reads.
 */
#include "fiscal/invoice_window.h"

#include "common/documents.h"
#include "data/database.h"
#include "data/schema_columns.h"
#include "fiscal/reform_taxes.h"
#include "ui/app_context.h"

namespace zol::fiscal {

namespace {

using data::Query;
using data::Transaction;

// A customer's text cut to the invoice column it is copied into.
QString fitted(const QString &text, const char *column)
{
    // A width of 0 or less leaves the text only trimmed, not cut.
    const int width = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("NOTA_FISCAL"), QString::fromLatin1(column));
    const QString t = text.trimmed();
    // Trimming again after the cut drops a space the cut can leave at the end: "JOAO SILVA" cut to
    // 5 gives "JOAO " and then "JOAO".
    return width > 0 ? t.left(width).trimmed() : t;
}

// The button sets for each window state; kOpened, kVehicleUnknown and kDeclined hold the same
// flags.
const DetailButtons kOpened{true, false, false, false, true, true, false};
const DetailButtons kParametersConfirmed{true, false, false, true, false, false, true};
const DetailButtons kVehicleUnknown{true, false, false, false, true, true, false};
const DetailButtons kFinalized{true, false, true, false, true, true, false};
const DetailButtons kDeclined{true, false, false, false, true, true, false};
const DetailButtons kUnlocked{true, true, true, true, true, true, true};

} // namespace

// The combo items below start with their code, and applyParameters stores only their first
// character ("0 - PAGAMENTO À VISTA" stores "0").
QStringList paymentFormItems()
{
    return {QStringLiteral("0 - PAGAMENTO À VISTA"), QStringLiteral("1 - PAGAMENTO À PRAZO"), QStringLiteral("2 - OUTROS")};
}

QStringList emissionFormItems()
{
    // The dash after the digit here is an en dash, but left(1) still takes only the digit.
    return {QStringLiteral("1 – Normal"), QStringLiteral("2 – Contingência FS"), QStringLiteral("3 – Contingência SCAN"),
            QStringLiteral("4 – Contingência DPEC"), QStringLiteral("5 – Contingência FS-DA"),
            QStringLiteral("6 – Contingência SVC-AN")};
}

QStringList purposeItems()
{
    return {QStringLiteral("1 - NF-e normal"), QStringLiteral("2 - NF-e complementar"), QStringLiteral("3 – NF-e de ajuste"),
            QStringLiteral("4 - Devolução/Retorno")};
}

QStringList danfeLayoutItems()
{
    return {QStringLiteral("1 - Retrato"), QStringLiteral("2 - Paisagem")};
}

QStringList ieIndicatorItems()
{
    return {QStringLiteral("1 - Contribuinte ICMS (informar a IE do destinatário);"),
            QStringLiteral("2 - Contribuinte isento de Inscrição no cadastro de Contribuintes do ICMS;"),
            QStringLiteral("9 - Não Contribuinte, que pode ou não possuir Inscrição Estadual no Cadastro de Contribuintes do ICMS.")};
}

// With no EMPRESA row for the session's CNPJ every field stays empty, and the invoice then gets an
// empty issuer CNPJ and an empty state.
CompanyFiscal readCompany(ui::AppContext &ctx)
{
    CompanyFiscal c;
    Transaction t(*ctx.store);
    Query q(t, QStringLiteral("select * from EMPRESA where TEP_CNPJ = :cnpj"), QStringLiteral("dados fiscais da empresa"));
    q.bind(QStringLiteral("cnpj"), ctx.session.companyCnpj).exec();
    if (q.next()) {
        auto s = [&](const char *name) { return q.text(QString::fromLatin1(name)).trimmed(); };
        c.cnpj = s("TEP_CNPJ");
        // The state is upper-cased because calculate compares it with the recipient's upper-cased
        // state, and interstateRates reads rates by it.
        c.state = s("TEP_UF").toUpper();
        c.stateCode = s("TEP_COD_UF_IBGE");
        c.cityCode = s("TEP_COD_MUNIC_IBGE");
        c.certificateHolder = s("TEP_TITULAR_CERTIFICADO");
        c.name = s("TEP_RAZAOSOCIAL");
        c.tradeName = s("TEP_NOME_FANTASIA");
        c.street = s("TEP_ENDERECO");
        c.number = s("TEP_NUMERO");
        c.complement = s("TEP_COMPLEMENTO");
        c.district = s("TEP_BAIRRO");
        c.city = s("TEP_CIDADE");
        c.postalCode = s("TEP_CEP");
        c.phone = s("TEP_FONE1");
        c.ie = s("TEP_IE");
        c.crt = s("TEP_CRT");
    }
    t.commit();
    return c;
}

InvoiceEntry::InvoiceEntry(ui::AppContext &ctx) : ctx_(ctx), rules_(ctx) {}

void InvoiceEntry::open()
{
    // The schema updates run before any query of this window reads NOTA_FISCAL or the balance
    // table.
    ensureBalanceColumns(*ctx_.store);
    ensureReformColumns(*ctx_.store);
    company_ = readCompany(ctx_);
    natures_.clear();
    std::optional<int> newest;
    {
        Transaction t(*ctx_.store);
        // The natures list is sorted by nature text, for the nature combo.
        Query q(t, QStringLiteral("select TNO_CFOP, TNO_NATUREZA_OP from CFOP order by TNO_NATUREZA_OP"), QStringLiteral("naturezas de operação"));
        q.exec();
        while (q.next()) natures_.append({int(q.integer(QStringLiteral("TNO_CFOP"))), q.text(QStringLiteral("TNO_NATUREZA_OP")).trimmed()});
        Query last(t, QStringLiteral("select first 1 TNF_ID from NOTA_FISCAL order by TNF_ID desc"), QStringLiteral("última nota fiscal"));
        last.exec();
        if (last.next()) newest = int(last.integer(QStringLiteral("TNF_ID")));
        t.commit();
    }
    // The newest invoice (highest TNF_ID) is shown first; with an empty table nothing is shown.
    if (newest) showInvoice(*newest);
    // This replaces the buttons showInvoice set; only "Calcular" then depends on the shown invoice
    // being still calculated ("A").
    buttons_ = kOpened;
    buttons_.calcular = hasInvoice() && invoice().status == QLatin1String("A");
}

bool InvoiceEntry::detailsEnabled() const
{
    // A finalised invoice ("F") accepts no detail edits; unlock sets it back to "A".
    return hasInvoice() && invoice().status != QLatin1String("F");
}

bool InvoiceEntry::showInvoice(int id)
{
    std::optional<Invoice> inv = rules_.loadInvoice(id);
    // A missing id leaves the shown invoice and all window state as they were.
    if (!inv) return false;
    shown_ = std::move(inv);
    beforeNew_.reset();
    newInvoice_ = false;
    icmsFlagByHand_ = false;
    documentMask_.clear();
    datesEnabled_ = true;
    // Manual fields open only for a calculated fixed-asset invoice, whose plate is not looked up
    // in AUTOMOVEL.
    manualFields_ = shown_->status == QLatin1String("A") && shown_->fixedAsset == QLatin1String("T");
    // The rules keep the last loaded CFOP for the balance check and the tax calculation, so it
    // must match the invoice now shown.
    if (shown_->cfop) rules_.loadCfop(shown_->cfop);
    const bool open = shown_->status == QLatin1String("A");
    buttons_ = {true, open, true, false, true, true, open};
    return true;
}

void InvoiceEntry::appendObservation(const QString &text)
{
    if (!hasInvoice() || invoice().status == QLatin1String("F")) return;
    QString &obs = invoice().observation;
    // Joins with one space and trims both ends: an empty observation and "ABC" give "ABC".
    obs = (obs.trimmed() + u' ' + text.trimmed()).trimmed();
}

// Returns false so each validation can end its caller with `return stop(...)`; box names the
// widget the window focuses next.
bool InvoiceEntry::stop(const QString &message, const QString &box)
{
    ctx_.messages->warning(message);
    focus_ = box;
    return false;
}

// ---------------------------------------------------------------- new invoice

void InvoiceEntry::startNew()
{
    // Only the first of repeated starts keeps the invoice shown before, so cancelNew returns to
    // that invoice and not to a blank new one.
    if (!newInvoice_) beforeNew_ = shown_;
    shown_ = newInvoice(ctx_.clock->today());
    newInvoice_ = true;
    documentMask_.clear();
    // newInvoice's defaults are kept, but the ICMS flag starts empty until applyParameters sets
    // it.
    invoice().itemisesIcms.clear();
    icmsFlagByHand_ = false;
    manualFields_ = false;
    datesEnabled_ = true;
}

bool InvoiceEntry::applyParameters(const InvoiceParameters &p)
{
    // Checks run in this order and stop at the first empty field.
    if (p.recordFunction.isEmpty()) return stop(QStringLiteral("Favor preencher a Função do Registro !"), QStringLiteral("rgFuncaoRegistro"));
    if (p.personType.isEmpty()) return stop(QStringLiteral("Favor preencher o Tipo de Pessoa !"), QStringLiteral("rgTipoPessoa"));
    if (p.icmsSituation.trimmed().isEmpty())
        return stop(QStringLiteral("Favor preencher o campo Situação Tributária !"), QStringLiteral("cbSituacaoTributaria"));
    if (p.origin.trimmed().isEmpty())
        return stop(QStringLiteral("Favor preencher o campo Origem da Mercadoria !"), QStringLiteral("cbOrigemMercadoria"));
    if (p.model.trimmed().isEmpty()) return stop(QStringLiteral("Favor preencher o campo Modelo da NF !"), QStringLiteral("edtModelo"));
    if (p.series.trimmed().isEmpty()) return stop(QStringLiteral("Favor preencher o campo Série da NF !"), QStringLiteral("edtSerie"));
    if (p.ieIndicator.trimmed().isEmpty())
        return stop(QStringLiteral("Favor informar o indicador de IE destinatário !"), QStringLiteral("cbIndicadorIe"));
    // Parameters can be confirmed without "Novo"; a new invoice is started then.
    if (!hasInvoice()) startNew();
    Invoice &inv = invoice();
    const QString owner = p.ownerName.trimmed();
    // An empty owner name means the company's own vehicle ("0", "EMPRESA"); any name marks it a
    // consignor's vehicle ("1"), and plateLeft then asks for no ficha.
    inv.consigned = owner.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    inv.ownerName = owner.isEmpty() ? QStringLiteral("EMPRESA") : fitted(owner, "TNF_NOME_BAIEIRO");
    inv.implanted = QStringLiteral("N");
    inv.itemisesIcms = QStringLiteral("S");
    // The number is cleared so recipientLeft assigns the next one.
    inv.number.clear();
    inv.origin = p.origin.trimmed().left(1).toInt();
    // Origin digit plus two ICMS situation digits: origin "0 - ..." and situation "20 - ..." give
    // "020".
    inv.taxSituation = p.origin.trimmed().left(1) + p.icmsSituation.trimmed().left(2);
    inv.purpose = p.purpose.trimmed().left(1);
    inv.recipientIeIndicator = p.ieIndicator.trimmed().left(1);
    inv.recordFunction = p.recordFunction;
    inv.model = p.model.trimmed();
    inv.series = p.series.trimmed();
    inv.paymentForm = p.paymentForm.trimmed().left(1);
    inv.emissionForm = p.emissionForm.trimmed().left(1);
    inv.danfeLayout = p.danfeLayout.trimmed().left(1);
    inv.fixedAsset = p.fixedAsset ? QStringLiteral("T") : QStringLiteral("F");
    // recipientLeft numbers the invoice only when the issuer is the company itself, and this line
    // makes it so.
    inv.issuerCnpj = company_.cnpj;
    // A Qt input mask for the recipient box: CNPJ layout for legal persons ("J"), CPF layout
    // otherwise.
    documentMask_ = p.personType == QLatin1String("J") ? QStringLiteral("00\\.000\\.000\\/0000\\-00;0;_")
                                                        : QStringLiteral("000\\.000\\.000\\-00;0;_");
    buttons_ = kParametersConfirmed;
    focus_ = QStringLiteral("cbNatureza");
    return true;
}

void InvoiceEntry::cancelNew()
{
    if (newInvoice_) {
        // May restore no invoice at all when none was shown before "Novo".
        shown_ = beforeNew_;
        beforeNew_.reset();
        newInvoice_ = false;
    } else if (hasInvoice() && invoice().id) {
        // Reloads the stored row, dropping unsaved edits; when it cannot be read the edited
        // invoice stays shown.
        if (std::optional<Invoice> stored = rules_.loadInvoice(*invoice().id)) shown_ = std::move(stored);
    }
    documentMask_.clear();
    manualFields_ = false;
    icmsFlagByHand_ = false;
    buttons_ = kOpened;
    buttons_.calcular = hasInvoice() && invoice().status == QLatin1String("A");
}

// ---------------------------------------------------------------- steps

void InvoiceEntry::chooseNature(int cfop, bool fromList)
{
    if (!hasInvoice()) return;
    Invoice &inv = invoice();
    // An unknown code changes nothing on the invoice, though the rules have already dropped their
    // previous CFOP.
    if (!rules_.loadCfop(cfop)) return;
    const Cfop &c = *rules_.cfop();
    inv.cfop = cfop;
    // Any kind other than "S" is treated as an entry, and its kind letter becomes the entry mark.
    if (c.kind != QLatin1String("S")) {
        inv.noteType = QStringLiteral("0");
        inv.entryMark = c.kind;
        inv.exitMark.clear();
        // Only a nature chosen from the list resets the observation: it is cleared for an entry
        // and set to the CFOP's message for an exit.
        if (fromList) inv.observation.clear();
        datesEnabled_ = true;
    } else {
        inv.noteType = QStringLiteral("1");
        inv.exitMark = QStringLiteral("S");
        inv.entryMark.clear();
        if (fromList) inv.observation = c.message;
        // Exit notes keep the dates recipientLeft sets from the clock.
        datesEnabled_ = false;
    }
    focus_ = QStringLiteral("edtCpfCnpj");
}

bool InvoiceEntry::recipientLeft(const QString &typed)
{
    if (!hasInvoice()) return true;
    const QString document = bareDocument(typed);
    // Leaving the box empty does not block the user.
    if (document.isEmpty()) return true;
    // Up to 11 digits is checked as a CPF, 12 or more as a CNPJ.
    if (document.size() < 12) {
        if (!isValidCpf(document)) return stop(QStringLiteral("CPF não confere, favor conferir !"), QStringLiteral("edtCpfCnpj"));
    } else if (!isValidCnpj(document)) {
        return stop(QStringLiteral("CNPJ não confere, favor conferir !"), QStringLiteral("edtCpfCnpj"));
    }
    Invoice &inv = invoice();
    {
        Transaction t(*ctx_.store);
        Query q(t, QStringLiteral("select * from CLIENTE where TCL_CPF_CNPJ = :doc"), QStringLiteral("cliente da nota fiscal"));
        q.bind(QStringLiteral("doc"), document).exec();
        if (!q.next()) {
            t.commit();
            ctx_.messages->warning(
                QStringLiteral("Este cliente não esta cadastrado, cadastre-o primeiro, a Nota Fiscal será encerrada !"));
            // An unknown customer ends the new invoice as well as the step.
            cancelNew();
            return false;
        }
        auto s = [&](const char *name) { return q.text(QString::fromLatin1(name)).trimmed(); };
        inv.recipientDocument = document;
        inv.recipientIe = fitted(s("TCL_RG_IE"), "TNF_IE");
        inv.recipientName = fitted(s("TCL_NOME"), "TNF_NOME_RSOCIAL");
        inv.street = fitted(s("TCL_LOGRADOURO"), "TNF_ENDERECO");
        inv.streetNumber = fitted(s("TCL_NUMERO"), "TNF_NUMERO");
        inv.complement = fitted(s("TCL_COMPLEMENTO"), "TNF_COMPLEMENTO");
        inv.district = fitted(s("TCL_BAIRRO"), "TNF_BAIRRO");
        inv.postalCode = fitted(s("TCL_CEP"), "TNF_CEP");
        inv.city = fitted(s("TCL_CIDADE"), "TNF_CIDADE");
        inv.state = fitted(s("TCL_UF").toUpper(), "TNF_UF");
        QString phone = s("TCL_FONE1");
        // Keeps the phone's digits only for these four characters: "(11) 2345-6789" becomes
        // "1123456789".
        for (const QChar ch : {u'-', u'(', u')', u' '}) phone.remove(ch);
        inv.phone = fitted(phone, "TNF_TELEFONE");
        inv.cityCode = fitted(s("TCL_IBGE"), "TNF_CMUNIC_DEST");
        inv.stateCode = fitted(s("TCL_COD_UF"), "TNF_CUF_DEST");
        t.commit();
    }
    const QDateTime now = ctx_.clock->now();
    inv.emissionDate = inv.movementDate = now.date();
    inv.exitTime = now.time().toString(QStringLiteral("hh:mm:ss"));
    // Needs the recipient's state read above, so the rates are read only after the customer; the
    // ICMS rate then defaults to the interstate rate, as the rules expect.
    rules_.interstateRates(company_.state, inv);
    inv.icmsRate = rules_.interstateRate();
    if (!inv.issuerCnpj.isEmpty() && inv.issuerCnpj == company_.cnpj)
        inv.number = QString::number(rules_.nextInvoiceNumber(inv.issuerCnpj));
    focus_ = QStringLiteral("edtPlaca");
    return true;
}

bool InvoiceEntry::plateLeft(const QString &typed, const FichaChooser &chooseFicha)
{
    if (!hasInvoice()) return true;
    Invoice &inv = invoice();
    // A fixed asset keeps the plate as typed and is not looked up; its product fields are filled
    // by hand.
    if (inv.fixedAsset == QLatin1String("T")) {
        inv.plate = typed.trimmed();
        manualFields_ = true;
        return true;
    }
    const QString plate = storedPlate(typed);
    if (plate.isEmpty()) return true;
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select * from AUTOMOVEL where TAT_PLACA = :placa or TAT_PLACA = :hifen"),
            QStringLiteral("veículo da nota fiscal"));
    // Both forms are matched because older rows may hold the hyphen: "ABC1234" also finds
    // "ABC-1234".
    q.bind(QStringLiteral("placa"), plate).bind(QStringLiteral("hifen"), hyphenatedPlate(plate)).exec();
    if (!q.next()) {
        t.commit();
        ctx_.messages->warning(
            QStringLiteral("Este automóvel não esta cadastrado, cadastre-o primeiro, a Nota Fiscal será encerrada !"));
        cancelNew();
        buttons_ = kVehicleUnknown;
        return false;
    }
    auto s = [&](const char *name) { return q.text(QString::fromLatin1(name)).trimmed(); };
    // The vehicle's columns are copied before the commit ends the query.
    const QString brand = s("TAT_MARCA"), model = s("TAT_MODELO"), made = s("TAT_ANO_FABRICACAO"), year = s("TAT_ANO_MODELO"),
                  colour = s("TAT_COR"), fuel = s("TAT_COMBUSTIVEL"), chassis = s("TAT_CHASSI"), renavam = s("TAT_RENAVAN"),
                  ncm = s("TAT_NCM");
    t.commit();
    inv.plate = plate;
    if (inv.consigned == QLatin1String("0")) {
        // A missing chooser counts as no ficha chosen.
        const int ficha = chooseFicha ? chooseFicha(plate) : 0;
        if (ficha == 0) {
            // no ficha chosen: the plate is cleared, as the finder leaves it
            inv.ficha.reset();
            inv.plate.clear();
            return stop(QStringLiteral("Favor digitar a placa do automóvel !"), QStringLiteral("edtPlaca"));
        }
        inv.ficha = ficha;
    }
    inv.productDescription = fitted(brand + u' ' + model, "TNF_DESCRICAO_PRODUTO");
    // For example "PLACA ABC-1234, ANO 2019/2020, COR PRATA, ...", cut to the column width.
    inv.productDetail = fitted(QStringLiteral("PLACA ") + hyphenatedPlate(plate) + QStringLiteral(", ANO ") + made + u'/' + year +
                                   QStringLiteral(", COR ") + colour + QStringLiteral(", COMBUSTIVEL ") + fuel +
                                   QStringLiteral(", CHASSI ") + chassis + QStringLiteral(", RENAVAM ") + renavam,
                               "TNF_DETALHE_PRODUTO");
    inv.unit = QStringLiteral("UN");
    inv.quantity = 1;
    inv.ncm = ncm;
    focus_ = QStringLiteral("edtValorUnitario");
    return true;
}

void InvoiceEntry::unitValueLeft()
{
    // Quantity is 1 after plateLeft, so the item value equals the unit value.
    if (hasInvoice()) invoice().itemValue = invoice().unitValue;
}

void InvoiceEntry::markEntry()
{
    if (!detailsEnabled()) return;
    // Entry and exit marks exclude each other.
    invoice().entryMark = QStringLiteral("X");
    invoice().exitMark.clear();
}

void InvoiceEntry::markExit()
{
    if (!detailsEnabled()) return;
    invoice().exitMark = QStringLiteral("X");
    invoice().entryMark.clear();
}

void InvoiceEntry::toggleSubjectToIcms()
{
    if (!detailsEnabled()) return;
    QString &flag = invoice().itemisesIcms;
    // Switches between empty and "S"; an "N" becomes empty.
    flag = flag.isEmpty() ? QStringLiteral("S") : QString();
}

void InvoiceEntry::clickIcmsLabel()
{
    if (!detailsEnabled()) return;
    QString &flag = invoice().itemisesIcms;
    // "N" becomes "S" and any other value "N", and the choice is recorded so computeTaxes keeps it
    // instead of the CFOP's default.
    flag = flag == QLatin1String("N") ? QStringLiteral("S") : QStringLiteral("N");
    icmsFlagByHand_ = true;
}

void InvoiceEntry::setExitTimeNow()
{
    if (detailsEnabled()) invoice().exitTime = ctx_.clock->now().time().toString(QStringLiteral("hh:mm:ss"));
}

// ---------------------------------------------------------------- calculate, finalise

bool InvoiceEntry::calculate()
{
    if (!hasInvoice()) return false;
    Invoice &inv = invoice();
    // Required fields are checked in the order of the window's boxes and stop at the first gap.
    if (inv.cfop == 0) return stop(QStringLiteral("Favor preencher o campo CFOP !"), QStringLiteral("edtCfop"));
    if (inv.recipientDocument.trimmed().isEmpty())
        return stop(QStringLiteral("Favor preencher o campo CPF /CNPJ !"), QStringLiteral("edtCpfCnpj"));
    if (inv.plate.trimmed().isEmpty()) return stop(QStringLiteral("Favor preencher o campo Placa !"), QStringLiteral("edtPlaca"));
    if (inv.unitValue.isZero())
        return stop(QStringLiteral("Favor preencher o campo Valor Unitário !"), QStringLiteral("edtValorUnitario"));
    if (inv.entryMark.isEmpty() && inv.exitMark.isEmpty())
        return stop(QStringLiteral("Favor preencher o campo Entrada ou Saída da nota fiscal !"), QStringLiteral("edtEntrada"));
    if (inv.number.trimmed().isEmpty()) return stop(QStringLiteral("Favor preencher o campo Número da Nota !"), QStringLiteral("edtNumeroNota"));
    if (!inv.emissionDate.isValid())
        return stop(QStringLiteral("Favor preencher o campo Data de Emissão !"), QStringLiteral("edtDataEmissao"));
    if (!inv.movementDate.isValid()) return stop(QStringLiteral("Favor preencher o campo Data Saída !"), QStringLiteral("edtDataSaida"));
    if (!QTime::fromString(inv.exitTime.trimmed(), QStringLiteral("hh:mm:ss")).isValid())
        return stop(QStringLiteral("Favor preencher o campo Hora da Saída !"), QStringLiteral("edtHoraSaida"));
    if (inv.purpose == QLatin1String("4") && inv.referencedKey.trimmed().isEmpty())
        return stop(QStringLiteral("A finalidade desta nota e de devolução, \rfavor informar a nota de referência !"),
                    QStringLiteral("edtBuscaChave"));
    if (inv.unit.trimmed().isEmpty()) return stop(QStringLiteral("Favor preencher o campo Unidade !"), QStringLiteral("edtUnidade"));
    if (inv.quantity <= 0) return stop(QStringLiteral("Favor preencher o campo Quantidade !"), QStringLiteral("edtQuantidade"));
    if (inv.itemValue.isZero()) return stop(QStringLiteral("Favor preencher o campo Valor Total !"), QStringLiteral("edtValorTotal"));
    // An invoice with no rate set gets the interstate rate last read.
    if (!inv.icmsRate) inv.icmsRate = rules_.interstateRate();
    // An empty total takes the item value, the only item of the note.
    if (inv.invoiceTotal.isZero()) inv.invoiceTotal = inv.itemValue;
    if (inv.implanted == QLatin1String("S") && !inv.exitMark.isEmpty())
        return stop(QStringLiteral("ERRO de preenchimento: nota implantada nao pode ser tipo SAIDA !"), QStringLiteral("cbNatureza"));
    // A CFOP starting with 1 or 5 is for a recipient in the company's state, and one starting with
    // 2 or 6 for another state: company "SP", recipient "RJ" and CFOP 5102 are refused.
    const QChar first = QString::number(inv.cfop).at(0);
    const bool sameState = company_.state == inv.state.trimmed().toUpper();
    if ((!sameState && (first == u'1' || first == u'5')) || (sameState && (first == u'2' || first == u'6')))
        return stop(QStringLiteral("CFOP (Natureza da Operacao) esta errado, favor corrigir !"), QStringLiteral("cbNatureza"));
    switch (rules_.computeTaxes(inv, icmsFlagByHand_)) {
    case InvoiceRules::Computed::Done:
        buttons_.finalizar = true;
        return true;
    case InvoiceRules::Computed::BalanceRefused:
        // A refused balance ends the new invoice.
        cancelNew();
        return false;
    case InvoiceRules::Computed::MissingIcmsRate: focus_ = QStringLiteral("edtAliqIcms"); return false;
    case InvoiceRules::Computed::ImplantedNotEntry:
    // These results leave the invoice open and the buttons as they are.
    case InvoiceRules::Computed::Failed: return false;
    }
    return false;
}

bool InvoiceEntry::finalize()
{
    if (!hasInvoice()) return false;
    switch (rules_.finalizeInvoice(invoice())) {
    case InvoiceRules::Finalized::Done:
        // Clearing the new-invoice state makes a later cancelNew reload the stored row and not
        // return to the invoice shown before.
        newInvoice_ = false;
        beforeNew_.reset();
        manualFields_ = false;
        documentMask_.clear();
        buttons_ = kFinalized;
        return true;
    case InvoiceRules::Finalized::Declined:
        // A declined finalisation drops the new invoice like "Cancelar".
        cancelNew();
        buttons_ = kDeclined;
        return false;
    default: return false;
    }
}

bool InvoiceEntry::insertBalance()
{
    // The comma expression shows the warning and then yields false.
    return hasInvoice() ? rules_.insertBalance(invoice())
                        : (ctx_.messages->warning(QStringLiteral("Para executar este procedimento a nf tem que estar finalizada !")), false);
}

bool InvoiceEntry::canClose()
{
    // A calculated but not finalised invoice blocks closing the window.
    if (hasInvoice() && invoice().status == QLatin1String("A")) {
        ctx_.messages->warning(QStringLiteral("A Nota Fiscal encotra-se aberta, favor finalizar antes de fechar !"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- referenced key, unlock

bool InvoiceEntry::findReferencedKey(const QString &number)
{
    if (!detailsEnabled() || number.trimmed().isEmpty()) return false;
    Transaction t(*ctx_.store);
    // Several invoices may share a number; the newest one (highest TNF_ID) gives the key.
    Query q(t, QStringLiteral("select first 1 TNF_ID_KEY_ACESSO from NOTA_FISCAL where TNF_N_NOTA = :n order by TNF_ID desc"),
            QStringLiteral("chave da nota de referência"));
    q.bind(QStringLiteral("n"), number.trimmed()).exec();
    const QString key = q.next() ? q.text(0).trimmed() : QString();
    t.commit();
    // A row with an empty key counts as not found.
    if (key.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("NF-e de número %1 não localizada !").arg(number.trimmed()));
        return false;
    }
    invoice().referencedKey = key;
    return true;
}

void InvoiceEntry::checkReferencedKey()
{
    if (!hasInvoice()) return;
    const QString key = invoice().referencedKey.trimmed();
    // Only warns: a typed key of any other length than 44 is kept; an empty key raises no warning.
    if (!key.isEmpty() && key.size() != 44)
        ctx_.messages->warning(QStringLiteral("A quantidade de caracteres tem que ser igual a 44. Você digitou a mais ou a menos, "
                                              "confira por favor !"));
}

bool InvoiceEntry::unlock()
{
    if (!hasInvoice()) return false;
    const QString status = invoice().nfeStatus;
    // Transmitted notes cannot be unlocked.
    if (status == QLatin1String("ENVIADA") || status == QLatin1String("COMPLETA")) {
        ctx_.messages->warning(QStringLiteral("NF-e já transmitida, use Carta de Correção ou Cancelamento !"));
        return false;
    }
    const std::optional<QString> typed =
        ctx_.messages->askPassword(QStringLiteral("Liberar NF-e para correção!"), QStringLiteral("Digite a senha de acesso"));
    // A cancelled dialog returns false without a message.
    if (!typed) return false;
    if (*typed != ctx_.config.servicePassword) {
        ctx_.messages->error(QStringLiteral("Acesso negado !"));
        return false;
    }
    manualFields_ = true;
    // Back to "A", so a later finalize stores it again and posts only the change of its taxes.
    invoice().status = QStringLiteral("A");
    buttons_ = kUnlocked;
    return true;
}

} // namespace zol::fiscal
