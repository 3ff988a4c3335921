/*
 * Loads the program settings from the first Path.ini found among a fixed list of places. A file
 * whose text is neither UTF-8 nor Windows-1252 is refused, and the named line is reported. Keys
 * missing from the file keep the defaults the fields already hold. The connection settings for the
 * store, registry and reference databases, and the folder for written files, are then built from
 * the loaded values.
 */
#include "data/app_config.h"

#include "common/text_codec.h"
#include "data/ini_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace zol::data {

namespace {

// The line (from 1) of the first text that is neither UTF-8 nor
// Windows-1252, or 0 when the whole file is one or the other: control bytes,
// the five codes Windows-1252 leaves undefined, or a file that mixes UTF-8
// letters with Windows-1252 ones (a value would be read garbled).
int firstBadTextLine(const QByteArray &content)
{
    const auto lineOf = [&](qsizetype at) { return int(content.left(at).count('\n')) + 1; };
    // Flags C0 codes other than tab, CR and LF, plus DEL and the whole range 0x80 to 0x9F.
    const auto control = [](uint c) { return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (c >= 0x7F && c < 0xA0); };
    // If the file decodes as strict UTF-8, only control characters are checked, with lines counted
    // on the decoded text.
    if (const auto text = fromStrictUtf8(content)) {
        qsizetype line = 1;
        for (QChar c : *text) {
            if (c == u'\n') ++line;
            else if (control(c.unicode())) return int(line);
        }
        return 0;
    }
    // Otherwise the bytes are treated as Windows-1252 and checked one by one.
    for (qsizetype i = 0; i < content.size(); ++i) {
        const auto b = uchar(content[i]);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b == 0x7F ||
            (b < 0x20 && b != '\t' && b != '\r' && b != '\n'))
            return lineOf(i);
        // a UTF-8 letter (two to four bytes) among Windows-1252 text
        int follow = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        // A lead byte whose continuation bytes would run past the end of the file is not checked.
        if (follow && i + follow < content.size()) {
            bool sequence = true;
            for (int k = 1; k <= follow; ++k) sequence = sequence && (uchar(content[i + k]) & 0xC0) == 0x80;
            if (sequence) return lineOf(i);
        }
    }
    return 0;
}

} // namespace

QStringList AppConfig::iniCandidates(const QString &programFolder)
{
    QStringList places;
    // The search order is ZOL_CONFIG, then the user config folder (XDG_CONFIG_HOME or ~/.config),
    // then /etc, then the program folder.
    const QString named = qEnvironmentVariable("ZOL_CONFIG");
    if (!named.isEmpty()) places << named;
    QString userConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (userConfig.isEmpty()) userConfig = QDir::home().filePath(QStringLiteral(".config"));
    places << QDir(userConfig).filePath(QStringLiteral("zol/Path.ini"));
    places << QStringLiteral("/etc/zol/Path.ini");
    places << QDir(programFolder).filePath(QStringLiteral("Path.ini"));
    return places;
}

std::optional<AppConfig> AppConfig::load(const QString &programFolder, QString *error)
{
    const QStringList places = iniCandidates(programFolder);
    // The first file that exists wins, even if loading it then fails. Later candidates are not
    // tried.
    for (const QString &place : places)
        if (QFileInfo::exists(place)) return loadFile(place, error, QFileInfo(programFolder).absoluteFilePath());
    if (error) {
        QStringList shown;
        for (const QString &place : places) shown << QDir::toNativeSeparators(place);
        *error = QStringLiteral("Arquivo de configuração não encontrado. Procurado em:\n%1").arg(shown.join(u'\n'));
    }
    return std::nullopt;
}

