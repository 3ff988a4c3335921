/*
 * Runs the administrative operations: creating a store database and listing it in the registry,
 * preparing the registry and publishing the program version, loading the municipalities into the
 * reference and store databases, taking a gbak backup of a store, and building a complete
 * demonstration environment. The small helpers at the top check documents, identifiers, column
 * widths and access levels before any statement runs, so bad input fails with an AdminError in the
 * user's own terms. Database errors go to failWithCause together with the settings of the database
 * that failed. addStore and addUser each come in two forms: one opens its own transaction, the
 * other writes inside the caller's, which lets createDemo register the store and its users in one
 * commit. createDemo fills the store first, then the reference database, then the registry, and
 * writes Path.ini last; if any step fails, the demo's files are removed, and once the store is
 * registered its registry rows are removed too.
 */
#include "tools/admin.h"
#include "tools/demo_financing.h"
#include "tools/demo_commission.h"
#include "tools/demo_contracts.h"
#include "tools/demo_company.h"
#include "tools/demo_fiscal_files.h"
#include "tools/demo_invoices.h"
#include "tools/demo_balance.h"

#include "tools/admin_files.h"

#include "common/documents.h"
#include "common/formatting.h"
#include "common/money.h"
#include "data/connection_failure.h"
#include "data/generators.h"
#include "data/password.h"
#include "data/schema.h"
#include "data/schema_columns.h"
#include "tools/demo_receivables.h"
#include "tools/demo_printouts.h"
#include "tools/demo_relationship.h"
#include "tools/demo_settlement.h"
#include "tools/demo_nfe.h"
#include "vehicles/accessories.h"
#include "vehicles/costs.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>
#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the reference resource is registered from
// this file-scope helper. municipalities() calls it before opening the CSV, so the ":/reference"
// path resolves however the program was linked.
static void initAdminResources() { Q_INIT_RESOURCE(reference); }

namespace zol::admin {

using data::ConnectionSettings;
using data::Database;
using data::DbError;
using data::Query;
using data::Transaction;

namespace {

// Keeps the characters that QChar::isDigit accepts, in their order, and drops everything else, so
// "123.456.789-09" becomes "12345678909" and an input with no digits gives an empty string.
QString digits(const QString &s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit()) out += c;
    return out;
}

// Weighted modulo-11 check digit, the CPF rule: each digit times its weight, summed; a remainder
// of 0 or 1 gives 0, otherwise 11 minus the remainder. weights needs at least base.size() entries.
// Example: base "123456789" with weights 10..2 sums to 210, 210 % 11 = 1, so the digit is 0.
int checkDigit(const QString &base, const QList<int> &weights)
{
    int sum = 0;
    for (int i = 0; i < base.size(); ++i) sum += base[i].digitValue() * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// A CPF, or a CNPJ whose first twelve places may be letters; never one
// character repeated.
bool validDocument(const QString &doc)
{
    // Both tests run on bareDocument's form of the input, so the document is judged the way it
    // will be stored.
    const QString d = bareDocument(doc);
    // The && means the repeat test runs only after isValidDocument has accepted d. It refuses
    // inputs like "11111111111", whose CPF check digits do work out (sums 54 and 65, both leave 10
    // mod 11, giving 1 and 1), so isValidDocument alone would let them through.
    return isValidDocument(d) && d != QString(d.size(), d[0]);
}

// A registry text that its column holds whole (the session's strict mode
// would refuse it anyway; this names the field the way the user knows it).
void requireFits(const QString &table, const QString &column, const QString &value, const QString &field)
{
    // A width of zero or less means schemaColumnWidth gives no limit for this column, and then any
    // length passes.
    const int width = data::schemaColumnWidth(data::SchemaKind::Registry, table, column);
    // The length is counted in Unicode code points, not UTF-16 units, so "AÇÃO" counts 4 and a
    // character outside the Basic Multilingual Plane counts 1. Example: a 61-point name against a
    // 60-wide column throws "O nome da loja tem 61 caracteres; o registro aceita até 60."
    const auto length = value.toUcs4().size();
    if (width > 0 && length > width)
        throw AdminError(QStringLiteral("%1 tem %2 caracteres; o registro aceita até %3.").arg(field).arg(length).arg(width));
}

void requireIdentifier(const QString &name, const QString &what)
{
    // One to 64 characters; the first is a letter or underscore, the rest letters, digits or
    // underscores. initRegistry puts the name straight into the CREATE DATABASE text between
    // backticks, where it cannot be a bound parameter, so it is checked before anything is sent.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    if (!re.match(name).hasMatch()) throw AdminError(QStringLiteral("Nome de %1 inválido: %2").arg(what, name));
}

QString randomPassword()
{
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 12; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    return out;
}

int levelNumber(const QString &level)
{
    // Trimmed and upper-cased first, so " colaborador " and "2" both give 2.
    const QString l = level.trimmed().toUpper();
    if (l == QLatin1String("ADMINISTRADOR") || l == QLatin1String("1")) return 1;
    if (l == QLatin1String("COLABORADOR") || l == QLatin1String("2")) return 2;
    if (l == QLatin1String("VISITANTE") || l == QLatin1String("3")) return 3;
    // Any other text throws here. addUser parses the level before any query, so a typo in the
    // level never touches the registry.
    throw AdminError(QStringLiteral("Nível inválido: %1 (use ADMINISTRADOR, COLABORADOR ou VISITANTE)").arg(level));
}

// The four fields of one CSV line, in file order: IBGE code, name, state and state code, all kept
// as text.
struct City {
    QString ibge, name, state, stateCode;
};

QList<City> municipalities()
{
    // Registers the compiled-in resource before QFile looks for the ":/reference" path; without it
    // the open fails and the AdminError below is thrown.
    initAdminResources();
    QFile f(QStringLiteral(":/reference/municipios_ibge.csv"));
    if (!f.open(QIODevice::ReadOnly)) throw AdminError(QStringLiteral("Tabela de municípios não encontrada no programa."));
    QList<City> out;
    QTextStream in(&f);
    // Read as UTF-8 so accented city names arrive intact.
    in.setEncoding(QStringConverter::Utf8);
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty()) continue;
        // The first non-empty line is the header and is skipped; blank lines before it do not
        // count as the header.
        if (header) {
            header = false;
            continue;
        }
        const QStringList p = line.split(u';');
        // Lines with fewer than four ';'-separated fields are skipped without a message; extra
        // fields are ignored.
        if (p.size() < 4) continue;
        out.append(City{p[0], p[1], p[2], p[3]});
    }
    return out;
}

void loadCities(const ConnectionSettings &target, const QString &table, const QList<City> &cities)
{
    // The whole table is replaced in one transaction: the delete and every insert commit together,
    // so a failing insert leaves the old cities in place. The table name is formatted into the SQL
    // because the store's table is CIDADE and the reference database's is Cidade.
    Database db(target);
    Transaction t(db);
    Query del(t, QStringLiteral("delete from %1").arg(table), QStringLiteral("limpeza das cidades"));
    del.exec();
    // every municipality is also its own seat district, which is where the
    // postal-code lookup finds its IBGE codes
    Query ins(t, QStringLiteral("insert into %1 (TCD_CIDADE, TCD_DISTRITO, TCD_UF, TCD_CEP, TCD_COD_UF, TCD_IBGE) "
                                "values (:cidade, :cidade, :uf, null, :cod_uf, :ibge)")
                     .arg(table),
              QStringLiteral("carga das cidades"));
    // Each city name is upper-cased and also used as its district; TCD_CEP is left null.
    for (const City &c : cities) {
        ins.bind(QStringLiteral("cidade"), c.name.toUpper())
            .bind(QStringLiteral("uf"), c.state)
            .bind(QStringLiteral("cod_uf"), c.stateCode)
            .bind(QStringLiteral("ibge"), c.ibge)
            .exec();
    }
    t.commit();
}

ConnectionSettings withoutDatabase(ConnectionSettings s)
{
    // With the database name cleared, the connection goes to the server alone. initRegistry needs
    // this to create a registry database that does not exist yet.
    s.database.clear();
    return s;
}

} // namespace

QString cpfWithCheckDigits(const QString &nineDigits)
{
    // Only the first nine digits of the input are used, then two check digits are appended.
    // "123456789" gets 0 (sum 210), then 9: the second sum with weights 11..2 is 255, 255 % 11 =
    // 2, and 11 − 2 = 9. The result is "12345678909".
    QString d = digits(nineDigits).left(9);
    d += QString::number(checkDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += QString::number(checkDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d;
}

QString cnpjWithCheckDigits(const QString &first12)
{
    // Keeps twelve characters of bareDocument's form, which may include letters, and appends the
    // two digits that cnpjCheckDigits computes for them.
    const QString d = bareDocument(first12).left(12);
    return d + cnpjCheckDigits(d);
}

QString demoCustomerCnpjWithLetters()
{
    // A fixed base with letters. demoStoreRows uses it for a demo customer and createDemo for the
    // demo invoice, so both name the same company.
    return cnpjWithCheckDigits(QStringLiteral("AB1CD2EF0001"));
}

// ------------------------------------------------------------------ store

void createStore(const ConnectionSettings &store, const StoreInfo &info)
{
    // Both checks run before createDatabaseWhole, so nothing is created for an invalid CNPJ/CPF or
    // an empty legal name.
    const QString cnpj = bareDocument(info.cnpj);
    if (!validDocument(cnpj)) throw AdminError(QStringLiteral("CNPJ/CPF inválido: %1").arg(info.cnpj));
    if (info.legalName.trimmed().isEmpty()) throw AdminError(QStringLiteral("Informe a razão social da loja."));
    // built whole: a file under a temporary name renamed when complete, a
    // server database marked until complete (admin_files.h)
    createDatabaseWhole(
        store, data::SchemaKind::Store,
        [&](const ConnectionSettings &target) {
            Database db(target);
            // The generator value is taken on the connection before the transaction below opens.
            const qint64 id = data::nextGeneratorValue(db, QStringLiteral("EMPRESA_TEP_ID_GEN"));
            Transaction t(db);
            // The new store gets one EMPRESA row: country BRASIL, NF model '55', version '1.52'
            // (the version createDemo later publishes) and today as its implantation date.
            Query q(t, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_RAZAOSOCIAL, TEP_CIDADE, TEP_UF, TEP_PAIS, "
                                      "TEP_MODELO_NF, TEP_DATA_IMPLANTACAO, TEP_VERSAO) values (:TEP_ID, :TEP_CNPJ, "
                                      ":TEP_RAZAOSOCIAL, :TEP_CIDADE, :TEP_UF, 'BRASIL', '55', :TEP_DATA_IMPLANTACAO, '1.52')"),
                    QStringLiteral("cadastro da empresa"));
            // The document is stored bare; legal name, city and state are trimmed and upper-cased.
            q.bind(QStringLiteral("TEP_ID"), id)
                .bind(QStringLiteral("TEP_CNPJ"), cnpj)
                .bind(QStringLiteral("TEP_RAZAOSOCIAL"), info.legalName.trimmed().toUpper())
                .bind(QStringLiteral("TEP_CIDADE"), info.city.trimmed().toUpper())
                .bind(QStringLiteral("TEP_UF"), info.state.trimmed().toUpper())
                .bind(QStringLiteral("TEP_DATA_IMPLANTACAO"), QDate::currentDate())
                .exec();
            t.commit();
        },
        WhenExisting::Refuse);
}

// ------------------------------------------------------------------ registry

QStringList initRegistry(const ConnectionSettings &registry)
{
    // Checked first because the name becomes part of the CREATE DATABASE text.
    requireIdentifier(registry.database, QStringLiteral("banco"));
    try {
        {
            // This server connection, opened without a database, goes out of scope at the end of
            // the block, before the registry itself is opened.
            Database server(withoutDatabase(registry));
            server.execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                               .arg(registry.database),
                           QStringLiteral("criação do registro"));
        }
        Database db(registry);
        // Lists the registry schema's table names in lower case, so the lists taken before and
        // after compare equal whatever case the server reports.
        auto tables = [&] {
            QStringList names;
            Transaction t(db);
            Query q(t, QStringLiteral("select table_name as NOME from information_schema.tables where table_schema = :db"));
            q.bind(QStringLiteral("db"), registry.database).exec();
            while (q.next()) names << q.text(QStringLiteral("NOME")).toLower();
            t.commit();
            return names;
        };
        const QStringList before = tables();
        // applySchema may run on a registry that already exists. created holds only the tables
        // missing beforehand, so a registry that was already complete returns an empty list.
        data::applySchema(db, data::SchemaKind::Registry);
        QStringList created;
        for (const QString &t : tables())
            if (!before.contains(t)) created << t;
        return created;
    } catch (const DbError &e) {
        failWithCause(QStringLiteral("Não foi possível preparar o registro %1").arg(registry.database), e, registry);
    }
}

void addStore(const ConnectionSettings &registry, const QString &cnpj, const QString &name,
              const QString &storeDatabase, bool active)
{
    // The wrapper opens its own connection and transaction and commits only if the inner addStore
    // throws nothing. A DbError is reported against the registry settings.
    try {
        Database db(registry);
        Transaction t(db);
        addStore(t, cnpj, name, storeDatabase, active);
        t.commit();
    } catch (const DbError &e) {
        failWithCause(QStringLiteral("Não foi possível cadastrar a loja"), e, registry);
    }
}

