/*
 * Turns the paragraphs that a ContractDocument collects into OpenDocument text (.odt) archives.
 * insert splits typed text into paragraphs and into runs of one font, size and weight. writeOdt
 * reads every entry of a model archive with libzip and rebuilds its content.xml token by token.
 * Our paragraph and text styles join the model's automatic styles, and our paragraphs open
 * office:text; the other entries are copied unchanged. writeLetterhead builds content, styles and
 * manifest from scratch instead. Both write to a temporary file and rename it over the target, so
 * the target is touched only once the archive is complete.
 */
#include "settlement/contract_document.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <zip.h>

#include <cstdio>
#include <memory>

namespace zol::settlement {

namespace {

// The OpenDocument namespace URIs; the reader's namespaceUri is compared against these, so a
// model's elements are recognised whatever prefixes it uses.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
// Written both as the content of the "mimetype" entry and as the media type of the manifest's root
// entry.
const QString kMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");

// The namespaces our elements use, with the prefixes we write them with.
const QList<QPair<QString, QString>> &ourNamespaces()
{
    // Built once, on the first call; these are the prefixes that every element this file writes
    // ("style:style", "text:p", "fo:...") relies on.
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("office"), kOffice}, {QStringLiteral("style"), kStyle},
        {QStringLiteral("text"), kText},     {QStringLiteral("fo"), kFo}};
    return list;
}

// One archive member: its path inside the zip and its uncompressed bytes; a name ending in '/' is
// a directory.
struct Entry {
    QString name;
    QByteArray data;
};

// Left falls through to the default, so it and any other value map to ZolParaStart; writeStyles
// defines exactly these three names.
QString paragraphStyle(ContractDocument::Align a)
{
    switch (a) {
    case ContractDocument::Align::Center: return QStringLiteral("ZolParaCenter");
    case ContractDocument::Align::Justify: return QStringLiteral("ZolParaJustify");
    case ContractDocument::Align::Left: break;
    }
    return QStringLiteral("ZolParaStart");
}

// One text style per distinct font, size and weight in use.
struct TextStyles {
    // The position decides the name: index i is "ZolText(i+1)". With runs in Arial 11 normal, then
    // Arial 11 bold, then Arial 11 normal again, the formats are [Arial 11 normal, Arial 11 bold],
    // named ZolText1 and ZolText2.
    QList<ContractDocument::Run> formats;   // text left empty
    QString nameOf(const ContractDocument::Run &run) const
    {
        // Compares font, size and weight only and ignores the text; an empty result means the
        // format is not listed yet.
        for (int i = 0; i < formats.size(); ++i) {
            const auto &f = formats[i];
            if (f.font == run.font && f.size == run.size && f.bold == run.bold) return QStringLiteral("ZolText%1").arg(i + 1);
        }
        return {};
    }
    explicit TextStyles(const QList<ContractDocument::Paragraph> &paragraphs)
    {
        // Formats are added in the order they first appear, so runs with the same format in
        // different paragraphs share one style.
        for (const auto &p : paragraphs)
            for (const auto &r : p.runs)
                if (nameOf(r).isEmpty()) formats.append({QString(), r.font, r.size, r.bold});
    }
};

