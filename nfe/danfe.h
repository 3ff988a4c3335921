#pragma once
// The DANFE, the printed form of an NF-e: one layout (Trel_danfe) fed from
// either source, an NF-e XML document (danfeFromXml, behind the component's
// geraPDFDANFE) or the invoice row of the invoice window (danfeFromInvoice).
//
//   // the invoice window, "Imprimir DANFE":
//   Trel_danfe rel(invoiceRow, ctx.session.companyRecord, env);
//   rel.preview(this);
//
// Every value is kept as it will be printed, except amounts (zol::Money)
// and dates, which the layout formats.

#include "common/money.h"
#include "reports/report.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include <functional>
#include <optional>

namespace NFe_Util_2G {

struct DanfeItem {
    QString codigo;          // product code (the plate, for a vehicle)
    QString descricao;       // description, and on further lines its detail
    QString ncm;
    QString cst;             // origin + situation ("020"), or origin + CSOSN
    QString cfop;
    QString unidade;
    double quantidade = 0;
    zol::Money valorUnitario;
    zol::Money valorTotal;
    zol::Money baseIcms;
    zol::Money valorIcms;
    zol::Money valorIpi;
    QString aliquotaIcms;    // as printed ("18,00"); blank when none
    QString aliquotaIpi;
};

struct DanfeDuplicata {
    QString numero;
    QDate vencimento;
    zol::Money valor;
};

struct DanfeData {
    // issuer
    QString emitenteNome;
    QStringList emitenteLinhas;     // address, phone, place, as printed under the name
    QString emitenteIE;
    QString emitenteIEST;
    QString emitenteCnpj;           // bare CNPJ (may hold letters) or CPF
    QString recebemosDe;            // name in the receipt stub's sentence

    // identification
    QString numero;                 // digits
    QString serie;                  // digits
    QString tipo;                   // "0" entry, "1" exit
    QString chave;                  // the 44 digits
    QString naturezaOperacao;
    QString protocolo;              // "number - dd/mm/yyyy hh:mm:ss"; empty when not authorised
    bool homologacao = false;       // issued in the homologation environment: no fiscal value
    // the document's status, printed across the DANFE: "DENEGADA" (use
    // denied: 110, 205, 301, 302, 303), "CANCELADA", or empty for an
    // authorised note; a production note without protocol (nor DPEC)
    // prints "SEM VALOR FISCAL"
    QString situacao;

    // recipient
    QString destNome;
    QString destDocumento;          // bare CPF or CNPJ
    QString destEndereco;
    QString destBairro;
    QString destCep;                // digits
    QString destMunicipio;
    QString destFone;
    QString destUF;
    QString destIE;
    QString destEmail;              // not printed (the e-mail window reads it)
    QDate dataEmissao;
    QDate dataSaida;
    QString horaSaida;              // "hh:mm:ss"

    // invoice ("FATURA"): a text (the payment form, or the invoice summary)
    // and the instalments
    QString fatura;
    QList<DanfeDuplicata> duplicatas;

    // tax totals
    zol::Money baseIcms, valorIcms, baseIcmsST, valorIcmsST, valorProdutos;
    zol::Money valorFrete, valorSeguro, desconto, outrasDespesas, valorIpi, valorNota;
    // approximate taxes (vTotTrib) and the destination-state share
    zol::Money valorTributos, icmsUfDestino, icmsUfRemetente, fcpUfDestino;
    // IBS and CBS of the tax reform (IBSCBSTot), printed when the note has them
    bool temIbsCbs = false;
    zol::Money baseIbsCbs, valorIbsUf, valorIbsMun, valorIbs, valorCbs;

    // transport
    QString modalidadeFrete;        // "9 - Sem Frete"
    QString transportadora, transpDocumento, transpIE, transpEndereco, transpMunicipio, transpUF;
    QString codigoAntt, placa, placaUF;
    QString volQuantidade, volEspecie, volMarca, volNumeracao, volPesoBruto, volPesoLiquido;

    QList<DanfeItem> itens;

    // ISSQN
    QString inscricaoMunicipal;
    QString valorServicos, baseIssqn, valorIssqn;   // as printed; blank when none

