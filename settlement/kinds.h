#pragma once
// What each kind window of the cashiers writes: its boxes as typed, checked
// and turned into the rows of FORMA_RECEBIMENTO / FORMA_PAGTO (type,
// description, columns). A failed check shows its message and names the box
// to focus (its objectName).

#include "settlement/cashier.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zol::ui {
class Messages;
}

namespace zol::settlement {

struct CashForm {
    QString value;                      // "Valor"
};

struct ChequeForm {
    QString issuer, bank, branch, account, number, due, value;
};

// Deposit, DOC, TED and transfer.
struct TransferForm {
    QString kind;                       // the cashier's choice
    QString issuer, bank, branch, account, number, date, value;
};

struct FinancingForm {
    QString bank;                       // BANCO.TBC_NOME
    QString count;                      // "TT. Parcela"
    QString installment;                // "Valor da Parcela"
    QString grace;                      // "Carência"
    QString name;                       // "Financiamento em nome de"
    QString cpf;                        // "CPF", any punctuation
    QString date;                       // "Data"
    QString value;                      // "Valor Financiado"
};

struct OthersForm {
    QString type;                       // "CARTA DE CREDITO", "CONSORCIO", "OUTROS"
    QString value;
    QString description;                // "Descreva a transação"
};

// Promissory notes, bank slips and card installments.
struct InstallmentForm {
    QString kind;                       // "BOLETO", "CARTAO", "PROMISSORIA"
    QString value;                      // "Valor a Parcelar"
    QString count;                      // "Quantidade de Parcelas"
    QString firstDue;                   // "Vencimento da Primeira Parcela"
};

// The "Tipo" choices of the others window.
const QStringList &otherTypes();

// "dd/mm/yyyy" text; invalid when blank or not a date.
QDate dateFromText(const QString &text);

class KindForms {
public:
    KindForms(ui::Messages &messages, Side side) : messages_(messages), side_(side) {}

    std::optional<Entry> cash(const CashForm &f, QString *focus = nullptr) const;
    // update: the description of a cheque saved again (with " Valor ").
    std::optional<Entry> cheque(const ChequeForm &f, bool update, QString *focus = nullptr) const;
    std::optional<Entry> transfer(const TransferForm &f, QString *focus = nullptr) const;
    std::optional<Entry> financing(const FinancingForm &f, QString *focus = nullptr) const;
    std::optional<Entry> others(const OthersForm &f, QString *focus = nullptr) const;
    // GerarParcelas: one row per installment, in whole cents adding up to
    // the value, due monthly on the first due date's day.
    std::optional<QList<Entry>> installments(const InstallmentForm &f, QString *focus = nullptr) const;

    // "Valor da Parcela" of the installment window: the first installment,
    // empty while value or count are missing.
    static QString installmentValueText(const QString &value, const QString &count);

private:
    bool fail(const QString &message, const char *box, QString *focus) const;
    std::optional<Money> amount(const QString &text, const char *box, QString *focus) const;
    std::optional<QDate> date(const QString &text, const char *box, QString *focus) const;

    ui::Messages &messages_;
    Side side_;
};

} // namespace zol::settlement