// Writes into an automatic-styles element that the caller has already opened; all three paragraph
// styles are always written, whether used or not.
void writeStyles(QXmlStreamWriter &w, const TextStyles &styles)
{
    const QList<QPair<ContractDocument::Align, QString>> aligns = {
        {ContractDocument::Align::Left, QStringLiteral("start")},
        {ContractDocument::Align::Center, QStringLiteral("center")},
        {ContractDocument::Align::Justify, QStringLiteral("justify")}};
    for (const auto &[align, value] : aligns) {
        w.writeStartElement(QStringLiteral("style:style"));
        w.writeAttribute(QStringLiteral("style:name"), paragraphStyle(align));
        w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
        // The writer puts attributes on the last element written until the next token, so
        // fo:text-align lands on the empty paragraph-properties; writeEndElement then closes
        // style:style.
        w.writeEmptyElement(QStringLiteral("style:paragraph-properties"));
        w.writeAttribute(QStringLiteral("fo:text-align"), value);
        w.writeEndElement();
    }
    for (const auto &f : styles.formats) {
        w.writeStartElement(QStringLiteral("style:style"));
        w.writeAttribute(QStringLiteral("style:name"), styles.nameOf(f));
        w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("text"));
        w.writeEmptyElement(QStringLiteral("style:text-properties"));
        // A family name containing a space is quoted: Times New Roman becomes 'Times New Roman'.
        const QString family = f.font.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + f.font + QLatin1Char('\'') : f.font;
        w.writeAttribute(QStringLiteral("fo:font-family"), family);
        w.writeAttribute(QStringLiteral("fo:font-size"), QStringLiteral("%1pt").arg(f.size));
        const QString weight = f.bold ? QStringLiteral("bold") : QStringLiteral("normal");
        w.writeAttribute(QStringLiteral("fo:font-weight"), weight);
        // The same weight is repeated for Asian and complex scripts, so bold holds whatever script
        // the reader applies.
        w.writeAttribute(QStringLiteral("style:font-weight-asian"), weight);
        w.writeAttribute(QStringLiteral("style:font-weight-complex"), weight);
        w.writeEndElement();
    }
}

// Text of a run: tabs become text:tab, and every space that the reader of
// the file would collapse (at the paragraph's start, after another blank)
// becomes text:s.
void writeRunText(QXmlStreamWriter &w, const QString &text, bool &afterBlank)
{
    // Ordinary characters collect in chunk, and are flushed before each element so the text keeps
    // its order.
    QString chunk;
    auto flush = [&] {
        if (!chunk.isEmpty()) w.writeCharacters(chunk);
        chunk.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            flush();
            w.writeEmptyElement(QStringLiteral("text:tab"));
            // A tab counts as a blank, so a space right after it becomes text:s.
            afterBlank = true;
        } else if (c == QLatin1Char(' ') && afterBlank) {
            // afterBlank stays true after a text:s, so in "a   b" the first space stays literal
            // and the next two become text:s each.
            flush();
            w.writeEmptyElement(QStringLiteral("text:s"));
        } else {
            chunk.append(c);
            // afterBlank is passed by reference, so a space at the end of one run makes a space at
            // the start of the next run in the same paragraph become text:s.
            afterBlank = c == QLatin1Char(' ');
        }
    }
    flush();
}

