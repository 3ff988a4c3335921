/*
 * Holds the rules behind the vehicle ficha window: the choice lists, loading and saving a
 * FICHA_AUTOMOVEL header, and deleting it. It also builds the purchase and sale summaries and the
 * receipt, document and history logs, and runs the cost calculator. Methods that touch the
 * database open their own Transaction on ctx_.store and commit it when they succeed. Problems are
 * reported through ctx_.messages and, where a Field pointer is given, name the box to focus. In
 * save and remove, an update or delete that touches no row is reported as a ficha no longer found.
 * loadCost fills the calculator's boxes as text, and calculate parses them back before computing.
 */
#include "vehicles/deal_sheet.h"

#include "common/formatting.h"
#include "common/money_text.h"
#include "common/plates.h"
#include "data/row_checks.h"
#include "data/schema_upgrade.h"
#include "vehicles/vehicle.h"
#include "data/generators.h"
#include "ui/app_context.h"

#include <algorithm>
#include <cmath>

namespace zol::vehicles {

using data::Query;
using data::Transaction;

// The list is built once, on the first call, and returned by reference. The leading empty entry
// can be picked, but save refuses an empty group, so the user must still choose one.
const QStringList &DealSheetLogic::groups()
{
    static const QStringList g = {QString(), QStringLiteral("CONSIGNADO"), QStringLiteral("LOCAÇÃO"), QStringLiteral("REPASSE"),
                                  QStringLiteral("TEST-DRIVE"), QStringLiteral("VENDA")};
    return g;
}

// As with groups, the empty first status can be shown but not saved.
const QStringList &DealSheetLogic::statuses()
{
    static const QStringList s = {QString(), QStringLiteral("BAIXADO"), QStringLiteral("DEVOLVIDO"), QStringLiteral("LIBERADO"),
                                  QStringLiteral("PREPARANDO"), QStringLiteral("RESERVADO"), QStringLiteral("VENDIDO")};
    return s;
}

// The FICHA_AUTOMOVEL text columns that widenTextColumns hands to widenToStoreSchema.
const QStringList &DealSheetLogic::widenedColumns()
{
    static const QStringList c = {
        QStringLiteral("TFA_TUTOR"),           QStringLiteral("TFA_NOME_TRASNF"),       QStringLiteral("TFA_CIDADE_TRANSF"),
        QStringLiteral("TFA_OBS_SALDO"),       QStringLiteral("TFA_OBS_MANUAL_COMPRA"), QStringLiteral("TFA_OBS_CHAVE_RESERVA_COMPRA"),
        QStringLiteral("TFA_OBS"),             QStringLiteral("TFA_OBS_SALDO_VENDA"),   QStringLiteral("TFA_OBS_MANUAL_VENDA"),
        QStringLiteral("TFA_OBS_CHAVE_RESERVA_VENDA"), QStringLiteral("TFA_OBS_VENDA"), QStringLiteral("TFA_DPVAT_COMPRA"),
        QStringLiteral("TFA_LICENCIAMENTO_COMPRA"), QStringLiteral("TFA_IPVA_COMPRA"), QStringLiteral("TFA_DPVAT_VENDA"),
        QStringLiteral("TFA_LICENCIAMENTO_VENDA"), QStringLiteral("TFA_IPVA_VENDA")};
    return c;
}

void DealSheetLogic::widenTextColumns() { data::widenToStoreSchema(*ctx_.store, QStringLiteral("FICHA_AUTOMOVEL"), widenedColumns()); }

QStringList DealSheetLogic::employeeLogins()
{
    // The empty first entry lets the login box be left blank. The logins follow, trimmed, in the
    // order of TFC_LOGIN.
    QStringList out{QString()};
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select TFC_LOGIN from funcionario order by TFC_LOGIN"), QStringLiteral("funcionários"));
    q.exec();
    while (q.next()) out << q.text(QStringLiteral("TFC_LOGIN")).trimmed();
    t.commit();
    return out;
}

// Gives the defaults for a ficha not yet saved: the session's company, status LIBERADO and group
// VENDA. save inserts a ficha only while its id is 0.
FichaHeader DealSheetLogic::newFicha()
{
    FichaHeader f;
    f.companyId = ctx_.session.companyId;
    f.companyName = ctx_.session.companyName;
    f.status = QStringLiteral("LIBERADO");
    f.group = QStringLiteral("VENDA");
    return f;
}

namespace {
// Reads the same vehicle columns for load's join and for vehicle's select *. The braces must
// follow VehicleInfo's member order, and the NCM keeps only its digits.
VehicleInfo vehicleFrom(const Query &q)
{
    auto t = [&](const char *c) { return q.text(QLatin1String(c)).trimmed(); };
    return VehicleInfo{t("tat_marca"), t("tat_modelo"), t("tat_ano_fabricacao"), t("tat_ano_modelo"), t("tat_cor"),
                       t("tat_combustivel"), t("tat_renavan"), t("tat_chassi"), t("tat_cambio"), digitsOnly(t("tat_ncm"))};
}
} // namespace

std::optional<FichaHeader> DealSheetLogic::load(qint64 id)
{
    Transaction t(*ctx_.store);
    // The LEFT JOINs keep the ficha loadable when its plate has no AUTOMOVEL row or its company no
    // EMPRESA row.
    Query q(t, QStringLiteral(
                   "SELECT FA.TFA_ID, FA.TFA_COD_EMPRESA, FA.TFA_PLACA, FA.TFA_TUTOR, FA.TFA_DATA_RESERVA, FA.TFA_KM_COMPRA, "
                   "FA.TFA_NOME, FA.TFA_CIDADE, FA.TFA_UF, FA.TFA_CPF_CNPJ, FA.TFA_NOME_TRASNF, FA.TFA_CIDADE_TRANSF, "
                   "FA.TFA_UF_TRANSF, FA.TFA_CPF_CNPJ_TRANSF, FA.TFA_POSSUI_NFE, FA.TFA_STATUS_FICHA, FA.TFA_RESERVA_FUNC, "
                   "FA.TFA_GRUPO, A.tat_marca, A.tat_modelo, A.tat_ano_fabricacao, A.tat_ano_modelo, A.tat_cambio, "
                   "A.tat_combustivel, A.tat_cor, A.tat_chassi, A.tat_renavan, A.tat_ncm, E.tep_nome_fantasia "
                   "FROM FICHA_AUTOMOVEL FA LEFT JOIN AUTOMOVEL A ON (A.TAT_PLACA = FA.TFA_PLACA) "
                   "LEFT JOIN EMPRESA E ON (E.TEP_ID = FA.TFA_COD_EMPRESA) where TFA_ID = :TFA_ID"),
            QStringLiteral("ficha do veículo"));
    q.bind(QStringLiteral("TFA_ID"), id).exec();
    // For an unknown ficha the transaction is still committed to close it, and the caller gets
    // nullopt.
    if (!q.next()) {
        t.commit();
        return std::nullopt;
    }
    auto s = [&](const char *c) { return q.text(QLatin1String(c)).trimmed(); };
    FichaHeader f;
    f.id = q.integer(QStringLiteral("TFA_ID"));
    f.companyId = int(q.integer(QStringLiteral("TFA_COD_EMPRESA")));
    f.companyName = s("tep_nome_fantasia");
    f.plate = s("TFA_PLACA");
    f.possessor = s("TFA_TUTOR");
    f.reservedUntil = q.date(QStringLiteral("TFA_DATA_RESERVA"));
    f.km = s("TFA_KM_COMPRA");
    f.docName = s("TFA_NOME");
    f.docCity = s("TFA_CIDADE");
    f.docState = s("TFA_UF");
    f.docDocument = s("TFA_CPF_CNPJ");
    f.transferName = s("TFA_NOME_TRASNF");
    f.transferCity = s("TFA_CIDADE_TRANSF");
    f.transferState = s("TFA_UF_TRANSF");
    f.transferDocument = s("TFA_CPF_CNPJ_TRANSF");
    f.hasNfe = s("TFA_POSSUI_NFE");
    f.status = s("TFA_STATUS_FICHA");
    f.reservedFor = s("TFA_RESERVA_FUNC");
    f.group = s("TFA_GRUPO");
    f.vehicle = vehicleFrom(q);
    t.commit();
    return f;
}

std::optional<VehicleInfo> DealSheetLogic::vehicle(const QString &plate)
{
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("select * from AUTOMOVEL where TAT_PLACA = :placa"), QStringLiteral("veículo da ficha"));
    // The plate is trimmed before the lookup. No AUTOMOVEL row leaves v empty, and the caller gets
    // nullopt.
    q.bind(QStringLiteral("placa"), plate.trimmed()).exec();
    std::optional<VehicleInfo> v;
    if (q.next()) v = vehicleFrom(q);
    t.commit();
    return v;
}

