/*
 * Builds the purchase-and-sale and consignment contracts of a deal and keeps the contract models
 * and their articles in CONTRATO and CONTRATO_ARTIGO, each database call in its own transaction. A
 * print button runs in this order: it names the file in the "Contratos" folder, existing() opens
 * an earlier file unless replacing, findModel() locates the letterhead, parties() reads the store
 * or possessor row and composes the party, customer, vehicle and place texts, and saleContract()
 * or consignment() types paragraphs into a ContractDocument. write() then saves that into a copy
 * of the letterhead and opens it. Every insert is preceded by a style call, because font, size and
 * bold act on the next inserted text and alignment on the paragraph under the cursor.
 */
#include "settlement/contracts.h"

#include "common/documents.h"
#include "common/formatting.h"
#include "common/money_text.h"
#include "common/plates.h"
#include "common/words.h"
#include "data/generators.h"
#include "data/row_checks.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace zol::settlement {

namespace {

// Per ContractDocument's rules, "\r\n" is a single paragraph break just like "\r". A party text
// ending in kCrLf followed by kCr therefore leaves one empty paragraph.
const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");
const QString kSignatureRule = QStringLiteral("__________________________________");
// The "\r\r" ends the first witness line and leaves one empty paragraph before the second.
const QString kWitnesses = QStringLiteral("Nome, RG e assinatura da Testemunha 1: ________________________________________\r\r"
                                          "Nome, RG e assinatura da Testemunha 2: ________________________________________");

// Centres the paragraph under the cursor, and every paragraph typed after it inherits that. Text
// stays centred until another style helper changes the alignment.
void titleStyle(ContractDocument &d, bool bold)
{
    d.font(QStringLiteral("Arial"));
    d.fontSize(11);
    d.centerPara();
    d.bold(bold);
}

// Same font and size as titleStyle, but justified; called before each label and each body text so
// that bold switches between runs.
void bodyStyle(ContractDocument &d, bool bold)
{
    d.font(QStringLiteral("Arial"));
    d.fontSize(11);
    d.justifyPara();
    d.bold(bold);
}

// Left-aligns the paragraph the cursor has reached and inserts the witness block without a
// trailing break, so that block is the document's last typed text.
void witnesses(ContractDocument &d)
{
    d.font(QStringLiteral("Arial"));
    d.fontSize(11);
    d.leftPara();
    d.bold(false);
    d.insert(kWitnesses);
}

// Yields two rule lines three tabs apart in one paragraph and the two names six tabs apart in the
// next. The final two breaks leave one empty paragraph before the witnesses.
QString signatures(const QString &left, const QString &right)
{
    return kSignatureRule + QStringLiteral("\t\t\t") + kSignatureRule + kCr + left + QStringLiteral("\t\t\t\t\t\t") + right +
           kCr + kCr;
}

Money amount(const QString &text)
{
    // Text that parseMoneyText rejects becomes a default-constructed Money rather than an error,
    // so a typed value that is not a number still produces a document.
    return parseMoneyText(text.trimmed()).value_or(Money());
}

// 'dd "de" MMMM "de" yyyy' with the month in words, lower case; text that is
// not a date goes as typed.
QString longDate(const QString &typed)
{
    // A valid dd/MM/yyyy date becomes day (zero-padded, e.g. 5 -> "05") "de" month name in lower
    // case "de" year; anything that does not parse is returned trimmed as typed.
    const QDate d = QDate::fromString(typed.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return typed.trimmed();
    return QStringLiteral("%1 de %2 de %3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(monthName(QString::number(d.month())).toLower())
        .arg(d.year());
}

} // namespace

// Only a reference is kept, so the context must outlive this object.
ContractLogic::ContractLogic(ui::AppContext &ctx) : ctx_(ctx) {}

void ContractLogic::ensureTables()
{
    // CONTRATO_ARTIGO's index is created only when createTableIfMissing returns true for that
    // table, so it runs together with the table's creation instead of on every call.
    data::createTableIfMissing(*ctx_.store, QStringLiteral("CONTRATO"),
                               {QStringLiteral("TBC_ID INTEGER NOT NULL PRIMARY KEY"), QStringLiteral("TBC_TITULO VARCHAR(100)")});
    // the index by its schema name (the helper's own name would pass Firebird's 31 characters)
    if (data::createTableIfMissing(*ctx_.store, QStringLiteral("CONTRATO_ARTIGO"),
                                   {QStringLiteral("TAC_ID INTEGER NOT NULL PRIMARY KEY"), QStringLiteral("TAC_CODCONTRATO INTEGER"),
                                    QStringLiteral("TAC_CLAUSUA INTEGER"), QStringLiteral("TAC_TEXTOCLAUSULA BLOB SUB_TYPE TEXT")}))
        ctx_.store->execute(QStringLiteral("CREATE INDEX IX_CONTRATO_ARTIGO_CONTRATO ON CONTRATO_ARTIGO (TAC_CODCONTRATO)"),
                            QStringLiteral("criação da tabela CONTRATO_ARTIGO"));
}

// ---- models and articles

QList<ContractModel> ContractLogic::models(bool byTitle)
{
    data::Transaction t(*ctx_.store);
    // With byTitle, TBC_ID breaks ties, so models with equal titles keep a stable order.
    data::Query q(t,
                  byTitle ? QStringLiteral("select TBC_ID, TBC_TITULO from CONTRATO order by TBC_TITULO, TBC_ID")
                          : QStringLiteral("select TBC_ID, TBC_TITULO from CONTRATO order by TBC_ID"),
                  QStringLiteral("modelos de contrato"));
    q.exec();
    QList<ContractModel> list;
    while (q.next()) list.append({q.integer(QStringLiteral("TBC_ID")), q.text(QStringLiteral("TBC_TITULO"))});
    t.commit();
    return list;
}

qint64 ContractLogic::addModel(const QString &title)
{
    data::Transaction t(*ctx_.store);
    // The id is drawn from the generator inside the same transaction as the insert and is returned
    // so the caller can select the new row.
    const qint64 id = data::nextGeneratorValue(t, QStringLiteral("CONTRATO_TBC_ID_GEN"));
    data::Query q(t, QStringLiteral("insert into CONTRATO (TBC_ID, TBC_TITULO) values (:pid, :pcontrato)"),
                  QStringLiteral("grava modelo de contrato"));
    // The title is stored trimmed.
    q.bind(QStringLiteral("pid"), id).bind(QStringLiteral("pcontrato"), title.trimmed()).exec();
    t.commit();
    return id;
}

void ContractLogic::removeModel(qint64 id)
{
    data::Transaction t(*ctx_.store);
    // Articles are deleted before the model in the same transaction, so a committed removal leaves
    // no articles pointing at the removed model.
    data::Query articles(t, QStringLiteral("delete from CONTRATO_ARTIGO where TAC_CODCONTRATO = :cod"),
                         QStringLiteral("exclui artigos do modelo"));
    articles.bind(QStringLiteral("cod"), id).exec();
    data::Query model(t, QStringLiteral("delete from CONTRATO where TBC_ID = :cod"), QStringLiteral("exclui modelo de contrato"));
    model.bind(QStringLiteral("cod"), id).exec();
    // This check comes before commit. If it raises, nothing is committed, including the article
    // deletion.
    data::expectOneRow(model);
    t.commit();
}

QList<ContractArticle> ContractLogic::articles(qint64 model)
{
    data::Transaction t(*ctx_.store);
    // Ordered by clause number, then by id, so articles sharing a clause number still come out in
    // a fixed order.
    data::Query q(t,
                  QStringLiteral("select TAC_ID, TAC_CODCONTRATO, TAC_CLAUSUA, TAC_TEXTOCLAUSULA from CONTRATO_ARTIGO "
                                 "where TAC_CODCONTRATO = :contrato order by TAC_CLAUSUA, TAC_ID"),
                  QStringLiteral("artigos do contrato"));
    q.bind(QStringLiteral("contrato"), model).exec();
    QList<ContractArticle> list;
    while (q.next())
        list.append({q.integer(QStringLiteral("TAC_ID")), q.integer(QStringLiteral("TAC_CODCONTRATO")),
                     q.integer(QStringLiteral("TAC_CLAUSUA")), q.text(QStringLiteral("TAC_TEXTOCLAUSULA"))});
    t.commit();
    return list;
}

qint64 ContractLogic::addArticle(qint64 model, qint64 clause, const QString &text)
{
    data::Transaction t(*ctx_.store);
    const qint64 id = data::nextGeneratorValue(t, QStringLiteral("CONTRATO_ARTIGO_TAC_ID_GEN"));
    data::Query q(t,
                  QStringLiteral("insert into CONTRATO_ARTIGO (TAC_ID, TAC_CODCONTRATO, TAC_CLAUSUA, TAC_TEXTOCLAUSULA) "
                                 "values (:pid, :codcont, :pclausula, :partigo)"),
                  QStringLiteral("grava artigo do contrato"));
    q.bind(QStringLiteral("pid"), id)
        .bind(QStringLiteral("codcont"), model)
        .bind(QStringLiteral("pclausula"), clause)
        .bind(QStringLiteral("partigo"), text)
        .exec();
    t.commit();
    return id;
}

void ContractLogic::updateArticle(qint64 id, qint64 clause, const QString &text)
{
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("update CONTRATO_ARTIGO set TAC_CLAUSUA = :TAC_CLAUSUA, TAC_TEXTOCLAUSULA = :TAC_TEXTOCLAUSULA "
                                 "where TAC_ID = :TAC_ID"),
                  QStringLiteral("altera artigo do contrato"));
    // The parameter names match the column names; id binds the WHERE clause.
    q.bind(QStringLiteral("TAC_CLAUSUA"), clause)
        .bind(QStringLiteral("TAC_TEXTOCLAUSULA"), text)
        .bind(QStringLiteral("TAC_ID"), id)
        .exec();
    // As with removeArticle, commit is only reached once this check passes.
    data::expectOneRow(q);
    t.commit();
}

void ContractLogic::removeArticle(qint64 id)
{
    data::Transaction t(*ctx_.store);
    data::Query q(t, QStringLiteral("delete from CONTRATO_ARTIGO where TAC_ID = :cod"), QStringLiteral("exclui artigo do contrato"));
    q.bind(QStringLiteral("cod"), id).exec();
    data::expectOneRow(q);
    t.commit();
}

// ---- files

QString ContractLogic::contractsFolder() const
{
    // mkpath runs on every call and its result is not checked, so the path is returned whether or
    // not the folder could be made.
    const QString folder = QDir(ctx_.config.writableFolder()).filePath(QStringLiteral("Contratos"));
    QDir().mkpath(folder);
    return folder;
}

QStringList ContractLogic::modelCandidates() const
{
    // The writable folder's copy comes first. The program folder's copy is added only when its
    // path string differs, e.g. identical folders yield a single candidate.
    QStringList list{QDir(ctx_.config.writableFolder()).filePath(QStringLiteral("Modelo.odt"))};
    if (!ctx_.config.programFolder.isEmpty()) {
        const QString inProgram = QDir(ctx_.config.programFolder).filePath(QStringLiteral("Modelo.odt"));
        if (!list.contains(inProgram)) list << inProgram;
    }
    return list;
}

QString ContractLogic::fileName(const QString &prefix, qint64 ficha)
{
    // E.g. prefix "CC_" and ficha 123 give "CC_123.odt".
    return prefix + QString::number(ficha) + QStringLiteral(".odt");
}

QString ContractLogic::findModel()
{
    const QStringList candidates = modelCandidates();
    // The first candidate that is an existing regular file wins, even when a later one also
    // exists.
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile()) return c;
    // The warning names only the first candidate. The empty return is what callers test to refuse.
    ctx_.messages->warning(QStringLiteral("Modelo de contrato não encontrado: %1 !").arg(QDir::toNativeSeparators(candidates.first())));
    return {};
}

