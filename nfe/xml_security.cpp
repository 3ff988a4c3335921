/*
 * Sets up libxml2, OpenSSL and xmlsec once per process, then parses, serialises, signs and
 * verifies NF-e XML with them. ensureInitialised runs initialise through std::call_once, and both
 * ErrorCapture and parse call it, so work that goes through them finds the libraries ready. Each
 * ErrorCapture becomes the thread's current sink while it lives, and the reason put into a
 * SignResult or SignatureCheck is the last message it collected. signElement parses, registers Id
 * attributes as XML IDs, appends an enveloped signature template to the target's parent and fills
 * it. verifySignatures registers the IDs the same way and checks each ds:Signature against the
 * element just before it, one at a time behind a mutex over a shared keys manager.
 */
#include "nfe/xml_security.h"
#include "nfe/certificate.h"
#include "nfe/nfe_util.h"

#include <QtCore/QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>

#include <openssl/err.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>
#include <mutex>

// Resources of a static library are registered by hand.
static void registerSchemaResources()
{
    // Kept outside any namespace, as Q_INIT_RESOURCE requires. initialise calls it before the qrc
    // callbacks are registered, so ":/nfe-schemas/..." exists when a schema URI is first opened.
    Q_INIT_RESOURCE(nfe_schemas);
}

