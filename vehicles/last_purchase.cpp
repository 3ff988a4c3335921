/*
 * Finds, for a given year, the sales that are each buyer's most recent. It also formats a deal's
 * receipts as text lines and schedules a follow-up contact for a chosen row. search reads and
 * formats the grid rows. detail turns the receipts from customers::readDealReceipts into labelled
 * lines, using amountText for the amounts. schedule builds a customers::NewContact from a row that
 * search produced. Database failures in search and detail show a message that ends with the error
 * text, and return nullopt.
 */
#include "vehicles/last_purchase.h"

#include "common/money.h"
#include "common/money_text.h"
#include "customers/contacts.h"
#include "customers/relationship.h"
#include "data/database.h"
#include "ui/app_context.h"

#include <QtCore/QRegularExpression>

#include <cmath>

namespace zol::vehicles {

std::optional<QList<LastPurchaseRow>> LastPurchaseLogic::search(const QString &year)
{
    // After trimming, the year must be exactly four digits: "2021" passes, while "21" or "2021a"
    // gets the warning.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(year.trimmed()).hasMatch()) {
        ctx_.messages->warning(QStringLiteral("Favor informar o ano para a pesquisa !"));
        return std::nullopt;
    }
    QList<LastPurchaseRow> out;
    try {
        data::Transaction t(*ctx_.store);
        // The correlated subquery keeps a sale only when its date equals the latest sale date of
        // the same buyer, and sales tied on that date all stay. The year test applies after that,
        // so a buyer whose latest purchase falls in another year does not appear. A sale whose
        // buyer has no CLIENTE row gets a NULL from the subquery and drops out.
        data::Query q(t,
                      QStringLiteral(
                          "Select F.TFA_ID, F.TFA_CPF_CHPJ_COMPRADOR, F.TFA_PLACA, F.TFA_DATA_VENDA, F.TFA_VLR_VENDA, C.TCL_CPF_CNPJ, "
                          "C.TCL_NOME, C.TCL_FONE1, C.TCL_FONE2, C.TCL_FONE3, C.TCL_EMAIL, V.TAT_MARCA, V.TAT_MODELO, "
                          "V.TAT_ANO_FABRICACAO, V.TAT_ANO_MODELO, V.TAT_COR, V.TAT_COMBUSTIVEL from FICHA_AUTOMOVEL F LEFT JOIN "
                          "AUTOMOVEL V ON (F.TFA_PLACA = V.TAT_PLACA) LEFT JOIN CLIENTE C ON (F.TFA_CPF_CHPJ_COMPRADOR = "
                          "C.TCL_CPF_CNPJ) where F.TFA_DATA_VENDA = (Select Max(F2.TFA_DATA_VENDA) from FICHA_AUTOMOVEL F2 "
                          "where F2.TFA_CPF_CHPJ_COMPRADOR = C.TCL_CPF_CNPJ) and extract(year from F.TFA_DATA_VENDA) = :ano "
                          "order by C.TCL_NOME, F.TFA_ID"),
                      QStringLiteral("ultima compra"));
        q.bind(QStringLiteral("ano"), year.trimmed().toInt()).exec();
        while (q.next()) {
            LastPurchaseRow r;
            r.saleDate = q.date(QStringLiteral("TFA_DATA_VENDA")).toString(QStringLiteral("dd/MM/yyyy"));
            r.name = q.text(QStringLiteral("TCL_NOME"));
            r.phone1 = q.text(QStringLiteral("TCL_FONE1"));
            r.phone2 = q.text(QStringLiteral("TCL_FONE2"));
            r.phone3 = q.text(QStringLiteral("TCL_FONE3"));
            // Joins model, fabrication/model year, colour and fuel with two spaces between parts,
            // as in "GOL  2019/2020  PRATA  FLEX".
            r.vehicle = q.text(QStringLiteral("TAT_MODELO")) + QStringLiteral("  ") + q.text(QStringLiteral("TAT_ANO_FABRICACAO")) +
                        u'/' + q.text(QStringLiteral("TAT_ANO_MODELO")) + QStringLiteral("  ") + q.text(QStringLiteral("TAT_COR")) +
                        QStringLiteral("  ") + q.text(QStringLiteral("TAT_COMBUSTIVEL"));
            r.value = formatMoney(q.money(QStringLiteral("TFA_VLR_VENDA")));
            r.ficha = QString::number(q.integer(QStringLiteral("TFA_ID")));
            r.document = q.text(QStringLiteral("TFA_CPF_CHPJ_COMPRADOR"));
            out.append(r);
        }
        t.commit();
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("Não foi possível ler as vendas.\n") + e.text());
        return std::nullopt;
    }
    // An empty result shows an info message and also returns nullopt, the same result the caller
    // gets for a bad year or an error.
    if (out.isEmpty()) {
        ctx_.messages->info(QStringLiteral("Não encontrei nenhum registro, tente outra data !"));
        return std::nullopt;
    }
    return out;
}

