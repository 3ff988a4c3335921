// The DANFE's values read from an NF-e document.

#include "nfe/danfe.h"
#include "nfe/xml_security.h"

#include "common/formatting.h"

#include <libxml/tree.h>

#include <memory>

namespace NFe_Util_2G {

namespace {

// Matches element nodes only, so text, comment and whitespace nodes never match. libxml2 keeps a
// namespace prefix apart from node->name, so "NFe" matches however the document prefixes it. A
// null node gives false.
bool named(const xmlNode *node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// First child element with the local name.
const xmlNode *child(const xmlNode *node, const char *name)
{
    if (!node) return nullptr;
    // Only direct children are scanned, never deeper descendants. A null node gives null, so calls
    // can be chained as child(child(a, "x"), "y") without checks.
    for (const xmlNode *c = node->children; c; c = c->next)
        if (named(c, name)) return c;
    return nullptr;
}

// Every direct child with the name, in document order. The list is empty when the node is null or
// nothing matches.
QList<const xmlNode *> children(const xmlNode *node, const char *name)
{
    QList<const xmlNode *> list;
    if (!node) return list;
    for (const xmlNode *c = node->children; c; c = c->next)
        if (named(c, name)) list << c;
    return list;
}

// The first element with the local name, depth first.
const xmlNode *find(const xmlNode *node, const char *name)
{
    // Walks the node and its following siblings, descending into each one before moving to the
    // next. Called on the root, it therefore covers the whole document.
    for (const xmlNode *n = node; n; n = n->next) {
        if (named(n, name)) return n;
        if (const xmlNode *found = find(n->children, name)) return found;
    }
    return nullptr;
}

// First element child of any name (the ICMS group inside <ICMS>).
const xmlNode *firstElement(const xmlNode *node)
{
    if (!node) return nullptr;
    // Skips the text nodes holding whitespace between tags, so the group is taken by position
    // whatever its element name is.
    for (const xmlNode *c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return c;
    return nullptr;
}

// xmlNodeGetContent joins the text of all descendants, so an element with children yields their
// texts run together. The returned buffer is owned by the caller and freed here. Surrounding
// whitespace is trimmed, and a null node gives an empty string.
QString content(const xmlNode *node)
{
    if (!node) return {};
    xmlChar *text = xmlNodeGetContent(node);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(text)).trimmed();
    xmlFree(text);
    return s;
}

// Text of a descendant by a path of local names ("enderEmit/xMun").
QString text(const xmlNode *node, const char *path)
{
    // Each path step looks only at direct children. A missing step makes node null, later steps
    // stay null, and the result is an empty string rather than an error.
    const QByteArray p(path);
    for (const QByteArray &part : p.split('/')) node = child(node, part.constData());
    return content(node);
}

// A missing element or text that is not a decimal yields a default-constructed Money, so absent
// totals never stop the read.
zol::Money amount(const xmlNode *node, const char *path)
{
    return zol::Money::fromDecimalString(text(node, path)).value_or(zol::Money());
}

// "1234.50" -> "1.234,50"; empty stays empty.
QString printedAmount(const QString &decimal)
{
    if (decimal.isEmpty()) return {};
    const auto m = zol::Money::fromDecimalString(decimal);
    // Text that does not parse as money is printed unchanged instead of being dropped.
    return m ? danfeValor(*m) : decimal;
}

// Only the decimal point changes and no thousands grouping is added, so "12.500" becomes "12,500".
QString printedDecimal(const QString &decimal)
{
    if (decimal.isEmpty()) return {};
    QString s = decimal;
    return s.replace(u'.', u',');
}

// Only the first ten characters are read, so both a bare date and a date-time with offset parse.
// Anything else gives an invalid QDate.
QDate isoDate(const QString &text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Phone digits as printed: "(44) 3141-4900"; the country code and the
// long-distance zero the layout allows are dropped.
QString phone(const QString &digits)
{
    // Worked cases: "554431414900" loses the "55" and prints "(44) 3141-4900". "04431414900" loses
    // the zero. An 11-digit number such as "44991234567" prints "(44) 99123-4567". Any other
    // length, including empty, is returned as it came.
    QString d = digits;
    if (d.size() == 12 && d.startsWith(QLatin1String("55"))) d = d.mid(2);
    if (d.size() == 11 && d.startsWith(u'0')) d = d.mid(1);
    if (d.size() == 10) return u'(' + d.left(2) + QStringLiteral(") ") + d.mid(2, 4) + u'-' + d.mid(6);
    if (d.size() == 11) return u'(' + d.left(2) + QStringLiteral(") ") + d.mid(2, 5) + u'-' + d.mid(7);
    if (d.size() == 8) return d.left(4) + u'-' + d.mid(4);
    return d;
}

// Prefers CNPJ, then CPF, then the foreign id. It is empty when none is present or the node is
// null.
QString document(const xmlNode *node)
{
    const QString cnpj = text(node, "CNPJ");
    if (!cnpj.isEmpty()) return cnpj;
    const QString cpf = text(node, "CPF");
    if (!cpf.isEmpty()) return cpf;
    return text(node, "idEstrangeiro");
}

// An unknown or empty code is printed exactly as given.
QString freightMode(const QString &code)
{
    if (code == QLatin1String("0")) return QStringLiteral("0 - Remetente (CIF)");
    if (code == QLatin1String("1")) return QStringLiteral("1 - Destinatário (FOB)");
    if (code == QLatin1String("2")) return QStringLiteral("2 - Terceiros");
    if (code == QLatin1String("3")) return QStringLiteral("3 - Próprio Remetente");
    if (code == QLatin1String("4")) return QStringLiteral("4 - Próprio Destinatário");
    if (code == QLatin1String("9")) return QStringLiteral("9 - Sem Frete");
    return code;
}

// Unknown values give an empty string, which the caller uses to leave the payment line out.
QString paymentForm(const QString &indPag)
{
    if (indPag == QLatin1String("0")) return QStringLiteral("PAGAMENTO À VISTA");
    if (indPag == QLatin1String("1")) return QStringLiteral("PAGAMENTO À PRAZO");
    if (indPag == QLatin1String("2")) return QStringLiteral("OUTROS");
    return {};
}

// The fuel of the vehicle group (RENAVAM's table).
QString vehicleFuel(const QString &code)
{
    static const QMap<int, const char *> names = {
        {1, "ÁLCOOL"}, {2, "GASOLINA"}, {3, "DIESEL"}, {4, "GASOGÊNIO"}, {5, "GÁS METANO"},
        {6, "ELÉTRICO/FONTE INTERNA"}, {7, "ELÉTRICO/FONTE EXTERNA"}, {8, "GASOLINA/GÁS NATURAL COMBUSTÍVEL"},
        {9, "ÁLCOOL/GÁS NATURAL COMBUSTÍVEL"}, {10, "DIESEL/GÁS NATURAL COMBUSTÍVEL"}, {11, "VIDE/CAMPO/OBSERVAÇÃO"},
        {12, "ÁLCOOL/GÁS NATURAL VEICULAR"}, {13, "GASOLINA/GÁS NATURAL VEICULAR"},
        {14, "DIESEL/GÁS NATURAL VEICULAR"}, {15, "GÁS NATURAL VEICULAR"}, {16, "ÁLCOOL/GASOLINA"},
        {17, "GASOLINA/ÁLCOOL/GÁS NATURAL"}, {18, "GASOLINA/ELÉTRICO"}};
    // The code goes through toInt, so "02" finds entry 2 and prints "02 - GASOLINA". A non-numeric
    // code becomes 0, which is not in the table, so it is printed unchanged.
    const auto it = names.constFind(code.toInt());
    return it == names.constEnd() ? code : code + QStringLiteral(" - ") + QString::fromUtf8(*it);
}

// The restriction of the vehicle group (a financed vehicle is under
// fiduciary alienation).
QString vehicleRestriction(const QString &code)
{
    static const QMap<QString, const char *> names = {
        {QStringLiteral("0"), "NÃO HÁ"},           {QStringLiteral("1"), "ALIENAÇÃO FIDUCIÁRIA"},
        {QStringLiteral("2"), "ARRENDAMENTO MERCANTIL"}, {QStringLiteral("3"), "RESERVA DE DOMÍNIO"},
        {QStringLiteral("4"), "PENHOR DE VEÍCULOS"}, {QStringLiteral("9"), "OUTRAS"}};
    // Matching here is by exact string, unlike vehicleFuel, so "00" finds no entry and is printed
    // as given.
    const auto it = names.constFind(code);
    return it == names.constEnd() ? code : code + QStringLiteral(" - ") + QString::fromUtf8(*it);
}

// Appends one DanfeItem per det element. A missing prod or imposto leaves the matching fields
// empty or default.
void readItem(const xmlNode *det, DanfeData &d)
{
    const xmlNode *prod = child(det, "prod");
    const xmlNode *imposto = child(det, "imposto");
    DanfeItem item;
    item.codigo = text(prod, "cProd");
    item.descricao = text(prod, "xProd");
    if (const xmlNode *vehicle = child(prod, "veicProd")) {
        // a vehicle: what identifies it
        QStringList facts;
        const std::pair<const char *, const char *> fields[] = {
            {"CHASSI", "chassi"}, {"COR", "xCor"}, {"MOTOR", "nMotor"}, {"ANO MOD.", "anoMod"}, {"ANO FAB.", "anoFab"}};
        // Each label is added only when its tag has text, so absent vehicle data leaves no empty
        // labels behind.
        for (const auto &[label, tag] : fields)
            if (!text(vehicle, tag).isEmpty()) facts << QString::fromUtf8(label) + u' ' + text(vehicle, tag);
        if (!text(vehicle, "tpComb").isEmpty())
            facts << QStringLiteral("COMBUSTÍVEL ") + vehicleFuel(text(vehicle, "tpComb"));
        if (!text(vehicle, "tpRest").isEmpty())
            facts << QStringLiteral("RESTRIÇÃO ") + vehicleRestriction(text(vehicle, "tpRest"));
        // The vehicle facts go on a new line under the product name, separated by two spaces.
        if (!facts.isEmpty()) item.descricao += u'\n' + facts.join(QStringLiteral("  "));
    }
    const QString extra = text(det, "infAdProd");
    // Additional product information comes after the vehicle facts, on its own line.
    if (!extra.isEmpty()) item.descricao += u'\n' + extra;
    item.ncm = text(prod, "NCM");
    item.cfop = text(prod, "CFOP");
    item.unidade = text(prod, "uCom");
    // Non-numeric or missing quantities become 0.
    item.quantidade = text(prod, "qCom").toDouble();
    item.valorUnitario = amount(prod, "vUnCom");
    item.valorTotal = amount(prod, "vProd");
    if (const xmlNode *icms = firstElement(child(imposto, "ICMS"))) {
        const QString cst = text(icms, "CST");
        // The origin digit is prefixed to CST when present, otherwise to CSOSN. For example "0" +
        // "00" gives "000", and "0" + "102" gives "0102".
        item.cst = text(icms, "orig") + (cst.isEmpty() ? text(icms, "CSOSN") : cst);
        item.baseIcms = amount(icms, "vBC");
        item.valorIcms = amount(icms, "vICMS");
        item.aliquotaIcms = printedAmount(text(icms, "pICMS"));
    }
    // Only a taxed IPI group is read. Otherwise the item's IPI fields keep their defaults.
    if (const xmlNode *ipi = child(child(imposto, "IPI"), "IPITrib")) {
        item.valorIpi = amount(ipi, "vIPI");
        item.aliquotaIpi = printedAmount(text(ipi, "pIPI"));
    }
    d.itens << item;
}

// Gathers every match in document order, including matches nested inside other matches, starting
// from node and its siblings.
void collect(const xmlNode *node, const char *name, QList<const xmlNode *> &out)
{
    for (; node; node = node->next) {
        if (named(node, name)) out << node;
        collect(node->children, name, out);
    }
}

// Denied or cancelled, from the protocols and events the text holds.
QString situation(const xmlNode *root)
{
    QList<const xmlNode *> protocols, events;
    collect(root, "infProt", protocols);
    collect(root, "infEvento", events);
    // Old-layout cancellations are appended after the protocols, so the loop below sees them too.
    collect(root, "infCanc", protocols);   // the cancellation of the old layouts
    QString found;
    // A protocol marked CANCELADA wins at once. A denial is remembered, with the last non-empty
    // mark kept, so a cancellation anywhere outranks a denial.
    for (const xmlNode *p : protocols) {
        const QString mark = danfeSituacao(text(p, "cStat").toInt());
        if (mark == QLatin1String("CANCELADA")) return mark;
        if (!mark.isEmpty()) found = mark;
    }
    // An event counts only when both its type and its status are among the listed values. The
    // first such event returns CANCELADA.
    for (const xmlNode *e : events) {
        const int status = text(e, "cStat").toInt();
        if (text(e, "tpEvento") == QLatin1String("110111") && (status == 135 || status == 136 || status == 155))
            return QStringLiteral("CANCELADA");
    }
    // The result is empty when neither a protocol nor an event marks the note.
    return found;
}

} // namespace

// Only the listed statuses give a mark; every other value, including 0 from unparsable text, gives
// an empty string.
QString danfeSituacao(int cStat)
{
    switch (cStat) {
    case 110: case 205: case 301: case 302: case 303: return QStringLiteral("DENEGADA");
    case 101: case 151: case 155: return QStringLiteral("CANCELADA");
    default: return {};
    }
}

QString danfeSituacao(const QByteArray &xml)
{
    // Blank input, and below an input that fails to parse, both give an empty situation rather
    // than an error.
    if (xml.trimmed().isEmpty()) return {};
    QString parseError;
    // The deleter frees the parsed document on every return path.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> doc(security::parse(xml.trimmed(), &parseError, true), xmlFreeDoc);
    return doc ? situation(xmlDocGetRootElement(doc.get())) : QString();
}

std::optional<DanfeData> danfeFromXml(const QByteArray &xml, QString *error)
{
    QString parseError;
    std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> doc(security::parse(xml.trimmed(), &parseError, true), xmlFreeDoc);
    if (!doc) {
        if (error) *error = QStringLiteral("O XML não pôde ser lido (%1).").arg(parseError);
        return std::nullopt;
    }
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    // infNFe is searched anywhere in the tree, so both a bare note and one wrapped with its
    // protocol are accepted.
    const xmlNode *inf = find(root, "infNFe");
    if (!inf) {
        if (error) *error = QStringLiteral("O arquivo não é uma NF-e: falta o grupo infNFe.");
        return std::nullopt;
    }
    const xmlNode *ide = child(inf, "ide");
    const xmlNode *issuer = child(inf, "emit");
    const xmlNode *dest = child(inf, "dest");
    const xmlNode *icmsTot = child(child(inf, "total"), "ICMSTot");
    const xmlNode *issqnTot = child(child(inf, "total"), "ISSQNtot");
    const xmlNode *transp = child(inf, "transp");
    const xmlNode *cobr = child(inf, "cobr");
    const xmlNode *infAdic = child(inf, "infAdic");
    // The protocol may be absent, as in an unauthorised note; reads from the null node then give
    // empty strings.
    const xmlNode *infProt = find(root, "infProt");

    DanfeData d;
    // issuer
    const xmlNode *ender = child(issuer, "enderEmit");
    d.emitenteNome = text(issuer, "xNome");
    // The receipt stub names the issuer.
    d.recebemosDe = d.emitenteNome;
    // Builds "xLgr, nro"; a complement is added after one space, and the district after " - ".
    QString street = text(ender, "xLgr") + QStringLiteral(", ") + text(ender, "nro");
    if (!text(ender, "xCpl").isEmpty()) street += u' ' + text(ender, "xCpl");
    d.emitenteLinhas << street + QStringLiteral(" - ") + text(ender, "xBairro");
    // The phone line is added only when a phone exists, so the address block has two or three
    // lines.
    if (!text(ender, "fone").isEmpty()) d.emitenteLinhas << QStringLiteral("FONE/FAX: ") + phone(text(ender, "fone"));
    d.emitenteLinhas << text(ender, "xMun") + QStringLiteral(", ") + text(ender, "UF") + QStringLiteral(" - CEP: ") +
                            zol::formatCep(text(ender, "CEP"));
    d.emitenteIE = text(issuer, "IE");
    d.emitenteIEST = text(issuer, "IEST");
    d.emitenteCnpj = document(issuer);

    // identification
    d.numero = text(ide, "nNF");
    d.serie = text(ide, "serie");
    d.tipo = text(ide, "tpNF");
    QString id;
    // xmlGetProp returns a copy owned by the caller, freed once it has been converted.
    if (xmlChar *attr = xmlGetProp(inf, BAD_CAST "Id")) {
        id = QString::fromUtf8(reinterpret_cast<const char *>(attr));
        xmlFree(attr);
    }
    // The Id attribute carries a prefix before the access key, which is removed; an Id without
    // that prefix is used whole.
    d.chave = id.startsWith(QLatin1String("NFe")) ? id.mid(3) : id;
    // With no Id attribute, the key falls back to the protocol's chNFe.
    if (d.chave.isEmpty()) d.chave = text(infProt, "chNFe");
    d.naturezaOperacao = text(ide, "natOp");
    d.protocolo = danfeProtocolo(text(infProt, "nProt"), text(infProt, "dhRecbto"));
    // Only tpAmb "2" marks the note as issued in homologation.
    d.homologacao = text(ide, "tpAmb") == QLatin1String("2");
    // The situation is read from the whole document, not just infNFe, because protocols and events
    // sit outside it.
    d.situacao = situation(root);

    // recipient
    const xmlNode *enderDest = child(dest, "enderDest");
    d.destNome = text(dest, "xNome");
    d.destDocumento = document(dest);
    d.destEndereco = text(enderDest, "xLgr") + QStringLiteral(", ") + text(enderDest, "nro");
    // The recipient's complement is set off by two spaces, unlike the issuer's single space.
    if (!text(enderDest, "xCpl").isEmpty()) d.destEndereco += QStringLiteral("  ") + text(enderDest, "xCpl");
    d.destBairro = text(enderDest, "xBairro");
    d.destCep = text(enderDest, "CEP");
    d.destMunicipio = text(enderDest, "xMun");
    d.destFone = phone(text(enderDest, "fone"));
    d.destUF = text(enderDest, "UF");
    d.destIE = text(dest, "IE");
    d.destEmail = text(dest, "email");
    // The date-time field is preferred, and the date-only field of older layouts is the fallback.
    const QString emitted = text(ide, "dhEmi").isEmpty() ? text(ide, "dEmi") : text(ide, "dhEmi");
    d.dataEmissao = isoDate(emitted);
    const QString exit = text(ide, "dhSaiEnt");
    if (!exit.isEmpty()) {
        d.dataSaida = isoDate(exit);
        // Characters 11 to 18 are the hh:mm:ss after the date and its 'T' separator.
        d.horaSaida = exit.mid(11, 8);
    } else {
        d.dataSaida = isoDate(text(ide, "dSaiEnt"));
        d.horaSaida = text(ide, "hSaiEnt");
    }

    // invoice and instalments
    QString indPag = text(ide, "indPag");
    // Without indPag in ide, it is taken from the first detPag of the payment group.
    if (indPag.isEmpty()) indPag = text(child(child(inf, "pag"), "detPag"), "indPag");
    QStringList fatura;
    // The payment form leads the invoice line, followed by each invoice field that has text.
    if (!paymentForm(indPag).isEmpty()) fatura << paymentForm(indPag);
    if (const xmlNode *fat = child(cobr, "fat")) {
        if (!text(fat, "nFat").isEmpty()) fatura << QStringLiteral("FATURA: ") + text(fat, "nFat");
        if (!text(fat, "vOrig").isEmpty()) fatura << QStringLiteral("VALOR ORIGINAL: ") + printedAmount(text(fat, "vOrig"));
        if (!text(fat, "vDesc").isEmpty()) fatura << QStringLiteral("DESCONTO: ") + printedAmount(text(fat, "vDesc"));
        if (!text(fat, "vLiq").isEmpty()) fatura << QStringLiteral("VALOR LÍQUIDO: ") + printedAmount(text(fat, "vLiq"));
    }
    // Parts are joined by three spaces into one printed line.
    d.fatura = fatura.join(QStringLiteral("   "));
    // One duplicata per dup element, in document order.
    for (const xmlNode *dup : children(cobr, "dup"))
        d.duplicatas << DanfeDuplicata{text(dup, "nDup"), isoDate(text(dup, "dVenc")), amount(dup, "vDup")};

    // totals
    d.baseIcms = amount(icmsTot, "vBC");
    d.valorIcms = amount(icmsTot, "vICMS");
    d.baseIcmsST = amount(icmsTot, "vBCST");
    d.valorIcmsST = amount(icmsTot, "vST");
    d.valorProdutos = amount(icmsTot, "vProd");
    d.valorFrete = amount(icmsTot, "vFrete");
    d.valorSeguro = amount(icmsTot, "vSeg");
    d.desconto = amount(icmsTot, "vDesc");
    d.outrasDespesas = amount(icmsTot, "vOutro");
    d.valorIpi = amount(icmsTot, "vIPI");
    d.valorNota = amount(icmsTot, "vNF");
    d.valorTributos = amount(icmsTot, "vTotTrib");
    d.icmsUfDestino = amount(icmsTot, "vICMSUFDest");
    d.icmsUfRemetente = amount(icmsTot, "vICMSUFRemet");
    d.fcpUfDestino = amount(icmsTot, "vFCPUFDest");
    // The IBS/CBS group is optional; temIbsCbs records whether it was present, so its values are
    // shown only then.
    if (const xmlNode *reform = child(child(inf, "total"), "IBSCBSTot")) {
        d.temIbsCbs = true;
        d.baseIbsCbs = amount(reform, "vBCIBSCBS");
        d.valorIbsUf = amount(reform, "gIBS/gIBSUF/vIBSUF");
        d.valorIbsMun = amount(reform, "gIBS/gIBSMun/vIBSMun");
        d.valorIbs = amount(reform, "gIBS/vIBS");
        d.valorCbs = amount(reform, "gCBS/vCBS");
    }

    // transport
    d.modalidadeFrete = freightMode(text(transp, "modFrete"));
    const xmlNode *carrier = child(transp, "transporta");
    d.transportadora = text(carrier, "xNome");
    d.transpDocumento = document(carrier);
    d.transpIE = text(carrier, "IE");
    d.transpEndereco = text(carrier, "xEnder");
    d.transpMunicipio = text(carrier, "xMun");
    d.transpUF = text(carrier, "UF");
    const xmlNode *vehicle = child(transp, "veicTransp");
    d.codigoAntt = text(vehicle, "RNTC");
    d.placa = text(vehicle, "placa");
    d.placaUF = text(vehicle, "UF");
    // Only the first vol group is read; weights keep their decimals with a comma.
    if (const xmlNode *vol = child(transp, "vol")) {
        d.volQuantidade = text(vol, "qVol");
        d.volEspecie = text(vol, "esp");
        d.volMarca = text(vol, "marca");
        d.volNumeracao = text(vol, "nVol");
        d.volPesoBruto = printedDecimal(text(vol, "pesoB"));
        d.volPesoLiquido = printedDecimal(text(vol, "pesoL"));
    }

    // Items are appended in document order.
    for (const xmlNode *det : children(inf, "det")) readItem(det, d);

    d.inscricaoMunicipal = text(issuer, "IM");
    // ISSQN values stay printed strings, empty when the ISSQN total group is absent.
    d.valorServicos = printedAmount(text(issqnTot, "vServ"));
    d.baseIssqn = printedAmount(text(issqnTot, "vBC"));
    d.valorIssqn = printedAmount(text(issqnTot, "vISS"));

    d.informacoesComplementares = text(infAdic, "infCpl");
    d.reservadoFisco = text(infAdic, "infAdFisco");
    return d;
}

} // namespace NFe_Util_2G
