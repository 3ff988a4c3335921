/*
 * Validates the cashier's trade-in form, builds its description and history texts and saves it.
 * save runs validate first, then draws the row id (and, on the sale side, the new ficha number)
 * before opening one Transaction. Inside that transaction it writes the receipt row through the
 * cashier. On the sale side it also writes the vehicle register, the new FICHA_AUTOMOVEL row and
 * two HISTORICO rows. It then writes the balance. A local step marker follows the work, so a
 * DbError from any point maps to the message of the phase it came from. The cashier hears of the
 * new balance only after the commit.
 */
#include "settlement/trade_in.h"

#include "common/money_text.h"
#include "common/plates.h"
#include "data/database.h"
#include "data/generators.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

namespace zol::settlement {

using data::DbError;
using data::Query;
using data::Transaction;
using vehicles::VehicleLogic;

bool TradeInLogic::widenModelColumn()
{
    try {
        // Only DbError is caught here; any other exception leaves this method unhandled.
        data::widenVarchar(*cashier_.app().store, QStringLiteral("AUTOMOVEL"), QStringLiteral("TAT_MODELO"), 100);
        return true;
    } catch (const DbError &) {
        cashier_.app().messages->error(QStringLiteral("Erro no procedimento alterar campo !"));
        return false;
    }
}

bool TradeInLogic::checkYear(const QString &year)
{
    const QString y = year.trimmed();
    // toInt yields 0 for text that is not a whole number, so "19a0" is rejected like "1900", while
    // "1901" and any blank box pass.
    if (y.isEmpty() || y.toInt() >= 1901) return true;
    cashier_.app().messages->warning(QStringLiteral("Favor corrigir o ano !"));
    return false;
}

bool TradeInLogic::validate(const TradeInForm &f, QString *focus)
{
    const vehicles::VehicleRecord &v = f.vehicle;
    // Entries are checked in array order and the first failure wins, so this order decides which
    // message shows. The value pointers aim into f itself, which lets the loop recognise the
    // amount and plate entries by address.
    struct Check {
        const QString *value;
        const char *message;
        const char *box;
    } const checks[] = {
        {&v.plate, "Favor preencher o campo Placa !", "edtPlaca"},
        {&v.yearMade, "Favor preencher o campo Ano F !", "edtAnoF"},
        {&v.yearModel, "Favor preencher o campo Ano M !", "edtAnoM"},
        {&v.chassis, "Favor preencher o campo Chassi !", "edtChassi"},
        {&v.renavam, "Favor preencher o campo Renavam !", "edtRenavam"},
        {&f.value, "Favor preencher o campo Valor de Entrada !", "edtValorEntrada"},
        {&v.ncm, "Favor preencher o campo NCM !", ""},
        {&v.make, "Favor preencher o campo Marca !", "cbMarca"},
        {&v.fuel, "Favor preencher o campo Combustível !", "cbCombustivel"},
        {&v.gearbox, "Favor preencher o campo Câmbio !", "cbCambio"},
        {&v.colour, "Favor preencher o campo Cor !", "cbCor"},
    };
    ui::Messages &messages = *cashier_.app().messages;
    // Returning false lets every failure site end validate with a single return fail(...).
    auto fail = [&](const QString &message, const char *box) {
        messages.warning(message);
        if (focus) *focus = QString::fromLatin1(box);
        return false;
    };
    // Cleared first so that a passing form leaves no stale box name from an earlier failed call.
    if (focus) focus->clear();
    for (const Check &c : checks) {
        bool bad = c.value->trimmed().isEmpty();
        // a value that is no amount, or nothing, is as good as empty
        if (!bad && c.value == &f.value) {
            // An amount that parses but rounds to zero cents, such as 0.004, counts as empty, as
            // does a negative one.
            const auto m = parseMoneyText(f.value);
            bad = !m || !(m->roundedToCents() > Money());
        }
        if (bad) return fail(QString::fromUtf8(c.message), c.box);
        // The plate format is tested only once the plate is known to be non-blank, so a blank
        // plate gets the "preencher" message rather than "inválida".
        if (c.value == &v.plate && !isValidPlate(v.plate.trimmed()))
            return fail(QStringLiteral("Placa inválida ! Use o formato ABC-1234 ou ABC1D23."), c.box);
    }
    return true;
}

QString TradeInLogic::description(const TradeInForm &f, Side side)
{
    const vehicles::VehicleRecord &v = f.vehicle;
    // The plate is normalised here, so "abc-1234" and "ABC1234" give the same text whenever
    // normalizePlate maps both to one form.
    QString text = QStringLiteral("AUTOMOVEL ") + v.make.trimmed() + QStringLiteral(", ") + v.model.trimmed() +
                   QStringLiteral(", Ano ") + v.yearMade.trimmed() + u'/' + v.yearModel.trimmed() + QStringLiteral(", Placa ") +
                   normalizePlate(v.plate.trimmed());
    if (side == Side::Sale)
        text += QStringLiteral(", Chassi ") + v.chassis.trimmed() + QStringLiteral(", Renavam ") + v.renavam.trimmed();
    return text;
}

QString TradeInLogic::entryHistory(const SettlementContext &sold)
{
    const vehicles::VehicleInfo &s = sold.vehicle;
    // Describes the sold vehicle from the settlement context. save stores this line on the
    // trade-in's new ficha, recording which sale it paid for.
    return QStringLiteral("ENTROU COMO FORMA DE PAGAMENTO DO VEICULO ") + s.make.trimmed() + u' ' + s.model.trimmed() +
           QStringLiteral(", Ano ") + s.yearMade.trimmed() + u'/' + s.yearModel.trimmed() + QStringLiteral(", Cor ") +
           s.colour.trimmed() + QStringLiteral(", Comb. ") + s.fuel.trimmed() + QStringLiteral(", Placa ") + sold.plate.trimmed() +
           QStringLiteral(" da Ficha ") + QString::number(sold.ficha);
}

QString TradeInLogic::exitHistory(const TradeInForm &f, qint64 newFicha)
{
    const vehicles::VehicleRecord &v = f.vehicle;
    // Describes the trade-in using its FIPE model rather than the free-text model used by
    // description. save stores it on the sold ficha.
    return QStringLiteral("NA VENDA ENTROU COMO FORMA DE PAGAMENTO O VEICULO ") + v.make.trimmed() + u' ' + v.fipeModel.trimmed() +
           QStringLiteral(", Ano ") + v.yearMade.trimmed() + u'/' + v.yearModel.trimmed() + QStringLiteral(", Cor ") +
           v.colour.trimmed() + QStringLiteral(", Comb. ") + v.fuel.trimmed() + QStringLiteral(", Placa ") +
           normalizePlate(v.plate.trimmed()) + QStringLiteral(" da Ficha ") + QString::number(newFicha);
}

std::optional<TradeInResult> TradeInLogic::save(const TradeInForm &f, QString *focus)
{
    // A failed validation returns before any database call, and focus already names the box to
    // focus.
    if (!validate(f, focus)) return std::nullopt;
    ui::AppContext &ctx = cashier_.app();
    const SettlementContext &sc = cashier_.context();
    const Side side = cashier_.side();
    Entry row;
    row.type = QStringLiteral("AUTOMOVEL");
    row.description = description(f, side);
    // validate has already rejected an unparsable value, so the optional holds an amount here. The
    // same cent-rounded value also goes into TFA_VLR_COMPRA.
    row.value = parseMoneyText(f.value)->roundedToCents();
    vehicles::VehicleRecord vehicle = f.vehicle;
    // The plate is normalised once, so the register, the ficha and the ENTRADA history row all
    // carry the same text.
    vehicle.plate = normalizePlate(vehicle.plate.trimmed());

    // Starting at Receipt makes a failure of nextId report "inserir".
    enum class Step { Receipt, Vehicle, Ficha, History, Balance } step = Step::Receipt;
    TradeInResult result;
    try {
        result.rowId = cashier_.nextId();
        if (side == Side::Sale) {
            // Set before nextFichaNumber so that a failure drawing the number reports "abrir
            // ficha".
            step = Step::Ficha;
            result.newFicha = data::nextFichaNumber(*ctx.store);
        }
        // The ids above are drawn before this transaction opens, so they are not among the writes
        // it groups.
        Transaction t(*ctx.store);
        step = Step::Receipt;
        cashier_.insertIn(t, result.rowId, row);
        if (side == Side::Sale) {
            step = Step::Vehicle;
            result.vehicle = VehicleLogic::write(t, vehicle);

            step = Step::Ficha;
            // One clock reading feeds the ficha's date and hour and both history dates, so they
            // cannot straddle midnight.
            const QDateTime now = ctx.clock->now();
            Query fq(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_CNPJ_CPF_VENDEDOR, TFA_DATA_COMPRA, "
                                       "TFA_HORA_COMPRA, TFA_VLR_COMPRA, TFA_KM_VENDA, TFA_GRUPO, TFA_STATUS_FICHA, "
                                       "TFA_COD_EMPRESA) values (:TFA_ID, :TFA_PLACA, :TFA_CNPJ_CPF_VENDEDOR, :TFA_DATA_COMPRA, "
                                       ":TFA_HORA_COMPRA, :TFA_VLR_COMPRA, :TFA_KM_VENDA, 'VENDA', 'LIBERADO', "
                                       ":TFA_COD_EMPRESA)"),
                     QStringLiteral("abrir ficha"));
            fq.bind(QStringLiteral("TFA_ID"), result.newFicha)
                .bind(QStringLiteral("TFA_PLACA"), vehicle.plate)
                .bind(QStringLiteral("TFA_CNPJ_CPF_VENDEDOR"), sc.buyerDocument.trimmed())
                .bind(QStringLiteral("TFA_DATA_COMPRA"), now.date())
                .bind(QStringLiteral("TFA_HORA_COMPRA"), now.toString(QStringLiteral("hh:mm")))
                .bind(QStringLiteral("TFA_VLR_COMPRA"), row.value)
                .bind(QStringLiteral("TFA_KM_VENDA"), f.km.trimmed())
                .bind(QStringLiteral("TFA_COD_EMPRESA"), ctx.session.companyId)
                .exec();

            step = Step::History;
            // Both history rows share this statement. Only the plate, ficha, direction and text
            // differ.
            const QString historySql = QStringLiteral(
                "insert into HISTORICO(THC_PLACA, THC_N_FICHA, THC_DATA, THC_ENTRADA_SAIDA, THC_DESCRICAO)values(:THC_PLACA, "
                ":THC_N_FICHA, :THC_DATA, :THC_ENTRADA_SAIDA, :THC_DESCRICAO)");
            Query in(t, historySql, QStringLiteral("histórico de entrada"));
            in.bind(QStringLiteral("THC_PLACA"), vehicle.plate)
                .bind(QStringLiteral("THC_N_FICHA"), result.newFicha)
                .bind(QStringLiteral("THC_DATA"), now.date())
                .bind(QStringLiteral("THC_ENTRADA_SAIDA"), QStringLiteral("ENTRADA"))
                .bind(QStringLiteral("THC_DESCRICAO"), entryHistory(sc))
                .exec();
            Query out(t, historySql, QStringLiteral("histórico de saída"));
            // The SAIDA row belongs to the sold ficha, so it takes that ficha's plate and number,
            // not the trade-in's.
            out.bind(QStringLiteral("THC_PLACA"), sc.plate.trimmed())
                .bind(QStringLiteral("THC_N_FICHA"), sc.ficha)
                .bind(QStringLiteral("THC_DATA"), now.date())
                .bind(QStringLiteral("THC_ENTRADA_SAIDA"), QStringLiteral("SAIDA"))
                .bind(QStringLiteral("THC_DESCRICAO"), exitHistory(f, result.newFicha))
                .exec();
        }
        // Both sides reach this step. The balance is written inside the same transaction, so it
        // commits or vanishes together with the rows.
        step = Step::Balance;
        const Money balance = cashier_.writeBalanceIn(t);
        t.commit();
        // Called only after commit, so the cashier never records a balance that was rolled back.
        cashier_.balanceWritten(balance);
        return result;
    } catch (const DbError &e) {
        QString message;
        switch (step) {
        case Step::Receipt: message = QStringLiteral("Erro no procedimento inserir !"); break;
        case Step::Vehicle: message = QStringLiteral("Erro no procedimento cadastro veículo !"); break;
        case Step::Ficha: message = QStringLiteral("Erro no procedimento abrir ficha !"); break;
        case Step::History: message = QStringLiteral("Erro no procedimento histórico !"); break;
        case Step::Balance: message = QStringLiteral("Erro no procedimento gravar saldo !"); break;
        }
        // The step's message, the "Nada foi gravado" line and the database's own text are combined
        // into one error.
        ctx.messages->error(message + QStringLiteral("\nNada foi gravado.\n") + e.text());
        return std::nullopt;
    }
}

} // namespace zol::settlement