void addStore(Transaction &t, const QString &cnpj, const QString &name, const QString &storeDatabase, bool active)
{
    // Every refusal here is an AdminError raised before the insert: document, then name, then the
    // widths of name and database path, then the duplicate lookup.
    const QString doc = bareDocument(cnpj);
    if (!validDocument(doc)) throw AdminError(QStringLiteral("CNPJ/CPF inválido: %1").arg(cnpj));
    if (name.trimmed().isEmpty()) throw AdminError(QStringLiteral("Informe o nome da loja."));
    requireFits(QStringLiteral("Empresa"), QStringLiteral("emp_nome"), name.trimmed(), QStringLiteral("O nome da loja"));
    requireFits(QStringLiteral("Empresa"), QStringLiteral("emp_nome_banco"), storeDatabase.trimmed(),
                QStringLiteral("O caminho do banco da loja"));
    try {
        // Stores are matched by bare document, so a second store with the same CNPJ/CPF is refused
        // with a clear message instead of a key error.
        Query exists(t, QStringLiteral("select emp_id from Empresa where emp_cpf_cnpj = :cnpj"));
        exists.bind(QStringLiteral("cnpj"), doc).exec();
        if (exists.next()) throw AdminError(QStringLiteral("A loja %1 já está cadastrada no registro.").arg(doc));
        Query q(t, QStringLiteral("insert into Empresa (emp_cpf_cnpj, emp_nome, emp_nome_banco, emp_ativo) "
                                  "values (:emp_cpf_cnpj, :emp_nome, :emp_nome_banco, :emp_ativo)"),
                QStringLiteral("cadastro da loja"));
        // The name is trimmed and upper-cased; the database path is trimmed but keeps its case;
        // active is stored as 'S' or 'N'.
        q.bind(QStringLiteral("emp_cpf_cnpj"), doc)
            .bind(QStringLiteral("emp_nome"), name.trimmed().toUpper())
            .bind(QStringLiteral("emp_nome_banco"), storeDatabase.trimmed())
            .bind(QStringLiteral("emp_ativo"), QString::fromLatin1(active ? "S" : "N"))
            .exec();
    } catch (const DbError &e) {
        // This form writes in the caller's transaction, so a DbError is reported against that
        // transaction's database settings.
        failWithCause(QStringLiteral("Não foi possível cadastrar a loja"), e, t.database().settings());
    }
}

qint64 addUser(const ConnectionSettings &registry, const QString &cnpj, const QString &name, const QString &email,
               const QString &password, const QString &level)
{
    // Same wrapper as addStore's: its own transaction, committed only after the user is inserted,
    // and the new user's id returned.
    try {
        Database db(registry);
        Transaction t(db);
        const qint64 id = addUser(t, cnpj, name, email, password, level);
        t.commit();
        return id;
    } catch (const DbError &e) {
        failWithCause(QStringLiteral("Não foi possível cadastrar o usuário"), e, registry);
    }
}

qint64 addUser(Transaction &t, const QString &cnpj, const QString &name, const QString &email, const QString &password,
               const QString &level)
{
    const QString doc = bareDocument(cnpj);
    // The level is parsed before anything else, so an unknown level fails even when the store is
    // missing from the registry.
    const int levelNo = levelNumber(level);
    const QString user = name.trimmed();
    if (user.isEmpty()) throw AdminError(QStringLiteral("Informe o nome do usuário."));
    // the login checks the password trimmed: it is stored the same way
    const QString secret = password.trimmed();
    // The length is counted after trimming: "  abc12  " becomes "abc12", 5 characters, and is
    // refused.
    if (secret.size() < 6) throw AdminError(QStringLiteral("A senha precisa de pelo menos 6 caracteres."));
    requireFits(QStringLiteral("Empresa_Usuario"), QStringLiteral("tus_nome"), user, QStringLiteral("O nome do usuário"));
    requireFits(QStringLiteral("Empresa_Usuario"), QStringLiteral("tus_email"), email.trimmed(), QStringLiteral("O e-mail"));
    try {
        // The store must already be in the registry. Users point to it by its bare document, not
        // by emp_id.
        Query store(t, QStringLiteral("select emp_id from Empresa where emp_cpf_cnpj = :cnpj"));
        store.bind(QStringLiteral("cnpj"), doc).exec();
        if (!store.next()) throw AdminError(QStringLiteral("Loja %1 não cadastrada no registro.").arg(doc));
        // Duplicate names are checked within one store, on the trimmed name; the same user name in
        // two stores is allowed.
        Query dup(t, QStringLiteral("select tus_id from Empresa_Usuario where tus_cnpj_empresa = :cnpj and tus_nome = :nome"));
        dup.bind(QStringLiteral("cnpj"), doc).bind(QStringLiteral("nome"), user).exec();
        if (dup.next()) throw AdminError(QStringLiteral("O usuário %1 já existe nesta loja.").arg(user));
        // New users are created active ('S') and not logged in ('N'); only the hash of the trimmed
        // password is stored.
        Query q(t, QStringLiteral("insert into Empresa_Usuario (tus_cnpj_empresa, tus_nome, tus_email, tus_senha, tus_nivel, "
                                  "tus_ativo, tus_permissao, tus_logado) values (:tus_cnpj_empresa, :tus_nome, :tus_email, "
                                  ":tus_senha, :tus_nivel, 'S', :tus_permissao, 'N')"),
                QStringLiteral("cadastro do usuário"));
        // administrators need no permission string; the others start with every menu node closed
        q.bind(QStringLiteral("tus_cnpj_empresa"), doc)
            .bind(QStringLiteral("tus_nome"), user)
            .bind(QStringLiteral("tus_email"), email.trimmed().toLower())
            .bind(QStringLiteral("tus_senha"), data::hashPassword(secret))
            .bind(QStringLiteral("tus_nivel"), levelNo)
            .bind(QStringLiteral("tus_permissao"), levelNo == 1 ? QString(QLatin1String("")) : QString(48, u'0'))
            .exec();
        // The id of the Empresa_Usuario row just inserted, taken from this transaction's
        // connection.
        return t.lastInsertId();
    } catch (const DbError &e) {
        failWithCause(QStringLiteral("Não foi possível cadastrar o usuário"), e, t.database().settings());
    }
}

bool isVersionText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,2})?$"));
    return re.match(text).hasMatch() && text.toDouble() > 0;
}

// Examples: 1.52 passes, because 152.0000… lies within 1e-6 of 152. 1.525 still matches the
// two-place pattern once formatted, but it is half a hundredth off and is refused. NaN and
// infinity fail at the isfinite test before any formatting.
void publishVersion(const ConnectionSettings &registry, double version)
{
    // versions are compared in hundredths (1.52): anything else is a typing slip
    if (!std::isfinite(version) || !isVersionText(QString::number(version, 'f', 2)) ||
        std::abs(version * 100 - std::round(version * 100)) > 1e-6)
        throw AdminError(QStringLiteral("Versão inválida: use um número como 1.52."));
    try {
        Database db(registry);
        Transaction t(db);
        // The update sets the version on every row of Configuracao.
        Query upd(t, QStringLiteral("update Configuracao set tcf_versao_zol = :v"));
        upd.bind(QStringLiteral("v"), version).exec();
        // With no row to update, one is inserted, so after a commit the table always has a row
        // holding the version.
        if (upd.rowsAffected() == 0) {
            Query ins(t, QStringLiteral("insert into Configuracao (tcf_versao_zol) values (:v)"));
            ins.bind(QStringLiteral("v"), version).exec();
        }
        t.commit();
    } catch (const DbError &e) {
        failWithCause(QStringLiteral("Não foi possível publicar a versão"), e, registry);
    }
}

// ------------------------------------------------------------------ reference

int initReference(const ConnectionSettings &reference, const ConnectionSettings *store)
{
    // The cities are read before any database is touched, so a missing resource fails with nothing
    // created.
    const QList<City> cities = municipalities();
    // a new reference database appears only with its cities; an existing
    // one has them replaced in one transaction
    const bool created = createDatabaseWhole(
        reference, data::SchemaKind::Reference,
        [&](const ConnectionSettings &target) { loadCities(target, QStringLiteral("Cidade"), cities); },
        WhenExisting::Keep);
    try {
        // created is true when createDatabaseWhole built a new reference database, whose cities
        // were loaded inside it. When it is false the database already existed, Keep left it in
        // place, and its cities are replaced here.
        if (!created) loadCities(reference, QStringLiteral("Cidade"), cities);
    } catch (const DbError &e) {
        failWithCause(QStringLiteral("Não foi possível carregar as cidades em %1").arg(reference.database), e, reference);
    }
    try {
        // The store is optional; its table is named CIDADE. A failure is reported against the
        // store's own settings.
        if (store) loadCities(*store, QStringLiteral("CIDADE"), cities);
    } catch (const DbError &e) {
        failWithCause(QStringLiteral("Não foi possível carregar as cidades em %1").arg(store->database), e, *store);
    }
    // The number of cities read from the resource, the same count for every database loaded.
    return int(cities.size());
}

// ------------------------------------------------------------------ backup

namespace {

// The cause of a failed gbak in words, from what it printed.
QString backupFailureCause(const QString &output, const ConnectionSettings &store)
{
    // Case-insensitive substring test on gbak's combined output.
    const auto has = [&](const char *text) { return output.contains(QLatin1String(text), Qt::CaseInsensitive); };
    // A full disk or a file-size limit. gbak's request for another volume gets no input and ends,
    // and its output is recognised here.
    if (has("Done with volume") || has("No space left") || has("File too large") || has("Backup incomplete"))
        return QStringLiteral("o disco ficou cheio (ou o arquivo passou do tamanho permitido)");
    // A permission error is put down to the backup file only when the output does not mention the
    // database, since a denial there points at the store instead.
    if (has("Permission denied") && !has("database"))
        return QStringLiteral("sem permissão para gravar o arquivo de backup");
    // Anything else is read as a connection failure. When the resulting text begins with "Causa:
    // ", gbak's own output is returned in its place.
    const QString cause = data::connectionFailureCause(DbError(DbError::Kind::Connection, output), store);
    return cause.startsWith(QLatin1String("Causa: ")) ? output : cause;
}

} // namespace

void backupStore(const ConnectionSettings &store, const QString &file, bool overwrite, const BackupOptions &options)
{
    // An existing target file is refused unless overwrite is set, before any connection is made.
    if (QFileInfo::exists(file) && !overwrite)
        throw AdminError(QStringLiteral("O arquivo %1 já existe; use --sobrescrever para substituí-lo.").arg(file));
    // The folder of the target must already exist; it is never created here.
    const QFileInfo folder(QFileInfo(file).absolutePath());
    if (!folder.isDir()) throw AdminError(QStringLiteral("A pasta %1 não existe.").arg(folder.filePath()));
    // the store must open before gbak starts: a clear cause (in use, missing,
    // wrong password, server away) instead of gbak's own words
    try {
        // The probe connection goes out of scope when the try block ends, so it is closed before
        // gbak opens the store.
        Database probe(store);
        probe.open();
    } catch (const DbError &e) {
        failWithCause(QStringLiteral("Falha no backup de %1").arg(store.database), e, store);
    }
    // Leftover partial files from earlier runs are cleared before a new one is started.
    removeStalePartials(file);
    const QString partial = partialPath(file);
    FileInProgress guard(partial);
    {
        // owner-only from the first byte: the backup holds the whole store
        const int fd = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // errno is read into the message right away, before any other call can change it.
        if (fd < 0)
            throw AdminError(QStringLiteral("Não foi possível gravar na pasta %1: %2")
                                 .arg(folder.filePath(), QString::fromLocal8Bit(std::strerror(errno))));
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    // Started by name, so it is found through PATH; waitForStarted below tells when it is missing.
    QProcess gbak;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // the password travels in the environment, not on the command line
    env.insert(QStringLiteral("ISC_USER"), store.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), store.password);
    gbak.setProcessEnvironment(env);
    // Merged channels put gbak's errors and messages in one stream, which backupFailureCause
    // reads.
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    // no input: gbak's questions (a full disk asks for another volume) get an
    // end of file and it gives up instead of waiting for ever
    gbak.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec: umask 077 makes every file gbak creates owner-only.
    gbak.setChildProcessModifier([] {
        ::umask(077);
        // a file-size limit gives gbak an error to report, not a silent death
        ::signal(SIGXFSZ, SIG_IGN);
    });
    // -b takes a backup and -g skips garbage collection. gbak writes into the partial, not the
    // final file, so an interrupted run never leaves a half-written file under the real name.
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-g"), store.database, partial});
    // Ten seconds to start; a failure to start is reported as gbak not being found, and the empty
    // partial is removed.
    if (!gbak.waitForStarted(10000)) {
        QFile::remove(partial);
        throw AdminError(QStringLiteral("O programa gbak não foi encontrado."));
    }
    QByteArray output;
    qint64 lastSize = -1;
    QElapsedTimer still;
    still.start();
    bool stalled = false;
    // Polls every 500 ms: reads the output so the pipe does not fill up, and takes the partial's
    // size as the sign of progress.
    while (!gbak.waitForFinished(500)) {
        output += gbak.readAll();
        const qint64 size = QFileInfo(partial).size();
        // Any change in size restarts the stall clock and is reported to the progress callback.
        // lastSize starts at -1, so the first poll always counts as a change.
        if (size != lastSize) {
            lastSize = size;
            still.restart();
            if (options.progress) options.progress(size);
        } else if (options.stallSeconds > 0 && still.elapsed() > qint64(options.stallSeconds) * 1000) {
            stalled = true;
            gbak.kill();   // frees an embedded store at once
            gbak.waitForFinished(10000);
            break;
        }
    }
    // Picks up what gbak printed after the last poll.
    output += gbak.readAll();
    const QString text = QString::fromLocal8Bit(output).trimmed();
    // Three failures: stalled, ended abnormally (killed or crashed), or a non-zero exit code. In
    // each case the partial is removed and the existing target file is left untouched.
    if (stalled || gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0) {
        QFile::remove(partial);
        // The stall message names the configured seconds; an abnormal end is simply called
        // interrupted; only a normal non-zero exit is explained from gbak's output.
        const QString cause = stalled ? QStringLiteral("o gbak ficou %1 s sem gravar nada e foi interrompido")
                                            .arg(options.stallSeconds)
                                      : gbak.exitStatus() != QProcess::NormalExit
                                            ? QStringLiteral("o gbak foi interrompido")
                                            : backupFailureCause(text, store);
        throw AdminError(QStringLiteral("Falha no backup de %1: %2. O backup anterior não foi alterado.")
                             .arg(store.database, cause));
    }
    // Only after success is the partial made owner-only and published under the final name.
    makeOwnerOnly(partial);
    publishWhole(partial, file, true);
}

