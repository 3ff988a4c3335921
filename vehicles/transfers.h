#pragma once
// The transfer log of a ficha (TRANSLADO): dated lines about moving the
// vehicle, newest first.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

struct TransferLine {
    qint64 id = 0;
    QDate date;
    QString description;
    QString user;
};

class TransferLogic {
public:
    enum class Field { None, Date, Description };

    TransferLogic(ui::AppContext &ctx, qint64 ficha) : ctx_(ctx), ficha_(ficha) {}

    // Creates TRANSLADO in an older store; silent when it exists.
    void ensureTable();
    QList<TransferLine> list();
    // "Favor informar a data !" (empty or impossible date) and "Favor informar
    // a descrição !" in that order; false with the field to focus.
    bool save(const QString &dateText, const QString &description, Field *focus = nullptr);
    void remove(qint64 id);

private:
    ui::AppContext &ctx_;
    qint64 ficha_;
};

} // namespace zol::vehicles
