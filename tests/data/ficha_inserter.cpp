// Helper process of the concurrency test: inserts COUNT fichas into the store
// database at CONNECTION, each with a key read from the generator first, one
// committed operation per ficha, as the windows do.
//   zol_test_ficha_inserter CONNECTION PASSWORD COUNT TAG

#include "data/database.h"
#include "data/generators.h"

#include <QtCore/QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5) return 2;
    zol::data::ConnectionSettings s;
    s.database = a[1];
    s.user = QStringLiteral("SYSDBA");
    s.password = a[2];
    s.dialect = 1;
    const int count = a[3].toInt();
    try {
        zol::data::Database db(s);
        for (int i = 0; i < count; ++i) {
            const qint64 id = zol::data::nextGeneratorValue(db, QStringLiteral("FICHA_AUTOMOVEL_TFA_ID_GEN"));
            zol::data::Transaction t(db);
            zol::data::Query q(t, QStringLiteral("insert into FICHA_AUTOMOVEL (TFA_ID, TFA_PLACA, TFA_STATUS_FICHA) "
                                                 "values (:TFA_ID, :TFA_PLACA, 'LIBERADO')"));
            q.bind(QStringLiteral("TFA_ID"), id).bind(QStringLiteral("TFA_PLACA"), a[4] + QString::number(i)).exec();
            t.commit();
        }
    } catch (const zol::data::DbError &e) {
        std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
        return 1;
    }
    return 0;
}