// ------------------------------------------------------------------ demo

namespace {

// Fills the demo store: sellers, customers, six vehicles each with a ficha in a different status
// plus their expenses, transfers, receipts and document history, three possessors, and a stock of
// 24 more vehicles. Each record commits in its own transaction, and generator values are drawn
// before each transaction opens.
void demoStoreRows(const ConnectionSettings &storeSettings)
{
    Database db(storeSettings);
    const QDate today = QDate::currentDate();

    // sellers
    struct Seller {
        const char *name, *login;
        int target;
    } sellers[] = {{"CARLOS ALBERTO SOUZA", "CARLOS", 8}, {"MARIANA LIMA", "MARIANA", 6}};
    QList<qint64> sellerIds;
    // sellerIds keeps the order of the sellers array; later rows use sellerIds[0] for the sold
    // demo ficha and sellerIds[i % 2] in the stock.
    for (const Seller &s : sellers) {
        const qint64 id = data::nextGeneratorValue(db, QStringLiteral("FUNCIONARIO_TFC_ID_GEN"));
        sellerIds << id;
        Transaction t(db);
        Query q(t, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_CARGO, TFC_ATIVO, TFC_META_VENDA, TFC_BONUS, "
                                  "TFC_COMISSAO, TFC_LOGIN, TFC_CIDADE, TFC_UF, TFC_DATA_ENTRADA) values (:id, :nome, 'VENDEDOR', "
                                  "'SIM', :meta, :bonus, '1', :login, 'SÃO JOSÉ DOS CAMPOS', 'SP', :entrada)"));
        q.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("nome"), QString::fromUtf8(s.name))
            .bind(QStringLiteral("meta"), s.target)
            .bind(QStringLiteral("bonus"), Money::fromUnits(500))
            .bind(QStringLiteral("login"), QString::fromUtf8(s.login))
            .bind(QStringLiteral("entrada"), today.addYears(-2))
            .exec();
        t.commit();
    }

    // customers: people and companies, several with a birthday this month
    // (one of them today), one foreign customer
    struct Customer {
        QString doc;
        const char *name, *kind, *record, *street, *district, *phone2, *profession, *foreignDoc;
        QDate birth;
    };
    const int month = today.month();
    // The order matters: later rows reach customers by index (k % 3, 1 and (i + 1) % 4). The first
    // birthday caps the day at 28 so the date is valid in every month, even on the 31st; the fifth
    // customer's birthday is today.
    const QList<Customer> customers = {
        {cpfWithCheckDigits(QStringLiteral("123456789")), "JOÃO DA SILVA", "FISICA", "CLIENTE", "RUA DAS ACÁCIAS",
         "JARDIM SATÉLITE", "12991234567", "COMERCIANTE", "", QDate(1980, month, std::min(today.day(), 28))},
        {cpfWithCheckDigits(QStringLiteral("987654321")), "MARIA D'ÁVILA SANTOS", "FISICA", "CLIENTE", "AVENIDA SÃO JOÃO",
         "CENTRO", "", "PROFESSOR", "", QDate(1975, 3, 5)},
        {cpfWithCheckDigits(QStringLiteral("111444777")), "PEDRO HENRIQUE OLIVEIRA", "FISICA", "CLIENTE", "RUA SETE DE SETEMBRO",
         "VILA ADYANA", "", "ENGENHEIRO", "", QDate(1992, 11, 20)},
        {cnpjWithCheckDigits(QStringLiteral("453128970001")), "AUTO PEÇAS PARAÍBA LTDA", "JURIDICA", "FORNECEDOR",
         "RODOVIA PRESIDENTE DUTRA", "EUGÊNIO DE MELO", "", "", "", QDate()},
        {cpfWithCheckDigits(QStringLiteral("258369147")), "ANA CAROLINA FERREIRA", "FISICA", "CLIENTE", "RUA PARAÍBUNA",
         "JARDIM AQUARIUS", "12988776655", "MÉDICO", "", QDate(1988, month, today.day())},
        {cpfWithCheckDigits(QStringLiteral("741852963")), "LUCIANA MARQUES", "FISICA", "CLIENTE", "RUA EUCLIDES MIRAGAIA",
         "CENTRO", "", "CONTADOR", "", QDate(1969, month, 1)},
        {cpfWithCheckDigits(QStringLiteral("369258147")), "ROBERTO KLEIN", "FISICA", "CLIENTE", "AVENIDA NELSON D'ÁVILA",
         "CENTRO", "", "ENGENHEIRO", "PASSAPORTE C4X829107", QDate(1971, month, 15)},
        {cnpjWithCheckDigits(QStringLiteral("271946580001")), "TRANSPORTADORA VALE DO SOL LTDA", "JURIDICA",
         "PRESTADOR DE SERVIÇO", "AVENIDA JOHN KENNEDY", "JARDIM DAS INDÚSTRIAS", "", "", "", QDate()},
        // a company opened since July 2026: its CNPJ has letters
        {demoCustomerCnpjWithLetters(), "NOVA FROTA LOCAÇÕES LTDA", "JURIDICA", "CLIENTE", "AVENIDA CASSIANO RICARDO",
         "JARDIM AQUARIUS", "12997001122", "", "", QDate()},
    };
    // One transaction per customer.
    for (const Customer &c : customers) {
        Transaction t(db);
        Query q(t, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_JURIDICA, TCT_CLAS_CLI, TCL_TIPO_CAD, TCL_NOME, "
                                  "TCL_DATA_NASC, TCL_CEP, TCL_LOGRADOURO, TCL_NUMERO, TCL_BAIRRO, TCL_CIDADE, TCL_UF, TCL_COD_UF, "
                                  "TCL_IBGE, TCL_FONE1, TCL_FONE2, TCL_DESCFONEA, TCL_EMAIL, TCL_ORIGEM, TCL_PROFISSAO, "
                                  "TCL_DOC_ESTRANGEIRO, TCL_DATA, TCL_ULTIMA_ATUAL) values (:doc, :tipo, 'CLIENTE A', :cadastro, "
                                  ":nome, :nasc, '12230000', :rua, :num, :bairro, 'SÃO JOSÉ DOS CAMPOS', 'SP', '35', '3549904', "
                                  "'(12)3921-0000', :fone2, 'COMERCIAL', :email, 'INTERNET', :profissao, :estrangeiro, :hoje, "
                                  ":hoje)"));
        // The house number is 100 plus the last two characters of the document, e.g. "12345678909"
        // gives 109; the e-mail uses the last four characters.
        q.bind(QStringLiteral("doc"), c.doc)
            .bind(QStringLiteral("tipo"), QString::fromUtf8(c.kind))
            .bind(QStringLiteral("cadastro"), QString::fromUtf8(c.record))
            .bind(QStringLiteral("nome"), QString::fromUtf8(c.name))
            .bind(QStringLiteral("nasc"), c.birth)
            .bind(QStringLiteral("rua"), QString::fromUtf8(c.street))
            .bind(QStringLiteral("num"), 100 + int(c.doc.right(2).toInt()))
            .bind(QStringLiteral("bairro"), QString::fromUtf8(c.district))
            .bind(QStringLiteral("fone2"), formatPhone(QString::fromUtf8(c.phone2)))
            .bind(QStringLiteral("email"), QStringLiteral("cliente%1@exemplo.com.br").arg(c.doc.right(4)))
            .bind(QStringLiteral("profissao"), QString::fromUtf8(c.profession))
            .bind(QStringLiteral("estrangeiro"), QString::fromUtf8(c.foreignDoc))
            .bind(QStringLiteral("hoje"), today)
            .exec();
        t.commit();
    }

    // vehicles and one ficha in every status
    struct Vehicle {
        const char *plate, *make, *model, *year, *color, *fuel, *ncm, *status;
        int buyCents, sellCents;
        QList<int> accessories;
    };
    // Six vehicles with six different ficha statuses; k counts them and picks their dates,
    // mileage, documents and extras.
    const Vehicle demoVehicles[] = {
        {"ABC1234", "VOLKSWAGEN", "GOL 1.0 MPI", "2019", "PRATA", "FLEX", "87032100", "LIBERADO", 3200000, 0, {3, 4, 17, 37, 38}},
        {"DEF5678", "CHEVROLET", "ONIX LT 1.0", "2020", "BRANCA", "FLEX", "87032100", "PREPARANDO", 4800000, 0,
         {1, 2, 4, 13, 17, 22, 31, 37, 38}},
        {"GHI9012", "FIAT", "ARGO DRIVE 1.3", "2021", "VERMELHA", "FLEX", "87032210", "RESERVADO", 5600000, 0,
         {1, 2, 4, 17, 22, 24, 34, 37, 38}},
        {"JKL3456", "TOYOTA", "COROLLA XEI 2.0", "2018", "PRETA", "FLEX", "87032310", "VENDIDO", 8500000, 9390000,
         {1, 2, 5, 8, 13, 14, 22, 26, 29, 30, 31, 34, 37, 38}},
        {"MNO7890", "HONDA", "CIVIC EXL 2.0", "2017", "CINZA", "FLEX", "87032310", "BAIXADO", 7000000, 0,
         {1, 2, 4, 8, 17, 22, 26, 30, 31, 35, 37, 38}},
        {"PQR1A23", "RENAULT", "SANDERO EXPRESSION", "2016", "AZUL", "FLEX", "87032210", "DEVOLVIDO", 2900000, 0, {4, 17}},
    };
    QStringList flagColumns;
    // One accessory column per entry of kAccessories, in its order; the same list feeds the
    // insert's columns, placeholders and binds.
    for (const vehicles::Accessory &a : vehicles::kAccessories) flagColumns << vehicles::accessoryColumn(a.number);
    int k = 0;
    for (const Vehicle &v : demoVehicles) {
        const QString plate = QString::fromLatin1(v.plate);
        const QString status = QString::fromLatin1(v.status);
        const qint64 ficha = data::nextFichaNumber(db);
        // k = 0 was bought 30 days ago and k = 5 105 days ago (30 + 15k).
        const QDate bought = today.addDays(-30 - 15 * k);
        vehicles::AccessoryFlags flags{};
        // Accessory numbers start at 1, so number n sets flags[n − 1].
        for (int n : v.accessories) flags[std::size_t(n - 1)] = true;
        Transaction t(db);
        // The template puts a ':' before %2, and join(", :") gives every later name its own colon:
        // columns "A, B" become placeholders ":A, :B". These match the names bound in the loop
        // below.
        Query car(t, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_MODELO_FIPE, TAT_ANO_FABRICACAO, "
                                    "TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_CHASSI, TAT_RENAVAN, TAT_NCM, TAT_KM, "
                                    "TAT_PRECO, TAT_MENSAGEM, TAT_DESC_ACES_NET, %1) values (:placa, :marca, :modelo, :modelo, :ano, "
                                    ":anomod, :cor, :comb, 'MANUAL', :chassi, :renavam, :ncm, :km, :preco, 'ÚNICO DONO', :acessorios, "
                                    ":%2)")
                                 .arg(flagColumns.join(QStringLiteral(", ")), flagColumns.join(QStringLiteral(", :"))));
        // Worked values for ABC1234 at k = 0: chassis "9BW1234ZZZ12345", RENAVAM "00120000000"
        // with k in its last four digits, model year 2020 (made + 1), and price 32 000.00 × 1.18 =
        // 37 760.00.
        car.bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("marca"), QString::fromLatin1(v.make))
            .bind(QStringLiteral("modelo"), QString::fromUtf8(v.model))
            .bind(QStringLiteral("ano"), QString::fromLatin1(v.year))
            .bind(QStringLiteral("anomod"), QString::number(QString::fromLatin1(v.year).toInt() + 1))
            .bind(QStringLiteral("cor"), QString::fromLatin1(v.color))
            .bind(QStringLiteral("comb"), QString::fromLatin1(v.fuel))
            .bind(QStringLiteral("chassi"), QStringLiteral("9BW%1").arg(plate.right(4) + QStringLiteral("ZZZ12345")).left(17))
            .bind(QStringLiteral("renavam"), QStringLiteral("0012345%1").arg(k, 4, 10, QLatin1Char('0')))
            .bind(QStringLiteral("ncm"), QString::fromLatin1(v.ncm))
            .bind(QStringLiteral("km"), QString::number(35000 + 7000 * k))
            .bind(QStringLiteral("preco"), Money::fromCents(v.buyCents).multipliedBy(1.18).roundedToCents())
            .bind(QStringLiteral("acessorios"), vehicles::accessoryDescription(flags));
        // Each accessory column gets '1' or '0' from the flags.
        for (const vehicles::Accessory &a : vehicles::kAccessories)
            car.bind(vehicles::accessoryColumn(a.number), QString::fromLatin1(flags[std::size_t(a.number - 1)] ? "1" : "0"));
        car.exec();
        // Only VENDIDO is sold. Every other status leaves the buyer, sale value, seller and sale
        // date null, and its manual and spare-key flags are 'F'.
        const bool sold = status == QLatin1String("VENDIDO");
        Query f(t, QStringLiteral(
                       "insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                       "TFA_RESERVA_FUNC, TFA_DATA_RESERVA, TFA_KM_COMPRA, TFA_POSSUI_NFE, TFA_CNPJ_CPF_VENDEDOR, TFA_VLR_COMPRA, "
                       "TFA_SALDO_COMPRA, TFA_DATA_COMPRA, TFA_HORA_COMPRA, TFA_FUNCIONARIO_COMPRA, TFA_MANUAL_ENTREGUE_COMPRA, "
                       "TFA_CHAVE_RESERVA_ENT_COMPRA, TFA_CPF_CHPJ_COMPRADOR, TFA_VLR_VENDA, TFA_SALDO_VENDA, TFA_ID_VENDEDOR, "
                       "TFA_DATA_VENDA, TFA_HORA_VENDA, TFA_FUNCIONARIO_VENDA, TFA_MANUAL_ENT_VENDA, TFA_CHAVE_RESERVA_ENT_VENDA, "
                       "TFA_TT_DESPESA, TFA_CREDITO_ICMS, TFA_DEBITO_ICMS) values (:id, 1, :placa, :status, 'VENDA', :reserva_func, "
                       ":reserva_data, :km, 'NÃO', :vendedor_doc, :compra, 0, :data_compra, '10:30', 'ADMIN', 'T', 'T', :comprador, "
                       ":venda, :saldo_venda, :id_vendedor, :data_venda, :hora_venda, :func_venda, :manual_venda, :chave_venda, "
                       "0, 0, 0)"));
        // Only RESERVADO gets a reserving login and a reservation date a week ahead. The seller
        // document cycles through the first three customers, and the sold ficha's buyer is
        // customers[1].
        f.bind(QStringLiteral("id"), ficha)
            .bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("status"), status)
            .bind(QStringLiteral("reserva_func"),
                  status == QLatin1String("RESERVADO") ? QVariant(QStringLiteral("MARIANA")) : QVariant())
            .bind(QStringLiteral("reserva_data"),
                  status == QLatin1String("RESERVADO") ? QVariant(today.addDays(7)) : QVariant())
            .bind(QStringLiteral("km"), QString::number(35000 + 7000 * k))
            .bind(QStringLiteral("vendedor_doc"), customers[k % 3].doc)
            .bind(QStringLiteral("compra"), Money::fromCents(v.buyCents))
            .bind(QStringLiteral("data_compra"), bought)
            .bind(QStringLiteral("comprador"), sold ? QVariant(customers[1].doc) : QVariant())
            .bind(QStringLiteral("venda"), sold ? QVariant::fromValue(Money::fromCents(v.sellCents)) : QVariant())
            .bind(QStringLiteral("saldo_venda"), sold ? QVariant::fromValue(Money::fromCents(0)) : QVariant())
            .bind(QStringLiteral("id_vendedor"), sold ? QVariant(sellerIds[0]) : QVariant())
            .bind(QStringLiteral("data_venda"), sold ? QVariant(today.addDays(-3)) : QVariant())
            .bind(QStringLiteral("hora_venda"), sold ? QVariant(QStringLiteral("15:45")) : QVariant())
            .bind(QStringLiteral("func_venda"), sold ? QVariant(QStringLiteral("CARLOS")) : QVariant())
            .bind(QStringLiteral("manual_venda"), QString::fromLatin1(sold ? "T" : "F"))
            .bind(QStringLiteral("chave_venda"), QString::fromLatin1(sold ? "T" : "F"))
            .exec();
        // The sold vehicle gets two history rows: its entry on the purchase date and its exit
        // three days ago.
        if (sold) {
            // the vehicle's history: how it came in and how it left
            Query h(t, QStringLiteral("insert into HISTORICO (THC_PLACA, THC_N_FICHA, THC_DATA, THC_ENTRADA_SAIDA, THC_DESCRICAO) "
                                      "values (:placa, :ficha, :data, :es, :desc)"));
            h.bind(QStringLiteral("placa"), plate)
                .bind(QStringLiteral("ficha"), ficha)
                .bind(QStringLiteral("data"), bought)
                .bind(QStringLiteral("es"), QStringLiteral("ENTRADA"))
                .bind(QStringLiteral("desc"), QStringLiteral("VEÍCULO RECEBIDO COMO PARTE DO PAGAMENTO NA FICHA %1.").arg(ficha))
                .exec();
            // The second exec rebinds only the date, direction and text; plate and ficha keep the
            // values bound for the entry row.
            h.bind(QStringLiteral("data"), today.addDays(-3))
                .bind(QStringLiteral("es"), QStringLiteral("SAIDA"))
                .bind(QStringLiteral("desc"), QStringLiteral("VEÍCULO VENDIDO A %1 NA FICHA %2.").arg(QString::fromUtf8(customers[1].name)).arg(ficha))
                .exec();
        }
        t.commit();

        // expenses, receipts and documents of the first fichas
        if (k < 4) {
            // The first four fichas (k < 4) get a cleaning of 350.00 and an oil change of 129.90.
            QList<Money> expenses = {Money::fromCents(35000), Money::fromCents(12990)};
            QStringList descriptions = {QStringLiteral("LAVAGEM E POLIMENTO"), QStringLiteral("TROCA DE ÓLEO E FILTROS")};
            // Only k = 3 is sold among the first four.
            if (sold) {
                // the sold car carries its estimated taxes and the ICMS credit of its entry invoice
                const Money purchase = Money::fromCents(v.buyCents), sale = Money::fromCents(v.sellCents);
                // The estimate uses the purchase, the 479.90 of expenses and the sale. The ICMS
                // credit goes in as a negative expense of 1.8 % of the purchase: 85 000.00 gives
                // −1 530.00, which lowers the ficha's total.
                expenses << vehicles::estimateCosts(purchase, expenses[0] + expenses[1], sale, false, today).totalTax.roundedToCents()
                         << -purchase.multipliedBy(0.1 * 0.18).roundedToCents();
                descriptions << vehicles::kTaxExpense << QStringLiteral("CREDITO DE ICMS");
            }
            // Each expense has its own id and transaction; recomputeExpenseTotal runs before each
            // commit so the ficha's total follows every row.
            for (int e = 0; e < expenses.size(); ++e) {
                const qint64 id = data::nextGeneratorValue(db, QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"));
                Transaction te(db);
                Query d(te, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                           "TDP_VALOR) values (:id, :ficha, :data, 'ADMIN', :desc, :valor)"));
                d.bind(QStringLiteral("id"), id)
                    .bind(QStringLiteral("ficha"), ficha)
                    .bind(QStringLiteral("data"), bought.addDays(2 + e))
                    .bind(QStringLiteral("desc"), descriptions[e])
                    .bind(QStringLiteral("valor"), expenses[e])
                    .exec();
                vehicles::recomputeExpenseTotal(te, int(ficha));
                te.commit();
            }

            // transfer lines on the first two fichas
            if (k < 2) {
                // The first two fichas get two transfer lines, one and two days after the
                // purchase.
                for (int n = 0; n < 2; ++n) {
                    const qint64 id = data::nextGeneratorValue(db, QStringLiteral("TRANSLADO_ID_GEN"));
                    Transaction tt(db);
                    Query q(tt, QStringLiteral("insert into TRANSLADO (ID, COD_FICHA, DATA_TRANS, DESCRICAO, FUNCIONARIO) "
                                               "values (:id, :ficha, :data, :desc, 'ADMIN')"));
                    q.bind(QStringLiteral("id"), id)
                        .bind(QStringLiteral("ficha"), ficha)
                        .bind(QStringLiteral("data"), bought.addDays(1 + n))
                        .bind(QStringLiteral("desc"), n == 0 ? QStringLiteral("RETIRADO NA CASA DO VENDEDOR E LEVADO À LOJA")
                                                             : QStringLiteral("LEVADO À VISTORIA DO DETRAN E DE VOLTA AO PÁTIO"))
                        .exec();
                    tt.commit();
                }
            }
            // one vehicle-tax payment, as "Lançar IPVA" posts it: the expense, the ficha's IPVA state, the total
            if (k == 2) {
                // Only k = 2 gets a 1 234.56 vehicle-tax expense, and the ficha's IPVA state and
                // expense total are set in the same transaction.
                const qint64 id = data::nextGeneratorValue(db, QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"));
                Transaction ti(db);
                Query d(ti, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                           "TDP_VALOR) values (:id, :ficha, :data, 'ADMIN', 'COTA UNICA COM DESCONTO', :valor)"));
                d.bind(QStringLiteral("id"), id)
                    .bind(QStringLiteral("ficha"), ficha)
                    .bind(QStringLiteral("data"), bought.addDays(4))
                    .bind(QStringLiteral("valor"), Money::fromCents(123456))
                    .exec();
                Query u(ti, QStringLiteral("update FICHA_AUTOMOVEL set TFA_IPVA = 'COTA UNICA COM DESCONTO' where TFA_ID = :ficha"));
                u.bind(QStringLiteral("ficha"), ficha).exec();
                vehicles::recomputeExpenseTotal(ti, int(ficha));
                ti.commit();
            }

            // Every one of the first four fichas gets a receipt and a document-history row. Only k
            // = 0's receipt and k = 1's document carry an alert, and the agenda date is five days
            // ahead.
            const qint64 recibo = data::nextGeneratorValue(db, QStringLiteral("RECIBO_TRC_ID_GEN"));
            const qint64 doc = data::nextGeneratorValue(db, QStringLiteral("HISTORICO_DOC_THD_ID_GEN"));
            Transaction tr(db);
            Query r(tr, QStringLiteral("insert into RECIBO (TRC_ID, TRC_N_FICHA, TRC_DATA, TRC_DESCRICAO, TRC_FUNCIONARIO, "
                                       "TRC_ALERTA) values (:id, :ficha, :data, :desc, 'ADMIN', :alerta)"));
            r.bind(QStringLiteral("id"), recibo)
                .bind(QStringLiteral("ficha"), ficha)
                .bind(QStringLiteral("data"), bought)
                .bind(QStringLiteral("desc"), QStringLiteral("RECIBO DE COMPRA DO VEÍCULO %1 ASSINADO PELO VENDEDOR.").arg(plate))
                .bind(QStringLiteral("alerta"), QString::fromLatin1(k == 0 ? "T" : "F"))
                .exec();
            Query h(tr, QStringLiteral("insert into HISTORICO_DOC (THD_ID, THD_N_FICHA, THD_PLACA, THD_FUNCIONARIO, THD_DATA, "
                                       "THD_ORDEM, THD_DESCRICAO, THD_ALERTA_DOC, THD_DATA_AGENDA) values (:id, :ficha, :placa, "
                                       "'ADMIN', :data, 1, :desc, :alerta, :agenda)"));
            h.bind(QStringLiteral("id"), doc)
                .bind(QStringLiteral("ficha"), ficha)
                .bind(QStringLiteral("placa"), plate)
                .bind(QStringLiteral("data"), bought)
                .bind(QStringLiteral("desc"), QStringLiteral("CRV RECEBIDO; AGUARDANDO TRANSFERÊNCIA NO DETRAN."))
                .bind(QStringLiteral("alerta"), QString::fromLatin1(k == 1 ? "T" : "F"))
                .bind(QStringLiteral("agenda"), today.addDays(5))
                .exec();
            tr.commit();
        }
        // k advances at the end of the loop, so everything above uses the current vehicle's index.
        ++k;
    }

    // possessors, and a stock with every group, status, possessor and period
    struct PossessorRow {
        const char *name, *street, *district, *cep, *cpf, *phone1, *phone2;
    } possessors[] = {
        {"JOSE CARLOS PEREIRA", "RUA VILAÇA, 120", "CENTRO", "12210000", "52998224725", "12987654321", "1239231100"},
        {"AUTO REPASSE VALE LTDA", "AV. ANDRÔMEDA, 1500", "JARDIM SATÉLITE", "12230000", "11144477735", "1239401200", ""},
        {"MARCOS D'ANGELO", "RUA EUCLIDES MIRAGAIA, 45", "CENTRO", "12245000", "39053344705", "1239225566", ""},
    };
    // One possessor per row, each with its own generator id and transaction.
    for (const PossessorRow &p : possessors) {
        const qint64 id = data::nextGeneratorValue(db, QStringLiteral("BAIEIRO_TBA_ID_GEN"));
        Transaction t(db);
        Query q(t, QStringLiteral("insert into BAIEIRO (TBA_ID, TBA_NOME, TBA_ENDERECO, TBA_BAIRRO, TBA_CIDADE, TBA_UF, TBA_CEP, "
                                  "TBA_CPF, TBA_FONE1, TBA_FONE2, TBA_DATA) values (:id, :nome, :endereco, :bairro, "
                                  "'SÃO JOSÉ DOS CAMPOS', 'SP', :cep, :cpf, :fone1, :fone2, :data)"));
        q.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("nome"), QString::fromUtf8(p.name))
            .bind(QStringLiteral("endereco"), QString::fromUtf8(p.street))
            .bind(QStringLiteral("bairro"), QString::fromUtf8(p.district))
            .bind(QStringLiteral("cep"), QString::fromLatin1(p.cep))
            .bind(QStringLiteral("cpf"), QString::fromLatin1(p.cpf))
            .bind(QStringLiteral("fone1"), QString::fromLatin1(p.phone1))
            .bind(QStringLiteral("fone2"), QString::fromLatin1(p.phone2))
            .bind(QStringLiteral("data"), today)
            .exec();
        t.commit();
    }
    struct Model {
        const char *make, *model, *colour, *gearbox;
    } models[] = {{"VOLKSWAGEN", "POLO HIGHLINE 1.0 TSI", "BRANCA", "AUTOMÁTICO"},
                  {"CHEVROLET", "TRACKER PREMIER 1.2", "CINZA", "AUTOMÁTICO"},
                  {"FIAT", "STRADA VOLCANO 1.3", "VERMELHA", "MANUAL"},
                  {"HYUNDAI", "HB20 COMFORT 1.0", "PRATA", "MANUAL"},
                  {"JEEP", "RENEGADE LONGITUDE 1.8", "PRETA", "AUTOMÁTICO"},
                  {"TOYOTA", "YARIS XL 1.5", "AZUL", "CVT"},
                  {"FORD", "KA SE 1.0", "BRANCA", "MANUAL"},
                  {"NISSAN", "KICKS SV 1.6", "PRATA", "CVT"}};
    // The three arrays have eight entries each, indexed by i % 8, so fichas i and i + 8 share
    // group, status and IPVA; a null IPVA entry leaves the column null.
    const char *groupNames[] = {"VENDA", "CONSIGNADO", "REPASSE", "VENDA", "LOCAÇÃO", "VENDA", "TEST-DRIVE", "VENDA"};
    const char *statusNames[] = {"LIBERADO", "LIBERADO", "PREPARANDO", "RESERVADO", "VENDIDO", "VENDIDO", "LIBERADO", "BAIXADO"};
    const char *ipva[] = {"COTA UNICA COM DESCONTO", nullptr, "PRIMEIRA PARCELA", "SEGUNDA PARCELA", "TERCEIRA PARCELA",
                          nullptr, "COTA UNICA SEM DESCONTO", nullptr};
    // 24 stock vehicles, so each of the eight models, groups and statuses appears three times.
    for (int i = 0; i < 24; ++i) {
        const Model &m = models[i % 8];
        // The plate is built from i: i = 0 gives "AQK1000" and i = 5 gives "FVK1185". The number
        // 1000 + 37i stays four digits, at most 1851.
        const QString plate = QStringLiteral("%1%2%3%4")
                                  .arg(QChar(u'A' + i % 26))
                                  .arg(QChar(u'Q' + i % 8))
                                  .arg(QChar(u'K' + i % 5))
                                  .arg(1000 + i * 37, 4, 10, QLatin1Char('0'));
        const QString status = QString::fromLatin1(statusNames[i % 8]);
        const bool sold = status == QLatin1String("VENDIDO");
        // Bought 10 + 13i days ago: i = 23 gives 309 days.
        const QDate bought = today.addDays(-(10 + i * 13));
        // Prices cycle with i % 9 from 38 000 to 74 000 in steps of 4 500, out of step with the i
        // % 8 cycles.
        const Money price = Money::fromUnits(38000 + 4500 * (i % 9));
        const qint64 ficha = data::nextFichaNumber(db);
        Transaction t(db);
        Query car(t, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_MODELO_FIPE, TAT_ANO_FABRICACAO, "
                                    "TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_RENAVAN, TAT_NCM, TAT_KM, TAT_PRECO, "
                                    "TAT_DESC_ACESSORIO) values (:placa, :marca, :modelo, :modelo, :ano, :anomod, :cor, 'FLEX', "
                                    ":cambio, :renavam, '87032310', :km, :preco, 'COMPLETO')"));
        car.bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("marca"), QString::fromLatin1(m.make))
            .bind(QStringLiteral("modelo"), QString::fromUtf8(m.model))
            .bind(QStringLiteral("ano"), QString::number(2016 + i % 8))
            .bind(QStringLiteral("anomod"), QString::number(2017 + i % 8))
            .bind(QStringLiteral("cor"), QString::fromLatin1(m.colour))
            .bind(QStringLiteral("cambio"), QString::fromUtf8(m.gearbox))
            .bind(QStringLiteral("renavam"), QStringLiteral("0098765%1").arg(i, 4, 10, QLatin1Char('0')))
            .bind(QStringLiteral("km"), QString::number(12000 + 3100 * i))
            .bind(QStringLiteral("preco"), price)
            .exec();
        Query f(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_COD_EMPRESA, TFA_PLACA, TFA_STATUS_FICHA, TFA_GRUPO, "
                                  "TFA_TUTOR, TFA_KM_COMPRA, TFA_POSSUI_NFE, TFA_CNPJ_CPF_VENDEDOR, TFA_VLR_COMPRA, TFA_SALDO_COMPRA, "
                                  "TFA_DATA_COMPRA, TFA_HORA_COMPRA, TFA_FUNCIONARIO_COMPRA, TFA_VLR_VENDA, TFA_SALDO_VENDA, "
                                  "TFA_ID_VENDEDOR, TFA_DATA_VENDA, TFA_CPF_CHPJ_COMPRADOR, TFA_TT_DESPESA, TFA_IPVA, TFA_LOCAL, "
                                  "TFA_MANUAL_ENTREGUE_COMPRA, TFA_CHAVE_RESERVA_ENT_COMPRA) values (:id, 1, :placa, :status, "
                                  ":grupo, :tutor, :km, :nfe, :vendedor, :compra, 0, :data, '09:15', 'ADMIN', :venda, :saldo, "
                                  ":id_vendedor, :data_venda, :comprador, 0, :ipva, :local, 'T', 'F')"));
        // The purchase is 86 % of the price (38 000 gives 32 680.00). Sold fichas are sold at the
        // price, with seller alternating and buyer customers[(i + 1) % 4]. NF-e is SIM on odd i,
        // the location is VITRINE when i % 4 is 0, and a possessor is set only when i % 3 is 0.
        f.bind(QStringLiteral("id"), ficha)
            .bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("status"), status)
            .bind(QStringLiteral("grupo"), QString::fromUtf8(groupNames[i % 8]))
            .bind(QStringLiteral("tutor"), i % 3 == 0 ? QVariant(QString::fromUtf8(possessors[i % 3 == 0 ? (i / 3) % 3 : 0].name))
                                                      : QVariant())
            .bind(QStringLiteral("km"), QString::number(12000 + 3100 * i))
            .bind(QStringLiteral("nfe"), QString::fromUtf8(i % 2 ? "SIM" : "NÃO"))
            .bind(QStringLiteral("vendedor"), customers[i % 3].doc)
            .bind(QStringLiteral("compra"), price.multipliedBy(0.86).roundedToCents())
            .bind(QStringLiteral("data"), bought)
            .bind(QStringLiteral("venda"), sold ? QVariant::fromValue(price) : QVariant())
            .bind(QStringLiteral("saldo"), sold ? QVariant::fromValue(Money()) : QVariant())
            .bind(QStringLiteral("id_vendedor"), sold ? QVariant(sellerIds[i % 2]) : QVariant())
            .bind(QStringLiteral("data_venda"), sold ? QVariant(bought.addDays(8 + i % 20)) : QVariant())
            .bind(QStringLiteral("comprador"), sold ? QVariant(customers[(i + 1) % 4].doc) : QVariant())
            .bind(QStringLiteral("ipva"), ipva[i % 8] ? QVariant(QString::fromLatin1(ipva[i % 8])) : QVariant())
            .bind(QStringLiteral("local"), QString::fromUtf8(i % 4 ? "PÁTIO" : "VITRINE"))
            .exec();
        t.commit();
    }
}


