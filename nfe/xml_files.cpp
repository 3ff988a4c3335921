/*
 * Turns XML file bytes in any supported encoding into a QString whose declaration says UTF-8, and
 * writes such text back as UTF-8. decodeXml chooses a decoder from a byte-order mark first.
 * Failing that, it uses the encoding declared in the first 200 bytes, and otherwise libxml2's
 * converters; declareUtf8 then makes the declaration match the UTF-8 the text will be saved as.
 * writeXmlFile saves only text that parses and whose signatures all verify. Failures put a
 * Portuguese message into *error when it is given.
 */
#include "nfe/xml_files.h"
#include "nfe/xml_dom.h"
#include "nfe/xml_security.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <libxml/encoding.h>
#include <libxml/tree.h>

namespace nfe {

namespace {

namespace dom = NFe_Util_2G::dom;
namespace security = NFe_Util_2G::security;

// encoding="..." of the declaration at the start of the text.
const QRegularExpression &declaredEncoding()
{
    // The pattern is anchored at the start, allowing only leading whitespace. The closing quote
    // must match the opening one, and group 2 is the encoding name. For <?xml version="1.0"
    // encoding='windows-1252'?> group 2 is windows-1252.
    static const QRegularExpression re(
        QStringLiteral("^\\s*<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z0-9._:-]+)\\1"));
    return re;
}

// The declaration with its encoding said to be UTF-8.
QString declareUtf8(QString text)
{
    const QRegularExpressionMatch m = declaredEncoding().match(text);
    // Only the name is replaced, and quotes and other attributes stay as they were. Text without a
    // declaration is returned unchanged; no declaration is added.
    if (m.hasMatch()) text.replace(m.capturedStart(2), m.capturedLength(2), QStringLiteral("UTF-8"));
    return text;
}

} // namespace

std::optional<QString> decodeXml(const QByteArray &bytes, QString *error)
{
    const auto refuse = [error](const QString &why) -> std::optional<QString> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) return declareUtf8(QString::fromUtf8(bytes.mid(3)));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QString text;
        // The loop starts at 2 to skip the mark. A trailing odd byte is dropped. For FF FE 3C 00
        // the mark means little-endian, so lo=0x3C and hi=0, giving '<'.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = uchar(bytes[little ? i : i + 1]), hi = uchar(bytes[little ? i + 1 : i]);
            text += QChar(char16_t(hi << 8 | lo));
        }
        return declareUtf8(text);
    }
    // The declaration is ASCII in every encoding the NF-e files use.
    const QString head = QString::fromLatin1(bytes.left(200));
    const QRegularExpressionMatch m = declaredEncoding().match(head);
    // Upper-casing lets "utf-8" match. With no declaration the text is taken as UTF-8.
    const QByteArray encoding = m.hasMatch() ? m.captured(2).toUpper().toLatin1() : QByteArray("UTF-8");
    if (encoding == "UTF-8" || encoding == "UTF8") {
        const QString text = QString::fromUtf8(bytes);
        // Invalid UTF-8 decodes to U+FFFD. If the bytes hold no encoded U+FFFD of their own, the
        // replacement came from bad input, such as a lone Latin-1 0xE7 byte.
        if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
            return refuse(QStringLiteral("O arquivo diz estar em UTF-8, mas traz caracteres de outra codificação."));
        return m.hasMatch() ? declareUtf8(text) : text;
    }
    if (encoding == "ISO-8859-1" || encoding == "LATIN1" || encoding == "ISO_8859-1")
        return declareUtf8(QString::fromLatin1(bytes));
    // Any other declared encoding (Windows-1252...): libxml2's converters.
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.constData());
    if (!handler) return refuse(QStringLiteral("A codificação \"%1\" declarada no arquivo não é conhecida.")
                                    .arg(QString::fromLatin1(encoding)));
    // The static buffer wraps the caller's bytes in place, so they must outlive the conversion.
    xmlBufferPtr in = xmlBufferCreateStatic(const_cast<char *>(bytes.constData()), size_t(bytes.size()));
    xmlBufferPtr out = xmlBufferCreate();
    // The whole input is converted into out as UTF-8, and a negative result means the conversion
    // failed.
    const int converted = xmlCharEncInFunc(handler, out, in);
    QString text;
    if (converted >= 0)
        text = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(out)), xmlBufferLength(out));
    xmlBufferFree(out);
    xmlBufferFree(in);
    xmlCharEncCloseFunc(handler);
    if (converted < 0)
        return refuse(QStringLiteral("O arquivo não está na codificação \"%1\" que declara.")
                          .arg(QString::fromLatin1(encoding)));
    return declareUtf8(text);
}

std::optional<QString> readXmlFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("O arquivo %1 não pôde ser aberto (%2).").arg(path, file.errorString());
        return std::nullopt;
    }
    return decodeXml(file.readAll(), error);
}

bool writeXmlFile(const QString &path, const QString &xml, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    // The bytes written are exactly the bytes parsed and verified, so any change after signing is
    // caught before saving.
    const QByteArray bytes = declareUtf8(xml).toUtf8();
    QString parseError;
    const dom::DocPtr doc = dom::parse(bytes, &parseError);
    if (!doc) return refuse(QStringLiteral("O texto não é um XML (%1): nada foi gravado.").arg(parseError));
    security::registerIds(doc.get());
    // A single failing signature stops the write. A document with no signatures passes.
    for (const security::SignatureCheck &c : security::verifySignatures(doc.get()))
        if (!c.valid)
            return refuse(QStringLiteral("A assinatura de %1 não confere (%2): o texto foi alterado depois de "
                                         "assinado, por exemplo indentado para a tela. Grave o XML devolvido pelo "
                                         "componente; nada foi gravado.").arg(c.element, c.problem));
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so on any failure, including a short write, an
    // existing file is kept.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return refuse(QStringLiteral("O arquivo %1 não pôde ser gravado (%2).").arg(path, file.errorString()));
    // A message left from an earlier failure is cleared on success.
    if (error) error->clear();
    return true;
}

} // namespace nfe
