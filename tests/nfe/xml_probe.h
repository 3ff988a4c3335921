#pragma once
// Reading values back from XML text in assertions.

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

#include <optional>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zol::test {

// Texts of the elements whose path ends with `path` ("dest/IE").
inline QStringList xmlValues(const QString &xml, const QString &path)
{
    const QStringList want = path.split(u'/');
    QXmlStreamReader r(xml);
    QStringList stack, out;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            stack << r.name().toString();
            if (stack.size() >= want.size() && stack.mid(stack.size() - want.size()) == want) {
                out << r.readElementText(QXmlStreamReader::IncludeChildElements);
                stack.removeLast();
            }
        } else if (r.isEndElement()) {
            stack.removeLast();
        }
    }
    return out;
}

inline std::optional<QString> xmlValue(const QString &xml, const QString &path)
{
    const QStringList values = xmlValues(xml, path);
    if (values.isEmpty()) return std::nullopt;
    return values.first();
}

// The xmlsec1 command, an outside verifier, on an XML file: true when it
// says the signature of the element (infNFe, infEvento...) holds.
inline bool xmlsec1Verifies(const QString &path, const char *signedElement = "infNFe")
{
    QProcess xmlsec;
    xmlsec.start(QStringLiteral("xmlsec1"),
                 {QStringLiteral("--verify"), QStringLiteral("--insecure"), QStringLiteral("--enabled-key-data"),
                  QStringLiteral("x509"), QStringLiteral("--id-attr:Id"),
                  QStringLiteral("http://www.portalfiscal.inf.br/nfe:%1").arg(QLatin1String(signedElement)), path});
    if (!xmlsec.waitForFinished(30000)) return false;
    return xmlsec.exitStatus() == QProcess::NormalExit && xmlsec.exitCode() == 0;
}

} // namespace zol::test
