#include "tools/admin.h"

#include "common/formatting.h"
#include "common/money.h"
#include "data/generators.h"
#include "data/password.h"
#include "data/schema.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>

static void initAdminResources() { Q_INIT_RESOURCE(reference); }

namespace zol::admin {

using data::ConnectionSettings;
using data::Database;
using data::DbError;
using data::Query;
using data::Transaction;

namespace {

QString digits(const QString &s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit()) out += c;
    return out;
}

int checkDigit(const QString &base, const QList<int> &weights)
{
    int sum = 0;
    for (int i = 0; i < base.size(); ++i) sum += base[i].digitValue() * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool validDocument(const QString &doc)
{
    const QString d = digits(doc);
    if (d.size() == 11) return d != QString(11, d[0]) && cpfWithCheckDigits(d.left(9)) == d;
    if (d.size() == 14) return d != QString(14, d[0]) && cnpjWithCheckDigits(d.left(12)) == d;
    return false;
}

bool isLocalPath(const QString &connection)
{
    // "host:path" or "host/port:path" reach a server; "/x/y.fdb" is a file
    return connection.startsWith(u'/') || connection.startsWith(QLatin1String("./")) || !connection.contains(u':');
}

[[noreturn]] void fail(const QString &what, const DbError &e)
{
    throw AdminError(what + QStringLiteral(": ") + e.databaseMessage());
}

void requireIdentifier(const QString &name, const QString &what)
{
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
    const QString l = level.trimmed().toUpper();
    if (l == QLatin1String("ADMINISTRADOR") || l == QLatin1String("1")) return 1;
    if (l == QLatin1String("COLABORADOR") || l == QLatin1String("2")) return 2;
    if (l == QLatin1String("VISITANTE") || l == QLatin1String("3")) return 3;
    throw AdminError(QStringLiteral("Nível inválido: %1 (use ADMINISTRADOR, COLABORADOR ou VISITANTE)").arg(level));
}

struct City {
    QString ibge, name, state, stateCode;
};

QList<City> municipalities()
{
    initAdminResources();
    QFile f(QStringLiteral(":/reference/municipios_ibge.csv"));
    if (!f.open(QIODevice::ReadOnly)) throw AdminError(QStringLiteral("Tabela de municípios não encontrada no programa."));
    QList<City> out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty()) continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList p = line.split(u';');
        if (p.size() < 4) continue;
        out.append(City{p[0], p[1], p[2], p[3]});
    }
    return out;
}

void loadCities(const ConnectionSettings &target, const QString &table, const QList<City> &cities)
{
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
    s.database.clear();
    return s;
}

} // namespace