// The employees beyond the two sellers (a seller who left, an office
// assistant), everyone's address, and the purchase and sale details of the
// first sold ficha: remarks, delivery notes and how its purchase was paid.
void demoEmployeesAndDeals(const ConnectionSettings &storeSettings)
{
    Database db(storeSettings);
    const QDate today = QDate::currentDate();
    struct Staff {
        const char *name, *role, *active, *login;
        int yearsIn;
    } staff[] = {{"RODRIGO ALVES PEREIRA", "VENDEDOR", "NÃO", "RODRIGO", 4},
                 {"PATRÍCIA GOMES SILVEIRA", "AUXILIAR ADMINISTRATIVO", "SIM", "PATRICIA", 1}};
    for (const Staff &p : staff) {
        const qint64 id = data::nextGeneratorValue(db, QStringLiteral("FUNCIONARIO_TFC_ID_GEN"));
        Transaction t(db);
        Query q(t, QStringLiteral("insert into FUNCIONARIO (TFC_ID, TFC_NOME, TFC_CARGO, TFC_ATIVO, TFC_LOGIN, TFC_DATA_ENTRADA, "
                                  "TFC_DATA_SAIDA) values (:id, :nome, :cargo, :ativo, :login, :entrada, :saida)"));
        // An employee counts as having left when active is anything but "SIM"; that employee gets
        // an exit date five months back, the others null.
        const bool left = QString::fromUtf8(p.active) != QLatin1String("SIM");
        q.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("nome"), QString::fromUtf8(p.name))
            .bind(QStringLiteral("cargo"), QString::fromUtf8(p.role))
            .bind(QStringLiteral("ativo"), QString::fromUtf8(p.active))
            .bind(QStringLiteral("login"), QString::fromUtf8(p.login))
            .bind(QStringLiteral("entrada"), today.addYears(-p.yearsIn))
            .bind(QStringLiteral("saida"), left ? QVariant(today.addMonths(-5)) : QVariant())
            .exec();
        t.commit();
    }
    {
        // every employee with a full address, documents and phones
        Transaction t(db);
        // Every employee is updated, including the sellers from demoStoreRows, in TFC_ID order; n
        // follows that order.
        Query all(t, QStringLiteral("select TFC_ID from FUNCIONARIO order by TFC_ID"));
        all.exec();
        QList<qint64> ids;
        while (all.next()) ids << all.integer(QStringLiteral("TFC_ID"));
        const char *streets[] = {"RUA DOM PEDRO II", "AVENIDA SÃO JOÃO", "RUA VILAÇA", "RUA SIQUEIRA CAMPOS"};
        const char *districts[] = {"CENTRO", "JARDIM ESPLANADA", "VILA EMA", "JARDIM AMÉRICA"};
        int n = 0;
        for (qint64 id : ids) {
            Query u(t, QStringLiteral("update FUNCIONARIO set TFC_LOGRADOURO = :rua, TFC_NUMERO = :num, TFC_COMPLEMENTO = :comp, "
                                      "TFC_BAIRRO = :bairro, TFC_CIDADE = 'SÃO JOSÉ DOS CAMPOS', TFC_UF = 'SP', TFC_CEP = :cep, "
                                      "TFC_FONE1 = :fone, TFC_CPF = :cpf, TFC_RG = :rg where TFC_ID = :id"));
            // For the n-th employee, street and district cycle through four entries, and only odd
            // n gets an apartment. The CEP is "122", then 10 + 7n in two digits, then "000": n = 0
            // gives 12210000 and n = 3 gives 12231000. The CPF is 321654980 + n with its check
            // digits.
            u.bind(QStringLiteral("rua"), QString::fromUtf8(streets[n % 4]))
                .bind(QStringLiteral("num"), QString::number(120 + 35 * n))
                .bind(QStringLiteral("comp"), n % 2 ? QStringLiteral("APTO %1").arg(11 + n) : QString())
                .bind(QStringLiteral("bairro"), QString::fromUtf8(districts[n % 4]))
                .bind(QStringLiteral("cep"), QStringLiteral("122%1").arg(10 + n * 7, 2, 10, QLatin1Char('0')) + QStringLiteral("000"))
                .bind(QStringLiteral("fone"), formatPhone(QStringLiteral("129%1").arg(81234560 + n)))
                .bind(QStringLiteral("cpf"), cpfWithCheckDigits(QStringLiteral("%1").arg(321654980 + n)))
                .bind(QStringLiteral("rg"), QStringLiteral("%1").arg(234567890 + n * 11))
                .bind(QStringLiteral("id"), id)
                .exec();
            ++n;
        }
        t.commit();
    }
    Transaction t(db);
    // The first sold ficha is the one with the lowest TFA_ID.
    Query sold(t, QStringLiteral("select TFA_ID, TFA_PLACA, TFA_VLR_COMPRA, TFA_DATA_COMPRA from FICHA_AUTOMOVEL where "
                                 "TFA_STATUS_FICHA = 'VENDIDO' order by TFA_ID"));
    sold.exec();
    // Without a sold ficha the read transaction is committed and nothing more is written.
    if (!sold.next()) {
        t.commit();
        return;
    }
    const qint64 ficha = sold.integer(QStringLiteral("TFA_ID"));
    const QString plate = sold.text(QStringLiteral("TFA_PLACA")).trimmed();
    const Money price = sold.money(QStringLiteral("TFA_VLR_COMPRA"));
    const QDate bought = sold.date(QStringLiteral("TFA_DATA_COMPRA"));
    // The values are read and this transaction committed before the update opens its own.
    t.commit();
    {
        Transaction tu(db);
        // TFA_KM_VENDA is copied from TFA_KM_COMPRA inside the SQL, so the sale mileage equals the
        // purchase mileage.
        Query u(tu, QStringLiteral(
                        "update FICHA_AUTOMOVEL set TFA_OBS = :obs, TFA_OBS_MANUAL_COMPRA = 'NO PORTA-LUVAS', "
                        "TFA_OBS_CHAVE_RESERVA_COMPRA = 'COM O VENDEDOR', TFA_DPVAT_COMPRA = 'PAGO', TFA_LICENCIAMENTO_COMPRA = "
                        "'EM DIA', TFA_IPVA_COMPRA = 'QUITADO', TFA_OBS_SALDO = 'QUITADO', TFA_OBS_VENDA = :obsvenda, "
                        "TFA_OBS_MANUAL_VENDA = 'ENTREGUE AO CLIENTE', TFA_OBS_CHAVE_RESERVA_VENDA = 'ENTREGUE AO CLIENTE', "
                        "TFA_DPVAT_VENDA = 'PAGO', TFA_LICENCIAMENTO_VENDA = 'EM DIA', TFA_IPVA_VENDA = 'QUITADO', TFA_KM_VENDA = "
                        "TFA_KM_COMPRA, TFA_OBS_SALDO_VENDA = 'QUITADO' where TFA_ID = :id"));
        u.bind(QStringLiteral("obs"), QStringLiteral("VEÍCULO REVISADO NA CONCESSIONÁRIA, PNEUS NOVOS. PEQUENO RISCO NA PORTA "
                                                     "TRASEIRA ESQUERDA, VISTORIA CAUTELAR APROVADA."))
            .bind(QStringLiteral("obsvenda"), QStringLiteral("CLIENTE LEVOU COM TANQUE CHEIO E TAPETES NOVOS; PRIMEIRA REVISÃO "
                                                             "GRÁTIS NA OFICINA PARCEIRA."))
            .bind(QStringLiteral("id"), ficha)
            .exec();
        tu.commit();
    }
    // how the purchase was paid: a transfer and the rest in cash
    const Money transfer = price.multipliedBy(0.7).roundedToCents();
    const struct {
        const char *kind, *description;
        Money value;
    } payments[] = {{"TRANSFERÊNCIA", "TRANSFERÊNCIA BANCO DO BRASIL AG 1234 CC 56789-0", transfer},
                    {"DINHEIRO", "DINHEIRO NO ATO DA COMPRA", price - transfer}};
    // Each payment has its own generator id and transaction, both on the ficha's date of purchase.
    for (const auto &p : payments) {
        const qint64 id = data::nextGeneratorValue(db, QStringLiteral("FORMA_PAGTO_TFP_ID_GEN"));
        Transaction tp(db);
        Query q(tp, QStringLiteral("insert into FORMA_PAGTO (TFP_ID, TFP_N_FICHA, TFP_PLACA, TFP_TIPO_PGTO, TFP_DESCRICAO_PGTO, "
                                   "TFP_VLRPGTO, TFP_DATA, TFP_STATUS) values (:id, :ficha, :placa, :tipo, :desc, :valor, :data, "
                                   "'PAGO')"));
        q.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("ficha"), ficha)
            .bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("tipo"), QString::fromUtf8(p.kind))
            .bind(QStringLiteral("desc"), QString::fromUtf8(p.description))
            .bind(QStringLiteral("valor"), p.value)
            .bind(QStringLiteral("data"), bought)
            .exec();
        tp.commit();
    }
}

