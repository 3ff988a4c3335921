/*
 * Writes fifteen demo invoices into NOTA_FISCAL for the store's fiscal files, spread over the two
 * months before the current one. Each DemoNote row gives the day, month offset, CFOP, other party
 * and value, and the loop turns it into one insert. ICMS comes from the state. Two rows carry a
 * signed NF-e from the Qt resources, and their key is read from that XML. The company row is
 * completed in the same transaction, all notes are committed together, and a DbError is rethrown
 * as AdminError.
 */
#include "tools/demo_fiscal_files.h"

#include "data/generators.h"
#include "tools/admin.h"

#include <QtCore/QFile>

// Q_INIT_RESOURCE has to be called from the global namespace, so this wrapper sits outside
// zol::admin. It registers the resources that the ":/demo/" paths read.
static void initDemoFiscalResources() { Q_INIT_RESOURCE(demo_fiscal_files); }

namespace zol::admin {

using data::Database;
using data::Query;
using data::Transaction;

namespace {

// One demo invoice. value is decimal text in currency units, and funcao and cancelada are stored
// as given, or as NULL when they are nullptr.
struct DemoNote {
    int day;            // day of the month
    int monthsBack;     // 1: last month, 2: the month before
    int cfop;
    const char *document, *ie, *name, *city, *uf;
    const char *value;
    const char *funcao, *cancelada;
    const char *xmlResource;   // a signed NF-e of the samples, or nullptr
};

QString sampleKey(const QByteArray &xml)
{
    // The code finds the 7-character marker Id="NFe and takes the 44 characters after it. Without
    // the marker the key is an empty string.
    const int at = xml.indexOf("Id=\"NFe");
    return at < 0 ? QString() : QString::fromLatin1(xml.mid(at + 7, 44));
}

} // namespace

void demoFiscalFiles(const data::ConnectionSettings &settings, const QDate &today)
{
    const DemoNote notes[] = {
        {2, 2, 1102, "25836914703", "", "ANA CAROLINA FERREIRA", "SÃO JOSÉ DOS CAMPOS", "SP", "38000", nullptr, nullptr, nullptr},
        {5, 2, 1102, "74185296305", "", "LUCIANA MARQUES", "SÃO JOSÉ DOS CAMPOS", "SP", "42500", nullptr, nullptr, nullptr},
        {9, 2, 5102, "36925814700", "", "ROBERTO KLEIN", "SÃO JOSÉ DOS CAMPOS", "SP", "51900", nullptr, nullptr,
         ":/demo/nfeProc_SP.xml"},
        {12, 2, 6102, "33444555000172", "86123456", "LOCADORA CARIOCA LTDA", "RIO DE JANEIRO", "RJ", "64000", nullptr, nullptr, nullptr},
        {16, 2, 2102, "27194658000133", "645987321110", "TRANSPORTADORA VALE DO SOL LTDA", "CURITIBA", "PR", "33000", nullptr,
         nullptr, nullptr},
        {20, 2, 5102, "25836914703", "", "ANA CAROLINA FERREIRA", "SÃO JOSÉ DOS CAMPOS", "SP", "47800", "C", nullptr, nullptr},
        {23, 2, 5102, "74185296305", "", "LUCIANA MARQUES", "SÃO JOSÉ DOS CAMPOS", "SP", "47800", nullptr, nullptr, nullptr},
        {3, 1, 1102, "36925814700", "", "ROBERTO KLEIN", "SÃO JOSÉ DOS CAMPOS", "SP", "29900", nullptr, nullptr, nullptr},
        {6, 1, 5102, "27194658000133", "645987321110", "TRANSPORTADORA VALE DO SOL LTDA", "SÃO JOSÉ DOS CAMPOS", "SP", "55500",
         nullptr, nullptr, ":/demo/nfeProc_PR.xml"},
        {8, 1, 6102, "33444555000172", "86123456", "LOCADORA CARIOCA LTDA", "RIO DE JANEIRO", "RJ", "72300", nullptr, nullptr, nullptr},
        {11, 1, 1102, "74185296305", "", "LUCIANA MARQUES", "SÃO JOSÉ DOS CAMPOS", "SP", "36000", nullptr, nullptr, nullptr},
        {14, 1, 5102, "25836914703", "", "ANA CAROLINA FERREIRA", "SÃO JOSÉ DOS CAMPOS", "SP", "39900", "N", "X", nullptr},
        {17, 1, 5102, "25836914703", "", "ANA CAROLINA FERREIRA", "SÃO JOSÉ DOS CAMPOS", "SP", "39900", "N", nullptr, nullptr},
        {21, 1, 2102, "33444555000172", "86123456", "LOCADORA CARIOCA LTDA", "RIO DE JANEIRO", "RJ", "48000", nullptr, nullptr, nullptr},
        {25, 1, 5102, "36925814700", "", "ROBERTO KLEIN", "SÃO JOSÉ DOS CAMPOS", "SP", "33800", nullptr, nullptr, nullptr},
    };
    initDemoFiscalResources();
    try {
        Database db(settings);
        Transaction t(db);
        Query company(t, QStringLiteral("update EMPRESA set TEP_APELIDO = 'ZOLDEMO', TEP_CONTATO = 'ANA PAULA SOUZA', "
                                        "TEP_FONE_CONTATO = '12992100000', TEP_MODELO_NF = '55', TEP_COMPLEMENTO = 'LOJA 1'"));
        company.exec();
        Query cnpj(t, QStringLiteral("select first 1 TEP_CNPJ from EMPRESA order by TEP_ID"));
        cnpj.exec();
        // Every note stores the store's CNPJ as supplier. Without a company row that CNPJ is an
        // empty string.
        const QString store = cnpj.next() ? cnpj.text(QStringLiteral("TEP_CNPJ")) : QString();
        // Note numbers start at 9001 and go up by one per note, in table order.
        int number = 9001;
        for (const DemoNote &n : notes) {
            // The month is the first day of today's month moved back monthsBack months. The day is
            // capped at that month's length, so a day 31 in a 30-day month becomes 30.
            const QDate first = QDate(today.year(), today.month(), 1).addMonths(-n.monthsBack);
            const QDate day(first.year(), first.month(), std::min(n.day, first.daysInMonth()));
            // CFOPs below 5000 (1102, 2102) are entries and the rest (5102, 6102) are exits. This
            // choice sets the S/N flags and type 0 or 1 below.
            const bool entry = n.cfop < 5000;
            const double value = QString::fromLatin1(n.value).toDouble();
            // SP and RJ take rate 12, and every other state takes 7.
            const double rate = QLatin1String(n.uf) == QLatin1String("SP") ? 12 : (QLatin1String(n.uf) == QLatin1String("RJ") ? 12 : 7);
            // The base is 5% of the value, and ICMS is base·rate/100 rounded to cents. A value of
            // 38000 gives base 1900, and 1900·12 = 22800 is stored as 228.00.
            const double base = value * 0.05;
            QString key;
            QString xml;
            if (n.xmlResource) {
                QFile f(QString::fromLatin1(n.xmlResource));
                // A missing sample aborts the run inside the uncommitted transaction.
                if (!f.open(QIODevice::ReadOnly)) throw AdminError(QStringLiteral("Exemplo de NF-e assinada não encontrado."));
                const QByteArray bytes = f.readAll();
                xml = QString::fromUtf8(bytes);
                key = sampleKey(bytes);
            }
            Query q(t, QStringLiteral(
                           "insert into NOTA_FISCAL (TNF_ID, TNF_N_NOTA, TNF_SERIE, TNF_MODELO, TNF_CNPJ_FORNECEDOR, TNF_ENTRADA, "
                           "TNF_SAIDA, TNF_TIPO_NF, TNF_COD_CFOP, TNF_DATA_EMISSAO, TNF_DATA_SAIDA_ENTRADA, TNF_HORA_SAIDA, "
                           "TNF_CPF_CNPJ, TNF_IE, TNF_NOME_RSOCIAL, TNF_ENDERECO, TNF_NUMERO, TNF_BAIRRO, TNF_CEP, TNF_CIDADE, "
                           "TNF_UF, TNF_TELEFONE, TNF_COD_PRODUTO, TNF_DESCRICAO_PRODUTO, TNF_NCM, TNF_UNIDADE, TNF_QUANTIDADE, "
                           "TNF_VLR_UNITARIO, TNF_VLR_TOTAL, TNF_ORIGEM_PRODUTO, TNF_SIT_TRIB, TNF_ALIQ_ICMS, TNF_BC_ICMS, "
                           "TNF_VLR_ICMS, TNF_VLR_TT_PRODUTO, TNF_VLR_TT_NOTA, TNF_FUNCAO_REGISTRO, TNF_CANCELADA, TNF_FECHADA, "
                           "TNF_STATUS_NFE, TNF_ID_KEY_ACESSO, TNF_XML_ASSINADO) values (:id, :numero, '1', '55', :fornecedor, "
                           ":e, :s, :tipo, :cfop, :dia, :dia, '10:30:00', :doc, :ie, :nome, 'RUA DEMONSTRAÇÃO', '100', 'CENTRO', "
                           "'12230000', :cidade, :uf, '1239210000', :placa, 'VEICULO USADO DE DEMONSTRACAO', '87032310', 'UN', 1, "
                           ":valor, :valor, 0, '020', :aliq, :base, :icms, :valor, :valor, :funcao, :cancelada, 'F', :status, "
                           ":chave, :xml)"),
                    QStringLiteral("nota fiscal de demonstração dos arquivos fiscais"));
            q.bind(QStringLiteral("id"), data::nextGeneratorValue(t, QStringLiteral("NOTA_FISCAL_TNF_ID_GEN")));
            // number is advanced here, so the plate below reads the next number. The note numbered
            // 9001 gets plate DMO9002.
            q.bind(QStringLiteral("numero"), QString::number(number++));
            q.bind(QStringLiteral("fornecedor"), store);
            q.bind(QStringLiteral("e"), entry ? QStringLiteral("S") : QStringLiteral("N"));
            q.bind(QStringLiteral("s"), entry ? QStringLiteral("N") : QStringLiteral("S"));
            q.bind(QStringLiteral("tipo"), entry ? QStringLiteral("0") : QStringLiteral("1"));
            q.bind(QStringLiteral("cfop"), n.cfop).bind(QStringLiteral("dia"), day);
            q.bind(QStringLiteral("doc"), QString::fromLatin1(n.document)).bind(QStringLiteral("ie"), QString::fromLatin1(n.ie));
            q.bind(QStringLiteral("nome"), QString::fromUtf8(n.name)).bind(QStringLiteral("cidade"), QString::fromUtf8(n.city));
            q.bind(QStringLiteral("uf"), QString::fromLatin1(n.uf));
            q.bind(QStringLiteral("placa"), QStringLiteral("DMO%1").arg(number, 4, 10, QLatin1Char('0')));
            q.bind(QStringLiteral("valor"), value).bind(QStringLiteral("aliq"), rate).bind(QStringLiteral("base"), base);
            q.bind(QStringLiteral("icms"), qRound(base * rate) / 100.0);
            q.bind(QStringLiteral("funcao"), n.funcao ? QVariant(QString::fromLatin1(n.funcao)) : QVariant());
            q.bind(QStringLiteral("cancelada"), n.cancelada ? QVariant(QString::fromLatin1(n.cancelada)) : QVariant());
            // A note with a sample key is AUTORIZADA and stores its key and XML. The others are
            // FINALIZADA, with NULL key and XML.
            q.bind(QStringLiteral("status"), key.isEmpty() ? QStringLiteral("FINALIZADA") : QStringLiteral("AUTORIZADA"));
            q.bind(QStringLiteral("chave"), key.isEmpty() ? QVariant() : QVariant(key));
            q.bind(QStringLiteral("xml"), xml.isEmpty() ? QVariant() : QVariant(xml));
            q.exec();
        }
        t.commit();
    } catch (const data::DbError &e) {
        throw AdminError(QStringLiteral("Não foi possível gravar as notas fiscais dos arquivos fiscais: %1").arg(e.text()));
    }
}

} // namespace zol::admin
