// The DANFE's shapes of numbers, documents and amounts, and its values from
// the invoice row of the invoice window.

#include "nfe/danfe.h"

#include "common/formatting.h"
#include "common/money_text.h"

namespace NFe_Util_2G {

// Both texts are kept as UTF-8 literals, and the report turns them into QString with
// QString::fromUtf8. The accented letters of the second text therefore have to stay UTF-8 in this
// source.
const char *const kDanfeConsultaPortal =
    "Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal ou no site da Sefaz "
    "Autorizadora";
const char *const kDanfeSemValorFiscal = "NF-e EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";

// The trimmed number is zero-padded to nine characters and cut into three dotted groups, so "1234"
// becomes "000001234" and then "000.001.234". Only the first nine characters of the padded text
// are used, so any character past the ninth is not shown.
QString danfeNumero(const QString &number)
{
    const QString padded = zol::zeroPad(number.trimmed(), 9);
    return padded.left(3) + u'.' + padded.mid(3, 3) + u'.' + padded.mid(6, 3);
}

// The length picks the mask: fewer than 12 characters is taken as a CPF (11 digits) and anything
// longer as a CNPJ (14). An empty or blank input gives an empty string rather than a masked blank.
QString danfeDocumento(const QString &digits)
{
    const QString d = digits.trimmed();
    if (d.isEmpty()) return {};
    return d.size() < 12 ? zol::formatCpf(d) : zol::formatCnpj(d);
}

// The key is split into groups of four joined by single spaces, so a 44-character key prints as 11
// groups. An empty key gives an empty string, and a length that is not a multiple of four leaves a
// shorter last group.
QString danfeChave(const QString &key)
{
    QStringList groups;
    const QString k = key.trimmed();
    for (qsizetype i = 0; i < k.size(); i += 4) groups << k.mid(i, 4);
    return groups.join(u' ');
}

// The amount is rounded to cents before it is formatted. When the formatter gives no digit before
// the comma, a "0" is added there, so ",50" becomes "0,50" and "-,50" becomes "-0,50".
QString danfeValor(zol::Money amount)
{
    QString text = zol::formatMoney(amount.roundedToCents());
    if (text.startsWith(u',')) text.prepend(u'0');
    else if (text.startsWith(QLatin1String("-,"))) text.insert(1, u'0');
    return text;
}

// The result has the form "protocol - dd/mm/yyyy hh:mm:ss". Anything after the 19th character of
// the date text, such as a UTC offset, is dropped. An empty protocol gives an empty result even
// when a date is present.
QString danfeProtocolo(const QString &protocol, const QString &dateText)
{
    const QString p = protocol.trimmed();
    const QString d = dateText.trimmed();
    if (p.isEmpty()) return {};
    if (d.size() < 19) return p;
    // characters 9-10, 6-7 and 1-4 of "yyyy-mm-ddThh:mm:ss", then 12-19
    return p + QStringLiteral(" - ") + d.mid(8, 2) + u'/' + d.mid(5, 2) + u'/' + d.left(4) + u' ' + d.mid(11, 8);
}

namespace {

// A column of the invoice row, by name in any case.
class Row {
public:
    // The keys are stored upper-cased, and lookups use the column name exactly as given. Callers
    // must therefore pass upper-case names. When two keys differ only by case, the one iterated
    // last replaces the others.
    explicit Row(const QVariantMap &row)
    {
        for (auto it = row.begin(); it != row.end(); ++it) values_.insert(it.key().toUpper(), it.value());
    }

