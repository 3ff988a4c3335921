// zol-sefaz-sim: a SEFAZ of our own for tests and demonstrations. It plays
// the SP authoriser's NF-e 4.00 web services on 127.0.0.1 over TLS with
// client certificates (see docs/nfe.md).

#include "sefaz_server.h"
#include "test_certificate.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTextStream>

#include <cstdio>

#include <unistd.h>

using namespace zol::sefaz;

namespace {

// Builds a 20-character password by drawing each character uniformly from the table with the
// system generator. The table holds 24 lowercase letters, 24 uppercase letters and the digits 2 to
// 9, leaving out l, o, I, O, 0 and 1. sizeof counts the terminating NUL, and subtracting 1 keeps
// bounded() from ever picking it.
QString randomPassword()
{
    static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString p;
    for (int i = 0; i < 20; ++i) p += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return p;
}

// Prints the message on stderr behind the program name and returns 2. main returns that value
// straight away, so every refused option or failed setup step ends the process with status 2.
int fail(const QString &message)
{
    std::fprintf(stderr, "zol-sefaz-sim: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zol-sefaz-sim"));
    // The options are named and described in Portuguese. porta, ambiente, pendentes and
    // prazo-cancelamento carry defaults, so their value() is never empty; the other valued options
    // read as empty when absent and convert to 0.
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "SEFAZ simulada (autorizador SP, NF-e 4.00) em https://127.0.0.1:PORTA/ws/, com certificado de cliente."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("porta"), QStringLiteral("Porta em 127.0.0.1 (0: uma livre)."), QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("certificado"), QStringLiteral("Certificado do servidor (PEM)."), QStringLiteral("arquivo")},
        {QStringLiteral("chave"), QStringLiteral("Chave privada do servidor (PEM)."), QStringLiteral("arquivo")},
        {QStringLiteral("autoridade"), QStringLiteral("Autoridade que emite os certificados dos clientes (PEM)."),
         QStringLiteral("arquivo")},
        {QStringLiteral("pasta"),
         QStringLiteral("Demonstração: cria na pasta uma autoridade, o certificado do servidor e o certificado A1 "
                        "da loja (loja.p12), usa-os e grava nfe.ini com as seções [Certificado] e [NFe] do Path.ini."),
         QStringLiteral("pasta")},
        {QStringLiteral("titular"), QStringLiteral("Titular do certificado A1 criado com --pasta."), QStringLiteral("nome"),
         QStringLiteral("ZOL DEMONSTRACAO LTDA:11222333000181")},
        {QStringLiteral("ambiente"), QStringLiteral("Ambiente atendido: 1 produção, 2 homologação (padrão)."),
         QStringLiteral("n"), QStringLiteral("2")},
        {QStringLiteral("pendentes"), QStringLiteral("Consultas de lote respondidas 105 antes do resultado (padrão 1)."),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("denegar"), QStringLiteral("CPF ou CNPJ de destinatário cujas notas são denegadas (302)."),
         QStringLiteral("documento")},
        {QStringLiteral("prazo-cancelamento"),
         QStringLiteral("Segundos após a autorização em que o cancelamento é normal (135); depois, 155."),
         QStringLiteral("segundos"), QStringLiteral("86400")},
        {QStringLiteral("falha"), QStringLiteral("Responde sempre com uma falha: fechar, http500, lixo ou mudo."),
         QStringLiteral("tipo")},
        {QStringLiteral("resposta-nfe"),
         QStringLiteral("Situação dada a toda NF-e que passa nas verificações: 100, 150, 110, 205, 301, 302 ou 303."),
         QStringLiteral("cStat")},
        {QStringLiteral("resposta-evento"),
         QStringLiteral("Situação dada a todo evento que passa nas verificações: 135, 136 ou 155 (cancelamento)."),
         QStringLiteral("cStat")},
        {QStringLiteral("perder-resposta"),
         QStringLiteral("Processa o n-ésimo envio (autorização ou evento, contados de 1) e fecha a conexão sem a "
                        "resposta; pode repetir-se."),
         QStringLiteral("n")},
        {QStringLiteral("encerrar-com-entrada"),
         QStringLiteral("Termina quando a entrada padrão se fecha (quando o programa que o iniciou termina).")},
    });
    // process() handles --help and unknown options itself and ends the program, so the code below
    // only sees options that parsed.
    p.process(app);

    ServerOptions o;
    // A value that is not a number converts to 0, which ServerOptions takes as any free port.
    o.port = quint16(p.value(QStringLiteral("porta")).toUInt());
    o.certificate = p.value(QStringLiteral("certificado"));
    o.key = p.value(QStringLiteral("chave"));
    o.clientAuthority = p.value(QStringLiteral("autoridade"));
    o.authoriser.environment = p.value(QStringLiteral("ambiente")).toInt();
    o.authoriser.pendingQueries = p.value(QStringLiteral("pendentes")).toInt();
    o.authoriser.deniedRecipients = p.values(QStringLiteral("denegar"));
    o.authoriser.cancelDeadlineSeconds = p.value(QStringLiteral("prazo-cancelamento")).toLongLong();
    // --perder-resposta may be repeated, and each value names one sending request by its order.
    // For example, "--perder-resposta 1 --perder-resposta 3" loses the replies to the first and
    // third sends. A value that is no number becomes 0, which never matches, because counting
    // starts at 1.
    for (const QString &n : p.values(QStringLiteral("perder-resposta"))) o.lostReplies.insert(n.toInt());
    // When unset, both forced answers read as 0, which judges by the rules. The checks below run
    // only when the option was given, so an explicit "--resposta-nfe 0" is refused while leaving
    // the option out is not.
    o.authoriser.invoiceAnswer = p.value(QStringLiteral("resposta-nfe")).toInt();
    o.authoriser.eventAnswer = p.value(QStringLiteral("resposta-evento")).toInt();
    if (p.isSet(QStringLiteral("resposta-nfe"))
        && !QList<int>{100, 150, 110, 205, 301, 302, 303}.contains(o.authoriser.invoiceAnswer))
        return fail(QStringLiteral("resposta-nfe inválida: %1").arg(p.value(QStringLiteral("resposta-nfe"))));
    if (p.isSet(QStringLiteral("resposta-evento")) && !QList<int>{135, 136, 155}.contains(o.authoriser.eventAnswer))
        return fail(QStringLiteral("resposta-evento inválida: %1").arg(p.value(QStringLiteral("resposta-evento"))));
    // Empty when --falha is absent, which leaves o.fault at Fault::None.
    const QString fault = p.value(QStringLiteral("falha"));
    if (fault == QLatin1String("fechar")) o.fault = Fault::Close;
    else if (fault == QLatin1String("http500")) o.fault = Fault::Http500;
    else if (fault == QLatin1String("lixo")) o.fault = Fault::Garbage;
    else if (fault == QLatin1String("mudo")) o.fault = Fault::Silent;
    else if (!fault.isEmpty()) return fail(QStringLiteral("falha desconhecida: %1").arg(fault));
    if (o.authoriser.environment != 1 && o.authoriser.environment != 2) return fail(QStringLiteral("ambiente inválido"));

    QString folder, storePassword;
    // Demo mode writes a fresh authority, server certificate and store certificate into the
    // folder, under a new random store password. The server's certificate, key and authority then
    // replace any given with --certificado, --chave and --autoridade.
    if (p.isSet(QStringLiteral("pasta"))) {
        folder = QDir(p.value(QStringLiteral("pasta"))).absolutePath();
        if (!QDir().mkpath(folder)) return fail(QStringLiteral("não foi possível criar a pasta %1").arg(folder));
        storePassword = randomPassword();
        zol::test::TestCertificate store;
        store.holder = p.value(QStringLiteral("titular"));
        QString error;
        const auto pki = zol::test::writeTestPki(folder, QStringLiteral("AC SEFAZ SIMULADA"), storePassword, store, &error);
        if (!pki) return fail(QStringLiteral("certificados não criados: %1").arg(error));
        o.certificate = pki->serverCertificate;
        o.key = pki->serverKey;
        o.clientAuthority = pki->authority;
    }
    // Without --pasta, all three files must be named on the command line; otherwise there is
    // nothing to serve TLS with.
    if (o.certificate.isEmpty() || o.key.isEmpty() || o.clientAuthority.isEmpty())
        return fail(QStringLiteral("informe --certificado, --chave e --autoridade, ou --pasta"));

    SefazServer server(o);
    QString error;
    // listen() reads and checks the PEM files and binds the port; its reason goes straight into
    // the exit message.
    if (!server.listen(&error)) return fail(error);
    // With --porta 0 the real port is known only after listen(), so the base URL is built here and
    // used both for nfe.ini and for the startup line.
    const QString base = QStringLiteral("https://127.0.0.1:%1/ws/").arg(server.port());

    if (!folder.isEmpty()) {
        // The settings that point the program at this server; the password
        // stays in this file, readable by its owner only.
        QFile ini(QDir(folder).filePath(QStringLiteral("nfe.ini")));
        // Truncate replaces the file from an earlier run, whose password would not open the new
        // loja.p12.
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(QStringLiteral("nfe.ini não gravado"));
        // The owner-only permissions are set before anything, the password included, is written.
        ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QTextStream s(&ini);
        // Every SP and SVC-AN entry, for production and for homologation, points at this one base.
        // Whichever authoriser and environment the program picks reaches this server, while the
        // environment the server serves is still the one given by --ambiente.
        s << "[Certificado]\nArquivo=" << QDir(folder).filePath(QStringLiteral("loja.p12")) << "\nSenha="
          << storePassword << "\n\n[NFe]\nAutoridades=" << QDir(folder).filePath(QStringLiteral("autoridade.pem"))
          << "\nSP_Producao=" << base << "\nSP_Homologacao=" << base << "\nSVCAN_Producao=" << base
          << "\nSVCAN_Homologacao=" << base << "\n";
    }
    // Started by a test: it ends with the test, even one that crashed.
    QSocketNotifier input(0, QSocketNotifier::Read);
    // The notifier on descriptor 0 is always created, but it fires only with
    // --encerrar-com-entrada; otherwise standard input is never read.
    input.setEnabled(p.isSet(QStringLiteral("encerrar-com-entrada")));
    // The bytes read are discarded. A read of 0 means end of input and a negative read means an
    // error; both disable the notifier so it stops firing, and then end the event loop.
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        if (::read(0, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    // Flushed at once, because stdout into a pipe is block-buffered; a process reading this output
    // sees the URL, with its port, as soon as the server listens.
    std::printf("zol-sefaz-sim: ouvindo em %s\n", qPrintable(base));
    std::fflush(stdout);
    // Serves until quit() is called by the standard input handler or the process is killed; the
    // return value of exec() becomes the exit status.
    return app.exec();
}