QString cpfWithCheckDigits(const QString &nineDigits)
{
    QString d = digits(nineDigits).left(9);
    d += QString::number(checkDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += QString::number(checkDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d;
}

QString cnpjWithCheckDigits(const QString &twelveDigits)
{
    QString d = digits(twelveDigits).left(12);
    d += QString::number(checkDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += QString::number(checkDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d;
}

// ------------------------------------------------------------------ store

void createStore(const ConnectionSettings &store, const StoreInfo &info)
{
    const QString cnpj = digits(info.cnpj);
    if (!validDocument(cnpj)) throw AdminError(QStringLiteral("CNPJ/CPF inválido: %1").arg(info.cnpj));
    if (info.legalName.trimmed().isEmpty()) throw AdminError(QStringLiteral("Informe a razão social da loja."));
    if (isLocalPath(store.database) && QFileInfo::exists(store.database))
        throw AdminError(QStringLiteral("O banco %1 já existe; nada foi alterado.").arg(store.database));
    try {
        Database::createFirebirdDatabase(store, QStringLiteral("WIN1252"));
    } catch (const DbError &e) {
        fail(QStringLiteral("Não foi possível criar o banco %1").arg(store.database), e);
    }
    try {
        Database db(store);
        data::applySchema(db, data::SchemaKind::Store);
        const qint64 id = data::nextGeneratorValue(db, QStringLiteral("EMPRESA_TEP_ID_GEN"));
        Transaction t(db);
        Query q(t, QStringLiteral("insert into EMPRESA (TEP_ID, TEP_CNPJ, TEP_RAZAOSOCIAL, TEP_CIDADE, TEP_UF, TEP_PAIS, "
                                  "TEP_MODELO_NF, TEP_DATA_IMPLANTACAO, TEP_VERSAO) values (:TEP_ID, :TEP_CNPJ, "
                                  ":TEP_RAZAOSOCIAL, :TEP_CIDADE, :TEP_UF, 'BRASIL', '55', :TEP_DATA_IMPLANTACAO, '1.52')"),
                QStringLiteral("cadastro da empresa"));
        q.bind(QStringLiteral("TEP_ID"), id)
            .bind(QStringLiteral("TEP_CNPJ"), cnpj)
            .bind(QStringLiteral("TEP_RAZAOSOCIAL"), info.legalName.trimmed().toUpper())
            .bind(QStringLiteral("TEP_CIDADE"), info.city.trimmed().toUpper())
            .bind(QStringLiteral("TEP_UF"), info.state.trimmed().toUpper())
            .bind(QStringLiteral("TEP_DATA_IMPLANTACAO"), QDate::currentDate())
            .exec();
        t.commit();
    } catch (const DbError &e) {
        // nothing half-created: the new database goes away whole
        try {
            Database::dropFirebirdDatabase(store);
        } catch (const DbError &) {
            if (isLocalPath(store.database)) QFile::remove(store.database);
        }
        fail(QStringLiteral("Não foi possível preparar o banco da loja"), e);
    }
}

// ------------------------------------------------------------------ registry

QStringList initRegistry(const ConnectionSettings &registry)
{
    requireIdentifier(registry.database, QStringLiteral("banco"));
    try {
        {
            Database server(withoutDatabase(registry));
            server.execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                               .arg(registry.database),
                           QStringLiteral("criação do registro"));
        }
        Database db(registry);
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
        data::applySchema(db, data::SchemaKind::Registry);
        QStringList created;
        for (const QString &t : tables())
            if (!before.contains(t)) created << t;
        return created;
    } catch (const DbError &e) {
        fail(QStringLiteral("Não foi possível preparar o registro %1").arg(registry.database), e);
    }
}

void addStore(const ConnectionSettings &registry, const QString &cnpj, const QString &name,
              const QString &storeDatabase, bool active)
{
    const QString doc = digits(cnpj);
    if (!validDocument(doc)) throw AdminError(QStringLiteral("CNPJ/CPF inválido: %1").arg(cnpj));
    if (name.trimmed().isEmpty()) throw AdminError(QStringLiteral("Informe o nome da loja."));
    try {
        Database db(registry);
        Transaction t(db);
        Query exists(t, QStringLiteral("select emp_id from Empresa where emp_cpf_cnpj = :cnpj"));
        exists.bind(QStringLiteral("cnpj"), doc).exec();
        if (exists.next()) throw AdminError(QStringLiteral("A loja %1 já está cadastrada no registro.").arg(doc));
        Query q(t, QStringLiteral("insert into Empresa (emp_cpf_cnpj, emp_nome, emp_nome_banco, emp_ativo) "
                                  "values (:emp_cpf_cnpj, :emp_nome, :emp_nome_banco, :emp_ativo)"),
                QStringLiteral("cadastro da loja"));
        q.bind(QStringLiteral("emp_cpf_cnpj"), doc)
            .bind(QStringLiteral("emp_nome"), name.trimmed().toUpper())
            .bind(QStringLiteral("emp_nome_banco"), storeDatabase.trimmed())
            .bind(QStringLiteral("emp_ativo"), QString::fromLatin1(active ? "S" : "N"))
            .exec();
        t.commit();
    } catch (const DbError &e) {
        fail(QStringLiteral("Não foi possível cadastrar a loja"), e);
    }
}

qint64 addUser(const ConnectionSettings &registry, const QString &cnpj, const QString &name, const QString &email,
               const QString &password, const QString &level)
{
    const QString doc = digits(cnpj);
    const int levelNo = levelNumber(level);
    const QString user = name.trimmed();
    if (user.isEmpty()) throw AdminError(QStringLiteral("Informe o nome do usuário."));
    if (password.size() < 6) throw AdminError(QStringLiteral("A senha precisa de pelo menos 6 caracteres."));
    try {
        Database db(registry);
        Transaction t(db);
        Query store(t, QStringLiteral("select emp_id from Empresa where emp_cpf_cnpj = :cnpj"));
        store.bind(QStringLiteral("cnpj"), doc).exec();
        if (!store.next()) throw AdminError(QStringLiteral("Loja %1 não cadastrada no registro.").arg(doc));
        Query dup(t, QStringLiteral("select tus_id from Empresa_Usuario where tus_cnpj_empresa = :cnpj and tus_nome = :nome"));
        dup.bind(QStringLiteral("cnpj"), doc).bind(QStringLiteral("nome"), user).exec();
        if (dup.next()) throw AdminError(QStringLiteral("O usuário %1 já existe nesta loja.").arg(user));
        Query q(t, QStringLiteral("insert into Empresa_Usuario (tus_cnpj_empresa, tus_nome, tus_email, tus_senha, tus_nivel, "
                                  "tus_ativo, tus_permissao, tus_logado) values (:tus_cnpj_empresa, :tus_nome, :tus_email, "
                                  ":tus_senha, :tus_nivel, 'S', :tus_permissao, 'N')"),
                QStringLiteral("cadastro do usuário"));
        // administrators need no permission string; the others start with every menu node closed
        q.bind(QStringLiteral("tus_cnpj_empresa"), doc)
            .bind(QStringLiteral("tus_nome"), user)
            .bind(QStringLiteral("tus_email"), email.trimmed().toLower())
            .bind(QStringLiteral("tus_senha"), data::hashPassword(password))
            .bind(QStringLiteral("tus_nivel"), levelNo)
            .bind(QStringLiteral("tus_permissao"), levelNo == 1 ? QString(QLatin1String("")) : QString(48, u'0'))
            .exec();
        const qint64 id = t.lastInsertId();
        t.commit();
        return id;
    } catch (const DbError &e) {
        fail(QStringLiteral("Não foi possível cadastrar o usuário"), e);
    }
}

void publishVersion(const ConnectionSettings &registry, double version)
{
    if (!(version > 0)) throw AdminError(QStringLiteral("Versão inválida."));
    try {
        Database db(registry);
        Transaction t(db);
        Query upd(t, QStringLiteral("update Configuracao set tcf_versao_zol = :v"));
        upd.bind(QStringLiteral("v"), version).exec();
        if (upd.rowsAffected() == 0) {
            Query ins(t, QStringLiteral("insert into Configuracao (tcf_versao_zol) values (:v)"));
            ins.bind(QStringLiteral("v"), version).exec();
        }
        t.commit();
    } catch (const DbError &e) {
        fail(QStringLiteral("Não foi possível publicar a versão"), e);
    }
}

// ------------------------------------------------------------------ reference

int initReference(const ConnectionSettings &reference, const ConnectionSettings *store)
{
    const QList<City> cities = municipalities();
    bool created = false;
    try {
        if (!(isLocalPath(reference.database) && QFileInfo::exists(reference.database))) {
            bool exists = false;
            if (!isLocalPath(reference.database)) {
                try {
                    Database probe(reference);
                    probe.open();
                    exists = true;
                } catch (const DbError &) {
                }
            }
            if (!exists) {
                Database::createFirebirdDatabase(reference, QStringLiteral("WIN1252"));
                created = true;
                Database db(reference);
                data::applySchema(db, data::SchemaKind::Reference);
            }
        }
        loadCities(reference, QStringLiteral("Cidade"), cities);
        if (store) loadCities(*store, QStringLiteral("CIDADE"), cities);
    } catch (const DbError &e) {
        if (created) {
            try {
                Database::dropFirebirdDatabase(reference);
            } catch (const DbError &) {
            }
        }
        fail(QStringLiteral("Não foi possível carregar as cidades"), e);
    }
    return int(cities.size());
}

// ------------------------------------------------------------------ backup

void backupStore(const ConnectionSettings &store, const QString &file, bool overwrite)
{
    if (QFileInfo::exists(file) && !overwrite)
        throw AdminError(QStringLiteral("O arquivo %1 já existe; use --sobrescrever para substituí-lo.").arg(file));
    const QString partial = file + QStringLiteral(".parcial");
    QFile::remove(partial);
    QProcess gbak;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // the password travels in the environment, not on the command line
    env.insert(QStringLiteral("ISC_USER"), store.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), store.password);
    gbak.setProcessEnvironment(env);
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-g"), store.database, partial});
    if (!gbak.waitForStarted(10000)) throw AdminError(QStringLiteral("O programa gbak não foi encontrado."));
    gbak.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(gbak.readAll()).trimmed();
    if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0) {
        QFile::remove(partial);
        throw AdminError(QStringLiteral("Falha no backup de %1: %2").arg(store.database, output));
    }
    QFile::remove(file);
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        throw AdminError(QStringLiteral("Não foi possível gravar %1.").arg(file));
    }
}

