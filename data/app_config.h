#pragma once
// The program's configuration: "Path.ini", looked for in this order (the
// first that exists wins): the file $ZOL_CONFIG names,
// $XDG_CONFIG_HOME/zol/Path.ini (~/.config/zol/Path.ini), /etc/zol/Path.ini,
// and the folder of the executable (a copy kept beside the program).
//
// [Config]      Path_Local  store database in local mode (a file path for the
//                           embedded engine, or host/port:path for a server)
//               Cloud       "SIM" (exactly) selects cloud mode
// Further sections hold what a deployment sets; every key is optional and
// falls back to the value shown in brackets:
// [BancoLoja]   Usuario [SYSDBA], SenhaLocal [quillstep], SenhaNuvem [KwT#5830mQ]
// [Registro]    Host [127.0.0.1], Porta [3306], Socket [], Banco [zol],
//               Usuario [zol], Senha []
// [Referencia]  Banco [127.0.0.1/11048:/opt/firebird/data/Configuracoes.FDB],
//               Usuario [SYSDBA], Senha [KwT#5830mQ]
// [Servico]     Usuario [zol], Senha [qux@borel], SenhaEmpresa [brugath]
// [Suporte]     Telefone []
// [CEP]         Endereco []     address of the postal-code service
// [Certificado] Arquivo [], Senha []   the store's A1 certificate (PKCS#12)
// [NFe]         Autoridades []  CA bundle (PEM) of the authorisers' TLS
//                               certificates; SP_Producao [], SP_Homologacao [],
//                               SVCAN_Producao [], SVCAN_Homologacao []  base
//                               addresses replacing the built-in ones;
//                               TempoConexao [15], TempoLimite [60]  seconds
// [Programas]   Atualizador [program folder/atualizar_zol], Manutencao []   absolute paths
// [Arquivos]    Pasta []        where the program writes files; empty means
//                               the program folder when writable, otherwise
//                               the user's data folder
// [Conexao]     TempoLimite [10]  seconds to wait for a database server to
//                               answer before giving up
//
// The file must be UTF-8 or Windows-1252 text; any other bytes are refused
// (load() fails with the line), never read as some other character.

#include "data/database.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::data {

struct AppConfig {
    QString iniPath;          // full path of Path.ini
    QString programFolder;    // folder of the executable

    // [Config]
    QString pathLocal;        // "Path_Local"; Path.ini's own path when missing
    bool cloud = false;       // "Cloud" == "SIM"

    // [BancoLoja]
    QString storeUser = QStringLiteral("SYSDBA");
    QString storePasswordLocal = QStringLiteral("quillstep");
    QString storePasswordCloud = QStringLiteral("KwT#5830mQ");

    // [Registro]
    QString registryHost = QStringLiteral("127.0.0.1");
    int registryPort = 3306;
    QString registrySocket;
    QString registryDatabase = QStringLiteral("zol");
    QString registryUser = QStringLiteral("zol");
    QString registryPassword;

    // [Referencia]
    QString referenceDatabasePath = QStringLiteral("127.0.0.1/11048:/opt/firebird/data/Configuracoes.FDB");
    QString referenceUser = QStringLiteral("SYSDBA");
    QString referencePassword = QStringLiteral("KwT#5830mQ");

    // [Servico]
    QString serviceUser = QStringLiteral("zol");
    QString servicePassword = QStringLiteral("qux@borel");
    QString companyRegisterPassword = QStringLiteral("brugath");

    QString supportPhone;         // [Suporte] Telefone
    QString postalCodeServiceUrl; // [CEP] Endereco
    QString certificateFile;      // [Certificado] Arquivo
    QString certificatePassword;  // [Certificado] Senha
    // [NFe]: the authorisers' web services (docs/nfe.md)
    QString nfeAuthorities;       // Autoridades
    QString nfeSpProduction, nfeSpHomologation;        // SP_Producao, SP_Homologacao
    QString nfeSvcanProduction, nfeSvcanHomologation;  // SVCAN_Producao, SVCAN_Homologacao
    int nfeConnectTimeoutSeconds = 15;                 // TempoConexao
    int nfeTimeoutSeconds = 60;                        // TempoLimite
    QString updaterProgram;       // [Programas] Atualizador
    QString maintenanceProgram;   // [Programas] Manutencao
    QString filesFolder;          // [Arquivos] Pasta
    int connectTimeoutSeconds = 10;   // [Conexao] TempoLimite

    // Reads the first "Path.ini" of iniCandidates(programFolder). On failure
    // returns nullopt and sets *error to a message for the user.
    static std::optional<AppConfig> load(const QString &programFolder, QString *error = nullptr);
    // The places load() looks in, in order (see the top of this file).
    static QStringList iniCandidates(const QString &programFolder);
    // Reads a given file (tests, tools); programFolder is the file's folder
    // unless given.
    static std::optional<AppConfig> loadFile(const QString &iniPath, QString *error = nullptr,
                                             const QString &programFolder = {});

    // The store database in the session's mode: local → Path_Local with the
    // local password; cloud → storeDatabasePath (from the registry) with the
    // cloud password. Dialect 1.
    ConnectionSettings storeDatabase(const QString &storeDatabasePath = {}) const;
    ConnectionSettings registry() const;
    ConnectionSettings referenceDatabase() const;

    // Folder for files the program writes (created when missing).
    QString writableFolder() const;
};

} // namespace zol::data
