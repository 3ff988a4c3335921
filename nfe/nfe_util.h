#pragma once
// The NF-e component (electronic invoice, layout 4.00, model 55).
//
// util builds each group of the NF-e from typed values and returns its XML
// text; NFe310 joins the groups into the unsigned document; CriaChaveNFe2G
// makes the 44-digit access key; AssinaXML applies the enveloped XML
// signature with the store's A1 certificate; PegaNomeCertificado reads the
// certificate's holder name; IdentaXML indents XML for display.
//
// Conventions: operations with a status return it as an int (see Status);
// out-arguments are texts. Money values (zol::Money, four decimals) are
// written with the decimals the layout asks for. Texts are written as given
// except that blanks are trimmed and runs of blanks and line breaks become
// one blank (the layout forbids line breaks and edge blanks); optional
// elements whose value is empty are left out. Group arguments are XML texts
// produced by the other builders (or empty) and are inserted as they are.
// docs/nfe.md lists every argument.

#include "common/money.h"
#include "nfe/nfe_amounts.h"
#include "nfe/webservice_settings.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace NFe_Util_2G {

enum Status : int {
    // certificate (PegaNomeCertificado; also returned by AssinaXML)
    CertificateRead = 5401,            // below 5403: the certificate can be used
    CertificateNotConfigured = 5403,
    CertificateFileMissing = 5404,
    CertificateWrongPassword = 5405,
    CertificateUnusable = 5406,        // not PKCS#12, no RSA key, cipher not available
    CertificateExpired = 5407,
    CertificateNotYetValid = 5408,
    CertificateOtherHolder = 5409,     // the file holds another holder's certificate
    // signature (AssinaXML)
    XmlSigned = 5301,
    XmlToSignUnreadable = 5302,
    SignedElementMissing = 5303,       // element to sign absent or without Id
    SigningFailed = 5304,
    // access key (CriaChaveNFe2G)
    KeyCreated = 5601,
    KeyArgumentInvalid = 5602,
    // IdentaXML
    XmlReadable = 7310,
    XmlNotReadable = 7311,

    // ---- SEFAZ web services: the call itself failed ---------------------
    // Every status of 1000 and above means the authoriser's answer was not
    // obtained (the certificate and signature statuses above included);
    // below 1000 it is the authoriser's own cStat. The result text says what
    // happened and what to do.
    WsServiceUnavailable = 1001,   // web service name, service or address not usable
    WsArgumentInvalid = 1002,      // a value cannot go into the message; nothing was sent
    WsConnectFailed = 1003,        // name not resolved, connection refused, no network
    WsServerNotTrusted = 1004,     // the server's certificate is not of the configured authorities
    WsTlsFailed = 1005,            // TLS failed: the store's certificate refused, CA file unreadable...
    WsTimeout = 1006,              // no connection or no whole reply in time
    WsConnectionClosed = 1007,     // the server closed the connection before a whole reply
    WsHttpError = 1008,            // HTTP status other than 200 (a SOAP fault, usually)
    WsReplyUnreadable = 1009,      // not XML, not the expected message, or about another document
    WsTransportFailed = 1010,      // any other failure of the transfer
};

// The store's A1 certificate: a PKCS#12 file (.pfx/.p12) and its password,
// [Certificado] Arquivo and Senha of Path.ini. The password is only used to
// open the file: no message or log ever contains it.
struct CertificateSettings {
    QString file;
    QString password;
};

// DANFE and e-mail: how geraPDFDANFE writes and shows (nfe/danfe.h).
struct DanfeEnvironment;

class util {
public:
    // Groups, key, signature, indenting, DANFE and e-mail. The program makes
    // the component with nfe::makeUtil (nfe/util_factory.h), which also
    // gives it the web-service settings; one made here refuses the
    // web-service calls (WsServiceUnavailable).
    explicit util(CertificateSettings certificate = {});

