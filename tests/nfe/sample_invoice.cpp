/*
 * Builds the unsigned NF-e XML for a SampleInvoice by calling the component's group builders in
 * issuing order. The access key comes first; its key, code and check digit feed the identification
 * group. Then come the issuer, the recipient, the destination-state share, the totals, the item
 * with its tax groups, the additional information, transport and payment. NFe310 joins them at the
 * end. The tax amounts are worked out once and passed both to the item groups and to the totals,
 * so the two agree. destinationSharePercent supplies the yearly share used in the interstate case.
 */
#include "sample_invoice.h"

#include "nfe/nfe_util.h"

using zol::Money;

namespace zol::test {

// The share rises by 20 a year from 2015 to 2018. Any other year, earlier or later, falls to the
// default: 2014 gives 100, as 2019 does.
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

QString buildInvoiceXml(NFe_Util_2G::util &nfe, const SampleInvoice &n, QString *keyOut)
{
    // key
    QString result, code, dv, key;
    const QDateTime issued = NFe_Util_2G::issuerTime(n.emission);
    nfe.CriaChaveNFe2G(n.ufCode, issued.toString(QStringLiteral("yy")), issued.toString(QStringLiteral("MM")),
                       n.cnpj, n.model, n.series, n.number, n.emissionType, QStringLiteral("abcdefg"), result, code,
                       dv, key);
    // keyOut is optional and is written only when given. The key is still built either way,
    // because ide needs its code and check digit.
    if (keyOut) *keyOut = key;

    // tax columns as the calculation leaves them
    const bool itemised = n.itemisedIcms
        && (n.situation.mid(1, 2) == QLatin1String("00") || n.situation.mid(1, 2) == QLatin1String("20"));
    // ICMS is itemised only when itemisedIcms is set and characters 2–3 of situation are 00 or 20
    // ("020" gives "20"). The base is then the value times baseIndex percent: 45000 × 10% = 4500,
    // and ICMS at 18% is 810. Otherwise both are zero.
    const Money base = itemised ? n.value.multipliedBy(n.baseIndex.toDouble() / 100) : Money();
    const Money icms = base.multipliedBy(n.interstateRate / 100);
    // The margin is the value minus the entry value, floored at zero: 45000 − 40000 = 5000. PIS at
    // 0.65% gives 32.50 and COFINS at 3% gives 150. A sale below the entry value gives a zero
    // margin and zero amounts.
    Money margin = n.value - n.entryValue;
    if (margin.isNegative()) margin = Money();
    const Money pis = margin.multipliedBy(n.pisRate.toDouble() / 100);
    const Money cofins = margin.multipliedBy(n.cofinsRate.toDouble() / 100);
    // situations 04-09 carry no value, so none goes into the totals either
    const auto valued = [&](const QString &situation) {
        // A zero margin forces situation 99, which counts as valued. Situations 04–09 keep their
        // item amounts but put zero in the totals.
        const int code = (margin.isZero() ? QStringLiteral("99") : situation).toInt();
        return code < 4 || code > 9;
    };
    const Money pisTotal = valued(n.pisSituation) ? pis : Money();
    const Money cofinsTotal = valued(n.cofinsSituation) ? cofins : Money();

    // identification
    const int idDest = n.recipientState == QLatin1String("SP") ? 1 : 2;
    const QString dhEmi = NFe_Util_2G::nfeDateTime(n.emission);
    // The referenced-key group is built only for finality "4". The same test chooses referenceYear
    // for the destination share below.
    const QString ref = n.finality == QLatin1String("4") ? nfe.NFeRef(n.referencedKey.trimmed()) : QString();
    const QString ide = nfe.identificador400(
        n.ufCode.toInt(), code, n.nature, n.model.toInt(), n.series.toInt(), n.number.toInt(), dhEmi, QString(),
        n.noteType, idDest, n.cityCode, ref, n.danfeLayout, n.emissionType,
        dv, n.environment, n.finality, 1, 1, 0, QStringLiteral("NFe_Util_2G"), QString(), QString());
    const QString emit_ = nfe.emitente2G(n.cnpj, QStringLiteral(" "), n.companyName, n.tradeName, n.street,
                                         n.streetNumber, n.complement, n.district, n.cityCode, n.city, n.state,
                                         n.postalCode, QStringLiteral("1058"), QStringLiteral("Brasil"), n.phone,
                                         n.stateRegistration, QString(), QString(), QString(), n.crt);
    // A document shorter than 12 characters goes in the second argument (11 for a CPF); a longer
    // one goes in the first (14 for a CNPJ). A person gets no state registration.
    const bool person = n.document.size() < 12;
    const QString registration = person ? QString() : n.recipientRegistration;
    // In environment 2 the recipient name is replaced by kHomologationName. Every other field is
    // passed as typed.
    const QString dest = nfe.destinatario310(
        person ? QString() : n.document, person ? n.document : QString(), QString(),
        n.environment == 2 ? kHomologationName : n.recipientName, n.recipientStreet, n.recipientNumber,
        n.recipientComplement, n.recipientDistrict, n.recipientCityCode, n.recipientCity, n.recipientState,
        n.recipientPostalCode, QStringLiteral("1058"), QStringLiteral("Brasil"), n.recipientPhone, n.ieIndicator,
        registration, QString(), QString(), QString());

    // destination-state share: interstate sale to a consumer who is not an
    // ICMS contributor, worked out once for the item and the totals
    QString share;
    NFe_Util_2G::DestinationShare amounts;
    // The share group and its amounts are made only when carriesDestinationShare holds for idDest,
    // 1 and ieIndicator. Otherwise share stays empty and the totals get a default-constructed
    // DestinationShare's values.
    if (NFe_Util_2G::carriesDestinationShare(idDest, 1, n.ieIndicator)) {
        // A return (finality 4) uses the referenced note's year; any other note uses the current
        // year. For example, a return referencing 2017 passes a 60% share.
        const int year = n.finality == QLatin1String("4") ? n.referenceYear : QDate::currentDate().year();
        amounts = NFe_Util_2G::destinationShare(base, Money::fromDouble(n.destinationRate),
                                                Money::fromDouble(n.interstateRate),
                                                Money::fromUnits(destinationSharePercent(year)),
                                                Money::fromDouble(n.fcpRate));
        share = nfe.ICMSUFDest(amounts);
    }
    const Money zero;
    NFe_Util_2G::TotalParts parts;
    parts.vProd = n.value;
    parts.vFrete = n.freight;
    parts.vSeg = n.insurance;
    parts.vOutro = n.otherCosts;
    // The invoice total sums product, freight, insurance and other costs. It feeds both the ICMS
    // totals and the default cash payment, so the two stay equal.
    const Money invoiceTotal = NFe_Util_2G::invoiceTotal(parts);
    // The same base and icms reach the totals as reach the item's ICMS group. PIS and COFINS enter
    // the totals as pisTotal and cofinsTotal, which are zero for situations 04–09.
    const QString totals = nfe.totalICMS400(
        base, icms, zero, zero, n.value, n.freight, n.insurance, zero, zero, zero, pisTotal, cofinsTotal, n.otherCosts,
        invoiceTotal, zero, zero, amounts.destination, amounts.origin, amounts.fcp, QStringLiteral("0"),
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));

