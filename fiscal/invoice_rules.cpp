/*
 * Computes the taxes of an invoice, checks and posts the vehicle's stay in BALANCO_NOTA_FISCAL,
 * and stores, loads and finalises NOTA_FISCAL rows. The kColumns table drives both directions:
 * writeRow binds every column through columnValue, and readColumn fills an Invoice from a select.
 * InvoiceRules keeps the CFOP last read by loadCfop in cfop_; computeTaxes, zeroTaxes,
 * itemisedTaxes, balanceOf and postTaxExpense all read it, so it has to be loaded for the
 * invoice's CFOP before they run. computeTaxes sets status "A", which finalizeInvoice requires.
 * finalizeInvoice then writes the row, the receipt line, the stay, the tax expense and the ficha's
 * NF-e mark in one transaction, and insertBalance needs status "F".
 */
#include "fiscal/invoice_rules.h"

#include "common/documents.h"
#include "common/money_text.h"
#include "common/plates.h"
#include "data/database.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "data/schema_columns.h"
#include "data/schema_upgrade.h"
#include "fiscal/reform_taxes.h"
#include "ui/app_context.h"
#include "vehicles/costs.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

#include <variant>

namespace zol::fiscal {

namespace {

using data::Query;
using data::Transaction;

// ---------------------------------------------------------------- the row

using Field = std::variant<QString Invoice::*, Money Invoice::*, int Invoice::*, double Invoice::*,
                           std::optional<int> Invoice::*, std::optional<double> Invoice::*, QDate Invoice::*>;

// Pairs a column name with a pointer to the Invoice member that holds it. The variant lets one
// table serve both reading and writing through std::visit, with a branch for each member type.
struct Column {
    const char *name;
    Field field;
};

// Every column of NOTA_FISCAL but the key, in the table's order.
const Column kColumns[] = {
    {"TNF_N_NOTA", &Invoice::number},
    {"TNF_SERIE", &Invoice::series},
    {"TNF_MODELO", &Invoice::model},
    {"TNF_CNPJ_FORNECEDOR", &Invoice::issuerCnpj},
    {"TNF_ENTRADA", &Invoice::entryMark},
    {"TNF_SAIDA", &Invoice::exitMark},
    {"TNF_TIPO_NF", &Invoice::noteType},
    {"TNF_COD_CFOP", &Invoice::cfop},
    {"TNF_DATA_EMISSAO", &Invoice::emissionDate},
    {"TNF_DATA_SAIDA_ENTRADA", &Invoice::movementDate},
    {"TNF_HORA_SAIDA", &Invoice::exitTime},
    {"TNF_CPF_CNPJ", &Invoice::recipientDocument},
    {"TNF_IE", &Invoice::recipientIe},
    {"TNF_NOME_RSOCIAL", &Invoice::recipientName},
    {"TNF_ENDERECO", &Invoice::street},
    {"TNF_NUMERO", &Invoice::streetNumber},
    {"TNF_COMPLEMENTO", &Invoice::complement},
    {"TNF_BAIRRO", &Invoice::district},
    {"TNF_CEP", &Invoice::postalCode},
    {"TNF_CIDADE", &Invoice::city},
    {"TNF_UF", &Invoice::state},
    {"TNF_TELEFONE", &Invoice::phone},
    {"TNF_CMUNIC_DEST", &Invoice::cityCode},
    {"TNF_CUF_DEST", &Invoice::stateCode},
    {"TNF_DEST_INDIEDEST", &Invoice::recipientIeIndicator},
    {"TNF_COD_PRODUTO", &Invoice::plate},
    {"TNF_DESCRICAO_PRODUTO", &Invoice::productDescription},
    {"TNF_DETALHE_PRODUTO", &Invoice::productDetail},
    {"TNF_NCM", &Invoice::ncm},
    {"TNF_UNIDADE", &Invoice::unit},
    {"TNF_QUANTIDADE", &Invoice::quantity},
    {"TNF_VLR_UNITARIO", &Invoice::unitValue},
    {"TNF_VLR_TOTAL", &Invoice::itemValue},
    {"TNF_ORIGEM_PRODUTO", &Invoice::origin},
    {"TNF_SIT_TRIB", &Invoice::taxSituation},
    {"TNF_ALIQ_ICMS", &Invoice::icmsRate},
    {"TNF_BC_INTER", &Invoice::baseIndex},
    {"TNF_BC_ICMS", &Invoice::icmsBase},
    {"TNF_VLR_ICMS", &Invoice::icmsValue},
    {"TNF_BC_ICMS_SUBSTITUICAO", &Invoice::stBase},
    {"TNF_VLR_ICMS_SUBSTITUICAO", &Invoice::stValue},
    {"TNF_VLR_TT_PRODUTO", &Invoice::productsTotal},
    {"TNF_VLR_FRETE", &Invoice::freight},
    {"TNF_VLR_SEGURO", &Invoice::insurance},
    {"TNF_OUTRAS_DESP_ACESS", &Invoice::otherExpenses},
    {"TNF_VLR_TT_IPI", &Invoice::ipi},
    {"TNF_VLR_TT_NOTA", &Invoice::invoiceTotal},
    {"TNF_STPIS", &Invoice::pisSituation},
    {"TNF_STCOFINS", &Invoice::cofinsSituation},
    {"TNF_VBPIS", &Invoice::pisBase},
    {"TNF_ALICPIS", &Invoice::pisRate},
    {"TNF_VPIS", &Invoice::pisValue},
    {"TNF_VBCOFINS", &Invoice::cofinsBase},
    {"TNF_ALICCOFINS", &Invoice::cofinsRate},
    {"TNF_VCOFINS", &Invoice::cofinsValue},
    {"TNF_CONT_SOCIAL", &Invoice::socialContribution},
    {"TNF_IRPJ", &Invoice::incomeTax},
    {"TNF_NFE_DEST_ICMS", &Invoice::itemisesIcms},
    {"TNF_NF_COMPLEMENTAR", &Invoice::implanted},
    {"TNF_CAPITAL_MOBILIZADO", &Invoice::fixedAsset},
    {"TNF_NF_BAIEIRO", &Invoice::consigned},
    {"TNF_NOME_BAIEIRO", &Invoice::ownerName},
    {"TNF_N_FICHA", &Invoice::ficha},
    {"TNF_FUNCAO_REGISTRO", &Invoice::recordFunction},
    {"TNF_FORMA_PGTO", &Invoice::paymentForm},
    {"TNF_FORMA_EMISSAO", &Invoice::emissionForm},
    {"TNF_FINALIDADE_EMISSAO", &Invoice::purpose},
    {"TNF_PRINT_DANFE", &Invoice::danfeLayout},
    {"TNF_NREF", &Invoice::referencedKey},
    {"TNF_DADOS_ADICIONAIS", &Invoice::fiscoData},
    {"TNF_OBSERVACAO", &Invoice::observation},
    {"TNF_FECHADA", &Invoice::status},
    {"TNF_CANCELADA", &Invoice::cancelled},
    {"TNF_MOTIVO_CANCEL", &Invoice::cancelReason},
    {"TNF_PROTOCOLO_CANCEL", &Invoice::cancelProtocol},
    {"TNF_DT_PROTOCOLO_CANCEL", &Invoice::cancelProtocolDate},
    {"TNF_CHAVE", &Invoice::randomCode},
    {"TNF_DV_CHAVE_ACESSO", &Invoice::keyCheckDigit},
    {"TNF_ID_KEY_ACESSO", &Invoice::accessKey},
    {"TNF_VERSAO", &Invoice::layoutVersion},
    {"TNF_AMBIENTE", &Invoice::environment},
    {"TNF_STATUS_NFE", &Invoice::nfeStatus},
    {"TNF_RECIBO", &Invoice::batchReceipt},
    {"TNF_PROTOCOLO", &Invoice::protocol},
    {"TNF_DADOS_PROTOCOLO", &Invoice::protocolDateTime},
    {"TNF_XML_SEM_ASSINAR", &Invoice::unsignedXml},
    {"TNF_XML_ASSINADO", &Invoice::signedXml},
    {"TNF_CST_IBSCBS", &Invoice::reformCst},
    {"TNF_CCLASSTRIB", &Invoice::reformClass},
    {"TNF_VBC_IBSCBS", &Invoice::reformBase},
    {"TNF_ALIQ_IBS_UF", &Invoice::ibsUfRate},
    {"TNF_VIBS_UF", &Invoice::ibsUfValue},
    {"TNF_ALIQ_IBS_MUN", &Invoice::ibsMunRate},
    {"TNF_VIBS_MUN", &Invoice::ibsMunValue},
    {"TNF_VIBS", &Invoice::ibsValue},
    {"TNF_ALIQ_CBS", &Invoice::cbsRate},
    {"TNF_VCBS", &Invoice::cbsValue},
};

// Matches names that start with "TNF_XML_" (the first 8 characters). readColumn keeps these texts
// untrimmed, so the stored XML comes back exactly as written.
bool isXml(const Column &c)
{
    return qstrncmp(c.name, "TNF_XML_", 8) == 0;
}

// Empty texts and absent numbers are written as null.
QVariant columnValue(const Invoice &inv, const Column &c)
{
    // Money, int and double members are always bound as values, so a zero amount or a CFOP of 0 is
    // stored as 0 and not as null. Only empty texts, invalid dates and empty optionals become
    // null.
    return std::visit(
        [&](auto member) -> QVariant {
            const auto &v = inv.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) return v.isEmpty() ? QVariant() : QVariant(v);
            else if constexpr (std::is_same_v<T, Money>) return QVariant::fromValue(v);
            else if constexpr (std::is_same_v<T, QDate>) return v.isValid() ? QVariant(v) : QVariant();
            else if constexpr (std::is_same_v<T, std::optional<int>> || std::is_same_v<T, std::optional<double>>)
                return v ? QVariant(*v) : QVariant();
            else return QVariant(v);
        },
        c.field);
}

// Texts other than the XML columns are trimmed. Optional members read a null column as nullopt, so
// an absent rate stays apart from a rate of 0.
void readColumn(Invoice &inv, const Column &c, const Query &q)
{
    const QString name = QString::fromLatin1(c.name);
    std::visit(
        [&](auto member) {
            auto &v = inv.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) v = isXml(c) ? q.text(name) : q.text(name).trimmed();
            else if constexpr (std::is_same_v<T, Money>) v = q.money(name);
            else if constexpr (std::is_same_v<T, QDate>) v = q.date(name);
            else if constexpr (std::is_same_v<T, int>) v = int(q.integer(name));
            else if constexpr (std::is_same_v<T, double>) v = q.number(name);
            else if constexpr (std::is_same_v<T, std::optional<int>>)
                v = q.isNull(name) ? std::nullopt : std::optional<int>(int(q.integer(name)));
            else v = q.isNull(name) ? std::nullopt : std::optional<double>(q.number(name));
        },
        c.field);
}