std::optional<ContractLogic::Outcome> ContractLogic::existing(const QString &file, bool replace)
{
    // No file, or replace asked for, means "go on": nullopt lets the caller write. Otherwise the
    // earlier file is shown and Opened stops the caller.
    if (!QFileInfo::exists(file) || replace) return std::nullopt;
    // When there is no launcher or it fails to open the file, the user is told where the file is
    // instead.
    if (!ctx_.launcher || !ctx_.launcher->openDocument(file))
        ctx_.messages->info(QStringLiteral("Contrato gravado em %1.").arg(QDir::toNativeSeparators(file)));
    return Outcome::Opened;
}

ContractLogic::Outcome ContractLogic::write(const ContractDocument &doc, const QString &model, const QString &file)
{
    QString error;
    // On failure the user sees writeOdt's own message, and an earlier file at that path stays as
    // it was.
    if (!doc.writeOdt(model, file, &error)) {
        ctx_.messages->error(error);
        return Outcome::Refused;
    }
    if (!ctx_.launcher || !ctx_.launcher->openDocument(file))
        ctx_.messages->info(QStringLiteral("Contrato gravado em %1.").arg(QDir::toNativeSeparators(file)));
    return Outcome::Written;
}

// ---- the pieces

std::optional<ContractLogic::Parties> ContractLogic::parties(const ContractInput &in, bool inPossessorsName)
{
    Parties p;
    QString city, state;
    data::Transaction t(*ctx_.store);
    // The party is the possessor chosen on the deal sheet rather than the store.
    if (inPossessorsName) {
        data::Query q(t, QStringLiteral("select * from BAIEIRO where TBA_NOME = :TBA_NOME"), QStringLiteral("possessor do contrato"));
        q.bind(QStringLiteral("TBA_NOME"), in.possessor.trimmed()).exec();
        // A blank possessor or an unregistered name returns empty before commit. This branch is
        // the only way parties() yields no value.
        if (in.possessor.trimmed().isEmpty() || !q.next()) return std::nullopt;
        // Every field is trimmed; city and state are kept for placeAndDate.
        auto v = [&](const char *c) { return q.text(QLatin1String(c)).trimmed(); };
        city = v("TBA_CIDADE");
        state = v("TBA_UF");
        // Ends in kCrLf, as Parties::party promises, so the next insert starts a new paragraph.
        p.party = v("TBA_NOME") + QStringLiteral(", inscrito no CPF ") + v("TBA_CPF") + QStringLiteral(", sito a ") + v("TBA_ENDERECO") +
                  QStringLiteral(" Bairro ") + v("TBA_BAIRRO") + QStringLiteral(", CEP ") + formatCep(v("TBA_CEP")) +
                  QStringLiteral(" na cidade de ") + city + QStringLiteral(" - ") + state + QStringLiteral(".") + kCrLf;
    } else {
        data::Query q(t, QStringLiteral("select * from EMPRESA where TEP_CNPJ = :TEP_CNPJ"), QStringLiteral("empresa do contrato"));
        // The store row is looked up by the session's CNPJ.
        q.bind(QStringLiteral("TEP_CNPJ"), ctx_.session.companyCnpj).exec();
        const bool found = q.next();
        // With no matching row every field reads as empty and the party text is built from the
        // fixed words alone, so this branch always yields a value.
        auto v = [&](const char *c) { return found ? q.text(QLatin1String(c)).trimmed() : QString(); };
        const QString document = v("TEP_CNPJ");
        // a store registered by its owner's CPF says so
        const bool cnpj = documentKind(bareDocument(document)) == DocumentKind::Cnpj;
        city = v("TEP_CIDADE");
        state = v("TEP_UF");
        p.party = v("TEP_RAZAOSOCIAL") + QStringLiteral(",") +
                  (cnpj ? QStringLiteral(" inscrito no CNPJ ") : QStringLiteral(" inscrito no CPF ")) + document +
                  QStringLiteral(", com sede `a ") + v("TEP_ENDERECO") + QStringLiteral(" Nº. ") + v("TEP_NUMERO") +
                  QStringLiteral(" Bairro ") + v("TEP_BAIRRO") + QStringLiteral(", CEP ") + formatCep(v("TEP_CEP")) +
                  QStringLiteral(" na cidade de ") + city + QStringLiteral(" - ") + state + QStringLiteral(".") + kCrLf;
    }
    t.commit();
    // E.g. "<city> - <UF>, <long date> às 14:30h."; the time is inserted trimmed, as typed.
    p.placeAndDate = city + QStringLiteral(" - ") + state + QStringLiteral(", ") + longDate(in.date) + QStringLiteral(" às ") +
                     in.time.trimmed() + QStringLiteral("h.");

    const vehicles::PartyInfo &c = in.customer;
    // Each of the three phones is formatted separately and joined by spaces, so empty phones leave
    // only extra spaces.
    p.customer = c.name.trimmed() + QStringLiteral(" RG/IE nº. ") + c.rgIe.trimmed() +
                 QStringLiteral(", e inscrito no CPF/CNPJ sob o nº. ") + c.document.trimmed() + QStringLiteral(", com endereço em ") +
                 c.city.trimmed() + QStringLiteral("/") + c.state.trimmed() + QStringLiteral(", sito a ") + c.street.trimmed() +
                 QStringLiteral(" nº ") + c.number.trimmed() + QStringLiteral(" ") + c.complement.trimmed() + QStringLiteral(", bairro ") +
                 c.district.trimmed() + QStringLiteral(" CEP ") + formatCep(c.cep.trimmed()) + QStringLiteral(", telefone ") +
                 formatPhone(c.phone1.trimmed()) + QStringLiteral(" ") + formatPhone(c.phone2.trimmed()) + QStringLiteral(" ") +
                 formatPhone(c.phone3.trimmed()) + QStringLiteral(".");

    const vehicles::VehicleInfo &v = in.vehicle;
    // The plate arrives in stored form and is formatted here; Km is taken from the input, not the
    // vehicle record.
    p.vehicle = QStringLiteral("Veículo Marca ") + v.make.trimmed() + QStringLiteral(", modelo ") + v.model.trimmed() +
                QStringLiteral(", cor ") + v.colour.trimmed() + QStringLiteral(", combustível ") + v.fuel.trimmed() +
                QStringLiteral(", ano Fab/Mod ") + v.yearMade.trimmed() + QStringLiteral("/") + v.yearModel.trimmed() +
                QStringLiteral(", Km ") + in.km.trimmed() + QStringLiteral(", Placa ") + formatPlate(in.plate.trimmed()) +
                QStringLiteral(", Renavam ") + v.renavam.trimmed() + QStringLiteral(" e Chassi ") + v.chassis.trimmed() +
                QStringLiteral(".");
    return p;
}

