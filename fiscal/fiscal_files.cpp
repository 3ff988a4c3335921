/*
 * Builds the fiscal export files of a period from the NOTA_FISCAL rows: the SINTEGRA file, the
 * fiscal book, the Nota Fiscal Paulista file and the list of signed XML notes. loadStoreRecord and
 * readInvoices read the store and the notes inside a caller's transaction. The file builders turn
 * those into a FileResult that holds both the bytes and the log lines shown to the user.
 * datesOnlyChecks and periodChecks turn typed dates into the first failure and the box to focus.
 * The helpers in the anonymous namespace pad, cut and format values into the fixed widths and
 * separators each layout needs.
 */
#include "fiscal/fiscal_files.h"

#include "common/documents.h"
#include "common/formatting.h"
#include "common/text_codec.h"
#include "data/database.h"

namespace zol::fiscal {

namespace {

// Line end of every SINTEGRA, book and Nota Fiscal Paulista line.
const QString kCrLf = QStringLiteral("\r\n");

// The ASCII digits of a text, in order: store values typed with punctuation
// ("(11)3456-7890", "01.310-100") give the digits the files expect.
QString digitsIn(const QString &text)
{
    QString out;
    // The < 128 test drops the non-ASCII digits that QChar::isDigit also accepts, so only 0-9
    // reach the fixed-width numeric fields.
    for (QChar c : text)
        if (c.isDigit() && c.unicode() < 128) out += c;
    return out;
}

// "ISENTO" for an empty IE or one typed "ISENTO"; otherwise its digits.
QString ieField(const QString &ie)
{
    const QString t = ie.trimmed();
    // The comparison ignores case, so "isento" also gives "ISENTO". An IE typed "12.345.678" gives
    // "12345678".
    if (t.isEmpty() || t.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0) return QStringLiteral("ISENTO");
    return digitsIn(t);
}

// An invalid date gives eight zeros, so a SINTEGRA field keeps its width. The two helpers below
// give an empty text instead.
QString yyyymmdd(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, u'0'); }
QString ddmm(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("ddMM")) : QString(); }
QString ddmmyyyy(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Cut to the width, then trimmed.
QString cut(const QString &text, int width) { return text.left(width).trimmed(); }

// An amount with the given decimals and a decimal comma ("1234,50").
QString commaAmount(const Money &amount, int decimals)
{
    // Example: 1234.5 with 2 decimals is "1234.50" from toDecimalString, then "1234,50".
    return amount.toDecimalString(decimals).replace(u'.', u',');
}

// The rate as it would be written by hand: 12 → "12", 4.5 → "4,5".
QString plainRate(double rate)
{
    // Four decimals first, then trailing zeros are chopped. The loop stops at the point, so 10
    // gives "10.0000", then "10.", then "10" and keeps its zero. 0 ends as "0".
    QString t = Money::fromDouble(rate).toDecimalString(4);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t.replace(u'.', u',');
}

// Bare CNPJ of the store. It is used for the SINTEGRA and NFP headers and to tell, per note,
// whether the store itself issued it.
QString storeCnpjDigits(const StoreRecord &store) { return bareDocument(store.cnpj); }

QString selectColumns()
{
    // The left join keeps notes whose CFOP has no CFOP row; their natureza then reads empty. The
    // upper bound is exclusive, so callers bind the day after the last date wanted. Callers append
    // extra conditions and the order clause to this text.
    return QStringLiteral(
        "select N.TNF_ID, N.TNF_N_NOTA, N.TNF_SERIE, N.TNF_CNPJ_FORNECEDOR, N.TNF_TIPO_NF, N.TNF_COD_CFOP, "
        "N.TNF_DATA_EMISSAO, N.TNF_DATA_SAIDA_ENTRADA, N.TNF_HORA_SAIDA, N.TNF_CPF_CNPJ, N.TNF_IE, N.TNF_NOME_RSOCIAL, "
        "N.TNF_ENDERECO, N.TNF_NUMERO, N.TNF_COMPLEMENTO, N.TNF_BAIRRO, N.TNF_CEP, N.TNF_CIDADE, N.TNF_UF, N.TNF_TELEFONE, "
        "N.TNF_COD_PRODUTO, N.TNF_DESCRICAO_PRODUTO, N.TNF_UNIDADE, N.TNF_QUANTIDADE, N.TNF_VLR_UNITARIO, N.TNF_VLR_TOTAL, "
        "N.TNF_ALIQ_ICMS, N.TNF_BC_ICMS, N.TNF_VLR_ICMS, N.TNF_BC_ICMS_SUBSTITUICAO, N.TNF_VLR_ICMS_SUBSTITUICAO, "
        "N.TNF_VLR_TT_PRODUTO, N.TNF_VLR_FRETE, N.TNF_VLR_SEGURO, N.TNF_OUTRAS_DESP_ACESS, N.TNF_VLR_TT_IPI, "
        "N.TNF_VLR_TT_NOTA, N.TNF_FUNCAO_REGISTRO, N.TNF_CANCELADA, C.TNO_NATUREZA_OP "
        "from NOTA_FISCAL N left join CFOP C on C.TNO_CFOP = N.TNF_COD_CFOP "
        "where N.TNF_DATA_SAIDA_ENTRADA >= :de and N.TNF_DATA_SAIDA_ENTRADA < :ate");
}

// Maps one row to a FiscalInvoice. The number, series, type, function and cancel marker are
// trimmed because cancelled(), bookFile and the NFP lines compare or print them as exact short
// codes.
FiscalInvoice invoiceOf(const data::Query &q)
{
    FiscalInvoice n;
    n.id = int(q.integer(QStringLiteral("TNF_ID")));
    n.numero = q.text(QStringLiteral("TNF_N_NOTA")).trimmed();
    n.serie = q.text(QStringLiteral("TNF_SERIE")).trimmed();
    n.cnpjFornecedor = q.text(QStringLiteral("TNF_CNPJ_FORNECEDOR"));
    n.tipoNf = q.text(QStringLiteral("TNF_TIPO_NF")).trimmed();
    n.cfop = int(q.integer(QStringLiteral("TNF_COD_CFOP")));
    n.emissao = q.date(QStringLiteral("TNF_DATA_EMISSAO"));
    n.saidaEntrada = q.date(QStringLiteral("TNF_DATA_SAIDA_ENTRADA"));
    n.hora = q.text(QStringLiteral("TNF_HORA_SAIDA"));
    n.cpfCnpj = q.text(QStringLiteral("TNF_CPF_CNPJ"));
    n.ie = q.text(QStringLiteral("TNF_IE"));
    n.nome = q.text(QStringLiteral("TNF_NOME_RSOCIAL"));
    n.endereco = q.text(QStringLiteral("TNF_ENDERECO"));
    n.numeroEndereco = q.text(QStringLiteral("TNF_NUMERO"));
    n.complemento = q.text(QStringLiteral("TNF_COMPLEMENTO"));
    n.bairro = q.text(QStringLiteral("TNF_BAIRRO"));
    n.cep = q.text(QStringLiteral("TNF_CEP"));
    n.cidade = q.text(QStringLiteral("TNF_CIDADE"));
    n.uf = q.text(QStringLiteral("TNF_UF"));
    n.telefone = q.text(QStringLiteral("TNF_TELEFONE"));
    n.codProduto = q.text(QStringLiteral("TNF_COD_PRODUTO"));
    n.descricao = q.text(QStringLiteral("TNF_DESCRICAO_PRODUTO"));
    n.unidade = q.text(QStringLiteral("TNF_UNIDADE"));
    n.quantidade = q.number(QStringLiteral("TNF_QUANTIDADE"));
    n.vlrUnitario = q.money(QStringLiteral("TNF_VLR_UNITARIO"));
    n.vlrTotal = q.money(QStringLiteral("TNF_VLR_TOTAL"));
    n.aliqIcms = q.number(QStringLiteral("TNF_ALIQ_ICMS"));
    n.bcIcms = q.money(QStringLiteral("TNF_BC_ICMS"));
    n.vlrIcms = q.money(QStringLiteral("TNF_VLR_ICMS"));
    n.bcIcmsSt = q.money(QStringLiteral("TNF_BC_ICMS_SUBSTITUICAO"));
    n.vlrIcmsSt = q.money(QStringLiteral("TNF_VLR_ICMS_SUBSTITUICAO"));
    n.ttProduto = q.money(QStringLiteral("TNF_VLR_TT_PRODUTO"));
    n.frete = q.money(QStringLiteral("TNF_VLR_FRETE"));
    n.seguro = q.money(QStringLiteral("TNF_VLR_SEGURO"));
    n.outras = q.money(QStringLiteral("TNF_OUTRAS_DESP_ACESS"));
    n.ttIpi = q.money(QStringLiteral("TNF_VLR_TT_IPI"));
    n.ttNota = q.money(QStringLiteral("TNF_VLR_TT_NOTA"));
    n.funcaoRegistro = q.text(QStringLiteral("TNF_FUNCAO_REGISTRO")).trimmed();
    n.cancelada = q.text(QStringLiteral("TNF_CANCELADA")).trimmed();
    n.natureza = q.text(QStringLiteral("TNO_NATUREZA_OP"));
    return n;
}

} // namespace