namespace NFe_Util_2G::security {

namespace {

// Namespace of the XML signature elements. Signature, SignedInfo, Reference and X509Certificate
// are matched only in it, so same-named elements of other namespaces are not taken for them.
const xmlChar *kDsigNs = BAD_CAST "http://www.w3.org/2000/09/xmldsig#";

// The ErrorCapture that receives messages on this thread, or null when none lives. Because it is
// thread_local, captures on different threads never see each other's errors.
thread_local ErrorCapture *currentCapture = nullptr;

void onXmlSecError(const char *, int, const char *, const char *, const char *errorSubject, int,
                   const char *msg)
{
    // Messages raised while no capture is alive are dropped, not printed.
    if (!currentCapture) return;
    QString text = QString::fromUtf8(msg ? msg : "").trimmed();
    // When xmlsec gives a subject, the text reads "subject: message".
    if (errorSubject && *errorSubject) text = QString::fromUtf8(errorSubject) + QLatin1String(": ") + text;
    currentCapture->add(text);
}

void onXmlError(void *, xmlErrorPtr error)
{
    // libxml2's structured errors carry a line number, so they read as "linha N: message".
    if (!currentCapture || !error) return;
    currentCapture->add(QStringLiteral("linha %1: %2").arg(error->line)
                            .arg(QString::fromUtf8(error->message ? error->message : "").trimmed()));
}

// Installed as the generic handler so that unstructured libxml2 output is discarded instead of
// being printed.
void onGenericXmlError(void *, const char *, ...) {}

// "qrc:/nfe-schemas/..." URIs read the compiled-in schemas, so their
// relative includes and imports resolve among themselves.
int qrcMatch(const char *uri)
{
    // Claims only URIs beginning with "qrc:/". Every other URI falls through to libxml2's own
    // input handlers.
    return uri && std::strncmp(uri, "qrc:/", 5) == 0;
}

void *qrcOpen(const char *uri)
{
    // Skipping the three letters "qrc" leaves the Qt resource path: "qrc:/nfe-schemas/a.xsd" opens
    // ":/nfe-schemas/a.xsd". The QFile is the callback context and lives until qrcClose deletes
    // it. A failed open returns null, so libxml2 treats the URI as unreadable.
    auto *file = new QFile(QString::fromUtf8(uri + 3));   // ":/nfe-schemas/..."
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return nullptr;
    }
    return file;
}

int qrcRead(void *context, char *buffer, int length)
{
    // QFile::read returns 0 at end of file and -1 on error, which libxml2 takes as a read failure.
    return int(static_cast<QFile *>(context)->read(buffer, length));
}

int qrcClose(void *context)
{
    delete static_cast<QFile *>(context);
    return 0;
}

void initialise()
{
    // Resources are registered before the callbacks that read them, and the parser is initialised
    // before callbacks are added to it.
    registerSchemaResources();
    xmlInitParser();
    xmlRegisterInputCallbacks(qrcMatch, qrcOpen, qrcRead, qrcClose);
    // Explicitly loading a provider turns off the implicit default one.
    OSSL_PROVIDER_load(nullptr, "legacy");   // may be missing: current files still open
    OSSL_PROVIDER_load(nullptr, "default");
    // A failed legacy load leaves entries on OpenSSL's error queue. Clearing them keeps them out
    // of the messages of later operations.
    ERR_clear_error();
    // Set before xmlSecInit, so errors raised during initialisation also go through onXmlSecError.
    xmlSecErrorsSetCallback(onXmlSecError);
    // If any of the three fails, the process stops, since nothing here can sign or verify without
    // them.
    if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
        qFatal("xmlsec: falha na inicialização");
    xmlSecSetDefaultLineFeed(BAD_CAST "");
    // 1 << 20 = 1,048,576 characters per base64 line, so DigestValue, SignatureValue and
    // X509Certificate are written without inner line breaks.
    xmlSecBase64SetDefaultLineSize(1 << 20);
}

// Frees the parsed document when a DocPtr leaves scope, so the early returns in signElement do not
// leak it.
struct DocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// True for an element node with that local name. With ns null, any namespace (or none) matches.
bool isElement(xmlNode *node, const char *localName, const xmlChar *ns = nullptr)
{
    if (!node || node->type != XML_ELEMENT_NODE || !xmlStrEqual(node->name, BAD_CAST localName)) return false;
    return !ns || (node->ns && xmlStrEqual(node->ns->href, ns));
}

// Searches depth-first in document order: a node is tested before its children, and its children
// before its next sibling, so the first match in the text wins.
xmlNode *findElement(xmlNode *node, const char *localName, const xmlChar *ns = nullptr)
{
    for (; node; node = node->next) {
        if (isElement(node, localName, ns)) return node;
        if (xmlNode *found = findElement(node->children, localName, ns)) return found;
    }
    return nullptr;
}

// Collects every match under node but does not look inside a matching element, so a Signature
// nested inside another Signature is not collected on its own.
void findAll(xmlNode *node, const char *localName, const xmlChar *ns, QList<xmlNode *> &out)
{
    for (; node; node = node->next) {
        if (isElement(node, localName, ns)) out << node;
        else findAll(node->children, localName, ns, out);
    }
}

// Looks only at direct children, and only in the signature namespace. A null node gives null,
// which attribute and content then read as empty.
xmlNode *firstChildElement(xmlNode *node, const char *localName)
{
    for (xmlNode *c = node ? node->children : nullptr; c; c = c->next)
        if (isElement(c, localName, kDsigNs)) return c;
    return nullptr;
}

QString attribute(xmlNode *node, const char *name)
{
    // xmlGetNoNsProp reads only an attribute without a namespace. A missing attribute or a null
    // node gives an empty string.
    xmlChar *value = node ? xmlGetNoNsProp(node, BAD_CAST name) : nullptr;
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(value ? value : BAD_CAST ""));
    xmlFree(value);
    return text;
}

QString content(xmlNode *node)
{
    // Returns the concatenated text of the node and all its descendants, or empty for a null node.
    xmlChar *value = node ? xmlNodeGetContent(node) : nullptr;
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(value ? value : BAD_CAST ""));
    xmlFree(value);
    return text;
}

QString lastMessage(const ErrorCapture &errors)
{
    // The last collected message is taken as the most specific reason. With none collected, a
    // generic reason is used.
    return errors.messages().isEmpty() ? QStringLiteral("motivo desconhecido") : errors.messages().constLast();
}

