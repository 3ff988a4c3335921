// The group builders of util: each returns the XML text of one NF-e group
// in the element order of the 4.00 layout.

#include "nfe/nfe_util.h"
#include "nfe/xml_text.h"

#include <QtCore/QRegularExpression>

using zol::Money;

namespace NFe_Util_2G {

using namespace xml;

namespace {

// Written as cEAN or cEANTrib when the caller gives no product code, because the element cannot be
// left out.
const QString kNoGtin = QStringLiteral("SEM GTIN");

// Decimal text of an integer, used for every integer-valued element below.
QString num(int value)
{
    return QString::number(value);
}

// A state registration: "ISENTO" or its digits.
QString stateRegistration(const QString &ie)
{
    // The comparison comes after uppercasing, so "isento" or "Isento" is kept as "ISENTO", while
    // any other value goes through digits.
    const QString upper = clean(ie).toUpper();
    return upper == QLatin1String("ISENTO") ? upper : digits(upper);
}

// The issuing application and its version.
QString processVersion(const QString &given)
{
    // If the cleaned text ends in a dotted number such as "Loja 2.1", it is kept and cut to 20
    // characters. A lone "Loja 5" does not match, because the pattern needs at least one dot
    // followed by digits.
    static const QRegularExpression endsInVersion(QStringLiteral("\\d+(\\.\\d+)+$"));
    QString text = clean(given);
    // When no application name is given, the library's own name is used and the build version is
    // appended below.
    if (text.isEmpty()) text = QStringLiteral("NFe_Util_2G");
    if (endsInVersion.match(text).hasMatch()) return text.left(20);
    const QString version = QStringLiteral(" " ZOL_VERSION);
    // The name is cut so that name plus " " plus ZOL_VERSION stays within 20 characters. With a
    // 6-character version text, at most 14 characters of the name are kept.
    return text.left(20 - version.size()) + version;
}

// The ICMS group of one situation code.
class IcmsWriter {
public:
    // Shared by the helpers and by icms400, which also writes the elements peculiar to each code
    // straight onto it.
    Writer w;

