#pragma once
// The set-up work of zol-admin, callable from tests: create store, registry
// and reference databases, register stores and users, publish the version,
// build a demo environment and back up a store database. Every function
// either completes or leaves nothing behind, and reports failures as
// AdminError with a message for the user.

#include "data/database.h"

#include <QtCore/QStringList>

#include <functional>
#include <stdexcept>

namespace zol::admin {

class AdminError : public std::runtime_error {
public:
    explicit AdminError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

struct StoreInfo {
    QString cnpj;          // bare or masked; a CNPJ may hold letters (either case)
    QString legalName;     // TEP_RAZAOSOCIAL
    QString city;
    QString state;         // UF
};

// A new store database (embedded file or server path) with its schema and
// EMPRESA row. Refuses an existing database and leaves it untouched.
void createStore(const data::ConnectionSettings &store, const StoreInfo &info);

// Creates the registry database when missing and every registry table that
// is missing. Returns the tables it created (empty when all existed).
QStringList initRegistry(const data::ConnectionSettings &registry);

void addStore(const data::ConnectionSettings &registry, const QString &cnpj, const QString &name,
              const QString &storeDatabase, bool active = true);
// The same inside the caller's registry transaction, so that the registry
// steps of one command commit together or not at all.
void addStore(data::Transaction &t, const QString &cnpj, const QString &name, const QString &storeDatabase,
              bool active = true);

// Adds a user to a store: level "ADMINISTRADOR", "COLABORADOR" or "VISITANTE".
// The password is stored as an Argon2id hash. Returns tus_id.
qint64 addUser(const data::ConnectionSettings &registry, const QString &cnpj, const QString &name,
               const QString &email, const QString &password, const QString &level);
qint64 addUser(data::Transaction &t, const QString &cnpj, const QString &name, const QString &email,
               const QString &password, const QString &level);

// A published version as typed: a number with up to two decimals ("1.52").
bool isVersionText(const QString &text);

void publishVersion(const data::ConnectionSettings &registry, double version);

// Creates the reference database when missing and loads the municipalities
// into its Cidade table (replacing what was there); when a store database is
// given, the same rows go into its CIDADE. Returns the number of cities.
int initReference(const data::ConnectionSettings &reference, const data::ConnectionSettings *store = nullptr);

struct DemoResult {
    QString folder;
    QString storeDatabase;
    QString referenceDatabase;
    QString iniFile;
    QString cnpj;
    QString adminPassword;
    QString salesPassword;
    QString invoiceFile;   // the homologation NF-e to the customer whose CNPJ has letters
};
// Builds a demo environment in folder (store and reference databases, a
// Path.ini) and registers the demo store and its users in the registry.
DemoResult createDemo(const QString &folder, const data::ConnectionSettings &registry);

struct BackupOptions {
    // gbak is stopped when the backup file has not grown for this long
    // (0: never); the store is free again at once.
    int stallSeconds = 300;
    // Called about twice a second with the bytes written so far.
    std::function<void(qint64)> progress;
};
// gbak backup of a store database to file (refuses to overwrite unless
// asked). The file is written under a temporary name, owner-only, and takes
// the place of an earlier backup only when complete: a failure (full disk,
// no permission, store in use ...) leaves the earlier file as it was and no
// partial file, with the cause in the message.
void backupStore(const data::ConnectionSettings &store, const QString &file, bool overwrite = false,
                 const BackupOptions &options = {});

// Demo documents: valid CPF/CNPJ numbers built from a base (a CNPJ's twelve
// first places may be letters: "AB1CD2EF0001").
QString cpfWithCheckDigits(const QString &nineDigits);
QString cnpjWithCheckDigits(const QString &first12);
// The demo customer company whose CNPJ has letters ("AB.1CD.2EF/0001-70").
QString demoCustomerCnpjWithLetters();

} // namespace zol::admin