    // ---- access key ----------------------------------------------------
    // All inputs are decimal texts but the CNPJ: state code (2 digits), year
    // and month of the emission (2 digits each), issuer CNPJ (14 characters,
    // masked or bare, whose first twelve may be letters in either case, or a
    // CPF of 11 digits that the key pads with zeros), model, series (up to 3 digits),
    // invoice number (up to 9), emission type (1 digit). `palavraFixa` is
    // accepted for callers of the historical interface and not used.
    // KeyCreated: cNF = 8-digit random code (never equal to the number),
    // cDV = check digit, chave = the 44 characters. KeyArgumentInvalid: outputs
    // empty, msgResultado says which value is wrong.
    int CriaChaveNFe2G(const QString &cUF, const QString &ano, const QString &mes, const QString &cnpj,
                       const QString &modelo, const QString &serie, const QString &numero,
                       const QString &tpEmis, const QString &palavraFixa,
                       QString &msgResultado, QString &cNF, QString &cDV, QString &chave);

    // ---- groups --------------------------------------------------------
    // <ide>. verProc (the issuing application) gets the program's version
    // appended unless it already ends in a version number ("NFe_Util_2G"
    // becomes "NFe_Util_2G 1.52"). NFref is the group made by NFeRef.
    QString identificador400(int cUF, const QString &cNF, const QString &natOp, int mod, int serie, int nNF,
                             const QString &dhEmi, const QString &dhSaiEnt, const QString &tpNF, int idDest,
                             const QString &cMunFG, const QString &NFref, const QString &tpImp,
                             const QString &tpEmis, const QString &cDV, int tpAmb, const QString &finNFe,
                             int indFinal, int indPres, int procEmi, const QString &verProc,
                             const QString &dhCont, const QString &xJust);
    // <NFref><refNFe> of a referenced NF-e key.
    QString NFeRef(const QString &refNFe);
    // <emit>
    QString emitente2G(const QString &CNPJ, const QString &CPF, const QString &xNome, const QString &xFant,
                       const QString &xLgr, const QString &nro, const QString &xCpl, const QString &xBairro,
                       const QString &cMun, const QString &xMun, const QString &UF, const QString &CEP,
                       const QString &cPais, const QString &xPais, const QString &fone, const QString &IE,
                       const QString &IEST, const QString &IM, const QString &CNAE, const QString &CRT);
    // <dest>: CNPJ when given, else CPF, else the foreign id.
    QString destinatario310(const QString &CNPJ, const QString &CPF, const QString &idEstrangeiro,
                            const QString &xNome, const QString &xLgr, const QString &nro, const QString &xCpl,
                            const QString &xBairro, const QString &cMun, const QString &xMun, const QString &UF,
                            const QString &CEP, const QString &cPais, const QString &xPais, const QString &fone,
                            const QString &indIEDest, const QString &IE, const QString &ISUF, const QString &IM,
                            const QString &email);
    // <prod>. An empty cEAN/cEANTrib is written "SEM GTIN". DI and
    // detExport are group texts; nFCI "0" or empty means none;
    // produtoEspecifico is a veicProd/med/arma/comb/nRECOPI group text.
    QString produtoNT2015003(const QString &cProd, const QString &cEAN, const QString &xProd, const QString &NCM,
                             const QString &NVE, const QString &CEST, const QString &EXTIPI, const QString &CFOP,
                             const QString &uCom, const QString &qCom, double vUnCom, zol::Money vProd,
                             const QString &cEANTrib, const QString &uTrib, const QString &qTrib, double vUnTrib,
                             zol::Money vFrete, zol::Money vSeg, zol::Money vDesc, zol::Money vOutro, int indTot,
                             const QString &DI, const QString &detExport, const QString &xPed,
                             const QString &nItemPed, const QString &nFCI, const QString &produtoEspecifico);
    // <ICMS>: the group of the situation code CST (00, 10, 20, 30, 40, 41,
    // 50, 51, 60, 70, 90; CST 10 or 90 with UFST filled gives ICMSPart).
    // pBC is the percentage of the value that forms the base: where the
    // group has a base reduction (20, 51, 70, 90, Part) pRedBC = 100 - pBC
    // (no reduction when pBC is 0). Optional sub-groups (FCP, FCP-ST,
    // relief, deferral, retained ST) are written when their values are not 0.
    QString icms400(const QString &orig, const QString &CST, int modBC, zol::Money pBC, zol::Money vBC,
                    zol::Money pICMS, zol::Money vICMS, zol::Money vBCFCP, zol::Money pFCP, zol::Money vFCP,
                    int modBCST, zol::Money pMVAST, zol::Money pRedBCST, zol::Money vBCST, zol::Money pICMSST,
                    zol::Money vICMSST, zol::Money vBCFCPST, zol::Money pFCPST, zol::Money vFCPST,
                    const QString &UFST, zol::Money pBCOp, zol::Money vICMSDeson, int motDesICMS,
                    zol::Money vICMSSTDeson, int motDesICMSST, zol::Money vICMSOp, zol::Money pDif,
                    zol::Money vICMSDif, zol::Money vBCSTRet, zol::Money pST, zol::Money vICMSSubstituto,
                    zol::Money vICMSSTRet, zol::Money vBCFCPSTRet, zol::Money pFCPSTRet, zol::Money vFCPSTRet,
                    int indDeduzDeson);
    // <PIS>/<COFINS>: the group follows the situation code (01-02 rate,
    // 03 quantity, 04-09 not taxed, 49-99 other; "other" uses the quantity
    // form when qBCProd is not 0).
    QString PIS(const QString &CST, zol::Money vBC, zol::Money pPIS, zol::Money vPIS, zol::Money qBCProd,
                zol::Money vAliqProd);
    QString COFINS(const QString &CST, zol::Money vBC, zol::Money pCOFINS, zol::Money vCOFINS,
                   zol::Money qBCProd, zol::Money vAliqProd);
    // <ICMSUFDest>: destination-state share of an interstate sale to a final
    // consumer. The FCP fields are written when pFCPUFDest is not 0. The
    // amounts are written as zol::Money::fromDouble(value) is, so the same
    // doubles given to totalICMS400 print the same cents.
    QString ICMSUFDest(double vBCUFDest, double pFCPUFDest, double pICMSUFDest, double pICMSInter,
                       double pICMSInterPart, double vFCPUFDest, double vICMSUFDest, double vICMSUFRemet);
    // The same from a share worked out once (destinationShare,
    // nfe/nfe_amounts.h), whose amounts also go into totalICMS400.
    QString ICMSUFDest(const DestinationShare &share);
    // <imposto> from its groups; IBSCBS (the reform's group, last in
    // <imposto>) is optional.
    QString impostoNT2015003(const QString &vTotTrib, const QString &ICMS, const QString &IPI, const QString &II,
                             const QString &PIS, const QString &PISST, const QString &COFINS,
                             const QString &COFINSST, const QString &ISSQN, const QString &ICMSUFDest,
                             const QString &IBSCBS = {});
    // <IBSCBS> of an item (type TTribNFe of the reform's layout): CST (3
    // digits) and cClassTrib (6 digits) of the operation, then gIBSCBS with
    // the base, the state and municipal IBS, vIBS and the CBS of taxes
    // worked out by reformTaxes (nfe/nfe_amounts.h). Empty CST: no group.
    QString IBSCBS(const QString &CST, const QString &cClassTrib, const ReformTaxes &taxes);
    // <IBSCBSTot> of the invoice from the totals of its items (reformTotals);
    // deferral, returned tax and presumed credit 0.
    QString IBSCBSTot(const ReformTaxes &totals);
    // <det nItem=...>
    QString detalhe(int nItem, const QString &prod, const QString &imposto, const QString &infAdProd);
    // <ICMSTot>. The four 4.00 amounts come as decimal texts.
    QString totalICMS400(zol::Money vBC, zol::Money vICMS, zol::Money vBCST, zol::Money vST, zol::Money vProd,
                         zol::Money vFrete, zol::Money vSeg, zol::Money vDesc, zol::Money vII, zol::Money vIPI,
                         zol::Money vPIS, zol::Money vCOFINS, zol::Money vOutro, zol::Money vNF,
                         zol::Money vTotTrib, zol::Money vICMSDeson, zol::Money vICMSUFDest,
                         zol::Money vICMSUFRemet, zol::Money vFCPUFDest, const QString &vFCP,
                         const QString &vFCPST, const QString &vFCPSTRet, const QString &vIPIDevol);
    // <total>; IBSCBSTot (the reform's totals) is optional.
    QString total(const QString &ICMSTot, const QString &ISSQNtot, const QString &retTrib,
                  const QString &IBSCBSTot = {});
    // <transporta> (empty when every value is empty)
    QString transporta(const QString &CNPJ, const QString &CPF, const QString &xNome, const QString &IE,
                       const QString &xEnder, const QString &xMun, const QString &UF);
    // <transp>
    QString transportador2G(const QString &modFrete, const QString &transporta, const QString &retTransp,
                            const QString &veicTransp, const QString &reboque, const QString &vagao,
                            const QString &balsa, const QString &vol);
    // <pag> from its <detPag> groups.
    QString pagamento400(const QString &detPag, const QString &vTroco);
    // The <detPag> groups of what was really received or paid: one per
    // payment code (paymentCode of each line's kind), "others" (99) with its
    // description; cards and PIX with their card group. A return or
    // adjustment (finNFe 4 or 3) is "no payment": tPag 90, vPag 0.00.
    QString detPagamento(const QList<PaymentLine> &linhas, const QString &finNFe);
    // <infAdic> (empty when every value is empty)
    QString infAdic2G(const QString &infAdFisco, const QString &infCpl, const QString &obsCont,
                      const QString &obsFisco, const QString &procRef);

