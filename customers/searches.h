#pragma once
// The three lists the customer register searches: customers (store
// database), cities (reference database) and professions (registry). Every
// search text is a bound LIKE pattern; a database failure shows its message
// and gives nullopt.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::customers {

struct CustomerListRow {
    QString document;   // TCL_CPF_CNPJ
    QString name;       // TCL_NOME
    QString phone;      // TCL_FONE1
};

enum class CustomerSearchBy { Name, Document };

// Name: names that contain the text; document: the document equal to it.
// The text is taken in upper case, as the search box forces it.
std::optional<QList<CustomerListRow>> searchCustomers(ui::AppContext &ctx, CustomerSearchBy by, const QString &text);

// A row of the city list (reference Cidade).
struct City {
    QString city;       // TCD_CIDADE
    QString district;   // TCD_DISTRITO
    QString state;      // TCD_UF
    QString cep;        // TCD_CEP
    QString stateCode;  // TCD_COD_UF
    QString ibge;       // TCD_IBGE
};

enum class CitySearchBy { City, District };

// Cities (or districts) whose name contains the text, with or without
// accents on either side, ordered by that name.
std::optional<QList<City>> searchCities(ui::AppContext &ctx, CitySearchBy by, const QString &text);

// The windows a picked city goes to. The customer register takes it through
// Customer (customer_register.h); the other two receive the columns of their
// record to set.
enum class CityTarget { RawInvoiceList, CompanyRegister };
// RawInvoiceList: TNF_CIDADE (upper case), TNF_UF, TNF_CUF_DEST, TNF_CMUNIC_DEST.
// CompanyRegister: TEP_CIDADE (upper case), TEP_UF, TEP_CEP, TEP_COD_MUNIC_IBGE, TEP_COD_UF_IBGE.
QVariantMap cityColumns(CityTarget target, const City &city);

// Professions that start with the text, in order.
std::optional<QStringList> searchProfessions(ui::AppContext &ctx, const QString &text);

} // namespace zol::customers