    QString informacoesComplementares;
    QString reservadoFisco;
};

// Where the issuer box takes its contents from.
enum class DanfeEmitente {
    DadosDoXml,              // name and address of the issuer
    Logotipo,                // the logo beside name and address
    ImpressoPersonalizado,   // left blank: the paper has the issuer printed on it
};

// What separates the item lines.
enum class DanfeSeparador { Continua, Tracejada, EmBranco, Sombreado };

struct DanfeOptions {
    DanfeEmitente emitente = DanfeEmitente::DadosDoXml;
    QImage logo;                    // null: no logo
    bool canhotoNoTopo = true;      // receipt stub at the top of page 1, else at its bottom
    bool quadroFatura = true;       // "FATURA" box
    bool quadroIssqn = true;        // "CÁLCULO DO ISSQN" box
    QString dpec;                   // DPEC registration number and date, printed instead of the protocol
    DanfeSeparador separador = DanfeSeparador::Continua;
};

// The sentence of the DANFE that sends the reader to the national portal.
extern const char *const kDanfeConsultaPortal;
// Printed across the DANFE of a homologation invoice.
extern const char *const kDanfeSemValorFiscal;

class Trel_danfe : public zol::reports::Report {
public:
    Trel_danfe(DanfeData data, DanfeOptions options, zol::reports::ReportEnvironment environment = {});
    // The invoice window's DANFE: the invoice row (NOTA_FISCAL joined with
    // its CFOP, see danfeFromInvoice) and the company record (TEP_ columns),
    // with "Logomarca.jpg" from the program folder as logo.
    Trel_danfe(const QVariantMap &invoiceRow, const QMap<QString, QString> &company,
               zol::reports::ReportEnvironment environment = {});

    const DanfeData &data() const { return data_; }
    const DanfeOptions &options() const { return options_; }

private:
    void build();

    DanfeData data_;
    DanfeOptions options_;
};

// The DANFE values of an NF-e document: an NFe, an nfeProc (with its
// authorisation protocol) or anything holding one NFe (a batch). nullopt
// with the reason in *error when the text is not an NF-e.
std::optional<DanfeData> danfeFromXml(const QByteArray &xml, QString *error = nullptr);

// The DANFE values of an invoice row: NOTA_FISCAL columns (TNF_*) with the
// CFOP's TNO_NATUREZA_OP, keyed by column name in any case, as the invoice
// window reads them; `company` holds the EMPRESA columns (TEP_RAZAOSOCIAL,
// TEP_ENDERECO, TEP_NUMERO, TEP_BAIRRO, TEP_FONE1, TEP_CIDADE, TEP_UF,
// TEP_CEP, TEP_IE), as SessionContext::companyRecord does. A column the row
// lacks throws ReportError: a misspelt column must not print as a blank box.
DanfeData danfeFromInvoice(const QVariantMap &invoiceRow, const QMap<QString, QString> &company);

// The status mark of an NF-e document (DanfeData::situacao): "DENEGADA"
// from a denial protocol, "CANCELADA" from a cancellation protocol or a
// registered cancellation event in the same text, else empty.
QString danfeSituacao(const QByteArray &xml);
// The same from an authoriser's status (cStat) alone.
QString danfeSituacao(int cStat);

// Shapes of the DANFE.
QString danfeNumero(const QString &number);        // "45" -> "000.000.045"
QString danfeDocumento(const QString &digits);     // CPF mask below 12 characters, else CNPJ mask
QString danfeChave(const QString &key);            // 11 groups of four digits
QString danfeValor(zol::Money amount);             // "1.234,56", "0,00"
// "number - dd/mm/yyyy hh:mm:ss" from a protocol and its date text
// ("2017-07-12T10:03:59..."); the number alone when there is no date.
QString danfeProtocolo(const QString &protocol, const QString &dateText);

// How geraPDFDANFE writes and shows: the folder of "[NFeId.PDF]" files
// (empty: the current folder) and the viewer of a DANFE shown on screen
// (empty: the print preview).
struct DanfeEnvironment {
    QString folder;
    std::function<void(const Trel_danfe &)> show;
    zol::reports::ReportEnvironment report;
};

} // namespace NFe_Util_2G
