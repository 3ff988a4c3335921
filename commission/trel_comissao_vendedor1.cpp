/*
 * Builds a seller's commission receipt. loadSellerReceipt keeps the seller's rows from records
 * already listed and reads the store's and the seller's details in one transaction. SellerReceipt
 * sums those rows, adds the bonus and words the declaration. Trel_comissao_vendedor1 lays these
 * out on an A4 portrait page: a title band with the store header, the summary, the receipt text
 * and a signature line, then a seven-column detail table with one line per sale.
 */
#include "commission/trel_comissao_vendedor1.h"

#include "common/formatting.h"
#include "common/money_text.h"
#include "common/words.h"
#include "data/database.h"
#include "reports/print_context.h"

namespace zol::commission {

using namespace zol::reports;

namespace {

QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// 'dd "de" mmmm "de" yyyy', the month in words
QString longDate(const QDate &d)
{
    // monthName receives the month number as text. Day 5 of month 3 gives "05 de " plus the
    // lowercased month name, " de " and the four-digit year.
    return d.toString(QStringLiteral("dd")) + QStringLiteral(" de ") + monthName(QString::number(d.month())).toLower() +
           QStringLiteral(" de ") + d.toString(QStringLiteral("yyyy"));
}

// "R$ ##0.00" with the Brazilian decimal comma
QString shortCurrency(Money m) { return QStringLiteral("R$ ") + m.toDecimalString(2).replace(u'.', u','); }

// Printable width: 210 for A4 less the two side margins of 10 each.
constexpr double kWidth = 190;

} // namespace

Money SellerReceipt::commissionSum() const
{
    Money s;
    for (const CommissionRecord &r : rows) s += r.row.sellerCommission;
    return s;
}

Money SellerReceipt::returnSum() const
{
    Money s;
    for (const CommissionRecord &r : rows) s += r.row.sellerReturn;
    return s;
}

// Sums sellerTotal over all rows, then adds sellerBonus once for the whole receipt, from the row
// count, the goal and the bonus per vehicle.
Money SellerReceipt::total() const
{
    Money s;
    for (const CommissionRecord &r : rows) s += r.row.sellerTotal();
    return s + sellerBonus(count(), goal, bonus);
}

// The declared amount is total(), bonus included, given both in currency and in words.
QString SellerReceipt::text() const
{
    const Money t = total();
    return QStringLiteral("Eu ") + sellerName + QStringLiteral(" portador do RG ") + rg + QStringLiteral(" e CPF ") + cpf +
           QStringLiteral(" declaro para os devidos fins que RECEBI de ") + storeName + QStringLiteral(", inscrito no CNPJ ") + cnpj +
           QStringLiteral(", a importância de ") + formatCurrency(t) + QStringLiteral(" (") +
           amountInWordsUpper(u"M", true, t) +
           QStringLiteral("), referente a pagamento das comissões de vendas referênte ao período de ") + dateText(from) +
           QStringLiteral(" a ") + dateText(to) + QStringLiteral(", conforme descrito abaixo em detalhes das vendas.");
}

// Uses the store's city and state with the receipt's today field, not the current clock.
QString SellerReceipt::placeAndDate() const { return city + u'/' + state + QStringLiteral(", ") + longDate(today); }

SellerReceipt loadSellerReceipt(data::Database &store, qint64 seller, const QDate &from, const QDate &to, const QDate &today,
                                const QList<CommissionRecord> &listed)
{
    SellerReceipt r;
    r.from = from;
    r.to = to;
    r.today = today;
    // Rows come from the records passed in, not from the database, and only those whose seller
    // matches are kept. No match gives a receipt with no rows.
    for (const CommissionRecord &rec : listed)
        if (rec.seller == seller) r.rows << rec;
    data::Transaction t(store);
    data::Query e(t, QStringLiteral("select * from EMPRESA order by TEP_ID"), QStringLiteral("empresa"));
    e.exec();
    // Only the first EMPRESA row by TEP_ID is used; with none, the store fields stay empty.
    if (e.next()) {
        r.storeName = e.text(QStringLiteral("TEP_RAZAOSOCIAL")).trimmed();
        // The trade name is used when the registered company name is blank.
        if (r.storeName.isEmpty()) r.storeName = e.text(QStringLiteral("TEP_NOME_FANTASIA")).trimmed();
        r.street = e.text(QStringLiteral("TEP_ENDERECO")).trimmed() + QStringLiteral(" n° ") + e.text(QStringLiteral("TEP_NUMERO")).trimmed();
        r.district = e.text(QStringLiteral("TEP_BAIRRO")).trimmed();
        r.city = e.text(QStringLiteral("TEP_CIDADE")).trimmed();
        r.state = e.text(QStringLiteral("TEP_UF")).trimmed();
        r.phone = formatPhoneDotted(e.text(QStringLiteral("TEP_FONE1")).trimmed());
        r.cnpj = formatCnpj(e.text(QStringLiteral("TEP_CNPJ")));
    }
    data::Query f(t, QStringLiteral("select * from FUNCIONARIO where TFC_ID = :id"), QStringLiteral("vendedor"));
    f.bind(QStringLiteral("id"), seller).exec();
    // With no matching employee, the name, documents, goal and bonus keep their defaults.
    if (f.next()) {
        r.sellerName = f.text(QStringLiteral("TFC_NOME")).trimmed();
        r.rg = f.text(QStringLiteral("TFC_RG")).trimmed();
        r.cpf = formatCpf(f.text(QStringLiteral("TFC_CPF")).trimmed());
        r.goal = f.integer(QStringLiteral("TFC_META_VENDA"));
        r.bonus = f.money(QStringLiteral("TFC_BONUS"));
    }
    t.commit();
    return r;
}

Trel_comissao_vendedor1::Trel_comissao_vendedor1(const SellerReceipt &r, ReportEnvironment environment)
    : Report(std::move(environment))
{
    setCaption(QStringLiteral("Recibo de Comissões"));
    pageSetup().paper = PaperSize::A4;
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().margins = {10, 10, 10, 10};

    struct Column {
        const char *title;
        double width;
        Qt::Alignment align;
    };
    const Column columns[] = {
        {"Veículo", 62, Qt::AlignLeft},      {"Vlr. Venda", 22, Qt::AlignRight}, {"Comissão", 20, Qt::AlignRight},
        {"Vlr. Financiado", 24, Qt::AlignRight}, {"Ret.", 10, Qt::AlignRight}, {"Vlr. Ret.", 22, Qt::AlignRight},
        {"TT. Comissão", 30, Qt::AlignRight},
    };
    QStringList fields;
    // The detail band binds to fields C0 to C6, filled in the same order as each addRow list
    // below.
    for (int i = 0; i < 7; ++i) fields << QStringLiteral("C%1").arg(i);
    TableData data(fields);
    for (const CommissionRecord &rec : r.rows) {
        const CommissionRow &x = rec.row;
        data.addRow({rec.vehicle, formatCurrency(x.saleValue), formatCurrency(x.sellerCommission), formatCurrency(x.financed),
                     QString::number(x.sellerReturnCode), formatCurrency(x.sellerReturn), formatCurrency(x.sellerTotal())});
    }
    setData(std::move(data));

    // A height of 150 holds everything placed below. Traced: y starts at 37, the five summary
    // lines end at 62, the text sits at 72, place and date at 106, the signature at 126, and
    // "Detalhes das Vendas" at 136 to 142.
    Band &title = addBand(BandKind::Title, 150);
    title.addImage({0, 0, 40, 20}, loadLogo(QString::fromLatin1(kLogoFile), QStringLiteral("Logomarca não encontrada, contacte o Varno !")));
    title.addText({45, 0, kWidth - 45, 6}, r.storeName).setSize(12).setBold();
    title.addText({45, 6, kWidth - 45, 4.5}, r.street).setSize(8);
    title.addText({45, 10.5, kWidth - 45, 4.5}, r.district + QStringLiteral(" - ") + r.city + u'/' + r.state).setSize(8);
    title.addText({45, 15, kWidth - 45, 4.5}, QStringLiteral("Fone: ") + r.phone + QStringLiteral("   CNPJ: ") + r.cnpj).setSize(8);
    title.addLine({0, 22}, {kWidth, 22}, 0.4);
    title.addText({0, 25, kWidth, 9}, QStringLiteral("R E C I B O")).setSize(16).setBold().setAlignment(Qt::AlignHCenter);

    const Money total = r.total();
    double y = 37;
    auto line = [&](const QString &label, const QString &value) {
        title.addText({0, y, 90, 5}, label).setSize(9).setBold();
        title.addText({90, y, 50, 5}, value).setSize(9);
        y += 5;
    };
    line(QStringLiteral("Vendedor:"), r.sellerName);
    line(QStringLiteral("Total de veículos vendidos:"), QString::number(r.count()));
    line(QStringLiteral("Meta de venda para veículos:"), QString::number(r.goal));
    line(QStringLiteral("Bonus por veículo vendido acima da meta:"), shortCurrency(r.bonus));
    // Shows the commission sum and the return sum without the bonus; only the line below, which
    // uses total, includes it.
    line(QStringLiteral("Total Geral:"), formatCurrency(r.commissionSum()) + QStringLiteral("   ") + formatCurrency(r.returnSum()));
    title.addText({0, y + 1, kWidth, 6}, QStringLiteral("Total das Comissões de Venda: ") + formatCurrency(total)).setSize(11).setBold();
    y += 10;
    title.addText({0, y, kWidth, 30}, r.text()).setSize(10).setWordWrap().setAlignment(Qt::AlignJustify | Qt::AlignTop);
    y += 34;
    title.addText({0, y, kWidth, 5}, r.placeAndDate()).setSize(10).setAlignment(Qt::AlignRight);
    y += 20;
    title.addLine({50, y}, {kWidth - 50, y}, 0.3);
    title.addText({50, y + 1, kWidth - 100, 5}, r.sellerName).setSize(9).setAlignment(Qt::AlignHCenter);
    title.addText({0, y + 10, kWidth, 6}, QStringLiteral("Detalhes das Vendas:")).setSize(10).setBold();

    Band &heading = addBand(BandKind::ColumnHeader, 5.5);
    heading.setBackground(QColor(225, 225, 225));
    Band &detail = addBand(BandKind::Detail, 4.5);
    detail.setAlternateBackground(QColor(235, 240, 250));
    // The widths add up to kWidth: 62+22+20+24+10+22+30 = 190. Each cell is one narrower than its
    // column, leaving a gap between columns.
    double x = 0;
    for (int i = 0; i < 7; ++i) {
        const Column &c = columns[i];
        heading.addText({x, 0.8, c.width - 1, 4}, QString::fromUtf8(c.title)).setSize(7).setBold().setAlignment(c.align);
        detail.addField({x, 0.4, c.width - 1, 3.8}, fields[i]).setSize(7).setClip().setAlignment(c.align);
        x += c.width;
    }
}

} // namespace zol::commission
