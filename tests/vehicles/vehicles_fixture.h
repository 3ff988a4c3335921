#pragma once
// The vehicle register on real databases: the application context of
// AppFixture with the store database open, a session for the test store, a
// few FIPE rows in the registry and a QApplication for pictures and windows.

#include "tests/app/app_fixture.h"
#include "vehicles/vehicle.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

namespace zol::test {

inline QApplication &vehiclesApplication()
{
    // a test program with its own main() has its application already
    if (auto *running = qobject_cast<QApplication *>(QCoreApplication::instance())) return *running;
    static int argc = 1;
    static char name[] = "vehicles_test";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

class VehiclesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vehiclesApplication();
        data::SessionContext &s = f.ctx.session;
        s.companyCnpj = AppFixture::kCnpj;
        s.companyName = QStringLiteral("LOJA TESTE");
        s.userName = QStringLiteral("ana");
        s.levelName = QStringLiteral("ADMINISTRADOR");
        s.companyId = 1;
        s.companyRecord[QStringLiteral("TEP_EMAIL")] = QStringLiteral("loja@teste.com");
        s.loginOk = true;
        f.ctx.store = std::make_unique<data::Database>(f.storeDb.settings());
        f.ctx.files = &files;
    }

    // Makes, models and values: GOL 1.0 has two fuels in 2019; the second
    // make has a quote in its name.
    void addFipeRows()
    {
        auto &reg = *f.ctx.registry;
        f.sql(reg, QStringLiteral("insert into fp_marca (codigo_marca, marca) values (1, 'VOLKSWAGEN'), (2, 'ALFA D''ITALIA')"));
        f.sql(reg, QStringLiteral("insert into fp_modelo (codigo_modelo, codigo_marca, modelo, codigo_fipe) values "
                                  "(10, 1, 'GOL 1.0', '005340-6'), (11, 1, 'POLO TSI', '005443-7'), (12, 1, 'UP! 1.0', '005400-1'), "
                                  "(20, 2, 'SPIDER 2.0', '099001-1')"));
        f.sql(reg, QStringLiteral("insert into fp_ano (codigo_modelo, ano, combustivel, valor) values "
                                  "(10, '2019', 'FLEX', 40000), (10, '2019', 'GASOLINA', 39000), (10, '2020', 'FLEX', 45678), "
                                  "(11, '2020', 'FLEX', 80000), (12, '2019', 'FLEX', 35000), (20, '2020', 'GASOLINA', 99000)"));
    }

    static vehicles::VehicleRecord gol(const QString &plate = QStringLiteral("ABC-1234"))
    {
        vehicles::VehicleRecord v;
        v.plate = plate;
        v.make = QStringLiteral("VOLKSWAGEN");
        v.model = QStringLiteral("GOL CITY 1.0 MPI");
        v.fipeModel = QStringLiteral("GOL 1.0");
        v.yearMade = QStringLiteral("2019");
        v.yearModel = QStringLiteral("2020");
        v.colour = QStringLiteral("PRATA");
        v.fuel = QStringLiteral("FLEX");
        v.gearbox = QStringLiteral("MANUAL");
        v.chassis = QStringLiteral("9BWAB45U0KT123456");
        v.renavam = QStringLiteral("01234567890");
        v.ncm = QStringLiteral("87032100");
        v.accessoryNote = QStringLiteral("ÚNICO DONO");
        return v;
    }

    // One column of one row, as text.
    QString value(data::Database &db, const QString &sql, const QVariantMap &binds = {})
    {
        data::Transaction t(db);
        data::Query q(t, sql);
        for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
        q.exec();
        const QString v = q.next() ? q.text(0) : QStringLiteral("<nenhuma linha>");
        t.commit();
        return v;
    }

    // A registry that cannot be reached: every statement fails.
    void breakRegistry()
    {
        data::ConnectionSettings s = f.registryDb.settings();
        s.database = QStringLiteral("zt_nao_existe");
        f.ctx.registry = std::make_unique<data::Database>(s);
    }

    AppFixture f;
    ui::RecordingFileChooser files;
};

} // namespace zol::test