    // item
    const QString prod = nfe.produtoNT2015003(
        n.plate.trimmed(), QString(), n.description.trimmed(), n.ncm.trimmed(), QString(), QString(), QString(),
        n.cfop, QStringLiteral("UN"), QStringLiteral("1"), n.value.toDouble(), n.value, QString(), QStringLiteral("UN"),
        QStringLiteral("1"), n.value.toDouble(), n.freight, n.insurance, zero, n.otherCosts, 1, QString(), QString(),
        QString(), QString(), QStringLiteral("0"), QString());
    // The group receives situation without its first character. When itemised it gets 3, baseIndex
    // and the interstate rate; otherwise it gets 0 and zeros.
    const QString icmsGroup = nfe.icms400(
        n.origin, n.situation.mid(1, 2), itemised ? 3 : 0, itemised ? n.baseIndex : zero, base,
        itemised ? Money::fromDouble(n.interstateRate) : zero, icms, zero, zero, zero, 0, zero, zero, zero, zero, zero,
        zero, zero, zero, QString(), zero, zero, 0, zero, 0, zero, zero, zero, zero, zero, zero, zero, zero, zero, zero, 0);
    // A zero margin sends situation 99 instead of the typed one, matching the rule the valued
    // lambda uses for the totals.
    const QString pisGroup = nfe.PIS(margin.isZero() ? QStringLiteral("99") : n.pisSituation, margin, n.pisRate, pis,
                                     zero, pis);
    const QString cofinsGroup = nfe.COFINS(margin.isZero() ? QStringLiteral("99") : n.cofinsSituation, margin,
                                           n.cofinsRate, cofins, zero, cofins);
    const QString taxes = nfe.impostoNT2015003(QString(), icmsGroup, QString(), QString(), pisGroup, QString(),
                                               cofinsGroup, QString(), QString(), share);
    const QString det = nfe.detalhe(1, prod, taxes, n.detail.trimmed());

    // total, additional information, transport, payment
    const QString total = nfe.total(totals, QString(), QString());
    const QString infAdic = nfe.infAdic2G(n.additionalData.trimmed(), n.observation.trimmed(), QString(), QString(),
                                          QString());
    nfe.transporta(QString(), QString(), QString(), QString(), QString(), QString(), QString());
    const QString transp = nfe.transportador2G(QStringLiteral("9"), QString(), QString(), QString(), QString(),
                                               QString(), QString(), QString());
    // When no payment is given, one line of DINHEIRO for the whole invoice total stands in.
    const QList<NFe_Util_2G::PaymentLine> payments =
        n.payments.isEmpty() ? QList<NFe_Util_2G::PaymentLine>{{QStringLiteral("DINHEIRO"), invoiceTotal, {}, false}}
                             : n.payments;
    const QString pag = nfe.pagamento400(nfe.detPagamento(payments, n.finality), QString());

    // NFe310 joins the groups under the key with version 4.00. The returned XML carries no
    // signature yet.
    return nfe.NFe310(QStringLiteral("4.00"), key, ide, emit_, QString(), dest, QString(), QString(), det, total,
                      transp, QString(), pag, infAdic, QString(), QString(), QString(), QString());
}

} // namespace zol::test
