/*
 * Reads the sales of a date range, each joined with its buyer and vehicle, and counts them by the
 * buyer's stated origin into a fixed set of buckets. originSales fills OriginSale rows inside one
 * transaction. On a DbError it shows an error and returns nullopt. countOrigins works only on that
 * list and touches no database. The order of kKinds is the order of the returned counts, and
 * kOthers and kUnknown are positions in that table, so the table and those two constants must
 * change together.
 */
#include "customers/origin_stats.h"

#include "common/text_cleaning.h"
#include "data/database.h"
#include "ui/app_context.h"

namespace zol::customers {

namespace {

const QColor kInfoBackground(255, 255, 225);

// stored is matched against TCL_ORIGEM after both have their accents removed; label, caption and
// colour are copied as they are into OriginCount.
struct OriginKind {
    const char16_t *stored;   // TCL_ORIGEM as the register writes it
    const char16_t *label;
    const char16_t *caption;
    QColor colour;
};

// Entry order is the chart's order. Entry 13 ("OUTROS") also collects any origin that matches no
// entry, and entry 14, with nothing stored, collects buyers whose origin is blank.
const OriginKind kKinds[] = {
    {u"AMIGO", u"Amigo: ", u"Amigo", Qt::red},
    {u"CORRETOR", u"Corretor: ", u"Corretor", kInfoBackground},
    {u"E-MAIL", u"E-Mail: ", u"e-mail", QColor(0, 0, 128)},
    {u"FUNCIONÁRIO", u"Funcionário: ", u"Funcionário", QColor(192, 192, 192)},
    {u"INTERNET", u"Internet: ", u"Intenet", QColor(0, 128, 0)},
    {u"JORNAL", u"Jornal: ", u"Jornal", Qt::blue},
    {u"MALA DIRETA", u"Mala Direta: ", u"Mala Direta", Qt::red},
    {u"PANFLETO", u"Panfleto: ", u"Panfleto", kInfoBackground},
    {u"RÁDIO", u"Rádio: ", u"Rádio", QColor(0, 0, 128)},
    {u"REVISTA", u"Revista: ", u"Revista", QColor(192, 192, 192)},
    {u"SITE DA LOJA", u"Site da Loja: ", u"Site Loja", QColor(0, 128, 0)},
    {u"SOM DE RUA", u"Som de Rua: ", u"Som Rua", Qt::blue},
    {u"TELEVISÃO", u"Televisão: ", u"TV", Qt::red},
    {u"OUTROS", u"Outros: ", u"Outro", kInfoBackground},
    {u"", u"Sem informação no cadastro: ", u"Sem Inf.", QColor(0, 0, 128)},
};

// Both must stay equal to the positions of "OUTROS" and of the last entry in kKinds; countOrigins
// indexes counts with them directly.
constexpr int kOthers = 13;
constexpr int kUnknown = 14;

} // namespace

std::optional<QList<OriginSale>> originSales(ui::AppContext &ctx, const QDate &from, const QDate &to)
{
    QList<OriginSale> out;
    try {
        data::Transaction t(*ctx.store);
        data::Query q(t,
                      QStringLiteral("SELECT TFA_DATA_VENDA,TFA_PLACA, TCL_NOME, TCL_ORIGEM, TAT_MARCA, TAT_MODELO, "
                                     "TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL FROM FICHA_AUTOMOVEL INNER JOIN "
                                     "CLIENTE ON TCL_CPF_CNPJ = TFA_CPF_CHPJ_COMPRADOR INNER JOIN AUTOMOVEL ON TAT_PLACA = TFA_PLACA "
                                     "WHERE (TFA_DATA_VENDA IS NOT NULL) and (TFA_DATA_VENDA BETWEEN :inicio and :fim) ORDER BY "
                                     "TCL_NOME"),
                      QStringLiteral("origem do cliente"));
        // BETWEEN keeps both days of the period, and rows come back already ordered by buyer name.
        q.bind(QStringLiteral("inicio"), from).bind(QStringLiteral("fim"), to).exec();
        while (q.next()) {
            OriginSale s;
            s.sale = q.date(QStringLiteral("TFA_DATA_VENDA"));
            s.plate = q.text(QStringLiteral("TFA_PLACA"));
            s.name = q.text(QStringLiteral("TCL_NOME"));
            s.origin = q.text(QStringLiteral("TCL_ORIGEM"));
            s.make = q.text(QStringLiteral("TAT_MARCA"));
            s.model = q.text(QStringLiteral("TAT_MODELO"));
            s.yearMade = q.text(QStringLiteral("TAT_ANO_FABRICACAO"));
            s.yearModel = q.text(QStringLiteral("TAT_ANO_MODELO"));
            s.colour = q.text(QStringLiteral("TAT_COR"));
            s.fuel = q.text(QStringLiteral("TAT_COMBUSTIVEL"));
            out.append(s);
        }
        t.commit();
    } catch (const data::DbError &e) {
        ctx.messages->error(QStringLiteral("Não foi possível ler as vendas.\n") + e.text());
        return std::nullopt;
    }
    return out;
}

QList<OriginCount> countOrigins(const QList<OriginSale> &sales)
{
    QList<OriginCount> counts;
    QStringList keys;
    for (const OriginKind &k : kKinds) {
        counts.append({QString::fromUtf16(k.label), QString::fromUtf16(k.caption), k.colour, 0});
        // Keys are built without accents, so "FUNCIONÁRIO" is stored as "FUNCIONARIO" and an
        // origin typed either way finds the same entry.
        keys << removeAccents(QString::fromUtf16(k.stored));
    }
    for (const OriginSale &s : sales) {
        // The origin is trimmed, uppercased and stripped of accents before lookup: " rádio "
        // becomes "RADIO" and lands at index 8.
        const QString key = removeAccents(s.origin.trimmed().toUpper());
        int i = key.isEmpty() ? kUnknown : int(keys.indexOf(key));
        // An origin found nowhere (say "VIZINHO", index -1) is counted under Outros. A blank
        // origin is checked first and goes to kUnknown, so it never falls into Outros.
        if (i < 0 || i == kUnknown) i = key.isEmpty() ? kUnknown : kOthers;
        ++counts[i].count;
    }
    return counts;
}

} // namespace zol::customers