// A note counts as cancelled when either marker is set. These are the same two tests the Nfp
// selection of readInvoices applies in SQL.
bool FiscalInvoice::cancelled() const
{
    return funcaoRegistro == QLatin1String("C") || cancelada == QLatin1String("X");
}

std::optional<StoreRecord> loadStoreRecord(data::Transaction &t, const QString &cnpj)
{
    // the CNPJ may be stored with its punctuation: compare bare forms
    data::Query q(t, QStringLiteral("select * from EMPRESA order by TEP_ID"), QStringLiteral("empresa dos arquivos fiscais"));
    q.exec();
    // Computed once. Each EMPRESA row is compared in id order and the first match wins; no match
    // gives nullopt.
    const QString wanted = bareDocument(cnpj);
    while (q.next()) {
        if (bareDocument(q.text(QStringLiteral("TEP_CNPJ"))) != wanted) continue;
        StoreRecord s;
        s.razaoSocial = q.text(QStringLiteral("TEP_RAZAOSOCIAL")).trimmed();
        s.apelido = q.text(QStringLiteral("TEP_APELIDO")).trimmed();
        s.cnpj = q.text(QStringLiteral("TEP_CNPJ")).trimmed();
        s.ie = q.text(QStringLiteral("TEP_IE")).trimmed();
        s.endereco = q.text(QStringLiteral("TEP_ENDERECO")).trimmed();
        s.numero = q.text(QStringLiteral("TEP_NUMERO")).trimmed();
        s.complemento = q.text(QStringLiteral("TEP_COMPLEMENTO")).trimmed();
        s.bairro = q.text(QStringLiteral("TEP_BAIRRO")).trimmed();
        s.cep = q.text(QStringLiteral("TEP_CEP")).trimmed();
        s.cidade = q.text(QStringLiteral("TEP_CIDADE")).trimmed();
        s.uf = q.text(QStringLiteral("TEP_UF")).trimmed();
        s.fone1 = q.text(QStringLiteral("TEP_FONE1")).trimmed();
        s.contato = q.text(QStringLiteral("TEP_CONTATO")).trimmed();
        s.foneContato = q.text(QStringLiteral("TEP_FONE_CONTATO")).trimmed();
        s.modeloNf = q.text(QStringLiteral("TEP_MODELO_NF")).trimmed();
        s.serieNf = q.text(QStringLiteral("TEP_SERIE_NF")).trimmed();
        return s;
    }
    return std::nullopt;
}

