/*
 * Works out an NF-e's money amounts in exact fixed-point Money and writes the payment and
 * destination-share groups as XML. percentOf is the one rounding step. destinationShare and
 * reformTaxes apply it to each amount and derive the rest by subtraction or addition, so the parts
 * add up to the cent. reformTotals and invoiceTotal add amounts without rounding again.
 * detPagamento maps receipt kinds to payment codes and merges like lines before writing, and
 * ICMSUFDest writes a DestinationShare built by destinationShare.
 */
#include "nfe/nfe_amounts.h"
#include "nfe/nfe_util.h"
#include "nfe/xml_text.h"

#include <QtCore/QHash>
#include <QtCore/QTimeZone>

using zol::Money;

namespace NFe_Util_2G {

Money percentOf(Money amount, Money percent)
{
    // raw × raw has eight decimals, the percent two more: cents are 10^8 of it
    const __int128 product = static_cast<__int128>(amount.raw()) * percent.raw();
    // Rounds half away from zero: half a cent (kPerCent / 2) is added to the magnitude before the
    // division truncates, and the sign is restored afterwards. Example: 10017.50 at 18 gives
    // exactly 180315 cents, so 1803.15.
    constexpr __int128 kPerCent = 100'000'000;
    const __int128 magnitude = product < 0 ? -product : product;
    __int128 cents = (magnitude + kPerCent / 2) / kPerCent;
    if (product < 0) cents = -cents;
    return Money::fromCents(static_cast<std::int64_t>(cents));
}

DestinationShare destinationShare(Money base, Money destinationRate, Money interstateRate, Money sharePercent,
                                  Money fcpRate)
{
    DestinationShare s;
    // The base is rounded first, so every percentage is taken of the very amount written in
    // vBCUFDest.
    s.base = base.roundedToCents();
    s.fcpRate = fcpRate;
    s.destinationRate = destinationRate;
    s.interstateRate = interstateRate;
    s.sharePercent = sharePercent;
    s.fcp = percentOf(s.base, fcpRate);
    s.difference = percentOf(s.base, destinationRate) - percentOf(s.base, interstateRate);
    // A destination rate below the interstate one (7 against 12) would give a negative difference.
    // It is clamped to zero, so both shares come out zero.
    if (s.difference.isNegative()) s.difference = Money();
    s.destination = percentOf(s.difference, sharePercent);
    // The origin gets the remainder rather than its own percentage, so destination + origin equals
    // difference to the cent. Example: base 1000.00, rates 18 and 12, share 100, FCP 2 give fcp
    // 20.00, difference 60.00, destination 60.00 and origin 0.00.
    s.origin = s.difference - s.destination;
    return s;
}

Money reformBase(Money vProd, Money vFrete, Money vSeg, Money vOutro, Money vDesc, Money vICMS, Money vPIS,
                 Money vCOFINS)
{
    // Rounded once, after the whole sum. A discount larger than the rest (vProd 100, vDesc 150)
    // gives -50, returned as 0.
    const Money base = (vProd + vFrete + vSeg + vOutro - vDesc - vICMS - vPIS - vCOFINS).roundedToCents();
    return base.isNegative() ? Money() : base;
}

ReformTaxes reformTaxes(Money base, Money ibsUfRate, Money ibsMunRate, Money cbsRate)
{
    ReformTaxes t;
    t.base = base.roundedToCents();
    t.ibsUfRate = ibsUfRate;
    t.ibsMunRate = ibsMunRate;
    t.cbsRate = cbsRate;
    t.ibsUf = percentOf(t.base, ibsUfRate);
    t.ibsMun = percentOf(t.base, ibsMunRate);
    // ibs adds the two rounded amounts instead of applying the summed rate, so ibs equals ibsUf +
    // ibsMun exactly.
    t.ibs = t.ibsUf + t.ibsMun;
    t.cbs = percentOf(t.base, cbsRate);
    return t;
}

ReformTaxes reformTotals(const QList<ReformTaxes> &items)
{
    // Only the amounts are summed; an empty list gives all zeros.
    ReformTaxes sum;
    for (const ReformTaxes &t : items) {
        sum.base += t.base;
        sum.ibsUf += t.ibsUf;
        sum.ibsMun += t.ibsMun;
        sum.ibs += t.ibs;
        sum.cbs += t.cbs;
    }
    return sum;
}

bool carriesDestinationShare(int idDest, int indFinal, const QString &indIEDest)
{
    return idDest == 2 && indFinal == 1 && indIEDest.trimmed() == QLatin1String("9");
}

Money invoiceTotal(const TotalParts &p)
{
    // Plain Money arithmetic with no rounding step, so the result keeps whatever precision the
    // parts carry.
    return p.vProd - p.vDesc - p.vICMSDeson + p.vST + p.vFCPST + p.vFrete + p.vSeg + p.vOutro + p.vII + p.vIPI
        + p.vIPIDevol + p.vServ;
}

QDateTime issuerTime(const QDateTime &moment)
{
    // The zone is built once, on the first call.
    static const QTimeZone sp(QByteArrayLiteral("America/Sao_Paulo"));
    // without the zone database, Brasília time has been UTC-3 all year since 2019
    return sp.isValid() ? moment.toTimeZone(sp) : moment.toOffsetFromUtc(-3 * 3600);
}

QString nfeDateTime(const QDateTime &moment)
{
    return issuerTime(moment).toString(Qt::ISODate);
}

namespace {

QString kindKey(const QString &kind)
{
    // Kinds are compared after xml::clean and upper-casing, so "pix" and "PIX" give the same code.
    return xml::clean(kind).toUpper();
}

// What an "others" payment is when the cashier gave no description.
QString otherDescription(const QString &kind)
{
    static const QHash<QString, QString> fixed = {
        {QStringLiteral("FINANCIAMENTO"), QStringLiteral("FINANCIAMENTO BANCARIO")},
        {QStringLiteral("AUTOMOVEL"), QStringLiteral("VEICULO USADO RECEBIDO NA TROCA")},
    };
    const QString key = kindKey(kind);
    // A kind not in the table stands for itself. If that is under two characters (an empty kind,
    // for instance), OUTROS is used instead.
    const QString text = fixed.value(key, key);
    return text.size() >= 2 ? text : QStringLiteral("OUTROS");
}

} // namespace

QString paymentCode(const QString &kind)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("DINHEIRO"), QStringLiteral("01")},      {QStringLiteral("CHEQUE"), QStringLiteral("02")},
        {QStringLiteral("CARTAO"), QStringLiteral("03")},        {QStringLiteral("PROMISSORIA"), QStringLiteral("05")},
        {QStringLiteral("BOLETO"), QStringLiteral("15")},        {QStringLiteral("DEPOSITO"), QStringLiteral("16")},
        {QStringLiteral("PIX"), QStringLiteral("17")},           {QStringLiteral("DOC"), QStringLiteral("18")},
        {QStringLiteral("TED"), QStringLiteral("18")},           {QStringLiteral("TRANSFERENCIA"), QStringLiteral("18")},
    };
    // Any kind not in the table, the empty one included, gets 99.
    return codes.value(kindKey(kind), QStringLiteral("99"));
}