    void head(const QString &orig, const QString &cst)
    {
        w.el("orig", orig).el("CST", cst);
    }
    // Written unconditionally, zero amounts included.
    void base(int modBC, Money vBC, Money pICMS, Money vICMS)
    {
        w.el("modBC", num(modBC)).el("vBC", amount(vBC)).el("pICMS", rate(pICMS)).el("vICMS", amount(vICMS));
    }
    // The whole FCP run is dropped when its rate is zero. withBase is false only for CST 00, whose
    // group carries no vBCFCP.
    void fcp(bool withBase, Money vBCFCP, Money pFCP, Money vFCP)
    {
        if (pFCP.isZero()) return;
        if (withBase) w.el("vBCFCP", amount(vBCFCP));
        w.el("pFCP", rate(pFCP)).el("vFCP", amount(vFCP));
    }
    // The MVA and base-reduction rates are optional and skipped at zero. The mode, base, rate and
    // value are always written.
    void st(int modBCST, Money pMVAST, Money pRedBCST, Money vBCST, Money pICMSST, Money vICMSST)
    {
        w.el("modBCST", num(modBCST));
        if (!pMVAST.isZero()) w.el("pMVAST", rate(pMVAST));
        if (!pRedBCST.isZero()) w.el("pRedBCST", rate(pRedBCST));
        w.el("vBCST", amount(vBCST)).el("pICMSST", rate(pICMSST)).el("vICMSST", amount(vICMSST));
    }
    // Like fcp: the run is omitted when the FCP-ST rate is zero, whatever the base and value hold.
    void fcpst(Money vBCFCPST, Money pFCPST, Money vFCPST)
    {
        if (pFCPST.isZero()) return;
        w.el("vBCFCPST", amount(vBCFCPST)).el("pFCPST", rate(pFCPST)).el("vFCPST", amount(vFCPST));
    }
    // The motive and indDeduzDeson travel only with a non-zero relieved amount. When vICMSDeson is
    // zero, neither is written even if it was given.
    void relief(Money vICMSDeson, int motDesICMS, int indDeduzDeson)
    {
        if (vICMSDeson.isZero()) return;
        w.el("vICMSDeson", amount(vICMSDeson)).el("motDesICMS", num(motDesICMS))
            .el("indDeduzDeson", num(indDeduzDeson));
    }
    // The ST counterpart of relief, keyed on vICMSSTDeson being non-zero.
    void stRelief(Money vICMSSTDeson, int motDesICMSST)
    {
        if (vICMSSTDeson.isZero()) return;
        w.el("vICMSSTDeson", amount(vICMSSTDeson)).el("motDesICMSST", num(motDesICMSST));
    }
};

} // namespace

// Builds the ide group from ready-made values. The caller must already have formatted dates, codes
// and the check digit, since these strings are written as given.
QString util::identificador400(int cUF, const QString &cNF, const QString &natOp, int mod, int serie, int nNF,
                               const QString &dhEmi, const QString &dhSaiEnt, const QString &tpNF, int idDest,
                               const QString &cMunFG, const QString &NFref, const QString &tpImp,
                               const QString &tpEmis, const QString &cDV, int tpAmb, const QString &finNFe,
                               int indFinal, int indPres, int procEmi, const QString &verProc,
                               const QString &dhCont, const QString &xJust)
{
    Writer w;
    w.open("ide")
        .el("cUF", num(cUF))
        .el("cNF", cNF)
        .el("natOp", natOp)
        .el("mod", num(mod))
        .el("serie", num(serie))
        .el("nNF", num(nNF))
        .el("dhEmi", dhEmi)
        .opt("dhSaiEnt", dhSaiEnt)
        .el("tpNF", tpNF)
        .el("idDest", num(idDest))
        .el("cMunFG", digits(cMunFG))
        .el("tpImp", tpImp)
        .el("tpEmis", tpEmis)
        .el("cDV", cDV)
        .el("tpAmb", num(tpAmb))
        .el("finNFe", finNFe)
        .el("indFinal", num(indFinal))
        .el("indPres", num(indPres))
        .el("procEmi", num(procEmi))
        .el("verProc", processVersion(verProc));
    // The contingency pair is written together as soon as either has text, so both elements appear
    // even if only one was filled.
    if (!clean(dhCont).isEmpty() || !clean(xJust).isEmpty()) w.el("dhCont", dhCont).el("xJust", xJust);
    // NFref is pre-built XML (see NFeRef) placed raw as the last child of ide.
    return w.raw(NFref).close("ide").take();
}

// Wraps one referenced key. lettersAndDigits keeps letters, so a key passed with an "NFe" prefix
// keeps it.
QString util::NFeRef(const QString &refNFe)
{
    return Writer().open("NFref").el("refNFe", lettersAndDigits(refNFe)).close("NFref").take();
}

QString util::emitente2G(const QString &CNPJ, const QString &CPF, const QString &xNome, const QString &xFant,
                         const QString &xLgr, const QString &nro, const QString &xCpl, const QString &xBairro,
                         const QString &cMun, const QString &xMun, const QString &UF, const QString &CEP,
                         const QString &cPais, const QString &xPais, const QString &fone, const QString &IE,
                         const QString &IEST, const QString &IM, const QString &CNAE, const QString &CRT)
{
    Writer w;
    w.open("emit");
    // CNPJ wins whenever it has any letter or digit left after filtering. Otherwise CPF is
    // written, even if it is empty too.
    if (!lettersAndDigits(CNPJ).isEmpty()) w.el("CNPJ", lettersAndDigits(CNPJ));
    else w.el("CPF", digits(CPF));
    w.el("xNome", xNome)
        .opt("xFant", xFant)
        .open("enderEmit")
        .el("xLgr", xLgr)
        .el("nro", nro)
        .opt("xCpl", xCpl)
        .el("xBairro", xBairro)
        .el("cMun", digits(cMun))
        .el("xMun", xMun)
        .el("UF", UF.toUpper())
        .el("CEP", digits(CEP))
        .opt("cPais", digits(cPais))
        .opt("xPais", xPais)
        .opt("fone", digits(fone))
        .close("enderEmit")
        .el("IE", stateRegistration(IE))
        .opt("IEST", digits(IEST));
    // CNAE is only considered when IM has text, so a CNAE given without IM is dropped.
    if (!clean(IM).isEmpty()) w.el("IM", IM).opt("CNAE", digits(CNAE));
    return w.el("CRT", CRT).close("emit").take();
}

// Builds the recipient group. The identifier is chosen in order CNPJ, then CPF, then
// idEstrangeiro, and the last is written even when empty.
QString util::destinatario310(const QString &CNPJ, const QString &CPF, const QString &idEstrangeiro,
                              const QString &xNome, const QString &xLgr, const QString &nro, const QString &xCpl,
                              const QString &xBairro, const QString &cMun, const QString &xMun, const QString &UF,
                              const QString &CEP, const QString &cPais, const QString &xPais, const QString &fone,
                              const QString &indIEDest, const QString &IE, const QString &ISUF, const QString &IM,
                              const QString &email)
{
    Writer w;
    w.open("dest");
    if (!lettersAndDigits(CNPJ).isEmpty()) w.el("CNPJ", lettersAndDigits(CNPJ));
    else if (!digits(CPF).isEmpty()) w.el("CPF", digits(CPF));
    else w.el("idEstrangeiro", idEstrangeiro);
    w.opt("xNome", xNome);
    // The address block appears if any of these five fields has text. A recipient with only UF or
    // CEP filled gets no enderDest.
    const bool hasAddress = !(clean(xLgr) + clean(nro) + clean(xBairro) + clean(cMun) + clean(xMun)).isEmpty();
    if (hasAddress) {
        w.open("enderDest")
            .el("xLgr", xLgr)
            .el("nro", nro)
            .opt("xCpl", xCpl)
            .el("xBairro", xBairro)
            .el("cMun", digits(cMun))
            .el("xMun", xMun)
            .el("UF", UF.toUpper())
            .opt("CEP", digits(CEP))
            .opt("cPais", digits(cPais))
            .opt("xPais", xPais)
            .opt("fone", digits(fone))
            .close("enderDest");
    }
    w.el("indIEDest", indIEDest);
    // An exempt recipient has no registration to send (indIEDest 2).
    const QString ie = stateRegistration(IE);
    // Any other value, including an empty one, goes through opt.
    if (ie != QLatin1String("ISENTO")) w.opt("IE", ie);
    return w.opt("ISUF", digits(ISUF)).opt("IM", IM).opt("email", email).close("dest").take();
}

// Builds prod. Quantities stay text and are formatted to four decimals, unit prices are doubles,
// and amounts are Money.
QString util::produtoNT2015003(const QString &cProd, const QString &cEAN, const QString &xProd,
                               const QString &NCM, const QString &NVE, const QString &CEST,
                               const QString &EXTIPI, const QString &CFOP, const QString &uCom,
                               const QString &qCom, double vUnCom, Money vProd, const QString &cEANTrib,
                               const QString &uTrib, const QString &qTrib, double vUnTrib, Money vFrete,
                               Money vSeg, Money vDesc, Money vOutro, int indTot, const QString &DI,
                               const QString &detExport, const QString &xPed, const QString &nItemPed,
                               const QString &nFCI, const QString &produtoEspecifico)
{
    // An empty product code becomes "SEM GTIN"; any other code is written cleaned but otherwise as
    // given.
    const auto gtin = [](const QString &code) { return clean(code).isEmpty() ? kNoGtin : clean(code); };
    Writer w;
    w.open("prod")
        .el("cProd", cProd)
        .el("cEAN", gtin(cEAN))
        .el("xProd", xProd)
        .el("NCM", digits(NCM))
        .opt("NVE", NVE)
        .opt("CEST", digits(CEST))
        .opt("EXTIPI", digits(EXTIPI))
        .el("CFOP", digits(CFOP))
        .el("uCom", uCom)
        .el("qCom", decimalText(qCom, 4))
        .el("vUnCom", decimal(vUnCom, 2, 10))
        .el("vProd", amount(vProd))
        .el("cEANTrib", gtin(cEANTrib))
        .el("uTrib", uTrib)
        .el("qTrib", decimalText(qTrib, 4))
        .el("vUnTrib", decimal(vUnTrib, 2, 10));
    // Freight, insurance, discount and other charges are each left out at zero rather than written
    // as 0.00.
    if (!vFrete.isZero()) w.el("vFrete", amount(vFrete));
    if (!vSeg.isZero()) w.el("vSeg", amount(vSeg));
    if (!vDesc.isZero()) w.el("vDesc", amount(vDesc));
    if (!vOutro.isZero()) w.el("vOutro", amount(vOutro));
    // DI and detExport are pre-built groups inserted raw between indTot and the order reference.
    w.el("indTot", num(indTot)).raw(DI).raw(detExport).opt("xPed", xPed).opt("nItemPed", digits(nItemPed));
    // A cleaned nFCI of exactly "0" is treated like no FCI number.
    if (clean(nFCI) != QLatin1String("0")) w.opt("nFCI", nFCI);
    // The product-specific group comes last inside prod.
    return w.raw(produtoEspecifico).close("prod").take();
}

// Builds the ICMS group for one item. The situation code picks the inner group and which arguments
// are used; arguments the chosen code does not use are ignored.
QString util::icms400(const QString &orig, const QString &CST, int modBC, Money pBC, Money vBC, Money pICMS,
                      Money vICMS, Money vBCFCP, Money pFCP, Money vFCP, int modBCST, Money pMVAST,
                      Money pRedBCST, Money vBCST, Money pICMSST, Money vICMSST, Money vBCFCPST, Money pFCPST,
                      Money vFCPST, const QString &UFST, Money pBCOp, Money vICMSDeson, int motDesICMS,
                      Money vICMSSTDeson, int motDesICMSST, Money vICMSOp, Money pDif, Money vICMSDif,
                      Money vBCSTRet, Money pST, Money vICMSSubstituto, Money vICMSSTRet, Money vBCFCPSTRet,
                      Money pFCPSTRet, Money vFCPSTRet, int indDeduzDeson)
{
    const QString cst = digits(CST);
    const QString origin = digits(orig);
    // The layout asks for the reduction; the caller gives the taxed share.
    const Money pRedBC = pBC.isZero() ? Money() : Money::fromUnits(100) - pBC;
    // UFST turns only CST 10 and 90 into the shared group ICMSPart. With any other code, UFST is
    // ignored.
    const bool sharedSt = !clean(UFST).isEmpty() && (cst == QLatin1String("10") || cst == QLatin1String("90"));
    const bool exempt = cst == QLatin1String("40") || cst == QLatin1String("41") || cst == QLatin1String("50");
    // 41 and 50 share the group of 40.
    const QByteArray tag = sharedSt ? QByteArray("ICMSPart") : exempt ? QByteArray("ICMS40") : "ICMS" + cst.toLatin1();

    IcmsWriter g;
    // The two groups opened here are closed in reverse order by the final return, which every
    // branch reaches.
    g.w.open("ICMS").open(tag.constData());
    g.head(origin, cst);
    // In ICMSPart, pBCOp and UFST close the group and are always written; pRedBC appears only when
    // non-zero.
    if (sharedSt) {
        g.w.el("modBC", num(modBC)).el("vBC", amount(vBC));
        if (!pRedBC.isZero()) g.w.el("pRedBC", rate(pRedBC));
        g.w.el("pICMS", rate(pICMS)).el("vICMS", amount(vICMS));
        g.st(modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST);
        g.fcpst(vBCFCPST, pFCPST, vFCPST);
        g.w.el("pBCOp", rate(pBCOp)).el("UFST", UFST.toUpper());
    } else if (cst == QLatin1String("00")) {
        // CST 00 has no FCP base, hence fcp(false, ...).
        g.base(modBC, vBC, pICMS, vICMS);
        g.fcp(false, vBCFCP, pFCP, vFCP);
    } else if (cst == QLatin1String("10")) {
        g.base(modBC, vBC, pICMS, vICMS);
        g.fcp(true, vBCFCP, pFCP, vFCP);
        g.st(modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST);
        g.fcpst(vBCFCPST, pFCPST, vFCPST);
        g.stRelief(vICMSSTDeson, motDesICMSST);
    } else if (cst == QLatin1String("20")) {
        // For CST 20 and 70, pRedBC is written even when zero, unlike in 51, 90 and ICMSPart.
        g.w.el("modBC", num(modBC)).el("pRedBC", rate(pRedBC)).el("vBC", amount(vBC))
            .el("pICMS", rate(pICMS)).el("vICMS", amount(vICMS));
        g.fcp(true, vBCFCP, pFCP, vFCP);
        g.relief(vICMSDeson, motDesICMS, indDeduzDeson);
    } else if (cst == QLatin1String("30")) {
        // CST 30 carries no own-operation base, only the ST part.
        g.st(modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST);
        g.fcpst(vBCFCPST, pFCPST, vFCPST);
        g.relief(vICMSDeson, motDesICMS, indDeduzDeson);
    } else if (exempt) {
        g.relief(vICMSDeson, motDesICMS, indDeduzDeson);
    } else if (cst == QLatin1String("51")) {
        // The own-operation block is left out only when all six of these are zero. The FCP run
        // below still depends only on pFCP.
        const bool taxed = !(vBC.isZero() && pICMS.isZero() && vICMS.isZero() && vICMSOp.isZero()
                             && pDif.isZero() && vICMSDif.isZero());
        if (taxed) {
            g.w.el("modBC", num(modBC));
            if (!pRedBC.isZero()) g.w.el("pRedBC", rate(pRedBC));
            // In this group vICMSOp, pDif and vICMSDif come before vICMS.
            g.w.el("vBC", amount(vBC)).el("pICMS", rate(pICMS)).el("vICMSOp", amount(vICMSOp))
                .el("pDif", rate(pDif)).el("vICMSDif", amount(vICMSDif)).el("vICMS", amount(vICMS));
        }
        g.fcp(true, vBCFCP, pFCP, vFCP);
    } else if (cst == QLatin1String("60")) {
        // The retained-ST block is written when either its base or its value is non-zero. Inside
        // it, vICMSSubstituto is optional.
        if (!vBCSTRet.isZero() || !vICMSSTRet.isZero()) {
            g.w.el("vBCSTRet", amount(vBCSTRet)).el("pST", rate(pST));
            if (!vICMSSubstituto.isZero()) g.w.el("vICMSSubstituto", amount(vICMSSubstituto));
            g.w.el("vICMSSTRet", amount(vICMSSTRet));
        }
        // Retained FCP follows its own rule: only a non-zero pFCPSTRet brings in the three
        // elements.
        if (!pFCPSTRet.isZero())
            g.w.el("vBCFCPSTRet", amount(vBCFCPSTRet)).el("pFCPSTRet", rate(pFCPSTRet))
                .el("vFCPSTRet", amount(vFCPSTRet));
    } else if (cst == QLatin1String("70")) {
        g.w.el("modBC", num(modBC)).el("pRedBC", rate(pRedBC)).el("vBC", amount(vBC))
            .el("pICMS", rate(pICMS)).el("vICMS", amount(vICMS));
        g.fcp(true, vBCFCP, pFCP, vFCP);
        g.st(modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST);
        g.fcpst(vBCFCPST, pFCPST, vFCPST);
        g.relief(vICMSDeson, motDesICMS, indDeduzDeson);
        g.stRelief(vICMSSTDeson, motDesICMSST);
    } else if (cst == QLatin1String("90")) {
        // For CST 90, each block appears only when its own base or value is non-zero. The two
        // relief calls run unconditionally and skip themselves at zero.
        if (!vBC.isZero() || !vICMS.isZero()) {
            g.w.el("modBC", num(modBC)).el("vBC", amount(vBC));
            if (!pRedBC.isZero()) g.w.el("pRedBC", rate(pRedBC));
            g.w.el("pICMS", rate(pICMS)).el("vICMS", amount(vICMS));
            g.fcp(true, vBCFCP, pFCP, vFCP);
        }
        if (!vBCST.isZero() || !vICMSST.isZero()) {
            g.st(modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST);
            g.fcpst(vBCFCPST, pFCPST, vFCPST);
        }
        g.relief(vICMSDeson, motDesICMS, indDeduzDeson);
        g.stRelief(vICMSSTDeson, motDesICMSST);
    }
    // Any other code keeps just origin and code: the schema names the problem.
    return g.w.close(tag.constData()).close("ICMS").take();
}

namespace {

// PIS and COFINS share their groups, with their own element names.
QString contribution(const char *name, const QString &CST, Money vBC, Money rateValue, Money value,
                     Money qBCProd, Money vAliqProd)
{
    const QByteArray n(name);
    // With name "PIS" these become "pPIS" and "vPIS"; with "COFINS", "pCOFINS" and "vCOFINS".
    const QByteArray rateTag = "p" + n, valueTag = "v" + n;
    const QString cst = digits(CST);
    const int code = cst.toInt();
    QByteArray group;
    if (code == 1 || code == 2) group = n + "Aliq";
    else if (code == 3) group = n + "Qtde";
    else if (code >= 4 && code <= 9) group = n + "NT";
    else group = n + "Outr";

    Writer w;
    w.open(name).open(group.constData()).el("CST", cst);
    // An NT group (codes 4–9) carries only the CST.
    if (code == 1 || code == 2) {
        w.el("vBC", amount(vBC)).el(rateTag.constData(), rate(rateValue)).el(valueTag.constData(), amount(value));
    } else if (code == 3) {
        w.el("qBCProd", qBCProd.toDecimalString(4)).el("vAliqProd", vAliqProd.toDecimalString(4))
            .el(valueTag.constData(), amount(value));
    } else if (!(code >= 4 && code <= 9)) {
        // In the Outr group, a non-zero quantity base selects the per-unit form; otherwise the
        // percentage form is used. The value is written in both cases.
        if (!qBCProd.isZero()) w.el("qBCProd", qBCProd.toDecimalString(4)).el("vAliqProd", vAliqProd.toDecimalString(4));
        else w.el("vBC", amount(vBC)).el(rateTag.constData(), rate(rateValue));
        w.el(valueTag.constData(), amount(value));
    }
    return w.close(group.constData()).close(name).take();
}

} // namespace

// The element names come from the name passed to contribution.
QString util::PIS(const QString &CST, Money vBC, Money pPIS, Money vPIS, Money qBCProd, Money vAliqProd)
{
    return contribution("PIS", CST, vBC, pPIS, vPIS, qBCProd, vAliqProd);
}

QString util::COFINS(const QString &CST, Money vBC, Money pCOFINS, Money vCOFINS, Money qBCProd,
                     Money vAliqProd)
{
    return contribution("COFINS", CST, vBC, pCOFINS, vCOFINS, qBCProd, vAliqProd);
}

// Each double is converted with Money::fromDouble and handed to the DestinationShare overload,
// which writes the group.
QString util::ICMSUFDest(double vBCUFDest, double pFCPUFDest, double pICMSUFDest, double pICMSInter,
                         double pICMSInterPart, double vFCPUFDest, double vICMSUFDest, double vICMSUFRemet)
{
    // the amounts as given, in the cents their Money totals print
    DestinationShare share;
    share.base = Money::fromDouble(vBCUFDest);
    share.fcpRate = Money::fromDouble(pFCPUFDest);
    share.destinationRate = Money::fromDouble(pICMSUFDest);
    share.interstateRate = Money::fromDouble(pICMSInter);
    share.sharePercent = Money::fromDouble(pICMSInterPart);
    share.fcp = Money::fromDouble(vFCPUFDest);
    share.destination = Money::fromDouble(vICMSUFDest);
    share.origin = Money::fromDouble(vICMSUFRemet);
    return ICMSUFDest(share);
}

// The element order differs from the parameter order: ISSQN is placed right after II, and
// ICMSUFDest and IBSCBS come last. vTotTrib is written only when it has text.
QString util::impostoNT2015003(const QString &vTotTrib, const QString &ICMS, const QString &IPI,
                               const QString &II, const QString &PIS, const QString &PISST,
                               const QString &COFINS, const QString &COFINSST, const QString &ISSQN,
                               const QString &ICMSUFDest, const QString &IBSCBS)
{
    Writer w;
    w.open("imposto");
    if (!clean(vTotTrib).isEmpty()) w.el("vTotTrib", decimalText(vTotTrib, 2));
    return w.raw(ICMS).raw(IPI).raw(II).raw(ISSQN).raw(PIS).raw(PISST).raw(COFINS).raw(COFINSST)
        .raw(ICMSUFDest)
        .raw(IBSCBS)
        .close("imposto")
        .take();
}

// nItem is written as the attribute of det. prod and imposto are pre-built and come before the
// optional infAdProd.
QString util::detalhe(int nItem, const QString &prod, const QString &imposto, const QString &infAdProd)
{
    return Writer()
        .open("det", "nItem", num(nItem))
        .raw(prod)
        .raw(imposto)
        .opt("infAdProd", infAdProd)
        .close("det")
        .take();
}

// Every Money total is written even at zero, and vTotTrib alone is left out at zero.
QString util::totalICMS400(Money vBC, Money vICMS, Money vBCST, Money vST, Money vProd, Money vFrete, Money vSeg,
                           Money vDesc, Money vII, Money vIPI, Money vPIS, Money vCOFINS, Money vOutro, Money vNF,
                           Money vTotTrib, Money vICMSDeson, Money vICMSUFDest, Money vICMSUFRemet,
                           Money vFCPUFDest, const QString &vFCP, const QString &vFCPST,
                           const QString &vFCPSTRet, const QString &vIPIDevol)
{
    // The four text totals become "0.00" when empty; otherwise they are formatted to two decimals.
    const auto text = [](const QString &t) { return clean(t).isEmpty() ? QStringLiteral("0.00") : decimalText(t, 2); };
    Writer w;
    w.open("ICMSTot")
        .el("vBC", amount(vBC))
        .el("vICMS", amount(vICMS))
        .el("vICMSDeson", amount(vICMSDeson))
        .el("vFCPUFDest", amount(vFCPUFDest))
        .el("vICMSUFDest", amount(vICMSUFDest))
        .el("vICMSUFRemet", amount(vICMSUFRemet))
        .el("vFCP", text(vFCP))
        .el("vBCST", amount(vBCST))
        .el("vST", amount(vST))
        .el("vFCPST", text(vFCPST))
        .el("vFCPSTRet", text(vFCPSTRet))
        .el("vProd", amount(vProd))
        .el("vFrete", amount(vFrete))
        .el("vSeg", amount(vSeg))
        .el("vDesc", amount(vDesc))
        .el("vII", amount(vII))
        .el("vIPI", amount(vIPI))
        .el("vIPIDevol", text(vIPIDevol))
        .el("vPIS", amount(vPIS))
        .el("vCOFINS", amount(vCOFINS))
        .el("vOutro", amount(vOutro))
        .el("vNF", amount(vNF));
    if (!vTotTrib.isZero()) w.el("vTotTrib", amount(vTotTrib));
    return w.close("ICMSTot").take();
}

QString util::total(const QString &ICMSTot, const QString &ISSQNtot, const QString &retTrib, const QString &IBSCBSTot)
{
    // The sub-totals are pre-built and concatenated in layout order.
    return Writer().open("total").raw(ICMSTot).raw(ISSQNtot).raw(retTrib).raw(IBSCBSTot).close("total").take();
}

QString util::IBSCBS(const QString &CST, const QString &cClassTrib, const ReformTaxes &t)
{
    // An empty CST yields an empty string, so a caller that inserts the result raw adds no IBSCBS
    // group.
    if (clean(CST).isEmpty()) return {};
    return Writer()
        .open("IBSCBS")
        .el("CST", digits(CST))
        .el("cClassTrib", digits(cClassTrib))
        .open("gIBSCBS")
        .el("vBC", amount(t.base))
        .open("gIBSUF").el("pIBSUF", rate(t.ibsUfRate)).el("vIBSUF", amount(t.ibsUf)).close("gIBSUF")
        .open("gIBSMun").el("pIBSMun", rate(t.ibsMunRate)).el("vIBSMun", amount(t.ibsMun)).close("gIBSMun")
        .el("vIBS", amount(t.ibs))
        .open("gCBS").el("pCBS", rate(t.cbsRate)).el("vCBS", amount(t.cbs)).close("gCBS")
        .close("gIBSCBS")
        .close("IBSCBS")
        .take();
}

// Only the base and the IBS/CBS values come from t. The deferral, return and presumed-credit
// fields are always written as zero amounts.
QString util::IBSCBSTot(const ReformTaxes &t)
{
    const QString zero = amount(Money());
    return Writer()
        .open("IBSCBSTot")
        .el("vBCIBSCBS", amount(t.base))
        .open("gIBS")
        .open("gIBSUF").el("vDif", zero).el("vDevTrib", zero).el("vIBSUF", amount(t.ibsUf)).close("gIBSUF")
        .open("gIBSMun").el("vDif", zero).el("vDevTrib", zero).el("vIBSMun", amount(t.ibsMun)).close("gIBSMun")
        .el("vIBS", amount(t.ibs))
        .el("vCredPres", zero)
        .el("vCredPresCondSus", zero)
        .close("gIBS")
        .open("gCBS")
        .el("vDif", zero).el("vDevTrib", zero).el("vCBS", amount(t.cbs)).el("vCredPres", zero)
        .el("vCredPresCondSus", zero)
        .close("gCBS")
        .close("IBSCBSTot")
        .take();
}

QString util::transporta(const QString &CNPJ, const QString &CPF, const QString &xNome, const QString &IE,
                         const QString &xEnder, const QString &xMun, const QString &UF)
{
    Writer w;
    // No identifier is written when both CNPJ and CPF are empty.
    if (!lettersAndDigits(CNPJ).isEmpty()) w.el("CNPJ", lettersAndDigits(CNPJ));
    else if (!digits(CPF).isEmpty()) w.el("CPF", digits(CPF));
    // Unlike the recipient, the carrier keeps "ISENTO" as its IE, because stateRegistration's
    // result goes straight to opt.
    w.opt("xNome", xNome).opt("IE", stateRegistration(IE)).opt("xEnder", xEnder).opt("xMun", xMun)
        .opt("UF", UF.toUpper());
    // Nothing here opens a group, so the elements form the content that wrapIfAny receives with
    // the group name.
    return wrapIfAny("transporta", w.take());
}

QString util::transportador2G(const QString &modFrete, const QString &transporta, const QString &retTransp,
                              const QString &veicTransp, const QString &reboque, const QString &vagao,
                              const QString &balsa, const QString &vol)
{
    // modFrete is followed by the pre-built sub-groups in layout order.
    return Writer()
        .open("transp")
        .el("modFrete", modFrete)
        .raw(transporta)
        .raw(retTransp)
        .raw(veicTransp)
        .raw(reboque)
        .raw(vagao)
        .raw(balsa)
        .raw(vol)
        .close("transp")
        .take();
}

QString util::pagamento400(const QString &detPag, const QString &vTroco)
{
    Writer w;
    w.open("pag").raw(detPag);
    // Change is optional and comes after the payment details, formatted to two decimals.
    if (!clean(vTroco).isEmpty()) w.el("vTroco", decimalText(vTroco, 2));
    return w.close("pag").take();
}

QString util::infAdic2G(const QString &infAdFisco, const QString &infCpl, const QString &obsCont,
                        const QString &obsFisco, const QString &procRef)
{
    return wrapIfAny("infAdic", Writer()
                                    .opt("infAdFisco", infAdFisco)
                                    .opt("infCpl", infCpl)
                                    .raw(obsCont)
                                    .raw(obsFisco)
                                    .raw(procRef)
                                    .take());
}

// Assembles the whole NFe from pre-built groups. The groups are appended in the fixed layout order
// of the list below, not in parameter order.
QString util::NFe310(const QString &versao, const QString &chave, const QString &ide, const QString &emitente,
                     const QString &avulsa, const QString &dest, const QString &retirada, const QString &entrega,
                     const QString &det, const QString &total, const QString &transp, const QString &cobr,
                     const QString &pag, const QString &infAdic, const QString &exporta, const QString &compra,
                     const QString &cana, QString infRespTec)
{
    QString key = clean(chave);
    // An "NFe" prefix is stripped, so the Id gets exactly one prefix whether or not the caller
    // included it.
    if (key.startsWith(QLatin1String("NFe"))) key.remove(0, 3);
    Writer w;
    // The version and key are escaped because they are placed inside attribute values.
    w.raw(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"%1\" Id=\"NFe%2\">")
              .arg(escape(clean(versao)), escape(key)));
    for (const QString *group : std::initializer_list<const QString *>{
             &ide, &emitente, &avulsa, &dest, &retirada, &entrega, &det, &total, &transp, &cobr, &pag, &infAdic,
             &exporta, &compra, &cana, &infRespTec})
        w.raw(*group);
    return w.raw(QStringLiteral("</infNFe></NFe>")).take();
}

} // namespace NFe_Util_2G
