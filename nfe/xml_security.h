#pragma once
// libxml2 and xmlsec (OpenSSL) for the component: one-time set-up, the
// enveloped NF-e signature and its verification.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

typedef struct _xmlDoc xmlDoc;

namespace NFe_Util_2G {

class Certificate;

namespace security {

// Once per process: libxml2, OpenSSL's default and legacy providers (old
// PKCS#12 files use RC2/3DES), xmlsec with no line feeds and one-line
// base64, and the compiled-in schemas reachable as "qrc:/nfe-schemas/...".
void ensureInitialised();

// Collects the libxml2 and xmlsec messages raised on this thread while it
// lives (nothing reaches stderr).
class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;
    const QStringList &messages() const { return messages_; }
    void add(const QString &message) { messages_ << message; }

private:
    QStringList messages_;
    ErrorCapture *previous_;
};

// Parses XML text as it is (no network, no entity expansion), or without
// the blanks between elements; nullptr with the reason in *error. Free
// with xmlFreeDoc.
xmlDoc *parse(const QByteArray &xml, QString *error, bool dropBlanks = false);

// Serialises a document without XML declaration or added whitespace.
QByteArray serialise(xmlDoc *doc);

// Makes every "Id" attribute an XML ID, as the signature references need.
void registerIds(xmlDoc *doc);

struct SignResult {
    int status = 0;      // XmlSigned or a signature status
    QString message;
    QByteArray xml;
};
// Signs the first element named `tag` as the NF-e standard asks.
SignResult signElement(const QByteArray &xml, const QString &tag, const Certificate &certificate);

struct SignatureCheck {
    QString element;     // local name of the element the signature follows ("infNFe")
    QString reference;   // the Reference URI
    bool valid = false;
    QString problem;     // why not, in Portuguese
    QString signer;      // holder of the certificate in KeyInfo
    QString validity;    // "dd/mm/aaaa a dd/mm/aaaa"
};
// Verifies every XML signature of the document with the certificate it
// carries (the ICP-Brasil chain is not checked).
QList<SignatureCheck> verifySignatures(xmlDoc *doc);

} // namespace security
} // namespace NFe_Util_2G
