#pragma once
// The customer register's rules: the run-time upgrades of CLIENTE, the
// document checks, the validation and saving of a page (insert or update by
// CPF/CNPJ), loading a customer, the CEP search and the city hand-back. The
// window (Tfrm_cadastro_cliente) holds only its boxes.

#include "common/documents.h"
#include "customers/postal_code.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace zol::ui {
struct AppContext;
}

namespace zol::customers {

struct City;

inline const QString kFisica = QStringLiteral("FISICA");
inline const QString kJuridica = QStringLiteral("JURIDICA");

// One page of the register: the texts of its boxes and lists.
struct Customer {
    QString recordKind = QStringLiteral("CLIENTE");        // "Tipo de Cadastro"  TCL_TIPO_CAD
    QString personType;                                    // "Tipo de Pessoa"    TCL_JURIDICA
    QString classification = QStringLiteral("CLIENTE C");  // "Classificação"     TCT_CLAS_CLI
    QString cpf, rg;              // a person's documents (CPF digits only)
    QString cnpj, ie;             // a company's documents (digits only)
    QString name;                 // TCL_NOME
    QString tradeName;            // TCL_NOME_FANTASIA
    QString foreignDocument;      // TCL_DOC_ESTRANGEIRO
    QString birthDate;            // "dd/mm/yyyy" as typed   TCL_DATA_NASC
    QString cep;                  // digits only             TCL_CEP
    QString street;               // "Endereço"              TCL_LOGRADOURO
    QString number;               // TCL_NUMERO (a small integer)
    QString complement, district, city, state;   // TCL_COMPLEMENTO, TCL_BAIRRO, TCL_CIDADE, TCL_UF
    QString stateCode;            // "CUF"                   TCL_COD_UF
    QString ibge;                 // TCL_IBGE
    QString phone1, phone2, phone3;
    QString phoneNote1, phoneNote2, phoneNote3;  // "Descrição do fone"  TCL_DESCFONEA..C
    QString radio, contact, email, website;
    QString origin;               // how the customer came to the store   TCL_ORIGEM
    QString notes;                // TCL_OBSERVACAO
    QString registeredOn;         // "Data Cadastro" (shown only)         TCL_DATA
    QString lastUpdate;           // "Última Atualização" (shown only)    TCL_ULTIMA_ATUAL
    QString cnh, birthplace, mother, father;
    QString referenceNameA, referenceNameB, referencePhoneA, referencePhoneB;
    QString bankA, bankB, bankNumberA, bankNumberB, branchA, branchB, accountA, accountB;
    QString profession;           // from the profession list             TCL_PROFISSAO
    QString employer, employerPhone, jobTitle, employerAddress, employerCity, employerState, jobTime;
    QString salary;               // "1.234,56" as typed                 TCL_EMPRESA_SALARIO

    bool isCompany() const { return personType == kJuridica; }
    // The key: the CNPJ for a company, the CPF otherwise, in its bare form
    // (zol::bareDocument: no mask, letters upper case).
    QString document() const { return bareDocument(isCompany() ? cnpj : cpf); }
    // RG for a person, IE for a company.
    QString rgIe() const { return (isCompany() ? ie : rg).trimmed(); }
};

// What the invoice window takes from the register when it closes: the
// recipient's name, address, documents (CNPJ and IE, or CPF and RG) and
// first phone, as the columns of its invoice record.
QVariantMap invoiceRecipientColumns(const Customer &page);

// The CLIENTE text columns that hold a box's trimmed text as it is (each
// box takes no more than the schema's width of its column).
struct TextColumn {
    const char *column;
    QString Customer::*member;
};
const std::vector<TextColumn> &customerTextColumns();

// The first steps of "Buscar CEP", shared with the employee register: the
// CEP check and the service's answer, with the register's messages; street,
// district and city as the registers store them (trimmed, without accents,
// upper case), the state in upper case. nullopt after the message; *cityNext
// is true when the service did not know the CEP (the user goes on through the
// city), false when the CEP itself is wrong.
std::optional<PostalAddress> findPostalAddress(ui::AppContext &ctx, const QString &cep, int timeoutMs, bool *cityNext = nullptr);

class CustomerRegister {
public:
    enum class Field {
        None, RecordKind, PersonType, Classification, Cpf, Cnpj, Name, BirthDate, Cep, Street, Number,
        District, City, State, StateCode, Ibge, Origin, Salary
    };
    enum class DocumentCheck { Empty, Invalid, Valid };

    explicit CustomerRegister(ui::AppContext &ctx);

    // Brings an older CLIENTE up to date, silently when nothing is missing.
    // True when the last group of columns was added: the user is told to
    // reopen the window, and the window closes.
    bool upgradeTable();

    bool customerExists(const QString &document);
    // The stored customer; nullopt when there is none or it cannot be read
    // (the error is shown).
    std::optional<Customer> loadCustomer(const QString &document);

    // What leaving the CPF (company: CNPJ) box does: a message for an empty
    // or wrong document.
    DocumentCheck checkDocument(const QString &digits, bool company);

    // The checks before saving, in order; the first failure shows its
    // message, sets focus and stops.
    bool validate(const Customer &page, Field *focus = nullptr);
    // Validates, then updates the stored customer of the document or inserts
    // a new one. A stored customer keeps its document and person type.
    bool save(const Customer &page, Field *focus = nullptr);

    // "Buscar CEP": asks the postal-code service for page.cep and fills the
    // address, CUF and IBGE. When the service gives no address the page is
    // left as it was.
    bool lookupPostalCode(Customer &page, Field *focus = nullptr);
    void setPostalCodeTimeout(int milliseconds) { postalTimeoutMs_ = milliseconds; }

    // Choosing the person type: the documents of the other type are cleared.
    static void setPersonType(Customer &page, const QString &personType);
    // "Limpar Campos".
    static void clearPage(Customer &page);
    // A city picked in the city search: city (upper case), state, IBGE and
    // CUF; the CEP only when the page has none.
    static void applyCity(Customer &page, const City &city);

private:
    ui::AppContext &ctx_;
    int postalTimeoutMs_ = PostalCodeClient::kDefaultTimeoutMs;
};

} // namespace zol::customers