// ------------------------------------------------------------------ demo

namespace {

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
    };
    for (const Customer &c : customers) {
        Transaction t(db);
        Query q(t, QStringLiteral("insert into CLIENTE (TCL_CPF_CNPJ, TCL_JURIDICA, TCT_CLAS_CLI, TCL_TIPO_CAD, TCL_NOME, "
                                  "TCL_DATA_NASC, TCL_CEP, TCL_LOGRADOURO, TCL_NUMERO, TCL_BAIRRO, TCL_CIDADE, TCL_UF, TCL_COD_UF, "
                                  "TCL_IBGE, TCL_FONE1, TCL_FONE2, TCL_DESCFONEA, TCL_EMAIL, TCL_ORIGEM, TCL_PROFISSAO, "
                                  "TCL_DOC_ESTRANGEIRO, TCL_DATA, TCL_ULTIMA_ATUAL) values (:doc, :tipo, 'CLIENTE A', :cadastro, "
                                  ":nome, :nasc, '12230000', :rua, :num, :bairro, 'SÃO JOSÉ DOS CAMPOS', 'SP', '35', '3549904', "
                                  "'(12)3921-0000', :fone2, 'COMERCIAL', :email, 'INTERNET', :profissao, :estrangeiro, :hoje, "
                                  ":hoje)"));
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
        const char *plate, *make, *model, *year, *color, *fuel, *status;
        int buyCents, sellCents;
    } vehicles[] = {
        {"ABC1234", "VOLKSWAGEN", "GOL 1.0 MPI", "2019", "PRATA", "FLEX", "LIBERADO", 3200000, 0},
        {"DEF5678", "CHEVROLET", "ONIX LT 1.0", "2020", "BRANCA", "FLEX", "PREPARANDO", 4800000, 0},
        {"GHI9012", "FIAT", "ARGO DRIVE 1.3", "2021", "VERMELHA", "FLEX", "RESERVADO", 5600000, 0},
        {"JKL3456", "TOYOTA", "COROLLA XEI 2.0", "2018", "PRETA", "FLEX", "VENDIDO", 8500000, 9390000},
        {"MNO7890", "HONDA", "CIVIC EXL 2.0", "2017", "CINZA", "FLEX", "BAIXADO", 7000000, 0},
        {"PQR1A23", "RENAULT", "SANDERO EXPRESSION", "2016", "AZUL", "FLEX", "DEVOLVIDO", 2900000, 0},
    };
    int k = 0;
    for (const Vehicle &v : vehicles) {
        const QString plate = QString::fromLatin1(v.plate);
        const QString status = QString::fromLatin1(v.status);
        const qint64 ficha = data::nextFichaNumber(db);
        const QDate bought = today.addDays(-30 - 15 * k);
        Transaction t(db);
        Query car(t, QStringLiteral("insert into AUTOMOVEL (TAT_PLACA, TAT_MARCA, TAT_MODELO, TAT_MODELO_FIPE, TAT_ANO_FABRICACAO, "
                                    "TAT_ANO_MODELO, TAT_COR, TAT_COMBUSTIVEL, TAT_CAMBIO, TAT_CHASSI, TAT_RENAVAN, TAT_NCM, TAT_KM, "
                                    "TAT_PRECO, TAT_MENSAGEM, TAT_ACESSORIO1, TAT_ACESSORIO2, TAT_DESC_ACES_NET) values (:placa, "
                                    ":marca, :modelo, :modelo, :ano, :anomod, :cor, :comb, 'MANUAL', :chassi, :renavam, '87032310', "
                                    ":km, :preco, 'ÚNICO DONO', '1', '1', 'AR CONDICIONADO, DIREÇÃO HIDRÁULICA.')"));
        car.bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("marca"), QString::fromLatin1(v.make))
            .bind(QStringLiteral("modelo"), QString::fromUtf8(v.model))
            .bind(QStringLiteral("ano"), QString::fromLatin1(v.year))
            .bind(QStringLiteral("anomod"), QString::number(QString::fromLatin1(v.year).toInt() + 1))
            .bind(QStringLiteral("cor"), QString::fromLatin1(v.color))
            .bind(QStringLiteral("comb"), QString::fromLatin1(v.fuel))
            .bind(QStringLiteral("chassi"), QStringLiteral("9BW%1").arg(plate.right(4) + QStringLiteral("ZZZ12345")).left(17))
            .bind(QStringLiteral("renavam"), QStringLiteral("0012345%1").arg(k, 4, 10, QLatin1Char('0')))
            .bind(QStringLiteral("km"), QString::number(35000 + 7000 * k))
            .bind(QStringLiteral("preco"), Money::fromCents(v.buyCents).multipliedBy(1.18).roundedToCents())
            .exec();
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
        t.commit();

        // expenses, receipts and documents of the first fichas
        if (k < 4) {
            const Money expenses[] = {Money::fromCents(35000), Money::fromCents(12990)};
            const char *descriptions[] = {"LAVAGEM E POLIMENTO", "TROCA DE ÓLEO E FILTROS"};
            Money total;
            for (int e = 0; e < 2; ++e) {
                const qint64 id = data::nextGeneratorValue(db, QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"));
                Transaction te(db);
                Query d(te, QStringLiteral("insert into DESPESA_AUTO (TDP_ID, TDP_N_FICHA, TDP_DATA, TDP_FUNCIONARIO, TDP_DESCRICAO, "
                                           "TDP_VALOR) values (:id, :ficha, :data, 'ADMIN', :desc, :valor)"));
                d.bind(QStringLiteral("id"), id)
                    .bind(QStringLiteral("ficha"), ficha)
                    .bind(QStringLiteral("data"), bought.addDays(2 + e))
                    .bind(QStringLiteral("desc"), QString::fromUtf8(descriptions[e]))
                    .bind(QStringLiteral("valor"), expenses[e])
                    .exec();
                te.commit();
                total += expenses[e];
            }
            Transaction tt(db);
            Query upd(tt, QStringLiteral("update FICHA_AUTOMOVEL set TFA_TT_DESPESA = :total where TFA_ID = :id"));
            upd.bind(QStringLiteral("total"), total).bind(QStringLiteral("id"), ficha).exec();
            tt.commit();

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
        ++k;
    }
}

} // namespace

