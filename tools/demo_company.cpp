/*
 * Completes the demo store's company register and seeds the invoice stamps. One committed
 * transaction fills the EMPRESA columns, with the last-access date set to today. Then the stamp
 * table is ensured and five stamps are inserted, each with a note on when it applies. A DbError at
 * any step is rethrown as AdminError carrying the database's text.
 */
#include "tools/demo_company.h"

#include "app/stamps.h"
#include "tools/admin.h"

namespace zol::admin {

void demoCompanyAndStamps(const data::ConnectionSettings &settings)
{
    try {
        data::Database db(settings);
        {
            data::Transaction t(db);
            // The update has no where clause, so every EMPRESA row gets these values. The second
            // argument describes the statement.
            data::Query q(t, QStringLiteral(
                                 "update EMPRESA set TEP_FONE2 = '1239210001', TEP_SITE = 'www.zoldemo.com.br', TEP_CNAE = '4511102', "
                                 "TEP_INSC_MUNICIPAL = '123456', TEP_INSC_EST_SUBST = '', TEP_REGIME_TRIBUTARIO = 'LUCRO PRESUMIDO', "
                                 "TEP_TITULAR_CERTIFICADO = 'ZOL DEMONSTRACAO LTDA:11222333000181', TEP_ULTACES = :hoje, "
                                 "TEP_SMTP_CLIENTE = 'smtp.zoldemo.com.br', TEP_SMTP_PORTA = '587', "
                                 "TEP_SMTP_USUARIO = 'contato@zoldemo.com.br', TEP_SMTP_SENHA = 'demo-smtp', TEP_CONEXAO_SSL = '1', "
                                 "TEP_FRASE = 'O MELHOR NEGÓCIO DA CIDADE', TEP_DIR_ARQ_CONTRATO = 'Contratos', TEP_WEBZOL = 'S'"),
                          QStringLiteral("empresa de demonstração"));
            q.bind(QStringLiteral("hoje"), QDate::currentDate()).exec();
            t.commit();
        }
        // The table is ensured before the inserts, so a database that lacks it still takes the
        // stamps.
        app::ensureStampTable(db);
        const char *stamps[][2] = {
            {"VEICULO USADO, VENDIDO NO ESTADO EM QUE SE ENCONTRA", "Toda venda de veículo usado"},
            {"GARANTIA DE 90 DIAS PARA MOTOR E CAMBIO, CONFORME O CODIGO DE DEFESA DO CONSUMIDOR", "Vendas a consumidor final"},
            {"ICMS RECOLHIDO SOBRE A MARGEM DE VALOR AGREGADO, CONFORME O REGULAMENTO DO ICMS", "Saídas com base reduzida"},
            {"VEICULO RECEBIDO EM CONSIGNACAO", "Entradas de veículos de terceiros"},
            {"DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL", "Somente para lojas do Simples"},
        };
        // Each pair is the stamp text followed by its usage note, both read as UTF-8 so the
        // accents survive.
        for (const auto &s : stamps) app::insertStamp(db, QString::fromUtf8(s[0]), QString::fromUtf8(s[1]));
    } catch (const data::DbError &e) {
        throw AdminError(QStringLiteral("Não foi possível completar a empresa de demonstração: %1").arg(e.text()));
    }
}

} // namespace zol::admin
