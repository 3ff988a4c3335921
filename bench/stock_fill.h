/*
 * Fills a new scratch store for the stock benchmarks. createStore makes the file, then one
 * transaction inserts a single company and, for each i up to sized(30000), a vehicle and its ficha
 * sharing plateOf(i), and commits once. Statuses cycle over six values with i mod 6, so each takes
 * a sixth of the fichas.
 */
#pragma once
// The stock of the benchmarks: 30,000 fichas (the most a store can hold) in
// every status, with their vehicles, in a new scratch store.

#include "bench/bench_size.h"
#include "bench/bench_store.h"
#include "common/money.h"

#include <QtCore/QDate>

#include <cstdio>

namespace zol::bench {

inline int fillStock(const QString &path)
{
    createStore(path);
    data::Database db(storeSettings(path));
    data::Transaction t(db);
    data::Query e(t, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_NOME_FANTASIA) values (1, '1', 'MATRIZ')"));
    e.exec();
    data::Query a(t, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, "
                                    "TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_RENAVAN, TAT_PRECO, TAT_DESC_ACESSORIO) values "
                                    "(:placa, 'VOLKSWAGEN', :modelo, '2020', '2021', 'PRATA', 'FLEX', 'MANUAL', :renavam, :preco, "
                                    "'AR, DIREÇÃO, VIDROS')"));
    data::Query f(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                    "TFA_TUTOR, TFA_KM_COMPRA, TFA_DATA_COMPRA, TFA_DATA_VENDA, TFA_VLR_VENDA, TFA_IPVA, TFA_LOCAL) "
                                    "values (:id, 1, :placa, :status, 'VENDA', 'JOSÉ', '45000', :compra, :venda, :vlr, :ipva, "
                                    "'PÁTIO')"));
    const char *statuses[] = {"LIBERADO", "PREPARANDO", "RESERVADO", "VENDIDO", "BAIXADO", "DEVOLVIDO"};
    for (int i = 1; i <= sized(30000); ++i) {
        const QString plate = plateOf(i);
        a.bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("modelo"), QStringLiteral("GOL 1.0 MPI %1").arg(i % 97))
            .bind(QStringLiteral("renavam"), QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')))
            .bind(QStringLiteral("preco"), Money::fromUnits(30000 + i % 5000))
            .exec();
        // Only i mod 6 == 3, the VENDIDO entry, gets a sale date and sale value. Every other ficha
        // binds nulls for both.
        const bool sold = i % 6 == 3;
        // Ids start at i − 15001: i = 1 gives −15000 and i = 30000 gives 14999.
        f.bind(QStringLiteral("id"), i - 15001)
            .bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("status"), QString::fromLatin1(statuses[i % 6]))
            .bind(QStringLiteral("compra"), QDate(2024, 1, 1).addDays(i % 700))
            .bind(QStringLiteral("venda"), sold ? QVariant(QDate(2025, 6, 1).addDays(i % 300)) : QVariant())
            .bind(QStringLiteral("vlr"), sold ? QVariant::fromValue(Money::fromUnits(35000)) : QVariant())
            .bind(QStringLiteral("ipva"), i % 2 ? QVariant(QStringLiteral("PRIMEIRA PARCELA")) : QVariant())
            .exec();
    }
    t.commit();
    std::printf("%s: %d fichas\n", path.toUtf8().constData(), sized(30000));
    return 0;
}

} // namespace zol::bench