    // ---- document ------------------------------------------------------
    // The unsigned <NFe> (no XML declaration); chave with or without the
    // "NFe" prefix.
    QString NFe310(const QString &versao, const QString &chave, const QString &ide, const QString &emitente,
                   const QString &avulsa, const QString &dest, const QString &retirada, const QString &entrega,
                   const QString &det, const QString &total, const QString &transp, const QString &cobr,
                   const QString &pag, const QString &infAdic, const QString &exporta, const QString &compra,
                   const QString &cana, QString infRespTec);

    // ---- certificate and signature --------------------------------------
    // Holder name (subject common name) of the configured certificate.
    // CertificateRead, or a certificate status with msgResultado telling the
    // user what to do.
    int PegaNomeCertificado(QString &nome, QString &msgResultado);
    // Signs the first element named tagAssinar ("infNFe", "infEvento",
    // "infInut") with an enveloped XML signature placed after it in its
    // parent (RSA-SHA1, SHA-1 digest, inclusive C14N, the certificate alone
    // in X509Data; no line feeds, base64 on one line). certificado: the
    // holder name the store registered; when not empty it must be the
    // certificate's. XmlSigned, or a signature/certificate status.
    int AssinaXML(const QString &xml, const QString &tagAssinar, const QString &certificado,
                  QString &xmlAssinado, QString &msgResultado);

