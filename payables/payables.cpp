/*
 * Handles a store's accounts payable: the account header (Contas_Pagar), its installments
 * (Contas_Pagar_Pgto), its item lines (Contas_Pagar_Det) and three pick lists. Each PayablesLogic
 * action first checks the window's typed text into a typed row, then writes in one registry
 * transaction scoped to the session's company CNPJ and commits. A missing row turns into "not
 * identified", and any other database error turns into a support message. Every change to
 * installments recomputes the header's paid total inside the same transaction. A new account may
 * also post an expense to a vehicle ficha in the store database, after the account is committed.
 */
#include "payables/payables.h"

#include "common/installments.h"
#include "common/money_text.h"
#include "data/database.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "ui/app_context.h"
#include "vehicles/costs.h"

namespace zol::payables {

namespace {

// Shown whenever a row is missing or belongs to another company.
const QString kNotIdentified = QStringLiteral("Este lançamento não foi identificado !");
// Shown when installments are generated for an account that has no id yet.
const QString kSaveFirst = QStringLiteral("Favor salvar as informações primeiro !");

// A masked date box with nothing typed still holds its slashes, so "  /  /    " loses them, trims
// to empty and counts as blank.
bool blankDate(const QString &text)
{
    QString t = text;
    t.remove(u'/');
    return t.trimmed().isEmpty();
}

// Only a positive whole number counts as an id: " 12 " gives 12, while "0", "-3", "" and "abc"
// give nullopt.
std::optional<qint64> idOf(const QString &text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok || id <= 0) return std::nullopt;
    return id;
}

// An invalid date is bound as NULL instead of being written as a date.
QVariant dateOrNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

// The nullable columns cpp_valor_pago and cpp_num_documento stay unset optionals when NULL, so an
// unpaid row is told apart from one paid zero.
Installment readInstallment(const data::Query &q)
{
    Installment i;
    i.id = q.integer(QStringLiteral("cpp_id"));
    i.payable = q.integer(QStringLiteral("cpp_cod_cpgto"));
    i.due = q.date(QStringLiteral("cpp_data_vencimento"));
    i.amount = q.money(QStringLiteral("cpp_valor"));
    i.paidOn = q.date(QStringLiteral("cpp_data_pgto"));
    if (!q.isNull(QStringLiteral("cpp_valor_pago"))) i.paid = q.money(QStringLiteral("cpp_valor_pago"));
    i.method = q.text(QStringLiteral("cpp_tipo_pgto"));
    i.bank = q.text(QStringLiteral("cpp_banco"));
    i.agency = q.text(QStringLiteral("cpp_agencia"));
    i.account = q.text(QStringLiteral("cpp_conta"));
    if (!q.isNull(QStringLiteral("cpp_num_documento"))) i.document = q.integer(QStringLiteral("cpp_num_documento"));
    i.note = q.text(QStringLiteral("cpp_observacao"));
    return i;
}

// The SQL for one pick list: list and find use :valor and, when perStore is set,
// :tcc_cnpj_empresa; exists is the duplicate message and focus the box that message names.
struct LookupSql {
    const char *list;
    const char *find;
    const char *insert;
    const char *exists;
    const char *focus;
    bool perStore;
};

// Account and creditor lists are per company, so they bind the CNPJ; categories are shared by all
// companies.
const LookupSql &lookupSql(Lookup kind)
{
    static const LookupSql account{
        "Select * from Contas_Conta where tcc_cnpj_empresa = :tcc_cnpj_empresa order by tcc_decricao",
        "select * from Contas_Conta where tcc_cnpj_empresa = :tcc_cnpj_empresa and tcc_decricao = :valor",
        "INSERT INTO Contas_Conta(tcc_cnpj_empresa, tcc_decricao) VALUES(:tcc_cnpj_empresa, :valor)",
        "Esta conta já esta cadastrada !", "cbCategoria", true};
    static const LookupSql category{"Select * from Contas_Categoria order by tcc_categoria",
                                    "select * from Contas_Categoria where tcc_categoria = :valor",
                                    "INSERT INTO Contas_Categoria(tcc_categoria) VALUES(:valor)",
                                    "Esta categoria já esta cadastrada !", "cbCredor", false};
    static const LookupSql creditor{
        "Select * from Contas_Credor where tcc_cnpj_empresa = :tcc_cnpj_empresa order by tcc_credor",
        "select * from Contas_Credor where tcc_cnpj_empresa = :tcc_cnpj_empresa and tcc_credor = :valor",
        "INSERT INTO Contas_Credor(tcc_cnpj_empresa, tcc_credor) VALUES (:tcc_cnpj_empresa, :valor)",
        "Esta credor já esta cadastrado !", "edtDataEmissao", true};
    // Any kind other than Account or Category falls to the creditor table.
    return kind == Lookup::Account ? account : kind == Lookup::Category ? category : creditor;
}

// The column each pick list reads back; it follows the same three-way choice as lookupSql.
const char *lookupColumn(Lookup kind)
{
    return kind == Lookup::Account ? "tcc_decricao" : kind == Lookup::Category ? "tcc_categoria" : "tcc_credor";
}

} // namespace

const QStringList &documentKinds()
{
    static const QStringList kinds = {QStringLiteral("BOLETO"), QStringLiteral("CARTAO"), QStringLiteral("DUPLICATA"),
                                      QStringLiteral("NOTA"), QStringLiteral("PROMISSORIA")};
    return kinds;
}

// These texts fill the installment method box, and checkInstallment compares against "CHEQUE" from
// this list.
const QStringList &paymentMethods()
{
    static const QStringList methods = {QStringLiteral("CARTÃO"),   QStringLiteral("CHEQUE"), QStringLiteral("DEPÓSITO"),
                                        QStringLiteral("DINHEIRO"), QStringLiteral("TED"),    QStringLiteral("TRANSFERENCIA")};
    return methods;
}