QString util::detPagamento(const QList<PaymentLine> &linhas, const QString &finNFe)
{
    using namespace xml;
    const QString finality = clean(finNFe);
    // Finalities 3 and 4 carry a single detPag with code 90 and zero value, whatever the lines
    // hold.
    if (finality == QLatin1String("3") || finality == QLatin1String("4"))
        return QStringLiteral("<detPag><tPag>90</tPag><vPag>0.00</vPag></detPag>");

    // lines of the same code, description and term go as one
    struct Group {
        QString code, description;
        bool deferred = false;
        Money value;
    };
    QList<Group> groups;
    for (const PaymentLine &line : linhas) {
        // Zero-valued lines give no detPag; if every line is zero, no detPag is written.
        if (line.value.isZero()) continue;
        Group g;
        g.code = paymentCode(line.kind);
        if (g.code == QLatin1String("99")) {
            // Only code 99 carries a description. It is cut to 60 characters and then trimmed, and
            // one under two characters is replaced by the kind's default.
            g.description = clean(line.description).left(60).trimmed();
            if (g.description.size() < 2) g.description = otherDescription(line.kind);
        }
        g.deferred = line.deferred;
        g.value = line.value.roundedToCents();
        // Merges by code, description and term. Two cash-term CARTAO lines of 50.00 and 30.00
        // become one detPag of 80.00. DOC and TED lines without descriptions both map to 18 and
        // merge as well. Groups keep the order of their first line.
        auto same = std::find_if(groups.begin(), groups.end(), [&](const Group &o) {
            return o.code == g.code && o.description == g.description && o.deferred == g.deferred;
        });
        if (same != groups.end()) same->value += g.value;
        else groups << g;
    }
    Writer w;
    for (const Group &g : groups) {
        w.open("detPag").el("indPag", g.deferred ? QStringLiteral("1") : QStringLiteral("0")).el("tPag", g.code);
        w.opt("xPag", g.description).el("vPag", amount(g.value));
        // cards and PIX: the card group, paid outside the program (tpIntegra 2)
        if (g.code == QLatin1String("03") || g.code == QLatin1String("04") || g.code == QLatin1String("17"))
            w.open("card").el("tpIntegra", QStringLiteral("2")).close("card");
        w.close("detPag");
    }
    return w.take();
}

QString util::ICMSUFDest(const DestinationShare &s)
{
    using namespace xml;
    // The FCP elements are written only when the FCP rate is non-zero.
    const bool fcp = !s.fcpRate.isZero();
    Writer w;
    w.open("ICMSUFDest").el("vBCUFDest", amount(s.base));
    if (fcp) w.el("vBCFCPUFDest", amount(s.base)).el("pFCPUFDest", rate(s.fcpRate));
    // pICMSInter is written through toDecimalString with two decimals, while the other rates go
    // through rate().
    w.el("pICMSUFDest", rate(s.destinationRate))
        .el("pICMSInter", s.interstateRate.toDecimalString(2))
        .el("pICMSInterPart", rate(s.sharePercent));
    // vFCPUFDest comes here, after pICMSInterPart, not beside the other FCP elements, keeping the
    // element sequence the group requires.
    if (fcp) w.el("vFCPUFDest", amount(s.fcp));
    return w.el("vICMSUFDest", amount(s.destination))
        .el("vICMSUFRemet", amount(s.origin))
        .close("ICMSUFDest")
        .take();
}

} // namespace NFe_Util_2G