// Counts the rows of a table whose name is formatted into the SQL; it returns 0 if no row comes
// back.
qint64 rowCount(Database &db, const QString &table)
{
    Transaction t(db);
    Query q(t, QStringLiteral("select count(*) as N from %1").arg(table));
    q.exec();
    const qint64 n = q.next() ? q.integer(QStringLiteral("N")) : 0;
    t.commit();
    return n;
}

// A made-up picture of the vehicle for the web catalogue (400 × 300 JPEG):
// a silver car against a sky of the side's own colour, or the interior and
// engine drawn in a few shapes.
QByteArray demoPicture(int side)
{
    // side is the index in demoRegistryRows' photo list: 0 right, 1 left, 2 front, 3 back, 4 back
    // seat, 5 front seat, 6 dashboard, 7 engine.
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    // The sky's hue is side × 40 degrees: side 0 is 0, side 3 is 120 and side 7 is 280, at
    // saturation 90 and value 250, fading to light grey.
    sky.setColorAt(0, QColor::fromHsv((side * 40) % 360, 90, 250));
    sky.setColorAt(1, QColor(235, 235, 235));
    p.fillRect(image.rect(), sky);
    // A road strip across the bottom 80 pixels, under the car sides and ends.
    p.fillRect(QRect(0, 220, 400, 80), QColor(90, 90, 90));
    const QColor silver(192, 196, 204);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    if (side < 2) {   // right and left sides
        p.save();
        // The left side mirrors the right: the transform maps x to 400 − x, so the same shapes
        // face the other way.
        if (side == 1) p.setTransform(QTransform(-1, 0, 0, 1, 400, 0));
        p.setBrush(silver);
        p.drawRoundedRect(QRectF(40, 140, 320, 70), 25, 25);
        p.drawPolygon(QPolygonF({QPointF(110, 142), QPointF(150, 90), QPointF(270, 90), QPointF(310, 142)}));
        p.setBrush(QColor(150, 190, 220));
        p.drawPolygon(QPolygonF({QPointF(125, 138), QPointF(157, 98), QPointF(205, 98), QPointF(205, 138)}));
        p.drawPolygon(QPolygonF({QPointF(215, 138), QPointF(215, 98), QPointF(265, 98), QPointF(295, 138)}));
        p.setBrush(QColor(30, 30, 30));
        p.drawEllipse(QPointF(110, 210), 30, 30);
        p.drawEllipse(QPointF(290, 210), 30, 30);
        p.restore();
    } else if (side < 4) {   // front and back
        p.setBrush(silver);
        p.drawRoundedRect(QRectF(80, 120, 240, 100), 20, 20);
        p.setBrush(QColor(150, 190, 220));
        p.drawRect(QRectF(115, 80, 170, 45));
        // Side 2 (front) has pale headlights and side 3 (back) red lights.
        p.setBrush(side == 2 ? QColor(255, 250, 200) : QColor(200, 30, 30));
        p.drawEllipse(QPointF(115, 160), 18, 12);
        p.drawEllipse(QPointF(285, 160), 18, 12);
        p.setBrush(QColor(30, 30, 30));
        p.drawRect(QRectF(95, 220, 30, 25));
        p.drawRect(QRectF(275, 220, 30, 25));
    } else if (side < 6) {   // back and front seats
        // Interiors paint over the sky and road with a plain background.
        p.fillRect(image.rect(), QColor(70, 60, 55));
        p.setBrush(QColor(40, 40, 45));
        // Side 4 has three seats 100 wide at x 45, 155 and 265; side 5 has two 130 wide at x 60
        // and 210, each with a headrest on top.
        for (int i = 0; i < (side == 4 ? 3 : 2); ++i) {
            const qreal w = side == 4 ? 100 : 130;
            const qreal x = side == 4 ? 45 + i * 110 : 60 + i * 150;
            p.drawRoundedRect(QRectF(x, 60, w, 150), 15, 15);
            p.drawRoundedRect(QRectF(x + w / 4, 25, w / 2, 40), 10, 10);
        }
    } else if (side == 6) {   // dashboard
        p.fillRect(image.rect(), QColor(35, 35, 40));
        p.setBrush(QColor(20, 20, 20));
        p.drawEllipse(QPointF(140, 140), 55, 55);
        p.drawEllipse(QPointF(260, 140), 55, 55);
        p.setPen(QPen(QColor(255, 120, 0), 4));
        // Two gauge needles in the dashboard's dials.
        p.drawLine(QPointF(140, 140), QPointF(170, 105));
        p.drawLine(QPointF(260, 140), QPointF(230, 100));
    } else {   // engine
        p.fillRect(image.rect(), QColor(55, 55, 60));
        p.setBrush(QColor(120, 120, 125));
        p.drawRoundedRect(QRectF(100, 80, 200, 130), 10, 10);
        p.setBrush(QColor(180, 40, 40));
        for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(135 + i * 43, 110), 12, 12);
        p.setBrush(QColor(30, 30, 30));
        p.drawRect(QRectF(40, 60, 45, 80));
    }
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG at quality 85 into memory; if encoding fails, an AdminError is thrown instead of an
    // empty picture.
    if (!image.save(&buffer, "JPG", 85)) throw AdminError(QStringLiteral("Não foi possível gerar as imagens de demonstração."));
    return jpeg;
}

