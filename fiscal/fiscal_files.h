#pragma once
// The files the store hands to the tax authority and to its accountant:
// SINTEGRA (records 10, 11, 50, 90), the accountant's fiscal book, the
// "Nota Fiscal Paulista" file and the signed NF-e XML files. The writers are
// pure (store row + invoice rows + options → bytes); the readers take a
// transaction, so the fiscal files window can run them on a connection of
// its own in a worker thread.

#include "common/money.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::data {
class Transaction;
}

namespace zol::fiscal {

// The EMPRESA columns the files read.
struct StoreRecord {
    QString razaoSocial, apelido, cnpj, ie, endereco, numero, complemento, bairro, cep, cidade, uf, fone1, contato,
        foneContato, modeloNf, serieNf;
};

// The EMPRESA row of the session's store (by its CNPJ in any punctuation);
// nullopt when the store has no row.
std::optional<StoreRecord> loadStoreRecord(data::Transaction &t, const QString &cnpj);

// The NOTA_FISCAL columns the files read, and the nature of its CFOP.
struct FiscalInvoice {
    int id = 0;
    QString numero, serie, cnpjFornecedor, tipoNf;
    int cfop = 0;
    QDate emissao, saidaEntrada;
    QString hora, cpfCnpj, ie, nome, endereco, numeroEndereco, complemento, bairro, cep, cidade, uf, telefone;
    QString codProduto, descricao, unidade;
    double quantidade = 0;
    Money vlrUnitario, vlrTotal;
    double aliqIcms = 0;   // an empty rate reads 0
    Money bcIcms, vlrIcms, bcIcmsSt, vlrIcmsSt, ttProduto, frete, seguro, outras, ttIpi, ttNota;
    QString funcaoRegistro, cancelada;
    QString natureza;      // TNO_NATUREZA_OP; empty when the CFOP is not registered

    // Cancelled by its event (function "C") or by the cancellation mark "X".
    bool cancelled() const;
};

// Which invoices of a period a file takes.
enum class InvoiceSelection {
    All,            // SINTEGRA: by exit/entry date, cancelled ones included
    Book,           // fiscal book: by exit/entry date and number
    Nfp,            // NFP file and list: exits of CFOP 5102/6102, not cancelled
};
// Invoices whose TNF_DATA_SAIDA_ENTRADA falls on a day from `from` to `to`.
QList<FiscalInvoice> readInvoices(data::Transaction &t, const QDate &from, const QDate &to, InvoiceSelection which);

// ---- checks of the window's boxes ------------------------------------------------

enum class CheckFocus { Folder, From, To };
struct CheckFailure {
    QString message;
    CheckFocus focus;
};
// Folder, both dates (an invalid date is an empty box), both before the first
// day of the current month, final not before initial.
std::optional<CheckFailure> periodChecks(const QString &folder, const QDate &from, const QDate &to, const QDate &today);
// Both dates given, final not before initial.
std::optional<CheckFailure> datesOnlyChecks(const QDate &from, const QDate &to);

// ---- SINTEGRA ----------------------------------------------------------------------

enum class SintegraPurpose { Normal, RetificacaoTotal, RetificacaoAditiva, Desfazimento };
enum class SintegraNature { Totalidade, InterestaduaisSubstituicao, Interestaduais };

struct SintegraOptions {
    QDate from, to;
    SintegraPurpose purpose = SintegraPurpose::Normal;
    SintegraNature nature = SintegraNature::Totalidade;
};

struct FileResult {
    QByteArray bytes;
    QStringList log;   // the lines the window's log gets
};

// Records 10, 11, one 50 per invoice and 90, each of 126 characters in
// Windows-1252, CR LF after each but the last.
FileResult sintegraFile(const StoreRecord &store, const QList<FiscalInvoice> &invoices, const SintegraOptions &options);

// Numeric field: zeros on the left; text field: blanks on the right; a value
// longer than the width keeps its first characters.
QString sintegraNumber(const QString &value, int width);
QString sintegraText(const QString &value, int width);
// An amount in cents, rounded half away from zero, digits only (1234.5 → "123450").
QString centsText(const Money &amount);

// ---- fiscal book ("&Contador") -------------------------------------------------------

// One line of 74 fields per invoice, "|" after each field, CR LF after each
// line, Windows-1252; the log gets the lines.
FileResult bookFile(const QList<FiscalInvoice> &invoices);
// TEP_APELIDO + ".N" + the month of the last invoice ("LOJA.N11").
QString bookFileName(const StoreRecord &store, const QList<FiscalInvoice> &invoices);

// ---- Nota Fiscal Paulista --------------------------------------------------------------

// UTF-8 with its byte-order mark; lines 10, then 20/30/40/50/60 per invoice,
// then 90, each ended by CR LF.
FileResult nfpFile(const StoreRecord &store, const QList<FiscalInvoice> &invoices, const QDate &from, const QDate &to);

// ---- signed XML ---------------------------------------------------------------------------

struct SignedXml {
    QString key;        // TNF_ID_KEY_ACESSO, trimmed
    QByteArray xml;     // TNF_XML_ASSINADO as stored (UTF-8)
    QString numero;
};
// The invoices emitted on a day from `from` to `to` that have an access key.
QList<SignedXml> readSignedXml(data::Transaction &t, const QDate &from, const QDate &to);
// key + "-NFe.xml".
QString signedXmlFileName(const SignedXml &row);

// ---- names ----------------------------------------------------------------------------------

// "12122026 143005": the moment as "ddMMyyyy hhmmss".
QString fileTimeStamp(const QDateTime &now);
// A text made fit for a file name: "/", "\" and the other characters that a
// folder cannot hold become "-".
QString fileNamePart(const QString &text);

} // namespace zol::fiscal
