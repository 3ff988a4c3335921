#pragma once
// XML files of the NF-e as the windows read and write them.
//
// Reading: a file is decoded as it declares (byte-order mark, then the
// encoding of its XML declaration, UTF-8 when it says nothing), so an
// ISO-8859-1 file's "JOSÉ" stays "JOSÉ". The text returned declares UTF-8
// (the declaration's encoding is rewritten), since the text is no longer in
// the file's encoding; nothing else changes.
//
// Writing: an export writes the very text the component returned, in UTF-8.
// A signed document's bytes are what the signature covers: indented text (for
// the screen) fails its signature, so writeXmlFile refuses a document whose
// signatures do not hold rather than hand the customer a broken file.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace nfe {

// The bytes decoded as declared; nullopt with the reason in *error when the
// encoding is unknown or the bytes are not of it.
std::optional<QString> decodeXml(const QByteArray &bytes, QString *error = nullptr);
// The same, from a file.
std::optional<QString> readXmlFile(const QString &path, QString *error = nullptr);

// Writes xml to path in UTF-8 (an XML declaration of another encoding is
// rewritten to UTF-8). Refuses text that is not XML or whose signatures do
// not verify. False with the reason in *error; the file is then untouched.
bool writeXmlFile(const QString &path, const QString &xml, QString *error = nullptr);

} // namespace nfe