    // A missing column throws ReportError instead of returning an empty value. A row lacking any
    // column that danfeFromInvoice reads with text, money, date or value stops the DANFE from
    // being built.
    QVariant value(const char *column) const
    {
        const auto it = values_.constFind(QLatin1String(column));
        if (it == values_.constEnd())
            throw zol::reports::ReportError(
                QStringLiteral("A nota fiscal não tem a coluna %1 pedida pelo DANFE.").arg(QLatin1String(column)));
        return *it;
    }
    // The value is trimmed, and a missing column throws through value().
    QString text(const char *column) const { return value(column).toString().trimmed(); }
    // A column the invoice window may not have read: empty when absent.
    QString textIfAny(const char *column) const
    {
        // This goes to the hash directly, bypassing value(), so an absent column gives a default
        // QVariant and therefore an empty string instead of an exception.
        return values_.value(QLatin1String(column)).toString().trimmed();
    }
    zol::Money money(const char *column) const
    {
        const QVariant v = value(column);
        if (v.isNull()) return {};
        if (v.metaType() == QMetaType::fromType<zol::Money>()) return v.value<zol::Money>();
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString();
            if (auto m = zol::Money::fromDecimalString(s)) return *m;
            return zol::parseMoneyText(s).value_or(zol::Money());
        }
        return zol::Money::fromDouble(v.toDouble());
    }
    // A QDateTime keeps only its date part. Text is cut to its first ten characters, so
    // "dd/MM/yyyy hh:mm" still parses. Text in any other shape gives an invalid QDate, which the
    // report prints as an empty box.
    QDate date(const char *column) const
    {
        const QVariant v = value(column);
        if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
        if (v.metaType().id() == QMetaType::QDate) return v.toDate();
        return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
    }

private:
    // Upper-cased column names mapped to their values.
    QHash<QString, QVariant> values_;
};

// A rate is formatted like an amount, so 18 prints with two decimals and a comma, the same as a
// money value.
QString rate(double value)
{
    return danfeValor(zol::Money::fromDouble(value));
}

} // namespace