// Every row counts, but only rows with a paid amount add to paid: 100,00 paid 100,00 plus 50,00
// unpaid gives count 2, due 150,00 and paid 100,00.
InstallmentTotals totalsOf(const QList<Installment> &rows)
{
    InstallmentTotals t;
    t.count = int(rows.size());
    for (const Installment &i : rows) {
        t.due += i.amount;
        if (i.paid) t.paid += *i.paid;
    }
    return t;
}

// Only the dd/MM/yyyy form parses; any other text gives an invalid QDate, which callers treat as
// missing.
QDate parseDate(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy")); }

// An invalid date shows as empty text, the same as a blank box.
QString dateText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QList<QDate> dueDates(const QDate &issue, int day, int count, bool firstInIssueMonth)
{
    QList<QDate> out;
    // The month offsets start at 0 or 1: count 3 gives offsets 0, 1, 2 with firstInIssueMonth and
    // 1, 2, 3 without, each passed with the wanted day to dayOfMonthAfter.
    const int first = firstInIssueMonth ? 0 : 1;
    for (int k = 0; k < count; ++k) out << dayOfMonthAfter(issue, first + k, day);
    return out;
}

Money itemTotal(Money quantity, Money unit)
{
    // both in ten-thousandths: the product has eight decimals, cut to cents
    // half away from zero
    const __int128 product = __int128(quantity.raw()) * unit.raw();
    // perCent is the number of product units in one cent. With ten-thousandths, 1,5 × 2,34 is
    // 15000 × 23400 = 351000000, and (351000000 + 500000) / 1000000 gives 351 cents, so 3,51; 1,5
    // × 0,33 gives 49500000, which rounds up to 50 cents.
    const __int128 perCent = __int128(Money::kScale) * Money::kScale / 100;
    // Rounding the magnitude and putting the sign back rounds half away from zero for negative
    // products too.
    const __int128 magnitude = product < 0 ? -product : product;
    __int128 cents = (magnitude + perCent / 2) / perCent;
    if (product < 0) cents = -cents;
    return Money::fromCents(std::int64_t(cents));
}

QStringList itemClosingMessages(Money registered, Money launched, bool anyItem)
{
    QStringList out;
    // Any difference gives the balance message, even with no items.
    if (launched != registered) out << QStringLiteral("Favor conferir o(s) lançamento(s), diferença no saldo !");
    // Without items only the difference message can appear. With items and launched 90,00 against
    // 100,00, both the difference and the "a menor" messages appear; equal totals give only "OK
    // TUDO CERTO !".
    if (!anyItem) return out;
    if (launched < registered) out << QStringLiteral("ATENÇÃO o valor lançado esta a menor do valor total registrado !");
    else if (launched > registered) out << QStringLiteral("ATENÇÃO o valor lançado esta a maior do valor total registrado !");
    else out << QStringLiteral("OK TUDO CERTO !");
    return out;
}

void rewritePaidTotal(data::Transaction &t, qint64 payable, const QString &cnpj)
{
    // coalesce makes an account with no paid installments total 0 instead of NULL; it runs in the
    // caller's transaction, so the total commits or rolls back with the change that needed it.
    data::Query q(t,
                  QStringLiteral("UPDATE Contas_Pagar SET cpg_tt_pago = (SELECT coalesce(sum(cpp_valor_pago), 0) FROM "
                                 "Contas_Pagar_Pgto WHERE cpp_cod_cpgto = :cpg_id AND cpp_cnpj_empresa = :cnpj) WHERE cpg_id = "
                                 ":cpg_id AND cpg_cod_empr = :cnpj"),
                  QStringLiteral("total pago da conta"));
    q.bind(QStringLiteral("cpg_id"), payable).bind(QStringLiteral("cnpj"), cnpj).exec();
}

// Warns, names the box to focus when the caller asked for it, and gives false; callers that return
// an optional use it through the comma operator to return nullopt after the message.
bool PayablesLogic::fail(const QString &message, const QString &box, QString *focus)
{
    ctx_.messages->warning(message);
    if (focus) *focus = box;
    return false;
}

void PayablesLogic::dbFailure(const QString &detail)
{
    ctx_.messages->error(QStringLiteral("Problemas com as contas a pagar, reporte o suporte ZOL !\n") + detail);
}

// ------------------------------------------------------------------ lookups

std::optional<QStringList> PayablesLogic::lookup(Lookup kind)
{
    // A DbError gives nullopt, so callers can tell a failed read from an empty list.
    const LookupSql &s = lookupSql(kind);
    try {
        QStringList out;
        data::Transaction t(*ctx_.registry);
        data::Query q(t, QString::fromUtf8(s.list), QStringLiteral("lista das contas a pagar"));
        if (s.perStore) q.bind(QStringLiteral("tcc_cnpj_empresa"), ctx_.session.companyCnpj);
        q.exec();
        while (q.next()) out << q.text(QString::fromLatin1(lookupColumn(kind)));
        t.commit();
        return out;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return std::nullopt;
    }
}

bool PayablesLogic::addLookup(Lookup kind, const QString &text, QString *focus)
{
    // Surrounding spaces are trimmed before the duplicate test, so " X " and "X" are the same
    // entry.
    const QString value = text.trimmed();
    // The empty box name leaves focus where it is.
    if (value.isEmpty()) return fail(QStringLiteral("Campo sem conteúdo, favor preencher o campo !"), {}, focus);
    const LookupSql &s = lookupSql(kind);
    try {
        data::Transaction t(*ctx_.registry);
        data::Query find(t, QString::fromUtf8(s.find), QStringLiteral("busca na lista das contas a pagar"));
        if (s.perStore) find.bind(QStringLiteral("tcc_cnpj_empresa"), ctx_.session.companyCnpj);
        find.bind(QStringLiteral("valor"), value).exec();
        // A duplicate stops before the insert; the uncommitted transaction then writes nothing,
        // and focus goes to the box named for that list, such as "cbCategoria" after a duplicate
        // account.
        if (find.next()) return fail(QString::fromUtf8(s.exists), QString::fromLatin1(s.focus), focus);
        data::Query ins(t, QString::fromUtf8(s.insert), QStringLiteral("inclusão na lista das contas a pagar"));
        if (s.perStore) ins.bind(QStringLiteral("tcc_cnpj_empresa"), ctx_.session.companyCnpj);
        ins.bind(QStringLiteral("valor"), value).exec();
        t.commit();
        return true;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return false;
    }
}

// ------------------------------------------------------------------ payable

std::optional<Payable> PayablesLogic::check(const PayableForm &f, QString *focus)
{
    // The checks run in box order, so the first failing box gets the message and the focus.
    Payable p;
    p.account = f.account.trimmed();
    p.category = f.category.trimmed();
    p.creditor = f.creditor.trimmed();
    p.title = f.title.trimmed();
    if (p.account.isEmpty()) return fail(QStringLiteral("Favor informar a conta !"), QStringLiteral("cbConta"), focus), std::nullopt;
    if (p.category.isEmpty())
        return fail(QStringLiteral("Favor informar a categoria !"), QStringLiteral("cbCategoria"), focus), std::nullopt;
    if (p.creditor.isEmpty())
        return fail(QStringLiteral("Favor informar o credor !"), QStringLiteral("cbCredor"), focus), std::nullopt;
    p.issued = parseDate(f.issueDate);
    if (!p.issued.isValid())
        return fail(QStringLiteral("Favor informar a data !"), QStringLiteral("edtDataEmissao"), focus), std::nullopt;
    // A blank or unparsable total is refused, as is a negative one; zero is accepted. The value
    // kept is rounded to cents.
    const auto total = f.total.trimmed().isEmpty() ? std::nullopt : parseMoneyText(f.total);
    if (!total || total->isNegative())
        return fail(QStringLiteral("Favor informar a valor !"), QStringLiteral("edtValorTotal"), focus), std::nullopt;
    p.total = total->roundedToCents();
    if (p.title.isEmpty()) return fail(QStringLiteral("Favor informar o título !"), QStringLiteral("cbTitulo"), focus), std::nullopt;
    // The ficha is optional; when typed it must be a number in 1 to data::kLastFichaNumber, but
    // whether that ficha exists is checked only by save when posting.
    if (!f.ficha.trimmed().isEmpty()) {
        bool ok = false;
        p.ficha = f.ficha.trimmed().toInt(&ok);
        if (!ok || p.ficha <= 0 || p.ficha > data::kLastFichaNumber)
            return fail(QStringLiteral("Ficha não encontrada !"), QStringLiteral("edtCodFicha"), focus), std::nullopt;
    }
    // A missing or non-positive id becomes 0, which save takes as a new account.
    p.id = idOf(f.id).value_or(0);
    return p;
}

std::optional<Payable> PayablesLogic::load(qint64 id)
{
    try {
        data::Transaction t(*ctx_.registry);
        // Reading by id and company means another company's id is reported as not identified.
        data::Query q(t, QStringLiteral("SELECT * FROM Contas_Pagar WHERE cpg_id = :cpg_id AND cpg_cod_empr = :cnpj"),
                      QStringLiteral("conta a pagar"));
        q.bind(QStringLiteral("cpg_id"), id).bind(QStringLiteral("cnpj"), ctx_.session.companyCnpj).exec();
        if (!q.next()) {
            ctx_.messages->warning(kNotIdentified);
            return std::nullopt;
        }
        Payable p;
        p.id = q.integer(QStringLiteral("cpg_id"));
        p.account = q.text(QStringLiteral("cpg_conta_despesa"));
        p.category = q.text(QStringLiteral("cpg_categoria"));
        p.creditor = q.text(QStringLiteral("cpg_credor"));
        p.title = q.text(QStringLiteral("cpg_titulo"));
        p.ficha = int(q.integer(QStringLiteral("cpg_cod_ficha")));
        p.issued = q.date(QStringLiteral("cpg_data_despesa"));
        p.total = q.money(QStringLiteral("cpg_valor_despesa"));
        p.paid = q.money(QStringLiteral("cpg_tt_pago"));
        t.commit();
        return p;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return std::nullopt;
    }
}

// Reads the store database in its own transaction; a DbError here goes to the caller, and save
// catches it.
bool PayablesLogic::fichaExists(int ficha)
{
    data::Transaction t(*ctx_.store);
    data::Query q(t, QStringLiteral("select TFA_ID from FICHA_AUTOMOVEL where TFA_ID = :id"), QStringLiteral("ficha da despesa"));
    q.bind(QStringLiteral("id"), ficha).exec();
    const bool found = q.next();
    t.commit();
    return found;
}

std::optional<PayablesLogic::Saved> PayablesLogic::save(const PayableForm &form, QString *focus)
{
    const auto p = check(form, focus);
    if (!p) return std::nullopt;
    // Only a new account posts its expense to the ficha; editing an account never posts.
    const bool post = p->id == 0 && form.postToFicha;
    try {
        // the ficha is checked before anything is written, so that a bad
        // number never leaves an expense without its vehicle
        if (post && (p->ficha == 0 || !fichaExists(p->ficha))) {
            fail(QStringLiteral("Ficha não encontrada !"), QStringLiteral("edtCodFicha"), focus);
            return std::nullopt;
        }
        Saved saved;
        data::Transaction t(*ctx_.registry);
        if (p->id) {
            data::Query q(t,
                          QStringLiteral("UPDATE Contas_Pagar SET cpg_conta_despesa = :cpg_conta_despesa, cpg_cod_ficha = "
                                         ":cpg_cod_ficha, cpg_categoria = :cpg_categoria, cpg_credor = :cpg_credor, "
                                         "cpg_data_despesa = :cpg_data_despesa, cpg_valor_despesa = :cpg_valor_despesa, cpg_titulo "
                                         "= :cpg_titulo WHERE cpg_id = :cpg_id AND cpg_cod_empr = :cpg_cod_empr"),
                          QStringLiteral("alteração da conta a pagar"));
            q.bind(QStringLiteral("cpg_id"), p->id);
            q.bind(QStringLiteral("cpg_cod_empr"), ctx_.session.companyCnpj)
                .bind(QStringLiteral("cpg_conta_despesa"), p->account)
                .bind(QStringLiteral("cpg_cod_ficha"), p->ficha ? QVariant(p->ficha) : QVariant())
                .bind(QStringLiteral("cpg_categoria"), p->category)
                .bind(QStringLiteral("cpg_credor"), p->creditor)
                .bind(QStringLiteral("cpg_data_despesa"), p->issued)
                .bind(QStringLiteral("cpg_valor_despesa"), p->total)
                .bind(QStringLiteral("cpg_titulo"), p->title)
                .exec();
            // An id that is missing or of another company updates no row, and this is what the
            // RowNotFound handler below answers.
            data::expectOneRow(q);
            saved.id = p->id;
        } else {
            data::Query q(t,
                          QStringLiteral("INSERT INTO Contas_Pagar(cpg_cod_empr, cpg_conta_despesa, cpg_cod_ficha, cpg_categoria, "
                                         "cpg_credor, cpg_data_despesa, cpg_valor_despesa, cpg_titulo, cpg_tt_pago) VALUES "
                                         "(:cpg_cod_empr, :cpg_conta_despesa, :cpg_cod_ficha, :cpg_categoria, :cpg_credor, "
                                         ":cpg_data_despesa, :cpg_valor_despesa, :cpg_titulo, 0)"),
                          QStringLiteral("inclusão da conta a pagar"));
            q.bind(QStringLiteral("cpg_cod_empr"), ctx_.session.companyCnpj)
                .bind(QStringLiteral("cpg_conta_despesa"), p->account)
                .bind(QStringLiteral("cpg_cod_ficha"), p->ficha ? QVariant(p->ficha) : QVariant())
                .bind(QStringLiteral("cpg_categoria"), p->category)
                .bind(QStringLiteral("cpg_credor"), p->creditor)
                .bind(QStringLiteral("cpg_data_despesa"), p->issued)
                .bind(QStringLiteral("cpg_valor_despesa"), p->total)
                .bind(QStringLiteral("cpg_titulo"), p->title)
                .exec();
            // The new id comes from the insert on this transaction and must be read before commit.
            saved.id = t.lastInsertId();
            saved.created = true;
        }
        t.commit();
        // The expense is posted only after the account is committed, so a posting failure leaves
        // the account saved, and postExpense reports that itself.
        if (post) postExpense(*p);   // tells its own outcome
        return saved;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(kNotIdentified);
        return std::nullopt;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return std::nullopt;
    }
}

bool PayablesLogic::postExpense(const Payable &p)
{
    try {
        // The key is taken from the generator before the transaction opens, and the expense total
        // of the ficha is recomputed in the same transaction as the insert.
        const qint64 id = data::nextGeneratorValue(*ctx_.store, QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"));
        data::Transaction t(*ctx_.store);
        data::Query q(t,
                      QStringLiteral("insert into DESPESA_AUTO(TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                     "TDP_VALOR) values(:TDP_ID, :TDP_N_FICHA, :TDP_DATA, :TDP_FUNCIONARIO, :TDP_DESCRICAO, "
                                     ":TDP_VALOR)"),
                      QStringLiteral("despesa da ficha"));
        q.bind(QStringLiteral("TDP_ID"), id)
            .bind(QStringLiteral("TDP_N_FICHA"), p.ficha)
            .bind(QStringLiteral("TDP_DATA"), ctx_.clock->today())
            .bind(QStringLiteral("TDP_FUNCIONARIO"), ctx_.session.userName.left(20))
            .bind(QStringLiteral("TDP_DESCRICAO"), p.creditor)
            .bind(QStringLiteral("TDP_VALOR"), p.total)
            .exec();
        vehicles::recomputeExpenseTotal(t, p.ficha);
        t.commit();
    } catch (const data::DbError &e) {
        ctx_.messages->error(QStringLiteral("A conta foi salva, mas a despesa não foi lançada na ficha do veículo, reporte o "
                                            "suporte ZOL !\n") +
                             e.text());
        return false;
    }
    ctx_.messages->info(QStringLiteral("Ficha despesa do veículo atualizada !"));
    return true;
}

bool PayablesLogic::remove(const PayableForm &form, QString *focus)
{
    const auto id = idOf(form.id);
    // A form without an id deletes nothing and shows no message.
    if (!id) return false;
    // The form must still pass the same checks as a save before anything is deleted.
    if (!check(form, focus)) return false;
    try {
        const QString cnpj = ctx_.session.companyCnpj;
        data::Transaction t(*ctx_.registry);
        // Items have no company column, so they are deleted only when the account belongs to the
        // session's company; items and installments go before the account header.
        data::Query items(t,
                          QStringLiteral("DELETE FROM Contas_Pagar_Det WHERE cpgd_cod_cp = :cpg_id AND EXISTS (SELECT 1 FROM "
                                         "Contas_Pagar WHERE cpg_id = :cpg_id AND cpg_cod_empr = :cnpj)"),
                          QStringLiteral("exclusão dos itens da conta"));
        items.bind(QStringLiteral("cpg_id"), *id).bind(QStringLiteral("cnpj"), cnpj).exec();
        data::Query pgto(t,
                         QStringLiteral("DELETE FROM Contas_Pagar_Pgto WHERE cpp_cod_cpgto = :cpg_id AND cpp_cnpj_empresa = :cnpj"),
                         QStringLiteral("exclusão das faturas da conta"));
        pgto.bind(QStringLiteral("cpg_id"), *id).bind(QStringLiteral("cnpj"), cnpj).exec();
        data::Query q(t, QStringLiteral("DELETE FROM Contas_Pagar WHERE cpg_id = :cpg_id AND cpg_cod_empr = :cnpj"),
                      QStringLiteral("exclusão da conta a pagar"));
        q.bind(QStringLiteral("cpg_id"), *id).bind(QStringLiteral("cnpj"), cnpj).exec();
        // Only the header delete is counted; a missing account rolls back the two child deletes as
        // well.
        data::expectOneRow(q);
        t.commit();
        return true;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(kNotIdentified);
        return false;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return false;
    }
}

// ------------------------------------------------------------------ installments

std::optional<QList<Installment>> PayablesLogic::installments(qint64 payable)
{
    try {
        QList<Installment> out;
        data::Transaction t(*ctx_.registry);
        data::Query q(t,
                      QStringLiteral("SELECT * FROM Contas_Pagar_Pgto WHERE cpp_cod_cpgto = :cpp_cod_cpgto AND cpp_cnpj_empresa = "
                                     ":cpp_cnpj_empresa ORDER BY cpp_data_vencimento, cpp_id"),
                      QStringLiteral("faturas da conta"));
        // Ordered by due date, and by id for equal dates, so installments show in payment order.
        q.bind(QStringLiteral("cpp_cod_cpgto"), payable).bind(QStringLiteral("cpp_cnpj_empresa"), ctx_.session.companyCnpj).exec();
        while (q.next()) out << readInstallment(q);
        t.commit();
        return out;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return std::nullopt;
    }
}

// A row with an id updates that installment only within the company; a row with id 0 inserts under
// the given account, and the caller reads lastInsertId on the same transaction.
void PayablesLogic::writeInstallment(data::Transaction &t, qint64 payable, const Installment &row)
{
    const bool update = row.id != 0;
    data::Query q(t,
                  update ? QStringLiteral("UPDATE Contas_Pagar_Pgto SET cpp_data_vencimento = :cpp_data_vencimento, cpp_valor = "
                                          ":cpp_valor, cpp_data_pgto = :cpp_data_pgto, cpp_valor_pago = :cpp_valor_pago, "
                                          "cpp_tipo_pgto = :cpp_tipo_pgto, cpp_banco = :cpp_banco, cpp_agencia = :cpp_agencia, "
                                          "cpp_conta = :cpp_conta, cpp_num_documento = :cpp_num_documento, cpp_observacao = "
                                          ":cpp_observacao WHERE cpp_id = :cpp_id AND cpp_cnpj_empresa = :cpp_cnpj_empresa")
                         : QStringLiteral("INSERT INTO Contas_Pagar_Pgto(cpp_cod_cpgto, cpp_cnpj_empresa, cpp_data_vencimento, "
                                          "cpp_valor, cpp_data_pgto, cpp_valor_pago, cpp_tipo_pgto, cpp_banco, cpp_agencia, "
                                          "cpp_conta, cpp_num_documento, cpp_observacao) VALUES (:cpp_cod_cpgto, "
                                          ":cpp_cnpj_empresa, :cpp_data_vencimento, :cpp_valor, :cpp_data_pgto, :cpp_valor_pago, "
                                          ":cpp_tipo_pgto, :cpp_banco, :cpp_agencia, :cpp_conta, :cpp_num_documento, "
                                          ":cpp_observacao)"),
                  update ? QStringLiteral("alteração da fatura") : QStringLiteral("inclusão da fatura"));
    if (update) q.bind(QStringLiteral("cpp_id"), row.id);
    else q.bind(QStringLiteral("cpp_cod_cpgto"), payable);
    q.bind(QStringLiteral("cpp_cnpj_empresa"), ctx_.session.companyCnpj)
        .bind(QStringLiteral("cpp_data_vencimento"), row.due)
        .bind(QStringLiteral("cpp_valor"), row.amount)
        .bind(QStringLiteral("cpp_data_pgto"), dateOrNull(row.paidOn))
        .bind(QStringLiteral("cpp_valor_pago"), row.paid ? QVariant::fromValue(*row.paid) : QVariant())
        .bind(QStringLiteral("cpp_tipo_pgto"), row.method)
        .bind(QStringLiteral("cpp_banco"), row.bank)
        .bind(QStringLiteral("cpp_agencia"), row.agency)
        .bind(QStringLiteral("cpp_conta"), row.account)
        .bind(QStringLiteral("cpp_num_documento"), row.document.value_or(0))
        .bind(QStringLiteral("cpp_observacao"), row.note)
        .exec();
    if (update) data::expectOneRow(q);
}

bool PayablesLogic::generate(const PayableForm &form, const QString &day, const QString &count, bool firstInIssueMonth,
                             QString *focus)
{
    // The text checks come first and name their boxes; the full account check runs after them.
    if (blankDate(form.issueDate))
        return fail(QStringLiteral("Favor informar o vencimento !"), QStringLiteral("edtDataEmissao"), focus);
    if (form.total.trimmed().isEmpty())
        return fail(QStringLiteral("Favor informar o valor !"), QStringLiteral("edtValorTotal"), focus);
    bool ok = false;
    const int d = day.trimmed().toInt(&ok);
    if (!ok || d < 1 || d > 31)
        return fail(QStringLiteral("Favor informar o dia do vencimento !"), QStringLiteral("edtDiaVencimento"), focus);
    const int n = count.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 999)
        return fail(QStringLiteral("Favor informar a quantidade !"), QStringLiteral("edtQuantidade"), focus);
    const auto p = check(form, focus);
    if (!p) return false;
    // Installments need the account's saved id, so an unsaved account is refused.
    if (!p->id) return fail(kSaveFirst, {}, focus);
    // Each date and amount pair makes one installment: dates from dueDates, amounts from
    // splitInstallments over the rounded total.
    const QList<QDate> dates = dueDates(p->issued, d, n, firstInIssueMonth);
    const QList<Money> amounts = splitInstallments(p->total, n);
    try {
        data::Transaction t(*ctx_.registry);
        for (int k = 0; k < n; ++k) {
            Installment row;
            row.due = dates[k];
            row.amount = amounts[k];
            // Inserting through a SELECT on Contas_Pagar writes a row only if the account exists
            // for this company; otherwise the count check below rolls back every row of the batch.
            data::Query q(t,
                          QStringLiteral("INSERT INTO Contas_Pagar_Pgto(cpp_cod_cpgto, cpp_cnpj_empresa, cpp_data_vencimento, "
                                         "cpp_valor) SELECT cpg_id, cpg_cod_empr, :cpp_data_vencimento, :cpp_valor FROM "
                                         "Contas_Pagar WHERE cpg_id = :cpp_cod_cpgto AND cpg_cod_empr = :cpp_cnpj_empresa"),
                          QStringLiteral("geração das faturas"));
            q.bind(QStringLiteral("cpp_cod_cpgto"), p->id)
                .bind(QStringLiteral("cpp_cnpj_empresa"), ctx_.session.companyCnpj)
                .bind(QStringLiteral("cpp_data_vencimento"), row.due)
                .bind(QStringLiteral("cpp_valor"), row.amount)
                .exec();
            data::expectOneRow(q);
        }
        rewritePaidTotal(t, p->id, ctx_.session.companyCnpj);
        t.commit();
        return true;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(kNotIdentified);
        return false;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return false;
    }
}

std::optional<Installment> PayablesLogic::checkInstallment(const InstallmentForm &f, QString *focus)
{
    auto stop = [&](const char *message, const char *box) {
        fail(QString::fromUtf8(message), QString::fromLatin1(box), focus);
        return std::optional<Installment>();
    };
    Installment i;
    // The id is taken from the form when present; 0 marks a new installment.
    i.id = idOf(f.id).value_or(0);
    i.due = parseDate(f.due);
    if (!i.due.isValid()) return stop("Favor informar o vencimento !", "edtVencimento");
    const auto amount = f.amount.trimmed().isEmpty() ? std::nullopt : parseMoneyText(f.amount);
    if (!amount || amount->isNegative()) return stop("Favor informar o valor !", "edtValor");
    i.amount = amount->roundedToCents();
    i.method = f.method.trimmed();
    i.bank = f.bank.trimmed();
    i.agency = f.agency.trimmed();
    i.account = f.account.trimmed();
    i.note = f.note.trimmed();
    if (!f.paid.trimmed().isEmpty()) {
        const auto paid = parseMoneyText(f.paid);
        if (!paid || paid->isNegative()) return stop("Favor informar o valor pago !", "edtValorPago");
        i.paid = paid->roundedToCents();
    }
    if (!f.document.trimmed().isEmpty()) {
        bool ok = false;
        i.document = f.document.trimmed().toLongLong(&ok);
        // The document number must fit in 0 to 2147483647; "0" is allowed for a payment without a
        // document.
        if (!ok || *i.document < 0 || *i.document > 2147483647)
            return stop("Favor informar o número do documento, se não tiver coloca zero (0) !", "edtNumDoc");
    }
    // With no payment date typed, the method and cheque fields are not required, and the row stays
    // open.
    if (blankDate(f.paidOn)) return i;
    i.paidOn = parseDate(f.paidOn);
    if (!i.paidOn.isValid()) return stop("Favor informar a data do pagamento !", "edtDataPagamento");
    if (i.method.isEmpty()) return stop("Favor informar a forma de pagamento !", "cbFormaPagamento");
    // A cheque payment needs bank, branch, account and document number; other methods need only
    // the method.
    if (i.method == QLatin1String("CHEQUE")) {
        if (i.bank.isEmpty()) return stop("Favor informar o banco !", "edtBanco");
        if (i.agency.isEmpty()) return stop("Favor informar a agencia !", "edtAgencia");
        if (i.account.isEmpty()) return stop("Favor informar a conta !", "edtConta");
        if (!i.document) return stop("Favor informar o número do documento, se não tiver coloca zero (0) !", "edtNumDoc");
    }
    return i;
}

std::optional<qint64> PayablesLogic::saveInstallment(qint64 payable, const InstallmentForm &form, QString *focus)
{
    // The payable comes from the caller, not from the form, and must be a positive id.
    if (payable <= 0) return fail(kNotIdentified, {}, focus), std::nullopt;
    const auto row = checkInstallment(form, focus);
    if (!row) return std::nullopt;
    try {
        data::Transaction t(*ctx_.registry);
        writeInstallment(t, payable, *row);
        // An edit keeps its id; a new row takes the key the insert just made.
        const qint64 id = row->id ? row->id : t.lastInsertId();
        rewritePaidTotal(t, payable, ctx_.session.companyCnpj);
        t.commit();
        return id;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(kNotIdentified);
        return std::nullopt;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return std::nullopt;
    }
}

bool PayablesLogic::deleteInstallment(qint64 payable, const InstallmentForm &form, QString *focus)
{
    const auto id = idOf(form.id);
    // The payable id is used only for recomputing that account's paid total.
    if (!id) return fail(kNotIdentified, {}, focus);
    if (!checkInstallment(form, focus)) return false;
    try {
        data::Transaction t(*ctx_.registry);
        data::Query q(t, QStringLiteral("DELETE FROM Contas_Pagar_Pgto WHERE cpp_id = :cpp_id AND cpp_cnpj_empresa = :cnpj"),
                      QStringLiteral("exclusão da fatura"));
        q.bind(QStringLiteral("cpp_id"), *id).bind(QStringLiteral("cnpj"), ctx_.session.companyCnpj).exec();
        data::expectOneRow(q);
        rewritePaidTotal(t, payable, ctx_.session.companyCnpj);
        t.commit();
        return true;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(kNotIdentified);
        return false;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return false;
    }
}

bool PayablesLogic::duplicate(qint64 payable, const InstallmentForm &form, const QString &count, QString *focus)
{
    if (payable <= 0) return fail(kNotIdentified, {}, focus);
    if (!parseDate(form.due).isValid())
        return fail(QStringLiteral("Favor informar o vencimento !"), QStringLiteral("edtVencimento"), focus);
    if (form.amount.trimmed().isEmpty()) return fail(QStringLiteral("Favor informar o valor !"), QStringLiteral("edtValor"), focus);
    bool ok = false;
    const int n = count.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 999)
        return fail(QStringLiteral("Favor informar a quantidade !"), QStringLiteral("edtQuantidadeDuplicar"), focus);
    auto row = checkInstallment(form, focus);
    if (!row) return false;
    // Clearing the id makes writeInstallment insert each copy instead of updating the row typed.
    row->id = 0;   // copies are new installments
    const QDate first = row->due;
    const std::optional<qint64> firstDocument = row->document;
    try {
        data::Transaction t(*ctx_.registry);
        for (int j = 0; j < n; ++j) {
            // The first copy, j = 0, keeps the typed due date; later copies move by j months
            // through dayOfMonthAfter with the first date's day.
            row->due = dayOfMonthAfter(first, j, first.day());
            // Document numbers run on from the typed one: 100 with 3 copies gives 100, 101 and
            // 102; with no document, 0, 1 and 2.
            row->document = firstDocument.value_or(0) + j;
            writeInstallment(t, payable, *row);
        }
        rewritePaidTotal(t, payable, ctx_.session.companyCnpj);
        t.commit();
        return true;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return false;
    }
}

