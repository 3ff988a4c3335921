#pragma once
// The invoice record (NOTA_FISCAL) and its tax rules: the ICMS rates between
// states, the next invoice number, the operation nature (CFOP), the balance
// check of a vehicle's stays, the tax calculation and the finalising of an
// invoice with its postings (balance row, receipt line, tax expense of the
// ficha). No widgets: the invoice window drives these rules and the rules
// talk to the user through ui::Messages.
//
// Finalising is one store transaction: the invoice row, the receipt line,
// the balance row, the expense row and the ficha's expense total are written
// together or not at all.

#include "common/money.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

namespace zol::ui {
struct AppContext;
}
namespace zol::data {
class Database;
class Query;
class Transaction;
} // namespace zol::data

namespace zol::fiscal {

// One invoice: a row of NOTA_FISCAL. Amounts are Money (an empty column
// reads 0); rates are percentages. Texts empty = column empty.
struct Invoice {
    std::optional<int> id;             // TNF_ID, none until stored
    QString number;                    // TNF_N_NOTA
    QString series = QStringLiteral("1");    // TNF_SERIE
    QString model = QStringLiteral("55");    // TNF_MODELO
    QString issuerCnpj;                // TNF_CNPJ_FORNECEDOR (text: CNPJs may hold letters)
    QString entryMark;                 // TNF_ENTRADA "X" on an entry note
    QString exitMark;                  // TNF_SAIDA "X" on an exit note
    QString noteType;                  // TNF_TIPO_NF "0" entry, "1" exit
    int cfop = 0;                      // TNF_COD_CFOP, 0 = none
    QDate emissionDate;                // TNF_DATA_EMISSAO
    QDate movementDate;                // TNF_DATA_SAIDA_ENTRADA
    QString exitTime;                  // TNF_HORA_SAIDA "hh:mm:ss"
    QString recipientDocument;         // TNF_CPF_CNPJ
    QString recipientIe;               // TNF_IE
    QString recipientName;             // TNF_NOME_RSOCIAL
    QString street;                    // TNF_ENDERECO
    QString streetNumber;              // TNF_NUMERO
    QString complement;                // TNF_COMPLEMENTO
    QString district;                  // TNF_BAIRRO
    QString postalCode;                // TNF_CEP
    QString city;                      // TNF_CIDADE
    QString state;                     // TNF_UF
    QString phone;                     // TNF_TELEFONE
    QString cityCode;                  // TNF_CMUNIC_DEST
    QString stateCode;                 // TNF_CUF_DEST
    QString recipientIeIndicator;      // TNF_DEST_INDIEDEST
    QString plate;                     // TNF_COD_PRODUTO, stored without hyphen
    QString productDescription;        // TNF_DESCRICAO_PRODUTO
    QString productDetail;             // TNF_DETALHE_PRODUTO
    QString ncm;                       // TNF_NCM
    QString unit;                      // TNF_UNIDADE
    int quantity = 0;                  // TNF_QUANTIDADE
    Money unitValue;                   // TNF_VLR_UNITARIO
    Money itemValue;                   // TNF_VLR_TOTAL
    int origin = 0;                    // TNF_ORIGEM_PRODUTO
    QString taxSituation;              // TNF_SIT_TRIB: origin digit + ICMS situation, "020"
    std::optional<double> icmsRate;    // TNF_ALIQ_ICMS, none = empty
    double baseIndex = 0;              // TNF_BC_INTER, % of the value taxed
    Money icmsBase;                    // TNF_BC_ICMS
    Money icmsValue;                   // TNF_VLR_ICMS
    Money stBase;                      // TNF_BC_ICMS_SUBSTITUICAO
    Money stValue;                     // TNF_VLR_ICMS_SUBSTITUICAO
    Money productsTotal;               // TNF_VLR_TT_PRODUTO
    Money freight;                     // TNF_VLR_FRETE
    Money insurance;                   // TNF_VLR_SEGURO
    Money otherExpenses;               // TNF_OUTRAS_DESP_ACESS
    Money ipi;                         // TNF_VLR_TT_IPI
    Money invoiceTotal;                // TNF_VLR_TT_NOTA
    QString pisSituation;              // TNF_STPIS
    QString cofinsSituation;           // TNF_STCOFINS
    Money pisBase;                     // TNF_VBPIS
    double pisRate = 0;                // TNF_ALICPIS
    Money pisValue;                    // TNF_VPIS
    Money cofinsBase;                  // TNF_VBCOFINS
    double cofinsRate = 0;             // TNF_ALICCOFINS
    Money cofinsValue;                 // TNF_VCOFINS
    Money socialContribution;          // TNF_CONT_SOCIAL
    Money incomeTax;                   // TNF_IRPJ
    QString itemisesIcms;              // TNF_NFE_DEST_ICMS "S": ICMS itemised
    QString implanted = QStringLiteral("N");        // TNF_NF_COMPLEMENTAR "S": issued by a third party, only recorded
    QString fixedAsset = QStringLiteral("F");       // TNF_CAPITAL_MOBILIZADO "T"/"F"
    QString consigned = QStringLiteral("0");        // TNF_NF_BAIEIRO "1" vehicle of a consignor
    QString ownerName = QStringLiteral("EMPRESA");  // TNF_NOME_BAIEIRO
    std::optional<int> ficha;          // TNF_N_FICHA
    QString recordFunction = QStringLiteral("I");   // TNF_FUNCAO_REGISTRO
    QString paymentForm = QStringLiteral("0");      // TNF_FORMA_PGTO
    QString emissionForm = QStringLiteral("1");     // TNF_FORMA_EMISSAO
    QString purpose = QStringLiteral("1");          // TNF_FINALIDADE_EMISSAO ("4" return)
    QString danfeLayout = QStringLiteral("1");      // TNF_PRINT_DANFE
    QString referencedKey;             // TNF_NREF
    QString fiscoData;                 // TNF_DADOS_ADICIONAIS
    QString observation;               // TNF_OBSERVACAO
    QString status;                    // TNF_FECHADA: "", "A" calculated, "F" finalised
    QString cancelled;                 // TNF_CANCELADA "X"
    QString cancelReason;              // TNF_MOTIVO_CANCEL
    QString cancelProtocol;            // TNF_PROTOCOLO_CANCEL
    QString cancelProtocolDate;        // TNF_DT_PROTOCOLO_CANCEL
    QString randomCode;                // TNF_CHAVE
    QString keyCheckDigit;             // TNF_DV_CHAVE_ACESSO
    QString accessKey;                 // TNF_ID_KEY_ACESSO, trimmed
    QString layoutVersion;             // TNF_VERSAO
    QString environment;               // TNF_AMBIENTE
    QString nfeStatus;                 // TNF_STATUS_NFE
    QString batchReceipt;              // TNF_RECIBO
    QString protocol;                  // TNF_PROTOCOLO
    QString protocolDateTime;          // TNF_DADOS_PROTOCOLO
    QString unsignedXml;               // TNF_XML_SEM_ASSINAR
    QString signedXml;                 // TNF_XML_ASSINADO
    // IBS and CBS (fiscal/reform_taxes.h): no CST, no groups in the NF-e
    QString reformCst;                 // TNF_CST_IBSCBS
    QString reformClass;               // TNF_CCLASSTRIB
    Money reformBase;                  // TNF_VBC_IBSCBS
    double ibsUfRate = 0;              // TNF_ALIQ_IBS_UF
    Money ibsUfValue;                  // TNF_VIBS_UF
    double ibsMunRate = 0;             // TNF_ALIQ_IBS_MUN
    Money ibsMunValue;                 // TNF_VIBS_MUN
    Money ibsValue;                    // TNF_VIBS
    double cbsRate = 0;                // TNF_ALIQ_CBS
    Money cbsValue;                    // TNF_VCBS