// The three selections share the columns and the period. All orders by date and id. Book also
// orders by note number within a day. Nfp keeps only type '1' notes that are not cancelled and
// have CFOP 5102 or 6102.
QList<FiscalInvoice> readInvoices(data::Transaction &t, const QDate &from, const QDate &to, InvoiceSelection which)
{
    QString sql = selectColumns();
    switch (which) {
    case InvoiceSelection::All:
        sql += QStringLiteral(" order by N.TNF_DATA_SAIDA_ENTRADA, N.TNF_ID");
        break;
    case InvoiceSelection::Book:
        sql += QStringLiteral(" order by N.TNF_DATA_SAIDA_ENTRADA, N.TNF_N_NOTA, N.TNF_ID");
        break;
    case InvoiceSelection::Nfp:
        sql += QStringLiteral(" and N.TNF_TIPO_NF = '1'"
                              " and (N.TNF_FUNCAO_REGISTRO is null or N.TNF_FUNCAO_REGISTRO <> 'C')"
                              " and (N.TNF_CANCELADA is null or N.TNF_CANCELADA <> 'X')"
                              " and (N.TNF_COD_CFOP = 5102 or N.TNF_COD_CFOP = 6102)"
                              " order by N.TNF_DATA_SAIDA_ENTRADA, N.TNF_ID");
        break;
    }
    data::Query q(t, sql, QStringLiteral("notas fiscais do período"));
    // Binding to + 1 day against the exclusive bound makes the last day whole. A to of the 31st
    // binds the 1st of the next month, so notes of the 31st at any hour are kept.
    q.bind(QStringLiteral("de"), from).bind(QStringLiteral("ate"), to.addDays(1)).exec();
    QList<FiscalInvoice> out;
    while (q.next()) out.append(invoiceOf(q));
    return out;
}