ContractDocument ContractLogic::saleContract(const ContractInput &in, const ContractOptions &o, const Parties &parts,
                                             const QList<ContractArticle> &articles)
{
    // Purchase makes the store the buyer, swaps the labels, and reads payments instead of
    // receipts.
    const bool purchase = in.side == ContractInput::Side::Purchase;

    // the price: the value, then each payment (purchase) or receipt (sale) of the ficha
    QString price = QStringLiteral("R$ ") + in.value.trimmed() + QStringLiteral(" (") + amountInWords(amount(in.value)) +
                    QStringLiteral(") Sendo:") + kCrLf;
    {
        data::Transaction t(*ctx_.store);
        data::Query q(t,
                      purchase ? QStringLiteral("select TFP_VLRPGTO as VALOR, TFP_DESCRICAO_PGTO as DESCRICAO from FORMA_PAGTO "
                                                "where TFP_N_FICHA = :ficha order by TFP_ID")
                               : QStringLiteral("select TFR_VLR_RECTO as VALOR, TFR_DESCRICAO_REBTO as DESCRICAO from FORMA_RECEBIMENTO "
                                                "where TFR_N_FICHA = :ficha order by TFR_ID"),
                      QStringLiteral("pagamentos do contrato"));
        q.bind(QStringLiteral("ficha"), in.ficha).exec();
        // Each line ends in kCrLf and so becomes its own paragraph under the price heading.
        while (q.next())
            price += QStringLiteral("R$ ") + formatMoney(q.money(QStringLiteral("VALOR"))) + QStringLiteral(" - ") +
                     q.text(QStringLiteral("DESCRICAO")).trimmed() + kCrLf;
        t.commit();
    }

    ContractDocument d;
    titleStyle(d, true);
    // The two breaks end the title and leave one empty paragraph after it.
    d.insert(QStringLiteral("CONTRATO DE COMPRA E VENDA DE VEICULO SEMI-NOVO") + kCr + kCr);

    bodyStyle(d, true);
    // Bold label and plain text share one paragraph: bodyStyle only switches bold between the two
    // runs.
    d.insert(purchase ? QStringLiteral("COMPRADOR: ") : QStringLiteral("VENDEDOR: "));
    bodyStyle(d, false);
    d.insert(parts.party);

    bodyStyle(d, true);
    d.insert(purchase ? QStringLiteral("VENDEDOR: ") : QStringLiteral("COMPRADOR: "));
    bodyStyle(d, false);
    // The parties' paragraph ends with a single break, so the object heading follows with no empty
    // line.
    d.insert(parts.customer + QStringLiteral(" As partes acima referidas e qualificadas resolvem entabular a presente compra e ") +
             QStringLiteral("venda na forma e termos a seguir expostos: ") + kCr);

    bodyStyle(d, true);
    d.insert(QStringLiteral("OBJETO DO CONTRATO: "));
    bodyStyle(d, false);
    d.insert(parts.vehicle + kCr);

    bodyStyle(d, true);
    d.insert(QStringLiteral("DA SITUAÇÃO DE REGULARIDADE") + kCr);
    bodyStyle(d, false);
    // The five regularity lines take the contract window's boxes verbatim, one paragraph each.
    d.insert(QStringLiteral("Valor dos Tributos: ") + o.taxes + kCr);
    d.insert(QStringLiteral("Furto: ") + o.theft + kCr);
    d.insert(QStringLiteral("Multas e Taxas anuais em aberto: ") + o.fines + kCr);
    d.insert(QStringLiteral("Alienação Fiduciária: ") + o.lien + kCr);
    d.insert(QStringLiteral("Outros registros impeditivos a circulação do veículo: ") + o.otherRecords + kCr);

    bodyStyle(d, true);
    d.insert(QStringLiteral("DO PREÇO E FORMA DE PAGAMENTO: "));
    bodyStyle(d, false);
    d.insert(price);
    // The balance sentence appears only when the parsed balance is non-zero.
    if (!amount(in.balance).isZero()) {
        bodyStyle(d, false);
        d.insert(QStringLiteral("O saldo de R$ ") + in.balance.trimmed() + QStringLiteral(", refere-se a: ") + in.balanceNote.trimmed() +
                 QStringLiteral(".") + kCr);
    }

    // A blank remarks box drops the whole section; non-blank remarks are inserted untrimmed.
    if (!o.remarks.trimmed().isEmpty()) {
        bodyStyle(d, true);
        d.insert(QStringLiteral("OBERVAÇÕES: "));
        bodyStyle(d, false);
        d.insert(o.remarks + kCr);
    }

    QString clauses;
    for (const ContractArticle &a : articles)
        clauses += QStringLiteral("Cláusula ") + QString::number(a.clause) + QStringLiteral("ª. ") + a.text + kCrLf;
    bodyStyle(d, false);
    d.insert(clauses + kCr);

    bodyStyle(d, false);
    // Three breaks: end of the place paragraph, then two empty ones before the signatures.
    d.insert(parts.placeAndDate + kCr + kCr + kCr);

    // The signature paragraph is centred, not bold.
    titleStyle(d, false);
    d.insert(signatures(QStringLiteral("VENDEDOR"), QStringLiteral("COMPRADOR")));
    witnesses(d);
    return d;
}