std::optional<Installment> PayablesLogic::installment(qint64 id)
{
    try {
        data::Transaction t(*ctx_.registry);
        data::Query q(t,
                      QStringLiteral("SELECT * FROM Contas_Pagar_Pgto WHERE cpp_id = :cpp_id AND cpp_cnpj_empresa = "
                                     ":cpp_cnpj_empresa"),
                      QStringLiteral("fatura"));
        q.bind(QStringLiteral("cpp_id"), id).bind(QStringLiteral("cpp_cnpj_empresa"), ctx_.session.companyCnpj).exec();
        std::optional<Installment> out;
        if (q.next()) out = readInstallment(q);
        t.commit();
        // The warning is shown after commit and only when no row matched.
        if (!out) ctx_.messages->warning(kNotIdentified);
        return out;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return std::nullopt;
    }
}

bool PayablesLogic::settle(const InstallmentForm &f, QString *focus)
{
    // Only the installment's id is required; the account is found from the installment itself.
    const auto id = idOf(f.id);
    if (!id) return fail(kNotIdentified, {}, focus);
    // the settlement takes what was typed; only text that is not a date, an
    // amount or a number is refused, before anything is written
    QDate paidOn;
    if (!blankDate(f.paidOn)) {
        paidOn = parseDate(f.paidOn);
        if (!paidOn.isValid())
            return fail(QStringLiteral("Favor informar a data do pagamento !"), QStringLiteral("edtDataPagamento"), focus);
    }
    std::optional<Money> paid;
    if (!f.paid.trimmed().isEmpty()) {
        paid = parseMoneyText(f.paid);
        if (!paid || paid->isNegative())
            return fail(QStringLiteral("Favor informar o valor pago !"), QStringLiteral("edtValorPago"), focus);
        paid = paid->roundedToCents();
    }
    // A blank document number is written as 0, and a blank payment date or amount paid as NULL.
    qint64 document = 0;
    if (!f.document.trimmed().isEmpty()) {
        bool ok = false;
        document = f.document.trimmed().toLongLong(&ok);
        if (!ok || document < 0 || document > 2147483647)
            return fail(QStringLiteral("Favor informar o número do documento, se não tiver coloca zero (0) !"),
                        QStringLiteral("edtNumDoc"), focus);
    }
    try {
        const QString cnpj = ctx_.session.companyCnpj;
        data::Transaction t(*ctx_.registry);
        data::Query q(t,
                      QStringLiteral("UPDATE Contas_Pagar_Pgto SET cpp_data_pgto = :cpp_data_pgto, cpp_valor_pago = :cpp_valor_pago, "
                                     "cpp_tipo_pgto = :cpp_tipo_pgto, cpp_banco = :cpp_banco, cpp_agencia = :cpp_agencia, "
                                     "cpp_conta = :cpp_conta, cpp_num_documento = :cpp_num_documento, cpp_observacao = "
                                     ":cpp_observacao WHERE cpp_id = :cpp_id AND cpp_cnpj_empresa = :cnpj"),
                      QStringLiteral("baixa da fatura"));
        q.bind(QStringLiteral("cpp_id"), *id)
            .bind(QStringLiteral("cnpj"), cnpj)
            .bind(QStringLiteral("cpp_data_pgto"), dateOrNull(paidOn))
            .bind(QStringLiteral("cpp_valor_pago"), paid ? QVariant::fromValue(*paid) : QVariant())
            .bind(QStringLiteral("cpp_tipo_pgto"), f.method.trimmed())
            .bind(QStringLiteral("cpp_banco"), f.bank.trimmed())
            .bind(QStringLiteral("cpp_agencia"), f.agency.trimmed())
            .bind(QStringLiteral("cpp_conta"), f.account.trimmed())
            .bind(QStringLiteral("cpp_num_documento"), document)
            .bind(QStringLiteral("cpp_observacao"), f.note.trimmed())
            .exec();
        data::expectOneRow(q);
        // The owning account is read back by id so its paid total is recomputed after the payment
        // is written.
        data::Query owner(t, QStringLiteral("SELECT cpp_cod_cpgto FROM Contas_Pagar_Pgto WHERE cpp_id = :cpp_id"),
                          QStringLiteral("conta da fatura"));
        owner.bind(QStringLiteral("cpp_id"), *id).exec();
        if (owner.next()) rewritePaidTotal(t, owner.integer(QStringLiteral("cpp_cod_cpgto")), cnpj);
        t.commit();
        return true;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(kNotIdentified);
        return false;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return false;
    }
}

