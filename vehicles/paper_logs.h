#pragma once
// The document log (HISTORICO_DOC) and the receipt log (RECIBO) of a ficha:
// dated free-text lines about the vehicle's papers and its receipts, each of
// which can keep an alert on until someone edits the line and clears it.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

enum class PaperLogKind { Document, Receipt };

struct PaperLine {
    qint64 id = 0;
    int order = 0;   // THD_ORDEM (documents only)
    QDate date;
    QString text;
    bool alert = false;
    QString user;
};

// RECIBO.TRC_ID is a SMALLINT: past this no receipt line can be written.
inline constexpr qint64 kLastReceiptId = 32767;

class PaperLogLogic {
public:
    PaperLogLogic(ui::AppContext &ctx, PaperLogKind kind, qint64 ficha, const QString &plate)
        : ctx_(ctx), kind_(kind), ficha_(ficha), plate_(plate.trimmed())
    {
    }

    QList<PaperLine> list();
    // A new line (editingId 0: today, the session's login, order = lines
    // listed + 1) or the correction of a line's text and alert. An empty text
    // is refused with its message; false then, nothing written.
    bool save(qint64 editingId, const QString &text, bool alert, int linesListed);
    // Deletes the line without asking; no id: "Favor dar um click na linha a
    // ser deletada !".
    bool remove(qint64 id);

    PaperLogKind kind() const { return kind_; }

private:
    ui::AppContext &ctx_;
    PaperLogKind kind_;
    qint64 ficha_;
    QString plate_;
};

} // namespace zol::vehicles