void writeParagraphs(QXmlStreamWriter &w, const QList<ContractDocument::Paragraph> &paragraphs, const TextStyles &styles)
{
    for (int i = 0; i < paragraphs.size(); ++i) {
        const auto &p = paragraphs[i];
        // the last paragraph is where the cursor stands: kept only when typed into
        if (i == paragraphs.size() - 1 && p.runs.isEmpty()) break;
        w.writeStartElement(QStringLiteral("text:p"));
        w.writeAttribute(QStringLiteral("text:style-name"), paragraphStyle(p.align));
        // Starts true, so every leading space of a paragraph becomes text:s.
        bool afterBlank = true;
        for (const auto &r : p.runs) {
            w.writeStartElement(QStringLiteral("text:span"));
            // nameOf always finds the run here, because styles were built from these same
            // paragraphs.
            w.writeAttribute(QStringLiteral("text:style-name"), styles.nameOf(r));
            writeRunText(w, r.text, afterBlank);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
}

// Elements that open office:text before its content.
bool isTextDeclaration(QStringView localName)
{
    // Matched by local name only, whatever the namespace; the paragraphs are placed after any
    // leading elements of these names.
    static const QStringList names = {QStringLiteral("tracked-changes"),   QStringLiteral("variable-decls"),
                                      QStringLiteral("sequence-decls"),    QStringLiteral("user-field-decls"),
                                      QStringLiteral("dde-connection-decls"), QStringLiteral("alphabetical-index-auto-mark-file"),
                                      QStringLiteral("calculation-settings"), QStringLiteral("content-validations"),
                                      QStringLiteral("label-ranges"),      QStringLiteral("forms"),
                                      QStringLiteral("soft-page-break")};
    return names.contains(localName.toString());
}

// content.xml of the model, copied token by token with its own prefixes and
// declarations; our styles join its automatic styles and our paragraphs open
// its body.
bool rebuildContent(const QByteArray &in, const QList<ContractDocument::Paragraph> &paragraphs, QByteArray *out, QString *error)
{
    // One TextStyles serves both the styles and the spans, so each span's style name matches a
    // style that is written.
    const TextStyles styles(paragraphs);
    QXmlStreamReader r(in);
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    // depth counts the open elements before the current token; the root element starts at 0.
    int depth = 0;
    // Set after office:text is pushed, so it equals the depth at which office:text's children
    // start and end.
    int textDepth = -1;   // depth of office:text's children while inside it
    bool stylesWritten = false, paragraphsWritten = false;
    auto ourStyles = [&] {
        writeStyles(w, styles);
        stylesWritten = true;
    };
    auto ourParagraphs = [&] {
        writeParagraphs(w, paragraphs, styles);
        paragraphsWritten = true;
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument: w.writeStartDocument(); break;
        case QXmlStreamReader::EndDocument: w.writeEndDocument(); break;
        case QXmlStreamReader::StartElement: {
            const bool office = r.namespaceUri() == kOffice;
            // A model with no automatic-styles before office:body gets one, holding our styles,
            // right before the body.
            if (depth == 1 && office && r.name() == u"body" && !stylesWritten) {
                w.writeStartElement(QStringLiteral("office:automatic-styles"));
                ourStyles();
                w.writeEndElement();
            }
            // Our paragraphs go before the first child of office:text that is not a declaration,
            // so any paragraphs the model has follow ours.
            if (depth == textDepth && !paragraphsWritten && !isTextDeclaration(r.name())) ourParagraphs();
            // The element keeps the model's own prefix; its namespace declarations are copied
            // below as plain xmlns attributes, so those prefixes stay bound.
            w.writeStartElement(r.qualifiedName().toString());
            QStringList declared;
            for (const auto &ns : r.namespaceDeclarations()) {
                const QString prefix = ns.prefix().toString();
                declared << prefix;
                w.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
                                 ns.namespaceUri().toString());
            }
            // On the root, our four prefixes are declared too, unless the model already declares a
            // prefix by that name.
            if (depth == 0)
                for (const auto &[prefix, uri] : ourNamespaces())
                    if (!declared.contains(prefix)) w.writeAttribute(QStringLiteral("xmlns:") + prefix, uri);
            for (const auto &a : r.attributes()) w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            ++depth;
            // Only the first office:text sets textDepth.
            if (office && r.name() == u"text" && textDepth < 0) textDepth = depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            // When office:text holds only declarations, or nothing, our paragraphs are written at
            // its end.
            if (depth == textDepth && !paragraphsWritten) ourParagraphs();
            // The model's own automatic-styles closes at depth 2; our styles are appended after
            // its content.
            if (depth == 2 && r.namespaceUri() == kOffice && r.name() == u"automatic-styles" && !stylesWritten) ourStyles();
            w.writeEndElement();
            // Reset on leaving office:text; paragraphsWritten keeps the paragraphs from being
            // written a second time.
            if (depth == textDepth) textDepth = -1;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (r.isCDATA())
                w.writeCDATA(r.text().toString());
            else
                w.writeCharacters(r.text().toString());
            break;
        case QXmlStreamReader::Comment: w.writeComment(r.text().toString()); break;
        case QXmlStreamReader::ProcessingInstruction:
            w.writeProcessingInstruction(r.processingInstructionTarget().toString(), r.processingInstructionData().toString());
            break;
        case QXmlStreamReader::DTD: w.writeDTD(r.text().toString()); break;
        case QXmlStreamReader::EntityReference: w.writeEntityReference(r.name().toString()); break;
        default: break;
        }
    }
    // A content with no office:text never writes the paragraphs, and is reported as not being a
    // text document.
    if (r.hasError() || !paragraphsWritten) {
        if (error)
            *error = r.hasError() ? QStringLiteral("O conteúdo do modelo de contrato está danificado (%1).").arg(r.errorString())
                                  : QStringLiteral("O modelo de contrato não é um documento de texto.");
        return false;
    }
    return true;
}

// The archive is opened read-only, so on every exit it is discarded and nothing is written back.
struct ZipCloser {
    void operator()(zip_t *z) const
    {
        if (z) zip_discard(z);
    }
};

bool readEntries(const QString &path, QList<Entry> *entries, QString *error)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    const QString unreadable = QStringLiteral("Não foi possível ler o modelo de contrato %1.").arg(path);
    if (!archive) {
        if (error) *error = unreadable;
        return false;
    }
    // Every entry is read whole into memory; one entry without a name or size, or a short read,
    // fails the whole load.
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            if (error) *error = unreadable;
            return false;
        }
        Entry e{QString::fromUtf8(st.name), QByteArray()};
        // The buffer is sized from the stat, and the read must return exactly that many bytes.
        e.data.resize(qsizetype(st.size));
        zip_file_t *file = zip_fopen_index(archive.get(), zip_uint64_t(i), 0);
        const zip_int64_t got = file ? zip_fread(file, e.data.data(), st.size) : -1;
        if (file) zip_fclose(file);
        if (got != zip_int64_t(st.size)) {
            if (error) *error = unreadable;
            return false;
        }
        entries->append(e);
    }
    return true;
}