ContractDocument ContractLogic::consignment(const ContractInput &in, const Parties &parts) const
{
    // Const and database-free: everything comes from the input and the parties.
    ContractDocument d;
    titleStyle(d, true);
    d.insert(QStringLiteral("CONTRATO PARTICULAR DE CONSIGNAÇÃO DE VEICULO") + kCr + kCr);

    bodyStyle(d, true);
    d.insert(QStringLiteral("CONTRATADA: "));
    bodyStyle(d, false);
    d.insert(parts.party + kCr);
    bodyStyle(d, true);
    d.insert(QStringLiteral("CONTRATANTE: "));
    bodyStyle(d, false);
    d.insert(parts.customer + QStringLiteral(" As partes acima referidas e qualificadas resolvem entabular a presente contrato ") +
             QStringLiteral("na forma e termos a seguir expostos: ") + kCr + kCr);

    // "\r\r\n" reads as "\r" followed by "\r\n", i.e. two breaks, the same spacing as the first
    // clause's kCr + kCr.
    const QString end = kCr + kCr + QStringLiteral("\n");
    const QList<QPair<QString, QString>> clauses = {
        {QStringLiteral("Cláusula Primeira - "),
         QStringLiteral("O CONTRATANTE é legitimo proprietário e possuidor do veículo abaixo caracterizado: ") + kCr + parts.vehicle +
             QStringLiteral("O preço certo e ajustado da venda ora prometido é de ") + QStringLiteral("R$ ") + in.value.trimmed() +
             QStringLiteral(" (") + amountInWords(amount(in.value)) + QStringLiteral(").") + kCr + kCr},
        {QStringLiteral("Cláusula Segunda - "),
         QStringLiteral("O CONTRATANTE entrega o veículo acima descrito na data e hora da assinatura deste contrato para a CONTRATADA. "
                        "Essa entrega tem por objeto a venda do mesmo em consignação. O CONTRATANTE declara que o veículo "
                        "encontra-se livre de ônus, embaraços e encargos e que está acompanhado de toda a documentação para trânsito e "
                        "transferência. A CONTRATADA poderá, a seu critério, além de expor dito veículo, com ele fazer test drive e "
                        "divulgar sua venda na mídia em geral e na Internet.") +
             end},
        {QStringLiteral("Cláusula Terceira - "),
         QStringLiteral("A intermediação para a venda poderá ser realizada tanto pela CONTRATADA como pelo CONTRATANTE. Porém, "
                        "qualquer transação com o veículo consignado terá que ser autorizada pelo CONTRATANTE.") +
             end},
        {QStringLiteral("Cláusula Quarta - "),
         QStringLiteral("Na vigência desta avença, independentemente de quem vender o veículo consignado, a comissão da CONTRATADA "
                        "será de % (...) sobre o valor da venda do mesmo, a qual deverá ser paga pelo CONTRATANTE no ato da "
                        "realização do negócio.") +
             end},
        {QStringLiteral("Cláusula Quinta - "),
         QStringLiteral("O CONTRATANTE fica responsável pela boa origem, por tributos, taxas, licenciamentos, multas, sinistros, "
                        "garantias de vícios ocultos e aparentes, bem assim por quaisquer outras despesas porventura reclamadas que "
                        "recaírem sobre o veículo consignado, isentando total, irrevogável e irretratavelmente a CONTRATADA de tais "
                        "responsabilidades extra e judicialmente.") +
             end},
        {QStringLiteral("Cláusula Sexta - "),
         QStringLiteral("As partes elegem o Foro desta Comarca de São José do Rio Preto, renunciando a qualquer outro por mais "
                        "privilegiado que seja, para dirimir dúvidas oriundas do presente Contrato.") +
             end},
    };
    // Each heading is bold and its text plain, in one justified paragraph.
    for (const auto &[heading, text] : clauses) {
        bodyStyle(d, true);
        d.insert(heading);
        bodyStyle(d, false);
        d.insert(text);
    }

    bodyStyle(d, false);
    d.insert(QStringLiteral("E por estarem de comum acordo, assinam este Instrumento em 2 (duas) vias para que produza os efeitos "
                            "legais.") +
             end);
    bodyStyle(d, false);
    d.insert(parts.placeAndDate + kCr + kCr + kCr);
    titleStyle(d, false);
    d.insert(signatures(QStringLiteral("CONTRATADA"), QStringLiteral("CONTRATANTE")));
    witnesses(d);
    return d;
}