    // ---- display -------------------------------------------------------
    // XmlReadable with the indented text, or XmlNotReadable with the text
    // unchanged. Only for display: indenting a signed document breaks it.
    int IdentaXML(const QString &xml, QString &xmlIdentado);

    // ---- DANFE and e-mail (nfe/danfe.h, nfe/email.h) ----------------------
    // The same, with the parser's reason in msgResultado when the text is
    // not readable.
    int IdentaXML(const QString &xml, QString &xmlIdentado, QString &msgResultado);
    // The DANFE of an NF-e document as a PDF file or on screen.
    //   logo: "" issuer data from the XML; a JPEG file: that logo beside the
    //     issuer data (a file that cannot be read leaves the logo out and
    //     says so in msgResultado); "[SEM DADOS EMITENTE]": the issuer box
    //     left blank for paper with the issuer printed on it.
    //   canhoto "S" receipt stub at the top, "I" at the bottom; fatura and
    //   issqn "S"/"N" print those boxes; dpec: registration number and date
    //   of a DPEC, printed instead of the protocol; separador between item
    //   lines: "L" continuous, "T" dashed, "B" blank, "Z" shaded.
    //   saida: "" shows the DANFE (DanfeShown); otherwise the PDF file to
    //   write (DanfeWritten), where "[NFeId.PDF]" stands for "NFe" + key +
    //   ".pdf"; a relative name goes to the environment's folder.
    int geraPDFDANFE(const QString &xml, const QString &logo, const QString &canhoto, const QString &fatura,
                     const QString &issqn, const QString &dpec, const QString &separador, const QString &saida,
                     QString &msgResultado);
    int geraPDFDANFE(const QString &xml, const QString &logo, const QString &canhoto, const QString &fatura,
                     const QString &issqn, const QString &dpec, const QString &separador, const QString &saida,
                     QString &msgResultado, const DanfeEnvironment &ambiente);
    // Sends an e-mail through an SMTP server. Recipients and BCC are lists
    // separated by ";" or ","; BCC addresses receive the message but appear
    // in no header. anexos: file paths separated by ";". ssl "1": TLS
    // required (implicit on port 465, STARTTLS on any other port); "0": the
    // connection is upgraded with STARTTLS when the server offers it. html
    // "1": the body is HTML. confirmacaoLeitura "1": asks the recipient's
    // program for a read receipt. EmailSent, or a failure status with the
    // reason in msgResultado (which never contains the password).
    int EnvEmail(const QString &emailRemetente, const QString &nomeRemetente, const QString &destinatarios,
                 const QString &cco, const QString &assunto, const QString &mensagem, const QString &anexos,
                 const QString &servidorSmtp, const QString &porta, const QString &ssl, const QString &usuario,
                 const QString &senha, const QString &html, const QString &confirmacaoLeitura,
                 QString &msgResultado);

private:
    CertificateSettings certificate_;