// ------------------------------------------------------------------ items

std::optional<QList<Item>> PayablesLogic::items(qint64 payable)
{
    try {
        QList<Item> out;
        data::Transaction t(*ctx_.registry);
        data::Query q(t,
                      QStringLiteral("SELECT D.* FROM Contas_Pagar_Det D INNER JOIN Contas_Pagar C ON (C.cpg_id = D.cpgd_cod_cp) "
                                     "WHERE D.cpgd_cod_cp = :cpgd_cod_cp AND C.cpg_cod_empr = :cnpj ORDER BY D.cpgd_id"),
                      QStringLiteral("itens da conta"));
        q.bind(QStringLiteral("cpgd_cod_cp"), payable).bind(QStringLiteral("cnpj"), ctx_.session.companyCnpj).exec();
        while (q.next()) {
            Item i;
            i.id = q.integer(QStringLiteral("cpgd_id"));
            i.payable = q.integer(QStringLiteral("cpgd_cod_cp"));
            i.quantity = q.money(QStringLiteral("cpgd_quantidade"));
            i.description = q.text(QStringLiteral("cpgd_decricao"));
            i.unit = q.money(QStringLiteral("cpgd_valor"));
            i.total = q.money(QStringLiteral("cpgd_valor_total"));
            out << i;
        }
        t.commit();
        return out;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return std::nullopt;
    }
}