DemoResult createDemo(const QString &folder, const ConnectionSettings &registry)
{
    DemoResult r;
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) throw AdminError(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    r.folder = dir.absolutePath();
    r.storeDatabase = dir.absoluteFilePath(QStringLiteral("loja.fdb"));
    r.referenceDatabase = dir.absoluteFilePath(QStringLiteral("referencia.fdb"));
    r.iniFile = dir.absoluteFilePath(QStringLiteral("Path.ini"));
    r.cnpj = cnpjWithCheckDigits(QStringLiteral("112223330001"));
    if (QFileInfo::exists(r.storeDatabase) || QFileInfo::exists(r.referenceDatabase))
        throw AdminError(QStringLiteral("A pasta %1 já tem um ambiente de demonstração; use outra pasta.").arg(r.folder));

    ConnectionSettings store;
    store.database = r.storeDatabase;
    store.user = QStringLiteral("SYSDBA");
    store.password = QStringLiteral("quillstep");
    ConnectionSettings reference = store;
    reference.database = r.referenceDatabase;
    reference.password = QStringLiteral("KwT#5830mQ");

    auto cleanFiles = [&] {
        QFile::remove(r.storeDatabase);
        QFile::remove(r.referenceDatabase);
        QFile::remove(r.iniFile);
    };
    try {
        createStore(store, StoreInfo{r.cnpj, QStringLiteral("ZOL DEMONSTRACAO LTDA"), QStringLiteral("SÃO JOSÉ DOS CAMPOS"),
                                     QStringLiteral("SP")});
        {
            Database db(store);
            Transaction t(db);
            Query q(t, QStringLiteral("update EMPRESA set TEP_NOME_FANTASIA = 'ZOL VEÍCULOS', TEP_ENDERECO = 'AVENIDA ANDRÔMEDA', "
                                      "TEP_NUMERO = '1000', TEP_BAIRRO = 'JARDIM SATÉLITE', TEP_CEP = '12230000', TEP_IE = "
                                      "'645123456110', TEP_COD_UF_IBGE = '35', TEP_COD_MUNIC_IBGE = '3549904', TEP_FONE1 = "
                                      "'1239210000', TEP_EMAIL = 'contato@zoldemo.com.br', TEP_CRT = '3', TEP_SERIE_NF = '1'"));
            q.exec();
            t.commit();
        }
        demoStoreRows(store);
        initReference(reference, &store);

        initRegistry(registry);
        {
            // the demo store replaces an earlier demo store of the same registry
            Database db(registry);
            Transaction t(db);
            Query u(t, QStringLiteral("delete from Empresa_Usuario where tus_cnpj_empresa = :cnpj"));
            u.bind(QStringLiteral("cnpj"), r.cnpj).exec();
            Query e(t, QStringLiteral("delete from Empresa where emp_cpf_cnpj = :cnpj"));
            e.bind(QStringLiteral("cnpj"), r.cnpj).exec();
            t.commit();
        }
        addStore(registry, r.cnpj, QStringLiteral("ZOL DEMONSTRACAO LTDA"), r.storeDatabase);
        r.adminPassword = randomPassword();
        r.salesPassword = randomPassword();
        addUser(registry, r.cnpj, QStringLiteral("admin"), QStringLiteral("admin@zoldemo.com.br"), r.adminPassword,
                QStringLiteral("ADMINISTRADOR"));
        addUser(registry, r.cnpj, QStringLiteral("vendas"), QStringLiteral("vendas@zoldemo.com.br"), r.salesPassword,
                QStringLiteral("COLABORADOR"));
        publishVersion(registry, 1.52);
        {
            Database db(registry);
            Transaction t(db);
            Query a(t, QStringLiteral("insert into Agenda_Compromisso (tag_empresa, tag_funcionario, tag_data, tag_hora, "
                                      "tag_descricao) values (:cnpj, 'admin', :hoje, '09:00', 'REUNIÃO COM OS VENDEDORES')"));
            a.bind(QStringLiteral("cnpj"), r.cnpj).bind(QStringLiteral("hoje"), QDate::currentDate()).exec();
            // the shared profession list of the customer register
            Query p(t, QStringLiteral("insert ignore into Cliente_Profissao (tcp_profissao) values (:p)"));
            for (const char *profession : {"ADVOGADO", "APOSENTADO", "AUTÔNOMO", "COMERCIANTE", "CONTADOR", "EMPRESÁRIO",
                                           "ENFERMEIRO", "ENGENHEIRO", "FUNCIONÁRIO PÚBLICO", "MÉDICO", "MOTORISTA",
                                           "PROFESSOR", "VENDEDOR"})
                p.bind(QStringLiteral("p"), QString::fromUtf8(profession)).exec();
            t.commit();
        }

        QFile ini(r.iniFile);
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AdminError(QStringLiteral("Não foi possível gravar %1.").arg(r.iniFile));
        QTextStream out(&ini);
        out << "[Config]\nPath_Local=" << r.storeDatabase << "\nCloud=NAO\n\n"
            << "[Registro]\nHost=" << registry.host << "\nPorta=" << registry.port << "\nSocket=" << registry.unixSocket
            << "\nBanco=" << registry.database << "\nUsuario=" << registry.user << "\nSenha=" << registry.password << "\n\n"
            << "[Referencia]\nBanco=" << r.referenceDatabase << "\n";
        out.flush();
        if (ini.error() != QFile::NoError) throw AdminError(QStringLiteral("Não foi possível gravar %1.").arg(r.iniFile));
    } catch (...) {
        cleanFiles();
        throw;
    }
    return r;
}

} // namespace zol::admin
