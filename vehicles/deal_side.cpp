/*
 * Reads and writes one side, purchase or sale, of a FICHA_AUTOMOVEL row. A SideColumns table names
 * that side's columns, so load, save and clear share one code path and choose kPurchase or kSale
 * by the logic's kind. load joins the CLIENTE row of the side's document, and for a sale also the
 * FUNCIONARIO seller, then turns stored values into the texts the boxes hold. save validates,
 * checks that the customer exists and binds those texts back into the side's update. A sale saved
 * with both date and time then deletes the plate from the registry's Site_Veiculos.
 */
#include "vehicles/deal_side.h"

#include "commission/employees.h"
#include "common/money_text.h"
#include "data/row_checks.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

#include <QtCore/QTime>

namespace zol::vehicles {

using data::Query;
using data::Transaction;

namespace {

// The columns of one side of the ficha.
struct SideColumns {
    // Each field is a column name that load reads from the select and that save and clear use as a
    // bind name, because the updates name every parameter after its column.
    const char *document, *value, *balance, *balanceNote, *date, *time, *employee, *manual, *manualNote, *key, *keyNote,
        *dpvat, *licensing, *ipva, *km, *remarks;
};

const SideColumns kPurchase{"TFA_CNPJ_CPF_VENDEDOR", "TFA_VLR_COMPRA", "TFA_SALDO_COMPRA", "TFA_OBS_SALDO", "TFA_DATA_COMPRA",
                            "TFA_HORA_COMPRA", "TFA_FUNCIONARIO_COMPRA", "TFA_MANUAL_ENTREGUE_COMPRA", "TFA_OBS_MANUAL_COMPRA",
                            "TFA_CHAVE_RESERVA_ENT_COMPRA", "TFA_OBS_CHAVE_RESERVA_COMPRA", "TFA_DPVAT_COMPRA",
                            "TFA_LICENCIAMENTO_COMPRA", "TFA_IPVA_COMPRA", "TFA_KM_COMPRA", "TFA_OBS"};
const SideColumns kSale{"TFA_CPF_CHPJ_COMPRADOR", "TFA_VLR_VENDA", "TFA_SALDO_VENDA", "TFA_OBS_SALDO_VENDA", "TFA_DATA_VENDA",
                        "TFA_HORA_VENDA", "TFA_FUNCIONARIO_VENDA", "TFA_MANUAL_ENT_VENDA", "TFA_OBS_MANUAL_VENDA",
                        "TFA_CHAVE_RESERVA_ENT_VENDA", "TFA_OBS_CHAVE_RESERVA_VENDA", "TFA_DPVAT_VENDA", "TFA_LICENCIAMENTO_VENDA",
                        "TFA_IPVA_VENDA", "TFA_KM_VENDA", "TFA_OBS_VENDA"};

// Each set column has a parameter of the same name, and OLD_TFA_ID picks the row; the purchase
// remarks column is TFA_OBS.
const QString kPurchaseUpdate = QStringLiteral(
    "update FICHA_AUTOMOVEL set TFA_CNPJ_CPF_VENDEDOR = :TFA_CNPJ_CPF_VENDEDOR, TFA_VLR_COMPRA = :TFA_VLR_COMPRA, "
    "TFA_SALDO_COMPRA = :TFA_SALDO_COMPRA, TFA_OBS_SALDO = :TFA_OBS_SALDO, TFA_DATA_COMPRA = :TFA_DATA_COMPRA, "
    "TFA_HORA_COMPRA = :TFA_HORA_COMPRA, TFA_FUNCIONARIO_COMPRA = :TFA_FUNCIONARIO_COMPRA, TFA_MANUAL_ENTREGUE_COMPRA = "
    ":TFA_MANUAL_ENTREGUE_COMPRA, TFA_OBS_MANUAL_COMPRA = :TFA_OBS_MANUAL_COMPRA, TFA_CHAVE_RESERVA_ENT_COMPRA = "
    ":TFA_CHAVE_RESERVA_ENT_COMPRA, TFA_OBS_CHAVE_RESERVA_COMPRA = :TFA_OBS_CHAVE_RESERVA_COMPRA, TFA_DPVAT_COMPRA = "
    ":TFA_DPVAT_COMPRA, TFA_LICENCIAMENTO_COMPRA = :TFA_LICENCIAMENTO_COMPRA, TFA_KM_COMPRA = :TFA_KM_COMPRA, TFA_IPVA_COMPRA = "
    ":TFA_IPVA_COMPRA, TFA_OBS = :TFA_OBS where TFA_ID = :OLD_TFA_ID");

// Besides the side's columns, the sale update also sets the seller id and the ficha status, so
// every sale save or clear must bind both.
const QString kSaleUpdate = QStringLiteral(
    "update FICHA_AUTOMOVEL set TFA_CPF_CHPJ_COMPRADOR = :TFA_CPF_CHPJ_COMPRADOR, TFA_VLR_VENDA = :TFA_VLR_VENDA, "
    "TFA_SALDO_VENDA = :TFA_SALDO_VENDA, TFA_OBS_SALDO_VENDA = :TFA_OBS_SALDO_VENDA, TFA_ID_VENDEDOR = :TFA_ID_VENDEDOR, "
    "TFA_DATA_VENDA = :TFA_DATA_VENDA, TFA_HORA_VENDA = :TFA_HORA_VENDA, TFA_FUNCIONARIO_VENDA = :TFA_FUNCIONARIO_VENDA, "
    "TFA_MANUAL_ENT_VENDA = :TFA_MANUAL_ENT_VENDA, TFA_OBS_MANUAL_VENDA = :TFA_OBS_MANUAL_VENDA, TFA_CHAVE_RESERVA_ENT_VENDA = "
    ":TFA_CHAVE_RESERVA_ENT_VENDA, TFA_OBS_CHAVE_RESERVA_VENDA = :TFA_OBS_CHAVE_RESERVA_VENDA, TFA_DPVAT_VENDA = "
    ":TFA_DPVAT_VENDA, TFA_LICENCIAMENTO_VENDA = :TFA_LICENCIAMENTO_VENDA, TFA_KM_VENDA = :TFA_KM_VENDA, TFA_IPVA_VENDA = "
    ":TFA_IPVA_VENDA, TFA_STATUS_FICHA = :TFA_STATUS_FICHA, TFA_OBS_VENDA = :TFA_OBS_VENDA where TFA_ID = :OLD_TFA_ID");

// %1 takes the join alias (CV for the buyer, CC for the purchase's seller); the result column
// names are the ones partyFrom reads.
const QString kPartySelect = QStringLiteral(
    "%1.tcl_nome, %1.tcl_logradouro, %1.tcl_numero, %1.tcl_complemento, %1.tcl_bairro, %1.tcl_cidade, %1.tcl_uf, %1.tcl_cep, "
    "%1.tcl_fone1, %1.tcl_fone2, %1.tcl_fone3, %1.tcl_radio, %1.tcl_cpf_cnpj, %1.tcl_rg_ie, %1.tcl_email, %1.tcl_contato");

PartyInfo partyFrom(const Query &q)
{
    // Every field is trimmed, so the boxes get the values without surrounding spaces.
    auto s = [&](const char *c) { return q.text(QLatin1String(c)).trimmed(); };
    return PartyInfo{s("tcl_cpf_cnpj"), s("tcl_rg_ie"), s("tcl_nome"),  s("tcl_logradouro"), s("tcl_numero"), s("tcl_complemento"),
                     s("tcl_bairro"),   s("tcl_cidade"), s("tcl_uf"),   s("tcl_cep"),        s("tcl_fone1"),  s("tcl_fone2"),
                     s("tcl_fone3"),    s("tcl_radio"),  s("tcl_contato"), s("tcl_email")};
}

// Only an empty flag or "F" counts as unticked; "T" or any other text counts as ticked.
bool ticked(const QString &flag) { return !flag.isEmpty() && flag != QLatin1String("F"); }

// The text must be day/month/four-digit year; a day that cannot exist yields an invalid QDate,
// which the save checks refuse.
QDate parseDate(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy")); }
// "hh:mm" accepts 00:00 to 23:59; "24:00", "9h30" or an empty text gives an invalid time.
bool validTime(const QString &text) { return QTime::fromString(text.trimmed(), QStringLiteral("hh:mm")).isValid(); }

} // namespace

bool DealSide::sameEntries(const DealSide &o) const
{
    // The customer copy, sellerName, employee and status are left out; sellerId is compared, so a
    // changed seller number counts as an unsaved change.
    return document == o.document && value == o.value && balance == o.balance && balanceNote == o.balanceNote &&
           sellerId == o.sellerId && date == o.date && time == o.time && manual == o.manual && manualNote == o.manualNote &&
           spareKey == o.spareKey && spareKeyNote == o.spareKeyNote && dpvat == o.dpvat && licensing == o.licensing &&
           ipva == o.ipva && km == o.km && remarks == o.remarks;
}

QString DealSideLogic::savedFailureText()
{
    return QStringLiteral("Opá, não foi possível salvar, provavelmente você não salvou o cadastro do cliente !");
}

QString DealSideLogic::notFoundText()
{
    return QStringLiteral("Opá, não foi possível salvar: a ficha não existe mais (excluída em outra estação?) !");
}

void DealSideLogic::upgradeTable()
{
    // Only the remarks column of this logic's side is widened, to 500.
    data::widenVarchar(*ctx_.store, QStringLiteral("FICHA_AUTOMOVEL"),
                       kind_ == Kind::Sale ? QStringLiteral("TFA_OBS_VENDA") : QStringLiteral("TFA_OBS"), 500);
}

std::optional<DealSide> DealSideLogic::load(qint64 ficha)
{
    const bool sale = kind_ == Kind::Sale;
    const SideColumns &c = sale ? kSale : kPurchase;
    Transaction t(*ctx_.store);
    // The LEFT JOINs keep the ficha row when no CLIENTE or FUNCIONARIO matches, in which case the
    // party and seller-name columns come back null.
    const QString sql =
        sale ? QStringLiteral("SELECT FA.*, ") + kPartySelect.arg(QStringLiteral("CV")) +
                   QStringLiteral(", F.TFC_NOME FROM FICHA_AUTOMOVEL FA LEFT JOIN CLIENTE CV ON (CV.TCL_CPF_CNPJ = "
                                  "FA.TFA_CPF_CHPJ_COMPRADOR) LEFT JOIN FUNCIONARIO F ON (F.TFC_ID = FA.TFA_ID_VENDEDOR) where "
                                  "TFA_ID = :TFA_ID")
             : QStringLiteral("SELECT FA.*, ") + kPartySelect.arg(QStringLiteral("CC")) +
                   QStringLiteral(" FROM FICHA_AUTOMOVEL FA LEFT JOIN CLIENTE CC ON (CC.TCL_CPF_CNPJ = FA.TFA_CNPJ_CPF_VENDEDOR) "
                                  "where TFA_ID = :TFA_ID");
    Query q(t, sql, sale ? QStringLiteral("venda do veículo") : QStringLiteral("entrada do veículo"));
    q.bind(QStringLiteral("TFA_ID"), ficha).exec();
    // No row means the ficha does not exist; the read transaction is still committed before
    // returning.
    if (!q.next()) {
        t.commit();
        return std::nullopt;
    }
    auto s = [&](const char *col) { return q.text(QLatin1String(col)).trimmed(); };
    // A null money column becomes an empty box rather than a formatted zero, so a value never
    // entered stays apart from a stored zero.
    auto money = [&](const char *col) { return q.isNull(QLatin1String(col)) ? QString() : formatMoney(q.money(QLatin1String(col))); };
    DealSide d;
    d.document = s(c.document);
    d.customer = partyFrom(q);
    d.value = money(c.value);
    d.balance = money(c.balance);
    d.balanceNote = s(c.balanceNote);
    if (sale) {
        // A null seller stays empty instead of showing 0.
        d.sellerId = q.isNull(QStringLiteral("TFA_ID_VENDEDOR")) ? QString()
                                                                 : QString::number(q.integer(QStringLiteral("TFA_ID_VENDEDOR")));
        d.sellerName = s("TFC_NOME");
    }
    const QDate date = q.date(QLatin1String(c.date));
    // The date is shown as dd/MM/yyyy, the same form that parseDate reads back on save.
    d.date = date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    d.time = s(c.time);
    d.employee = s(c.employee);
    d.manual = ticked(s(c.manual));
    d.manualNote = s(c.manualNote);
    d.spareKey = ticked(s(c.key));
    d.spareKeyNote = s(c.keyNote);
    d.dpvat = s(c.dpvat);
    d.licensing = s(c.licensing);
    d.ipva = s(c.ipva);
    d.km = s(c.km);
    d.remarks = s(c.remarks);
    // The status comes from the single ficha column whatever the side, so it is read-only context
    // here.
    d.status = s("TFA_STATUS_FICHA");
    t.commit();
    return d;
}

bool DealSideLogic::isLocked(const QString &levelName, const DealSide &stored)
{
    // An ADMINISTRADOR is never locked. For others the side locks once a readable nonzero value is
    // stored; an empty, unreadable or zero value leaves it open.
    if (levelName == QLatin1String("ADMINISTRADOR")) return false;
    const std::optional<Money> v = parseMoneyText(stored.value);
    return v && !v->isZero();
}

std::optional<PartyInfo> DealSideLogic::customer(const QString &document)
{
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select * from CLIENTE where TCL_CPF_CNPJ = :TCL_CPF_CNPJ"), QStringLiteral("busca do cliente"));
    q.bind(QStringLiteral("TCL_CPF_CNPJ"), document.trimmed()).exec();
    std::optional<PartyInfo> out;
    if (q.next()) out = partyFrom(q);
    t.commit();
    return out;
}

std::optional<QString> DealSideLogic::sellerName(const QString &sellerId)
{
    bool ok = false;
    // A number that is not an integer, such as "" or "12a", is refused before any lookup.
    const qint64 id = sellerId.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return commission::EmployeeRegister(ctx_).sellerName(id);
}

bool DealSideLogic::checkEntered(const DealSide &d, Field *focus)
{
    // Each failure shows its warning, sets focus and ends the checks, so only the first problem is
    // reported.
    auto fail = [&](const char *text, Field f) {
        ctx_.messages->warning(QString::fromUtf8(text));
        if (focus) *focus = f;
        return false;
    };
    const bool sale = kind_ == Kind::Sale;
    // The order fixes which message wins: customer, value, seller (sale only), date, time, then
    // the value's amount.
    if (d.document.trimmed().isEmpty()) return fail("Favor informar o cliente e depois salvar !", Field::Customer);
    if (d.value.trimmed().isEmpty()) return fail("Favor informar o valor e depois salvar !", Field::Value);
    if (sale && d.sellerId.trimmed().isEmpty()) return fail("Favor informar o vendedor e depois salvar !", Field::Seller);
    if (d.date.trimmed().isEmpty()) return fail("Favor informar a data e depois salvar !", Field::Date);
    if (d.time.trimmed().isEmpty()) return fail("Favor informar a hora e depois salvar !", Field::Time);
    const std::optional<Money> v = parseMoneyText(d.value);
    // A value that is present but unreadable or zero, e.g. "0,00", fails here, after the presence
    // checks.
    if (!v || v->isZero()) return fail("Favor informar o valor da venda e depois salvar !", Field::Value);
    return true;
}

bool DealSideLogic::validate(const DealSide &d, Field *focus)
{
    // Focus is reset first, so a caller sees None when every check passes.
    if (focus) *focus = Field::None;
    if (!checkEntered(d, focus)) return false;
    // a date or time that cannot exist is refused like a missing one
    if (!parseDate(d.date).isValid()) {
        ctx_.messages->warning(QStringLiteral("Favor informar a data e depois salvar !"));
        if (focus) *focus = Field::Date;
        return false;
    }
    if (!validTime(d.time)) {
        ctx_.messages->warning(QStringLiteral("Favor informar a hora e depois salvar !"));
        if (focus) *focus = Field::Time;
        return false;
    }
    return true;
}

bool DealSideLogic::save(DealSide &d, qint64 ficha, const QString &plate, bool check, Field *focus)
{
    if (focus) *focus = Field::None;
    // With check off, validate is skipped and empty fields may be saved; only typed dates and
    // times are still checked below.
    if (check && !validate(d, focus)) return false;
    const QString dateText = d.date.trimmed();
    const QString timeText = d.time.trimmed();
    if (!check) {
        // even unchecked, nothing that cannot be stored is written
        if (!dateText.isEmpty() && !parseDate(dateText).isValid()) {
            ctx_.messages->warning(QStringLiteral("Favor informar a data e depois salvar !"));
            if (focus) *focus = Field::Date;
            return false;
        }
        if (!timeText.isEmpty() && !validTime(timeText)) {
            ctx_.messages->warning(QStringLiteral("Favor informar a hora e depois salvar !"));
            if (focus) *focus = Field::Time;
            return false;
        }
    }
    const bool sale = kind_ == Kind::Sale;
    const SideColumns &c = sale ? kSale : kPurchase;
    const QString document = d.document.trimmed();
    QString employee = d.employee.trimmed();
    // The employee falls back to the session login; d receives it only after a successful commit.
    if (employee.isEmpty()) employee = ctx_.session.userName;
    try {
        Transaction t(*ctx_.store);
        // An empty document skips the customer check and is stored as empty text, not null.
        if (!document.isEmpty()) {
            // no foreign key guards the document: the customer must exist
            Query exists(t, QStringLiteral("select TCL_CPF_CNPJ from CLIENTE where TCL_CPF_CNPJ = :doc"),
                         QStringLiteral("cliente da ficha"));
            exists.bind(QStringLiteral("doc"), document).exec();
            if (!exists.next()) {
                // A missing customer gets the same message as a database error and returns before
                // the update runs.
                ctx_.messages->error(savedFailureText());
                if (focus) *focus = Field::Customer;
                return false;
            }
        }
        Query q(t, sale ? kSaleUpdate : kPurchaseUpdate, sale ? QStringLiteral("gravar venda") : QStringLiteral("gravar compra"));
        auto text = [&](const char *col, const QString &value) { q.bind(QLatin1String(col), value.trimmed()); };
        // Money that is empty, or that parseMoneyText rejects, is stored as null rather than zero.
        auto money = [&](const char *col, const QString &value) {
            const std::optional<Money> m = parseMoneyText(value);
            if (value.trimmed().isEmpty() || !m) q.bindNull(QLatin1String(col));
            else q.bind(QLatin1String(col), *m);
        };
        text(c.document, document);
        money(c.value, d.value);
        money(c.balance, d.balance);
        text(c.balanceNote, d.balanceNote);
        // Both modes have already proved a non-empty date valid, so parseDate gives a real date
        // here; an empty one is stored as null.
        if (dateText.isEmpty()) q.bindNull(QLatin1String(c.date));
        else q.bind(QLatin1String(c.date), parseDate(dateText));
        text(c.time, timeText);
        text(c.employee, employee);
        // The delivery flags are stored as "T" or "F", which ticked() reads back.
        text(c.manual, QLatin1String(d.manual ? "T" : "F"));
        text(c.manualNote, d.manualNote);
        text(c.key, QLatin1String(d.spareKey ? "T" : "F"));
        text(c.keyNote, d.spareKeyNote);
        text(c.dpvat, d.dpvat);
        text(c.licensing, d.licensing);
        text(c.km, d.km);
        text(c.ipva, d.ipva);
        text(c.remarks, d.remarks);
        if (sale) {
            bool ok = false;
            const qint64 seller = d.sellerId.trimmed().toLongLong(&ok);
            // A seller id that is not an integer is stored as null.
            if (ok) q.bind(QStringLiteral("TFA_ID_VENDEDOR"), seller);
            else q.bindNull(QStringLiteral("TFA_ID_VENDEDOR"));
            // Saving a sale always marks the ficha VENDIDO, whatever its status was.
            q.bind(QStringLiteral("TFA_STATUS_FICHA"), QStringLiteral("VENDIDO"));
        }
        q.bind(QStringLiteral("OLD_TFA_ID"), ficha).exec();
        // A RowNotFound from this check is reported with notFoundText; any other DbError gets the
        // generic save message, and no later step runs.
        data::expectOneRow(q);
        t.commit();
    } catch (const data::RowNotFound &) {
        ctx_.messages->error(notFoundText());
        return false;
    } catch (const data::DbError &) {
        ctx_.messages->error(savedFailureText());
        return false;
    }
    // The copy in d is updated only after the commit, so a failed save leaves it as the user typed
    // it.
    d.employee = employee;
    if (sale) {
        d.status = QStringLiteral("VENDIDO");
        // the sale stands; a registry failure is shown as such
        if (!dateText.isEmpty() && !timeText.isEmpty()) {
            // The withdrawal needs both date and time filled, and it runs in a transaction on the
            // registry store, apart from the already committed ficha update.
            try {
                withdrawFromCatalogue(plate);
            } catch (const data::DbError &e) {
                ctx_.messages->error(e.text());
            }
        }
    }
    return true;
}

bool DealSideLogic::clear(qint64 ficha)
{
    const bool sale = kind_ == Kind::Sale;
    const SideColumns &c = sale ? kSale : kPurchase;
    try {
        Transaction t(*ctx_.store);
        Query q(t, sale ? kSaleUpdate : kPurchaseUpdate, sale ? QStringLiteral("limpar venda") : QStringLiteral("limpar compra"));
        // Every side column except the two delivery flags is bound null, including the date, time,
        // employee and money columns.
        for (const char *col : {c.document, c.value, c.balance, c.balanceNote, c.date, c.time, c.employee, c.manualNote, c.keyNote,
                                c.dpvat, c.licensing, c.km, c.ipva, c.remarks})
            q.bindNull(QLatin1String(col));
        q.bind(QLatin1String(c.manual), QStringLiteral("F"));
        q.bind(QLatin1String(c.key), QStringLiteral("F"));
        if (sale) {
            q.bindNull(QStringLiteral("TFA_ID_VENDEDOR"));
            // Clearing a sale drops the seller and returns the ficha to LIBERADO.
            q.bind(QStringLiteral("TFA_STATUS_FICHA"), QStringLiteral("LIBERADO"));
        }
        q.bind(QStringLiteral("OLD_TFA_ID"), ficha).exec();
        data::expectOneRow(q);
        t.commit();
    } catch (const data::RowNotFound &) {
        ctx_.messages->error(notFoundText());
        return false;
    } catch (const data::DbError &) {
        ctx_.messages->error(savedFailureText());
        return false;
    }
    return true;
}

QStringList DealSideLogic::purchaseSheetLines(qint64 ficha, const QString &plate)
{
    QStringList out;
    Transaction t(*ctx_.store);
    // The lines come in a fixed order: this heading and the payments by TFP_ID, then the history
    // rows of this ficha and plate with no heading, then the receipt and document logs, each after
    // its heading.
    out << QStringLiteral("PAGAMENTO EFETUADO NAS SEGUINTES CONDIÇÕES");
    Query pay(t, QStringLiteral("select TFP_VLRPGTO, TFP_DESCRICAO_PGTO from FORMA_PAGTO where TFP_N_FICHA = :ficha order by TFP_ID"),
              QStringLiteral("pagamentos da compra"));
    pay.bind(QStringLiteral("ficha"), ficha).exec();
    while (pay.next())
        out << QStringLiteral("R$ ") + formatMoney(pay.money(QStringLiteral("TFP_VLRPGTO"))) + u' ' +
                   pay.text(QStringLiteral("TFP_DESCRICAO_PGTO")).trimmed();
    Query history(t, QStringLiteral("select THC_DESCRICAO from HISTORICO where THC_N_FICHA = :ficha and THC_PLACA = :placa"),
                  QStringLiteral("histórico do veículo"));
    history.bind(QStringLiteral("ficha"), ficha).bind(QStringLiteral("placa"), plate.trimmed()).exec();
    while (history.next()) out << history.text(QStringLiteral("THC_DESCRICAO")).trimmed();
    // The heading doubles as the query's description; an empty or invalid date leaves the line
    // starting with the space before the employee.
    auto log = [&](const QString &heading, const QString &sql, const char *date, const char *employee, const char *text) {
        out << heading;
        Query q(t, sql, heading);
        q.bind(QStringLiteral("ficha"), ficha).exec();
        while (q.next()) {
            const QDate d = q.date(QLatin1String(date));
            out << (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + u' ' +
                       q.text(QLatin1String(employee)).trimmed() + QStringLiteral(": ") + q.text(QLatin1String(text)).trimmed();
        }
    };
    log(QStringLiteral("INFORMAÇÕES DO RECIBO"),
        QStringLiteral("select TRC_DATA, TRC_FUNCIONARIO, TRC_DESCRICAO from RECIBO where TRC_N_FICHA = :ficha order by TRC_ID"),
        "TRC_DATA", "TRC_FUNCIONARIO", "TRC_DESCRICAO");
    // Document entries are ordered by THD_ORDEM, then THD_ID.
    log(QStringLiteral("INFORMAÇÕES DO DOCUMENTO"),
        QStringLiteral("select THD_DATA, THD_FUNCIONARIO, THD_DESCRICAO from HISTORICO_DOC where THD_N_FICHA = :ficha order by "
                       "THD_ORDEM, THD_ID"),
        "THD_DATA", "THD_FUNCIONARIO", "THD_DESCRICAO");
    t.commit();
    return out;
}

bool DealSideLogic::withdrawFromCatalogue(const QString &plate)
{
    // It works on the registry store, not the ficha store, and matches both the plate and the
    // session company's CNPJ, so a listing of the same plate by another CNPJ is kept.
    Transaction t(*ctx_.registry);
    const QString p = plate.trimmed();
    const QString cnpj = ctx_.session.companyCnpj.trimmed();
    Query find(t, QStringLiteral("select TAT_PLACA from Site_Veiculos where TAT_PLACA = :placa and TAT_CNPJ_CPF = :cnpjcpf"),
               QStringLiteral("veículo no site"));
    find.bind(QStringLiteral("placa"), p).bind(QStringLiteral("cnpjcpf"), cnpj).exec();
    // When nothing is listed, the read is committed and false returned with no message.
    if (!find.next()) {
        t.commit();
        return false;
    }
    Query del(t, QStringLiteral("DELETE FROM Site_Veiculos WHERE TAT_PLACA = :placa and TAT_CNPJ_CPF = :cnpjcpf"),
              QStringLiteral("baixar veículo do site"));
    del.bind(QStringLiteral("placa"), p).bind(QStringLiteral("cnpjcpf"), cnpj).exec();
    t.commit();
    // The success message is shown only after the delete has been committed.
    ctx_.messages->info(QStringLiteral("Este veículo foi baixado do Site com sucesso !"));
    return true;
}

} // namespace zol::vehicles
