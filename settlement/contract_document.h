#pragma once
// A contract typed paragraph by paragraph, as a word processor takes it, and
// written into a copy of a letterhead OpenDocument text (.odt).
//
// The calls follow the word processor's rules: the alignment applies to the
// paragraph where the cursor is, and every new paragraph inherits it; font,
// size and bold apply to the text inserted next; "\r\n", "\r" and "\n" each
// start a new paragraph and "\t" is a tab.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zol::settlement {

class ContractDocument {
public:
    enum class Align { Left, Center, Justify };
    struct Run {
        QString text;
        QString font;
        int size = 11;
        bool bold = false;
        bool operator==(const Run &) const = default;
    };
    struct Paragraph {
        Align align = Align::Left;
        QList<Run> runs;
        QString text() const;
    };

    void font(const QString &family) { font_ = family; }
    void fontSize(int points) { size_ = points; }
    void centerPara() { current().align = Align::Center; }
    void justifyPara() { current().align = Align::Justify; }
    void leftPara() { current().align = Align::Left; }
    void bold(bool on) { bold_ = on; }
    void insert(const QString &text);

    // The paragraphs typed so far; the last one is where the cursor stands
    // (left out of the file when nothing was typed into it).
    const QList<Paragraph> &paragraphs() const { return paragraphs_; }

    // Copies every entry of the letterhead `model` into `target`, with our
    // paragraphs at the start of the model's body and the styles they need.
    // The file is written under a temporary name in the target's folder and
    // takes the target's name only when complete, so a failure leaves an
    // earlier file as it was. On failure returns false with the reason in
    // *error (Portuguese, for the user).
    bool writeOdt(const QString &model, const QString &target, QString *error = nullptr) const;

    // A new letterhead: an empty text document whose page header holds the
    // given lines, centred, the first one bold; then our paragraphs.
    bool writeLetterhead(const QString &target, const QStringList &headerLines, QString *error = nullptr) const;

private:
    Paragraph &current();
    QString bodyXml() const;   // our automatic styles' users, as text:p elements
    QList<Paragraph> paragraphs_;
    QString font_ = QStringLiteral("Arial");
    int size_ = 11;
    bool bold_ = false;
};

} // namespace zol::settlement