// ---- checks ---------------------------------------------------------------------------

std::optional<CheckFailure> datesOnlyChecks(const QDate &from, const QDate &to)
{
    // Checked in order: start date, end date, then their order. The first failure is returned with
    // the box to focus.
    if (!from.isValid()) return CheckFailure{QStringLiteral("Favor preencher o campo \"Data Inicial\" !"), CheckFocus::From};
    if (!to.isValid()) return CheckFailure{QStringLiteral("Favor preencher o campo \"Data Final\" !"), CheckFocus::To};
    if (to < from) return CheckFailure{QStringLiteral("A data final esta menor que a data inicial !"), CheckFocus::To};
    return std::nullopt;
}

std::optional<CheckFailure> periodChecks(const QString &folder, const QDate &from, const QDate &to, const QDate &today)
{
    // A blank or whitespace-only folder fails before the dates are looked at.
    if (folder.trimmed().isEmpty())
        return CheckFailure{QStringLiteral("Favor preencher o campo \"Endereço onde vai gerar o arquivo\" !"), CheckFocus::Folder};
    if (!from.isValid()) return CheckFailure{QStringLiteral("Favor preencher o campo \"Data Inicial\" !"), CheckFocus::From};
    if (!to.isValid()) return CheckFailure{QStringLiteral("Favor preencher o campo \"Data Final\" !"), CheckFocus::To};
    // only closed months: both dates before the first day of the current month
    const QDate firstOfMonth(today.year(), today.month(), 1);
    if (from >= firstOfMonth) return CheckFailure{QStringLiteral("A data inicial esta fora do período !"), CheckFocus::From};
    if (to >= firstOfMonth) return CheckFailure{QStringLiteral("A data final esta fora do período !"), CheckFocus::From};
    if (to < from) return CheckFailure{QStringLiteral("A data final esta menor que a data inicial !"), CheckFocus::To};
    return std::nullopt;
}

// ---- SINTEGRA -----------------------------------------------------------------------------

QString sintegraNumber(const QString &value, int width)
{
    // Trimmed, then left-padded with zeros or cut to the leftmost characters: "123" at width 6
    // gives "000123"; an over-long value loses its right end.
    const QString t = value.trimmed();
    return t.size() >= width ? t.left(width) : QString(width - t.size(), u'0') + t;
}

QString sintegraText(const QString &value, int width)
{
    // Not trimmed: padded on the right with spaces, or cut to the leftmost width characters.
    return value.size() >= width ? value.left(width) : value + QString(width - value.size(), u' ');
}

// Amount as its digits with two implied decimals: 1234.5 gives "1234.50", then "123450".
QString centsText(const Money &amount) { return digitsIn(amount.toDecimalString(2)); }

