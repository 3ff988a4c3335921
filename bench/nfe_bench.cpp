// Building, signing and validating vehicle invoices in one process, next to
// one run of the xmlsec1 command signing the same document.
//
//   zol_bench_nfe                    runs the benchmarks
//   zol_bench_nfe --dump FILE.xml    writes one signed invoice and stops

#include "bench/bench_size.h"
#include "nfe/nfe_check.h"
#include "nfe/nfe_util.h"
#include "sample_invoice.h"
#include "test_certificate.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace NFe_Util_2G;

namespace {

// The same password protects the written PKCS#12 file, opens it in util and is passed to xmlsec1.
const QString kPassword = QStringLiteral("bench-123");

// Holds the temporary directory for the PKCS#12 file and the xmlsec1 input and output, and pairs
// the file path with its password.
struct Setup {
    QTemporaryDir dir;
    CertificateSettings certificate;
    Setup()
    {
        zol::test::TestCertificate wanted;
        wanted.withChain = true;   // as the A1 files stores receive
        certificate = {zol::test::writePkcs12(dir.path(), QStringLiteral("loja"), kPassword, wanted), kPassword};
    }
};

// Built on the first call and shared by every benchmark. The temporary directory and its files
// remain until the process exits.
Setup &setup()
{
    static Setup s;
    return s;
}

// Builds the sample invoice with the given number, sent to Minas Gerais at a 12% interstate rate.
QString invoiceXml(util &nfe, int number)
{
    zol::test::SampleInvoice invoice;
    invoice.number = QString::number(number);
    invoice.recipientState = QStringLiteral("MG");   // with the destination-state share group
    invoice.recipientCityCode = QStringLiteral("3106200");
    invoice.interstateRate = 12;
    return zol::test::buildInvoiceXml(nfe, invoice);
}

// Uses a fresh util holding the certificate and signs the infNFe element. The status and message
// are not checked here.
QString signedInvoice(int number)
{
    util nfe(setup().certificate);
    QString signedXml, msg;
    nfe.AssinaXML(invoiceXml(nfe, number), QStringLiteral("infNFe"), QString(), signedXml, msg);
    return signedXml;
}

// Each pass builds a util with the certificate, builds invoice number n, signs it and checks it.
// The number grows each pass, so no two documents are alike. A status other than XmlSigned, or a
// failed check, ends the run with an error. The pass count is fixed by bench::sized(1000).
void BM_BuildSignValidate(benchmark::State &state)
{
    int number = 1;
    for (auto _ : state) {
        util nfe(setup().certificate);
        QString signedXml, msg;
        if (nfe.AssinaXML(invoiceXml(nfe, number++), QStringLiteral("infNFe"), QString(), signedXml, msg)
            != XmlSigned) {
            state.SkipWithError(msg.toUtf8().constData());
            break;
        }
        if (!checkDocument(signedXml.toUtf8()).ok()) {
            state.SkipWithError("invalid document");
            break;
        }
    }
}
BENCHMARK(BM_BuildSignValidate)->Iterations(zol::bench::sized(1000))->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State &state)
{
    int number = 1;
    for (auto _ : state) {
        // A util without a certificate, so only building is timed.
        util nfe;
        benchmark::DoNotOptimize(invoiceXml(nfe, number++));
    }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMicrosecond);

void BM_Sign(benchmark::State &state)
{
    // The XML is built once outside the loop, so only signing the same document is timed.
    util nfe(setup().certificate);
    const QString xml = invoiceXml(nfe, 1);
    for (auto _ : state) {
        QString signedXml, msg;
        nfe.AssinaXML(xml, QStringLiteral("infNFe"), QString(), signedXml, msg);
        benchmark::DoNotOptimize(signedXml);
    }
}
BENCHMARK(BM_Sign)->Unit(benchmark::kMillisecond);

void BM_Validate(benchmark::State &state)
{
    // One signed document is checked over and over.
    const QByteArray xml = signedInvoice(1).toUtf8();
    for (auto _ : state) benchmark::DoNotOptimize(checkDocument(xml).ok());
}
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond);

// One `xmlsec1 --sign` run on the same document: the signature template
// with its values emptied, the same PKCS#12 file.
void BM_Xmlsec1SignCommand(benchmark::State &state)
{
    // Empties the three value elements for xmlsec1 to fill. For example,
    // "<DigestValue>abc=</DigestValue>" becomes "<DigestValue/>".
    QString tmpl = signedInvoice(1);
    for (const char *tag : {"DigestValue", "SignatureValue", "X509Certificate"})
        tmpl.replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(tag))),
                     QStringLiteral("<%1/>").arg(QLatin1String(tag)));
    // Both files live in the shared temporary directory. The template is written once, before
    // timing starts.
    const QString in = setup().dir.filePath(QStringLiteral("modelo.xml"));
    const QString out = setup().dir.filePath(QStringLiteral("assinado.xml"));
    QFile f(in);
    f.open(QIODevice::WriteOnly);
    f.write(tmpl.toUtf8());
    f.close();
    // --id-attr:Id with namespace:infNFe tells xmlsec1 to treat the Id attribute of infNFe as an
    // ID, so the signature reference to it resolves.
    const QStringList args{QStringLiteral("--sign"), QStringLiteral("--pkcs12"), setup().certificate.file,
                           QStringLiteral("--pwd"), kPassword, QStringLiteral("--id-attr:Id"),
                           QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), QStringLiteral("--output"),
                           out, in};
    for (auto _ : state) {
        QProcess xmlsec;
        xmlsec.start(QStringLiteral("xmlsec1"), args);
        // Waits up to 30 seconds. A timeout or a nonzero exit ends the run with xmlsec1's stderr
        // as the error.
        if (!xmlsec.waitForFinished(30000) || xmlsec.exitCode() != 0) {
            state.SkipWithError(xmlsec.readAllStandardError().constData());
            break;
        }
    }
}
// Real time is used because the child process's work does not count as this process's CPU time. At
// least two runs are made.
BENCHMARK(BM_Xmlsec1SignCommand)->Iterations(std::max(2, zol::bench::sized(50)))->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Writes one signed invoice to FILE.xml and returns 1 if the file cannot be opened.
    if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) {
        QFile f(QString::fromLocal8Bit(argv[2]));
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(signedInvoice(1).toUtf8());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
