/*
 * Builds one homologation NF-e for the demo from the store's EMPRESA row and a CLIENTE row,
 * records it in NOTA_FISCAL and writes its XML into a folder. readRow fetches each source row as a
 * map of trimmed texts; createDemoInvoice reads both in one transaction, creates the access key
 * with NFe_Util_2G, assembles the XML from the component's section builders with fixed vehicle
 * data, then inserts the row and writes the file. The key, its code and its check digit flow from
 * key creation into the identification section, the row and the file name. Each database failure
 * is turned into AdminError.
 */
#include "tools/demo_nfe.h"

#include "common/documents.h"
#include "common/money.h"
#include "data/generators.h"
#include "nfe/nfe_util.h"
#include "tools/admin.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QStringList>

namespace zol::admin {

using data::Database;
using data::DbError;
using data::Query;
using data::Transaction;

namespace {

// What the layout asks of a homologation recipient's name.
const QString kHomologationName = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

struct Row {
    QMap<QString, QString> values;
    // A column that was not read gives an empty string.
    QString operator[](const char *column) const { return values.value(QLatin1String(column)); }
};

// The columns of the one row of `table` (selected by `where`, with :chave bound).
Row readRow(Transaction &t, const char *table, const QStringList &columns, const QString &where = {},
            const QString &key = {})
{
    // The statement is assembled as text: columns, table and where clause are pasted in, and only
    // the key goes through the :chave binding, bound only when non-empty.
    Query q(t, QStringLiteral("select %1 from %2 %3").arg(columns.join(QStringLiteral(", ")), QLatin1String(table), where),
            QStringLiteral("demonstração"));
    if (!key.isEmpty()) q.bind(QStringLiteral("chave"), key);
    q.exec();
    // Only the first row returned is read; none at all throws, naming the table.
    if (!q.next()) throw AdminError(QStringLiteral("Demonstração: nenhuma linha em %1.").arg(QLatin1String(table)));
    Row r;
    // Values are trimmed and keyed by the same column names the callers index with.
    for (const QString &column : columns) r.values.insert(column, q.text(column).trimmed());
    return r;
}

} // namespace

DemoInvoice createDemoInvoice(const data::ConnectionSettings &store, const QString &folder, const QString &customerCnpj)
{
    Database db(store);
    Row company, customer;
    try {
        Transaction t(db);
        // The EMPRESA select has no where clause, so the first row the database returns is the
        // company used.
        company = readRow(t, "EMPRESA",
                          {QStringLiteral("TEP_CNPJ"), QStringLiteral("TEP_RAZAOSOCIAL"), QStringLiteral("TEP_NOME_FANTASIA"),
                           QStringLiteral("TEP_ENDERECO"), QStringLiteral("TEP_NUMERO"), QStringLiteral("TEP_BAIRRO"),
                           QStringLiteral("TEP_CIDADE"), QStringLiteral("TEP_UF"), QStringLiteral("TEP_CEP"),
                           QStringLiteral("TEP_IE"), QStringLiteral("TEP_COD_UF_IBGE"), QStringLiteral("TEP_COD_MUNIC_IBGE"),
                           QStringLiteral("TEP_FONE1"), QStringLiteral("TEP_CRT"), QStringLiteral("TEP_SERIE_NF")});
        customer = readRow(t, "CLIENTE",
                           {QStringLiteral("TCL_CPF_CNPJ"), QStringLiteral("TCL_NOME"), QStringLiteral("TCL_LOGRADOURO"),
                            QStringLiteral("TCL_NUMERO"), QStringLiteral("TCL_BAIRRO"), QStringLiteral("TCL_CIDADE"),
                            QStringLiteral("TCL_UF"), QStringLiteral("TCL_COD_UF"), QStringLiteral("TCL_CEP"),
                            QStringLiteral("TCL_IBGE"), QStringLiteral("TCL_FONE1"), QStringLiteral("TCL_EMAIL")},
                           QStringLiteral("where TCL_CPF_CNPJ = :chave"), bareDocument(customerCnpj));
        t.commit();
    } catch (const DbError &e) {
        throw AdminError(QStringLiteral("Demonstração: não foi possível ler a empresa e o cliente: ") + e.databaseMessage());
    }

    // SP's time with its real offset, for the key and the date-time alike
    const QDateTime now = NFe_Util_2G::issuerTime(QDateTime::currentDateTime());
    const QString plate = QStringLiteral("FRT2A26");
    const QString description = QStringLiteral("VOLKSWAGEN SAVEIRO ROBUST 1.6 CABINE SIMPLES");
    const QString detail = QStringLiteral("PLACA FRT2A26 ANO 2021/2022 COR BRANCA FLEX CHASSI 9BWKB45U0NP000123 RENAVAM 01234567890");
    const Money value = Money::fromUnits(74900);
    const Money zero;
    // An empty TEP_SERIE_NF falls back to series "1"; the number is always "1".
    const QString number = QStringLiteral("1"), series = company["TEP_SERIE_NF"].isEmpty() ? QStringLiteral("1")
                                                                                            : company["TEP_SERIE_NF"];
    // The environment value passed to identificador400; the row stores the same environment as
    // '2'.
    constexpr int kHomologation = 2;

    NFe_Util_2G::util nfe;
    QString result, code, dv, key;
    // The key is built from the company's UF code, the two-digit year and month of now, its CNPJ,
    // model 55, series and number; any result other than KeyCreated throws with the component's
    // result text. The code and dv filled here go into ide and the row.
    if (nfe.CriaChaveNFe2G(company["TEP_COD_UF_IBGE"], now.toString(QStringLiteral("yy")), now.toString(QStringLiteral("MM")),
                           company["TEP_CNPJ"], QStringLiteral("55"), series, number, QStringLiteral("1"),
                           QStringLiteral("demonst"), result, code, dv, key)
        != NFe_Util_2G::KeyCreated)
        throw AdminError(QStringLiteral("Demonstração: ") + result);

    const QString ide = nfe.identificador400(
        company["TEP_COD_UF_IBGE"].toInt(), code, QStringLiteral("VENDA DE VEICULO USADO"), 55, series.toInt(),
        number.toInt(), NFe_Util_2G::nfeDateTime(now), QString(), QStringLiteral("1"), 1,
        company["TEP_COD_MUNIC_IBGE"], QString(), QStringLiteral("1"), QStringLiteral("1"), dv, kHomologation,
        QStringLiteral("1"), 0, 1, 0, QStringLiteral("NFe_Util_2G"), QString(), QString());
    const QString issuer = nfe.emitente2G(
        company["TEP_CNPJ"], QString(), company["TEP_RAZAOSOCIAL"], company["TEP_NOME_FANTASIA"], company["TEP_ENDERECO"],
        company["TEP_NUMERO"], QString(), company["TEP_BAIRRO"], company["TEP_COD_MUNIC_IBGE"], company["TEP_CIDADE"],
        company["TEP_UF"], company["TEP_CEP"], QStringLiteral("1058"), QStringLiteral("Brasil"), company["TEP_FONE1"],
        company["TEP_IE"], QString(), QString(), QString(), company["TEP_CRT"]);
    // The recipient's name in the XML is the homologation text, while the NOTA_FISCAL row stores
    // the customer's own TCL_NOME.
    const QString recipient = nfe.destinatario310(
        customer["TCL_CPF_CNPJ"], QString(), QString(), kHomologationName, customer["TCL_LOGRADOURO"],
        customer["TCL_NUMERO"], QString(), customer["TCL_BAIRRO"], customer["TCL_IBGE"], customer["TCL_CIDADE"],
        customer["TCL_UF"], customer["TCL_CEP"], QStringLiteral("1058"), QStringLiteral("Brasil"), customer["TCL_FONE1"],
        QStringLiteral("9"), QString(), QString(), QString(), customer["TCL_EMAIL"]);
    // The plate serves as the product code and CFOP 5102 is fixed; value is passed both as a
    // double and as Money, with zero for the other amounts.
    const QString product = nfe.produtoNT2015003(
        plate, QString(), description, QStringLiteral("87032100"), QString(), QString(), QString(), QStringLiteral("5102"),
        QStringLiteral("UN"), QStringLiteral("1"), value.toDouble(), value, QString(), QStringLiteral("UN"),
        QStringLiteral("1"), value.toDouble(), zero, zero, zero, zero, 1, QString(), QString(), QString(), QString(),
        QStringLiteral("0"), QString());
    // a used vehicle under the special regime: ICMS not itemised (situation 41)
    const QString icms = nfe.icms400(QStringLiteral("0"), QStringLiteral("41"), 0, zero, zero, zero, zero, zero, zero, zero,
                                     0, zero, zero, zero, zero, zero, zero, zero, zero, QString(), zero, zero, 0, zero, 0,
                                     zero, zero, zero, zero, zero, zero, zero, zero, zero, zero, 0);
    // PIS and COFINS both use situation 99 with every amount zero, so the ICMS 41 section is the
    // only tax section with a situation that carries meaning.
    const QString taxes = nfe.impostoNT2015003(QString(), icms, QString(), QString(),
                                               nfe.PIS(QStringLiteral("99"), zero, zero, zero, zero, zero), QString(),
                                               nfe.COFINS(QStringLiteral("99"), zero, zero, zero, zero, zero), QString(),
                                               QString(), QString());
    // value appears twice among the ICMS totals; every other total is zero.
    const QString totals = nfe.total(
        nfe.totalICMS400(zero, zero, zero, zero, value, zero, zero, zero, zero, zero, zero, zero, zero, value, zero, zero,
                         zero, zero, zero, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0")),
        QString(), QString());
    // Version "4.00" matches TNF_VERSAO in the row; the single payment line covers the whole
    // value, and the XML is left unsigned.
    const QString xml = nfe.NFe310(
        QStringLiteral("4.00"), key, ide, issuer, QString(), recipient, QString(), QString(),
        nfe.detalhe(1, product, taxes, detail), totals,
        nfe.transportador2G(QStringLiteral("9"), QString(), QString(), QString(), QString(), QString(), QString(), QString()),
        QString(),
        nfe.pagamento400(nfe.detPagamento({{QStringLiteral("DINHEIRO"), value, QString(), false}}, QStringLiteral("1")),
                         QString()),
        nfe.infAdic2G(QString(), QStringLiteral("NOTA DE DEMONSTRACAO EMITIDA EM HOMOLOGACAO"), QString(), QString(), QString()),
        QString(), QString(), QString(), QString());

    DemoInvoice out;
    out.key = key;
    out.xmlFile = QDir(folder).absoluteFilePath(QStringLiteral("NFe%1.xml").arg(key));
    try {
        // The id is drawn from the generator through db before the insert's transaction opens.
        const qint64 id = data::nextGeneratorValue(db, QStringLiteral("NOTA_FISCAL_TNF_ID_GEN"));
        Transaction t(db);
        // The row is stored closed ('F'), with status GERADA, environment '2', situation '041'
        // matching ICMS 41 and the unsigned XML; today's date fills both emission and exit dates,
        // and value fills unit, item, product and invoice totals.
        Query q(t, QStringLiteral(
                       "insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_SERIE, TNF_MODELO, TNF_CNPJ_FORNECEDOR, TNF_TIPO_NF, "
                       "TNF_COD_CFOP, TNF_DATA_EMISSAO, TNF_DATA_SAIDA_ENTRADA, TNF_HORA_SAIDA, TNF_CPF_CNPJ, TNF_NOME_RSOCIAL, "
                       "TNF_ENDERECO, TNF_NUMERO, TNF_BAIRRO, TNF_CEP, TNF_CIDADE, TNF_UF, TNF_CMUNIC_DEST, TNF_CUF_DEST, "
                       "TNF_DEST_INDIEDEST, TNF_COD_PRODUTO, TNF_DESCRICAO_PRODUTO, TNF_DETALHE_PRODUTO, TNF_NCM, TNF_UNIDADE, "
                       "TNF_QUANTIDADE, TNF_VLR_UNITARIO, TNF_VLR_TOTAL, TNF_ORIGEM_PRODUTO, TNF_SIT_TRIB, TNF_VLR_TT_PRODUTO, "
                       "TNF_VLR_TT_NOTA, TNF_FORMA_PGTO, TNF_FORMA_EMISSAO, TNF_FINALIDADE_EMISSAO, TNF_PRINT_DANFE, "
                       "TNF_FECHADA, TNF_CHAVE, TNF_DV_CHAVE_ACESSO, TNF_ID_KEY_ACESSO, TNF_VERSAO, TNF_AMBIENTE, "
                       "TNF_STATUS_NFE, TNF_XML_SEM_ASSINAR) values (:id, :numero, :serie, '55', :emitente, '1', 5102, "
                       ":hoje, :hoje, :hora, :destinatario, :nome, :rua, :num, :bairro, :cep, :cidade, :uf, :ibge, :cuf, '9', "
                       ":placa, :descricao, :detalhe, '87032100', 'UN', 1, :valor, :valor, 0, '041', :valor, :valor, '0', "
                       "'1', '1', '1', 'F', :codigo, :dv, :chave, '4.00', '2', 'GERADA', :xml)"),
                QStringLiteral("nota fiscal de demonstração"));
        q.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("numero"), number)
            .bind(QStringLiteral("serie"), series)
            .bind(QStringLiteral("emitente"), company["TEP_CNPJ"])
            .bind(QStringLiteral("hoje"), now.date())
            .bind(QStringLiteral("hora"), now.toString(QStringLiteral("hh:mm:ss")))
            .bind(QStringLiteral("destinatario"), customer["TCL_CPF_CNPJ"])
            .bind(QStringLiteral("nome"), customer["TCL_NOME"])
            .bind(QStringLiteral("rua"), customer["TCL_LOGRADOURO"])
            .bind(QStringLiteral("num"), customer["TCL_NUMERO"])
            .bind(QStringLiteral("bairro"), customer["TCL_BAIRRO"])
            .bind(QStringLiteral("cep"), customer["TCL_CEP"])
            .bind(QStringLiteral("cidade"), customer["TCL_CIDADE"])
            .bind(QStringLiteral("uf"), customer["TCL_UF"])
            .bind(QStringLiteral("ibge"), customer["TCL_IBGE"])
            .bind(QStringLiteral("cuf"), customer["TCL_COD_UF"])
            .bind(QStringLiteral("placa"), plate)
            .bind(QStringLiteral("descricao"), description)
            .bind(QStringLiteral("detalhe"), detail)
            .bind(QStringLiteral("valor"), value)
            .bind(QStringLiteral("codigo"), code)
            .bind(QStringLiteral("dv"), dv)
            .bind(QStringLiteral("chave"), key)
            .bind(QStringLiteral("xml"), xml)
            .exec();
        t.commit();
    } catch (const DbError &e) {
        throw AdminError(QStringLiteral("Demonstração: não foi possível gravar a nota fiscal: ") + e.databaseMessage());
    }
    // The file is written only after the commit, so a failure here throws with the row already
    // stored; an existing file of the same name is truncated.
    QFile file(out.xmlFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xml.toUtf8()) < 0 || !file.flush())
        throw AdminError(QStringLiteral("Não foi possível gravar %1.").arg(out.xmlFile));
    return out;
}

} // namespace zol::admin