// Writes the archive under a temporary name beside the target, then renames
// it over the target. "mimetype" goes first and uncompressed.
bool writeEntries(const QString &target, const QList<Entry> &entries, QString *error)
{
    const QString failed = QStringLiteral("Não foi possível gravar o contrato %1.").arg(target);
    QString temporary;
    {
        // The temporary file only reserves a unique name in the target's directory; with
        // auto-remove off it is still there when the scope ends, and libzip truncates it below.
        QTemporaryFile reserve(target + QStringLiteral(".XXXXXX.tmp"));
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            if (error) *error = failed;
            return false;
        }
        temporary = reserve.fileName();
    }
    auto fail = [&] {
        QFile::remove(temporary);
        if (error) *error = failed;
        return false;
    };
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return fail();
    // The pointers point into entries, which outlives the archive. OpenDocument readers expect
    // "mimetype" as the first entry, stored uncompressed.
    QList<const Entry *> ordered;
    for (const Entry &e : entries)
        if (e.name == QLatin1String("mimetype")) ordered.prepend(&e);
        else ordered.append(&e);
    for (const Entry *e : ordered) {
        const QByteArray name = e->name.toUtf8();
        zip_int64_t index;
        if (e->name.endsWith(QLatin1Char('/'))) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The buffer is not owned by libzip (freep 0), so entries must stay alive until
            // zip_close reads the data; it does, being the caller's argument.
            zip_source_t *source = zip_source_buffer(archive, e->data.constData(), zip_uint64_t(e->data.size()), 0);
            index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            // A source that was never added still belongs to us and is freed here.
            if (index < 0 && source) zip_source_free(source);
            if (index >= 0)
                zip_set_file_compression(archive, zip_uint64_t(index),
                                         e->name == QLatin1String("mimetype") ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        }
        if (index < 0) {
            zip_discard(archive);
            return fail();
        }
    }
    // zip_close is where the data is actually compressed and written; on failure the handle is
    // discarded and the temporary file removed.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return fail();
    }
    // The target is replaced only after a complete archive exists, so a failed write leaves the
    // old target as it was.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) return fail();
    return true;
}

