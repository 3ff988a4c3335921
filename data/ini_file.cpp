/*
 * Parses INI text into one flat hash keyed by the upper-cased section and key joined with a
 * newline, so lookups ignore case and surrounding blanks. load reads the whole file and hands it
 * to parse, which clears earlier values first. contains and value rebuild the same composite key.
 */
#include "data/ini_file.h"

#include "common/text_codec.h"

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

namespace zol::data {

namespace {
QString keyOf(const QString &section, const QString &key)
{
    return section.trimmed().toUpper() + u'\n' + key.trimmed().toUpper();
}
// "value   ; remark": a ";" that follows a blank starts a remark, as people
// write them in examples; a ";" inside a value (a password "a;b") stays.
QStringView withoutInlineComment(QStringView value)
{
    // The loop starts at 1, so a value that begins with ';' is kept whole. "C:\x ;note" is cut to
    // "C:\x " and trimmed later, while "a;b" stays as it is.
    for (qsizetype i = 1; i < value.size(); ++i)
        if (value[i] == u';' && value[i - 1].isSpace()) return value.left(i);
    return value;
}
} // namespace

bool IniFile::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    parse(f.readAll());
    return f.error() == QFile::NoError;
}

void IniFile::parse(const QByteArray &content)
{
    values_.clear();
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Text that is not valid UTF-8 is decoded again as Windows-1252 as a whole, so one bad byte
    // switches the decoding of the entire file.
    if (utf8.hasError()) text = fromWindows1252(bytes);

    QString section;
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // A header without ']' takes the rest of the line as its name.
            section = (end < 0 ? line.mid(1) : line.mid(1, end - 1)).trimmed().toString();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines with no '=', or with '=' in first place (no key), are skipped.
        if (eq <= 0) continue;
        const QString k = keyOf(section, line.left(eq).toString());
        // When a key repeats within its section, the first value is kept and later ones are
        // ignored.
        if (!values_.contains(k)) values_.insert(k, withoutInlineComment(line.mid(eq + 1)).trimmed().toString());
    }
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return values_.contains(keyOf(section, key));
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    return values_.value(keyOf(section, key), defaultValue);
}

} // namespace zol::data
