#pragma once
// The invoice tests that call SEFAZ: the store's own A1 certificate under a
// test authority (its holder names the store's CNPJ: the authoriser refuses a
// note signed for another CNPJ root), zol-sefaz-sim processes on 127.0.0.1
// trusting it, and the component made to reach them.

#include "fiscal/nfe_issuing.h"
#include "sefaz_fixture.h"
#include "tests/app/app_fixture.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <memory>
#include <optional>

namespace zol::test {

struct StoreSefaz {
    explicit StoreSefaz(QString certificatePassword) : password(std::move(certificatePassword)) {}

    // Run from SetUp inside ASSERT_NO_FATAL_FAILURE.
    void makePki(const QString &authority)
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        TestCertificate store;
        store.holder = QStringLiteral("LOJA DE VEICULOS TESTE LTDA:") + AppFixture::kCnpj;
        pki = writeTestPki(dir.path(), authority, password, store, &error);
        ASSERT_TRUE(pki) << error.toStdString();
        settings.caBundle = pki->authority;
    }

    std::unique_ptr<sefaz::Simulator> simulator(const QStringList &options = {})
    {
        auto sim = std::make_unique<sefaz::Simulator>();
        QString error;
        EXPECT_TRUE(sim->start(QStringList{QStringLiteral("--certificado"), pki->serverCertificate, QStringLiteral("--chave"),
                                           pki->serverKey, QStringLiteral("--autoridade"), pki->authority} +
                                   options,
                               &error))
            << error.toStdString();
        settings.spHomologation = settings.svcanHomologation = sim->base();
        return sim;
    }

    fiscal::UtilFactory factory()
    {
        return [this] {
            return std::make_unique<NFe_Util_2G::util>(NFe_Util_2G::CertificateSettings{pki->storeCertificate, password}, settings);
        };
    }

    const QString password;
    QTemporaryDir dir;
    std::optional<TestPki> pki;
    NFe_Util_2G::WebServiceSettings settings{QString(), QString(), QString(), QString(), QString(), 3000, 3000};
};

} // namespace zol::test