// Lists the root and the two XML entries that writeLetterhead writes; version 1.2 matches the
// office:version of writeRootNamespaces.
QByteArray manifestXml()
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("manifest:manifest"));
    w.writeAttribute(QStringLiteral("xmlns:manifest"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"));
    w.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
    const QList<QPair<QString, QString>> files = {{QStringLiteral("/"), kMimeType},
                                                  {QStringLiteral("content.xml"), QStringLiteral("text/xml")},
                                                  {QStringLiteral("styles.xml"), QStringLiteral("text/xml")}};
    for (const auto &[path, type] : files) {
        w.writeEmptyElement(QStringLiteral("manifest:file-entry"));
        w.writeAttribute(QStringLiteral("manifest:full-path"), path);
        if (path == QLatin1String("/")) w.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
        w.writeAttribute(QStringLiteral("manifest:media-type"), type);
    }
    w.writeEndDocument();
    return out;
}

// Declares all four prefixes on the root, since both generated documents use every one of them.
void writeRootNamespaces(QXmlStreamWriter &w)
{
    for (const auto &[prefix, uri] : ourNamespaces()) w.writeAttribute(QStringLiteral("xmlns:") + prefix, uri);
    w.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
}

// A4 page, Arial 11 by default, the header lines centred.
QByteArray letterheadStyles(const QStringList &headerLines)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("office:document-styles"));
    writeRootNamespaces(w);
    w.writeStartElement(QStringLiteral("office:styles"));
    w.writeStartElement(QStringLiteral("style:default-style"));
    w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    w.writeEmptyElement(QStringLiteral("style:text-properties"));
    w.writeAttribute(QStringLiteral("fo:font-family"), QStringLiteral("Arial"));
    w.writeAttribute(QStringLiteral("fo:font-size"), QStringLiteral("11pt"));
    w.writeEndElement();
    // Standard is the base style; Header inherits from it and centres its text.
    w.writeEmptyElement(QStringLiteral("style:style"));
    w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Standard"));
    w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    w.writeAttribute(QStringLiteral("style:class"), QStringLiteral("text"));
    w.writeStartElement(QStringLiteral("style:style"));
    w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Header"));
    w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    w.writeAttribute(QStringLiteral("style:parent-style-name"), QStringLiteral("Standard"));
    w.writeAttribute(QStringLiteral("style:class"), QStringLiteral("extra"));
    w.writeEmptyElement(QStringLiteral("style:paragraph-properties"));
    w.writeAttribute(QStringLiteral("fo:text-align"), QStringLiteral("center"));
    w.writeEndElement();
    w.writeEndElement();   // office:styles

    // The page layout pm1 is what the master page Standard refers to below.
    w.writeStartElement(QStringLiteral("office:automatic-styles"));
    w.writeStartElement(QStringLiteral("style:page-layout"));
    w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("pm1"));
    w.writeEmptyElement(QStringLiteral("style:page-layout-properties"));
    w.writeAttribute(QStringLiteral("fo:page-width"), QStringLiteral("21cm"));
    w.writeAttribute(QStringLiteral("fo:page-height"), QStringLiteral("29.7cm"));
    w.writeAttribute(QStringLiteral("style:print-orientation"), QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("fo:margin-top"), QStringLiteral("1.2cm"));
    w.writeAttribute(QStringLiteral("fo:margin-bottom"), QStringLiteral("1.5cm"));
    w.writeAttribute(QStringLiteral("fo:margin-left"), QStringLiteral("2.5cm"));
    w.writeAttribute(QStringLiteral("fo:margin-right"), QStringLiteral("2cm"));
    w.writeStartElement(QStringLiteral("style:header-style"));
    w.writeEmptyElement(QStringLiteral("style:header-footer-properties"));
    w.writeAttribute(QStringLiteral("fo:min-height"), QStringLiteral("0cm"));
    w.writeAttribute(QStringLiteral("fo:margin-bottom"), QStringLiteral("0.8cm"));
    w.writeEndElement();
    w.writeEndElement();   // page-layout
    // The style of the header's first line: Header, plus 14pt bold.
    w.writeStartElement(QStringLiteral("style:style"));
    w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("ZolHeaderName"));
    w.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    w.writeAttribute(QStringLiteral("style:parent-style-name"), QStringLiteral("Header"));
    w.writeEmptyElement(QStringLiteral("style:text-properties"));
    w.writeAttribute(QStringLiteral("fo:font-size"), QStringLiteral("14pt"));
    w.writeAttribute(QStringLiteral("fo:font-weight"), QStringLiteral("bold"));
    w.writeEndElement();
    w.writeEndElement();   // office:automatic-styles

    w.writeStartElement(QStringLiteral("office:master-styles"));
    w.writeStartElement(QStringLiteral("style:master-page"));
    w.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Standard"));
    w.writeAttribute(QStringLiteral("style:page-layout-name"), QStringLiteral("pm1"));
    w.writeStartElement(QStringLiteral("style:header"));
    // With no header lines the header element is written empty.
    for (int i = 0; i < headerLines.size(); ++i) {
        // the first line (the store's name) in its own style
        w.writeStartElement(QStringLiteral("text:p"));
        w.writeAttribute(QStringLiteral("text:style-name"), i == 0 ? QStringLiteral("ZolHeaderName") : QStringLiteral("Header"));
        w.writeCharacters(headerLines[i]);
        w.writeEndElement();
    }
    // Closes header, master-page and master-styles; writeEndDocument closes the root.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// A minimal content for rebuildContent: our styles fill the empty automatic-styles, and our
