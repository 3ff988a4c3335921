/*
 * Builds and sends the NF-e e-mail. loadCompany reads the sender and SMTP columns of the session's
 * EMPRESA row. invoiceFacts takes the number, recipient and key from the first attachment that
 * parses as an NF-e. subject and body fill the fixed text from both, and send passes everything to
 * EnvEmail, turning the text into HTML first when asked. Only loadCompany touches the context; the
 * static helpers share no state.
 */
#include "fiscal/nfe_email.h"

#include "common/formatting.h"
#include "nfe/danfe.h"
#include "nfe/nfe_util.h"
#include "nfe/util_factory.h"
#include "ui/app_context.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace zol::fiscal {

const char *const kNfeQueryPage = "https://nfe.fazenda.sp.gov.br/ConsultaNFe/consulta/publica/ConsultarNFe.aspx";

namespace {
// Files above 20 × 1024 × 1024 = 20,971,520 bytes are skipped before being opened, so a large
// attachment is never read just to look for invoice facts.
constexpr qint64 kLargestXml = 20 * 1024 * 1024;
}

EmailCompany NfeEmailLogic::loadCompany()
{
    data::Transaction t(*ctx_.store);
    data::Query q(t,
                  QStringLiteral("select TEP_EMAIL, TEP_NOME_FANTASIA, TEP_SMTP_CLIENTE, TEP_SMTP_PORTA, TEP_SMTP_USUARIO, "
                                 "TEP_SMTP_SENHA, TEP_CONEXAO_SSL, TEP_FONE1 from EMPRESA where TEP_ID = :id"),
                  QStringLiteral("e-mail da empresa"));
    q.bind(QStringLiteral("id"), ctx_.session.companyId).exec();
    EmailCompany c;
    // When no row has the session's company id, every field stays empty and ssl stays false; the
    // transaction is committed either way.
    if (q.next()) {
        c.email = q.text(QStringLiteral("TEP_EMAIL")).trimmed();
        c.tradeName = q.text(QStringLiteral("TEP_NOME_FANTASIA")).trimmed();
        c.smtpServer = q.text(QStringLiteral("TEP_SMTP_CLIENTE")).trimmed();
        c.smtpPort = q.text(QStringLiteral("TEP_SMTP_PORTA")).trimmed();
        c.smtpUser = q.text(QStringLiteral("TEP_SMTP_USUARIO")).trimmed();
        // The password alone is not trimmed, so any spaces around it are kept.
        c.smtpPassword = q.text(QStringLiteral("TEP_SMTP_SENHA"));
        // Only the exact text "1", after trimming, turns SSL on; empty or any other value leaves
        // it off.
        c.ssl = q.text(QStringLiteral("TEP_CONEXAO_SSL")).trimmed() == QLatin1String("1");
        c.phone = q.text(QStringLiteral("TEP_FONE1")).trimmed();
    }
    t.commit();
    return c;
}

std::optional<InvoiceFacts> NfeEmailLogic::invoiceFacts(const QStringList &files)
{
    for (const QString &path : files) {
        const QFileInfo info(path);
        // The suffix check ignores case, so "NOTA.XML" counts. A file that fails the size check,
        // will not open or that danfeFromXml cannot read is passed over, and the first one that
        // works ends the search.
        if (info.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0 || info.size() > kLargestXml) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const auto data = NFe_Util_2G::danfeFromXml(file.readAll());
        if (!data) continue;
        return InvoiceFacts{data->numero, data->destNome, data->destDocumento, data->destEmail, data->chave};
    }
    return std::nullopt;
}

QString NfeEmailLogic::subject(const EmailCompany &company, const InvoiceFacts &invoice)
{
    return company.tradeName + QStringLiteral(" - NFe nº ") + invoice.number + QStringLiteral(" EMITIDA");
}

QString NfeEmailLogic::body(const EmailCompany &company, const InvoiceFacts &invoice)
{
    const QString br = QStringLiteral("\r\n");
    // An empty phone skips formatPhone, so the sentence simply ends at "telefone ".
    const QString phone = company.phone.isEmpty() ? QString() : formatPhone(company.phone);
    return QStringLiteral("Prezado Cliente, ") + br + br + QStringLiteral("A ") + company.tradeName +
           QStringLiteral(" emite todas as suas Notas Fiscais em meio Eletrônico, ") +
           QStringLiteral("de acordo com a legislação vigente para a NF-e nacional. Esta mensagem refere-se ") +
           QStringLiteral("ao envio obrigatório da NF-e emitida para: ") + br + br + QStringLiteral("Razão Social: ") +
           invoice.recipientName + QStringLiteral(" ") + br + QStringLiteral("CNPJ / CPF: ") +
           NFe_Util_2G::danfeDocumento(invoice.recipientDocument) + QStringLiteral(" ") + br + QStringLiteral("e-Mail: ") +
           invoice.recipientEmail + QStringLiteral(" ") + br + br + QStringLiteral("IMPORTANTE: ") + br + br +
           QStringLiteral("O arquivo XML da NF-e acima mencionada encontra-se anexado à este e-mail.") + br +
           QStringLiteral("Todas as Notas Fiscais recebem autorização da SEFAZ do Estado do Emitente. ") +
           QStringLiteral("Para imprimir e verificar a autorização emitida para a nota acima mencionada, ") +
           QStringLiteral("acesse o Portal de consulta no endereço ") + QString::fromLatin1(kNfeQueryPage) +
           QStringLiteral(". ") +
           QStringLiteral("No campo ''Chave de acesso'' inclua a numeração da chave de acesso abaixo e complete ") +
           QStringLiteral("a consulta com as informações solicitadas pelo Portal.") + br + br +
           QStringLiteral("Chave de acesso:") + u'\t' + invoice.key + br + br +
           QStringLiteral("Em caso de dúvidas, entre em contato conosco pelo telefone ") + phone + br +
           QStringLiteral("ou pelo e-mail ") + company.email + br + company.tradeName + br + br +
           QStringLiteral("Este e-mail é enviado automaticamente e não deve ser respondido!");
}

QString NfeEmailLogic::htmlBody(const QString &text)
{
    QString html = text.toHtmlEscaped();
    // Escaping runs first so the <br> tags added here stay markup. Each CR LF keeps its line end
    // after the tag, and a tab becomes four non-breaking spaces, as in the access-key line.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>\r\n"));
    html.replace(u'\t', QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;"));
    return QStringLiteral("<html><body style=\"font-family: sans-serif\">\r\n") + html + QStringLiteral("\r\n</body></html>");
}

NfeEmailLogic::Outcome NfeEmailLogic::send(const data::AppConfig &config, const EmailCompany &company,
                                           const Mail &mail)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    Outcome outcome;
    // Attachments go as one string joined by "; " and booleans as "1"/"0". The result text comes
    // back through outcome.text, and the SSL flag sent is mail.ssl, not company.ssl.
    outcome.status = nfe::makeUtil(config)->EnvEmail(
        company.email, company.tradeName, mail.to, mail.bcc, mail.subject, mail.html ? htmlBody(mail.body) : mail.body,
        mail.attachments.join(QStringLiteral("; ")), company.smtpServer, company.smtpPort, flag(mail.ssl),
        company.smtpUser, company.smtpPassword, flag(mail.html), flag(mail.readReceipt), outcome.text);
    return outcome;
}

} // namespace zol::fiscal