    // TNF_VLR_ICMS + TNF_VPIS + TNF_VCOFINS + TNF_CONT_SOCIAL + TNF_IRPJ
    Money taxesTotal() const;
    bool isEntry() const { return noteType == QLatin1String("0"); }
};

// A new invoice: the defaults of the columns and TNF_BC_INTER 10 from
// 31/01/2017 on (5 before).
Invoice newInvoice(const QDate &today);

// A row of CFOP.
struct Cfop {
    int code = 0;                      // TNO_CFOP
    QString nature;                    // TNO_NATUREZA_OP
    QString itemisesIcms;              // TNO_DESTACA_ICMS "S"/"N"
    QString kind;                      // TNO_ENTRADA "E" entry, "S" exit
    QString entersBalance;             // TNO_ENTRA_BALANCO "S"/"N"
    QString cstPis, cstCofins;         // TNO_CST_PIS, TNO_CST_COFINS
    double pisRate = 0, cofinsRate = 0, irpjRate = 0, socialContributionRate = 0;
    QString message;                   // TNO_MESSAGE
    QString reformCst, reformClass;    // TNO_CST_IBSCBS, TNO_CCLASSTRIB (empty: the defaults)
    bool isEntry() const { return kind == QLatin1String("E"); }
};

// The balance check of a plate (TCheckNota): status "liberado", "negado" or
// empty (the CFOP takes no part in the balance), the stay found, the entry
// value and the entry note's access key.
struct TCheckNota {
    QString status;
    std::optional<int> balanceId;      // TBN_ID
    Money entryValue;
    QString entryKey;
};

class InvoiceRules {
public:
    enum class Computed { Done, BalanceRefused, ImplantedNotEntry, MissingIcmsRate, Failed };
    enum class Finalized { Done, AlreadyFinal, NotCalculated, Declined, Refused, Failed };

