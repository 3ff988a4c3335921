// zol-admin: the set-up tool of a store: databases, stores, users, the
// published version, the city table, a demo environment and backups.

#include "common/text_codec.h"
#include "data/app_config.h"
#include "nfe/nfe_check.h"
#include "tools/admin.h"
#include "tools/admin_files.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <functional>
#include <map>

using namespace zol;

namespace {

// A single stream on standard output is created on first use and shared by every command, so all
// normal output goes through one buffer.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}
// This is a separate buffered stream on standard error, so its text can reach the terminal out of
// order with out() unless one of them is flushed.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Reads one line from standard input without echoing it on a terminal.
QString readSecret(const QString &prompt)
{
    // Echo is switched off, and the prompt shown, only when standard input is a terminal; piped
    // input is read as it comes, with no prompt.
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        out() << prompt << Qt::flush;
        // The current terminal settings are saved so that exactly these can be put back
        // afterwards; only the ECHO bit is cleared in the copy.
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string bytes;
    // std::getline reads up to the newline and drops it.
    std::getline(std::cin, bytes);
    if (tty) {
        // The saved settings are restored before anything else is printed, and a newline is
        // written because the Enter key typed by the user was not echoed.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        out() << "\n";
    }
    // Input ending in CRLF keeps a trailing carriage return after getline, so "abc\r" becomes
    // "abc".
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    const auto line = fromStrictUtf8(QByteArray::fromStdString(bytes));
    // Bytes that are not valid UTF-8 raise an error instead of becoming an altered password.
    if (!line) throw admin::AdminError(QStringLiteral("A senha digitada não é texto UTF-8 válido."));
    return *line;
}

// An environment variable that must hold UTF-8 text when set.
std::optional<QString> environmentText(const char *name)
{
    // An unset variable gives nullopt, so callers keep whatever value they already had.
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    const auto text = fromStrictUtf8(qgetenv(name));
    // A set variable with bytes that are not valid UTF-8 is an error instead of being ignored.
    if (!text) throw admin::AdminError(QStringLiteral("A variável %1 não é texto UTF-8 válido.").arg(QLatin1String(name)));
    return text;
}

// Seconds given to an option, or the default when it is absent.
int secondsOption(QCommandLineParser &p, const char *name, int fallback)
{
    // When the option is absent the caller's own default is kept, for example the timeout already
    // held in the connection settings.
    if (!p.isSet(QLatin1String(name))) return fallback;
    bool ok = false;
    const int value = p.value(QLatin1String(name)).toInt(&ok);
    // Text that is not a whole number, such as "10s", is rejected, as are values outside 1 to
    // 86400 (one day): "30" gives 30, while "0" or "90000" throws.
    if (!ok || value <= 0 || value > 86400)
        throw admin::AdminError(QStringLiteral("Tempo inválido em --%1 (segundos, de 1 a 86400).").arg(QLatin1String(name)));
    return value;
}

// Ctrl-C, a closed terminal or a kill: the files being built go before the
// program ends as the signal asks.
void onInterrupt(int signal)
{
    // Unfinished output files are deleted first.
    admin::removeFilesInProgress();
    // The default action is then restored and the signal raised again, so the process ends as
    // killed by that signal; without the reset, raise would call this handler once more.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Each command has a summary (used in the usage list and as the parser description), a step that
// registers its options before parsing, and a step that runs after a successful parse and returns
// the exit code.
struct Command {
    QString summary;
    std::function<void(QCommandLineParser &)> options;
    std::function<int(QCommandLineParser &)> run;
};

// These options identify the Firebird store database. Only --usuario has a default value (SYSDBA);
// the password and timeout are resolved in storeFrom.
void storeOptions(QCommandLineParser &p)
{
    p.addOption({QStringLiteral("banco"), QStringLiteral("Banco da loja: arquivo (motor embutido) ou servidor/porta:caminho."),
                 QStringLiteral("caminho")});
    p.addOption({QStringLiteral("usuario"), QStringLiteral("Usuário do Firebird (padrão SYSDBA)."), QStringLiteral("nome"),
                 QStringLiteral("SYSDBA")});
    p.addOption({QStringLiteral("senha-banco"),
                 QStringLiteral("Senha do Firebird (padrão: a do Path.ini, ou ZOL_SENHA_BANCO)."), QStringLiteral("senha")});
    // --tempo-conexao is also declared by registryOptions; no command registers both sets, so the
    // parser never sees the option twice.
    p.addOption({QStringLiteral("tempo-conexao"),
                 QStringLiteral("Segundos de espera por um servidor que não responde (padrão 10)."), QStringLiteral("segundos")});
}

void registryOptions(QCommandLineParser &p)
{
    p.addOption({QStringLiteral("config"), QStringLiteral("Path.ini de onde ler o registro."), QStringLiteral("arquivo")});
    p.addOption({QStringLiteral("registro-host"), QStringLiteral("Servidor MariaDB do registro."), QStringLiteral("host")});
    p.addOption({QStringLiteral("registro-porta"), QStringLiteral("Porta do servidor."), QStringLiteral("porta")});
    p.addOption({QStringLiteral("registro-socket"), QStringLiteral("Socket local do servidor."), QStringLiteral("caminho")});
    p.addOption({QStringLiteral("registro-banco"), QStringLiteral("Nome do banco do registro."), QStringLiteral("nome")});
    p.addOption({QStringLiteral("registro-usuario"), QStringLiteral("Usuário do registro."), QStringLiteral("nome")});
    p.addOption({QStringLiteral("registro-senha"),
                 QStringLiteral("Senha do registro (ou a variável ZOL_REGISTRO_SENHA)."), QStringLiteral("senha")});
    p.addOption({QStringLiteral("tempo-conexao"),
                 QStringLiteral("Segundos de espera pelo servidor do registro (padrão: [Conexao] TempoLimite do Path.ini, ou 10)."),
                 QStringLiteral("segundos")});
}

data::AppConfig configFrom(QCommandLineParser &p)
{
    // Without --config the default configuration is used; with it, a load failure becomes an
    // AdminError carrying the loader's message.
    if (!p.isSet(QStringLiteral("config"))) return data::AppConfig();
    QString error;
    auto cfg = data::AppConfig::loadFile(p.value(QStringLiteral("config")), &error);
    if (!cfg) throw admin::AdminError(error);
    return *cfg;
}

data::ConnectionSettings registryFrom(QCommandLineParser &p)
{
    data::ConnectionSettings s = configFrom(p).registry();
    // A value is overwritten only when its option was given, so unset options keep the values from
    // the configuration.
    auto take = [&](const char *name, QString &target) {
        if (p.isSet(QLatin1String(name))) target = p.value(QLatin1String(name));
    };
    take("registro-host", s.host);
    take("registro-socket", s.unixSocket);
    take("registro-banco", s.database);
    take("registro-usuario", s.user);
    // The password is taken in rising order of precedence: first the configuration, then
    // ZOL_REGISTRO_SENHA, then --registro-senha, each replacing the one before.
    if (const auto password = environmentText("ZOL_REGISTRO_SENHA")) s.password = *password;
    take("registro-senha", s.password);
    s.connectTimeoutSeconds = secondsOption(p, "tempo-conexao", s.connectTimeoutSeconds);
    if (p.isSet(QStringLiteral("registro-porta"))) {
        bool ok = false;
        s.port = p.value(QStringLiteral("registro-porta")).toInt(&ok);
        // The port must parse as an integer from 1 to 65535: "3306" is accepted, while "0" or
        // "70000" throws.
        if (!ok || s.port <= 0 || s.port > 65535) throw admin::AdminError(QStringLiteral("Porta do registro inválida."));
    }
    return s;
}

data::ConnectionSettings storeFrom(QCommandLineParser &p, const QString &defaultPath = {})
{
    data::ConnectionSettings s;
    // The database comes from --banco, or else from defaultPath; when both are empty an error is
    // raised.
    s.database = p.value(QStringLiteral("banco"));
    if (s.database.isEmpty()) s.database = defaultPath;
    if (s.database.isEmpty()) throw admin::AdminError(QStringLiteral("Informe o banco com --banco."));
    s.user = p.value(QStringLiteral("usuario"));
    // The password starts from the default configuration's local store password, not from a
    // Path.ini, because store commands have no --config option; ZOL_SENHA_BANCO and then
    // --senha-banco override it.
    s.password = data::AppConfig().storePasswordLocal;
    if (const auto password = environmentText("ZOL_SENHA_BANCO")) s.password = *password;
    if (p.isSet(QStringLiteral("senha-banco"))) s.password = p.value(QStringLiteral("senha-banco"));
    // The SQL dialect is fixed at 1 for every store connection made here.
    s.dialect = 1;
    s.connectTimeoutSeconds = secondsOption(p, "tempo-conexao", s.connectTimeoutSeconds);
    return s;
}

QString required(QCommandLineParser &p, const char *name, const QString &what)
{
    // The value is trimmed, so a blank or whitespace-only value counts as missing, for example
    // giving "Informe o CNPJ com --cnpj.".
    const QString v = p.value(QLatin1String(name)).trimmed();
    if (v.isEmpty()) throw admin::AdminError(QStringLiteral("Informe %1 com --%2.").arg(what, QLatin1String(name)));
    return v;
}

std::map<QString, Command> commands()
{
    // std::map keeps the commands sorted by name, which is the order in which usage lists them.
    std::map<QString, Command> c;
    c[QStringLiteral("create-store")] = {
        QStringLiteral("Cria o banco de uma loja nova (esquema completo e a linha da EMPRESA)."),
        [](QCommandLineParser &p) {
            storeOptions(p);
            p.addOption({QStringLiteral("cnpj"), QStringLiteral("CNPJ (com ou sem letras) ou CPF da loja."), QStringLiteral("numero")});
            p.addOption({QStringLiteral("razao-social"), QStringLiteral("Razão social."), QStringLiteral("texto")});
            p.addOption({QStringLiteral("cidade"), QStringLiteral("Cidade."), QStringLiteral("texto")});
            p.addOption({QStringLiteral("uf"), QStringLiteral("Estado (UF)."), QStringLiteral("UF")});
        },
        [](QCommandLineParser &p) {
            // Only the CNPJ and the legal name are required; city and UF are passed along even
            // when empty.
            admin::createStore(storeFrom(p), {required(p, "cnpj", QStringLiteral("o CNPJ")),
                                              required(p, "razao-social", QStringLiteral("a razão social")),
                                              p.value(QStringLiteral("cidade")), p.value(QStringLiteral("uf"))});
            out() << "Banco da loja criado: " << p.value(QStringLiteral("banco")) << "\n";
            return 0;
        }};
    c[QStringLiteral("init-registry")] = {
        QStringLiteral("Cria ou atualiza as tabelas do registro num servidor MariaDB."),
        [](QCommandLineParser &p) { registryOptions(p); },
        [](QCommandLineParser &p) {
            // Only tables that were actually created are listed, so a registry that is already
            // complete prints nothing.
            const QStringList created = admin::initRegistry(registryFrom(p));
            if (!created.isEmpty()) out() << "Tabelas criadas: " << created.join(QStringLiteral(", ")) << "\n";
            return 0;
        }};
    c[QStringLiteral("add-store")] = {
        QStringLiteral("Cadastra uma loja no registro."),
        [](QCommandLineParser &p) {
            registryOptions(p);
            p.addOption({QStringLiteral("cnpj"), QStringLiteral("CNPJ (com ou sem letras) ou CPF da loja."), QStringLiteral("numero")});
            p.addOption({QStringLiteral("nome"), QStringLiteral("Nome da loja."), QStringLiteral("texto")});
            p.addOption({QStringLiteral("banco-loja"),
                         QStringLiteral("Conexão do banco da loja usada no modo nuvem (servidor/porta:caminho)."),
                         QStringLiteral("conexao")});
            p.addOption({QStringLiteral("inativa"), QStringLiteral("Cadastra a loja desativada.")});
        },
        [](QCommandLineParser &p) {
            // The store is registered as active unless --inativa is given; --banco-loja may be
            // empty.
            admin::addStore(registryFrom(p), required(p, "cnpj", QStringLiteral("o CNPJ")),
                            required(p, "nome", QStringLiteral("o nome")), p.value(QStringLiteral("banco-loja")),
                            !p.isSet(QStringLiteral("inativa")));
            out() << "Loja cadastrada.\n";
            return 0;
        }};
    c[QStringLiteral("add-user")] = {
        QStringLiteral("Cadastra um usuário de uma loja; a senha é lida da entrada padrão e guardada protegida por hash."),
        [](QCommandLineParser &p) {
            registryOptions(p);
            p.addOption({QStringLiteral("cnpj"), QStringLiteral("CNPJ (com ou sem letras) ou CPF da loja."), QStringLiteral("numero")});
            p.addOption({QStringLiteral("nome"), QStringLiteral("Nome do usuário (o que se digita no login)."),
                         QStringLiteral("texto")});
            p.addOption({QStringLiteral("email"), QStringLiteral("E-mail."), QStringLiteral("endereco")});
            p.addOption({QStringLiteral("nivel"), QStringLiteral("ADMINISTRADOR, COLABORADOR ou VISITANTE."),
                         QStringLiteral("nivel")});
        },
        [](QCommandLineParser &p) {
            // The password is read from standard input, with echo off on a terminal, before the
            // registry settings are resolved.
            const QString password = readSecret(QStringLiteral("Senha do usuário: "));
            const qint64 id = admin::addUser(registryFrom(p), required(p, "cnpj", QStringLiteral("o CNPJ")),
                                             required(p, "nome", QStringLiteral("o nome")), p.value(QStringLiteral("email")),
                                             password, required(p, "nivel", QStringLiteral("o nível")));
            out() << "Usuário cadastrado (id " << id << ").\n";
            return 0;
        }};
    c[QStringLiteral("publish-version")] = {
        QStringLiteral("Publica a versão do programa no registro (Configuracao)."),
        [](QCommandLineParser &p) {
            registryOptions(p);
            p.addOption({QStringLiteral("versao"), QStringLiteral("Versão publicada, com ponto: 1.52."), QStringLiteral("numero")});
        },
        [](QCommandLineParser &p) {
            const QString text = required(p, "versao", QStringLiteral("a versão"));
            if (!admin::isVersionText(text))
                throw admin::AdminError(QStringLiteral("Versão inválida: %1 (use um número como 1.52).").arg(text));
            const double v = text.toDouble();
            admin::publishVersion(registryFrom(p), v);
            // The number is printed with up to six significant digits, so "1.50" is published and
            // shown as 1.5.
            out() << "Versão publicada: " << QString::number(v, 'g', 6) << "\n";
            return 0;
        }};
    c[QStringLiteral("init-reference")] = {
        QStringLiteral("Cria o banco de referência e carrega os municípios do IBGE (também na CIDADE de uma loja)."),
        [](QCommandLineParser &p) {
            storeOptions(p);
            p.addOption({QStringLiteral("banco-loja"), QStringLiteral("Banco da loja que também recebe as cidades."),
                         QStringLiteral("caminho")});
        },
        [](QCommandLineParser &p) {
            const data::ConnectionSettings reference = storeFrom(p);
            std::optional<data::ConnectionSettings> store;
            if (p.isSet(QStringLiteral("banco-loja"))) {
                // The store connection copies the reference settings (user, password, dialect,
                // timeout) and changes only the database; when --banco-loja is absent a null
                // pointer is passed.
                store = reference;
                store->database = p.value(QStringLiteral("banco-loja"));
            }
            const int n = admin::initReference(reference, store ? &*store : nullptr);
            out() << n << " municípios carregados.\n";
            return 0;
        }};
    c[QStringLiteral("demo")] = {
        QStringLiteral("Monta um ambiente de demonstração completo na PASTA (bancos, Path.ini, loja e usuários no registro)."),
        [](QCommandLineParser &p) {
            registryOptions(p);
            p.addPositionalArgument(QStringLiteral("pasta"), QStringLiteral("Pasta do ambiente."));
        },
        [](QCommandLineParser &p) {
            // Exactly one folder is required.
            if (p.positionalArguments().size() != 1) throw admin::AdminError(QStringLiteral("Informe a pasta do ambiente."));
            const admin::DemoResult r = admin::createDemo(p.positionalArguments().first(), registryFrom(p));
            // The generated passwords are printed only here.
            out() << "Ambiente de demonstração pronto em " << r.folder << "\n"
                  << "  loja: ZOL DEMONSTRACAO LTDA, CNPJ " << r.cnpj << "\n"
                  << "  usuário admin  (ADMINISTRADOR), senha: " << r.adminPassword << "\n"
                  << "  usuário vendas (COLABORADOR),   senha: " << r.salesPassword << "\n"
                  << "  Guarde as senhas: elas não são mostradas de novo.\n"
                  << "  configuração: " << r.iniFile << "\n"
                  << "  NF-e de homologação a um cliente com CNPJ com letras: " << r.invoiceFile << "\n";
            return 0;
        }};
    c[QStringLiteral("backup")] = {
        QStringLiteral("Faz o backup (gbak) de um banco da loja num arquivo."),
        [](QCommandLineParser &p) {
            storeOptions(p);
            p.addOption({QStringLiteral("arquivo"), QStringLiteral("Arquivo de backup a gravar."), QStringLiteral("arquivo")});
            p.addOption({QStringLiteral("sobrescrever"), QStringLiteral("Substitui um arquivo existente.")});
            p.addOption({QStringLiteral("tempo-limite"),
                         QStringLiteral("Segundos sem o arquivo crescer após os quais o gbak é interrompido (padrão 300)."),
                         QStringLiteral("segundos")});
        },
        [](QCommandLineParser &p) {
            const QString file = required(p, "arquivo", QStringLiteral("o arquivo"));
            admin::BackupOptions options;
            options.stallSeconds = secondsOption(p, "tempo-limite", options.stallSeconds);
            // Progress is reported only when standard error is a terminal, so redirected logs get
            // no carriage-return lines; bytes >> 20 gives whole MiB, for example 5,000,000 bytes
            // shows 4.
            if (isatty(STDERR_FILENO))
                options.progress = [](qint64 bytes) { err() << "\r  " << (bytes >> 20) << " MB gravados" << Qt::flush; };
            admin::backupStore(storeFrom(p), file, p.isSet(QStringLiteral("sobrescrever")), options);
            // This ends the progress line, which is set only on a terminal.
            if (options.progress) err() << "\n";
            out() << "Backup gravado em " << file << "\n";
            return 0;
        }};
    c[QStringLiteral("nfe-check")] = {
        QStringLiteral("Confere NF-e, evento ou inutilização (XML) com o esquema oficial e a assinatura digital."),
        [](QCommandLineParser &p) {
            p.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("Arquivo XML a conferir."));
        },
        [](QCommandLineParser &p) {
            if (p.positionalArguments().size() != 1) throw admin::AdminError(QStringLiteral("Informe o arquivo XML."));
            // The exit code of the check is returned as it is, and its report goes to standard
            // output.
            return NFe_Util_2G::nfeCheckCommand(p.positionalArguments().first(), out());
        }};
    return c;
}

// The list of commands: asked for (--help) on standard output with success,
// otherwise (no or an unknown command) on the error output as a failure.
int usage(const std::map<QString, Command> &cmds, bool asked = false)
{
    // Help that was asked for goes to standard output with exit code 0; any other use goes to
    // standard error with code 2.
    QTextStream &to = asked ? out() : err();
    to << "uso: zol-admin COMANDO [opções]   (zol-admin COMANDO --help para as opções)\n\ncomandos:\n";
    // Names are padded to 16 columns; the longest, publish-version, has 15 characters, so at least
    // one space always separates it from its summary.
    for (const auto &[name, cmd] : cmds) to << "  " << name.leftJustified(16) << cmd.summary << "\n";
    return asked ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // everything this tool writes (databases, backups, Path.ini) is the
    // owner's only, whatever the umask it was started with
    umask(077);
    // The handlers are installed before any work starts, so an interrupt at any point removes
    // partial files.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, onInterrupt);
    for (int i = 1; i < argc; ++i) {
        // Each argument is checked before Qt converts argv to QStrings, so invalid bytes are
        // reported instead of being silently replaced.
        if (!fromStrictUtf8(QByteArray(argv[i]))) {
            QString shown;
            for (const char *c = argv[i]; *c; ++c) {
                const auto b = uchar(*c);
                // Printable ASCII from 0x20 to 0x7E is shown as it is, and every other byte as a
                // two-digit hex escape: byte 0xE9 becomes "\xe9".
                shown += b >= 0x20 && b < 0x7F ? QString(QLatin1Char(char(b))) : QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
            }
            err() << "erro: o argumento " << i << " não é texto UTF-8 válido: " << shown << "\n";
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zol-admin"));
    const auto cmds = commands();
    const QStringList args = app.arguments();
    // Running with no command at all is a usage failure, exit code 2.
    if (args.size() < 2) return usage(cmds);
    // A help flag is recognised here only in the command's place; after a command, the parser's
    // own help option handles it.
    if (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")) return usage(cmds, true);
    const auto it = cmds.find(args[1]);
    if (it == cmds.end()) {
        err() << "Comando desconhecido: " << args[1] << "\n";
        return usage(cmds);
    }
    QCommandLineParser p;
    p.setApplicationDescription(it->second.summary);
    p.addHelpOption();
    it->second.options(p);
    // The command name is removed so the parser sees only the program name and the options:
    // "zol-admin backup --arquivo x" is parsed as "zol-admin --arquivo x", which is why positional
    // arguments exclude the command.
    QStringList rest = args;
    rest.removeAt(1);
    // parse() is used rather than process(), so unknown options or missing values are reported
    // here and end with code 2.
    if (!p.parse(rest)) {
        err() << p.errorText() << "\n";
        return 2;
    }
    if (p.isSet(QStringLiteral("help"))) {
        out() << "zol-admin " << args[1] << "\n" << p.helpText();
        return 0;
    }
    try {
        // Exit codes are 0 for success, 1 when an AdminError or DbError is caught, and 2 for usage
        // and parse errors.
        return it->second.run(p);
    } catch (const admin::AdminError &e) {
        err() << "erro: " << e.message() << "\n";
    } catch (const data::DbError &e) {
        err() << "erro: " << e.text() << "\n";
    }
    return 1;
}