std::optional<AppConfig> AppConfig::loadFile(const QString &iniPath, QString *error, const QString &programFolder)
{
    IniFile ini;
    const QFileInfo info(iniPath);
    if (!info.exists()) {
        if (error)
            *error = QStringLiteral("Arquivo de configuração não encontrado:\n%1").arg(QDir::toNativeSeparators(iniPath));
        return std::nullopt;
    }
    if (!ini.load(iniPath)) {
        if (error)
            *error = QStringLiteral("Não foi possível ler o arquivo de configuração:\n%1").arg(QDir::toNativeSeparators(iniPath));
        return std::nullopt;
    }
    {
        QFile file(iniPath);
        // If the file cannot be opened, the count is 0 and the file passes, since ini.load has
        // already read it.
        const int bad = file.open(QIODevice::ReadOnly) ? firstBadTextLine(file.readAll()) : 0;
        if (bad > 0) {
            if (error)
                *error = QStringLiteral("O arquivo de configuração tem texto inválido na linha %1 (nem UTF-8 nem "
                                        "Windows-1252); corrija-o num editor de texto:\n%2")
                             .arg(bad)
                             .arg(QDir::toNativeSeparators(iniPath));
            return std::nullopt;
        }
    }
    AppConfig c;
    c.iniPath = info.absoluteFilePath();
    c.programFolder = programFolder.isEmpty() ? info.absolutePath() : programFolder;
    // The target's current value is the default, so a missing key keeps what AppConfig preset.
    auto get = [&](const char *section, const char *key, QString &target) {
        target = ini.value(QLatin1String(section), QLatin1String(key), target);
    };
    // Path_Local falls back to the path of the ini file itself.
    c.pathLocal = ini.value(QStringLiteral("Config"), QStringLiteral("Path_Local"), c.iniPath);
    // Cloud is on only when the value is exactly "SIM".
    c.cloud = ini.value(QStringLiteral("Config"), QStringLiteral("Cloud")) == QLatin1String("SIM");

    get("BancoLoja", "Usuario", c.storeUser);
    get("BancoLoja", "SenhaLocal", c.storePasswordLocal);
    get("BancoLoja", "SenhaNuvem", c.storePasswordCloud);

    get("Registro", "Host", c.registryHost);
    QString port = QString::number(c.registryPort);
    get("Registro", "Porta", port);
    bool ok = false;
    const int p = port.toInt(&ok);
    // A port that does not parse, or lies outside 1 to 65535, keeps the default. For example,
    // "70000" is ignored.
    if (ok && p > 0 && p < 65536) c.registryPort = p;
    get("Registro", "Socket", c.registrySocket);
    get("Registro", "Banco", c.registryDatabase);
    get("Registro", "Usuario", c.registryUser);
    get("Registro", "Senha", c.registryPassword);

    get("Referencia", "Banco", c.referenceDatabasePath);
    get("Referencia", "Usuario", c.referenceUser);
    get("Referencia", "Senha", c.referencePassword);

    get("Servico", "Usuario", c.serviceUser);
    get("Servico", "Senha", c.servicePassword);
    get("Servico", "SenhaEmpresa", c.companyRegisterPassword);

    get("Suporte", "Telefone", c.supportPhone);
    get("CEP", "Endereco", c.postalCodeServiceUrl);
    get("Certificado", "Arquivo", c.certificateFile);
    get("Certificado", "Senha", c.certificatePassword);
    get("NFe", "Autoridades", c.nfeAuthorities);
    get("NFe", "SP_Producao", c.nfeSpProduction);
    get("NFe", "SP_Homologacao", c.nfeSpHomologation);
    get("NFe", "SVCAN_Producao", c.nfeSvcanProduction);
    get("NFe", "SVCAN_Homologacao", c.nfeSvcanHomologation);
    // The value is trimmed and must be a positive integer. "0" or "abc" keeps the preset.
    const auto seconds = [&](const char *key, int &target) {
        QString text = QString::number(target);
        get("NFe", key, text);
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value > 0) target = value;
    };
    seconds("TempoConexao", c.nfeConnectTimeoutSeconds);
    seconds("TempoLimite", c.nfeTimeoutSeconds);
    get("Programas", "Atualizador", c.updaterProgram);
    // the updater is installed beside the program unless the setting says otherwise
    if (c.updaterProgram.trimmed().isEmpty()) c.updaterProgram = QDir(c.programFolder).filePath(QStringLiteral("atualizar_zol"));
    get("Programas", "Manutencao", c.maintenanceProgram);
    get("Arquivos", "Pasta", c.filesFolder);
    QString connectTimeout = QString::number(c.connectTimeoutSeconds);
    get("Conexao", "TempoLimite", connectTimeout);
    // ok is reused here, and toInt overwrites it, so the earlier port result does not leak into
    // this check.
    const int timeout = connectTimeout.trimmed().toInt(&ok);
    if (ok && timeout > 0) c.connectTimeoutSeconds = timeout;
    return c;
}

ConnectionSettings AppConfig::storeDatabase(const QString &storeDatabasePath) const
{
    ConnectionSettings s;
    s.backend = Backend::Firebird;
    // In the cloud, the path comes from the caller and the cloud password is used. Otherwise
    // Path_Local and the local password are used.
    s.database = cloud ? storeDatabasePath : pathLocal;
    s.user = storeUser;
    s.password = cloud ? storePasswordCloud : storePasswordLocal;
    s.dialect = 1;
    s.label = QStringLiteral("banco da loja");
    s.connectTimeoutSeconds = connectTimeoutSeconds;
    return s;
}

ConnectionSettings AppConfig::registry() const
{
    ConnectionSettings s;
    s.backend = Backend::MariaDB;
    s.host = registryHost;
    s.port = registryPort;
    s.unixSocket = registrySocket;
    s.database = registryDatabase;
    s.user = registryUser;
    s.password = registryPassword;
    s.label = QStringLiteral("registro");
    s.connectTimeoutSeconds = connectTimeoutSeconds;
    return s;
}

ConnectionSettings AppConfig::referenceDatabase() const
{
    ConnectionSettings s;
    s.backend = Backend::Firebird;
    s.database = referenceDatabasePath;
    s.user = referenceUser;
    s.password = referencePassword;
    s.dialect = 1;
    s.label = QStringLiteral("banco de referência");
    s.connectTimeoutSeconds = connectTimeoutSeconds;
    return s;
}

QString AppConfig::writableFolder() const
{
    QString dir = filesFolder;
    if (dir.isEmpty()) {
        const QFileInfo program(programFolder);
        // An empty Arquivos/Pasta falls back to the program folder when it is a writable
        // directory, and otherwise to the per-user application data folder.
        dir = (program.isDir() && program.isWritable())
                  ? programFolder
                  : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    // The folder is created along with any missing parent folders before its path is returned.
    QDir().mkpath(dir);
    return dir;
}

} // namespace zol::data