// Builds the statement from kColumns, so the column list and the bound names always match. For
// columns A and B an insert reads "insert into NOTA_FISCAL (TNF_ID, A, B) values (:TNF_ID, :A,
// :B)". The precondition is that inv.id is set, since it is dereferenced for TNF_ID.
void writeRow(Transaction &t, const Invoice &inv, bool insert)
{
    QStringList names;
    for (const Column &c : kColumns) names << QString::fromLatin1(c.name);
    QString sql;
    if (insert) {
        sql = QStringLiteral("insert into NOTA_FISCAL (TNF_ID, %1) values (:TNF_ID, :%2)")
                  .arg(names.join(QStringLiteral(", ")), names.join(QStringLiteral(", :")));
    } else {
        QStringList sets;
        for (const QString &n : names) sets << n + QStringLiteral(" = :") + n;
        sql = QStringLiteral("update NOTA_FISCAL set %1 where TNF_ID = :TNF_ID").arg(sets.join(QStringLiteral(", ")));
    }
    Query q(t, sql, insert ? QStringLiteral("inclusão da nota fiscal") : QStringLiteral("gravação da nota fiscal"));
    q.bind(QStringLiteral("TNF_ID"), *inv.id);
    for (const Column &c : kColumns) q.bind(QString::fromLatin1(c.name), columnValue(inv, c));
    q.exec();
    // Only an update has its row count checked; an update whose TNF_ID matches no row would
    // otherwise pass unnoticed.
    if (!insert) data::expectOneRow(q);
}

// A new TNF_ID, refused past the SMALLINT's end; nullopt after the message.
std::optional<int> newInvoiceId(Transaction &t, ui::Messages &messages)
{
    // A generator value below 1 or above kLastInvoiceId cannot be a TNF_ID, so the message is
    // shown and no id is handed out.
    const qint64 id = data::nextGeneratorValue(t, QStringLiteral("NOTA_FISCAL_TNF_ID_GEN"));
    if (id < 1 || id > kLastInvoiceId) {
        messages.error(QStringLiteral("Limite de 32767 notas fiscais atingido, informe o suporte do ZOL !"));
        return std::nullopt;
    }
    return int(id);
}

