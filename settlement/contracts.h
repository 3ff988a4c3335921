#pragma once
// Contracts of a deal: the purchase-and-sale contract (with the clauses of a
// model kept in CONTRATO / CONTRATO_ARTIGO) and the consignment contract,
// written from the letterhead "Modelo.odt" into the "Contratos" folder, one
// file per ficha and kind; and the upkeep of the models and their articles.

#include "settlement/contract_document.h"
#include "vehicles/deal_side.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::settlement {

// What the calling window (purchase or sale side of the deal sheet) hands
// over: its boxes and the deal sheet's ficha.
struct ContractInput {
    enum class Side { Purchase, Sale };
    Side side = Side::Sale;
    qint64 ficha = 0;
    QString plate;                  // stored form
    vehicles::VehicleInfo vehicle;
    QString possessor;              // TBA_NOME chosen on the deal sheet
    vehicles::PartyInfo customer;   // seller (purchase) or buyer (sale)
    QString value;                  // "Valor da Compra" / "Valor da Venda"
    QString balance;                // "Saldo"
    QString balanceNote;            // "Descrição do Saldo"
    QString date, time, km;         // "Data", "Hora", "KM"
};

// The boxes of the contract window.
struct ContractOptions {
    QString taxes = QStringLiteral("16,87 %");
    QString theft = QStringLiteral("NADA CONSTA");
    QString fines = QStringLiteral("NADA CONSTA");
    QString lien = QStringLiteral("NADA CONSTA");
    QString otherRecords = QStringLiteral("NADA CONSTA");
    QString remarks;
    std::optional<qint64> model;   // the clicked model
    bool modelsListed = false;     // the list holds models
    bool inPossessorsName = false;
    bool replace = false;          // "Deletar Contrato Anterior"
};

struct ContractModel {
    qint64 id = 0;
    QString title;
};

struct ContractArticle {
    qint64 id = 0;
    qint64 model = 0;
    qint64 clause = 0;
    QString text;
};

class ContractLogic {
public:
    explicit ContractLogic(ui::AppContext &ctx);

    // Older stores get the two tables when a contract window opens.
    void ensureTables();

    // ---- models and articles (throw DbError)
    QList<ContractModel> models(bool byTitle = false);
    qint64 addModel(const QString &title);
    // The model with its articles, in one transaction.
    void removeModel(qint64 id);
    QList<ContractArticle> articles(qint64 model);
    qint64 addArticle(qint64 model, qint64 clause, const QString &text);
    void updateArticle(qint64 id, qint64 clause, const QString &text);
    void removeArticle(qint64 id);

    // ---- files
    // "Contratos" under the folder the program writes to (created).
    QString contractsFolder() const;
    // Where "Modelo.odt" is looked for, in order.
    QStringList modelCandidates() const;
    static QString fileName(const QString &prefix, qint64 ficha);

    // ---- the contracts: what the two print buttons do, messages included.
    enum class Outcome { Opened, Written, Refused };
    Outcome printContract(const ContractInput &input, const ContractOptions &options);
    Outcome printConsignment(const ContractInput &input, bool replace);

    // The documents themselves (tests, demo); throw DbError. Messages about
    // missing articles or possessor are not shown here.
    struct Parties {
        QString party;        // store or possessor, ending in "\r\n"
        QString placeAndDate;
        QString customer;
        QString vehicle;
    };
    // Empty when the possessor asked for is not registered.
    std::optional<Parties> parties(const ContractInput &input, bool inPossessorsName);
    ContractDocument saleContract(const ContractInput &input, const ContractOptions &options, const Parties &parties,
                                  const QList<ContractArticle> &articles);
    ContractDocument consignment(const ContractInput &input, const Parties &parties) const;

private:
    // Opens an existing contract unless replacing; Refused/Opened stop.
    std::optional<Outcome> existing(const QString &file, bool replace);
    QString findModel();
    Outcome write(const ContractDocument &doc, const QString &model, const QString &file);
    ui::AppContext &ctx_;
};

} // namespace zol::settlement