std::optional<Item> PayablesLogic::checkItem(const ItemForm &f, QString *focus)
{
    auto stop = [&](const char *message, const char *box) {
        fail(QString::fromUtf8(message), QString::fromLatin1(box), focus);
        return std::optional<Item>();
    };
    Item i;
    i.id = idOf(f.id).value_or(0);
    const auto quantity = f.quantity.trimmed().isEmpty() ? std::nullopt : parseMoneyText(f.quantity);
    // The quantity must be above zero; the unit price may be zero but not negative.
    if (!quantity || quantity->isNegative() || quantity->isZero()) return stop("Favor informar a quantidade !", "edtQtde");
    i.description = f.description.trimmed();
    if (i.description.isEmpty()) return stop("Favor informar a descrição !", "edtDescricao");
    const auto unit = f.unit.trimmed().isEmpty() ? std::nullopt : parseMoneyText(f.unit);
    if (!unit || unit->isNegative()) return stop("Favor informar o valor !", "edtValorUnitario");
    // The total box must not be blank, but its typed value is not used: the total is recomputed
    // from the rounded quantity and unit price.
    if (f.total.trimmed().isEmpty())
        return stop("Favor rever os valores, campo valor total esta em branco !", "edtValorUnitario");
    i.quantity = quantity->roundedToCents();
    i.unit = unit->roundedToCents();
    i.total = itemTotal(i.quantity, i.unit);
    return i;
}