// A user name cut to its column.
QString fitted(const QString &text, const char *table, const char *column)
{
    // A width of 0 or less means the column's width was not found, and the text is then kept
    // whole.
    const int width = data::schemaColumnWidth(data::SchemaKind::Store, QString::fromLatin1(table), QString::fromLatin1(column));
    return width > 0 ? text.left(width) : text;
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// formatMoney may give amounts below one without a leading digit. The 0 is put before the comma,
// so ",50" becomes "0,50" and "-,50" becomes "-0,50", and the symbol is then prepended.
QString moneyWithSymbol(Money amount)
{
    QString text = formatMoney(amount);
    if (text.startsWith(u',') || text.startsWith(QLatin1String("-,"))) text.insert(text.indexOf(u','), u'0');
    return QStringLiteral("R$ ") + text;
}

// Has to match the start of the pattern in observationWithSentence, or an earlier sentence would
// not be removed and the observation would get it twice.
const QString kSentenceStart = QStringLiteral(" VALOR APROXIMADO DOS TRIBUTOS: FEDERAL ");

// Origins 1, 2, 3 and 8 skip the table lookup in interstateRates and take a fixed interstate rate
// of 4.00.
bool isImportedOrigin(int origin)
{
    return origin == 1 || origin == 2 || origin == 3 || origin == 8;
}

// The user's message for a failed step of finalising.
enum class Step { Row, Receipt, Balance, Expense };

// Step::Row breaks out of the switch and gets the general message for the invoice row, the same
// one saveInvoice shows.
QString stepMessage(Step step)
{
    switch (step) {
    case Step::Receipt: return QStringLiteral("Ocorreu um erro: Não foi possível atualizar a Tabela de Recibo !");
    case Step::Balance:
        return QStringLiteral("Erro: falha no insert para a tabela balanço, informe o administrador do sistema !");
    case Step::Expense:
        return QStringLiteral("Erro: não foi possível lançar os impostos na ficha, informe o administrador do sistema !");
    case Step::Row: break;
    }
    return QStringLiteral("Erro: não foi possível gravar a Nota Fiscal, informe o administrador do sistema !");
}

} // namespace

// ---------------------------------------------------------------- values

Money Invoice::taxesTotal() const
{
    // Sums ICMS, PIS, COFINS, social contribution and income tax. ST and IPI are left out; this
    // total is what postTaxExpense posts to the ficha and what decides whether the sentence is
    // added.
    return icmsValue + pisValue + cofinsValue + socialContribution + incomeTax;
}

// A new invoice starts with baseIndex 10 from 2017-01-31 on and 5 before that. Today 2016-12-30
// gives 5, and today 2017-01-31 gives 10.
Invoice newInvoice(const QDate &today)
{
    Invoice inv;
    inv.baseIndex = today >= QDate(2017, 1, 31) ? 10 : 5;
    return inv;
}

// Every plate is trimmed and normalised before it is stored or compared, so typing variants reach
// the same balance rows.
QString storedPlate(const QString &plate)
{
    return normalizePlate(plate.trimmed());
}

// The balance queries match the stored form and this hyphenated form, because stays may hold
// either one.
QString hyphenatedPlate(const QString &plate)
{
    return formatPlate(storedPlate(plate));
}

// postBalance writes TBN_FICHA and TBN_CFOP_E when it opens a stay and TBN_CFOP_S when it closes
// one, so these columns have to exist before any posting.
void ensureBalanceColumns(data::Database &store)
{
    data::addColumnsIfMissing(store, QStringLiteral("BALANCO_NOTA_FISCAL"), QStringLiteral("TBN_FICHA"),
                              {QStringLiteral("TBN_FICHA INTEGER"), QStringLiteral("TBN_CFOP_E INTEGER"),
                               QStringLiteral("TBN_CFOP_S INTEGER")});
}

// ---------------------------------------------------------------- rates and numbers

bool InvoiceRules::interstateRates(const QString &issuerState, Invoice &invoice)
{
    // ICMS_Inter is keyed by state, so both states are trimmed and upper-cased before the lookup.
    const QString origin = issuerState.trimmed().toUpper();
    const QString destination = invoice.state.trimmed().toUpper();
    // The rate table is read from the registry database and not from the store's own database.
    try {
        Transaction t(*ctx_.registry);
        // The imported origins skip the first query. The destination's internal rate below is
        // still read, so the second lookup can fail even for them.
        if (isImportedOrigin(invoice.origin)) {
            interstateRate_ = 4.00;
        } else {
            Query q(t, QStringLiteral("select tii_alicota from ICMS_Inter where tii_origem = :o and tii_destino = :d"),
                    QStringLiteral("alíquota interestadual"));
            q.bind(QStringLiteral("o"), origin).bind(QStringLiteral("d"), destination).exec();
            if (!q.next()) {
                ctx_.messages->warning(QStringLiteral("Desculpe nâo localizei a alícota entre estados !"));
                // Returns false before the destination lookup, so destinationRate_ keeps its
                // earlier value and baseIndex is not touched.
                return false;
            }
            interstateRate_ = q.number(QStringLiteral("tii_alicota"));
        }
        // Both parameters are the destination. The row from the destination state to itself gives
        // that state's internal rate and its base index; for destination "SP" it reads the row SP
        // → SP.
        Query q(t, QStringLiteral("select tii_alicota, tii_base_calculo from ICMS_Inter where tii_origem = :d and tii_destino = :d"),
                QStringLiteral("alíquota interna do destino"));
        q.bind(QStringLiteral("d"), destination).exec();
        if (!q.next()) {
            ctx_.messages->warning(QStringLiteral("Desculpe nâo localizei a alícota ICMS UF Destino !"));
            return false;
        }
        destinationRate_ = q.number(QStringLiteral("tii_alicota"));
        bool ok = false;
        // The base index is stored as text with a decimal comma, so "10,5" reads as 10.5. Text
        // that does not parse leaves invoice.baseIndex as it was.
        const double index = q.text(QStringLiteral("tii_base_calculo")).trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok) invoice.baseIndex = index;
        t.commit();
        return true;
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("Não foi possível ler as alíquotas de ICMS entre estados:\n") + e.text());
        return false;
    }
}