FileResult sintegraFile(const StoreRecord &store, const QList<FiscalInvoice> &invoices, const SintegraOptions &options)
{
    const QString cnpj = sintegraNumber(storeCnpjDigits(store), 14);
    const QString ie = sintegraText(ieField(store.ie), 14);
    // Both arrays are indexed by the int value of the option enums, so their entry order must
    // follow the enum order.
    static const char *natureCodes[] = {"3", "1", "2"};
    // purpose codes of the public code table: 1, 2, 3 and 5 (undoing)
    static const char *purposeCodes[] = {"1", "2", "3", "5"};

    QString text;
    // Record 10: store identity, period and the codes chosen in the options, one fixed-width line.
    text += QStringLiteral("10") + cnpj + ie + sintegraText(store.razaoSocial, 35) + sintegraText(store.cidade, 30) +
            sintegraText(store.uf, 2) + sintegraNumber(digitsIn(store.fone1), 10) + yyyymmdd(options.from) +
            yyyymmdd(options.to) + QStringLiteral("3") + QLatin1String(natureCodes[int(options.nature)]) +
            QLatin1String(purposeCodes[int(options.purpose)]) + kCrLf;
    // Record 11: store address and contact, again fixed width.
    text += QStringLiteral("11") + sintegraText(store.endereco, 34) + sintegraNumber(digitsIn(store.numero), 5) +
            sintegraText(store.complemento, 22) + sintegraText(store.bairro, 15) + sintegraNumber(digitsIn(store.cep), 8) +
            sintegraText(store.contato, 28) + sintegraNumber(digitsIn(store.foneContato), 12) + kCrLf;

    FileResult result;
    result.log << QStringLiteral("Registro10 - OK - Total de Registro10 = 1")
               << QStringLiteral("Registro11 - OK - Total de Registro11 = 1");

    const QString storeBare = storeCnpjDigits(store);
    // Built once. It fills the two 13-digit amount fields of record 50 that are always written as
    // zero.
    const QString thirteenZeros(13, u'0');
    for (const FiscalInvoice &n : invoices) {
        // Rate in hundredths: 12 gives "12.00", then "1200", and 4.5 gives "450".
        const QString rate = digitsIn(Money::fromDouble(n.aliqIcms).toDecimalString(2));
        // Record 50, one per note. The flag is P when the note's supplier CNPJ is the store's own,
        // T otherwise. The last flag is S for a cancelled note.
        text += QStringLiteral("50") + sintegraNumber(bareDocument(n.cpfCnpj), 14) + sintegraText(ieField(n.ie), 14) +
                yyyymmdd(n.saidaEntrada) + sintegraText(n.uf, 2) + sintegraNumber(digitsIn(store.modeloNf), 2) +
                sintegraText(store.serieNf, 3) + sintegraNumber(digitsIn(n.numero), 6) +
                sintegraNumber(QString::number(n.cfop), 4) +
                (bareDocument(n.cnpjFornecedor) == storeBare ? QStringLiteral("P") : QStringLiteral("T")) +
                sintegraNumber(centsText(n.ttNota), 13) + sintegraNumber(centsText(n.bcIcms), 13) +
                sintegraNumber(centsText(n.vlrIcms), 13) + thirteenZeros + thirteenZeros + sintegraNumber(rate, 4) +
                (n.cancelled() ? QStringLiteral("S") : QStringLiteral("N")) + kCrLf;
    }
    const qsizetype count = invoices.size();
    // The record 50 line is logged only when there were notes, while records 10, 11 and 90 are
    // always logged.
    if (count > 0) result.log << QStringLiteral("Registro50 - OK - Total de Registro50 = ") + QString::number(count);

    // Record 90 counts the type 50 records and, after "99", all records. The 3 added are records
    // 10, 11 and 90. With 7 notes it holds "00000007" and "00000010".
    QString r90 = QStringLiteral("90") + cnpj + ie + QStringLiteral("50") + sintegraNumber(QString::number(count), 8) +
                  QStringLiteral("99") + sintegraNumber(QString::number(count + 3), 8);
    // Padded with spaces to 125 characters and ended with "1", so 126 in all. No line end follows
    // this last record.
    r90 = sintegraText(r90.trimmed(), 125) + QStringLiteral("1");
    text += r90;
    result.log << QStringLiteral("Registro90 - OK - Total de Registro90 = 1")
               << QStringLiteral("Total Geral de Registros = ") + QString::number(count + 3)
               << QStringLiteral("Arquivo Sintegra gerado com sucesso !");
    // The SINTEGRA text is written in Windows-1252, not UTF-8.
    result.bytes = toWindows1252(text);
    return result;
}