bool PayablesLogic::saveItem(qint64 payable, const ItemForm &form, QString *focus)
{
    if (payable <= 0) return fail(kNotIdentified, {}, focus);
    const auto item = checkItem(form, focus);
    if (!item) return false;
    try {
        data::Transaction t(*ctx_.registry);
        if (item->id) {
            // An item is updated only when its account belongs to the session's company; otherwise
            // no row changes and it is reported as not identified.
            data::Query q(t,
                          QStringLiteral("UPDATE Contas_Pagar_Det SET cpgd_quantidade = :cpgd_quantidade, cpgd_decricao = "
                                         ":cpgd_decricao, cpgd_valor = :cpgd_valor, cpgd_valor_total = :cpgd_valor_total WHERE "
                                         "cpgd_id = :cpgd_id AND cpgd_cod_cp IN (SELECT cpg_id FROM Contas_Pagar WHERE "
                                         "cpg_cod_empr = :cnpj)"),
                          QStringLiteral("alteração do item da conta"));
            q.bind(QStringLiteral("cpgd_id"), item->id)
                .bind(QStringLiteral("cnpj"), ctx_.session.companyCnpj)
                .bind(QStringLiteral("cpgd_quantidade"), item->quantity)
                .bind(QStringLiteral("cpgd_decricao"), item->description)
                .bind(QStringLiteral("cpgd_valor"), item->unit)
                .bind(QStringLiteral("cpgd_valor_total"), item->total)
                .exec();
            data::expectOneRow(q);
        } else {
            // The insert takes its account id from Contas_Pagar, so an account that is missing or
            // of another company inserts nothing.
            data::Query q(t,
                          QStringLiteral("INSERT INTO Contas_Pagar_Det(cpgd_cod_cp, cpgd_quantidade, cpgd_decricao, cpgd_valor, "
                                         "cpgd_valor_total) SELECT cpg_id, :cpgd_quantidade, :cpgd_decricao, :cpgd_valor, "
                                         ":cpgd_valor_total FROM Contas_Pagar WHERE cpg_id = :cpgd_cod_cp AND cpg_cod_empr = "
                                         ":cnpj"),
                          QStringLiteral("inclusão do item da conta"));
            q.bind(QStringLiteral("cpgd_cod_cp"), payable)
                .bind(QStringLiteral("cnpj"), ctx_.session.companyCnpj)
                .bind(QStringLiteral("cpgd_quantidade"), item->quantity)
                .bind(QStringLiteral("cpgd_decricao"), item->description)
                .bind(QStringLiteral("cpgd_valor"), item->unit)
                .bind(QStringLiteral("cpgd_valor_total"), item->total)
                .exec();
            data::expectOneRow(q);
        }
        t.commit();
        return true;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(kNotIdentified);
        return false;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return false;
    }
}

bool PayablesLogic::deleteItem(qint64 payable, const ItemForm &form, QString *focus)
{
    const auto id = idOf(form.id);
    if (!id) return fail(kNotIdentified, {}, focus);
    if (!checkItem(form, focus)) return false;
    try {
        data::Transaction t(*ctx_.registry);
        data::Query q(t,
                      QStringLiteral("DELETE FROM Contas_Pagar_Det WHERE cpgd_id = :cpgd_id AND cpgd_cod_cp = :payable AND "
                                     "cpgd_cod_cp IN (SELECT cpg_id FROM Contas_Pagar WHERE cpg_cod_empr = :cnpj)"),
                      QStringLiteral("exclusão do item da conta"));
        q.bind(QStringLiteral("cpgd_id"), *id)
            .bind(QStringLiteral("payable"), payable)
            .bind(QStringLiteral("cnpj"), ctx_.session.companyCnpj)
            .exec();
        data::expectOneRow(q);
        t.commit();
        return true;
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(kNotIdentified);
        return false;
    } catch (const data::DbError &e) {
        dbFailure(e.text());
        return false;
    }
}

} // namespace zol::payables
