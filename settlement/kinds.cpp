/*
 * Turns the typed boxes of each payment-kind window into Entry rows, checking the value and date
 * before building anything. Every builder reports problems through amount, date or fail. So a
 * failed check shows one warning, writes the objectName of the box to focus when a focus pointer
 * is given, and returns nullopt. The order of checks in each builder decides which box is blamed
 * when several are wrong. installments splits a total into monthly entries, and
 * installmentValueText previews the first of those parts without showing any message.
 */
#include "settlement/kinds.h"

#include "common/formatting.h"
#include "common/installments.h"
#include "common/money_text.h"
#include "ui/messages.h"

namespace zol::settlement {

const QStringList &otherTypes()
{
    // Built once on first call and kept for the program's life, so callers may hold the returned
    // reference.
    static const QStringList list = {QStringLiteral("CARTA DE CREDITO"), QStringLiteral("CONSORCIO"), QStringLiteral("OUTROS")};
    return list;
}

QDate dateFromText(const QString &text)
{
    // Trimmed first so stray spaces don't spoil a good date; blank or partly typed text such as
    // "12/05/" gives an invalid QDate, which every caller treats as failure.
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

bool KindForms::fail(const QString &message, const char *box, QString *focus) const
{
    // focus is optional: when it is null only the warning is shown. Returns false in every case;
    // the callers here ignore it and return nullopt themselves.
    messages_.warning(message);
    if (focus) *focus = QString::fromLatin1(box);
    return false;
}

std::optional<Money> KindForms::amount(const QString &text, const char *box, QString *focus) const
{
    const auto m = parseMoneyText(text);
    // Blank text, unparsable text, negative amounts and anything that rounds to zero cents all get
    // the same "Valor" message.
    if (text.trimmed().isEmpty() || !m || m->roundedToCents().isZero() || m->isNegative()) {
        fail(QStringLiteral("Favor preencher o campo Valor!"), box, focus);
        return std::nullopt;
    }
    // The rounded value is returned, so entries never carry fractions of a cent.
    return m->roundedToCents();
}

std::optional<QDate> KindForms::date(const QString &text, const char *box, QString *focus) const
{
    const QDate d = dateFromText(text);
    if (!d.isValid()) {
        fail(QStringLiteral("Data inválida !"), box, focus);
        return std::nullopt;
    }
    return d;
}

std::optional<Entry> KindForms::cash(const CashForm &f, QString *focus) const
{
    const auto value = amount(f.value, "edtValor", focus);
    if (!value) return std::nullopt;
    Entry e;
    e.type = QStringLiteral("DINHEIRO");
    // The two texts differ only by the accent on "importância"; the leading space is part of the
    // stored description.
    e.description = side_ == Side::Sale ? QStringLiteral(" importância em dinheiro e de contado.")
                                        : QStringLiteral(" importancia em dinheiro e de contado.");
    e.value = *value;
    return e;
}

std::optional<Entry> KindForms::cheque(const ChequeForm &f, bool update, QString *focus) const
{
    const auto value = amount(f.value, "edtValor", focus);
    if (!value) return std::nullopt;
    // Value is checked before the due date, so with both wrong only edtValor is reported.
    const auto due = date(f.due, "edtVencimento", focus);
    if (!due) return std::nullopt;
    Entry e;
    e.type = QStringLiteral("CHEQUE");
    e.value = *value;
    e.name = f.issuer.trimmed();
    e.bank = f.bank.trimmed();
    e.branch = f.branch.trimmed();
    e.account = f.account.trimmed();
    e.number = f.number.trimmed();
    e.due = *due;
    // The due date goes in as typed (trimmed), not reformatted from e.due. " Valor " and the typed
    // value appear only when update is true, between the due date and " Emitente ".
    e.description = QStringLiteral("Cheque Banco ") + e.bank + QStringLiteral(" Agencia ") + e.branch + QStringLiteral(" Conta ") +
                    e.account + QStringLiteral(" Número ") + e.number + QStringLiteral(" Vencimento ") + f.due.trimmed() +
                    (update ? QStringLiteral(" Valor ") + f.value.trimmed() : QString()) + QStringLiteral(" Emitente ") + e.name;
    return e;
}

std::optional<Entry> KindForms::transfer(const TransferForm &f, QString *focus) const
{
    const auto value = amount(f.value, "edtValor", focus);
    if (!value) return std::nullopt;
    const auto when = date(f.date, "edtData", focus);
    if (!when) return std::nullopt;
    Entry e;
    // The type is the kind text the window passed in, so the description begins with it, e.g. "TED
    // - Banco ...".
    e.type = f.kind.trimmed();
    e.value = *value;
    e.name = f.issuer.trimmed();
    e.bank = f.bank.trimmed();
    e.branch = f.branch.trimmed();
    e.account = f.account.trimmed();
    e.number = f.number.trimmed();
    // The transfer's date is kept in the due field.
    e.due = *when;
    e.description = e.type + QStringLiteral(" - Banco ") + e.bank + QStringLiteral(" Agencia ") + e.branch +
                    QStringLiteral(" Conta ") + e.account + QStringLiteral(" Doc. Número ") + e.number + QStringLiteral(" Data ") +
                    f.date.trimmed() + QStringLiteral(" Emitente ") + e.name;
    return e;
}

std::optional<Entry> KindForms::financing(const FinancingForm &f, QString *focus) const
{
    const auto value = amount(f.value, "edtValorFinanciado", focus);
    if (!value) return std::nullopt;
    const auto when = date(f.date, "edtData", focus);
    if (!when) return std::nullopt;
    Entry e;
    e.type = QStringLiteral("FINANCIAMENTO");
    e.value = *value;
    e.detail = f.bank.trimmed();
    bool ok = false;
    // The count is optional and unchecked: blank or non-numeric text leaves e.count untouched,
    // with no warning.
    const int count = f.count.trimmed().toInt(&ok);
    if (ok) e.count = count;
    // The installment value is likewise optional; it is kept, rounded to cents, only when the text
    // is non-blank and parses.
    if (const auto installment = parseMoneyText(f.installment); installment && !f.installment.trimmed().isEmpty())
        e.installmentValue = installment->roundedToCents();
    e.grace = f.grace.trimmed();
    e.name = f.name.trimmed();
    // Only digits survive, cut to 11, so "123.456.789-09" becomes "12345678909".
    e.cpf = digitsOnly(f.cpf.trimmed()).left(11);
    e.due = *when;
    // The raw count and installment texts are used, so blank boxes leave empty gaps in the
    // description.
    e.description = e.type + QStringLiteral(" - Banco ") + e.detail + QStringLiteral(" em ") + f.count.trimmed() +
                    QStringLiteral(" parcelas de R$ ") + f.installment.trimmed() + QStringLiteral(" em nome de ") + e.name;
    return e;
}

std::optional<Entry> KindForms::others(const OthersForm &f, QString *focus) const
{
    // Checks run Tipo, then Valor, then the description, so the first failing box in that order
    // gets the focus.
    if (f.type.trimmed().isEmpty()) {
        fail(QStringLiteral("Favor preencher o campo Tipo!"), "cbTipo", focus);
        return std::nullopt;
    }
    const auto value = amount(f.value, "edtValor", focus);
    if (!value) return std::nullopt;
    if (f.description.trimmed().isEmpty()) {
        fail(QStringLiteral("Favor preencher o campo Descreva a Transação !"), "memDescricao", focus);
        return std::nullopt;
    }
    Entry e;
    e.type = f.type.trimmed();
    e.value = *value;
    e.description = f.description.trimmed();
    return e;
}

QString KindForms::installmentValueText(const QString &value, const QString &count)
{
    const auto total = parseMoneyText(value);
    // toInt without an ok flag: a non-numeric count gives 0 and falls into the empty result.
    const int n = count.trimmed().toInt();
    if (value.trimmed().isEmpty() || !total || n < 1) return {};
    // Uses the same split as installments, so the preview matches the first generated row; zero or
    // negative totals are not rejected here.
    return amountText(splitInstallments(*total, n).first());
}

std::optional<QList<Entry>> KindForms::installments(const InstallmentForm &f, QString *focus) const
{
    const auto total = parseMoneyText(f.value);
    // Same value rules as amount, but with this window's own message and box.
    if (f.value.trimmed().isEmpty() || !total || total->roundedToCents().isZero() || total->isNegative()) {
        fail(QStringLiteral("Favor informar o valor a parcelar !"), "edtValorParcelar", focus);
        return std::nullopt;
    }
    // A date box holding only slashes, as from an empty input mask, counts as blank and gets the
    // "Data" message. A partly typed date passes here and is rejected later by date() as "Data
    // inválida".
    QString blank = f.firstDue;
    blank.remove(u'/');
    if (blank.trimmed().isEmpty()) {
        fail(QStringLiteral("Favor preencher o campo Data !"), "edtVencimento", focus);
        return std::nullopt;
    }
    bool ok = false;
    const int count = f.count.trimmed().toInt(&ok);
    // The count must be a whole number of at least 1. It is checked before the date's validity, so
    // "abc" as count and "31/02/2024" as date blame the count box.
    if (!ok || count < 1) {
        fail(QStringLiteral("Favor preencher o campo Quantidade de Parcelas !"), "edtQtdeParcelas", focus);
        return std::nullopt;
    }
    const auto first = date(f.firstDue, "edtVencimento", focus);
    if (!first) return std::nullopt;
    const QList<Money> parts = splitInstallments(*total, count);
    QList<Entry> out;
    // One entry per part; e.count holds the 1-based installment number here, not the total count.
    for (int k = 0; k < parts.size(); ++k) {
        Entry e;
        e.type = f.kind.trimmed();
        e.value = parts[k];
        e.count = k + 1;
        // k months after the first due date; k = 0 is the first due date itself.
        e.due = monthlyDueDate(*first, k);
        // The due date is reformatted from the computed date, not taken from the typed text.
        e.description = e.type + QStringLiteral(" - Vencimento ") + e.due.toString(QStringLiteral("dd/MM/yyyy"));
        out << e;
    }
    return out;
}

} // namespace zol::settlement