// Takes the number of the issuer's row with the highest TNF_ID, not the highest number. "57" gives
// 58. No row, or a number that is not numeric, gives 1, because toInt yields 0.
int InvoiceRules::nextInvoiceNumber(const QString &issuerCnpj)
{
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select first 1 TNF_N_NOTA from NOTA_FISCAL where TNF_CNPJ_FORNECEDOR = :cnpj order by TNF_ID desc"),
            QStringLiteral("próximo número de nota fiscal"));
    q.bind(QStringLiteral("cnpj"), issuerCnpj.trimmed()).exec();
    int next = 1;
    if (q.next()) next = q.text(QStringLiteral("TNF_N_NOTA")).trimmed().toInt() + 1;
    t.commit();
    return next;
}

bool InvoiceRules::loadCfop(int code)
{
    // Reset first, so a code that has no row leaves no earlier CFOP behind for the tax and balance
    // steps.
    cfop_.reset();
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select * from CFOP where TNO_CFOP = :c"), QStringLiteral("CFOP"));
    q.bind(QStringLiteral("c"), code).exec();
    if (q.next()) {
        Cfop c;
        c.code = int(q.integer(QStringLiteral("TNO_CFOP")));
        c.nature = q.text(QStringLiteral("TNO_NATUREZA_OP")).trimmed();
        c.itemisesIcms = q.text(QStringLiteral("TNO_DESTACA_ICMS")).trimmed();
        c.kind = q.text(QStringLiteral("TNO_ENTRADA")).trimmed();
        c.entersBalance = q.text(QStringLiteral("TNO_ENTRA_BALANCO")).trimmed();
        c.cstPis = q.text(QStringLiteral("TNO_CST_PIS")).trimmed();
        c.cstCofins = q.text(QStringLiteral("TNO_CST_COFINS")).trimmed();
        c.pisRate = q.number(QStringLiteral("TNO_ALIC_PIS"));
        c.cofinsRate = q.number(QStringLiteral("TNO_ALIC_COFINS"));
        c.irpjRate = q.number(QStringLiteral("TNO_ALIC_IRPJ"));
        c.socialContributionRate = q.number(QStringLiteral("TNO_ALIC_CONT_SOCIAL"));
        c.message = q.text(QStringLiteral("TNO_MESSAGE")).trimmed();
        // The reform columns are read only when the result has them. A CFOP table without them
        // leaves reformCst and reformClass empty.
        if (q.columnIndex(QStringLiteral("TNO_CST_IBSCBS")) >= 0) {
            c.reformCst = q.text(QStringLiteral("TNO_CST_IBSCBS")).trimmed();
            c.reformClass = q.text(QStringLiteral("TNO_CCLASSTRIB")).trimmed();
        }
        cfop_ = c;
    }
    t.commit();
    return cfop_.has_value();
}

// ---------------------------------------------------------------- balance

TCheckNota InvoiceRules::checkBalance(const QString &plate, const QString &noteType)
{
    // Only a CFOP marked "S" in TNO_ENTRA_BALANCO takes part in the balance. Otherwise the empty
    // result, with an empty status, is neither refused nor posted by its callers.
    if (!cfop_ || cfop_->entersBalance != QLatin1String("S")) return {};
    Transaction t(*ctx_.store);
    TCheckNota result = checkBalance(t, plate, noteType, true);
    t.commit();
    return result;
}

// An open stay has an entry date and no exit date. An exit (noteType other than "0") needs one and
// is refused without it. An entry ("0") is refused when one is already open, since the vehicle
// cannot enter twice.
TCheckNota InvoiceRules::checkBalance(Transaction &t, const QString &plate, const QString &noteType, bool showMessages)
{
    // the open stays of the plate, whichever form of it they hold
    Query q(t, QStringLiteral("select TBN_ID, TBN_ID_NFE, TBN_DATA_ENTRADA, TBN_VLR_ENTRADA, TBN_CHAVE_NF_E "
                              "from BALANCO_NOTA_FISCAL where (TBN_PLACA = :placa or TBN_PLACA = :hifen) "
                              "and TBN_DATA_ENTRADA is not null and TBN_DATA_SAIDA is null order by TBN_ID"),
            QStringLiteral("estadias abertas do veículo"));
    q.bind(QStringLiteral("placa"), storedPlate(plate)).bind(QStringLiteral("hifen"), hyphenatedPlate(plate)).exec();
    const bool found = q.next();
    TCheckNota r;
    if (noteType != QLatin1String("0")) {
        if (!found) {
            if (showMessages)
                ctx_.messages->warning(QStringLiteral("Não foi identificado Nota de Entrada registrada para esta Nota de Saída !\n"
                                                      "Favor efetuar primeiro a Nota de Entrada !"));
            r.status = QStringLiteral("negado");
            return r;
        }
        r.status = QStringLiteral("liberado");
        // With several open stays, order by TBN_ID makes the exit close the oldest one.
        r.balanceId = int(q.integer(QStringLiteral("TBN_ID")));
        readEntry(t, q, r);
        return r;
    }
    r.status = QStringLiteral("liberado");
    if (found) {
        // The id is read as text so it can be shown in the message, then turned to int for the
        // result.
        const QString id = q.text(QStringLiteral("TBN_ID"));
        if (showMessages) {
            const QStringList lines = {
                QStringLiteral("Foi identificado uma Nota de entrada registrada para este automóvel !"),
                QStringLiteral("Nota Fiscal: ") + quoted(q.text(QStringLiteral("TBN_ID_NFE")).trimmed()),
                QStringLiteral("Data de Emissão: ") +
                    quoted(q.date(QStringLiteral("TBN_DATA_ENTRADA")).toString(QStringLiteral("dd/MM/yyyy"))),
                QStringLiteral("Placa: ") + quoted(hyphenatedPlate(plate)),
                QStringLiteral("ID Balanço: ") + quoted(id),
                QStringLiteral("Inclusão Negada !"),
            };
            ctx_.messages->warning(lines.join(QStringLiteral("\r\n")));
        }
        r.status = QStringLiteral("negado");
        r.balanceId = id.toInt();
    }
    return r;
}

// The entry side of a stay for an exit: its value, and the key of its entry
// invoice (made here) or the key typed for a note of another issuer.
void InvoiceRules::readEntry(Transaction &t, const Query &stay, TCheckNota &r)
{
    // When TBN_ID_NFE holds a number, the entry invoice was made here and its access key is read
    // from NOTA_FISCAL. A non-numeric value, a missing invoice or an empty key falls back to the
    // key typed into TBN_CHAVE_NF_E.
    r.entryValue = stay.money(QStringLiteral("TBN_VLR_ENTRADA"));
    bool isNumber = false;
    const int entryInvoice = stay.text(QStringLiteral("TBN_ID_NFE")).trimmed().toInt(&isNumber);
    if (isNumber) {
        Query k(t, QStringLiteral("select TNF_ID_KEY_ACESSO from NOTA_FISCAL where TNF_ID = :id"),
                QStringLiteral("chave da nota de entrada"));
        k.bind(QStringLiteral("id"), entryInvoice).exec();
        if (k.next()) r.entryKey = k.text(QStringLiteral("TNF_ID_KEY_ACESSO")).trimmed();
    }
    if (r.entryKey.isEmpty()) r.entryKey = stay.text(QStringLiteral("TBN_CHAVE_NF_E")).trimmed();
}

