/*
 * Seeds the demo's contract models and writes the store's letterhead document. ContractLogic works
 * on the store database through an AppContext whose messages are recorded. Its tables are ensured
 * first, and the two models with numbered articles are added only when no model exists, so a
 * second run adds none. The letterhead lines come from the first EMPRESA row, and ContractDocument
 * writes them to Modelo.odt in folder. Database errors become AdminError, and an AdminError raised
 * inside passes out unchanged.
 */
#include "tools/demo_contracts.h"

#include "common/formatting.h"
#include "settlement/contract_document.h"
#include "settlement/contracts.h"
#include "tools/admin.h"
#include "ui/app_context.h"

#include <QtCore/QDir>

namespace zol::admin {

void demoContracts(const data::ConnectionSettings &storeSettings, const QString &folder)
{
    ui::RecordingMessages messages;
    ui::AppContext ctx;
    ctx.store = std::make_unique<data::Database>(storeSettings);
    ctx.messages = &messages;
    settlement::ContractLogic logic(ctx);

    const QList<QPair<QString, QStringList>> models = {
        {QStringLiteral("COMPRA E VENDA - PADRÃO"),
         {QStringLiteral("O VENDEDOR declara que o veículo objeto deste contrato é de sua propriedade e está livre e desembaraçado de "
                         "quaisquer ônus, dívidas, multas ou impostos até a data da entrega, respondendo pela evicção na forma da lei."),
          QStringLiteral("O COMPRADOR declara ter examinado o veículo, recebendo-o no estado de conservação e funcionamento em que se "
                         "encontra, nada tendo a reclamar quanto à sua aparência e condições de uso."),
          QStringLiteral("A partir da data e hora deste contrato, o COMPRADOR responde civil e criminalmente por quaisquer atos "
                         "praticados com o veículo, inclusive multas, taxas e impostos que vierem a incidir sobre ele."),
          QStringLiteral("As partes elegem o foro da comarca da sede do VENDEDOR para dirimir quaisquer dúvidas oriundas deste "
                         "contrato, renunciando a qualquer outro, por mais privilegiado que seja.")}},
        {QStringLiteral("COMPRA E VENDA - GARANTIA DE MOTOR E CÂMBIO"),
         {QStringLiteral("O VENDEDOR concede garantia de 90 (noventa) dias, contados da entrega, limitada ao motor e à caixa de câmbio, "
                         "conforme o Código de Defesa do Consumidor, excluídos o desgaste natural e o mau uso."),
          QStringLiteral("A transferência do veículo para o nome do COMPRADOR deverá ser feita em até 30 (trinta) dias, conforme o "
                         "Código de Trânsito Brasileiro, correndo as despesas por conta do COMPRADOR.")}},
    };
    try {
        logic.ensureTables();
        if (logic.models().isEmpty()) {
            for (const auto &[title, articles] : models) {
                const qint64 id = logic.addModel(title);
                // Articles are numbered from 1, in list order.
                for (int i = 0; i < articles.size(); ++i) logic.addArticle(id, i + 1, articles[i]);
            }
        }
        // the letterhead: the store's name, address and telephone in the page header
        data::Transaction t(*ctx.store);
        data::Query q(t, QStringLiteral("select TEP_RAZAOSOCIAL, TEP_NOME_FANTASIA, TEP_ENDERECO, TEP_NUMERO, TEP_BAIRRO, TEP_CEP, "
                                        "TEP_CIDADE, TEP_UF, TEP_FONE1, TEP_EMAIL from EMPRESA order by TEP_ID"));
        q.exec();
        // The company with the lowest TEP_ID gives the letterhead. Without one there is nothing to
        // write, and the run stops.
        if (!q.next()) throw AdminError(QStringLiteral("Empresa de demonstração não encontrada."));
        auto v = [&](const char *c) { return q.text(QLatin1String(c)).trimmed(); };
        // The header has four lines: the trade name, or the legal name when the trade name is
        // blank; the legal name; the address as "street, number - district - CEP formatted -
        // city/UF"; and the formatted phone with the e-mail.
        const QStringList header = {
            v("TEP_NOME_FANTASIA").isEmpty() ? v("TEP_RAZAOSOCIAL") : v("TEP_NOME_FANTASIA"),
            v("TEP_RAZAOSOCIAL"),
            QStringLiteral("%1, %2 - %3 - CEP %4 - %5/%6")
                .arg(v("TEP_ENDERECO"), v("TEP_NUMERO"), v("TEP_BAIRRO"), formatCep(v("TEP_CEP")), v("TEP_CIDADE"), v("TEP_UF")),
            QStringLiteral("Fone %1 - %2").arg(formatPhone(v("TEP_FONE1")), v("TEP_EMAIL"))};
        // The reading transaction is committed before the file is written, so the file step runs
        // with no transaction open.
        t.commit();
        QString error;
        // writeLetterhead reports a failure in its error text, which becomes the AdminError
        // message.
        if (!settlement::ContractDocument().writeLetterhead(QDir(folder).filePath(QStringLiteral("Modelo.odt")), header, &error))
            throw AdminError(error);
    } catch (const data::DbError &e) {
        throw AdminError(QStringLiteral("Não foi possível gravar os contratos de demonstração: %1").arg(e.text()));
    }
}

} // namespace zol::admin