// The registry's demo rows: the FIPE price tables and the NCM codes of
// passenger cars (only into empty tables: a registry with real tables keeps
// them), and one vehicle of the demo store posted to the web catalogue with
// its pictures.
void demoRegistryRows(const ConnectionSettings &registry, const ConnectionSettings &storeSettings, const QString &cnpj,
                      const QString &email)
{
    // Each table group is counted and filled on the registry connection; the catalogue vehicle is
    // read from the store.
    Database db(registry);
    // The FIPE tables are filled only when fp_marca is empty; fp_modelo and fp_ano are filled
    // along with it and are not checked on their own.
    if (rowCount(db, QStringLiteral("fp_marca")) == 0) {
        struct Model {
            int make;
            const char *name, *code;
            int newCents;
        } const models[] = {
            {1, "ONIX LT 1.0", "004481-1", 8390000},      {1, "TRACKER LT 1.0 TURBO", "004489-7", 12690000},
            {2, "ARGO DRIVE 1.3", "001491-2", 8590000},   {2, "MOBI LIKE 1.0", "001482-3", 6790000},
            {3, "CIVIC EXL 2.0", "014094-2", 14990000},   {3, "CITY EX 1.5", "014099-3", 10990000},
            {4, "SANDERO EXPRESSION", "025262-7", 6990000}, {4, "KWID ZEN 1.0", "025269-4", 6290000},
            {5, "COROLLA XEI 2.0", "002120-9", 15490000}, {5, "YARIS XL 1.5", "002137-3", 9990000},
            {6, "GOL 1.0 MPI", "005340-6", 6590000},      {6, "POLO 1.0 TSI", "005443-7", 9490000},
            {6, "T-CROSS 200 TSI", "005480-1", 12790000},
        };
        const char *makes[] = {"CHEVROLET", "FIAT", "HONDA", "RENAULT", "TOYOTA", "VOLKSWAGEN"};
        Transaction t(db);
        Query m(t, QStringLiteral("insert into fp_marca (codigo_marca, marca) values (:codigo, :marca)"));
        // Make codes 1 to 6 follow the makes array, which is the make number each model row refers
        // to.
        for (int i = 0; i < 6; ++i)
            m.bind(QStringLiteral("codigo"), i + 1).bind(QStringLiteral("marca"), QString::fromLatin1(makes[i])).exec();
        Query md(t, QStringLiteral("insert into fp_modelo (codigo_modelo, codigo_marca, modelo, codigo_fipe) values (:codigo, "
                                   ":marca, :modelo, :fipe)"));
        Query a(t, QStringLiteral("insert into fp_ano (codigo_modelo, ano, combustivel, valor) values (:codigo, :ano, 'FLEX', "
                                  ":valor)"));
        // Model codes run from 101 to 113 in the order of models.
        int code = 100;
        for (const Model &mo : models) {
            ++code;
            md.bind(QStringLiteral("codigo"), code)
                .bind(QStringLiteral("marca"), mo.make)
                .bind(QStringLiteral("modelo"), QString::fromLatin1(mo.name))
                .bind(QStringLiteral("fipe"), QString::fromLatin1(mo.code))
                .exec();
            // about 8% a year less, model years 2015 to 2024
            for (int year = 2015; year <= 2024; ++year) {
                // Loses 8 % per year below 2024: a 65 900.00 car is worth 60 628.00 in 2023 and
                // about 31 115 in 2015 (0.92⁹ ≈ 0.472).
                const double factor = std::pow(0.92, 2024 - year);
                a.bind(QStringLiteral("codigo"), code)
                    .bind(QStringLiteral("ano"), QString::number(year))
                    .bind(QStringLiteral("valor"), Money::fromCents(mo.newCents).multipliedBy(factor).roundedToCents())
                    .exec();
            }
        }
        t.commit();
    }
    // The NCM codes are inserted only into an empty table.
    if (rowCount(db, QStringLiteral("NCM")) == 0) {
        const char *ncm[][2] = {
            {"87032100", "AUTOMÓVEIS COM MOTOR A PISTÃO DE IGNIÇÃO POR CENTELHA, DE CILINDRADA NÃO SUPERIOR A 1.000 CM3"},
            {"87032210", "AUTOMÓVEIS, IGNIÇÃO POR CENTELHA, CILINDRADA SUPERIOR A 1.000 CM3 E NÃO SUPERIOR A 1.500 CM3, ATÉ 6 "
                         "PASSAGEIROS, INCLUINDO O CONDUTOR"},
            {"87032290", "AUTOMÓVEIS, IGNIÇÃO POR CENTELHA, CILINDRADA SUPERIOR A 1.000 CM3 E NÃO SUPERIOR A 1.500 CM3, OUTROS"},
            {"87032310", "AUTOMÓVEIS, IGNIÇÃO POR CENTELHA, CILINDRADA SUPERIOR A 1.500 CM3 E NÃO SUPERIOR A 3.000 CM3, ATÉ 6 "
                         "PASSAGEIROS, INCLUINDO O CONDUTOR"},
            {"87032390", "AUTOMÓVEIS, IGNIÇÃO POR CENTELHA, CILINDRADA SUPERIOR A 1.500 CM3 E NÃO SUPERIOR A 3.000 CM3, OUTROS"},
            {"87032410", "AUTOMÓVEIS, IGNIÇÃO POR CENTELHA, CILINDRADA SUPERIOR A 3.000 CM3, ATÉ 6 PASSAGEIROS, INCLUINDO O CONDUTOR"},
            {"87032490", "AUTOMÓVEIS, IGNIÇÃO POR CENTELHA, CILINDRADA SUPERIOR A 3.000 CM3, OUTROS"},
            {"87033110", "AUTOMÓVEIS A DIESEL, CILINDRADA NÃO SUPERIOR A 1.500 CM3, ATÉ 6 PASSAGEIROS, INCLUINDO O CONDUTOR"},
            {"87033210", "AUTOMÓVEIS A DIESEL, CILINDRADA SUPERIOR A 1.500 CM3 E NÃO SUPERIOR A 2.500 CM3, ATÉ 6 PASSAGEIROS, "
                         "INCLUINDO O CONDUTOR"},
            {"87033310", "AUTOMÓVEIS A DIESEL, CILINDRADA SUPERIOR A 2.500 CM3, ATÉ 6 PASSAGEIROS, INCLUINDO O CONDUTOR"},
            {"87038000", "AUTOMÓVEIS EQUIPADOS APENAS COM MOTOR ELÉTRICO PARA PROPULSÃO"},
        };
        Transaction t(db);
        Query q(t, QStringLiteral("insert into NCM (TMC_CODIGO, TMC_DESCRICAO) values (:codigo, :descricao)"));
        for (const auto &row : ncm)
            q.bind(QStringLiteral("codigo"), QString::fromLatin1(row[0])).bind(QStringLiteral("descricao"), QString::fromUtf8(row[1])).exec();
        t.commit();
    }

    // the first demo vehicle on the store's web catalogue, with its eight pictures
    const QString plate = QStringLiteral("ABC1234");
    // The text columns copied from the store's AUTOMOVEL row, trimmed, to the catalogue row.
    const QStringList text = {QStringLiteral("TAT_MARCA"), QStringLiteral("TAT_MODELO"), QStringLiteral("TAT_ANO_FABRICACAO"),
                              QStringLiteral("TAT_ANO_MODELO"), QStringLiteral("TAT_COR"), QStringLiteral("TAT_COMBUSTIVEL"),
                              QStringLiteral("TAT_KM"), QStringLiteral("TAT_CHASSI"), QStringLiteral("TAT_RENAVAN"),
                              QStringLiteral("TAT_NCM"), QStringLiteral("TAT_CAMBIO"), QStringLiteral("TAT_MENSAGEM"),
                              QStringLiteral("TAT_DESC_ACES_NET"), QStringLiteral("TAT_DESC_ACESSORIO"),
                              QStringLiteral("TAT_MODELO_FIPE")};
    QStringList flags;
    for (const vehicles::Accessory &a : vehicles::kAccessories) flags << vehicles::accessoryColumn(a.number);
    const QStringList photos = {QStringLiteral("TAT_FOTO_DIREITA"), QStringLiteral("TAT_FOTO_ESQUERDA"),
                                QStringLiteral("TAT_FOTO_FRENTE"),  QStringLiteral("TAT_FOTO_TRASEIRA"),
                                QStringLiteral("TAT_FOTO_BANCOT"),  QStringLiteral("TAT_FOTO_BANCOD"),
                                QStringLiteral("TAT_FOTO_PAINEL"),  QStringLiteral("TAT_FOTO_MOTOR")};
    QVariantMap values;
    {
        Database store(storeSettings);
        Transaction t(store);
        // A separate store connection, closed at the end of the block before the registry insert.
        Query q(t, QStringLiteral("select %1, %2, TAT_PRECO from AUTOMOVEL where TAT_PLACA = :placa")
                       .arg(text.join(QStringLiteral(", ")), flags.join(QStringLiteral(", "))));
        q.bind(QStringLiteral("placa"), plate).exec();
        // The catalogue row needs demoStoreRows' first vehicle; without it, this throws.
        if (!q.next()) throw AdminError(QStringLiteral("Veículo de demonstração %1 não encontrado.").arg(plate));
        for (const QString &c : text + flags) values[c] = q.text(c).trimmed();
        values[QStringLiteral("TAT_PRECO")] = QVariant::fromValue(q.money(QStringLiteral("TAT_PRECO")));
        t.commit();
    }
    // Picture i goes to photos[i], so column order and drawing side agree.
    for (int i = 0; i < photos.size(); ++i) values[photos[i]] = demoPicture(i);
    values[QStringLiteral("TAT_CNPJ_CPF")] = cnpj;
    values[QStringLiteral("TAT_PLACA")] = plate;
    values[QStringLiteral("TAT_EMAIL")] = email;
    values[QStringLiteral("TAT_EXIBIR")] = QStringLiteral("S");
    // keys() of a QVariantMap come sorted, and both the column list and the placeholders are built
    // from this one list, so every ":name" lines up with its column.
    const QStringList columns = values.keys();
    Transaction t(db);
    Query ins(t, QStringLiteral("insert into Site_Veiculos (%1) values (:%2)")
                     .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))));
    for (const QString &c : columns) ins.bind(c, values[c]);
    ins.exec();
    t.commit();
}

