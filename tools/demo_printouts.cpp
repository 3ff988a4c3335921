/*
 * Fills the demo store with what the deal printouts read. For each of six plates it writes an
 * advert line, a suggested price and the location 'PÁTIO 1' into the ficha, and a headline into
 * the vehicle. It then gives every ficha with status VENDIDO a sale receipt. The ficha and vehicle
 * updates and the read of the sold fichas share one transaction. After that, each receipt draws
 * its own generator number and is written in a transaction of its own.
 */
#include "tools/demo_printouts.h"

#include "common/money.h"
#include "data/generators.h"

#include <QtCore/QDate>

namespace zol::admin {

using data::Query;
using data::Transaction;

void demoPrintoutRows(const data::ConnectionSettings &storeSettings)
{
    data::Database store(storeSettings);
    struct Advert {
        const char *plate, *line, *headline;
        qint64 priceCents;
    };
    // Prices are in cents. For example, 3590000 becomes 35 900.00 through Money and is bound as
    // the double 35900.0. A plate that has no ficha or vehicle row matches no row in the updates
    // and changes nothing.
    const Advert adverts[] = {
        {"ABC1234", "COMPLETO, ÚNICO DONO, REVISÕES NA CONCESSIONÁRIA", "IMPECÁVEL, ACEITAMOS TROCA", 3590000},
        {"DEF5678", "COMPLETO, MULTIMÍDIA, IPVA PAGO", "PRONTO PARA ENTREGA", 5290000},
        {"GHI9012", "TOP DE LINHA, SENSOR DE ESTACIONAMENTO", "BAIXA QUILOMETRAGEM", 6190000},
        {"JKL3456", "AUTOMÁTICO, BANCOS DE COURO, TETO", "O SEDÃ MAIS VENDIDO", 9390000},
        {"MNO7890", "AUTOMÁTICO, COURO, TETO SOLAR", "COMPLETÍSSIMO", 7590000},
        {"PQR1A23", "ECONÔMICO, ÓTIMO ESTADO", "PRIMEIRO CARRO", 3190000},
    };
    Transaction t(store);
    Query ficha(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_LINHA_ANUNCIO = :linha, TFA_PRECO_SUGERIDO = :preco, "
                                  "TFA_LOCAL = 'PÁTIO 1' where TFA_PLACA = :placa"));
    Query vehicle(t, QStringLiteral("update AUTOMOVEL set TAT_MENSAGEM = :msg where TAT_PLACA = :placa"));
    for (const Advert &a : adverts) {
        ficha.bind(QStringLiteral("linha"), QString::fromUtf8(a.line))
            .bind(QStringLiteral("preco"), Money::fromCents(a.priceCents).toDouble())
            .bind(QStringLiteral("placa"), QString::fromLatin1(a.plate))
            .exec();
        vehicle.bind(QStringLiteral("msg"), QString::fromUtf8(a.headline)).bind(QStringLiteral("placa"), QString::fromLatin1(a.plate)).exec();
    }
    // the sale's receipt, signed by the buyer
    Query sold(t, QStringLiteral("select TFA_ID, TFA_DATA_VENDA from FICHA_AUTOMOVEL where TFA_STATUS_FICHA = 'VENDIDO' order by TFA_ID"));
    sold.exec();
    // The sold fichas are collected before the commit, so the receipts below can be written after
    // the update transaction has ended.
    QList<std::pair<qint64, QDate>> fichas;
    while (sold.next()) fichas.append({sold.integer(QStringLiteral("TFA_ID")), sold.date(QStringLiteral("TFA_DATA_VENDA"))});
    t.commit();
    for (const auto &[id, date] : fichas) {
        // The receipt number is drawn from the generator on the store before the receipt's own
        // transaction opens.
        const qint64 recibo = data::nextGeneratorValue(store, QStringLiteral("RECIBO_TRC_ID_GEN"));
        Transaction tr(store);
        Query r(tr, QStringLiteral("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO, TRC_ALERTA) "
                                   "values (:id, :ficha, :data, :desc, 'ADMIN', 'F')"));
        // When the sale date read from the ficha is not a valid QDate, the receipt is dated today
        // instead.
        r.bind(QStringLiteral("id"), recibo)
            .bind(QStringLiteral("ficha"), id)
            .bind(QStringLiteral("data"), date.isValid() ? date : QDate::currentDate())
            .bind(QStringLiteral("desc"), QStringLiteral("RECIBO DE VENDA ASSINADO PELO COMPRADOR."))
            .exec();
        tr.commit();
    }
}

} // namespace zol::admin
