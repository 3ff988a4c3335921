#pragma once
// The SP authoriser as zol-sefaz-sim plays it: it reads the SOAP request of
// each NF-e 4.00 service, checks the message against the official schema and
// its signature, keeps what was authorised, cancelled and voided, and
// answers with the real messages and status codes.

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

typedef struct _xmlNode xmlNode;

namespace zol::sefaz {

struct AuthoriserOptions {
    int environment = 2;                 // the environment it serves (2 homologation)
    int pendingQueries = 1;              // result queries of a batch answered 105 before its result
    QStringList deniedRecipients;        // CPF/CNPJ whose invoices are denied (302)
    qint64 cancelDeadlineSeconds = 86400;   // later cancellations are homologated as 155
    // Answers forced on every invoice and event that passes the checks, so
    // each path of the callers can be tried: 0 judges by the rules above.
    int invoiceAnswer = 0;               // 100, 150, 110, 205, 301, 302 or 303
    int eventAnswer = 0;                 // 135, 136 or 155 (155 on cancellations only)
};

// The reason SEFAZ gives with a forced answer (empty for a code not forced).
QString forcedReason(int cStat);

class SimulatedAuthoriser {
public:
    struct Reply {
        int httpStatus = 200;
        QByteArray contentType = "application/soap+xml; charset=utf-8";
        QByteArray body;
    };

    explicit SimulatedAuthoriser(AuthoriserOptions options);

    // One HTTP POST: the request path, its Content-Type and body.
    Reply handle(const QByteArray &path, const QByteArray &contentType, const QByteArray &body);

private:
    struct Note {
        QString key, number;        // number: CNPJ/mod/serie/nNF
        int cStat = 0;              // 100 authorised, 302 denied
        QString xMotivo, nProt, dhRecbto;
        QDateTime authorisedAt;
        QString protNFe;            // as sent in replies
        bool cancelled = false;
        QSet<int> corrections;      // CC-e sequences registered
        QStringList events;         // procEventoNFe of each registered event
    };
    struct Batch {
        int pending = 0;
        QStringList protocols;      // protNFe of each invoice
    };
    struct Range {
        QString series;             // CNPJ/mod/serie
        qint64 first = 0, last = 0;
    };

    QString authorise(xmlNode *request);
    QString batchResult(xmlNode *request);
    QString protocolQuery(xmlNode *request);
    QString events(xmlNode *request);
    QString voiding(xmlNode *request);
    QString status(xmlNode *request);

    QString judgeInvoice(xmlNode *nfe);
    QString judgeEvent(xmlNode *evento);
    QString nextProtocol();
    bool wrongEnvironment(const QString &tpAmb) const;

    AuthoriserOptions options_;
    QMap<QString, Note> notes_;             // by key
    QMap<QString, QString> numbers_;        // number -> key
    QMap<QString, Batch> batches_;          // by receipt
    QList<Range> voided_;
    qint64 protocolCounter_ = 0, receiptCounter_ = 0;
};

} // namespace zol::sefaz