bool DealSheetLogic::save(FichaHeader &f, Field *focus)
{
    // Each failed check warns, names the box to focus and stops the save before any transaction
    // opens.
    auto fail = [&](const char *message, Field field) {
        ctx_.messages->warning(QString::fromUtf8(message));
        if (focus) *focus = field;
        return false;
    };
    if (focus) *focus = Field::None;
    const bool creating = f.id == 0;
    // Company and plate are checked only for a new ficha. Group and status below are checked for
    // both new and existing fichas.
    if (creating) {
        if (f.companyId == 0 || f.companyName.trimmed().isEmpty()) return fail("Favor selecionara a empresa !", Field::Company);
        if (f.plate.trimmed().isEmpty()) return fail("Favor selecionara a placa !", Field::Plate);
        // invalidPlateMessage gives a QString, so this check cannot go through fail, which takes
        // UTF-8 bytes.
        if (!isValidPlate(f.plate.trimmed())) {
            ctx_.messages->warning(invalidPlateMessage());
            if (focus) *focus = Field::Plate;
            return false;
        }
    }
    if (f.group.trimmed().isEmpty()) return fail("Favor selecionara o grupo !", Field::Group);
    if (f.status.trimmed().isEmpty()) return fail("Favor selecionara o status da ficha !", Field::Status);
    // A missing km is only a reminder; the save goes on.
    if (creating && f.km.trimmed().isEmpty())
        ctx_.messages->info(QStringLiteral("Favor informar o Km, se não tiver informe depois !"));

    // A new ficha's number is fetched before the write transaction opens; an existing ficha keeps
    // its id.
    qint64 id = f.id;
    if (creating) id = data::nextFichaNumber(*ctx_.store);   // refuses past the last ficha number
    Transaction t(*ctx_.store);
    Query q(t, creating ? QStringLiteral(
                              "insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_STATUS_FICHA, TFA_RESERVA_FUNC, "
                              "TFA_DATA_RESERVA, TFA_PLACA, TFA_KM_COMPRA, TFA_GRUPO, TFA_TUTOR, TFA_NOME, TFA_CIDADE, TFA_UF, "
                              "TFA_CPF_CNPJ, TFA_NOME_TRASNF, TFA_CIDADE_TRANSF, TFA_UF_TRANSF, TFA_CPF_CNPJ_TRANSF, "
                              "TFA_POSSUI_NFE)values(:TFA_ID, :TFA_COD_EMPRESA, :TFA_STATUS_FICHA, :TFA_RESERVA_FUNC, "
                              ":TFA_DATA_RESERVA, :TFA_PLACA, :TFA_KM_COMPRA, :TFA_GRUPO, :TFA_TUTOR, :TFA_NOME, :TFA_CIDADE, "
                              ":TFA_UF, :TFA_CPF_CNPJ, :TFA_NOME_TRASNF, :TFA_CIDADE_TRANSF, :TFA_UF_TRANSF, "
                              ":TFA_CPF_CNPJ_TRANSF, :TFA_POSSUI_NFE)")
                        : QStringLiteral(
                              "update FICHA_AUTOMOVEL set TFA_COD_EMPRESA = :TFA_COD_EMPRESA, TFA_STATUS_FICHA = "
                              ":TFA_STATUS_FICHA, TFA_RESERVA_FUNC = :TFA_RESERVA_FUNC, TFA_DATA_RESERVA = :TFA_DATA_RESERVA, "
                              "TFA_PLACA = :TFA_PLACA, TFA_KM_COMPRA = :TFA_KM_COMPRA, TFA_GRUPO = :TFA_GRUPO, TFA_TUTOR = "
                              ":TFA_TUTOR, TFA_NOME = :TFA_NOME, TFA_CIDADE = :TFA_CIDADE, TFA_UF = :TFA_UF, TFA_CPF_CNPJ = "
                              ":TFA_CPF_CNPJ, TFA_NOME_TRASNF = :TFA_NOME_TRASNF, TFA_CIDADE_TRANSF = :TFA_CIDADE_TRANSF, "
                              "TFA_UF_TRANSF = :TFA_UF_TRANSF, TFA_CPF_CNPJ_TRANSF = :TFA_CPF_CNPJ_TRANSF, TFA_POSSUI_NFE = "
                              ":TFA_POSSUI_NFE where TFA_ID = :TFA_ID"),
            creating ? QStringLiteral("nova ficha") : QStringLiteral("alteração da ficha"));
    // Every text is stored trimmed, and the plate also goes through normalizePlate.
    auto text = [](const QString &s) { return QVariant(s.trimmed()); };
    q.bind(QStringLiteral("TFA_ID"), id)
        .bind(QStringLiteral("TFA_COD_EMPRESA"), f.companyId)
        .bind(QStringLiteral("TFA_STATUS_FICHA"), text(f.status))
        .bind(QStringLiteral("TFA_RESERVA_FUNC"), text(f.reservedFor))
        .bind(QStringLiteral("TFA_DATA_RESERVA"), f.reservedUntil)
        .bind(QStringLiteral("TFA_PLACA"), normalizePlate(f.plate.trimmed()))
        .bind(QStringLiteral("TFA_KM_COMPRA"), text(f.km))
        .bind(QStringLiteral("TFA_GRUPO"), text(f.group))
        .bind(QStringLiteral("TFA_TUTOR"), text(f.possessor))
        .bind(QStringLiteral("TFA_NOME"), text(f.docName))
        .bind(QStringLiteral("TFA_CIDADE"), text(f.docCity))
        .bind(QStringLiteral("TFA_UF"), text(f.docState))
        .bind(QStringLiteral("TFA_CPF_CNPJ"), text(f.docDocument))
        .bind(QStringLiteral("TFA_NOME_TRASNF"), text(f.transferName))
        .bind(QStringLiteral("TFA_CIDADE_TRANSF"), text(f.transferCity))
        .bind(QStringLiteral("TFA_UF_TRANSF"), text(f.transferState))
        .bind(QStringLiteral("TFA_CPF_CNPJ_TRANSF"), text(f.transferDocument))
        .bind(QStringLiteral("TFA_POSSUI_NFE"), text(f.hasNfe))
        .exec();
    // An update that touches no row means the ficha is gone. The user is warned, focus becomes
    // Gone and t is left uncommitted. Inserts are not checked this way.
    if (!creating) {
        try {
            data::expectOneRow(q);
        } catch (const data::RowNotFound &) {
            ctx_.messages->warning(fichaNotFoundMessage());
            if (focus) *focus = Field::Gone;
            return false;
        }
    }
    t.commit();
    // f gets its new id only after the commit, so a later save of the same header becomes an
    // update.
    f.id = id;
    return true;
}

