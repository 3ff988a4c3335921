/*
 * Builds the stock list's queries from the window's filters and runs them into grid rows. Each
 * filter method returns a StockQuery of SQL conditions, named binds, a kind and an optional order
 * key, or it returns nullopt after warning through ctx_.messages. sorted copies a query with a new
 * order key. runOn executes a query's SQL in one transaction and turns each result row into 23
 * cell texts in StockColumn order, handed out in batches. daysInStock fills the DDP cell, and
 * statusColour maps a status to a background colour.
 */
#include "vehicles/stock_list.h"

#include "common/documents.h"
#include "common/levels.h"
#include "common/money_text.h"
#include "data/like.h"
#include "data/schema_upgrade.h"
#include "ui/app_context.h"

#include <cmath>

namespace zol::vehicles {

using data::Query;
using data::Transaction;

const QList<StockColumnInfo> &stockColumns()
{
    // Headers and widths must keep StockColumn's order and count of 23, since runOn fills each
    // row's cells in that same order.
    static const QList<StockColumnInfo> columns = {
        {QStringLiteral("Ficha"), 50},         {QStringLiteral("Placa"), 50},
        {QStringLiteral("Marca"), 70},         {QStringLiteral("Modelo"), 230},
        {QStringLiteral("Ano F"), 35},         {QStringLiteral("Ano M"), 35},
        {QStringLiteral("Cor"), 70},           {QStringLiteral("Combustível"), 70},
        {QStringLiteral("Km"), 70},            {QStringLiteral("Camb"), 30},
        {QStringLiteral("Acessório"), 200},    {QStringLiteral("Valor"), 100},
        {QStringLiteral("Grupo"), 75},         {QStringLiteral("Possessor"), 200},
        {QStringLiteral("Origem"), 300},       {QStringLiteral("Local"), 200},
        {QStringLiteral("Data Entrada"), 80},  {QStringLiteral("Data Saída"), 80},
        {QStringLiteral("DDP"), 40},           {QStringLiteral("Status"), 70},
        {QStringLiteral("IPVA Status de Pagamento"), 150},
        {QStringLiteral("Renavam"), 100},      {QStringLiteral("Valor da Venda"), 0},
    };
    return columns;
}

QColor statusColour(const QString &status)
{
    // Statuses are compared exactly and in upper case; any other text gives an invalid colour.
    if (status == QLatin1String("RESERVADO")) return QColor(255, 255, 151);
    if (status == QLatin1String("VENDIDO")) return QColor(242, 198, 204);
    if (status == QLatin1String("BAIXADO")) return QColor(219, 219, 219);
    if (status == QLatin1String("LIBERADO")) return QColor(176, 252, 154);
    return QColor();
}

QString daysInStock(const QDateTime &bought, const QDateTime &sold, const QDate &today)
{
    if (!bought.isValid()) return QString();
    // Without a sale the end is midnight of today in UTC. Example: bought at 00:00 and sold ten
    // and a half days later gives 907200 seconds, which is not a whole number of days, so the text
    // is "10,50"; exactly ten days gives "10".
    const QDateTime end = sold.isValid() ? sold : QDateTime(today, QTime(0, 0), Qt::UTC);
    const qint64 secs = bought.secsTo(end);
    if (secs % 86400 == 0) return QString::number(secs / 86400);
    return QString::number(double(secs) / 86400.0, 'f', 2).replace(u'.', u',');
}

const QStringList &StockListLogic::keywordKinds()
{
    static const QStringList kinds = {
        QStringLiteral("CHASSI"),   QStringLiteral("COR"),   QStringLiteral("DE QUEM COMPROU"),   QStringLiteral("DOC. COMPRADOR"),
        QStringLiteral("DOC. VENDEDOR"), QStringLiteral("FICHA"), QStringLiteral("PARA QUEM VENDEU"), QStringLiteral("PLACA"),
        QStringLiteral("RENAVAM"),  QStringLiteral("VEICULO")};
    return kinds;
}

const QStringList &StockListLogic::groups()
{
    static const QStringList g = {QStringLiteral("CONSIGNADO"), QStringLiteral("LOCAÇÃO"), QStringLiteral("REPASSE"),
                                  QStringLiteral("TEST-DRIVE"), QStringLiteral("VENDA")};
    return g;
}

void StockListLogic::ensureIpvaColumn()
{
    data::addColumnsIfMissing(*ctx_.store, QStringLiteral("FICHA_AUTOMOVEL"), QStringLiteral("TFA_IPVA"),
                              {QStringLiteral("TFA_IPVA VARCHAR(50)")});
}

bool StockListLogic::mayOpenFicha()
{
    // Privileged levels pass silently; any other level sees the refusal before false is returned.
    if (isPrivilegedLevel(ctx_.session.levelName)) return true;
    ctx_.messages->warning(QStringLiteral("Sinto muito, você não tem permissão para acessar esta tela !"));
    return false;
}

std::optional<StockQuery> StockListLogic::keywordQuery(const QString &kind, const QString &keyword)
{
    // The keyword is trimmed before the empty test and before every bind, so "  ABC1234 " is
    // searched as "ABC1234".
    const QString text = keyword.trimmed();
    if (text.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor digitar a palavra chave !"));
        return std::nullopt;
    }
    StockQuery q;
    // The kind is upper-cased, so "placa" takes the same branch as "PLACA". Every branch binds the
    // single :chave placeholder.
    const QString k = kind.toUpper();
    auto equals = [&](const char *column) {
        q.conditions << QLatin1String(column) + QStringLiteral(" = :chave");
        q.binds.insert(QStringLiteral("chave"), text);
    };
    if (k == QLatin1String("PLACA")) equals("F.TFA_PLACA");
    else if (k == QLatin1String("CHASSI")) equals("A.TAT_CHASSI");
    else if (k == QLatin1String("RENAVAM")) equals("A.TAT_RENAVAN");
    else if (k == QLatin1String("DOC. VENDEDOR") || k == QLatin1String("DOC. COMPRADOR")) {
        // documents are stored bare (no mask, letters of a CNPJ upper case)
        q.conditions << (k == QLatin1String("DOC. VENDEDOR") ? QStringLiteral("F.TFA_CNPJ_CPF_VENDEDOR = :chave")
                                                             : QStringLiteral("F.TFA_CPF_CHPJ_COMPRADOR = :chave"));
        // The keyword goes through bareDocument so that it has the same form as the stored
        // documents.
        q.binds.insert(QStringLiteral("chave"), bareDocument(text));
    }
    else if (k == QLatin1String("COR")) equals("A.TAT_COR");
    else if (k == QLatin1String("VEICULO")) {
        // Here the escape clause is fixed to the Firebird form instead of being taken from the
        // connection.
        q.conditions << QStringLiteral("A.TAT_MODELO like :chave") + data::likeEscapeClause(data::Backend::Firebird);
        q.binds.insert(QStringLiteral("chave"), data::likeContains(text));
    } else if (k == QLatin1String("FICHA")) {
        bool ok = false;
        // Example: "123" binds the number 123, while "12a" fails toLongLong and stops with a
        // warning.
        const qint64 n = text.toLongLong(&ok);
        if (!ok) {
            ctx_.messages->warning(QStringLiteral("Favor digitar somente o número da ficha !"));
            return std::nullopt;
        }
        q.conditions << QStringLiteral("F.TFA_ID = :chave");
        q.binds.insert(QStringLiteral("chave"), n);
    } else if (k == QLatin1String("DE QUEM COMPROU") || k == QLatin1String("PARA QUEM VENDEU")) {
        // A name is first looked up among the clients, and the fichas are then filtered by that
        // client's document. Whom the store bought from is the ficha's seller, and whom it sold to
        // is its buyer, hence the crossed columns below.
        Transaction t(*ctx_.store);
        Query c(t, QStringLiteral("select TCL_CPF_CNPJ from CLIENTE where TCL_NOME like :nome") +
                       data::likeEscapeClause(data::Backend::Firebird),
                QStringLiteral("busca de cliente"));
        c.bind(QStringLiteral("nome"), data::likeContains(text)).exec();
        QString doc;
        int found = 0;
        // Every match is counted, but only the last row's document is kept. With several matches
        // the user is told to refine, and the list is still built from that document.
        while (c.next()) {
            doc = c.text(QStringLiteral("TCL_CPF_CNPJ"));
            ++found;
        }
        t.commit();
        if (found == 0) {
            ctx_.messages->info(QStringLiteral("Cliente não localizado !"));
            return std::nullopt;
        }
        if (found > 1) ctx_.messages->info(QStringLiteral("Existe mais de um cliente com este nome !\n\rRefine a busca !"));
        q.conditions << (k == QLatin1String("DE QUEM COMPROU") ? QStringLiteral("F.TFA_CNPJ_CPF_VENDEDOR = :chave")
                                                              : QStringLiteral("F.TFA_CPF_CHPJ_COMPRADOR = :chave"));
        q.binds.insert(QStringLiteral("chave"), doc);
    } else {
        ctx_.messages->warning(QStringLiteral("Favor selecionar o objeto da palavra chave !"));
        return std::nullopt;
    }
    // Every accepted keyword search gives a Stock-kind query, whatever column it tests.
    q.kind = StockQuery::Kind::Stock;
    return q;
}

StockQuery StockListLogic::inStockQuery() const
{
    StockQuery q;
    // A missing sale date means the vehicle is still in stock; kind and order keep their
    // default-constructed values.
    q.conditions << QStringLiteral("F.TFA_DATA_VENDA is null");
    return q;
}

std::optional<StockQuery> StockListLogic::soldQuery(const QDate &from, const QDate &to)
{
    if (!from.isValid()) {
        ctx_.messages->warning(QStringLiteral("Favor informara a data inicial do período !"));
        return std::nullopt;
    }
    if (!to.isValid()) {
        ctx_.messages->warning(QStringLiteral("Favor informara a data final do período !"));
        return std::nullopt;
    }
    StockQuery q;
    q.kind = StockQuery::Kind::Sold;
    // BETWEEN includes both bound dates. The status test keeps out fichas that have a sale date
    // but another status.
    q.conditions << QStringLiteral("F.TFA_DATA_VENDA BETWEEN :de and :ate") << QStringLiteral("TFA_STATUS_FICHA = 'VENDIDO'");
    q.binds.insert(QStringLiteral("de"), from);
    q.binds.insert(QStringLiteral("ate"), to);
    return q;
}

std::optional<StockQuery> StockListLogic::statusQuery(const QString &status, const QDate &from, const QDate &to)
{
    StockQuery q;
    // Only VENDIDO needs a period. Other statuses ignore from and to, even when they are invalid.
    q.conditions << QStringLiteral("(TFA_STATUS_FICHA = :status)");
    q.binds.insert(QStringLiteral("status"), status);
    if (status == QLatin1String("VENDIDO")) {
        if (!from.isValid()) {
            ctx_.messages->warning(QStringLiteral("Favor informar a data inicial !"));
            return std::nullopt;
        }
        if (!to.isValid()) {
            ctx_.messages->warning(QStringLiteral("Favor informar a data final !"));
            return std::nullopt;
        }
        q.kind = StockQuery::Kind::Sold;
        q.conditions << QStringLiteral("(F.TFA_DATA_VENDA BETWEEN :de and :ate)");
        q.binds.insert(QStringLiteral("de"), from);
        q.binds.insert(QStringLiteral("ate"), to);
    }
    q.orderKey = QStringLiteral("Modelo");
    return q;
}

std::optional<StockQuery> StockListLogic::sorted(const StockQuery &current, const QString &header)
{
    if (header.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor selecionar a coluna que deseja ordenar !"));
        return std::nullopt;
    }
    if (!StockQuery::isSortable(header)) {
        ctx_.messages->warning(QStringLiteral("Desculpe, este campo não pode ser ordenado !"));
        return std::nullopt;
    }
    StockQuery q = current;   // the new order replaces the old one
    q.orderKey = header;
    return q;
}

std::optional<QString> StockListLogic::ipvaDueDates(const QString &digit)
{
    if (digit.isEmpty()) {
        ctx_.messages->warning(QStringLiteral("Favor selecionar a Placa Final ! "));
        return std::nullopt;
    }
    // The IPVA calendar is read from the registry database, not from the store.
    Transaction t(*ctx_.registry);
    Query q(t, QStringLiteral("SELECT * FROM IPVA WHERE tip_final_placa = :tip_final_placa"), QStringLiteral("vencimentos do IPVA"));
    q.bind(QStringLiteral("tip_final_placa"), digit).exec();
    QString line;
    int n = 0;
    while (q.next()) {
        ++n;
        // The separator goes before the second and third instalments. Example with two rows: "1ª
        // Parc: dd/MM/yyyy / 2ª Parc: dd/MM/yyyy".
        if (n > 1 && n <= 3) line += QStringLiteral(" / ");
        line += QString::number(n) + QStringLiteral("ª Parc: ") +
                q.date(QStringLiteral("tip_vencto")).toString(QStringLiteral("dd/MM/yyyy"));
    }
    t.commit();
    // no calendar row for the digit: the message, and the list is still shown
    if (n == 0) ctx_.messages->info(QStringLiteral("Desculpe não localizei o vencimento !"));
    return line;
}

StockQuery StockListLogic::ipvaDigitQuery(const QString &digit, const QString &status) const
{
    StockQuery q;
    // Together with the "%" + digit bind, the like test keeps plates that end in the digit: "7"
    // binds "%7", which matches "ABC1237". Only unsold fichas with a LIBERADO, PREPARANDO or
    // RESERVADO status are listed.
    q.conditions << QStringLiteral("TRIM(F.TFA_PLACA) like :numdia")
                 << QStringLiteral("(F.TFA_DATA_VENDA is null)")
                 << QStringLiteral("((F.TFA_STATUS_FICHA = 'LIBERADO') OR (F.TFA_STATUS_FICHA = 'PREPARANDO') OR "
                                   "(F.TFA_STATUS_FICHA = 'RESERVADO'))");
    q.binds.insert(QStringLiteral("numdia"), u'%' + digit);
    // A status other than PAGO or PENDENTE adds no IPVA condition, so both paid and pending
    // vehicles are listed.
    if (status == QLatin1String("PAGO"))
        q.conditions << QStringLiteral("((F.TFA_IPVA = 'COTA UNICA COM DESCONTO') OR (F.TFA_IPVA = 'COTA UNICA SEM DESCONTO') OR "
                                       "(F.TFA_IPVA = 'TERCEIRA PARCELA'))");
    else if (status == QLatin1String("PENDENTE"))
        q.conditions << QStringLiteral("((F.TFA_IPVA is null) OR (F.TFA_IPVA = 'PRIMEIRA PARCELA') OR "
                                       "(F.TFA_IPVA = 'SEGUNDA PARCELA'))");
    q.orderKey = QStringLiteral("Modelo");
    // runOn uses plateFinalDigit to check the trimmed plate's ending again for every row, whatever
    // the SQL matched.
    q.plateFinalDigit = digit;
    return q;
}

std::optional<StockQuery> StockListLogic::ipvaTodayQuery()
{
    // Without a clock in the context, the system date is used.
    const QDate today = ctx_.clock ? ctx_.clock->today() : QDate::currentDate();
    Transaction t(*ctx_.registry);
    Query q(t, QStringLiteral("SELECT * FROM IPVA WHERE tip_vencto = :tip_vencto"), QStringLiteral("IPVA de hoje"));
    q.bind(QStringLiteral("tip_vencto"), today).exec();
    // Only the first calendar row due today is used, and its plate digit gives a pending list.
    if (!q.next()) {
        t.commit();
        ctx_.messages->info(QStringLiteral("Desculpe não localizei nenuhm IPVA para hoje !"));
        return std::nullopt;
    }
    const QString digit = q.text(QStringLiteral("tip_final_placa")).trimmed();
    t.commit();
    return ipvaDigitQuery(digit, QStringLiteral("PENDENTE"));
}

StockQuery StockListLogic::ipvaPendingQuery() const
{
    StockQuery q;
    // Pending means no IPVA record, or only the first or second instalment recorded. Unlike
    // ipvaDigitQuery, this test ignores the plate, the sale date and the status.
    q.conditions << QStringLiteral("((F.TFA_IPVA is null) OR (F.TFA_IPVA = 'PRIMEIRA PARCELA') OR (F.TFA_IPVA = 'SEGUNDA PARCELA'))");
    q.orderKey = QStringLiteral("Modelo");
    return q;
}

std::optional<StockQuery> StockListLogic::advancedQuery(const AdvancedFilter &f)
{
    StockQuery q;
    q.addAnyOf(QStringLiteral("E.TEP_NOME_FANTASIA"), QStringLiteral("empresa"), f.companies);
    q.addAnyOf(QStringLiteral("F.TFA_TUTOR"), QStringLiteral("possessor"), f.possessors);
    q.addAnyOf(QStringLiteral("F.TFA_GRUPO"), QStringLiteral("grupo"), f.groups);
    if (f.onlyWithNfe) q.conditions << QStringLiteral("F.TFA_POSSUI_NFE = 'SIM'");
    switch (f.period) {
    case AdvancedFilter::Period::Stock:
        q.conditions << QStringLiteral("F.TFA_DATA_VENDA is null");
        q.kind = StockQuery::Kind::Stock;
        break;
    case AdvancedFilter::Period::Sold:
    case AdvancedFilter::Period::Bought:
        // Sold and Bought share the period checks and differ only in the date column they test and
        // in the kind they set.
        if (!f.from.isValid()) {
            ctx_.messages->warning(QStringLiteral("Favor informara a data inicial do período !"));
            return std::nullopt;
        }
        if (!f.to.isValid()) {
            ctx_.messages->warning(QStringLiteral("Favor informara a data final do período !"));
            return std::nullopt;
        }
        q.conditions << (f.period == AdvancedFilter::Period::Sold ? QStringLiteral("F.TFA_DATA_VENDA BETWEEN :de and :ate")
                                                                  : QStringLiteral("F.TFA_DATA_COMPRA BETWEEN :de and :ate"));
        q.binds.insert(QStringLiteral("de"), f.from);
        q.binds.insert(QStringLiteral("ate"), f.to);
        q.kind = f.period == AdvancedFilter::Period::Sold ? StockQuery::Kind::Sold : StockQuery::Kind::Bought;
        break;
    }
    return q;
}

namespace {
// Runs sql and collects the text of one column from every row, in the order the SQL returns them.
QStringList names(data::Database &db, const QString &sql, const QString &column)
{
    Transaction t(db);
    Query q(t, sql);
    q.exec();
    QStringList out;
    while (q.next()) out << q.text(column);
    t.commit();
    return out;
}
} // namespace

QStringList StockListLogic::companyNames()
{
    return names(*ctx_.store, QStringLiteral("select * from EMPRESA order by TEP_NOME_FANTASIA"), QStringLiteral("TEP_NOME_FANTASIA"));
}

QStringList StockListLogic::possessorNames()
{
    return names(*ctx_.store, QStringLiteral("select * from BAIEIRO order by TBA_NOME"), QStringLiteral("TBA_NOME"));
}

StockQuery StockListLogic::sellerStockQuery() const
{
    StockQuery q;
    q.conditions << QStringLiteral("(TFA_STATUS_FICHA = 'LIBERADO' OR TFA_STATUS_FICHA = 'CONSIGNADO')");
    q.orderKey = QStringLiteral("Modelo");
    return q;
}

std::optional<StockQuery> StockListLogic::sellerKeywordQuery(const QString &kind, const QString &keyword)
{
    auto q = keywordQuery(kind, keyword);
    if (q) q->orderKey = QStringLiteral("Modelo");
    return q;
}

QList<StockRow> StockListLogic::run(const StockQuery &sq)
{
    // Runs on the window's own store connection, using the context clock's date for the DDP column
    // or the system date when there is no clock.
    return runOn(*ctx_.store, sq, ctx_.clock ? ctx_.clock->today() : QDate::currentDate());
}

QList<StockRow> StockListLogic::runOn(data::Database &store, const StockQuery &sq, const QDate &today)
{
    QList<StockRow> all;
    // The first batch is moved in whole and later ones are appended, so the result keeps the read
    // order.
    runOn(store, sq, today, [&all](QList<StockRow> rows) {
        if (all.isEmpty()) all = std::move(rows);
        else all.append(std::move(rows));
    });
    return all;
}

void StockListLogic::runOn(data::Database &store, const StockQuery &sq, const QDate &today, const RowBatch &batch)
{
    Transaction t(store);
    Query q(t, sq.sql(), QStringLiteral("lista de fichas"));
    // Each bind is applied by its name; a query with no binds runs as it is.
    for (auto it = sq.binds.begin(); it != sq.binds.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    // column positions once, then plain index reads for every row
    auto col = [&](const char *name) { return q.columnIndex(QLatin1String(name)); };
    // A column missing from the result gives a negative index, which text, money and date turn
    // into an empty cell.
    const int cId = col("TFA_ID"), cPlaca = col("TFA_PLACA"), cMarca = col("TAT_MARCA"), cModelo = col("TAT_MODELO"),
              cAnoF = col("TAT_ANO_FABRICACAO"), cAnoM = col("TAT_ANO_MODELO"), cCor = col("TAT_COR"),
              cComb = col("TAT_COMBUSTIVEL"), cKm = col("TFA_KM_COMPRA"), cCamb = col("TAT_CAMBIO"),
              cAces = col("TAT_DESC_ACESSORIO"), cPreco = col("TAT_PRECO"), cGrupo = col("TFA_GRUPO"), cTutor = col("TFA_TUTOR"),
              cOrigem = col("TEP_NOME_FANTASIA"), cLocal = col("TFA_LOCAL"), cCompra = col("TFA_DATA_COMPRA"),
              cVenda = col("TFA_DATA_VENDA"), cStatus = col("TFA_STATUS_FICHA"), cIpva = col("TFA_IPVA"),
              cRenavam = col("TAT_RENAVAN"), cVlrVenda = col("TFA_VLR_VENDA");
    auto text = [&](int c) { return c < 0 ? QString() : q.text(c).trimmed(); };
    auto money = [&](int c) {
        if (c < 0) return QString();
        const QVariant v = q.value(c);
        // Money goes through Money::fromDouble and formatMoney; NULL gives an empty cell, not
        // zero.
        return v.isNull() ? QString() : formatMoney(Money::fromDouble(v.toDouble()));
    };
    auto date = [&](int c) {
        if (c < 0) return QString();
        const QVariant v = q.value(c);
        // Dates are shown as dd/MM/yyyy, and the time part is dropped.
        return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    };
    QList<StockRow> rows;
    int batchSize = kFirstBatch;
    rows.reserve(batchSize);
    while (q.next()) {
        StockRow r;
        r.plate = text(cPlaca);
        // The final-digit test runs before any other cell is built, so a skipped row costs only
        // the plate read and never counts towards a batch.
        if (!sq.plateFinalDigit.isEmpty() && !r.plate.endsWith(sq.plateFinalDigit)) continue;
        r.ficha = q.value(cId).toLongLong();
        r.status = text(cStatus);
        const QVariant bought = q.value(cCompra), sold = q.value(cVenda);
        // The cells follow StockColumn order. Camb keeps only its first three characters. A NULL
        // sale is passed as an invalid date, so the DDP count runs to today.
        r.cells = {QString::number(r.ficha), r.plate, text(cMarca), text(cModelo), text(cAnoF), text(cAnoM), text(cCor),
                   text(cComb), text(cKm), text(cCamb).left(3), text(cAces), money(cPreco), text(cGrupo), text(cTutor),
                   text(cOrigem), text(cLocal), date(cCompra), date(cVenda),
                   daysInStock(bought.toDateTime(), sold.isNull() ? QDateTime() : sold.toDateTime(), today), r.status,
                   text(cIpva), text(cRenavam), money(cVlrVenda)};
        rows.append(std::move(r));
        // Example: 5000 kept rows are handed over as batches of 64, 2048 and 2048, and the last
        // 840 follow after the commit.
        if (rows.size() == batchSize) {
            batch(std::move(rows));
            batchSize = kBatch;
            // Assigning an empty list after the move gives the next batch a known starting state
            // before space is reserved.
            rows = {};
            rows.reserve(batchSize);
        }
    }
    t.commit();
    // The remainder is handed over after the commit. When the count falls exactly on a batch
    // boundary, or no row was kept, nothing more is sent.
    if (!rows.isEmpty()) batch(std::move(rows));
}

} // namespace zol::vehicles
