#pragma once
// The follow-up of the receipts of sales (FORMA_RECEBIMENTO): the receipts of
// a period, by kind and status, with the buyer's name and their total; a
// receipt's follow-up status ("baixa"); and the correction of a receipt's
// details. No status change touches the ficha or its sale balance.

#include "common/money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::settlement {

// One receipt as the follow-up lists it.
struct Receivable {
    qint64 id = 0;                      // TFR_ID
    qint64 ficha = 0;                   // TFR_N_FICHA
    QString plate;                      // TFR_PLACA
    QString type;                       // TFR_TIPO_REBTO
    QString description;                // TFR_DESCRICAO_REBTO
    Money value;                        // TFR_VLR_RECTO
    std::optional<int> installment;     // TFR_QTDE_PARCELA_REBTO
    QString bank, branch, account;      // TFR_BANCO, TFR_AGENCIA, TFR_CONTA
    QString document;                   // TFR_N_CHQ
    QDate date;                         // TFR_DATA
    QDate due;                          // TFR_VENCIMENTO
    QString status;                     // TFR_STATUS
    QString customer;                   // TCL_NOME of the ficha's buyer

    // The 15 cells of the follow-up list, in column order.
    QStringList cells() const;
};

struct ReceivablesResult {
    QList<Receivable> rows;
    Money total;
};

// The editable boxes of the editing window, as typed.
struct ReceivableEdit {
    QString description, installment, due, value, bank, branch, account, document;
};

class ReceivablesFollowUp {
public:
    explicit ReceivablesFollowUp(ui::AppContext &ctx) : ctx_(ctx) {}

    // "Tipo de Recebimento": a blank line, then the 12 kinds of the sale cashier.
    static const QStringList &kinds();
    // "Status" of the search: blank, "PAGO", "PENDENTE".
    static const QStringList &statusFilters();
    // "Selecione a baixa": blank and the seven follow-up statuses.
    static const QStringList &statuses();

    // The search button. Both period boxes must hold real dates, else "Favor
    // digitar o período !" and nullopt. No kind: receipts due in the period
    // by due date; "AUTOMOVEL"/"OUTROS" (entered without a due date): by
    // entry date; other kinds: due in the period, of that kind. A chosen
    // status narrows further. nullopt after a database failure's message.
    std::optional<ReceivablesResult> search(const QString &start, const QString &end, const QString &kind,
                                            const QString &status);

    // The search's statement for a kind (blank: any) and whether a status is
    // chosen; parameters :INICIO, :FINAL, :TIPO and :STATUS.
    static QString searchSql(const QString &kind, bool withStatus);

    // "Baixar": sets TFR_STATUS of the receipt whose id is `document`. False
    // after the message of what stopped it (no status, no document, the
    // receipt gone, a database failure).
    bool baixa(const QString &document, const QString &status);

    // The editing window's save; the updated receipt, or nullopt after "Erro:
    // não foi possível atualizar !" with nothing written.
    std::optional<Receivable> update(const Receivable &row, const ReceivableEdit &edit);

private:
    ui::AppContext &ctx_;
};

} // namespace zol::settlement