// The invoice's own stay is looked for first. Suppose an entry invoice with id 12 opened stay 30
// and is calculated again. ownStay finds 30, the result is "liberado" with balanceId 30, and
// checkBalance, which would see stay 30 open and refuse, is never reached.
TCheckNota InvoiceRules::balanceOf(Transaction &t, const Invoice &inv, bool showMessages)
{
    if (const std::optional<int> own = ownStay(t, inv)) {
        // a stored invoice calculated again after the unlock: the stay it
        // opened or closed is its own, neither refused nor posted twice
        TCheckNota r;
        r.status = QStringLiteral("liberado");
        r.balanceId = own;
        if (!inv.isEntry()) {
            Query q(t, QStringLiteral("select TBN_ID_NFE, TBN_VLR_ENTRADA, TBN_CHAVE_NF_E from BALANCO_NOTA_FISCAL where TBN_ID = :id"),
                    QStringLiteral("estadia da nota fiscal"));
            q.bind(QStringLiteral("id"), *own).exec();
            if (q.next()) readEntry(t, q, r);
        }
        return r;
    }
    // The CFOP test comes after the own-stay test, so an invoice that already has a stay keeps it
    // even when cfop_ is not loaded.
    if (!cfop_ || cfop_->entersBalance != QLatin1String("S")) return {};
    return checkBalance(t, inv.plate, inv.noteType, showMessages);
}

// TBN_ID_NFE and TBN_ID_NFS are compared as text, hence QString::number. An invoice without an id
// has no stay. When several match, the newest TBN_ID is taken.
std::optional<int> InvoiceRules::ownStay(Transaction &t, const Invoice &invoice)
{
    if (!invoice.id) return std::nullopt;
    Query q(t, invoice.isEntry()
                   ? QStringLiteral("select first 1 TBN_ID from BALANCO_NOTA_FISCAL where TBN_ID_NFE = :id order by TBN_ID desc")
                   : QStringLiteral("select first 1 TBN_ID from BALANCO_NOTA_FISCAL where TBN_ID_NFS = :id order by TBN_ID desc"),
            QStringLiteral("estadia da nota fiscal"));
    q.bind(QStringLiteral("id"), QString::number(*invoice.id)).exec();
    if (!q.next()) return std::nullopt;
    return int(q.integer(QStringLiteral("TBN_ID")));
}

// An entry without a stay opens a new one. Any other case updates the given stay: an entry
// rewrites its entry side and an exit fills its exit side. An exit without a stay throws, and
// every caller turns that into its error message. Precondition: inv.id is set.
void InvoiceRules::postBalance(Transaction &t, std::optional<int> balanceId, const Invoice &inv)
{
    const QString plate = storedPlate(inv.plate);
    const QVariant date = inv.movementDate.isValid() ? QVariant(inv.movementDate) : QVariant();
    if (inv.isEntry() && !balanceId) {
        const qint64 id = data::nextGeneratorValue(t, QStringLiteral("BALANCO_NOTA_FISCAL_TBN_ID_GEN"));
        Query q(t, QStringLiteral("insert into BALANCO_NOTA_FISCAL (TBN_ID, TBN_ID_NFE, TBN_DATA_ENTRADA, TBN_PLACA, "
                                  "TBN_N_NOTA_ENTRADA, TBN_VLR_ENTRADA, TBN_ICMS_ENTRADA, TBN_PROPRIETARIO, TBN_CFOP_E, TBN_FICHA) "
                                  "values (:id, :nfe, :data, :placa, :nota, :valor, :icms, :dono, :cfop, :ficha)"),
                QStringLiteral("abertura da estadia no balanço"));
        q.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("nfe"), QString::number(*inv.id))
            .bind(QStringLiteral("data"), date)
            .bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("nota"), inv.number)
            .bind(QStringLiteral("valor"), inv.invoiceTotal)
            .bind(QStringLiteral("icms"), inv.icmsValue)
            .bind(QStringLiteral("dono"), inv.ownerName)
            .bind(QStringLiteral("cfop"), inv.cfop)
            .bind(QStringLiteral("ficha"), inv.ficha ? QVariant(*inv.ficha) : QVariant())
            .exec();
        return;
    }
    if (!balanceId)
        throw data::DbError(data::DbError::Kind::Usage, QStringLiteral("nota de saída sem estadia aberta"),
                            QStringLiteral("fechamento da estadia no balanço"));
    const bool entry = inv.isEntry();
    Query q(t, entry ? QStringLiteral("update BALANCO_NOTA_FISCAL set TBN_N_NOTA_ENTRADA = :nota, TBN_ID_NFE = :nf, "
                                      "TBN_DATA_ENTRADA = :data, TBN_VLR_ENTRADA = :valor, TBN_ICMS_ENTRADA = :icms, "
                                      "TBN_PROPRIETARIO = :dono, TBN_CFOP_E = :cfop where TBN_ID = :id")
                     : QStringLiteral("update BALANCO_NOTA_FISCAL set TBN_N_NOTA_SAIDA = :nota, TBN_ID_NFS = :nf, "
                                      "TBN_DATA_SAIDA = :data, TBN_VLR_SAIDA = :valor, TBN_ICMS_SAIDA = :icms, "
                                      "TBN_PROPRIETARIO = :dono, TBN_CFOP_S = :cfop where TBN_ID = :id"),
            entry ? QStringLiteral("nota de entrada no balanço") : QStringLiteral("fechamento da estadia no balanço"));
    q.bind(QStringLiteral("nota"), inv.number)
        .bind(QStringLiteral("nf"), QString::number(*inv.id))
        .bind(QStringLiteral("data"), date)
        .bind(QStringLiteral("valor"), inv.invoiceTotal)
        .bind(QStringLiteral("icms"), inv.icmsValue)
        .bind(QStringLiteral("dono"), inv.ownerName)
        .bind(QStringLiteral("cfop"), inv.cfop)
        .bind(QStringLiteral("id"), *balanceId)
        .exec();
    data::expectOneRow(q);
}