    // ==== SEFAZ web services (NF-e 4.00) ==================================
    // Each operation is one SOAP 1.2 call over mutual TLS (the store's A1
    // certificate) to the authoriser named by siglaWS: "SP" (also "SP3") or
    // "SVC-AN"; an NF-e issued in SVC-AN contingency (tpEmis 6) goes to
    // SVC-AN whatever the name. tpAmb is the environment (1 production,
    // 2 homologation). versao names the layout the caller has in mind: the
    // services of layout 4.00 are used whatever it says, the earlier ones
    // having been shut down. certificado is the holder registered for the
    // store (checked as AssinaXML does; empty: not checked).
    //
    // Every operation fills msgDados (the message sent, inside nfeDadosMsg),
    // msgRetWS (the reply as it came) and msgResultado ("cStat - xMotivo",
    // or what went wrong). The status is the authoriser's cStat, or 1000 and
    // above when the call itself failed (Status). Addresses, CA bundle and
    // timeouts come from the WebServiceSettings. docs/nfe.md has the details.
public:
    util(CertificateSettings certificate, WebServiceSettings webServices);

    // Signs the NF-e (infNFe) and sends it as a one-invoice batch
    // (enviNFe, asynchronous). Returns the signed NF-e (empty when signing
    // failed). cStat 103: nRec is the batch receipt, dhRecbto when it was
    // received and tMed the average processing time in seconds.
    QString EnviaNFe2G(const QString &siglaWS, const QString &nfe, const QString &certificado,
                       const QString &versao, QString &msgDados, QString &msgRetWS, int &cStat,
                       QString &msgResultado, QString &nRec, QString &dhRecbto, QString &tMed);

    // Result of the batch of nRec for the signed NF-e EnviaNFe2G returned.
    // cStat is the invoice's: 100 (or 150) authorised, 110/301/302/303
    // denied — these return the nfeProc (the NF-e with its protNFe) with
    // nProt and dhRecbto; any other invoice rejection returns no document.
    // When the batch itself has no result the batch's cStat comes back:
    // 105 still processing (ask again), 106 batch not found...
    // chNFe, digVal, xMotivo, verAplic and xMsg are those of the protocol.
    // The query goes to the environment of the NF-e's own tpAmb (where it
    // was sent); tpAmb is used only when the NF-e has none.
    QString BuscaNFe2G(const QString &siglaWS, int tpAmb, const QString &nfeAssinada, const QString &nRec,
                       const QString &certificado, const QString &versao, QString &msgDados, QString &msgRetWS,
                       int &cStat, QString &msgResultado, QString &nProt, QString &dhRecbto, QString &chNFe,
                       QString &digVal, QString &xMotivo, QString &verAplic, QString &xMsg);