xmlSecKeyPtr makeKey(const Certificate &certificate)
{
    // The Certificate keeps its own reference to the private key. The extra reference taken here
    // is the one xmlsec adopts, and it is released by hand only when adoption fails.
    EVP_PKEY_up_ref(certificate.privateKey());
    xmlSecKeyDataPtr value = xmlSecOpenSSLEvpKeyAdopt(certificate.privateKey());
    if (!value) {
        EVP_PKEY_free(certificate.privateKey());
        return nullptr;
    }
    // Once xmlSecKeySetValue succeeds, the key owns value, so later failures destroy only the key.
    xmlSecKeyPtr key = xmlSecKeyCreate();
    if (!key || xmlSecKeySetValue(key, value) < 0) {
        xmlSecKeyDataDestroy(value);
        if (key) xmlSecKeyDestroy(key);
        return nullptr;
    }
    // Only the signer's certificate goes into KeyInfo, never the chain.
    xmlSecKeyDataPtr x509 = xmlSecKeyDataCreate(xmlSecOpenSSLKeyDataX509Id);
    if (!x509 || xmlSecKeyAdoptData(key, x509) < 0) {
        if (x509) xmlSecKeyDataDestroy(x509);
        xmlSecKeyDestroy(key);
        return nullptr;
    }
    // Two copies of the certificate are adopted: one as the key's own certificate and one in the
    // certificate list that fills X509Certificate in KeyInfo. On failure, the key is destroyed
    // together with the data it adopted.
    if (xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, X509_dup(certificate.x509())) < 0
        || xmlSecOpenSSLKeyDataX509AdoptCert(x509, X509_dup(certificate.x509())) < 0) {
        xmlSecKeyDestroy(key);
        return nullptr;
    }
    return key;
}

void describeSigner(xmlNode *signature, SignatureCheck &check)
{
    // The signer shown comes from the first X509Certificate under the Signature, decoded from
    // base64 to DER and parsed with OpenSSL.
    xmlNode *certNode = findElement(signature->children, "X509Certificate", kDsigNs);
    if (!certNode) return;
    const QByteArray der = QByteArray::fromBase64(content(certNode).toLatin1());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    X509 *cert = d2i_X509(nullptr, &p, long(der.size()));
    if (!cert) {
        // A certificate that cannot be parsed leaves signer and validity empty. Its OpenSSL errors
        // are cleared so they do not surface in later messages.
        ERR_clear_error();
        return;
    }
    check.signer = certificateHolder(cert);
    const auto date = [](const QDateTime &t) { return t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")); };
    check.validity = QStringLiteral("%1 a %2").arg(date(certificateTime(X509_get0_notBefore(cert))),
                                                   date(certificateTime(X509_get0_notAfter(cert))));
    X509_free(cert);
}

xmlNode *previousElement(xmlNode *node)
{
    // Skips the text and comment nodes between the signature and the element it follows.
    for (xmlNode *p = node->prev; p; p = p->prev)
        if (p->type == XML_ELEMENT_NODE) return p;
    return nullptr;
}

// The keys manager of verifications: setting one up reads the system's
// certificate folders, which costs more than a verification, and nothing
// in it changes when certificates are not verified. Made once, kept.
xmlSecKeysMngrPtr verificationKeysManager()
{
    // A function-local static, so it is built once even with concurrent callers. A failed set-up
    // is cached as null, and every later verification then reports the failure without trying
    // again.
    static xmlSecKeysMngrPtr manager = [] {
        xmlSecKeysMngrPtr m = xmlSecKeysMngrCreate();
        if (m && xmlSecCryptoAppDefaultKeysMngrInit(m) < 0) {
            xmlSecKeysMngrDestroy(m);
            m = nullptr;
        }
        return m;
    }();
    return manager;
}

std::mutex verificationMutex;

void runVerification(xmlNode *signature, SignatureCheck &check)
{
    ErrorCapture errors;
    // One verification at a time, because every caller shares the keys manager. The lock is
    // released before errors is destroyed.
    std::lock_guard lock(verificationMutex);
    xmlSecKeysMngrPtr manager = verificationKeysManager();
    if (!manager) {
        // With no manager nothing can be verified: valid stays false and the reason is the last
        // collected message.
        check.problem = QStringLiteral("a assinatura não pôde ser conferida (%1)").arg(lastMessage(errors));
        return;
    }
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(manager);
    // The key comes from the certificate in KeyInfo; its chain is not checked
    // (the ICP-Brasil roots are not installed here).
    ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    // Enables X509 key data so that the verification key is read from the certificate carried in
    // KeyInfo.
    xmlSecPtrListAdd(&ctx->keyInfoReadCtx.enabledKeyData,
                     const_cast<void *>(static_cast<const void *>(xmlSecKeyDataX509Id)));
    // Same-document references and plain algorithms only: nothing in a file
    // under check can make us fetch or run anything.
    ctx->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
    // Once these lists are set, xmlsec rejects any other transform, so a signature using another
    // canonicalisation, digest or signature algorithm ends as not verifiable.
    for (xmlSecTransformId id : {xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId,
                                 xmlSecTransformExclC14NId, xmlSecTransformEnvelopedId, xmlSecTransformSha1Id,
                                 xmlSecTransformSha256Id})
        xmlSecDSigCtxEnableReferenceTransform(ctx, id);
    for (xmlSecTransformId id : {xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId,
                                 xmlSecTransformExclC14NId, xmlSecTransformRsaSha1Id, xmlSecTransformRsaSha256Id})
        xmlSecDSigCtxEnableSignatureTransform(ctx, id);

    // A negative result means the check could not run at all. A completed check leaves its outcome
    // in ctx->status.
    if (xmlSecDSigCtxVerify(ctx, signature) < 0) {
        check.problem = QStringLiteral("a assinatura não pôde ser conferida (%1)").arg(lastMessage(errors));
    } else if (ctx->status == xmlSecDSigStatusSucceeded) {
        check.valid = true;
    } else {
        // If any reference's digest did not match, the signed content changed. Only when every
        // reference matched is the SignatureValue itself blamed.
        bool digestFailed = false;
        for (xmlSecSize i = 0; i < xmlSecPtrListGetSize(&ctx->signedInfoReferences); ++i) {
            auto *ref = static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&ctx->signedInfoReferences, i));
            if (ref && ref->status != xmlSecDSigStatusSucceeded) digestFailed = true;
        }
        check.problem = digestFailed
            ? QStringLiteral("o resumo (DigestValue) não confere: o conteúdo de %1 foi alterado depois de assinado")
                  .arg(check.element)
            : QStringLiteral("o valor da assinatura (SignatureValue) não confere com o certificado: a assinatura "
                             "foi alterada ou não é deste certificado");
    }
    // Reached on every path after the context was created.
    xmlSecDSigCtxDestroy(ctx);
}

} // namespace

