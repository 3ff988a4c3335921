/*
 * Checks a parsed infNFe or infEvento element against a set of consistency rules and returns the
 * rejections found, each with a code, the reason text and a Portuguese detail. checkInvoice runs
 * the rule groups in a fixed order: key, dates, certificate, registrations, destination share,
 * totals and payment. All of them append to one Findings list, so the order of the result follows
 * that sequence. Each group reads the tree through dom helpers, and money text that is missing or
 * does not parse counts as a zero Money. Groups return early, without findings, when the data they
 * need is absent or fails the schema.
 */
#include "nfe/business_rules.h"
#include "nfe/nfe_amounts.h"
#include "nfe/xml_dom.h"

#include "common/money.h"

#include <QtCore/QRegularExpression>

#include <libxml/tree.h>

using zol::Money;

namespace NFe_Util_2G::rules {

namespace {

Money money(xmlNode *node, const char *path)
{
    // A field that is absent and a field that does not parse both become Money(). The total rules
    // therefore treat a missing tag the same as a zero value.
    return Money::fromDecimalString(dom::text(node, path)).value_or(Money());
}

QString brl(Money m)
{
    // Only the decimal point is replaced, so "10.50" becomes "10,50" for the Portuguese messages.
    return m.toDecimalString(2).replace(u'.', u',');
}

// The first child element (the situation group inside ICMS, PIS, COFINS).
xmlNode *firstElement(xmlNode *node)
{
    // Skips text and comment nodes. It returns null for a null node or for a node without element
    // children.
    for (xmlNode *c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}

// Collects violations in the order the rules add them. A rule may add the same code more than
// once, for example once per item or once per payment.
class Findings {
public:
    void add(int code, const char *reason, const QString &detail)
    {
        list << Violation{code, QString::fromUtf8(reason), detail};
    }
    QList<Violation> list;
};

// ---- access key -----------------------------------------------------------

QString keyFromFields(xmlNode *inf)
{
    xmlNode *ide = dom::child(inf, "ide");
    xmlNode *issuer = dom::child(inf, "emit");
    // The AAMM part of the key is taken from dhEmi: characters 2–3 give the two-digit year and
    // characters 5–6 the month.
    const QString dhEmi = dom::text(ide, "dhEmi");
    const QString document = dom::child(issuer, "CNPJ") ? dom::text(issuer, "CNPJ") : dom::text(issuer, "CPF");
    // CNPJ or CPF is left-padded to 14 places, serie to 3 ("1" becomes "001") and nNF to 9. cNF
    // and cDV are used as written.
    return dom::text(ide, "cUF") + dhEmi.mid(2, 2) + dhEmi.mid(5, 2) + document.rightJustified(14, u'0')
        + dom::text(ide, "mod") + dom::text(ide, "serie").rightJustified(3, u'0')
        + dom::text(ide, "nNF").rightJustified(9, u'0') + dom::text(ide, "tpEmis") + dom::text(ide, "cNF")
        + dom::text(ide, "cDV");
}

void keyRules(xmlNode *inf, Findings &f)
{
    const QString id = dom::attribute(inf, "Id");
    // Only an Id of "NFe" followed by 44 characters is compared. Any other shape adds nothing
    // here.
    if (!id.startsWith(QLatin1String("NFe")) || id.size() != 47) return;   // the schema's and the check digit's
    const QString key = id.mid(3), fields = keyFromFields(inf);
    if (key != fields)
        f.add(502, "Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos "
                   "correspondentes",
              QStringLiteral("a chave do Id (%1) difere da formada por cUF, dhEmi, emitente, mod, serie, nNF, "
                             "tpEmis, cNF e cDV da nota (%2)").arg(key, fields));
}

// ---- dates ------------------------------------------------------------------

void dateRules(xmlNode *inf, const InvoiceContext &context, Findings &f)
{
    // Without a reception time there is nothing to compare against, so no date rule runs.
    if (!context.received.isValid()) return;
    const QString text = dom::text(inf, "ide/dhEmi");
    const QDateTime issued = QDateTime::fromString(text, Qt::ISODate);
    if (!issued.isValid()) return;   // the schema's
    constexpr qint64 kTolerance = 5 * 60;   // clocks a few minutes apart
    // A negative secsTo means emission after reception. Issuing 6 minutes after reception gives
    // −360 < −300, which is rejection 703. At 4 minutes it gives −240 and passes. The 30-day test
    // only runs when the first one does not fire.
    if (issued.secsTo(context.received) < -kTolerance)
        f.add(703, "Rejeição: Data-Hora de Emissão posterior ao horário de recebimento",
              QStringLiteral("a emissão (%1) é posterior ao recebimento (%2): confira o relógio e o fuso horário "
                             "do computador").arg(text, context.received.toString(Qt::ISODate)));
    else if (issued.daysTo(context.received) > 30)
        f.add(228, "Rejeição: Data de Emissão muito atrasada",
              QStringLiteral("a emissão (%1) tem mais de 30 dias no recebimento (%2)")
                  .arg(text, context.received.toString(Qt::ISODate)));
}

// ---- state registrations ---------------------------------------------------------

void registrationRules(xmlNode *inf, Findings &f)
{
    const QString issuerUf = dom::text(inf, "emit/enderEmit/UF"), issuerIe = dom::text(inf, "emit/IE");
    // The issuer's registration is always checked, even when empty. An empty IE in SP fails the
    // 12-digit pattern.
    if (!isValidStateRegistration(issuerUf, issuerIe))
        f.add(209, "Rejeição: IE do emitente inválida",
              QStringLiteral("a inscrição estadual %1 do emitente não tem os dígitos verificadores de %2")
                  .arg(issuerIe, issuerUf));
    const QString buyerIe = dom::text(inf, "dest/IE"), buyerUf = dom::text(inf, "dest/enderDest/UF");
    // A buyer without an IE is skipped; only a filled one is checked.
    if (!buyerIe.isEmpty() && !isValidStateRegistration(buyerUf, buyerIe))
        f.add(210, "Rejeição: IE do destinatário inválida",
              QStringLiteral("a inscrição estadual %1 do destinatário não tem os dígitos verificadores de %2")
                  .arg(buyerIe, buyerUf));
}

// ---- totals ---------------------------------------------------------------------------

struct ItemSums {
    // Each field starts at Money() and accumulates over all det items.
    Money vProd, vFrete, vSeg, vDesc, vOutro, vBC, vICMS, vICMSDeson, vBCST, vST, vFCP, vFCPST, vFCPSTRet, vII,
        vIPI, vIPIDevol, vPIS, vCOFINS, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vTotTrib;
};

ItemSums sumItems(xmlNode *inf)
{
    ItemSums s;
    for (xmlNode *det : dom::children(inf, "det")) {
        xmlNode *prod = dom::child(det, "prod");
        xmlNode *tax = dom::child(det, "imposto");
        // Only items with indTot "1" count towards vProd. Freight, insurance, discount and other
        // charges are summed for every item.
        if (dom::text(prod, "indTot") == QLatin1String("1")) s.vProd += money(prod, "vProd");
        s.vFrete += money(prod, "vFrete");
        s.vSeg += money(prod, "vSeg");
        s.vDesc += money(prod, "vDesc");
        s.vOutro += money(prod, "vOutro");
        // The ICMS situation group has a different element name per case, so the first element
        // child is taken whatever its name.
        xmlNode *icms = firstElement(dom::child(tax, "ICMS"));
        s.vBC += money(icms, "vBC");
        s.vICMS += money(icms, "vICMS");
        s.vICMSDeson += money(icms, "vICMSDeson");
        s.vBCST += money(icms, "vBCST");
        s.vST += money(icms, "vICMSST");
        s.vFCP += money(icms, "vFCP");
        s.vFCPST += money(icms, "vFCPST");
        s.vFCPSTRet += money(icms, "vFCPSTRet");
        s.vII += money(tax, "II/vII");
        s.vIPI += money(tax, "IPI/IPITrib/vIPI");
        s.vIPIDevol += money(det, "impostoDevol/IPI/vIPIDevol");
        s.vPIS += money(firstElement(dom::child(tax, "PIS")), "vPIS");
        s.vCOFINS += money(firstElement(dom::child(tax, "COFINS")), "vCOFINS");
        s.vFCPUFDest += money(tax, "ICMSUFDest/vFCPUFDest");
        s.vICMSUFDest += money(tax, "ICMSUFDest/vICMSUFDest");
        s.vICMSUFRemet += money(tax, "ICMSUFDest/vICMSUFRemet");
        s.vTotTrib += money(tax, "vTotTrib");
    }
    return s;
}

void totalRules(xmlNode *inf, Findings &f)
{
    // Without ICMSTot, neither the item-sum comparisons nor the vNF check run.
    xmlNode *tot = dom::child(dom::child(inf, "total"), "ICMSTot");
    if (!tot) return;
    const ItemSums s = sumItems(inf);
    struct Sum {
        const char *field;
        Money items;
        int code;
        const char *reason;
    };
    const Sum sums[] = {
        {"vBC", s.vBC, 531, "Rejeição: Total da BC ICMS difere do somatório dos itens"},
        {"vICMS", s.vICMS, 532, "Rejeição: Total do ICMS difere do somatório dos itens"},
        {"vICMSDeson", s.vICMSDeson, 795, "Rejeição: Total do ICMS desonerado difere do somatório dos itens"},
        {"vFCPUFDest", s.vFCPUFDest, 798,
         "Rejeição: Valor total do ICMS relativo Fundo de Combate à Pobreza (FCP) da UF de destino difere do "
         "somatório do valor dos itens"},
        {"vICMSUFDest", s.vICMSUFDest, 799,
         "Rejeição: Valor total do ICMS Interestadual da UF de destino difere do somatório dos itens"},
        {"vICMSUFRemet", s.vICMSUFRemet, 800,
         "Rejeição: Valor total do ICMS Interestadual da UF do remetente difere do somatório dos itens"},
        {"vFCP", s.vFCP, 861, "Rejeição: Total do FCP difere do somatório dos itens"},
        {"vBCST", s.vBCST, 533, "Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
        {"vST", s.vST, 534, "Rejeição: Total do ICMS-ST difere do somatório dos itens"},
        {"vFCPST", s.vFCPST, 862, "Rejeição: Total do FCP ST difere do somatório dos itens"},
        {"vFCPSTRet", s.vFCPSTRet, 859,
         "Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens"},
        {"vProd", s.vProd, 564, "Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
        {"vFrete", s.vFrete, 535, "Rejeição: Total do Frete difere do somatório dos itens"},
        {"vSeg", s.vSeg, 536, "Rejeição: Total do Seguro difere do somatório dos itens"},
        {"vDesc", s.vDesc, 537, "Rejeição: Total do Desconto difere do somatório dos itens"},
        {"vII", s.vII, 601, "Rejeição: Total do II difere do somatório dos itens"},
        {"vIPI", s.vIPI, 538, "Rejeição: Total do IPI difere do somatório dos itens"},
        {"vIPIDevol", s.vIPIDevol, 863, "Rejeição: Total do IPI devolvido difere do somatório dos itens"},
        {"vPIS", s.vPIS, 602, "Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
        {"vCOFINS", s.vCOFINS, 603, "Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"},
        {"vOutro", s.vOutro, 604, "Rejeição: Total do vOutro difere do somatório dos itens"},
    };
    for (const Sum &sum : sums) {
        const Money total = money(tot, sum.field);
        // The comparison is exact, so a difference of one cent between the total and the item sum
        // already adds the finding.
        if (total != sum.items)
            f.add(sum.code, sum.reason,
                  QStringLiteral("%1 do total é %2 e a soma dos itens é %3")
                      .arg(QString::fromLatin1(sum.field), brl(total), brl(sum.items)));
    }
    // vTotTrib is only compared when the total carries the tag.
    if (dom::child(tot, "vTotTrib") && money(tot, "vTotTrib") != s.vTotTrib)
        f.add(685, "Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens",
              QStringLiteral("vTotTrib do total é %1 e a soma dos itens é %2")
                  .arg(brl(money(tot, "vTotTrib")), brl(s.vTotTrib)));

    // vNF from its parts; imports (CFOP 3xxx) are outside the rule, a new
    // vehicle's direct billing (tpOp 2) leaves out the ST
    bool import = false, directBilling = false;
    // A single item with a CFOP starting with 3 excludes the whole note from the vNF check. A
    // single item with tpOp 2 drops ST, FCP-ST and returned IPI from the expected total.
    for (xmlNode *det : dom::children(inf, "det")) {
        import = import || dom::text(det, "prod/CFOP").startsWith(u'3');
        directBilling = directBilling || dom::text(det, "prod/veicProd/tpOp") == QLatin1String("2");
    }
    if (import) return;
    TotalParts p;
    p.vProd = money(tot, "vProd");
    p.vDesc = money(tot, "vDesc");
    p.vICMSDeson = money(tot, "vICMSDeson");
    p.vST = directBilling ? Money() : money(tot, "vST");
    p.vFCPST = directBilling ? Money() : money(tot, "vFCPST");
    p.vFrete = money(tot, "vFrete");
    p.vSeg = money(tot, "vSeg");
    p.vOutro = money(tot, "vOutro");
    p.vII = money(tot, "vII");
    p.vIPI = money(tot, "vIPI");
    p.vIPIDevol = directBilling ? Money() : money(tot, "vIPIDevol");
    // vServ comes from ISSQNtot under total, not from ICMSTot.
    p.vServ = money(dom::child(inf, "total"), "ISSQNtot/vServ");
    // vNF passes when it equals the sum or the sum plus the relief. With expected 1000 and
    // vICMSDeson 50, both 1000 and 1050 are accepted.
    const Money expected = invoiceTotal(p), vNF = money(tot, "vNF");
    // the relief may be left in the total
    if (vNF != expected && vNF != expected + p.vICMSDeson)
        f.add(610, "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.",
              QStringLiteral("vNF é %1 e a soma de produtos, frete, seguro, outras despesas, IPI, ST, II e "
                             "serviços menos descontos é %2").arg(brl(vNF), brl(expected)));
}

// ---- payment -------------------------------------------------------------------------------

void paymentRules(xmlNode *inf, Findings &f)
{
    xmlNode *pag = dom::child(inf, "pag");
    // Without a pag group, no payment rule runs, including the total and change checks.
    if (!pag) return;   // the schema's
    const QString finality = dom::text(inf, "ide/finNFe");
    // Finality 3 or 4 marks notes whose payments must all be "90".
    const bool noPaymentNote = finality == QLatin1String("3") || finality == QLatin1String("4");
    Money paid;
    bool noPayment = false;
    for (xmlNode *d : dom::children(pag, "detPag")) {
        const QString code = dom::text(d, "tPag");
        const Money value = money(d, "vPag");
        // Every detPag adds to paid, including "90" entries; their value is itself checked to be
        // zero.
        paid += value;
        if (code == QLatin1String("99") && dom::text(d, "xPag").isEmpty())
            f.add(441, "Rejeição: Descrição do pagamento obrigatória para meio de pagamento 99-outros",
                  QStringLiteral("pagamento \"99 - Outros\" de %1 sem a descrição (xPag) do que foi recebido")
                      .arg(brl(value)));
        if (code == QLatin1String("90")) {
            noPayment = true;
            if (!value.isZero())
                f.add(904, "Rejeição: Informado indevidamente campo valor de pagamento",
                      QStringLiteral("pagamento \"90 - Sem pagamento\" com valor %1").arg(brl(value)));
        } else if (noPaymentNote) {
            f.add(871, "Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento",
                  QStringLiteral("nota de %1 com meio de pagamento %2: devoluções e ajustes levam \"90 - Sem "
                                 "pagamento\"").arg(finality == QLatin1String("4") ? QStringLiteral("devolução")
                                                                                   : QStringLiteral("ajuste"),
                                                    code));
        }
    }
    const Money vNF = money(inf, "total/ICMSTot/vNF");
    const bool hasChange = dom::child(pag, "vTroco") != nullptr;
    const Money change = money(pag, "vTroco");
    // A shortfall is ignored on finality 3 and 4 notes and whenever any "90" entry exists. Paying
    // 80 on a note of 100 otherwise gives 865.
    if (!noPaymentNote && !noPayment && paid < vNF)
        f.add(865, "Rejeição: Total dos pagamentos menor que o total da nota",
              QStringLiteral("os pagamentos somam %1 e a nota %2").arg(brl(paid), brl(vNF)));
    if (paid > vNF && !hasChange)
        f.add(866, "Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota",
              QStringLiteral("os pagamentos somam %1, a nota %2 e não há troco (vTroco)").arg(brl(paid), brl(vNF)));
    // A present vTroco must equal paid minus vNF exactly. Paying 120 on a note of 100 needs vTroco
    // 20,00, and paying exactly 100 needs zero.
    if (hasChange && change != paid - vNF)
        f.add(869, "Rejeição: Valor do troco incorreto",
              QStringLiteral("troco %1, mas pagamentos %2 menos a nota %3 dão %4")
                  .arg(brl(change), brl(paid), brl(vNF), brl(paid - vNF)));
}

// ---- destination-state share -------------------------------------------------------------------

void shareRules(xmlNode *inf, Findings &f)
{
    xmlNode *ide = dom::child(inf, "ide");
    // Missing idDest or indFinal text converts to 0 through toInt before carriesDestinationShare
    // decides the case.
    const bool inCase = carriesDestinationShare(dom::text(ide, "idDest").toInt(), dom::text(ide, "indFinal").toInt(),
                                                dom::text(inf, "dest/indIEDest"));
    const QString finality = dom::text(ide, "finNFe");
    // The group is only required on output notes (tpNF "1") of finality 1 or 2. Outside the case,
    // required is false, so only 695 can fire.
    const bool required = inCase && dom::text(ide, "tpNF") == QLatin1String("1")
        && (finality == QLatin1String("1") || finality == QLatin1String("2"));
    for (xmlNode *det : dom::children(inf, "det")) {
        xmlNode *tax = dom::child(det, "imposto");
        const bool present = dom::child(tax, "ICMSUFDest") != nullptr;
        const QString item = dom::attribute(det, "nItem");
        if (present && !inCase)
            f.add(695, "Rejeição: Informado indevidamente o grupo de ICMS para a UF de destino",
                  QStringLiteral("item %1: a partilha (ICMSUFDest) só vai na venda interestadual (idDest 2) a "
                                 "consumidor final (indFinal 1) não contribuinte (indIEDest 9)").arg(item));
        else if (!present && required && !dom::child(tax, "ISSQN"))
            f.add(694, "Rejeição: Não informado o grupo de ICMS para a UF de destino",
                  QStringLiteral("item %1: venda interestadual a consumidor final não contribuinte sem a partilha "
                                 "(ICMSUFDest)").arg(item));
    }
}

// ---- signing certificate --------------------------------------------------------------------------

void certificateRules(xmlNode *inf, const InvoiceContext &context, Findings &f)
{
    // The rule is skipped when no CNPJ can be read from the signer text or the issuer has no CNPJ,
    // for example an issuer with a CPF.
    const QString signerCnpj = certificateCnpj(context.signer);
    const QString issuer = dom::text(inf, "emit/CNPJ");
    if (signerCnpj.isEmpty() || issuer.isEmpty()) return;
    // Only the first eight characters, the CNPJ base, are compared, so different branches of one
    // company pass.
    if (signerCnpj.left(8) != issuer.left(8))
        f.add(213, "Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital",
              QStringLiteral("a nota foi assinada com o certificado de %1 e o emitente é o CNPJ %2")
                  .arg(context.signer, issuer));
}

// SP: 12 digits, check digits at positions 9 and 12.
bool isValidSpRegistration(const QString &ie)
{
    static const QRegularExpression twelve(QStringLiteral("^\\d{12}$"));
    // Exactly twelve digits are required, so dots, dashes or spaces make the registration invalid.
    if (!twelve.match(ie).hasMatch()) return false;
    const auto d = [&](int i) { return ie.at(i).digitValue(); };
    static const int w1[] = {1, 3, 4, 5, 6, 7, 8, 10};
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += d(i) * w1[i];
    // Taking the remainder mod 11 and then mod 10 turns a remainder of 10 into check digit 0. The
    // second sum also covers the first check digit at index 8.
    if ((sum % 11) % 10 != d(8)) return false;
    static const int w2[] = {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    sum = 0;
    for (int i = 0; i < 11; ++i) sum += d(i) * w2[i];
    return (sum % 11) % 10 == d(11);
}

} // namespace

bool isValidStateRegistration(const QString &uf, const QString &ie)
{
    // The value is trimmed and upper-cased, so "isento " is accepted as well.
    const QString value = ie.trimmed().toUpper();
    if (value == QLatin1String("ISENTO")) return true;
    if (uf.trimmed().toUpper() == QLatin1String("SP")) return isValidSpRegistration(value);
    // Any UF other than SP, an empty UF included, is accepted without a check.
    return true;
}

QString certificateCnpj(const QString &holder)
{
    // Takes the 14 characters after a colon at the end of the holder text, with trailing spaces
    // allowed. The first twelve may be letters and the last two must be digits. A suffix
    // ":ab12cd34ef5601" yields "AB12CD34EF5601".
    static const QRegularExpression cnpj(QStringLiteral(":([0-9A-Za-z]{12}\\d{2})\\s*$"));
    const auto m = cnpj.match(holder);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

QList<Violation> checkInvoice(xmlNode *infNFe, const InvoiceContext &context)
{
    Findings f;
    // A null node yields an empty list rather than a failure.
    if (!infNFe) return f.list;
    keyRules(infNFe, f);
    dateRules(infNFe, context, f);
    certificateRules(infNFe, context, f);
    registrationRules(infNFe, f);
    shareRules(infNFe, f);
    totalRules(infNFe, f);
    paymentRules(infNFe, f);
    return f.list;
}

QList<Violation> checkEvent(xmlNode *infEvento)
{
    Findings f;
    if (!infEvento) return f.list;
    const QString type = dom::text(infEvento, "tpEvento");
    // cancellation and correction letter are the issuer's events
    if (type != QLatin1String("110111") && type != QLatin1String("110110")) return f.list;
    // the authoriser's reply (retEvento) has an infEvento of its own, without author
    if (!dom::child(infEvento, "CNPJ") && !dom::child(infEvento, "CPF")) return f.list;
    const QString key = dom::text(infEvento, "chNFe");
    const QString author = dom::child(infEvento, "CNPJ") ? dom::text(infEvento, "CNPJ") : dom::text(infEvento, "CPF");
    // The issuer's CNPJ takes key positions 7–20. An author CPF of 11 digits is padded with three
    // leading zeros before the comparison. A key that is not 44 characters long is not checked.
    const QString issuer = key.mid(6, 14);
    if (key.size() == 44 && author.rightJustified(14, u'0') != issuer)
        f.add(574, "Rejeição: O autor do evento diverge do emissor da NF-e",
              QStringLiteral("o evento é de %1 e a chave %2 é do emitente %3").arg(author, key, issuer));
    return f.list;
}

} // namespace NFe_Util_2G::rules