QString LastPurchaseLogic::amountText(double value)
{
    // Works on the absolute value in whole cents, rounded to the nearest, and adds the sign
    // separately. For example, -1234567.891 gives 123456789 cents and whole "1234567". Commas go
    // in at index 4 and then 1, giving "1,234,567", and the result is "-1,234,567.89".
    const qint64 cents = qint64(std::llround(std::fabs(value) * 100));
    QString whole = QString::number(cents / 100);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, u',');
    if (whole == QStringLiteral("0")) whole.clear();   // "###,###.00" shows no leading zero
    return (value < 0 ? QStringLiteral("-") : QString()) + whole + u'.' +
           QStringLiteral("%1").arg(int(cents % 100), 2, 10, QLatin1Char('0'));
}

// Reading the receipts is the only step that can fail. count is set only when it succeeds.
std::optional<QStringList> LastPurchaseLogic::detail(qint64 ficha, int *count)
{
    QList<customers::DealReceipt> receipts;
    try {
        receipts = customers::readDealReceipts(ctx_, ficha);
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("Não foi possível ler os recebimentos.\n") + e.text());
        return std::nullopt;
    }
    QStringList lines;
    for (const customers::DealReceipt &r : receipts) {
        // Each receipt ends with a separator line of 124 dashes.
        lines << QStringLiteral("Tipo de Recebimento : ") + r.type << QStringLiteral("Detalhe do Recebimento : ") + r.detail
              << QStringLiteral("Descrição do Recebimento : ") + r.description
              << QStringLiteral("Quantidade de Parcelas : ") + QString::number(r.installments)
              << QStringLiteral("Valor da Parcela : R$ ") + amountText(r.installmentAmount)
              << QStringLiteral("Total : R$ ") + amountText(r.totalAmount) << QString(124, u'-');
    }
    if (count) *count = int(receipts.size());
    return lines;
}

bool LastPurchaseLogic::schedule(const std::optional<LastPurchaseRow> &row, const QDate &agenda, const QString &year)
{
    // A missing row, or a row without a buyer document, returns false with no message. Only a
    // missing agenda date gets a warning.
    if (!row || row->document.trimmed().isEmpty()) return false;
    if (!agenda.isValid()) {
        ctx_.messages->warning(QStringLiteral("Favor escolher a data do contato no calendário !"));
        return false;
    }
    customers::NewContact c;
    c.origin = customers::kOriginLastPurchase;
    c.document = row->document;
    c.name = row->name;
    c.phone1 = row->phone1;
    c.phone2 = row->phone2;
    c.phone3 = row->phone3;
    // year is used as passed in, without trimming.
    c.description = QStringLiteral("A ULTIMA COMPRA FOI NO ANO DE ") + year;
    c.agenda = agenda;
    // The result is whatever customers::scheduleContact returns.
    return customers::scheduleContact(ctx_, c);
}

} // namespace zol::vehicles