void ensureInitialised()
{
    static std::once_flag once;
    // Concurrent first calls wait for the single run of initialise.
    std::call_once(once, initialise);
}

// previous_ keeps the capture that was current, so captures nest. An inner capture takes messages
// while it lives, and the outer one receives them again after it ends.
ErrorCapture::ErrorCapture() : previous_(currentCapture)
{
    ensureInitialised();
    currentCapture = this;
    // Both handlers are installed on each construction and stay installed afterwards. With no
    // capture current, they drop what they receive.
    xmlSetStructuredErrorFunc(nullptr, onXmlError);
    xmlSetGenericErrorFunc(nullptr, onGenericXmlError);
}

ErrorCapture::~ErrorCapture()
{
    // Correct only when captures end in reverse order of creation, as scoped objects do. Otherwise
    // an ended capture would be made current again.
    currentCapture = previous_;
}

xmlDoc *parse(const QByteArray &xml, QString *error, bool dropBlanks)
{
    ensureInitialised();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        if (error) *error = QStringLiteral("memória insuficiente");
        return nullptr;
    }
    // XML_PARSE_NONET refuses network access, and NOERROR/NOWARNING stop libxml2 from printing,
    // since the reason is read back from the context. dropBlanks adds XML_PARSE_NOBLANKS, which
    // removes whitespace-only text between elements.
    xmlDoc *doc = xmlCtxtReadMemory(ctxt, xml.constData(), int(xml.size()), "documento.xml", nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING
                                        | (dropBlanks ? XML_PARSE_NOBLANKS : 0));
    if (!doc && error) {
        // Only the last error is reported, with its line. A failure that recorded no error reads
        // "XML ilegível".
        const xmlError *e = xmlCtxtGetLastError(ctxt);
        *error = e ? QStringLiteral("linha %1: %2").arg(e->line)
                         .arg(QString::fromUtf8(e->message ? e->message : "").trimmed())
                   : QStringLiteral("XML ilegível");
    }
    xmlFreeParserCtxt(ctxt);
    return doc;
}