bool InvoiceRules::insertBalance(const Invoice &invoice)
{
    // The posting needs a finalised invoice that has a row, because the stay records its TNF_ID.
    if (invoice.status != QLatin1String("F") || !invoice.id) {
        ctx_.messages->warning(QStringLiteral("Para executar este procedimento a nf tem que estar finalizada !"));
        return false;
    }
    try {
        Transaction t(*ctx_.store);
        // an entry while a stay is open is refused with the check's message;
        // an exit needs the open stay it closes
        const TCheckNota check = checkBalance(t, invoice.plate, invoice.noteType, invoice.isEntry());
        if (check.status == QLatin1String("negado")) {
            if (!invoice.isEntry()) ctx_.messages->error(QStringLiteral("Erro: ocorreu um erro ao inserir nf no balanço !"));
            return false;
        }
        postBalance(t, check.balanceId, invoice);
        t.commit();
    } catch (const data::DbError &) {
        ctx_.messages->error(QStringLiteral("Erro: ocorreu um erro ao inserir nf no balanço !"));
        return false;
    }
    ctx_.messages->info(QStringLiteral("Procedimento executado com sucesso !"));
    return true;
}

// ---------------------------------------------------------------- taxes

void InvoiceRules::zeroTaxes(Invoice &inv) const
{
    // Zeroes every computed tax but keeps the PIS and COFINS situations and rates of the CFOP.
    // When no CFOP is loaded, those come from a default-built Cfop.
    inv.icmsBase = inv.icmsValue = inv.pisBase = inv.cofinsBase = inv.pisValue = inv.cofinsValue = Money();
    inv.socialContribution = inv.incomeTax = Money();
    const Cfop c = cfop_.value_or(Cfop{});
    inv.pisSituation = c.cstPis;
    inv.pisRate = c.pisRate;
    inv.cofinsSituation = c.cstCofins;
    inv.cofinsRate = c.cofinsRate;
}

// The ICMS base comes from the full value and baseIndex. PIS, COFINS, social contribution and
// income tax use the margin over the entry value instead. Value 50000 with entry 40000 gives a
// margin of 10000. A value of 35000 gives a negative margin, which is clamped to 0, so those four
// taxes come out as zero.
bool InvoiceRules::itemisedTaxes(Invoice &inv, Money entryValue, Money value)
{
    // Only an absent rate is refused. A rate of 0 passes and gives zero ICMS.
    if (!inv.icmsRate) {
        ctx_.messages->warning(QStringLiteral("Favor preencher o campo Alícota ICMS !"));
        return false;
    }
    const Money base = value.percentHalfEven(inv.baseIndex);
    inv.icmsBase = base;
    inv.icmsValue = base.percentHalfEven(*inv.icmsRate);
    const Cfop c = cfop_.value_or(Cfop{});
    inv.pisSituation = c.cstPis;
    inv.pisRate = c.pisRate;
    inv.cofinsSituation = c.cstCofins;
    inv.cofinsRate = c.cofinsRate;
    Money margin = value - entryValue;
    if (margin.isNegative()) margin = Money();
    inv.pisBase = inv.cofinsBase = margin;
    inv.pisValue = margin.percentHalfEven(c.pisRate);
    inv.cofinsValue = margin.percentHalfEven(c.cofinsRate);
    inv.socialContribution = margin.percentHalfEven(c.socialContributionRate);
    inv.incomeTax = margin.percentHalfEven(c.irpjRate);
    return true;
}

// Recalculates the whole invoice. The CFOP is reloaded only when its code changed, and the balance
// check runs in its own short transaction. On success the status becomes "A", which
// finalizeInvoice requires; each early return leaves the status as it was.
InvoiceRules::Computed InvoiceRules::computeTaxes(Invoice &inv, bool icmsFlagSetByHand)
{
    try {
        if (!cfop_ || cfop_->code != inv.cfop) loadCfop(inv.cfop);
        TCheckNota check;
        {
            Transaction t(*ctx_.store);
            check = balanceOf(t, inv, true);
            t.commit();
        }
        if (check.status == QLatin1String("negado")) {
            ctx_.messages->warning(QStringLiteral("Nota Fiscal sem permissão para proceguir com os calculos !"));
            return Computed::BalanceRefused;
        }
        // An invoice with purpose "4" and no referenced key takes the key of the stay's entry
        // invoice.
        if (inv.purpose == QLatin1String("4") && inv.referencedKey.trimmed().isEmpty()) inv.referencedKey = check.entryKey;
        // itemisesIcms follows the CFOP unless the user set it by hand.
        if (!icmsFlagSetByHand && cfop_) inv.itemisesIcms = cfop_->itemisesIcms;
        const Money value = inv.itemValue;
        const bool entryCfop = cfop_ && cfop_->isEntry();
        if (inv.implanted == QLatin1String("S") && !entryCfop) {
            ctx_.messages->warning(QStringLiteral("Erro: Nota Fiscal é implantada, o CFOP esta errado !\n"
                                                  "Nota implantada tem que ser tipo ENTRADA !"));
            return Computed::ImplantedNotEntry;
        }
        inv.entryMark = entryCfop ? QStringLiteral("X") : QString();
        inv.exitMark = entryCfop ? QString() : QStringLiteral("X");
        inv.productsTotal = value;
        // Item 100 with freight 10 and no other charges gives a total of 110. ST and IPI are added
        // to the total but are not part of taxesTotal.
        inv.invoiceTotal = value + inv.freight + inv.insurance + inv.otherExpenses + inv.ipi + inv.stValue;
        if (inv.itemisesIcms != QLatin1String("S")) {
            zeroTaxes(inv);
        } else {
            bool isNumber = false;
            // Reads the second and third characters of the situation: "000" → 0 and "020" → 20 are
            // itemised, "060" → 60 is zeroed. A value that does not parse or is not listed leaves
            // the earlier taxes untouched.
            const int situation = inv.taxSituation.mid(1, 2).toInt(&isNumber);
            if (isNumber && (situation == 0 || situation == 20)) {
                if (!itemisedTaxes(inv, check.entryValue, value)) return Computed::MissingIcmsRate;
            } else if (isNumber && QList<int>{10, 30, 40, 41, 50, 51, 60, 70, 90}.contains(situation)) {
                zeroTaxes(inv);
            }
        }
        if (!computeReformTaxes(ctx_, cfop_, inv)) return Computed::Failed;
        inv.status = QStringLiteral("A");
        return Computed::Done;
    } catch (const data::DbError &) {
        ctx_.messages->error(QStringLiteral("Erro calcula_iptu: informe o Administrador do Sistema !"));
        return Computed::Failed;
    }
}

// ---------------------------------------------------------------- the sentence