// ---- fiscal book --------------------------------------------------------------------------

FileResult bookFile(const QList<FiscalInvoice> &invoices)
{
    FileResult result;
    QString text;
    for (const FiscalInvoice &n : invoices) {
        // Each book line has 74 fields, each followed by "|". Fields not set below stay empty but
        // keep their separators.
        QStringList f(74);
        f[0] = QStringLiteral("R1");
        // Type "0" is written as an entry, E; any other type, empty included, as an exit, S.
        f[1] = n.tipoNf == QLatin1String("0") ? QStringLiteral("E") : QStringLiteral("S");
        f[2] = ddmm(n.emissao);
        f[3] = ddmm(n.saidaEntrada);
        f[4] = QStringLiteral("NF");
        f[5] = n.serie.trimmed();
        f[6] = n.numero.trimmed();
        f[8] = cut(n.uf, 2);
        f[9] = cut(QString::number(n.cfop), 5);
        f[14] = centsText(n.ttNota).left(12);
        f[15] = centsText(n.bcIcms).left(12);
        // The rate is written by hand, stripped to digits, then right-padded with zeros to 6: 4.5
        // gives "4,5", then "45", then "450000".
        QString rate = digitsIn(plainRate(n.aliqIcms));
        if (rate.size() < 6) rate += QString(6 - rate.size(), u'0');
        f[16] = rate;
        f[17] = centsText(n.vlrIcms).left(12);
        // Total less ICMS base. Each amount keeps at most its first 12 digits.
        f[18] = centsText(n.ttNota - n.bcIcms).left(12);
        f[55] = centsText(n.vlrTotal).left(12);
        f[59] = cut(n.cpfCnpj, 14);
        f[60] = cut(n.ie, 16);
        f[62] = cut(n.nome, 35);
        f[63] = cut(n.endereco, 50);
        f[64] = cut(n.numeroEndereco, 6);
        f[65] = cut(n.complemento, 25);
        f[66] = cut(n.bairro, 40);
        f[67] = cut(n.cep, 8);
        f[69] = cut(n.cidade, 40);
        f[70] = cut(n.uf, 2);
        QString line;
        for (const QString &field : f) line += field + u'|';
        // Every book line is also logged, in file order.
        result.log << line;
        text += line + kCrLf;
    }
    result.bytes = toWindows1252(text);
    return result;
}

QString bookFileName(const StoreRecord &store, const QList<FiscalInvoice> &invoices)
{
    // No notes gives no name. Otherwise the name is the apelido, then ".N", then the month of the
    // last note. Since readInvoices orders by date, that is the latest month: "LOJA" with a last
    // note in March gives "LOJA.N03".
    if (invoices.isEmpty()) return {};
    return fileNamePart(store.apelido) + QStringLiteral(".N") +
           invoices.last().saidaEntrada.toString(QStringLiteral("MM"));
}

// ---- Nota Fiscal Paulista ------------------------------------------------------------------