QByteArray serialise(xmlDoc *doc)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    // Encoded in UTF-8 with XML_SAVE_NO_DECL, so the output starts at the root element.
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveDoc(save, doc);
    xmlSaveClose(save);
    QByteArray out(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    while (out.endsWith('\n')) out.chop(1);   // the saver ends the document with a line feed
    return out;
}

void registerIds(xmlDoc *doc)
{
    // The lambda passes itself as self, because a lambda cannot name itself for recursion.
    const auto walk = [doc](auto &self, xmlNode *node) -> void {
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            // Only an attribute without a namespace named exactly "Id" counts; "ID" or "id" is not
            // registered.
            xmlAttr *attr = xmlHasNsProp(node, BAD_CAST "Id", nullptr);
            // Attributes already typed as ID are skipped. Any other value is registered unless
            // some element already owns it, so with duplicated Id values the first in document
            // order is the one a "#Id" reference reaches.
            if (attr && attr->atype != XML_ATTRIBUTE_ID) {
                xmlChar *value = xmlNodeListGetString(doc, attr->children, 1);
                if (value && !xmlGetID(doc, value)) xmlAddID(nullptr, doc, value, attr);
                xmlFree(value);
            }
            self(self, node->children);
        }
    };
    walk(walk, xmlDocGetRootElement(doc));
}

namespace {

// A control character no XML may hold (C0 but tab and line breaks): the
// element it is in and the character, or empty. A name typed with one
// would make the document unreadable to every authoriser.
QString controlCharacter(const QByteArray &xml)
{
    for (qsizetype i = 0; i < xml.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(xml.at(i));
        // Works on UTF-8 bytes. Every byte of a multi-byte character is 0x80 or above, so only
        // single-byte C0 controls other than tab, LF and CR are reported.
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') continue;
        const qsizetype open = xml.lastIndexOf('<', i);
        // Takes up to 40 bytes after the last '<' before the control byte and cuts them at '>' or
        // a blank, so attributes are dropped: "<infNFe Id=..." gives "infNFe". With no '<' before
        // the byte, the name is empty.
        QByteArray element = open < 0 ? QByteArray() : xml.mid(open + 1, 40);
        element.truncate(element.indexOf('>') < 0 ? element.size() : element.indexOf('>'));
        element.truncate(element.indexOf(' ') < 0 ? element.size() : element.indexOf(' '));
        // The code is padded to four upper-case hex digits, so byte 0x1b reads U+001B.
        return QStringLiteral("o texto de <%1> tem um caractere de controle (U+%2), que nenhum XML aceita; "
                              "corrija o cadastro de onde ele veio e gere a NF-e de novo")
            .arg(QString::fromUtf8(element), QStringLiteral("%1").arg(c, 4, 16, QLatin1Char('0')).toUpper());
    }
    return {};
}

} // namespace

