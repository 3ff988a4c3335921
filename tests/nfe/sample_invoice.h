#pragma once
// A vehicle invoice as the invoice window holds it, and the XML it becomes
// when the groups are built and joined in the issuing order (key first,
// destination-state share before the totals and the item).

#include "common/money.h"
#include "nfe/nfe_amounts.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

namespace NFe_Util_2G { class util; }

namespace zol::test {

struct SampleInvoice {
    // issuer (company row)
    QString ufCode = QStringLiteral("35"), cityCode = QStringLiteral("3549904"), cnpj = QStringLiteral("12345678000195");
    QString companyName = QStringLiteral("LOJA DE VEICULOS TESTE LTDA"), tradeName = QStringLiteral("LOJA TESTE");
    QString street = QStringLiteral("AVENIDA DOS AUTOMOVEIS"), streetNumber = QStringLiteral("1000");
    QString complement, district = QStringLiteral("CENTRO"), city = QStringLiteral("SAO JOSE DOS CAMPOS");
    QString state = QStringLiteral("SP"), postalCode = QStringLiteral("12210000"), phone = QStringLiteral("1239001000");
    QString stateRegistration = QStringLiteral("645123454115"), crt = QStringLiteral("3");

    // invoice
    QString number = QStringLiteral("1234"), series = QStringLiteral("1"), model = QStringLiteral("55");
    // now, to the second: the authorisers refuse a note dated in the future
    // or more than 30 days back
    QDateTime emission = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    QString noteType = QStringLiteral("1"), cfop = QStringLiteral("5102"), nature = QStringLiteral("VENDA DE VEICULO USADO");
    QString emissionType = QStringLiteral("1"), danfeLayout = QStringLiteral("1"), finality = QStringLiteral("1");
    int environment = 1;                       // 1 production, 2 homologation
    QString referencedKey;                     // returns
    int referenceYear = 0;                     // year of the referenced note (returns)

    // recipient
    QString document = QStringLiteral("12345678909");   // CPF (11) or CNPJ (14)
    QString recipientRegistration, recipientName = QStringLiteral("JOSE DA SILVA");
    QString recipientStreet = QStringLiteral("RUA DAS FLORES"), recipientNumber = QStringLiteral("45");
    QString recipientComplement = QStringLiteral("APTO 12"), recipientDistrict = QStringLiteral("JARDIM");
    QString recipientCity = QStringLiteral("SAO PAULO"), recipientState = QStringLiteral("SP");
    QString recipientPostalCode = QStringLiteral("01001000"), recipientPhone = QStringLiteral("11988887777");
    QString recipientCityCode = QStringLiteral("3550308"), ieIndicator = QStringLiteral("9");

    // vehicle
    QString plate = QStringLiteral("ABC-1234"), description = QStringLiteral("VOLKSWAGEN GOL 1 0");
    QString detail = QStringLiteral("PLACA ABC-1234 ANO 2018/2019 COR PRATA FLEX CHASSI 9BWAA05U0JP000001 RENAVAM 01122334455");
    QString ncm = QStringLiteral("87032100");
    zol::Money value = zol::Money::fromUnits(45000);
    // typed on the invoice: each goes into its own field of the item and the totals
    zol::Money freight, insurance, otherCosts;

    // what the cashier received (empty: the value in cash)
    QList<NFe_Util_2G::PaymentLine> payments;

    // taxes
    QString origin = QStringLiteral("0"), situation = QStringLiteral("020");
    bool itemisedIcms = true;                  // TNF_NFE_DEST_ICMS = "S"
    zol::Money baseIndex = zol::Money::fromUnits(10);   // share of the value that is taxed
    double interstateRate = 18, destinationRate = 18, fcpRate = 0;
    zol::Money entryValue = zol::Money::fromUnits(40000);
    QString pisSituation = QStringLiteral("01"), cofinsSituation = QStringLiteral("01");
    zol::Money pisRate = zol::Money::fromCents(65), cofinsRate = zol::Money::fromUnits(3);
    QString additionalData, observation = QStringLiteral("VEICULO USADO VENDIDO NO ESTADO");
};

// The unsigned NF-e, built through the component as the invoice window does.
// *key receives the access key.
QString buildInvoiceXml(NFe_Util_2G::util &nfe, const SampleInvoice &invoice, QString *key = nullptr);

// The share of the destination state's ICMS for a reference year.
int destinationSharePercent(int year);

inline const QString kHomologationName =
    QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

} // namespace zol::test
