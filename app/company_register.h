#pragma once
// What the company register does besides editing the EMPRESA row: the copy
// of the page to the store's row of the registry table Empresa, and the
// holder name of the store's certificate.

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace zol::data {
class Database;
}
namespace zol::ui {
struct AppContext;
}

namespace zol::app {

// The registry columns the copy writes and the EMPRESA column each takes its
// text from, in the order of the insert (emp_frase, which is written null,
// and emp_conexao_ssl, written from the check box, are not in the list).
const QList<QPair<QString, QString>> &registryCompanyColumns();

enum class RegistryCopy { Inserted, Updated };
// Inserts or updates the registry row of the CNPJ shown (texts: EMPRESA
// column → text shown on the page); emp_conexao_ssl is "1" when `ssl`, else
// "0"; emp_ativo and emp_nome_banco are left as they are. Throws DbError.
RegistryCopy copyCompanyToRegistry(data::Database &registry, const QMap<QString, QString> &texts, bool ssl);

struct CertificateHolder {
    bool ok = false;   // the name can be used
    QString name;
    QString message;   // the box's text when not
};
// The holder of the certificate configured in Path.ini ([Certificado]).
CertificateHolder certificateHolder(ui::AppContext &ctx);

} // namespace zol::app