// paragraphs go before the one empty Standard paragraph, which remains at the end.
QByteArray emptyContent()
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("office:document-content"));
    writeRootNamespaces(w);
    w.writeEmptyElement(QStringLiteral("office:automatic-styles"));
    w.writeStartElement(QStringLiteral("office:body"));
    w.writeStartElement(QStringLiteral("office:text"));
    w.writeEmptyElement(QStringLiteral("text:p"));
    w.writeAttribute(QStringLiteral("text:style-name"), QStringLiteral("Standard"));
    // writeEndDocument closes office:text, office:body and the root.
    w.writeEndDocument();
    return out;
}

} // namespace

// The runs are joined with nothing between them.
QString ContractDocument::Paragraph::text() const
{
    QString t;
    for (const Run &r : runs) t += r.text;
    return t;
}

// Creates the first paragraph on demand, so after any call paragraphs_ holds at least one
// paragraph.
ContractDocument::Paragraph &ContractDocument::current()
{
    if (paragraphs_.isEmpty()) paragraphs_.append(Paragraph{});
    return paragraphs_.last();
}

// Appends to the last paragraph using the current font, size and weight, merging with its last run
// when all three match. insert("ab\r\ncd") gives the paragraph "ab", then a new paragraph "cd"
// with the same alignment.
void ContractDocument::insert(const QString &text)
{
    QString pending;
    auto flush = [&] {
        if (pending.isEmpty()) return;
        Paragraph &p = current();
        if (!p.runs.isEmpty() && p.runs.last().font == font_ && p.runs.last().size == size_ && p.runs.last().bold == bold_)
            p.runs.last().text += pending;
        else
            p.runs.append(Run{pending, font_, size_, bold_});
        pending.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            flush();
            // CRLF counts as a single break; a lone CR or a lone LF is also a break.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            const Align align = current().align;
            // The new paragraph takes the alignment of the one just ended and starts without runs;
            // a trailing break leaves it empty, and writeParagraphs then skips it.
            paragraphs_.append(Paragraph{align, {}});
        } else {
            pending.append(c);
        }
    }
    flush();
}

// Every entry named content.xml is rebuilt and all others are kept byte for byte; writeEntries
// then moves "mimetype" first.
bool ContractDocument::writeOdt(const QString &model, const QString &target, QString *error) const
{
    QList<Entry> entries;
    if (!readEntries(model, &entries, error)) return false;
    bool found = false;
    for (Entry &e : entries) {
        if (e.name != QLatin1String("content.xml")) continue;
        QByteArray rebuilt;
        if (!rebuildContent(e.data, paragraphs_, &rebuilt, error)) return false;
        e.data = rebuilt;
        found = true;
    }
    if (!found) {
        if (error) *error = QStringLiteral("O modelo de contrato %1 não é um documento de texto.").arg(model);
        return false;
    }
    return writeEntries(target, entries, error);
}

// No model is read: all four entries are generated, and the header lines go into the page header
// of styles.xml.
bool ContractDocument::writeLetterhead(const QString &target, const QStringList &headerLines, QString *error) const
{
    QByteArray content;
    if (!rebuildContent(emptyContent(), paragraphs_, &content, error)) return false;
    return writeEntries(target,
                        {{QStringLiteral("mimetype"), kMimeType.toLatin1()},
                         {QStringLiteral("content.xml"), content},
                         {QStringLiteral("styles.xml"), letterheadStyles(headerLines)},
                         {QStringLiteral("META-INF/manifest.xml"), manifestXml()}},
                        error);
}

} // namespace zol::settlement