FileResult nfpFile(const StoreRecord &store, const QList<FiscalInvoice> &invoices, const QDate &from, const QDate &to)
{
    FileResult result;
    // Each call joins the fields after the record type with "|" and appends the line to
    // result.log. The bytes at the end are built from that log, so the call order is the file
    // order.
    auto line = [&](const QString &type, const QStringList &fields) {
        QString l = type;
        for (const QString &f : fields) l += u'|' + f;
        result.log << l;
    };
    // Header record 10 with the store CNPJ and the period. Records 20 to 60 then follow once per
    // note.
    line(QStringLiteral("10"), {QStringLiteral("1,00"), sintegraNumber(storeCnpjDigits(store), 14), ddmmyyyy(from), ddmmyyyy(to)});
    for (const FiscalInvoice &n : invoices) {
        line(QStringLiteral("20"),
             {n.funcaoRegistro, QString(), cut(n.natureza, 60), QStringLiteral("0"), n.numero,
              (ddmmyyyy(n.emissao) + u' ' + n.hora).trimmed(), (ddmmyyyy(n.saidaEntrada) + u' ' + n.hora).trimmed(),
              n.tipoNf, cut(QString::number(n.cfop), 4), QString(), QString(), n.cpfCnpj, cut(n.nome, 60),
              cut(n.endereco, 60), n.numeroEndereco.left(60), cut(n.complemento, 60), cut(n.bairro, 60),
              cut(n.cidade, 60), n.uf.left(2), cut(n.cep, 8), QStringLiteral("BRASIL"), cut(n.telefone, 10),
              cut(n.ie, 14)});
        line(QStringLiteral("30"),
             {QString(), cut(n.descricao, 120), QString(), cut(n.unidade, 6),
              commaAmount(Money::fromDouble(n.quantidade), 4), commaAmount(n.vlrUnitario, 4), commaAmount(n.vlrTotal, 2),
              QStringLiteral("020"), commaAmount(Money::fromDouble(n.aliqIcms), 2), QString(), QString()});
        line(QStringLiteral("40"),
             {commaAmount(n.bcIcms, 2), commaAmount(n.vlrIcms, 2), commaAmount(n.bcIcmsSt, 2), commaAmount(n.vlrIcmsSt, 2),
              commaAmount(n.ttProduto, 2), commaAmount(n.frete, 2), commaAmount(n.seguro, 2), QStringLiteral("0,00"),
              commaAmount(n.ttIpi, 2), commaAmount(n.outras, 2), commaAmount(n.ttNota, 2), QString(), QString(), QString()});
        // Record 50 is "1" followed by 14 empty fields.
        QStringList fifty{QStringLiteral("1")};
        for (int i = 0; i < 14; ++i) fifty << QString();
        line(QStringLiteral("50"), fifty);
        line(QStringLiteral("60"), {QString(), QString(), QString()});
    }
    // The count of notes goes through zeroPad to 5 and is repeated in all five fields of record
    // 90.
    const QString count = zeroPad(QString::number(invoices.size()), 5);
    line(QStringLiteral("90"), {count, count, count, count, count});

    // UTF-8 byte order mark, then every logged line encoded as UTF-8 with CR LF. The other two
    // files use Windows-1252 instead.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &l : std::as_const(result.log)) bytes += (l + kCrLf).toUtf8();
    result.bytes = bytes;
    return result;
}

// ---- signed XML ---------------------------------------------------------------------------------

QList<SignedXml> readSignedXml(data::Transaction &t, const QDate &from, const QDate &to)
{
    // Unlike readInvoices, the period here is by emission date. Only notes with an access key are
    // read, in emission order.
    data::Query q(t,
                  QStringLiteral("select TNF_XML_ASSINADO, TNF_ID_KEY_ACESSO, TNF_N_NOTA from NOTA_FISCAL "
                                 "where TNF_DATA_EMISSAO >= :de and TNF_DATA_EMISSAO < :ate and TNF_ID_KEY_ACESSO is not null "
                                 "order by TNF_DATA_EMISSAO, TNF_ID"),
                  QStringLiteral("xml assinados do período"));
    // Same exclusive bound as readInvoices: to + 1 day keeps the whole last day.
    q.bind(QStringLiteral("de"), from).bind(QStringLiteral("ate"), to.addDays(1)).exec();
    QList<SignedXml> out;
    while (q.next())
        out.append({q.text(QStringLiteral("TNF_ID_KEY_ACESSO")).trimmed(), q.text(QStringLiteral("TNF_XML_ASSINADO")).toUtf8(),
                    q.text(QStringLiteral("TNF_N_NOTA")).trimmed()});
    return out;
}

// The access key, made usable as a file name, followed by "-NFe.xml".
QString signedXmlFileName(const SignedXml &row) { return fileNamePart(row.key) + QStringLiteral("-NFe.xml"); }

// ---- names -------------------------------------------------------------------------------------------

QString fileTimeStamp(const QDateTime &now) { return now.toString(QStringLiteral("ddMMyyyy hhmmss")); }

// Trimmed, then each character that Windows refuses in file names, and each control character,
// becomes "-": "A/B" gives "A-B".
QString fileNamePart(const QString &text)
{
    QString out = text.trimmed();
    for (QChar &c : out)
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 32) c = u'-';
    return out;
}

} // namespace zol::fiscal
