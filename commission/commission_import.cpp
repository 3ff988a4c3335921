/*
 * Turns every ficha sold in a date range into a COMISSAO row, in two phases. First, one read
 * transaction loads the period's sales into local lists and hashes: the vehicle text, the first
 * financing receipt of each ficha, expense sums per ficha, bank rates keyed by bank name, each
 * employee's stored commission, and the fichas that already have a COMISSAO row. Then each sale is
 * written in its own transaction. A ficha that is already present only gets TFA_FECHAMENTO set to
 * 'T'; any other ficha gets an insert plus that same mark. Database errors while writing are
 * caught per ficha and collected in the result, so one bad ficha does not stop the others.
 */
#include "commission/commission_import.h"

#include "commission/commission_calc.h"
#include "data/database.h"
#include "ui/app_context.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <memory>

namespace zol::commission {

namespace {

// One sold ficha as read in the first phase; vehicle already holds the composed, length-limited
// description that goes into TCM_VEICULO.
struct Sale {
    qint64 ficha = 0;
    QString vehicle;
    QDate sold;
    Money purchase, sale;
    QVariant seller;           // TFA_ID_VENDEDOR, null when none
    // Kept as the raw column value and bound unchanged into TCM_COD_EMPRESA, like seller into
    // TCM_ID_VENDEDOR.
    QVariant company;          // TFA_COD_EMPRESA
};

// The first financing receipt of a ficha. bankName is trimmed so it can match a trimmed BANCO
// name. A default-constructed value (empty name, default amount) is what a ficha without financing
// gets.
struct Financing {
    QString bankName;
    Money amount;
};

// Rates of one BANCO row, keyed in run by trimmed TBC_NOME; a default value with an empty id is
// used for a sale whose bank is missing or unknown.
struct BankRates {
    QString id;
    Money plusAtSale, plusAtEnd, sellerShare, ila;
};

// Reads a numeric rate column as a double and holds it as Money, the same type the calculation
// functions take for amounts.
Money percentOf(const data::Query &q, const QString &column) { return Money::fromDouble(q.number(column)); }

} // namespace

// Both dates are inclusive, because the queries compare TFA_DATA_VENDA >= from and < to plus one
// day. DbError is caught only in the write loop; an error during the reading block propagates to
// the caller.
ImportResult CommissionImport::run(const QDate &from, const QDate &to, const std::function<void(int, int)> &progress)
{
    ImportResult result;
    QList<Sale> sales;
    QHash<qint64, Financing> financing;
    QHash<qint64, Money> expenses;
    QHash<QString, BankRates> banks;
    QHash<qint64, Money> commissions;
    QSet<qint64> existing;
    {
        // the period read at once: fichas with their vehicles, the first
        // financing receipt of each, expense sums, banks, sellers, rows already there
        data::Transaction t(*ctx_.store);
        // The exclusive upper bound makes to a whole day: for 1/3 to 31/3 the bound is 1/4, so a
        // sale at any time on 31/3 is read.
        const QVariantMap period{{QStringLiteral("inicio"), from}, {QStringLiteral("fim"), to.addDays(1)}};
        // Opens a query in the shared read transaction and binds only those period keys whose
        // ':name' appears in its SQL, so the bank and seller queries get no unused bindings.
        auto open = [&](const QString &sql, const QString &name) {
            auto q = std::make_unique<data::Query>(t, sql, name);
            for (auto it = period.begin(); it != period.end(); ++it)
                if (sql.contains(QStringLiteral(":") + it.key())) q->bind(it.key(), it.value());
            q->exec();
            return q;
        };
        // The filter used by every period query. Only fichas with status VENDIDO sold in the
        // period pass it. The financing, expense and existing-row queries each join
        // FICHA_AUTOMOVEL with it, so all of them cover exactly the same fichas as the sales list.
        const QString sold = QStringLiteral("TFA_DATA_VENDA >= :inicio and TFA_DATA_VENDA < :fim and TFA_STATUS_FICHA = 'VENDIDO'");
        // The left join keeps a ficha whose plate has no AUTOMOVEL row, so that sale is still
        // imported.
        auto f = open(QStringLiteral("select TFA_ID, TFA_PLACA, TFA_DATA_VENDA, TFA_VLR_COMPRA, TFA_VLR_VENDA, TFA_ID_VENDEDOR, "
                                     "TFA_COD_EMPRESA, TAT_MODELO, TAT_ANO_FABRICACAO, TAT_ANO_MODELO, TAT_COR from "
                                     "FICHA_AUTOMOVEL left join AUTOMOVEL on TAT_PLACA = TFA_PLACA where %1 order by TFA_ID")
                          .arg(sold),
                      QStringLiteral("vendas do período"));
        while (f->next()) {
            Sale s;
            s.ficha = f->integer(QStringLiteral("TFA_ID"));
            // Composes plate, model, both years and colour, such as 'ABC1234 - MODEL 2010/2011
            // COLOR', then cuts it to its first 150 characters; only the plate is trimmed.
            s.vehicle = (f->text(QStringLiteral("TFA_PLACA")).trimmed() + QStringLiteral(" - ") + f->text(QStringLiteral("TAT_MODELO")) +
                         u' ' + f->text(QStringLiteral("TAT_ANO_FABRICACAO")) + u'/' + f->text(QStringLiteral("TAT_ANO_MODELO")) +
                         u' ' + f->text(QStringLiteral("TAT_COR")))
                            .left(150);
            s.sold = f->date(QStringLiteral("TFA_DATA_VENDA"));
            s.purchase = f->money(QStringLiteral("TFA_VLR_COMPRA"));
            s.sale = f->money(QStringLiteral("TFA_VLR_VENDA"));
            s.seller = f->value(QStringLiteral("TFA_ID_VENDEDOR"));
            s.company = f->value(QStringLiteral("TFA_COD_EMPRESA"));
            sales << s;
        }
        // Ordered by ficha and then by receipt id, so the first row seen for each ficha is its
        // financing receipt with the lowest TFR_ID.
        auto r = open(QStringLiteral("select TFR_N_FICHA, TFR_DET_TIPO_REBTO, TFR_VLR_RECTO from FORMA_RECEBIMENTO join "
                                     "FICHA_AUTOMOVEL on TFA_ID = TFR_N_FICHA where TFR_TIPO_REBTO = 'FINANCIAMENTO' and %1 "
                                     "order by TFR_N_FICHA, TFR_ID")
                          .arg(sold),
                      QStringLiteral("financiamentos do período"));
        while (r->next()) {
            const qint64 ficha = r->integer(QStringLiteral("TFR_N_FICHA"));
            // Later financing receipts of the same ficha are skipped entirely; their amounts are
            // not added to the first.
            if (financing.contains(ficha)) continue;   // the first receipt
            financing.insert(ficha, {r->text(QStringLiteral("TFR_DET_TIPO_REBTO")).trimmed(), r->money(QStringLiteral("TFR_VLR_RECTO"))});
        }
        // Expenses are summed per ficha in the database. A ficha with no DESPESA_AUTO row is
        // absent from the hash, and value() then gives it a default Money.
        auto d = open(QStringLiteral("select TDP_N_FICHA, sum(TDP_VALOR) as SOMA from DESPESA_AUTO join FICHA_AUTOMOVEL on "
                                     "TFA_ID = TDP_N_FICHA where %1 group by TDP_N_FICHA")
                          .arg(sold),
                      QStringLiteral("despesas do período"));
        while (d->next()) expenses.insert(d->integer(QStringLiteral("TDP_N_FICHA")), d->money(QStringLiteral("SOMA")));
        // Every bank is read, not only those named in the period, because the lookup is by name.
        auto b = open(QStringLiteral("select TBC_ID, TBC_NOME, TBC_PLUS_ATO, TBC_PLUS_FINAL, TBC_PERC_R_VENDEDOR, TBC_ILA from BANCO"),
                      QStringLiteral("bancos"));
        while (b->next()) {
            const QString name = b->text(QStringLiteral("TBC_NOME")).trimmed();
            // When two BANCO rows share a trimmed name, the first one returned wins; the query has
            // no order by, so the database decides which row that is.
            if (banks.contains(name)) continue;
            banks.insert(name, {b->text(QStringLiteral("TBC_ID")).trimmed(), percentOf(*b, QStringLiteral("TBC_PLUS_ATO")),
                                percentOf(*b, QStringLiteral("TBC_PLUS_FINAL")), percentOf(*b, QStringLiteral("TBC_PERC_R_VENDEDOR")),
                                percentOf(*b, QStringLiteral("TBC_ILA"))});
        }
        // Each employee's TFC_COMISSAO text goes through storedCommission and is keyed by TFC_ID,
        // so a sale's TFA_ID_VENDEDOR can look it up directly.
        auto v = open(QStringLiteral("select TFC_ID, TFC_COMISSAO from FUNCIONARIO"), QStringLiteral("vendedores"));
        while (v->next()) commissions.insert(v->integer(QStringLiteral("TFC_ID")), storedCommission(v->text(QStringLiteral("TFC_COMISSAO"))));
        auto c = open(QStringLiteral("select TCM_ID_FICHA from COMISSAO join FICHA_AUTOMOVEL on TFA_ID = TCM_ID_FICHA where %1").arg(sold),
                      QStringLiteral("comissões do período"));
        while (c->next()) existing.insert(c->integer(QStringLiteral("TCM_ID_FICHA")));
        // The reads end here, before any write; the hashes built above are not refreshed while the
        // loop below inserts rows.
        t.commit();
    }

    // The store and seller return columns (TCM_R_LOJA, the TCM_VLR_R_* amounts, TCM_R_VENDEDOR,
    // TCM_TTCR_VEND) are written as literal 0.
    const QString insertSql = QStringLiteral(
        "insert into COMISSAO (TCM_ID_FICHA, TCM_VEICULO, TCM_VLR_COMPRA, TCM_DATA_VENDA, TCM_VLR_VENDA, TCM_ID_VENDEDOR, "
        "TCM_COMISSAO_VENDEDOR, TCM_BANCO, TCM_VLR_FINANCIADO, TCM_R_LOJA, TCM_VLR_R_BRUTO_LOJA, TCM_VLR_R_LIQ_LOJA, TCM_PLUS_ATO, "
        "TCM_VLR_PLUS_ATO, TCM_PLUS_FINAL, TCM_VLR_PLUS_FIM, TCM_R_VENDEDOR, TCM_VLR_R_BRUTO_VENDEDOR, TCM_VLR_R_LIQ_VENDEDOR, "
        "TCM_PERC_COM_VEND, TCM_TTCR_VEND, TCM_DESPESA_VEICULO, TCM_COD_EMPRESA, TCM_ILA) values (:ficha, :veiculo, :compra, "
        ":venda_data, :venda, :vendedor, :comissao, :banco, :financiado, 0, 0, 0, :plus_ato, :vlr_plus_ato, :plus_final, "
        ":vlr_plus_fim, 0, 0, 0, :perc_vend, 0, :despesa, :empresa, :ila)");
    // When the context has a clock, its date is used in place of the system date. It stands in for
    // a sale whose TFA_DATA_VENDA is not a valid date.
    const QDate today = ctx_.clock ? ctx_.clock->today() : QDate::currentDate();
    int done = 0;
    for (const Sale &s : sales) {
        // Counted before the work, so progress reports the ficha just handled whether it succeeded
        // or failed.
        ++done;
        try {
            // A ficha found in COMISSAO is never rewritten, so running the import twice over the
            // same period inserts nothing the second time.
            if (existing.contains(s.ficha)) {
                // the row stays as it is; the ficha is marked all the same
                data::Transaction t(*ctx_.store);
                data::Query mark(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_FECHAMENTO = 'T' where TFA_ID = :ficha"),
                                 QStringLiteral("fechamento da ficha"));
                mark.bind(QStringLiteral("ficha"), s.ficha).exec();
                t.commit();
                ++result.kept;
            } else {
                // A ficha without financing gets the default Financing: an empty bank name means
                // no bank lookup and no log line.
                const Financing fin = financing.value(s.ficha);
                const auto bank = banks.constFind(fin.bankName);
                // A bank is used only when the ficha names one and BANCO has a row with that
                // trimmed name. A named but unknown bank is logged, and the sale is imported with
                // a null TCM_BANCO and zero-initialised BankRates.
                const bool withBank = !fin.bankName.isEmpty() && bank != banks.constEnd();
                if (!fin.bankName.isEmpty() && !withBank)
                    result.log << QStringLiteral("Ficha %1: banco %2 não cadastrado; financiamento importado sem banco.")
                                      .arg(s.ficha)
                                      .arg(fin.bankName);
                const BankRates rates = withBank ? *bank : BankRates{};
                const Money financed = fin.amount;
                // The insert and the closing mark share one transaction and one commit.
                data::Transaction t(*ctx_.store);
                data::Query q(t, insertSql, QStringLiteral("importação da ficha"));
                // The seller's commission is the stored value of that employee. It is the default
                // Money when the ficha has no seller or the seller is not in FUNCIONARIO. The plus
                // amounts are percentage(financed, rate), skipped when nothing was financed.
                q.bind(QStringLiteral("ficha"), s.ficha)
                    .bind(QStringLiteral("veiculo"), s.vehicle)
                    .bind(QStringLiteral("compra"), s.purchase)
                    .bind(QStringLiteral("venda_data"), s.sold.isValid() ? s.sold : today)
                    .bind(QStringLiteral("venda"), s.sale)
                    .bind(QStringLiteral("vendedor"), s.seller)
                    .bind(QStringLiteral("comissao"), s.seller.isNull() ? Money() : commissions.value(s.seller.toLongLong()))
                    .bind(QStringLiteral("banco"), withBank ? QVariant(rates.id) : QVariant())
                    .bind(QStringLiteral("financiado"), financed)
                    .bind(QStringLiteral("plus_ato"), rates.plusAtSale)
                    .bind(QStringLiteral("vlr_plus_ato"), financed.isZero() ? Money() : percentage(financed, rates.plusAtSale))
                    .bind(QStringLiteral("plus_final"), rates.plusAtEnd)
                    .bind(QStringLiteral("vlr_plus_fim"), financed.isZero() ? Money() : percentage(financed, rates.plusAtEnd))
                    .bind(QStringLiteral("perc_vend"), rates.sellerShare)
                    .bind(QStringLiteral("despesa"), expenses.value(s.ficha))
                    .bind(QStringLiteral("empresa"), s.company)
                    .bind(QStringLiteral("ila"), rates.ila)
                    .exec();
                data::Query mark(t, QStringLiteral("update FICHA_AUTOMOVEL set TFA_FECHAMENTO = 'T' where TFA_ID = :ficha"),
                                 QStringLiteral("fechamento da ficha"));
                mark.bind(QStringLiteral("ficha"), s.ficha).exec();
                t.commit();
                ++result.inserted;
            }
        } catch (const data::DbError &e) {
            // The failure is recorded with the ficha number, and the loop goes on with the next
            // sale.
            result.failures << QStringLiteral("Erro ao importar a ficha %1: %2").arg(s.ficha).arg(e.text());
        }
        // Called after every sale, successful or not; total is the number of sales read, so the
        // last call is (n, n).
        if (progress) progress(done, int(sales.size()));
    }
    return result;
}

} // namespace zol::commission
