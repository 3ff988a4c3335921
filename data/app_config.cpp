#include "data/app_config.h"

#include "data/ini_file.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace zol::data {

std::optional<AppConfig> AppConfig::load(const QString &programFolder, QString *error)
{
    return loadFile(QDir(programFolder).filePath(QStringLiteral("Path.ini")), error);
}

std::optional<AppConfig> AppConfig::loadFile(const QString &iniPath, QString *error)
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
    AppConfig c;
    c.iniPath = info.absoluteFilePath();
    c.programFolder = info.absolutePath();
    auto get = [&](const char *section, const char *key, QString &target) {
        target = ini.value(QLatin1String(section), QLatin1String(key), target);
    };
    c.pathLocal = ini.value(QStringLiteral("Config"), QStringLiteral("Path_Local"), c.iniPath);
    c.cloud = ini.value(QStringLiteral("Config"), QStringLiteral("Cloud")) == QLatin1String("SIM");

    get("BancoLoja", "Usuario", c.storeUser);
    get("BancoLoja", "SenhaLocal", c.storePasswordLocal);
    get("BancoLoja", "SenhaNuvem", c.storePasswordCloud);

    get("Registro", "Host", c.registryHost);
    QString port = QString::number(c.registryPort);
    get("Registro", "Porta", port);
    bool ok = false;
    const int p = port.toInt(&ok);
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
    return c;
}

ConnectionSettings AppConfig::storeDatabase(const QString &storeDatabasePath) const
{
    ConnectionSettings s;
    s.backend = Backend::Firebird;
    s.database = cloud ? storeDatabasePath : pathLocal;
    s.user = storeUser;
    s.password = cloud ? storePasswordCloud : storePasswordLocal;
    s.dialect = 1;
    s.label = QStringLiteral("banco da loja");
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
    return s;
}

QString AppConfig::writableFolder() const
{
    QString dir = filesFolder;
    if (dir.isEmpty()) {
        const QFileInfo program(programFolder);
        dir = (program.isDir() && program.isWritable())
                  ? programFolder
                  : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    QDir().mkpath(dir);
    return dir;
}

} // namespace zol::data