// ---- the print buttons

ContractLogic::Outcome ContractLogic::printContract(const ContractInput &in, const ContractOptions &o)
{
    // CC_ for purchase, CV_ for sale; one file per ficha and kind.
    const QString prefix = in.side == ContractInput::Side::Purchase ? QStringLiteral("CC_") : QStringLiteral("CV_");
    const QString file = QDir(contractsFolder()).filePath(fileName(prefix, in.ficha));
    // Checked first, so an earlier contract opens even when no model is picked or the letterhead
    // is missing.
    if (auto done = existing(file, o.replace)) return *done;
    // Refuses only when the list shows models and none is clicked. When the list holds none, the
    // contract goes on without articles.
    if (o.modelsListed && !o.model) {
        ctx_.messages->warning(QStringLiteral("Selecione o contrato na lista !"));
        return Outcome::Refused;
    }
    const QString model = findModel();
    if (model.isEmpty()) return Outcome::Refused;
    const auto parts = parties(in, o.inPossessorsName);
    if (!parts) {
        ctx_.messages->warning(QStringLiteral("Possessor não encontrado no cadastro !"));
        return Outcome::Refused;
    }
    // No model or no articles only informs the user; the contract is still written.
    const QList<ContractArticle> list = o.model ? articles(*o.model) : QList<ContractArticle>{};
    if (list.isEmpty()) ctx_.messages->info(QStringLiteral("Este contrato esta sem artigo !"));
    return write(saleContract(in, o, *parts, list), model, file);
}

ContractLogic::Outcome ContractLogic::printConsignment(const ContractInput &in, bool replace)
{
    // Consignment applies only to the purchase side; a sale is refused before any file is touched.
    if (in.side != ContractInput::Side::Purchase) {
        ctx_.messages->warning(QStringLiteral("Contrato Consignado só é válido para entrada de veículo !"));
        return Outcome::Refused;
    }
    const QString file = QDir(contractsFolder()).filePath(fileName(QStringLiteral("CCS_"), in.ficha));
    if (auto done = existing(file, replace)) return *done;
    const QString model = findModel();
    if (model.isEmpty()) return Outcome::Refused;
    // The store branch of parties() always yields a value, so it is used without a check.
    const auto parts = parties(in, false);
    return write(consignment(in, *parts), model, file);
}

} // namespace zol::settlement