// The demo store's accounts payable: the lookups and six payables, paid,
// open, due today, paid by cheque, one with its items equal to its total
// and one posted as an expense of the first demo ficha.
void demoPayables(const ConnectionSettings &registry, const ConnectionSettings &storeSettings, const QString &cnpj)
{
    const QDate today = QDate::currentDate();
    Database db(registry);
    Transaction t(db);
    // insert ignore skips rows the table refuses as duplicates instead of failing, so lookups left
    // by an earlier demo do not stop this one.
    for (const char *account : {"ALUGUEL", "DESPESAS GERAIS", "VEÍCULOS"}) {
        Query q(t, QStringLiteral("insert ignore into Contas_Conta (tcc_cnpj_empresa, tcc_decricao) values (:c, :v)"));
        q.bind(QStringLiteral("c"), cnpj).bind(QStringLiteral("v"), QString::fromUtf8(account)).exec();
    }
    for (const char *category : {"DOCUMENTAÇÃO", "IMÓVEL", "OFICINA", "SERVIÇOS"}) {
        Query q(t, QStringLiteral("insert ignore into Contas_Categoria (tcc_categoria) values (:v)"));
        q.bind(QStringLiteral("v"), QString::fromUtf8(category)).exec();
    }
    for (const char *creditor : {"AUTO PEÇAS D'ÁVILA", "DESPACHANTE SÃO JOSÉ", "ENERGIA VALE DO SOL", "IMOBILIÁRIA CENTRAL",
                                 "PNEUS PARAÍBA LTDA", "POSTO ANDRÔMEDA"}) {
        Query q(t, QStringLiteral("insert ignore into Contas_Credor (tcc_cnpj_empresa, tcc_credor) values (:c, :v)"));
        q.bind(QStringLiteral("c"), cnpj).bind(QStringLiteral("v"), QString::fromUtf8(creditor)).exec();
    }

    // the first demo ficha takes the parts bill as an expense
    qint64 ficha = 0;
    {
        Database store(storeSettings);
        Transaction st(store);
        // The ficha of the first demo vehicle; ficha stays 0 when there is none, and then no
        // payable is linked and no expense is posted.
        Query f(st, QStringLiteral("select TFA_ID from FICHA_AUTOMOVEL where TFA_PLACA = 'ABC1234'"));
        f.exec();
        if (f.next()) ficha = f.integer(QStringLiteral("TFA_ID"));
        st.commit();
    }

    struct Installment {
        int dueOffset;                 // days from today
        std::int64_t cents;
        int paidOffset;                // days from today; 1 = open
        const char *method, *bank, *agency, *account;
        int document;
    };
    struct Payable {
        const char *account, *category, *creditor, *title;
        int issueOffset;
        std::int64_t cents;
        bool posted;
        QList<Installment> installments;
    };
    // Installments add up to their payables: the rent of 4 500.00 is three of 1 500.00; the parts
    // bill of 100.00 is 33.33 + 33.33 + 33.34.
    const QList<Payable> payables = {
        {"ALUGUEL", "IMÓVEL", "IMOBILIÁRIA CENTRAL", "BOLETO", -40, 450000, false,
         {{-30, 150000, -31, "CHEQUE", "341", "0912", "45120-3", 850}, {0, 150000, 1, "", "", "", "", 0},
          {30, 150000, 1, "", "", "", "", 0}}},
        {"VEÍCULOS", "OFICINA", "AUTO PEÇAS D'ÁVILA", "NOTA", -20, 10000, true,
         {{-10, 3333, -10, "DINHEIRO", "", "", "", 0}, {20, 3333, 1, "", "", "", "", 0}, {50, 3334, 1, "", "", "", "", 0}}},
        {"DESPESAS GERAIS", "SERVIÇOS", "ENERGIA VALE DO SOL", "BOLETO", -12, 38790, false, {{0, 38790, 1, "", "", "", "", 0}}},
        {"VEÍCULOS", "DOCUMENTAÇÃO", "DESPACHANTE SÃO JOSÉ", "NOTA", -25, 18000, false,
         {{-15, 18000, -16, "TED", "001", "3344", "9087-1", 0}}},
        {"VEÍCULOS", "OFICINA", "PNEUS PARAÍBA LTDA", "DUPLICATA", -5, 120000, false,
         {{25, 60000, 1, "", "", "", "", 0}, {55, 60000, 1, "", "", "", "", 0}}},
        {"DESPESAS GERAIS", "SERVIÇOS", "POSTO ANDRÔMEDA", "CARTAO", -8, 8990, false,
         {{-2, 8990, -2, "CARTÃO", "", "", "", 0}}},
    };
    for (const Payable &p : payables) {
        Query q(t, QStringLiteral("insert into Contas_Pagar (cpg_cod_empr, cpg_conta_despesa, cpg_cod_ficha, cpg_categoria, "
                                  "cpg_credor, cpg_data_despesa, cpg_valor_despesa, cpg_titulo, cpg_tt_pago) values (:c, :conta, "
                                  ":ficha, :categoria, :credor, :data, :valor, :titulo, 0)"));
        // A payable is linked to the ficha only when it is marked posted and the ficha was found.
        q.bind(QStringLiteral("c"), cnpj)
            .bind(QStringLiteral("conta"), QString::fromUtf8(p.account))
            .bind(QStringLiteral("ficha"), p.posted && ficha ? QVariant(ficha) : QVariant())
            .bind(QStringLiteral("categoria"), QString::fromUtf8(p.category))
            .bind(QStringLiteral("credor"), QString::fromUtf8(p.creditor))
            .bind(QStringLiteral("data"), today.addDays(p.issueOffset))
            .bind(QStringLiteral("valor"), Money::fromCents(p.cents))
            .bind(QStringLiteral("titulo"), QString::fromLatin1(p.title))
            .exec();
        // The id of the Contas_Pagar row just inserted; its installments and items point to it.
        const qint64 id = t.lastInsertId();
        for (const Installment &i : p.installments) {
            // Paid installments carry a payment date, a paid value equal to their amount and the
            // note PAGO; open ones leave these null or empty.
            const bool paid = i.paidOffset != 1;
            Query pg(t, QStringLiteral("insert into Contas_Pagar_Pgto (cpp_cod_cpgto, cpp_cnpj_empresa, cpp_data_vencimento, "
                                       "cpp_valor, cpp_data_pgto, cpp_valor_pago, cpp_tipo_pgto, cpp_banco, cpp_agencia, cpp_conta, "
                                       "cpp_num_documento, cpp_observacao) values (:p, :c, :venc, :valor, :pgto, :pago, :tipo, "
                                       ":banco, :agencia, :conta, :doc, :obs)"));
            pg.bind(QStringLiteral("p"), id)
                .bind(QStringLiteral("c"), cnpj)
                .bind(QStringLiteral("venc"), today.addDays(i.dueOffset))
                .bind(QStringLiteral("valor"), Money::fromCents(i.cents))
                .bind(QStringLiteral("pgto"), paid ? QVariant(today.addDays(i.paidOffset)) : QVariant())
                .bind(QStringLiteral("pago"), paid ? QVariant::fromValue(Money::fromCents(i.cents)) : QVariant())
                .bind(QStringLiteral("tipo"), QString::fromUtf8(i.method))
                .bind(QStringLiteral("banco"), QString::fromLatin1(i.bank))
                .bind(QStringLiteral("agencia"), QString::fromLatin1(i.agency))
                .bind(QStringLiteral("conta"), QString::fromLatin1(i.account))
                .bind(QStringLiteral("doc"), i.document)
                .bind(QStringLiteral("obs"), paid ? QStringLiteral("PAGO") : QString())
                .exec();
        }
        // The total paid is recomputed in SQL from the installments: the rent gets 1 500.00 (only
        // its first is paid) and the parts bill 33.33.
        Query total(t, QStringLiteral("update Contas_Pagar set cpg_tt_pago = (select coalesce(sum(cpp_valor_pago), 0) from "
                                      "Contas_Pagar_Pgto where cpp_cod_cpgto = :id) where cpg_id = :id"));
        total.bind(QStringLiteral("id"), id).exec();
        if (p.posted) {
            // the parts bill's items add up to its total
            struct Item {
                const char *description;
                int quantity;
                std::int64_t unitCents;
            } const items[] = {{"PASTILHA DE FREIO", 2, 2500}, {"FLUIDO DE FREIO", 1, 5000}};
            // The items add up to the bill: 2 × 25.00 + 1 × 50.00 = 100.00.
            for (const Item &it : items) {
                Query d(t, QStringLiteral("insert into Contas_Pagar_Det (cpgd_cod_cp, cpgd_quantidade, cpgd_decricao, cpgd_valor, "
                                          "cpgd_valor_total) values (:p, :q, :d, :u, :t)"));
                d.bind(QStringLiteral("p"), id)
                    .bind(QStringLiteral("q"), it.quantity)
                    .bind(QStringLiteral("d"), QString::fromUtf8(it.description))
                    .bind(QStringLiteral("u"), Money::fromCents(it.unitCents))
                    .bind(QStringLiteral("t"), Money::fromCents(it.unitCents * it.quantity))
                    .exec();
            }
        }
        if (p.posted && ficha) {
            // The expense goes through a separate store connection and commits at once, before the
            // registry transaction t commits at the end.
            Database store(storeSettings);
            const qint64 expense = data::nextGeneratorValue(store, QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"));
            Transaction st(store);
            Query e(st, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                       "TDP_VALOR) values (:id, :ficha, :data, 'ADMIN', :credor, :valor)"));
            e.bind(QStringLiteral("id"), expense)
                .bind(QStringLiteral("ficha"), ficha)
                .bind(QStringLiteral("data"), today.addDays(p.issueOffset))
                .bind(QStringLiteral("credor"), QString::fromUtf8(p.creditor))
                .bind(QStringLiteral("valor"), Money::fromCents(p.cents))
                .exec();
            // The ficha's expense total is recomputed in SQL from all of its DESPESA_AUTO rows,
            // including those from demoStoreRows.
            Query sum(st, QStringLiteral("update FICHA_AUTOMOVEL set TFA_TT_DESPESA = (select coalesce(sum(TDP_VALOR), 0) from "
                                         "DESPESA_AUTO where TDP_N_FICHA = :ficha) where TFA_ID = :ficha"));
            sum.bind(QStringLiteral("ficha"), ficha).exec();
            st.commit();
        }
    }
    // All registry rows of this function commit together here.
    t.commit();
}