bool DealSheetLogic::remove(qint64 id, bool *gone)
{
    // gone reports only the vanished-row case. Id 0 or a refused confirmation returns false with
    // gone still false, and the database is not touched.
    if (gone) *gone = false;
    if (id == 0 || !ctx_.messages->confirm(QStringLiteral("Deseja excluir a ficha?"), QStringLiteral("Atenção"))) return false;
    Transaction t(*ctx_.store);
    Query q(t, QStringLiteral("delete from FICHA_AUTOMOVEL where TFA_ID = :OLD_TFA_ID"), QStringLiteral("exclusão da ficha"));
    q.bind(QStringLiteral("OLD_TFA_ID"), id).exec();
    try {
        // When no row is deleted, the method warns, sets gone and returns without committing.
        data::expectOneRow(q);
    } catch (const data::RowNotFound &) {
        ctx_.messages->warning(fichaNotFoundMessage());
        if (gone) *gone = true;
        return false;
    }
    t.commit();
    return true;
}

QString DealSheetLogic::partyText(qint64 id, bool sale)
{
    Transaction t(*ctx_.store);
    // For a sale the client is joined by the buyer's CPF/CNPJ, for a purchase by the seller's.
    // FA.* supplies the ficha columns read below.
    Query q(t, sale ? QStringLiteral("SELECT FA.*, CV.tcl_nome, CV.tcl_logradouro, CV.tcl_numero, CV.tcl_complemento, CV.tcl_bairro, "
                                     "CV.tcl_cidade, CV.tcl_uf, CV.tcl_cep, CV.tcl_fone1, CV.tcl_fone2, CV.tcl_fone3, CV.tcl_radio, "
                                     "CV.tcl_cpf_cnpj, CV.tcl_rg_ie, CV.tcl_email, CV.tcl_contato, F.TFC_NOME FROM FICHA_AUTOMOVEL FA "
                                     "LEFT JOIN CLIENTE CV ON (CV.TCL_CPF_CNPJ = FA.TFA_CPF_CHPJ_COMPRADOR) LEFT JOIN FUNCIONARIO F ON "
                                     "(F.TFC_ID = FA.TFA_ID_VENDEDOR) where TFA_ID = :TFA_ID")
                    : QStringLiteral("SELECT FA.*, CC.tcl_nome, CC.tcl_logradouro, CC.tcl_numero, CC.tcl_complemento, CC.tcl_bairro, "
                                     "CC.tcl_cidade, CC.tcl_uf, CC.tcl_cep, CC.tcl_fone1, CC.tcl_fone2, CC.tcl_fone3, CC.tcl_radio, "
                                     "CC.tcl_cpf_cnpj, CC.tcl_rg_ie, CC.tcl_email, CC.tcl_contato FROM FICHA_AUTOMOVEL FA LEFT JOIN "
                                     "CLIENTE CC ON (CC.TCL_CPF_CNPJ = FA.TFA_CNPJ_CPF_VENDEDOR) where TFA_ID = :TFA_ID"),
            sale ? QStringLiteral("dados da venda") : QStringLiteral("dados da compra"));
    q.bind(QStringLiteral("TFA_ID"), id).exec();
    // An unknown ficha gives an empty text instead of a summary with blank fields.
    if (!q.next()) {
        t.commit();
        return QString();
    }
    auto s = [&](const char *c) { return q.text(QLatin1String(c)).trimmed(); };
    // Phones keep only their digits before formatPhoneDotted lays them out.
    auto phone = [&](const char *c) { return formatPhoneDotted(digitsOnly(s(c))); };
    const char *p = sale ? "VENDA" : "COMPRA";
    // Builds this side's column name: col("DATA") gives TFA_DATA_VENDA for a sale and
    // TFA_DATA_COMPRA for a purchase. The manual, key, km and remark columns do not follow this
    // pattern, so they are named outright.
    auto col = [&](const char *stem) { return QByteArray("TFA_") + stem + '_' + p; };
    const QDate date = q.date(QString::fromLatin1(col("DATA")));
    const QString manualFlag = s(sale ? "TFA_MANUAL_ENT_VENDA" : "TFA_MANUAL_ENTREGUE_COMPRA");
    const QString manualObs = s(sale ? "TFA_OBS_MANUAL_VENDA" : "TFA_OBS_MANUAL_COMPRA");
    const QString keyFlag = s(sale ? "TFA_CHAVE_RESERVA_ENT_VENDA" : "TFA_CHAVE_RESERVA_ENT_COMPRA");
    const QString keyObs = s(sale ? "TFA_OBS_CHAVE_RESERVA_VENDA" : "TFA_OBS_CHAVE_RESERVA_COMPRA");
    // A flag counts as delivered when it is neither empty nor "F". Flag "T" with remark "ok" gives
    // "Manual Entregue ok", while flag "F" gives just "ok". The key follows the same rule.
    const QString manual = (manualFlag != QLatin1String("F") && !manualFlag.isEmpty()) ? QStringLiteral("Manual Entregue ") + manualObs
                                                                                        : manualObs;
    const QString key = (keyFlag != QLatin1String("F") && !keyFlag.isEmpty()) ? QStringLiteral("Chave Entregue ") + keyObs : keyObs;

    QString out;
    // The first line carries the date, time and responsible employee; an invalid date leaves its
    // place empty.
    out += (sale ? QStringLiteral("Data da Venda") : QStringLiteral("Data da Compra")) + QStringLiteral(": ") +
           (date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + QStringLiteral("   ") +
           QStringLiteral("Hora: ") + s(col("HORA")) + QStringLiteral("   Resp.: ") + s(col("FUNCIONARIO")) + u'\n';
    out += QStringLiteral("   ") + s("tcl_nome") + u'\n';
    out += QStringLiteral("CPF/CNPJ: ") + s("tcl_cpf_cnpj") + QStringLiteral("    ") + QStringLiteral("RE/IE: ") + s("tcl_rg_ie") + u'\n';
    out += QStringLiteral("END: ") + s("tcl_logradouro") + QStringLiteral(" N. ") + s("tcl_numero") + QStringLiteral("   ") +
           s("tcl_complemento") + u'\n';
    out += QStringLiteral("Bairro: ") + s("tcl_bairro") + u'\n';
    out += QStringLiteral("Cidade: ") + s("tcl_cidade") + u' ' + s("tcl_uf") + QStringLiteral(" - CEP: ") + s("tcl_cep") + u'\n';
    out += QStringLiteral("Fone/Cel: ") + phone("tcl_fone1") + QStringLiteral("   ") + phone("tcl_fone2") + QStringLiteral("   ") +
           phone("tcl_fone3") + QStringLiteral(" Rádio: ") + s("tcl_radio") + u'\n';
    out += QStringLiteral("Contato: ") + s("tcl_contato") + u'\n';
    out += QStringLiteral("email: ") + s("tcl_email") + u'\n' + u'\n';
    out += QStringLiteral("Condições de Entrega: ") + u'\n';
    out += QStringLiteral("Manual: ") + manual + u'\n';
    out += QStringLiteral("Chave Reserva: ") + key + u'\n';
    out += QStringLiteral("Licenciamento: ") + s(col("LICENCIAMENTO")) + u'\n';
    out += QStringLiteral("DPVAT: ") + s(col("DPVAT")) + u'\n';
    out += QStringLiteral("IPVA: ") + s(col("IPVA")) + u'\n';
    out += QStringLiteral("KM: ") + s(sale ? "TFA_KM_VENDA" : "TFA_KM_COMPRA") + u'\n' + u'\n';
    out += QStringLiteral("Observações: ") + u'\n' + s(sale ? "TFA_OBS_VENDA" : "TFA_OBS");
    t.commit();
    return out;
}

QString DealSheetLogic::purchaseText(qint64 id) { return partyText(id, false); }
QString DealSheetLogic::saleText(qint64 id) { return partyText(id, true); }

namespace {
// Shared reader for the receipt and document logs. It binds id to a parameter named like the ficha
// column and turns each row into a date, a trimmed description and a trimmed employee.
QList<LogLine> logLines(data::Database &db, const QString &sql, const char *ficha, qint64 id, const char *date,
                        const char *description, const char *employee)
{
    Transaction t(db);
    Query q(t, sql);
    q.bind(QLatin1String(ficha), id).exec();
    QList<LogLine> out;
    while (q.next())
        out.append(LogLine{q.date(QLatin1String(date)), q.text(QLatin1String(description)).trimmed(),
                           q.text(QLatin1String(employee)).trimmed()});
    t.commit();
    return out;
}
} // namespace

QList<LogLine> DealSheetLogic::receipts(qint64 id)
{
    return logLines(*ctx_.store, QStringLiteral("select * from RECIBO where TRC_N_FICHA = :TRC_N_FICHA"), "TRC_N_FICHA", id,
                    "TRC_DATA", "TRC_DESCRICAO", "TRC_FUNCIONARIO");
}

QList<LogLine> DealSheetLogic::documents(qint64 id)
{
    return logLines(*ctx_.store, QStringLiteral("select * from HISTORICO_DOC where THD_N_FICHA = :THD_N_FICHA"), "THD_N_FICHA", id,
                    "THD_DATA", "THD_DESCRICAO", "THD_FUNCIONARIO");
}

QString DealSheetLogic::historyText(qint64 id, const QString &plate)
{
    Transaction t(*ctx_.store);
    // Rows must match both the ficha and its trimmed plate, so history recorded under another
    // plate of the same ficha is left out.
    Query q(t, QStringLiteral("select * from historico where THC_N_FICHA = :THC_N_FICHA and THC_PLACA = :THC_PLACA"),
            QStringLiteral("histórico do veículo"));
    q.bind(QStringLiteral("THC_N_FICHA"), id).bind(QStringLiteral("THC_PLACA"), plate.trimmed()).exec();
    QString out;
    while (q.next()) {
        const QDate d = q.date(QStringLiteral("THC_DATA"));
        // Each entry is a "Data: … Operação: …" line, then the description, then a blank line.
        out += QStringLiteral("Data: ") + (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
               QStringLiteral("    ") + QStringLiteral("Operação: ") + q.text(QStringLiteral("THC_ENTRADA_SAIDA")).trimmed() +
               u'\n' + q.text(QStringLiteral("THC_DESCRICAO")).trimmed() + QStringLiteral("\n\n");
    }
    t.commit();
    return out;
}

CostInputs DealSheetLogic::loadCost(qint64 id)
{
    CostInputs in;
    // Looks up an invoice of the ficha that is not cancelled and whose CFOP matches cfops, which
    // is pasted into the SQL. The first row found fills value and, when icms is given, the ICMS
    // credit box, as money text. Each lookup runs in its own transaction.
    auto invoice = [&](const QString &cfops, QString *value, QString *icms) {
        Transaction t(*ctx_.store);
        Query q(t, QStringLiteral("select TNF_N_FICHA, TNF_VLR_ICMS, TNF_VLR_UNITARIO, TNF_FINALIDADE_EMISSAO, TNF_TIPO_NF, "
                                  "TNF_CANCELADA from NOTA_FISCAL where (TNF_CANCELADA IS NULL) AND (TNF_N_FICHA = :TNF_N_FICHA) "
                                  "and (%1)")
                       .arg(cfops),
                QStringLiteral("notas da ficha"));
        q.bind(QStringLiteral("TNF_N_FICHA"), id).exec();
        const bool found = q.next();
        if (found) {
            *value = formatMoney(Money::fromDouble(q.number(QStringLiteral("TNF_VLR_UNITARIO"))));
            if (icms) *icms = formatMoney(Money::fromDouble(q.number(QStringLiteral("TNF_VLR_ICMS"))));
        }
        t.commit();
        return found;
    };
    // The entry invoice also supplies the ICMS credit; the exit lookup asks for none. A missing
    // invoice only prompts the user to type the values, and its boxes keep their defaults.
    if (!invoice(QStringLiteral("TNF_COD_CFOP = 1102 or TNF_COD_CFOP = 2102"), &in.invoiceEntry, &in.icmsCredit))
        ctx_.messages->info(QStringLiteral("Não localizei NFe de entrada para esta Ficha ! \nDigite os dados manualmente."));
    if (!invoice(QStringLiteral("TNF_COD_CFOP = 5102 or TNF_COD_CFOP = 6102"), &in.invoiceExit, nullptr))
        ctx_.messages->info(QStringLiteral("Não localizei NFe de saída para esta Ficha ! \nDigite os dados manualmente."));

    Transaction t(*ctx_.store);
    Query f(t, QStringLiteral("select TFA_VLR_COMPRA, TFA_VLR_VENDA from FICHA_AUTOMOVEL where TFA_ID = :TFA_ID"));
    f.bind(QStringLiteral("TFA_ID"), id).exec();
    // A missing ficha leaves the purchase and sale boxes at their defaults and only informs the
    // user.
    if (f.next()) {
        in.purchase = formatMoney(f.money(QStringLiteral("TFA_VLR_COMPRA")));
        in.sale = formatMoney(f.money(QStringLiteral("TFA_VLR_VENDA")));
    } else {
        ctx_.messages->info(QStringLiteral("Não localizei NFe para esta Ficha ! \nDigite os dados manualmente."));
    }
    // Unlike dealPrintData's split, this sum takes every expense row of the ficha, IMPOSTOS
    // included.
    Query d(t, QStringLiteral("select sum(TDP_VALOR) as despesa from DESPESA_AUTO where TDP_N_FICHA = :TDP_N_FICHA"));
    d.bind(QStringLiteral("TDP_N_FICHA"), id).exec();
    if (d.next()) in.expenses = formatMoney(d.money(QStringLiteral("despesa")));
    t.commit();
    return in;
}

std::optional<CostResult> DealSheetLogic::calculate(const CostInputs &in, Field *focus)
{
    auto fail = [&](const QString &message, Field field) {
        ctx_.messages->warning(message);
        if (focus) *focus = field;
        return false;
    };
    if (focus) *focus = Field::None;
    // A box that is required and empty, or holds text that is no amount,
    // gives the box's message; the two optional boxes count an empty text as 0.
    auto read = [&](const QString &text, bool required, const char *message, Field field, Money *out) {
        // An optional empty box counts as 0. A required empty box and any unreadable text fail
        // with the box's message.
        if (text.trimmed().isEmpty() && !required) {
            *out = Money();
            return true;
        }
        const std::optional<Money> m = text.trimmed().isEmpty() ? std::nullopt : parseMoneyText(text);
        if (!m) return fail(QString::fromUtf8(message), field);
        *out = m->roundedToCents();
        return true;
    };
    Money entry, ns, c, v, d, credit;
    // The boxes are read in this order and the first failure stops the rest, so only one warning
    // shows. The entry value must be readable for the calculation to go on, even though only its
    // text is checked.
    if (!read(in.invoiceEntry, true, "Favor preencher o campo Valor da Entrada !", Field::InvoiceEntry, &entry) ||
        !read(in.invoiceExit, true, "Favor preencher o campo Valor da Saída !", Field::InvoiceExit, &ns) ||
        !read(in.purchase, true, "Favor preencher o campo Valor da Entrada !", Field::Purchase, &c) ||
        !read(in.sale, true, "Favor preencher o campo Valor da Saída !", Field::Sale, &v) ||
        !read(in.icmsCredit, false, "Favor preencher o campo Crédito ICMS !", Field::Credit, &credit) ||
        !read(in.expenses, false, "Favor preencher o campo Despesas !", Field::Expenses, &d))
        return std::nullopt;

    // each value as its box shows it: rounded to whole cents
    auto shown = [](double x) { return Money::fromDouble(x).roundedToCents(); };
    auto max0 = [](double x) { return x >= 0 ? x : 0.0; };
    CostResult r;
    r.icmsCreditText = formatMoney(credit);
    // With the credit not on entry, a zero credit is shown as "0,00" and any other typed credit is
    // shown and used as typed.
    if (!in.creditOnEntry && credit == Money()) {
        r.icmsCreditText = QStringLiteral("0,00");
    } else if (in.creditOnEntry && credit >= Money()) {
        credit = shown(max0(ns.toDouble() * 0.1 * 0.18));
        r.icmsCreditText = formatMoney(credit);
    }
    // The margin drives PIS, COFINS, CSLL and IRPJ, while the ICMS debit is taken on the whole
    // sale.
    const double m = (v - c).toDouble();
    r.icmsCredit = credit;
    r.icmsDebit = shown(max0(v.toDouble() * 0.1 * 0.18));
    r.pis = shown(max0(m * 0.0065));
    r.cofins = shown(max0(m * 0.03));
    r.csll = shown(max0(m * 0.0288));
    r.irpj = in.addIrpj ? shown(max0(m * 0.048)) : Money();
    // Example: sale 30000 and purchase 20000 give debit 540, PIS 65, COFINS 300 and CSLL 288, so
    // 1193 without IRPJ. A credit of 540 leaves a total tax of 653.
    r.invoiceTax = r.icmsDebit + r.pis + r.cofins + r.csll + r.irpj;
    r.totalTax = r.invoiceTax - credit;
    // Continuing the example with 1000 of expenses: cost 653 + 1000 + 20000 = 21653, and profit
    // 30000 − 21653 = 8347.
    r.cost = r.totalTax + d + c;
    r.profit = v - r.cost;
    return r;
}

} // namespace zol::vehicles