    explicit InvoiceRules(ui::AppContext &ctx) : ctx_(ctx) {}

    // Reads the interstate rate (issuer state → recipient state; 4.00 for
    // imported goods, origins 1, 2, 3 and 8, without reading) and the
    // recipient state's own rate and base index from ICMS_Inter; the base
    // index goes into invoice.baseIndex. A missing row shows its message and
    // keeps the last rates. The caller then sets icmsRate = interstateRate().
    bool interstateRates(const QString &issuerState, Invoice &invoice);
    double interstateRate() const { return interstateRate_; }
    double destinationRate() const { return destinationRate_; }

    // The number after the one of the issuer's last invoice (highest TNF_ID);
    // 1 for the issuer's first.
    int nextInvoiceNumber(const QString &issuerCnpj);

    // Reads the CFOP row (after forgetting the previous one); false when
    // there is none.
    bool loadCfop(int code);
    const std::optional<Cfop> &cfop() const { return cfop_; }

    // The balance check of the last loaded CFOP (nothing unless it takes part
    // in the balance): an exit needs an open stay of the plate, an entry is
    // refused while one is open. Refusals show their message.
    TCheckNota checkBalance(const QString &plate, const QString &noteType);

    // "Calcular": fills the tax and total columns and sets the status "A".
    // icmsFlagSetByHand: the user switched TNF_NFE_DEST_ICMS on this invoice,
    // so the CFOP's default does not replace it.
    Computed computeTaxes(Invoice &invoice, bool icmsFlagSetByHand = false);
    // Tax columns of a note without itemised ICMS / with it (margin = value −
    // entry value, never below 0).
    void zeroTaxes(Invoice &invoice) const;
    bool itemisedTaxes(Invoice &invoice, Money entryValue, Money value);

    // "Finalizar": asks, then in one transaction stores the row with status
    // "F" and the approximate-taxes sentence, posts the receipt line, the
    // balance and the tax expense and the ficha's expense total. On success
    // the invoice gets its TNF_ID, status "F" and the sentence; on any
    // failure nothing is written and the invoice is left as it was.
    // Finalising again a stored "F" invoice (unlocked for correction)
    // updates its own stay and posts only the change of its taxes.
    Finalized finalizeInvoice(Invoice &invoice);

    // "&Inserir Balanço" of a finalised invoice: an entry opens a stay (refused
    // while one is open), an exit closes the open stay.
    bool insertBalance(const Invoice &invoice);

    // Stores the row as it is (insert with a new TNF_ID, or update), without
    // postings: the saves of the transmit tab.
    bool saveInvoice(Invoice &invoice);
    // Reads a stored invoice; none when it does not exist.
    std::optional<Invoice> loadInvoice(int id);

    // The steps of finalising, in the caller's transaction; each throws
    // data::DbError on failure.
    void postReceiptLine(data::Transaction &t, const Invoice &invoice);
    void postBalance(data::Transaction &t, std::optional<int> balanceId, const Invoice &invoice);
    void postTaxExpense(data::Transaction &t, const Invoice &invoice, Money alreadyPosted);

    // " VALOR APROXIMADO DOS TRIBUTOS: FEDERAL R$ ..., ESTADUAL R$ ... FONTE IBTP"
    // for an invoice total; observation with the sentence of a total put in
    // place of any earlier one (none when the taxes total is 0).
    static QString approximateTaxesSentence(Money invoiceTotal);
    static QString observationWithSentence(const QString &observation, Money invoiceTotal, Money taxesTotal);

private:
    TCheckNota checkBalance(data::Transaction &t, const QString &plate, const QString &noteType, bool showMessages);
    // The stay a stored invoice posted before, else the check of its plate.
    TCheckNota balanceOf(data::Transaction &t, const Invoice &invoice, bool showMessages);
    std::optional<int> ownStay(data::Transaction &t, const Invoice &invoice);
    void readEntry(data::Transaction &t, const data::Query &stay, TCheckNota &r);
    bool numberIsFree(Invoice &invoice);

    ui::AppContext &ctx_;
    std::optional<Cfop> cfop_;
    double interstateRate_ = 0;
    double destinationRate_ = 0;
};

// The last invoice number: TNF_ID is a SMALLINT.
inline constexpr int kLastInvoiceId = 32767;

// Older store databases: adds TBN_FICHA, TBN_CFOP_E and TBN_CFOP_S to
// BALANCO_NOTA_FISCAL when TBN_FICHA is missing. Run when the invoice and
// balance windows open; throws data::DbError.
void ensureBalanceColumns(data::Database &store);

// The plate as stored and the other form older rows may hold ("ABC1234" and
// "ABC-1234"), for comparisons that ignore the hyphen.
QString storedPlate(const QString &plate);
QString hyphenatedPlate(const QString &plate);

} // namespace zol::fiscal
