#pragma once
// A small row editor for registers: the rows of a select held in the window,
// a current row shown in bound boxes, and insert / edit / cancel / save /
// delete. Save checks the boxes (required columns, numbers, dates; text is
// limited to the column's width as typed) and applies the pending changes
// in one transaction; a failure writes nothing and keeps the edit open.
//
//     RecordEditor editor(ctx, *ctx.store, "CFOP", {"TNO_CFOP"},
//                         "select * from CFOP order by TNO_CFOP");
//     editor.bindEdit(edtCfop, "TNO_CFOP", "CFOP", RecordEditor::Integer, true);
//     editor.load();

#include <QtCore/QObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zol::data {
class Database;
class Transaction;
}

namespace zol::ui {

struct AppContext;

class RecordEditor : public QObject {
    Q_OBJECT
public:
    enum Type { Text, Integer, Number, Date };
    enum class State { Browse, Edit, Insert };

    // One change that Save applies: an insert (no original key), an update
    // or a delete (by the original key).
    struct Change {
        enum Kind { Insert, Update, Delete } kind;
        QVariantMap original;   // key columns as loaded (update, delete)
        QVariantMap values;     // every bound column (insert, update)
    };
    // A check run in the save's transaction before each change; a message
    // refuses the whole save.
    using Check = std::function<std::optional<QString>(data::Transaction &, const Change &)>;

    RecordEditor(AppContext &ctx, data::Database &db, QString table, QStringList keyColumns, QString select,
                 QObject *parent = nullptr);

    // Binds a box to a column: text boxes get the column's width.
    void bindEdit(QLineEdit *edit, const QString &column, const QString &label, Type type = Text, bool required = false);
    // A column edited by other means (a flag toggled by double-click): its
    // value is read and written through the two functions.
    void bindValue(const QString &column, const QString &label, std::function<QString()> get,
                   std::function<void(const QString &)> set, Type type = Text, bool required = false);
    void setCheck(Check check) { check_ = std::move(check); }

    // Runs the select again; keeps the current row by its key when it is
    // still there (or goes to `key` when given).
    void load(const QVariantMap &key = {});

    int rowCount() const { return int(rows_.size()); }
    int current() const { return current_; }
    QVariant value(const QString &column) const;            // of the current row
    QVariant value(int row, const QString &column) const;
    void setCurrent(int row);
    void first() { setCurrent(0); }
    void prior() { setCurrent(current_ - 1); }
    void next() { setCurrent(current_ + 1); }
    void last() { setCurrent(rowCount() - 1); }
    // Moves to the row whose column holds the value; false when none does.
    bool locate(const QString &column, const QVariant &value);

    State state() const { return state_; }
    void insert();   // empty boxes, State::Insert
    void edit();     // State::Edit on the current row
    void cancel();   // back to the current row's values
    // Checks the boxes and applies the insert or update in one transaction;
    // false (with its message shown, focus on the box) writes nothing.
    bool save();
    // Deletes the current row at once (one transaction); false when refused
    // or when the database failed (its message shown).
    bool remove();

signals:
    void currentChanged(int row);
    void stateChanged(State state);

private:
    struct Field {
        QString column;
        QString label;
        Type type;
        bool required;
        QWidget *widget;
        std::function<QString()> get;
        std::function<void(const QString &)> set;
    };
    void show();
    std::optional<QVariantMap> readBoxes();
    bool apply(const QList<Change> &changes);
    QVariantMap keyOf(const QVariantMap &row) const;
    void setState(State s);

    AppContext &ctx_;
    data::Database &db_;
    QString table_;
    QStringList keys_;
    QString select_;
    QList<Field> fields_;
    QList<QVariantMap> rows_;
    int current_ = -1;
    State state_ = State::Browse;
    Check check_;
};

// The register's navigator: "|<", "<", ">", ">|" (sbPrimeiro, sbAnterior,
// sbProximo, sbUltimo) moving the editor's current row, added to `into`.
QList<QPushButton *> addNavigator(QBoxLayout *into, QWidget *parent, RecordEditor *editor);

// The text a box shows for a stored value: dates "dd/mm/yyyy", numbers with
// a decimal comma.
QString recordText(const QVariant &value, RecordEditor::Type type);

} // namespace zol::ui