QString InvoiceRules::approximateTaxesSentence(Money invoiceTotal)
{
    // The federal part is the total times 0.1913 and the state part the total times 0.119, each
    // rounded to 2 places. A total of 1000,00 gives R$ 191,30 and R$ 119,00. The leading space of
    // kSentenceStart separates it from the observation text.
    return kSentenceStart + moneyWithSymbol(invoiceTotal.multipliedHalfEven(0.1913, 2)) + QStringLiteral(", ESTADUAL ") +
           moneyWithSymbol(invoiceTotal.multipliedHalfEven(0.119, 2)) + QStringLiteral(" FONTE IBTP");
}

QString InvoiceRules::observationWithSentence(const QString &observation, Money invoiceTotal, Money taxesTotal)
{
    // Removes any earlier sentence together with the blanks before it. The lazy ".*?" stops at the
    // first "FONTE IBTP", so text after it survives. Calling this twice yields one sentence, and
    // zero taxes leave none at all.
    static const QRegularExpression earlier(QStringLiteral("\\s*VALOR APROXIMADO DOS TRIBUTOS: FEDERAL .*? FONTE IBTP"));
    QString text = observation;
    text.remove(earlier);
    text = text.trimmed();
    if (taxesTotal.isZero()) return text;
    return (text + approximateTaxesSentence(invoiceTotal)).trimmed();
}

// ---------------------------------------------------------------- finalising

bool InvoiceRules::numberIsFree(Invoice &inv)
{
    // Implanted invoices and empty numbers are not checked.
    if (inv.implanted == QLatin1String("S") || inv.number.trimmed().isEmpty()) return true;
    Transaction t(*ctx_.store);
    const QString same = QStringLiteral("TNF_CNPJ_FORNECEDOR = :cnpj and TNF_MODELO = :modelo and TNF_SERIE = :serie "
                                        "and (TNF_NF_COMPLEMENTAR is null or TNF_NF_COMPLEMENTAR <> 'S')");
    // A number is taken by another invoice of the same issuer, model and series that is neither
    // complementary nor cancelled. A new invoice binds id -1, which matches no row.
    Query q(t, QStringLiteral("select first 1 TNF_ID from NOTA_FISCAL where ") + same +
                   QStringLiteral(" and TNF_N_NOTA = :nota and (TNF_CANCELADA is null or TNF_CANCELADA <> 'X') and TNF_ID <> :id"),
            QStringLiteral("número de nota fiscal em uso"));
    q.bind(QStringLiteral("cnpj"), inv.issuerCnpj.trimmed())
        .bind(QStringLiteral("modelo"), inv.model.trimmed())
        .bind(QStringLiteral("serie"), inv.series.trimmed())
        .bind(QStringLiteral("nota"), inv.number.trimmed())
        .bind(QStringLiteral("id"), inv.id.value_or(-1))
        .exec();
    if (!q.next()) {
        t.commit();
        return true;
    }
    // the next free number: after the highest of the issuer's series
    Query all(t, QStringLiteral("select TNF_N_NOTA from NOTA_FISCAL where ") + same, QStringLiteral("números da série"));
    all.bind(QStringLiteral("cnpj"), inv.issuerCnpj.trimmed())
        .bind(QStringLiteral("modelo"), inv.model.trimmed())
        .bind(QStringLiteral("serie"), inv.series.trimmed())
        .exec();
    int highest = 0;
    while (all.next()) highest = std::max(highest, all.text(QStringLiteral("TNF_N_NOTA")).trimmed().toInt());
    t.commit();
    inv.number = QString::number(highest + 1);
    ctx_.messages->warning(QStringLiteral("Número de Nota Fiscal já utilizado ! Próximo número livre: %1.").arg(inv.number));
    return false;
}

void InvoiceRules::postReceiptLine(Transaction &t, const Invoice &inv)
{
    // Only an invoice tied to a ficha gets a receipt line. The amount shown is the unit value with
    // 2 decimals, and the user name is cut to the column's width.
    if (!inv.ficha) return;
    const QString text = (inv.isEntry() ? QStringLiteral("NF ENTRADA N.") : QStringLiteral("NF SAIDA N. ")) + inv.number +
                         QStringLiteral(" CFOP ") + QString::number(inv.cfop) + QStringLiteral(" DATA ") +
                         inv.emissionDate.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" RAZÃO SOCIAL ") +
                         inv.recipientName + QStringLiteral(" VALOR R$ ") + inv.unitValue.toDecimalString(2);
    const qint64 id = data::nextGeneratorValue(t, QStringLiteral("RECIBO_TRC_ID_GEN"));
    Query q(t, QStringLiteral("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO) "
                              "values (:id, :ficha, :data, :texto, :usuario)"),
            QStringLiteral("linha de recibo da nota fiscal"));
    q.bind(QStringLiteral("id"), id)
        .bind(QStringLiteral("ficha"), *inv.ficha)
        .bind(QStringLiteral("data"), inv.emissionDate.isValid() ? QVariant(inv.emissionDate) : QVariant())
        .bind(QStringLiteral("texto"), text)
        .bind(QStringLiteral("usuario"), fitted(ctx_.session.userName.trimmed(), "RECIBO", "TRC_FUNCIONARIO"))
        .exec();
}

// Posts only the difference from what an earlier finalising already posted. If 120.00 was posted
// and the taxes are now 150.00, 30.00 is posted; for an entry it is -30.00, labelled "CREDITO DE
// ICMS". No difference posts nothing. Entry or exit follows the loaded CFOP, or the invoice when
// none is loaded.
void InvoiceRules::postTaxExpense(Transaction &t, const Invoice &inv, Money alreadyPosted)
{
    if (!inv.ficha) return;
    const Money change = inv.taxesTotal().roundedHalfEven(2) - alreadyPosted.roundedHalfEven(2);
    if (change.isZero()) return;
    const bool entry = cfop_ ? cfop_->isEntry() : inv.isEntry();
    const qint64 id = data::nextGeneratorValue(t, QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"));
    Query q(t, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, TDP_VALOR) "
                              "values (:id, :ficha, :data, :usuario, :descricao, :valor)"),
            QStringLiteral("impostos da nota fiscal na ficha"));
    q.bind(QStringLiteral("id"), id)
        .bind(QStringLiteral("ficha"), *inv.ficha)
        .bind(QStringLiteral("data"), ctx_.clock->today())
        .bind(QStringLiteral("usuario"), fitted(ctx_.session.userName.trimmed(), "DESPESA_AUTO", "TDP_FUNCIONARIO"))
        .bind(QStringLiteral("descricao"), entry ? QStringLiteral("CREDITO DE ICMS") : QStringLiteral("IMPOSTOS"))
        .bind(QStringLiteral("valor"), entry ? -change : change)
        .exec();
    // The ficha's expense total is worked out again in the same transaction, so it includes the
    // new line.
    vehicles::recomputeExpenseTotal(t, *inv.ficha);
}