    // Situation of the NF-e of key chNFe at the authoriser: 100 authorised,
    // 101 cancelled, 110/301/302 denied, 217 unknown... nProt and dhRecbto
    // are those of its authorisation (or denial); msgResultado also lists
    // the events registered for it.
    int consultaNF2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                     QString &msgDados, QString &msgRetWS, QString &msgResultado, const QString &chNFe,
                     QString &nProt, QString &dhRecbto, QString &xMotivo);
    // The same, also giving what the authoriser holds of the key, to record
    // it after a lost reply: protNFe, its authorisation or denial protocol
    // (empty when none; nfe::joinNfeProc makes the nfeProc with it), and
    // eventos, the procEventoNFe of each event registered (cancellation,
    // correction letters), each as SEFAZ sent it.
    int consultaNF2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                     QString &msgDados, QString &msgRetWS, QString &msgResultado, const QString &chNFe,
                     QString &nProt, QString &dhRecbto, QString &xMotivo, QString &protNFe, QStringList &eventos);

    // Cancellation event (110111, sequence 1) of the authorised NF-e chNFe
    // with its authorisation protocol nProt and the reason xJust (15-255
    // characters). dhEvento: "yyyy-mm-dd hh:mm:ss" (any blanks or "T"
    // between, optionally with the UTC offset; the machine's standard offset
    // otherwise), empty for now. cStat 135 or 155 (late): the NF-e is
    // cancelled; returns the procEventoNFe (signed event and the authoriser's
    // retEvento) with nProtEvento and dhRegEvento. 136 (registered but not
    // linked to the NF-e): the procEventoNFe comes back too, but the NF-e is
    // not cancelled at the authoriser (docs/nfe.md). idEvento is the event's Id.
    QString CancelaNFEvento(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                            QString &msgDados, QString &msgRetWS, int &cStat, QString &msgResultado,
                            const QString &chNFe, const QString &nProt, const QString &xJust,
                            const QString &dhEvento, QString &nProtEvento, QString &dhRegEvento,
                            QString &idEvento, QString &xMotivo, QString &verAplic);

    // Correction letter (CC-e, event 110110) number nSeqEvento (1 to 20;
    // each replaces the previous and must repeat every correction) with
    // xCorrecao (15-1000 characters). indAcentuacao 1 writes the event
    // description and the fixed conditions of use with accents, 0 without.
    // dhEvento as for CancelaNFEvento. cStat 135: returns the procEventoNFe.
    QString EnviaCCe2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                       QString &msgDados, QString &msgRetWS, int &cStat, QString &msgResultado,
                       const QString &chNFe, const QString &xCorrecao, int indAcentuacao, int nSeqEvento,
                       const QString &dhEvento, QString &nProt, QString &dhRegEvento, QString &idEvento,
                       QString &xMotivo, QString &verAplic);

    // Voids the unused numbers nNFIni..nNFFin of a series: cUF the issuer
    // state's code (35), ano two digits, CNPJ of the issuer, mod 55, serie,
    // xJust 15-255 characters. cStat 102: returns the ProcInutNFe (signed
    // request and retInutNFe) with nProt and dhRecbto. idInut is the Id
    // "ID" + cUF + ano + CNPJ + mod + serie(3) + nNFIni(9) + nNFFin(9).
    QString InutilizaNroNF2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                             QString &msgDados, QString &msgRetWS, int &cStat, QString &msgResultado,
                             const QString &cUF, const QString &ano, const QString &CNPJ, const QString &mod,
                             const QString &serie, const QString &nNFIni, const QString &nNFFin,
                             const QString &xJust, QString &nProt, QString &dhRecbto, QString &idInut,
                             QString &xMotivo, QString &verAplic);

    // Status of the authoriser's services: 107 in operation, 108/109
    // stopped. tMed: average time in seconds; xObs: the authoriser's note.
    int StatusServico2G(const QString &siglaWS, int tpAmb, const QString &certificado, const QString &versao,
                        QString &msgDados, QString &msgRetWS, QString &msgResultado, QString &tMed,
                        QString &dhRecbto, QString &xObs);

private:
    // Set only by the constructor that takes them (nfe::makeUtil): a
    // component made without them refuses every web-service call rather
    // than use built-in addresses and authorities behind the settings' back.
    std::optional<WebServiceSettings> webServices_;
};

// ---- DANFE and e-mail: status codes of geraPDFDANFE and EnvEmail ----------
enum DanfeEmailStatus : int {
    DanfeShown = 7900,                 // shown on screen
    DanfeWritten = 7901,               // PDF file written
    DanfeXmlInvalid = 7902,            // the text is no readable NF-e
    DanfeNotWritten = 7903,            // the PDF file cannot be written
    DanfeOptionInvalid = 7904,         // an option with a value it cannot have
    EmailSent = 7100,
    EmailInvalid = 7101,               // sender, recipient, server or attachment missing or wrong
    EmailConnectionFailed = 7102,      // server not found or not answering
    EmailSecurityFailed = 7103,        // SSL/TLS refused or the server's certificate not trusted
    EmailLoginRefused = 7104,          // user or password refused
    EmailRefused = 7105,               // the server refused the sender, a recipient or the message
    EmailFailed = 7106,                // any other failure
};

} // namespace NFe_Util_2G
