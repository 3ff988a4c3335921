/*
 * Copies the store's company data into the registry table Empresa, and reads the holder name of
 * the configured certificate. The input is a map from EMPRESA column names to page text.
 * registryCompanyColumns pairs each registry column with its EMPRESA source. copyCompanyToRegistry
 * walks that list twice, once to build the SQL text and once to bind values, inside one registry
 * transaction that first looks the CNPJ up. certificateHolder does not depend on the copy.
 */
#include "app/company_register.h"

#include "data/database.h"
#include "nfe/nfe_util.h"
#include "ui/app_context.h"

namespace zol::app {

const QList<QPair<QString, QString>> &registryCompanyColumns()
{
    // Built once on the first call and shared by reference. Order matters only for the INSERT
    // column list, since every value is bound by name. emp_cpf_cnpj must stay in the list, because
    // the lookup and the UPDATE's WHERE clause reuse its bind name.
    static const QList<QPair<QString, QString>> columns{
        {QStringLiteral("emp_cpf_cnpj"), QStringLiteral("TEP_CNPJ")},
        {QStringLiteral("emp_rg_ie"), QStringLiteral("TEP_IE")},
        {QStringLiteral("emp_nome"), QStringLiteral("TEP_RAZAOSOCIAL")},
        {QStringLiteral("emp_logradouro"), QStringLiteral("TEP_ENDERECO")},
        {QStringLiteral("emp_numero"), QStringLiteral("TEP_NUMERO")},
        {QStringLiteral("emp_complemento"), QStringLiteral("TEP_COMPLEMENTO")},
        {QStringLiteral("emp_bairro"), QStringLiteral("TEP_BAIRRO")},
        {QStringLiteral("emp_cep"), QStringLiteral("TEP_CEP")},
        {QStringLiteral("emp_cidade"), QStringLiteral("TEP_CIDADE")},
        {QStringLiteral("emp_uf"), QStringLiteral("TEP_UF")},
        {QStringLiteral("emp_fone"), QStringLiteral("TEP_FONE1")},
        {QStringLiteral("emp_celular"), QStringLiteral("TEP_FONE2")},
        {QStringLiteral("emp_email"), QStringLiteral("TEP_EMAIL")},
        {QStringLiteral("emp_site"), QStringLiteral("TEP_SITE")},
        {QStringLiteral("emp_modelo_nf"), QStringLiteral("TEP_MODELO_NF")},
        {QStringLiteral("emp_serie_nf"), QStringLiteral("TEP_SERIE_NF")},
        {QStringLiteral("emp_regime_tributario"), QStringLiteral("TEP_REGIME_TRIBUTARIO")},
        {QStringLiteral("emp_cnae"), QStringLiteral("TEP_CNAE")},
        {QStringLiteral("emp_insc_municipal"), QStringLiteral("TEP_INSC_MUNICIPAL")},
        {QStringLiteral("emp_insc_est_subst"), QStringLiteral("TEP_INSC_EST_SUBST")},
        {QStringLiteral("emp_cod_munic_ibge"), QStringLiteral("TEP_COD_MUNIC_IBGE")},
        {QStringLiteral("emp_cod_uf_ibge"), QStringLiteral("TEP_COD_UF_IBGE")},
        {QStringLiteral("emp_pais"), QStringLiteral("TEP_PAIS")},
        {QStringLiteral("emp_crt"), QStringLiteral("TEP_CRT")},
        {QStringLiteral("emp_nome_fantasia"), QStringLiteral("TEP_NOME_FANTASIA")},
        {QStringLiteral("emp_certificado_digital"), QStringLiteral("TEP_TITULAR_CERTIFICADO")},
        {QStringLiteral("emp_data_implantacao"), QStringLiteral("TEP_DATA_IMPLANTACAO")},
        {QStringLiteral("emp_smtp"), QStringLiteral("TEP_SMTP_CLIENTE")},
        {QStringLiteral("emp_smtp_porta"), QStringLiteral("TEP_SMTP_PORTA")},
        {QStringLiteral("emp_smtp_usuario"), QStringLiteral("TEP_SMTP_USUARIO")},
        {QStringLiteral("emp_smtp_senha"), QStringLiteral("TEP_SMTP_SENHA")},
    };
    return columns;
}

RegistryCopy copyCompanyToRegistry(data::Database &registry, const QMap<QString, QString> &texts, bool ssl)
{
    const QList<QPair<QString, QString>> &columns = registryCompanyColumns();
    const QString cnpj = texts.value(QStringLiteral("TEP_CNPJ"));
    data::Transaction t(registry);
    data::Query find(t, QStringLiteral("SELECT emp_cpf_cnpj FROM Empresa WHERE emp_cpf_cnpj = :emp_cpf_cnpj"),
                     QStringLiteral("empresa no registro"));
    find.bind(QStringLiteral("emp_cpf_cnpj"), cnpj).exec();
    // Only whether a row came back matters. The write below uses the same transaction, so the
    // check and the write commit together.
    const bool exists = find.next();

    // the column names are the fixed list above, never input
    QStringList names, params, sets;
    for (const auto &[registryColumn, storeColumn] : columns) {
        names << registryColumn;
        params << u':' + registryColumn;
        sets << registryColumn + QStringLiteral(" = :") + registryColumn;
    }
    // The two columns outside the list get their SQL text here. Their values are bound separately,
    // after the list's.
    for (const char *extra : {"emp_frase", "emp_conexao_ssl"}) {
        names << QLatin1String(extra);
        params << u':' + QLatin1String(extra);
        sets << QLatin1String(extra) + QStringLiteral(" = :") + QLatin1String(extra);
    }
    // In the UPDATE, emp_cpf_cnpj appears in both SET and WHERE under one bind name, so the key is
    // rewritten with the value it was found by. Columns not named at all, such as emp_ativo, keep
    // their stored values.
    const QString sql = exists ? QStringLiteral("UPDATE Empresa SET ") + sets.join(QStringLiteral(", ")) +
                                     QStringLiteral(" WHERE emp_cpf_cnpj = :emp_cpf_cnpj")
                               : QStringLiteral("INSERT INTO Empresa (") + names.join(QStringLiteral(", ")) +
                                     QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + u')';
    data::Query q(t, sql, QStringLiteral("cópia da empresa no registro"));
    // A source column missing from texts is bound with QMap's default, a default-constructed
    // QString.
    for (const auto &[registryColumn, storeColumn] : columns) q.bind(registryColumn, texts.value(storeColumn));
    q.bindNull(QStringLiteral("emp_frase"));
    q.bind(QStringLiteral("emp_conexao_ssl"), ssl ? QStringLiteral("1") : QStringLiteral("0"));
    q.exec();
    t.commit();
    return exists ? RegistryCopy::Updated : RegistryCopy::Inserted;
}

CertificateHolder certificateHolder(ui::AppContext &ctx)
{
    NFe_Util_2G::util nfe({ctx.config.certificateFile, ctx.config.certificatePassword});
    CertificateHolder h;
    QString name, message;
    // The utility fills name and message. A status up to and including 5402 makes ok true; above
    // it, ok stays false but the message is still passed on for the box.
    const int status = nfe.PegaNomeCertificado(name, message);
    h.ok = status <= 5402;
    h.name = name;
    h.message = message;
    return h;
}

} // namespace zol::app