InvoiceRules::Finalized InvoiceRules::finalizeInvoice(Invoice &invoice)
{
    // A status other than "F" or "A" means computeTaxes has not completed, and that case returns
    // without a message.
    if (invoice.status == QLatin1String("F")) {
        ctx_.messages->warning(QStringLiteral("Esta nota já foi fechada, não pode ser finalizada novamente !"));
        return Finalized::AlreadyFinal;
    }
    if (invoice.status != QLatin1String("A")) return Finalized::NotCalculated;
    if (!ctx_.messages->confirm(QStringLiteral("Você deseja finalizar a Nota Fiscal ?"), QStringLiteral("Pergunta"))) {
        ctx_.messages->info(QStringLiteral("Cancelamento efetuado com sucesso !"));
        return Finalized::Declined;
    }

    // everything is worked out on a copy: the caller's invoice changes only
    // when the whole finalising is committed
    Invoice work = invoice;
    work.plate = storedPlate(work.plate);
    const Money taxes = work.taxesTotal();
    const QString observation = observationWithSentence(work.observation, work.invoiceTotal, taxes);
    const int width = data::schemaColumnWidth(data::SchemaKind::Store, QStringLiteral("NOTA_FISCAL"), QStringLiteral("TNF_OBSERVACAO"));
    // A too-long observation is refused before anything is written. The room suggested is the
    // width minus the sentence length: width 500 and a 90-character sentence suggest 410, and a
    // negative room shows 0.
    if (observation.size() > width) {
        const int room = width - int(approximateTaxesSentence(work.invoiceTotal).size());
        ctx_.messages->warning(
            QStringLiteral("Dados Adicionais longos demais para o texto dos tributos, reduza-os para %1 caracteres !").arg(std::max(room, 0)));
        return Finalized::Refused;
    }
    work.observation = observation;
    work.status = QStringLiteral("F");

    Step step = Step::Row;
    try {
        // The number check runs in its own transaction before the main one. On a conflict, only
        // the suggested number is copied back to the caller's invoice.
        if (!numberIsFree(work)) {
            invoice.number = work.number;
            return Finalized::Refused;
        }
        // Reloaded because balanceOf and postTaxExpense below read cfop_ for this invoice's code.
        loadCfop(work.cfop);
        Transaction t(*ctx_.store);
        bool stored = false;
        Money alreadyPosted;
        // An id whose row is gone is inserted again under the same id. A stored row is read first,
        // only to learn whether it was finalised and which taxes it posted then.
        if (work.id) {
            Query s(t, QStringLiteral("select * from NOTA_FISCAL where TNF_ID = :id"), QStringLiteral("nota fiscal gravada"));
            s.bind(QStringLiteral("id"), *work.id).exec();
            if (s.next()) {
                stored = true;
                Invoice before;
                for (const Column &c : kColumns) readColumn(before, c, s);
                // finalised before: its taxes are already among the ficha's expenses
                if (before.status == QLatin1String("F")) alreadyPosted = before.taxesTotal();
            }
        } else {
            work.id = newInvoiceId(t, *ctx_.messages);
            if (!work.id) return Finalized::Refused;
        }
        writeRow(t, work, !stored);

        step = Step::Receipt;
        // The receipt line is written only when TNF_CAPITAL_MOBILIZADO is empty or "F".
        if (work.fixedAsset.isEmpty() || work.fixedAsset == QLatin1String("F")) postReceiptLine(t, work);

        step = Step::Balance;
        const TCheckNota check = balanceOf(t, work, true);
        // Returning here leaves t uncommitted, so the row written above is not committed either.
        // An empty status (a CFOP outside the balance) posts no stay and goes on.
        if (check.status == QLatin1String("negado")) return Finalized::Failed;   // the check said why
        if (check.status == QLatin1String("liberado")) postBalance(t, check.balanceId, work);

        step = Step::Expense;
        postTaxExpense(t, work, alreadyPosted);
        // the store's own invoice of the vehicle: the ficha has an NF-e
        // (the stock list's "Só com NF-e" filter reads it)
        if (work.ficha && work.implanted != QLatin1String("S") &&
            bareDocument(work.issuerCnpj) == bareDocument(ctx_.session.companyCnpj)) {
            Query f(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_POSSUI_NFE = 'SIM' where TFA_ID = :ficha"),
                    QStringLiteral("NF-e da ficha"));
            f.bind(QStringLiteral("ficha"), *work.ficha).exec();
        }
        t.commit();
    } catch (const data::DbError &) {
        // step names the last stage reached, so the message says which posting failed.
        ctx_.messages->error(stepMessage(step));
        return Finalized::Failed;
    }
    // The caller's invoice takes the finalised copy, with its id, number, stored plate and new
    // observation, only after the commit.
    invoice = work;
    ctx_.messages->info(QStringLiteral("Nota Fiscal finalizada com sucesso !"));
    return Finalized::Done;
}

// ---------------------------------------------------------------- storing

bool InvoiceRules::saveInvoice(Invoice &invoice)
{
    // Works on a copy with the plate in stored form. The status and taxes are written as they are;
    // the caller gets the copy, with any new id, only after the commit.
    Invoice work = invoice;
    work.plate = storedPlate(work.plate);
    try {
        Transaction t(*ctx_.store);
        const bool insert = !work.id;
        if (insert) {
            work.id = newInvoiceId(t, *ctx_.messages);
            if (!work.id) return false;
        }
        writeRow(t, work, insert);
        t.commit();
    } catch (const data::DbError &) {
        ctx_.messages->error(stepMessage(Step::Row));
        return false;
    }
    invoice = work;
    return true;
}

// TNF_ID is read apart, because kColumns leaves the key out. A missing row gives nullopt.
std::optional<Invoice> InvoiceRules::loadInvoice(int id)
{
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select * from NOTA_FISCAL where TNF_ID = :id"), QStringLiteral("nota fiscal"));
    q.bind(QStringLiteral("id"), id).exec();
    if (!q.next()) return std::nullopt;
    Invoice inv;
    inv.id = int(q.integer(QStringLiteral("TNF_ID")));
    for (const Column &c : kColumns) readColumn(inv, c, q);
    t.commit();
    return inv;
}

} // namespace zol::fiscal
