// zol-admin: the set-up tool of a store (databases, stores, users, demo data).

#include "data/database.h"
#include "data/schema.h"
#include "nfe/nfe_check.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

#include <cstdio>

namespace {

int usage(QTextStream &err)
{
    err << "uso: zol-admin create-store-db CAMINHO [USUARIO SENHA]\n"
           "  cria um banco da loja novo (Firebird, dialeto 1, WIN1252) com o esquema completo\n"
           "uso: zol-admin nfe-check ARQUIVO\n"
           "  confere NF-e, evento ou inutilização (XML) com o esquema oficial e a assinatura digital\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage(err);
    try {
        if (args[0] == QLatin1String("create-store-db") && args.size() >= 2) {
            zol::data::ConnectionSettings s;
            s.database = args[1];
            s.user = args.value(2, QStringLiteral("SYSDBA"));
            s.password = args.value(3);
            zol::data::Database::createFirebirdDatabase(s);
            zol::data::Database db(s);
            zol::data::applySchema(db, zol::data::SchemaKind::Store);
            out << "banco da loja criado: " << args[1] << "\n";
            return 0;
        }
        if (args[0] == QLatin1String("nfe-check") && args.size() == 2) return NFe_Util_2G::nfeCheckCommand(args[1], out);
    } catch (const zol::data::DbError &e) {
        err << "erro: " << e.text() << "\n";
        return 1;
    }
    return usage(err);
}