// Removes the demo store's rows from the registry (an earlier demo's, or
// this run's when it fails).
void forgetDemoStore(Transaction &t, const QString &cnpj)
{
    // Rows found by the CNPJ directly: users, the store, its catalogue vehicles and its agenda
    // entries.
    for (const char *sql : {"delete from Empresa_Usuario where tus_cnpj_empresa = :cnpj",
                            "delete from Empresa where emp_cpf_cnpj = :cnpj",
                            "delete from Site_Veiculos where TAT_CNPJ_CPF = :cnpj",
                            "delete from Agenda_Compromisso where tag_empresa = :cnpj"}) {
        Query q(t, QString::fromLatin1(sql));
        q.bind(QStringLiteral("cnpj"), cnpj).exec();
    }
    // Payable items have no CNPJ and are found through Contas_Pagar, so they are deleted before
    // their payables. Categories have no CNPJ column and are kept.
    Query items(t, QStringLiteral("delete from Contas_Pagar_Det where cpgd_cod_cp in (select cpg_id from Contas_Pagar "
                                  "where cpg_cod_empr = :cnpj)"));
    items.bind(QStringLiteral("cnpj"), cnpj).exec();
    for (const char *sql : {"delete from Contas_Pagar_Pgto where cpp_cnpj_empresa = :cnpj",
                            "delete from Contas_Pagar where cpg_cod_empr = :cnpj",
                            "delete from Contas_Conta where tcc_cnpj_empresa = :cnpj",
                            "delete from Contas_Credor where tcc_cnpj_empresa = :cnpj"}) {
        Query c(t, QString::fromLatin1(sql));
        c.bind(QStringLiteral("cnpj"), cnpj).exec();
    }
}

// The databases of a demo that did not finish (no Path.ini beside them) go,
// unless the store database is not the demo's own.
void removeUnfinishedDemo(const ConnectionSettings &store, const ConnectionSettings &reference, const QString &cnpj)
{
    // refuse throws an AdminError, not a DbError, so it passes through the catch below unchanged.
    const auto refuse = [&] {
        throw AdminError(QStringLiteral("A pasta %1 tem bancos que não são de um ambiente de demonstração; use outra pasta.")
                             .arg(QFileInfo(store.database).absolutePath()));
    };
    try {
        if (QFileInfo::exists(store.database)) {
            {
                Database db(store);
                Transaction t(db);
                // The store counts as the demo's only when EMPRESA has exactly one row with the
                // demo CNPJ and the demo legal name; otherwise the folder is refused and nothing
                // is dropped.
                Query q(t, QStringLiteral("select count(*) as N from EMPRESA where TEP_CNPJ = :cnpj and TEP_RAZAOSOCIAL = "
                                          "'ZOL DEMONSTRACAO LTDA'"));
                q.bind(QStringLiteral("cnpj"), cnpj).exec();
                if (!q.next() || q.integer(QStringLiteral("N")) != 1) refuse();
                t.commit();
            }
            // The store is dropped only after that check; the reference database is dropped
            // whenever its file exists.
            Database::dropFirebirdDatabase(store);
        }
        if (QFileInfo::exists(reference.database)) Database::dropFirebirdDatabase(reference);
    } catch (const DbError &e) {
        failWithCause(QStringLiteral("Não foi possível substituir o ambiente de demonstração incompleto"), e, store);
    }
}

} // namespace

DemoResult createDemo(const QString &folder, const ConnectionSettings &registry)
{
    DemoResult r;
    makeFolder(folder);   // a new folder is owner-only: Path.ini holds the registry's password
    QDir dir(folder);
    r.folder = dir.absolutePath();
    r.storeDatabase = dir.absoluteFilePath(QStringLiteral("loja.fdb"));
    r.referenceDatabase = dir.absoluteFilePath(QStringLiteral("referencia.fdb"));
    r.iniFile = dir.absoluteFilePath(QStringLiteral("Path.ini"));
    // A fixed base with check digits, the same on every run, which is how a later run finds and
    // replaces an earlier demo's registry rows.
    r.cnpj = cnpjWithCheckDigits(QStringLiteral("112223330001"));
    // A Path.ini marks a finished demo, so a folder with one is refused before anything is
    // touched.
    if (QFileInfo::exists(r.iniFile))
        throw AdminError(QStringLiteral("A pasta %1 já tem um ambiente de demonstração; use outra pasta.").arg(r.folder));

    // The store and reference databases are files in the folder; the reference copies the store's
    // user and has its own password.
    ConnectionSettings store;
    store.database = r.storeDatabase;
    store.user = QStringLiteral("SYSDBA");
    store.password = QStringLiteral("quillstep");
    ConnectionSettings reference = store;
    reference.database = r.referenceDatabase;
    reference.password = QStringLiteral("KwT#5830mQ");

    // Path.ini is written last: databases without it are a demo that did not
    // finish, which this run replaces (only the demo store, never another)
    if (QFileInfo::exists(r.storeDatabase) || QFileInfo::exists(r.referenceDatabase))
        removeUnfinishedDemo(store, reference, r.cnpj);

    // registered turns true only once the store and users are committed to the registry, so
    // cleanup touches the registry only after that.
    bool registered = false;
    auto cleanFiles = [&] {
        // The invoice file is removed only if createDemoInvoice has already set its path.
        if (!r.invoiceFile.isEmpty()) QFile::remove(r.invoiceFile);
        QFile::remove(r.storeDatabase);
        QFile::remove(r.referenceDatabase);
        QFile::remove(r.iniFile);
        QFile::remove(dir.absoluteFilePath(QStringLiteral("Modelo.odt")));
        // nothing in the registry may point at the deleted store
        if (registered) {
            // Errors during registry cleanup are swallowed, so the catch below rethrows the
            // original failure, not the cleanup's.
            try {
                Database db(registry);
                Transaction t(db);
                forgetDemoStore(t, r.cnpj);
                t.commit();
            } catch (const std::exception &) {
            }
        }
    };
    try {
        createStore(store, StoreInfo{r.cnpj, QStringLiteral("ZOL DEMONSTRACAO LTDA"), QStringLiteral("SÃO JOSÉ DOS CAMPOS"),
                                     QStringLiteral("SP")});
        {
            Database db(store);
            Transaction t(db);
            // No where clause: the new store has the single EMPRESA row that createStore inserted.
            Query q(t, QStringLiteral("update EMPRESA set TEP_NOME_FANTASIA = 'ZOL VEÍCULOS', TEP_ENDERECO = 'AVENIDA ANDRÔMEDA', "
                                      "TEP_NUMERO = '1000', TEP_BAIRRO = 'JARDIM SATÉLITE', TEP_CEP = '12230000', TEP_IE = "
                                      "'645123454115', TEP_COD_UF_IBGE = '35', TEP_COD_MUNIC_IBGE = '3549904', TEP_FONE1 = "
                                      "'1239210000', TEP_EMAIL = 'contato@zoldemo.com.br', TEP_CRT = '3', TEP_SERIE_NF = '1'"));
            q.exec();
            t.commit();
        }
        // demoStoreRows runs before demoEmployeesAndDeals, which updates the sellers and reads the
        // sold ficha it created.
        demoStoreRows(store);
        demoEmployeesAndDeals(store);
        demoSettlementRows(store, r.cnpj);
        // The demo invoice is addressed to the customer whose CNPJ has letters.
        r.invoiceFile = createDemoInvoice(store, r.folder, demoCustomerCnpjWithLetters()).xmlFile;
        demoReceivableRows(store);
        demoContracts(store, r.folder);
        demoPrintoutRows(store);
        // The reference database gets its cities, and so does the store's CIDADE table.
        initReference(reference, &store);

        // The registry and its tables are prepared before the store is registered.
        initRegistry(registry);
        {
            // the demo store replaces an earlier demo store of the same
            // registry; the store and its users commit together
            Database db(registry);
            Transaction t(db);
            // An earlier demo store with the same CNPJ is removed, and the new store and both
            // users are added, in one transaction; a failure in any step commits none of it.
            forgetDemoStore(t, r.cnpj);
            addStore(t, r.cnpj, QStringLiteral("ZOL DEMONSTRACAO LTDA"), r.storeDatabase);
            // Both passwords are random and returned in r, the only place they appear in clear.
            r.adminPassword = randomPassword();
            r.salesPassword = randomPassword();
            addUser(t, r.cnpj, QStringLiteral("admin"), QStringLiteral("admin@zoldemo.com.br"), r.adminPassword,
                    QStringLiteral("ADMINISTRADOR"));
            addUser(t, r.cnpj, QStringLiteral("vendas"), QStringLiteral("vendas@zoldemo.com.br"), r.salesPassword,
                    QStringLiteral("COLABORADOR"));
            t.commit();
            registered = true;
        }
        // The same version that createStore wrote into TEP_VERSAO.
        publishVersion(registry, 1.52);
        // demoRegistryRows reads vehicle ABC1234 from the store, and demoPayables its ficha, so
        // both must run after demoStoreRows.
        demoRegistryRows(registry, store, r.cnpj, QStringLiteral("contato@zoldemo.com.br"));
        demoPayables(registry, store, r.cnpj);
        demoInvoices(registry, store, r.cnpj);
        demoFinancingRows(store, registry);
        demoFiscalFiles(store, QDate::currentDate());
        demoCompanyAndStamps(store);
        demoRelationshipRows(registry, store, r.cnpj);
        demoBalanceRows(store);
        demoCommissionRows(store, registry);
        {
            // the vehicle-tax calendar: three instalments a final plate digit
            Database db(registry);
            Transaction t(db);
            Query none(t, QStringLiteral("select count(*) as n from IPVA"));
            none.exec();
            // The calendar is filled only when the IPVA table is empty.
            const bool empty = none.next() && none.integer(QStringLiteral("n")) == 0;
            const int year = QDate::currentDate().year() + 1;
            // Ten final digits × three months = 30 rows for next year; the due day is 10 plus the
            // digit, so digit 7 falls on day 17 of January, February and March.
            for (int digit = 0; empty && digit < 10; ++digit) {
                for (int month = 1; month <= 3; ++month) {
                    Query q(t, QStringLiteral("insert into IPVA (tip_final_placa, tip_vencto) values (:d, :v)"));
                    q.bind(QStringLiteral("d"), QString::number(digit)).bind(QStringLiteral("v"), QDate(year, month, 10 + digit)).exec();
                }
            }
            t.commit();
        }
        {
            Database db(registry);
            Transaction t(db);
            // One agenda entry for today for the demo store; forgetDemoStore deletes it on a later
            // run.
            Query a(t, QStringLiteral("insert into Agenda_Compromisso (tag_empresa, tag_funcionario, tag_data, tag_hora, "
                                      "tag_descricao) values (:cnpj, 'admin', :hoje, '09:00', 'REUNIÃO COM OS VENDEDORES')"));
            a.bind(QStringLiteral("cnpj"), r.cnpj).bind(QStringLiteral("hoje"), QDate::currentDate()).exec();
            // the shared profession list of the customer register
            Query p(t, QStringLiteral("insert ignore into Cliente_Profissao (tcp_profissao) values (:p)"));
            // insert ignore lets a registry that already has some of these professions keep them.
            for (const char *profession : {"ADVOGADO", "APOSENTADO", "AUTÔNOMO", "COMERCIANTE", "CONTADOR", "EMPRESÁRIO",
                                           "ENFERMEIRO", "ENGENHEIRO", "FUNCIONÁRIO PÚBLICO", "MÉDICO", "MOTORISTA",
                                           "PROFESSOR", "VENDEDOR"})
                p.bind(QStringLiteral("p"), QString::fromUtf8(profession)).exec();
            t.commit();
        }

        QString ini;
        QTextStream out(&ini);
        // Four sections: the store path and cloud flag, the registry connection with its password,
        // the reference database, and the folder for files the program writes.
        out << "[Config]\nPath_Local=" << r.storeDatabase << "\nCloud=NAO\n\n"
            << "[Registro]\nHost=" << registry.host << "\nPorta=" << registry.port << "\nSocket=" << registry.unixSocket
            << "\nBanco=" << registry.database << "\nUsuario=" << registry.user << "\nSenha=" << registry.password << "\n\n"
            << "[Referencia]\nBanco=" << r.referenceDatabase << "\n\n"
            // the files the program writes (contracts, from the letterhead there) stay in the demo folder
            << "[Arquivos]\nPasta=" << r.folder << "\n";
        out.flush();
        writePrivateFile(r.iniFile, ini.toUtf8());   // owner-only: it holds the registry's password
    } catch (...) {
        // Any exception, not only a database error, triggers the cleanup, and is then rethrown
        // unchanged.
        cleanFiles();
        throw;
    }
    // r carries the paths, the CNPJ, the invoice file and both passwords to the caller.
    return r;
}

} // namespace zol::admin