SignResult signElement(const QByteArray &xml, const QString &tag, const Certificate &certificate)
{
    ErrorCapture errors;
    SignResult r;
    // Checked before parsing, so the user sees the element and the character instead of a libxml2
    // parse error.
    if (const QString control = controlCharacter(xml); !control.isEmpty()) {
        r.status = XmlToSignUnreadable;
        r.message = QStringLiteral("O XML a assinar não pôde ser lido: %1.").arg(control);
        return r;
    }
    QString parseError;
    DocPtr doc(parse(xml, &parseError));
    if (!doc) {
        r.status = XmlToSignUnreadable;
        r.message = QStringLiteral("O XML a assinar não pôde ser lido (%1).").arg(parseError);
        return r;
    }
    const QByteArray tagName = tag.trimmed().toUtf8();
    // Finds the first element with that local name, in any namespace, in document order.
    xmlNode *target = findElement(xmlDocGetRootElement(doc.get()), tagName.constData());
    const QString id = attribute(target, "Id");
    // The signature is added to the target's parent, so the target needs an Id for the reference
    // and an element as parent. The document root cannot be signed.
    if (!target || id.isEmpty() || !target->parent || target->parent->type != XML_ELEMENT_NODE) {
        r.status = SignedElementMissing;
        r.message = target ? QStringLiteral("O elemento %1 do XML a assinar não tem o atributo Id.").arg(tag)
                           : QStringLiteral("O elemento %1 não foi encontrado no XML a assinar.").arg(tag);
        return r;
    }
    // Signing again replaces the previous signature.
    xmlNode *parent = target->parent;
    // next is read before unlinking, because freeing c makes c->next unusable.
    for (xmlNode *c = parent->children; c;) {
        xmlNode *next = c->next;
        if (isElement(c, "Signature", kDsigNs)) {
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        }
        c = next;
    }
    // Ids are registered after the old signatures are gone and before signing, so the "#Id"
    // reference resolves to the target.
    registerIds(doc.get());

    // Builds an enveloped template with inclusive C14N and RSA-SHA1, one SHA-1 reference to "#Id"
    // with the enveloped and C14N transforms, and KeyInfo holding X509Data with the certificate.
    // xmlAddChild appends it as the parent's last child.
    xmlNode *signature = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id,
                                                   nullptr);
    xmlAddChild(parent, signature);
    const QByteArray uri = "#" + id.toUtf8();
    xmlNode *reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id, nullptr,
                                                         BAD_CAST uri.constData(), nullptr);
    xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId);
    xmlNode *keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(keyInfo));

    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->signKey = makeKey(certificate);
    // A null key from makeKey skips signing, and the last captured message becomes the reason.
    const bool signedOk = ctx->signKey && xmlSecDSigCtxSign(ctx, signature) >= 0;
    xmlSecDSigCtxDestroy(ctx);
    if (!signedOk) {
        r.status = SigningFailed;
        r.message = QStringLiteral("A assinatura digital do XML falhou (%1).").arg(lastMessage(errors));
        return r;
    }
    r.status = XmlSigned;
    r.message = QStringLiteral("XML assinado com o certificado de %1.").arg(certificate.holder());
    // Serialised only on success, with no declaration and no added whitespace, so the returned
    // text is the text the signature covers.
    r.xml = serialise(doc.get());
    return r;
}

QList<SignatureCheck> verifySignatures(xmlDoc *doc)
{
    ErrorCapture errors;
    // IDs must be registered before xmlsec can resolve any "#Id" reference.
    registerIds(doc);
    QList<xmlNode *> signatures;
    findAll(xmlDocGetRootElement(doc), "Signature", kDsigNs, signatures);
    QList<SignatureCheck> out;
    for (xmlNode *signature : signatures) {
        SignatureCheck check;
        // The element checked is the element sibling just before the Signature, such as infNFe
        // followed by its Signature.
        xmlNode *signedElement = previousElement(signature);
        check.element = signedElement ? QString::fromUtf8(reinterpret_cast<const char *>(signedElement->name))
                                      : QStringLiteral("(nenhum)");
        check.reference = attribute(firstChildElement(firstChildElement(signature, "SignedInfo"), "Reference"), "URI");
        // Signer and validity are filled whatever the outcome, so even a failed check names the
        // certificate.
        describeSigner(signature, check);
        // The standard signs the element that the signature follows.
        const QString id = attribute(signedElement, "Id");
        // The reference must name that element: with Id "NFe1", the URI must be exactly "#NFe1". A
        // mismatch, or an element without an Id, is reported without running xmlsec.
        if (id.isEmpty() || check.reference != QLatin1Char('#') + id) {
            check.problem = QStringLiteral("a assinatura se refere a \"%1\", mas o elemento que ela acompanha (%2) "
                                           "tem Id \"%3\"").arg(check.reference, check.element, id);
        } else {
            runVerification(signature, check);
        }
        out << check;
    }
    return out;
}

} // namespace NFe_Util_2G::security
