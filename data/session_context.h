#pragma once
// The session record of one run: which store, which user, which level and
// menu permissions. Written during start-up (login, company load) and by the
// menu (commissionMode); read by every window.

#include <QtCore/QMap>
#include <QtCore/QString>

namespace zol::data {

struct SessionContext {
    QString companyCnpj;        // store CNPJ/CPF as typed at login and confirmed by the registry
    QString companyName;        // registry emp_nome, then EMPRESA.TEP_RAZAOSOCIAL
    QString userName;
    QString levelName;          // "ADMINISTRADOR", "COLABORADOR" or "VISITANTE"
    QString permissionMask;     // one character per menu node, '1' allowed
    QString loginPassword;      // as typed; only for launching the maintenance program
    QString storeDatabasePath;  // registry emp_nome_banco: the store database in cloud mode
    QString workstationName;
    QString hardwareAddress;
    bool loginOk = false;
    int companyId = 0;          // EMPRESA.TEP_ID
    // EMPRESA columns TEP_CNPJ, TEP_RAZAOSOCIAL, TEP_ENDERECO, TEP_NUMERO,
    // TEP_COMPLEMENTO, TEP_BAIRRO, TEP_CEP, TEP_CIDADE, TEP_UF, TEP_IE,
    // TEP_FONE1, TEP_FONE2, TEP_EMAIL, TEP_SITE, as text, keyed by column name
    QMap<QString, QString> companyRecord;
    double programVersion = 1.52;
    double publishedVersion = 0;
    QString commissionMode;     // "2" from "Comissões", "1" from "Fechamento"

    // The columns kept in companyRecord, in the order above.
    static const QStringList &companyRecordColumns();
    QString company(const QString &column) const { return companyRecord.value(column.toUpper()); }
    // programVersion with a point as decimal separator, whatever the locale.
    QString versionText() const;
};

} // namespace zol::data
