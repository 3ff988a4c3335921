/*
 * Gives each test its own temporary directory with a test PKI, starts simulator processes serving
 * HTTPS on the loopback address, and builds the component against them. SetUp makes the fixture's
 * PKI. simulator() writes the started process's base URL into settings.spHomologation. component()
 * reads settings when it is called, so it must come after simulator(). issue() sends an invoice
 * with EnviaNFe2G and, when the send answers 103, hands the result to fetch(), which repeats
 * BuscaNFe2G while the answer is 105.
 */
#pragma once
// The web-service tests' fixture: a test PKI, zol-sefaz-sim processes on
// 127.0.0.1 started with the options of each test, and the component made
// to reach them.

#include "nfe/nfe_check.h"
#include "nfe/nfe_util.h"
#include "sample_invoice.h"
#include "test_certificate.h"

#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <optional>

namespace zol::test::sefaz {

using namespace NFe_Util_2G;
using zol::test::SampleInvoice;

inline const QString kPassword = QStringLiteral("segredo-da-loja-789");
inline const QString kReason = QStringLiteral("NOTA EMITIDA COM ERRO NO VALOR DO VEICULO");

// A zol-sefaz-sim process of this test, stopped when the test ends.
class Simulator {
public:
    // Returns true once the process prints its listening line, with base_ taken from it. Returns
    // false if 20 seconds pass or the process exits first, leaving the output read so far in
    // *error. The option --encerrar-com-entrada always goes before the caller's arguments.
    bool start(const QStringList &arguments, QString *error)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(ZOL_SEFAZ_SIM), QStringList{QStringLiteral("--encerrar-com-entrada")} + arguments);
        static const QRegularExpression ready(QStringLiteral("ouvindo em (https://127\\.0\\.0\\.1:\\d+/ws/)"));
        QDeadlineTimer deadline(20000);
        QByteArray output;
        while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
            // The 200 ms wait keeps the loop rechecking the deadline and the process state. Output
            // is accumulated and the regex is rerun on the whole buffer because the ready line can
            // arrive split across reads.
            process_.waitForReadyRead(200);
            output += process_.readAllStandardOutput();
            const QRegularExpressionMatch m = ready.match(QString::fromUtf8(output));
            if (m.hasMatch()) {
                base_ = m.captured(1);
                return true;
            }
        }
        *error = QString::fromUtf8(output + process_.readAllStandardError());
        return false;
    }
    ~Simulator()
    {
        // Kills a process that is still running and waits up to 5 s, so no simulator outlives its
        // test.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    QString base() const { return base_; }

private:
    QProcess process_;
    QString base_;
};

// issue() and fetch() fill this in. sendStatus and sendText come from the send, while status and
// text come from the last query. pendingAnswers counts the 105 answers that fetch() received.
struct Issued {
    QString key, signedXml, receipt, proc, nProt, dhRecbto, digVal;
    int sendStatus = 0, status = 0, pendingAnswers = 0;
    QString sendText, text;
};

class SefazWebServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pki = makePki(QStringLiteral("pki"), QStringLiteral("AC TESTE ZOL"));
        ASSERT_TRUE(pki);
    }

    std::optional<zol::test::TestPki> makePki(const QString &name, const QString &authority)
    {
        QDir(dir.path()).mkpath(name);
        QString error;
        auto made = zol::test::writeTestPki(dir.filePath(name), authority, kPassword, {}, &error);
        EXPECT_TRUE(made) << error.toStdString();
        return made;
    }

    // Starts a simulator with the test authority's server certificate
    // (or `server`'s) and the given options.
    std::unique_ptr<Simulator> simulator(const QStringList &options = {}, const zol::test::TestPki *server = nullptr)
    {
        // A different server PKI changes only the certificate and key the simulator presents. The
        // --autoridade option always stays the fixture's own pki.
        const zol::test::TestPki &s = server ? *server : *pki;
        auto sim = std::make_unique<Simulator>();
        QString error;
        const bool started = sim->start(QStringList{QStringLiteral("--certificado"), s.serverCertificate,
                                                    QStringLiteral("--chave"), s.serverKey,
                                                    QStringLiteral("--autoridade"), pki->authority}
                                            + options,
                                        &error);
        EXPECT_TRUE(started) << error.toStdString();
        // The URL is written only when the start succeeds. With several simulators running, the
        // last one started is the one the component reaches.
        if (started) settings.spHomologation = sim->base();
        return sim;
    }

    util component(const QString &storeCertificate = {}) const
    {
        // An empty storeCertificate falls back to the fixture PKI's one. The password is always
        // kPassword.
        return util({storeCertificate.isEmpty() ? pki->storeCertificate : storeCertificate, kPassword}, settings);
    }

    static QString invoiceXml(SampleInvoice invoice, QString *key = nullptr)
    {
        // The environment is forced to 2, matching the environment value 2 that fetch() passes to
        // BuscaNFe2G.
        invoice.environment = 2;
        util builder;
        return zol::test::buildInvoiceXml(builder, invoice, key);
    }

    // Sends the invoice and asks for its result until the batch is no longer
    // being processed (a bounded number of times).
    Issued issue(const QString &unsignedXml)
    {
        Issued r;
        util nfe = component();
        QString msgDados, msgRetWS, tMed;
        r.signedXml = nfe.EnviaNFe2G(QStringLiteral("SP"), unsignedXml, QString(), QStringLiteral("4.00"), msgDados,
                                     msgRetWS, r.sendStatus, r.sendText, r.receipt, r.dhRecbto, tMed);
        // Only cStat 103 (batch received) carries a receipt worth querying. Any other answer is
        // returned with status still 0.
        if (r.sendStatus != 103) return r;
        return fetch(r);
    }

    Issued fetch(Issued r)
    {
        util nfe = component();
        // Makes at most five queries, with no pause between them. If a batch answers 105 twice,
        // the loop makes three calls and pendingAnswers ends at 2. If the batch stays pending, the
        // loop stops after five calls with status 105.
        for (int attempt = 0; attempt < 5; ++attempt) {
            QString msgDados, msgRetWS, chNFe, xMotivo, verAplic, xMsg;
            r.proc = nfe.BuscaNFe2G(QStringLiteral("SP"), 2, r.signedXml, r.receipt, QString(), QStringLiteral("4.00"),
                                    msgDados, msgRetWS, r.status, r.text, r.nProt, r.dhRecbto, r.key, r.digVal,
                                    xMotivo, verAplic, xMsg);
            if (r.status != 105) break;
            ++r.pendingAnswers;
        }
        return r;
    }

    static void expectValid(const QString &document, const char *kind)
    {
        const CheckResult check = checkDocument(document.toUtf8());
        EXPECT_TRUE(check.ok()) << kind << ":\n" << check.report().toStdString();
    }

    QTemporaryDir dir;
    std::optional<zol::test::TestPki> pki;
    WebServiceSettings settings{QString(), QString(), QString(), QString(), QString(), 3000, 5000};
};

} // namespace zol::test::sefaz