// One invoice row becomes a DANFE with exactly one item. Company fields that are missing become
// empty. Row columns that are missing throw, except TNF_CANCELADA and TNF_XML_ASSINADO.
DanfeData danfeFromInvoice(const QVariantMap &invoiceRow, const QMap<QString, QString> &company)
{
    const Row row(invoiceRow);
    // Unlike row.text, a key missing from the company map gives an empty string.
    const auto tep = [&](const char *column) { return company.value(QLatin1String(column)).trimmed(); };
    DanfeData d;

    d.emitenteNome = tep("TEP_RAZAOSOCIAL");
    // The receipt stub names the issuer as the party the goods were received from.
    d.recebemosDe = d.emitenteNome;
    // The phone is sliced as 2+4+4 characters: "0123456789" prints as "(01) 2345.6789". A shorter
    // phone gives shorter or empty pieces, and any character past the tenth is dropped.
    const QString fone = tep("TEP_FONE1");
    d.emitenteLinhas << tep("TEP_ENDERECO") + QStringLiteral(", ") + tep("TEP_NUMERO") + QStringLiteral(" - ") + tep("TEP_BAIRRO")
                     << QStringLiteral("FONE/FAX: (") + fone.mid(0, 2) + QStringLiteral(") ") + fone.mid(2, 4) + u'.' +
                            fone.mid(6, 4)
                     << tep("TEP_CIDADE") + QStringLiteral(", ") + tep("TEP_UF") + QStringLiteral(" - CEP: ") + tep("TEP_CEP");
    d.emitenteIE = tep("TEP_IE");
    // The issuer's CNPJ is taken from the invoice row, not from the company map.
    d.emitenteCnpj = row.text("TNF_CNPJ_FORNECEDOR");

    d.numero = row.text("TNF_N_NOTA");
    d.serie = row.text("TNF_SERIE");
    d.tipo = row.text("TNF_TIPO_NF");
    d.chave = row.text("TNF_ID_KEY_ACESSO");
    d.naturezaOperacao = row.text("TNO_NATUREZA_OP");
    d.protocolo = danfeProtocolo(row.text("TNF_PROTOCOLO"), row.text("TNF_DADOS_PROTOCOLO"));
    // Only the exact text "2" marks the homologation environment; any other value counts as
    // production.
    d.homologacao = row.text("TNF_AMBIENTE") == QLatin1String("2");
    // cancelled, or denied as the stored processed XML says
    // (TNF_CANCELADA "X"; "S" in rows of older versions)
    const QString cancelled = row.textIfAny("TNF_CANCELADA").toUpper();
    // Reading both columns with textIfAny lets rows without them build: a missing TNF_CANCELADA is
    // not cancelled, and a missing XML gives danfeSituacao empty bytes.
    d.situacao = cancelled == QLatin1String("X") || cancelled == QLatin1String("S")
        ? QStringLiteral("CANCELADA")
        : danfeSituacao(row.textIfAny("TNF_XML_ASSINADO").toUtf8());

    d.destNome = row.text("TNF_NOME_RSOCIAL");
    d.destDocumento = row.text("TNF_CPF_CNPJ");
    // The separators are always added, so empty parts still leave ", " and the two spaces in the
    // text.
    d.destEndereco = row.text("TNF_ENDERECO") + QStringLiteral(", ") + row.text("TNF_NUMERO") + QStringLiteral("  ") +
                     row.text("TNF_COMPLEMENTO");
    d.destBairro = row.text("TNF_BAIRRO");
    d.destCep = row.text("TNF_CEP");
    d.destMunicipio = row.text("TNF_CIDADE");
    d.destFone = row.text("TNF_TELEFONE");
    d.destUF = row.text("TNF_UF");
    d.destIE = row.text("TNF_IE");
    d.dataEmissao = row.date("TNF_DATA_EMISSAO");
    d.dataSaida = row.date("TNF_DATA_SAIDA_ENTRADA");
    d.horaSaida = row.text("TNF_HORA_SAIDA");

    const QString form = row.text("TNF_FORMA_PGTO");
    // Only the codes 0, 1 and 2 give a text; any other code leaves fatura empty. This function
    // adds no duplicatas, so an empty fatura leaves the report's invoice box out.
    d.fatura = form == QLatin1String("0")   ? QStringLiteral("PAGAMENTO À VISTA")
               : form == QLatin1String("1") ? QStringLiteral("PAGAMENTO À PRAZO")
               : form == QLatin1String("2") ? QStringLiteral("OUTROS")
                                            : QString();

    d.baseIcms = row.money("TNF_BC_ICMS");
    d.valorIcms = row.money("TNF_VLR_ICMS");
    d.baseIcmsST = row.money("TNF_BC_ICMS_SUBSTITUICAO");
    d.valorIcmsST = row.money("TNF_VLR_ICMS_SUBSTITUICAO");
    d.valorProdutos = row.money("TNF_VLR_TT_PRODUTO");
    d.valorFrete = row.money("TNF_VLR_FRETE");
    d.valorSeguro = row.money("TNF_VLR_SEGURO");
    d.outrasDespesas = row.money("TNF_OUTRAS_DESP_ACESS");
    d.valorIpi = row.money("TNF_VLR_TT_IPI");
    d.valorNota = row.money("TNF_VLR_TT_NOTA");

    // The freight mode is fixed here rather than read from the row.
    d.modalidadeFrete = QStringLiteral("9 - Sem Frete");

    // The one item is filled from the same row that holds the note's totals.
    DanfeItem item;
    item.codigo = row.text("TNF_COD_PRODUTO");
    item.descricao = row.text("TNF_DESCRICAO_PRODUTO");
    const QString detail = row.text("TNF_DETALHE_PRODUTO");
    // A non-empty detail goes on its own line under the description.
    if (!detail.isEmpty()) item.descricao += u'\n' + detail;
    item.ncm = row.text("TNF_NCM");
    item.cst = row.text("TNF_SIT_TRIB");
    item.cfop = row.text("TNF_COD_CFOP");
    item.unidade = row.text("TNF_UNIDADE");
    // A value that cannot be read as a number becomes quantity 0.
    item.quantidade = row.value("TNF_QUANTIDADE").toDouble();
    item.valorUnitario = row.money("TNF_VLR_UNITARIO");
    item.valorTotal = row.money("TNF_VLR_TOTAL");
    // The item's tax columns repeat the note's totals, because the note has only this item.
    item.baseIcms = d.baseIcms;
    item.valorIcms = d.valorIcms;
    item.valorIpi = d.valorIpi;
    // rate() formats the ICMS rate as two-decimal text, for example 18 as "18,00".
    item.aliquotaIcms = rate(row.value("TNF_ALIQ_ICMS").toDouble());
    d.itens << item;

    d.informacoesComplementares = row.text("TNF_OBSERVACAO");
    d.reservadoFisco = row.text("TNF_DADOS_ADICIONAIS");
    return d;
}

} // namespace NFe_Util_2G
