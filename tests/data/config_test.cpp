/*
 * Checks how AppConfig reads Path.ini. Each case writes INI text into a temporary folder through
 * loadText, calls AppConfig::load on that folder, and then looks at the parsed fields and at the
 * ConnectionSettings built from them by storeDatabase, registry and referenceDatabase. The cases
 * cover key and section case, blanks, inline remarks, defaults for missing or non-numeric values,
 * UTF-8 versus Windows-1252 text, and the search order driven by ZOL_CONFIG and XDG_CONFIG_HOME.
 * Two small helpers, the LIKE pattern builders and the compiled-in column widths, are checked at
 * the end.
 */
#include "data/app_config.h"
#include "data/like.h"
#include "data/schema_columns.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

using namespace zol::data;

namespace {

// Always overwrites Path.ini in the same folder, so a loop can reuse one QTemporaryDir for every
// case. It uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
// that return void.
std::optional<AppConfig> loadText(const QTemporaryDir &dir, const QByteArray &content, QString *error = nullptr)
{
    QFile f(dir.filePath(QStringLiteral("Path.ini")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    return AppConfig::load(dir.path(), error);
}

} // namespace

TEST(PathIni, ModeAndStorePath)
{
    QTemporaryDir dir;
    struct Case {
        const char *cloudLine;
        bool cloud;
    } cases[] = {{"Cloud=SIM", true}, {"Cloud=sim", false}, {"Cloud=NAO", false}, {"", false}, {"Cloud = SIM ", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cloudLine);
        // Uses CRLF line endings, the way a file written on Windows would end its lines.
        const QByteArray ini = QByteArray("[Config]\r\nPath_Local=192.168.0.10:C:\\ZOL\\DADOS.FDB\r\n") + c.cloudLine + "\r\n";
        const auto cfg = loadText(dir, ini);
        ASSERT_TRUE(cfg.has_value());
        EXPECT_EQ(cfg->cloud, c.cloud);
        // backslashes of Windows paths are taken literally
        EXPECT_EQ(cfg->pathLocal, QStringLiteral("192.168.0.10:C:\\ZOL\\DADOS.FDB"));
        // The argument is the cloud database path. It is used only when cloud is on; otherwise
        // pathLocal and the local password are used. Dialect 1 and SYSDBA are the same in both
        // modes.
        const ConnectionSettings store = cfg->storeDatabase(QStringLiteral("nuvem.host/3050:/dados/loja.fdb"));
        EXPECT_EQ(store.dialect, 1);
        EXPECT_EQ(store.user, QStringLiteral("SYSDBA"));
        if (c.cloud) {
            EXPECT_EQ(store.database, QStringLiteral("nuvem.host/3050:/dados/loja.fdb"));
            EXPECT_EQ(store.password, QStringLiteral("KwT#5830mQ"));
        } else {
            EXPECT_EQ(store.database, cfg->pathLocal);
            EXPECT_EQ(store.password, QStringLiteral("quillstep"));
        }
    }
}

TEST(PathIni, DeploymentSectionsOverrideDefaults)
{
    QTemporaryDir dir;
    // Section and key names are matched without regard to case ("[config]", "path_local"). A line
    // starting with ";" is skipped. "abc;def" keeps its semicolon because no blank comes before
    // it. [NFe] TempoLimite is a different key from [Conexao] TempoLimite.
    const auto cfg = loadText(dir, "[config]\npath_local=/dados/loja.fdb\n"
                                   "[Registro]\nHost=10.0.0.5\nPorta=3307\nSenha=abc;def\n"
                                   "; comentário\n[BancoLoja]\nSenhaLocal=outra\n"
                                   "[Suporte]\nTelefone=(11) 5555-0000\n"
                                   "[NFe]\nAutoridades=/etc/zol/icp-brasil.pem\nSP_Homologacao=https://127.0.0.1:8443/ws/\n"
                                   "TempoLimite=30\nTempoConexao=dez\n");
    ASSERT_TRUE(cfg.has_value());
    EXPECT_EQ(cfg->pathLocal, QStringLiteral("/dados/loja.fdb"));
    EXPECT_EQ(cfg->registry().host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(cfg->registry().port, 3307);
    EXPECT_EQ(cfg->registry().password, QStringLiteral("abc;def"));
    // [BancoLoja] SenhaLocal replaces the built-in local password that storeDatabase uses outside
    // cloud mode.
    EXPECT_EQ(cfg->storeDatabase().password, QStringLiteral("outra"));
    EXPECT_EQ(cfg->supportPhone, QStringLiteral("(11) 5555-0000"));
    EXPECT_EQ(cfg->nfeAuthorities, QStringLiteral("/etc/zol/icp-brasil.pem"));
    EXPECT_EQ(cfg->nfeSpHomologation, QStringLiteral("https://127.0.0.1:8443/ws/"));
    EXPECT_EQ(cfg->nfeTimeoutSeconds, 30);
    EXPECT_EQ(cfg->nfeConnectTimeoutSeconds, 15);   // not a number: the default stays
    EXPECT_TRUE(cfg->nfeSpProduction.isEmpty());
    // untouched keys keep the built-in values
    EXPECT_EQ(cfg->servicePassword, QStringLiteral("qux@borel"));
    EXPECT_EQ(cfg->referenceDatabase().database, QStringLiteral("127.0.0.1/11048:/opt/firebird/data/Configuracoes.FDB"));
}

TEST(PathIni, MissingKeyAndMissingFile)
{
    QTemporaryDir dir;
    // without Path_Local the store path is Path.ini itself (there is no usable default)
    const auto cfg = loadText(dir, "[Config]\nCloud=\n");
    ASSERT_TRUE(cfg.has_value());
    EXPECT_EQ(cfg->pathLocal, dir.filePath(QStringLiteral("Path.ini")));

    QTemporaryDir empty;
    QString error;
    // With no Path.ini in the folder, load returns an empty optional and fills error instead of
    // throwing.
    EXPECT_FALSE(AppConfig::load(empty.path(), &error).has_value());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Arquivo de configuração não encontrado"))) << error.toStdString();
}

// A remark after a value ("; ..." behind a blank) is no part of the value,
// so the README's example can be copied as it stands.
TEST(PathIni, InlineRemarksAndTheReadmeExample)
{
    QTemporaryDir dir;
    // A remark starts only at a ";" that follows a blank or a tab. So "a;b ;c" keeps "a;b" and
    // drops " ;c", and the trailing blanks before the remark are trimmed as well.
    const auto cfg = loadText(dir, "[Config]\nPath_Local=/dados/loja.fdb   ; o banco\nCloud=NAO\t; remark\n"
                                   "[Registro]\nSenha=a;b ;c\n");
    ASSERT_TRUE(cfg.has_value());
    EXPECT_EQ(cfg->pathLocal, QStringLiteral("/dados/loja.fdb"));
    EXPECT_FALSE(cfg->cloud);
    EXPECT_EQ(cfg->registry().password, QStringLiteral("a;b"));

    // the example under "Configuration" in the README, indented as a code block
    QFile readme(QStringLiteral(ZOL_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    // Finds the README's indented block by its first line. It then takes each following line while
    // it still starts with four spaces, and strips those spaces. The first unindented line, an
    // empty one included, ends the example.
    const qsizetype start = text.indexOf(QStringLiteral("    [Config]"));
    ASSERT_GE(start, 0);
    QByteArray example;
    for (const QString &line : text.mid(start).split(u'\n')) {
        if (!line.startsWith(QStringLiteral("    "))) break;
        example += line.mid(4).toUtf8() + '\n';
    }
    const auto fromReadme = loadText(dir, example);
    ASSERT_TRUE(fromReadme.has_value());
    EXPECT_EQ(fromReadme->pathLocal, QStringLiteral("/var/lib/zol/loja.fdb"));
    EXPECT_FALSE(fromReadme->cloud);
    // the updater is looked for beside the program when the setting is missing
    EXPECT_EQ(fromReadme->updaterProgram, dir.filePath(QStringLiteral("atualizar_zol")));
}

TEST(PathIni, Windows1252File)
{
    QTemporaryDir dir;
    // Bytes that are not valid UTF-8 make the loader decode the whole file as Windows-1252, as the
    // expected accented path shows.
    const auto cfg = loadText(dir, "[Config]\nPath_Local=C:\\S\xc3O JOS\xc9\\loja.fdb\n");
    ASSERT_TRUE(cfg.has_value());
    EXPECT_EQ(cfg->pathLocal, QStringLiteral("C:\\SÃO JOSÉ\\loja.fdb"));
}

TEST(PathIni, TextThatIsNeitherUtf8NorWindows1252IsRefused)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        QByteArray content;
        // Holds the number of the line in the INI text that the error message must name, counting
        // from 1.
        int badLine;   // 0: accepted
    } const cases[] = {
        {"utf-8", "[Config]\nPath_Local=/dados/S\xc3\x83O JOS\xc3\x89/loja.fdb\n", 0},
        {"windows-1252", "[Config]\nPath_Local=/dados/S\xc3O JOS\xc9/loja.fdb\n[Registro]\nSenha=a\xe7\xfa\n", 0},
        {"undefined windows-1252 code", "[Config]\nPath_Local=/dados/loja.fdb\n[Registro]\nSenha=ab\x81" "c\n", 4},
        {"nul byte", QByteArray("[Config]\nPath_Local=/dados/lo\0ja.fdb\n", 37), 2},
        {"utf-8 and windows-1252 mixed", "[Config]\nPath_Local=/dados/S\xc3\x83O/loja.fdb\n[Registro]\nSenha=a\xe7\n", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto cfg = loadText(dir, c.content, &error);
        if (c.badLine == 0) {
            ASSERT_TRUE(cfg.has_value()) << error.toStdString();
            EXPECT_TRUE(cfg->pathLocal.startsWith(QStringLiteral("/dados/S"))) << cfg->pathLocal.toStdString();
            EXPECT_FALSE(cfg->pathLocal.contains(QChar::ReplacementCharacter));
        } else {
            EXPECT_FALSE(cfg.has_value());
            EXPECT_TRUE(error.startsWith(QStringLiteral("O arquivo de configuração tem texto inválido na linha %1 ").arg(c.badLine)))
                << error.toStdString();
        }
    }
}

TEST(PathIni, ConnectTimeoutReachesEveryDatabase)
{
    QTemporaryDir dir;
    // The default connect timeout is 10 seconds. [Conexao] TempoLimite=3 overrides it, while a
    // non-number keeps 10. The same value must reach the store, registry and reference settings
    // alike.
    for (const auto &[line, seconds] : {std::pair{"", 10}, {"[Conexao]\nTempoLimite=3\n", 3}, {"[Conexao]\nTempoLimite=x\n", 10}}) {
        const auto cfg = loadText(dir, QByteArray("[Config]\nPath_Local=/d/l.fdb\n") + line);
        ASSERT_TRUE(cfg.has_value());
        EXPECT_EQ(cfg->storeDatabase().connectTimeoutSeconds, seconds) << line;
        EXPECT_EQ(cfg->registry().connectTimeoutSeconds, seconds) << line;
        EXPECT_EQ(cfg->referenceDatabase().connectTimeoutSeconds, seconds) << line;
    }
}

TEST(LikePattern, EscapesWildcards)
{
    // likeContains wraps the text in % and puts a backslash before %, _ and backslash itself. So
    // "50%_a\b" becomes "%50\%\_a\\b%". The pattern relies on an ESCAPE clause in the query to be
    // read this way.
    EXPECT_EQ(likeContains(QStringLiteral("50%_a\\b")), QStringLiteral("%50\\%\\_a\\\\b%"));
    // likeStartsWith only appends %. A quote is left as it is because the pattern is bound as a
    // parameter, not spliced into SQL.
    EXPECT_EQ(likeStartsWith(QStringLiteral("D'AVILA")), QStringLiteral("D'AVILA%"));
}

TEST(SchemaColumns, WidthsComeFromTheCompiledInSchema)
{
    using zol::data::SchemaKind;
    using zol::data::schemaColumnWidth;
    EXPECT_EQ(schemaColumnWidth(SchemaKind::Store, QStringLiteral("DESPESA_AUTO"), QStringLiteral("TDP_DESCRICAO")), 100);
    // Table and column names are looked up without regard to case.
    EXPECT_EQ(schemaColumnWidth(SchemaKind::Store, QStringLiteral("despesa_auto"), QStringLiteral("tdp_funcionario")), 20);
    EXPECT_EQ(schemaColumnWidth(SchemaKind::Store, QStringLiteral("DESPESA_AUTO"), QStringLiteral("TDP_VALOR")), 0);
    // The lookup also gives 0 for TDP_VALOR, so a 0 does not tell a known column apart from one
    // that does not exist.
    EXPECT_EQ(schemaColumnWidth(SchemaKind::Store, QStringLiteral("DESPESA_AUTO"), QStringLiteral("NADA")), 0);
    EXPECT_EQ(schemaColumnWidth(SchemaKind::Registry, QStringLiteral("Empresa"), QStringLiteral("emp_cpf_cnpj")), 20);
    EXPECT_EQ(schemaColumnWidth(SchemaKind::Store, QStringLiteral("EMPRESA"), QStringLiteral("TEP_UF")), 2);
}

// Installed, the program lives in /usr/bin where no Path.ini can sit: the
// file $ZOL_CONFIG names wins, then the user's ~/.config/zol/Path.ini, then
// /etc/zol/Path.ini, and last the copy beside the executable. The program
// folder stays the executable's whichever file was read.
TEST(PathIni, LookupOrder)
{
    QTemporaryDir program, userConfig, named;
    // Both variables are saved and restored at the end so that later tests see the environment
    // unchanged. XDG_CONFIG_HOME points at a temporary folder so the real user config is never
    // read.
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME"), savedNamed = qgetenv("ZOL_CONFIG");
    qputenv("XDG_CONFIG_HOME", userConfig.path().toUtf8());
    qunsetenv("ZOL_CONFIG");
    // mkpath creates the missing zol/ subfolder under the user config folder. An ASSERT inside the
    // lambda returns only from the lambda.
    const auto write = [](const QString &path, const QByteArray &store) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Config]\nPath_Local=" + store + "\n");
    };
    const QString userIni = userConfig.filePath(QStringLiteral("zol/Path.ini"));
    const QString namedIni = named.filePath(QStringLiteral("loja.ini"));
    // With ZOL_CONFIG unset, the candidate list has three entries: user, /etc/zol and beside the
    // program, in that order.
    EXPECT_EQ(AppConfig::iniCandidates(program.path()),
              (QStringList{userIni, QStringLiteral("/etc/zol/Path.ini"), program.filePath(QStringLiteral("Path.ini"))}));

    write(program.filePath(QStringLiteral("Path.ini")), "/beside.fdb");
    auto cfg = AppConfig::load(program.path());
    ASSERT_TRUE(cfg.has_value());
    EXPECT_EQ(cfg->pathLocal, QStringLiteral("/beside.fdb"));

    // Once the user file exists it wins over the copy beside the program. programFolder still
    // stays the folder that was passed to load.
    write(userIni, "/user.fdb");
    cfg = AppConfig::load(program.path());
    ASSERT_TRUE(cfg.has_value());
    EXPECT_EQ(cfg->pathLocal, QStringLiteral("/user.fdb"));
    EXPECT_EQ(cfg->iniPath, userIni);
    EXPECT_EQ(cfg->programFolder, program.path());

    write(namedIni, "/named.fdb");
    qputenv("ZOL_CONFIG", namedIni.toUtf8());
    cfg = AppConfig::load(program.path());
    ASSERT_TRUE(cfg.has_value());
    EXPECT_EQ(cfg->pathLocal, QStringLiteral("/named.fdb"));

    // a $ZOL_CONFIG naming no file falls through to the next place
    qputenv("ZOL_CONFIG", named.filePath(QStringLiteral("nenhum.ini")).toUtf8());
    cfg = AppConfig::load(program.path());
    ASSERT_TRUE(cfg.has_value());
    EXPECT_EQ(cfg->pathLocal, QStringLiteral("/user.fdb"));

    savedXdg.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", savedXdg);
    savedNamed.isNull() ? qunsetenv("ZOL_CONFIG") : qputenv("ZOL_CONFIG", savedNamed);
}
