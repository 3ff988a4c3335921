/*
 * Keeps the rows of one select in memory and moves a current row through them, copying its values
 * into bound boxes as text and reading them back as typed values on save. load() fills rows_ and
 * picks the current row by key, and show() pushes values through each field's setter. save()
 * validates with readBoxes() and writes through apply(), which builds insert, update or delete
 * statements from the bound and key columns in one transaction. Column names are upper-cased
 * throughout so rows, keys and fields match whatever case the caller used.
 */
#include "ui/record_editor.h"

#include "common/key_filters.h"
#include "data/database.h"
#include "ui/app_context.h"
#include "ui/column_limits.h"
#include "ui/messages.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace zol::ui {

namespace {

// Fixed four decimals with trailing zeros and a bare point dropped, then a comma: 1.5 gives "1,5",
// 3.0 gives "3".
QString numberText(double v)
{
    QString t = QString::number(v, 'f', 4);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t.replace(u'.', u',');
}

} // namespace

QList<QPushButton *> addNavigator(QBoxLayout *into, QWidget *parent, RecordEditor *editor)
{
    const char *buttons[][2] = {{"sbPrimeiro", "|<"}, {"sbAnterior", "<"}, {"sbProximo", ">"}, {"sbUltimo", ">|"}};
    const QList<void (RecordEditor::*)()> moves{&RecordEditor::first, &RecordEditor::prior, &RecordEditor::next, &RecordEditor::last};
    QList<QPushButton *> out;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QLatin1String(buttons[i][1]), parent);
        b->setObjectName(QLatin1String(buttons[i][0]));
        // Kept out of autoDefault so pressing Enter in a dialog never triggers a navigation
        // button.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, editor, moves[i]);
        into->addWidget(b);
        out << b;
    }
    return out;
}

QString recordText(const QVariant &value, RecordEditor::Type type)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (type) {
    case RecordEditor::Date: {
        // A timestamp column shows only its date; an invalid date shows empty.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case RecordEditor::Number: return numberText(value.toDouble());
    case RecordEditor::Integer: return QString::number(value.toLongLong());
    case RecordEditor::Text: break;
    }
    return value.toString();
}

RecordEditor::RecordEditor(AppContext &ctx, data::Database &db, QString table, QStringList keyColumns, QString select,
                           QObject *parent)
    : QObject(parent), ctx_(ctx), db_(db), table_(std::move(table)), keys_(std::move(keyColumns)), select_(std::move(select))
{
    // Upper-cased to match the row keys load() builds and the fields' columns.
    for (QString &k : keys_) k = k.toUpper();
}

void RecordEditor::bindEdit(QLineEdit *edit, const QString &column, const QString &label, Type type, bool required)
{
    if (type == Text) limitToStoreColumn(edit, table_, column);
    else noTextColumn(edit);
    fields_.append({column.toUpper(), label, type, required, edit, [edit] { return edit->text(); },
                    [edit](const QString &t) { edit->setText(t); }});
}

void RecordEditor::bindValue(const QString &column, const QString &label, std::function<QString()> get,
                             std::function<void(const QString &)> set, Type type, bool required)
{
    fields_.append({column.toUpper(), label, type, required, nullptr, std::move(get), std::move(set)});
}

QVariantMap RecordEditor::keyOf(const QVariantMap &row) const
{
    QVariantMap key;
    for (const QString &k : keys_) key.insert(k, row.value(k));
    return key;
}

void RecordEditor::load(const QVariantMap &key)
{
    // An explicit key wins; otherwise the current row's key is remembered so a reload stays on the
    // same record.
    const QVariantMap keep = !key.isEmpty() ? key : (current_ >= 0 && current_ < rows_.size() ? keyOf(rows_[current_]) : QVariantMap());
    QList<QVariantMap> rows;
    {
        data::Transaction t(db_);
        data::Query q(t, select_, table_ + QStringLiteral(" do cadastro"));
        q.exec();
        while (q.next()) {
            QVariantMap row;
            for (int c = 0; c < q.columnCount(); ++c) row.insert(q.columnName(c).toUpper(), q.value(c));
            rows.append(row);
        }
        t.commit();
    }
    rows_ = rows;
    int at = rows_.isEmpty() ? -1 : 0;
    // With no match the first row is current (or -1 for no rows); the loop has no break, so with
    // duplicate keys the last match wins.
    if (!keep.isEmpty())
        for (int r = 0; r < rows_.size(); ++r)
            if (keyOf(rows_[r]) == keep) at = r;
    current_ = at;
    // Browse is set before show() so the boxes get the loaded values rather than being cleared as
    // in Insert.
    setState(State::Browse);
    show();
    emit currentChanged(current_);
}

QVariant RecordEditor::value(const QString &column) const { return value(current_, column); }

QVariant RecordEditor::value(int row, const QString &column) const
{
    if (row < 0 || row >= rows_.size()) return {};
    return rows_[row].value(column.toUpper());
}

void RecordEditor::setCurrent(int row)
{
    // Moves are ignored while editing or inserting, and the index is clamped: on 5 rows, next()
    // from row 4 stays at 4 and emits nothing.
    if (rows_.isEmpty() || state_ != State::Browse) return;
    row = std::clamp(row, 0, int(rows_.size()) - 1);
    if (row == current_) return;
    current_ = row;
    show();
    emit currentChanged(current_);
}

bool RecordEditor::locate(const QString &column, const QVariant &value)
{
    for (int r = 0; r < rows_.size(); ++r) {
        // Compared as strings, so an integer 5 matches the text "5".
        if (rows_[r].value(column.toUpper()).toString() == value.toString()) {
            setCurrent(r);
            return true;
        }
    }
    return false;
}

void RecordEditor::show()
{
    for (const Field &f : std::as_const(fields_))
        f.set(state_ == State::Insert ? QString() : recordText(value(f.column), f.type));
}

void RecordEditor::setState(State s)
{
    if (s == state_) return;
    state_ = s;
    emit stateChanged(s);
}

void RecordEditor::insert()
{
    setState(State::Insert);
    show();
}

void RecordEditor::edit()
{
    // Nothing to edit without a current row.
    if (current_ < 0) return;
    setState(State::Edit);
}

void RecordEditor::cancel()
{
    setState(State::Browse);
    show();
}

std::optional<QVariantMap> RecordEditor::readBoxes()
{
    QVariantMap values;
    for (const Field &f : std::as_const(fields_)) {
        // A box holding only spaces counts as empty, so a required field refuses it and an
        // optional one stores null.
        const QString text = f.get().trimmed();
        auto refuse = [&](const QString &message) {
            ctx_.messages->warning(message);
            if (f.widget) f.widget->setFocus();
            return std::nullopt;
        };
        if (text.isEmpty()) {
            if (f.required) return refuse(QStringLiteral("Campo \"") + f.label + QStringLiteral("\" deve ter um valor."));
            values.insert(f.column, QVariant());
            continue;
        }
        bool ok = true;
        switch (f.type) {
        // Text keeps the untrimmed value as typed.
        case Text: values.insert(f.column, f.get()); break;
        case Integer: values.insert(f.column, text.toLongLong(&ok)); break;
        case Number: {
            QString t = text;
            // With a comma the points are thousands separators: "1.234,56" becomes 1234.56;
            // without one, "1.5" is read as 1.5.
            if (t.contains(u',')) t = t.remove(u'.').replace(u',', u'.');
            values.insert(f.column, t.toDouble(&ok));
            break;
        }
        case Date: {
            const std::optional<QDate> d = zol::parseTypedDate(text);
            ok = d.has_value();
            if (ok) values.insert(f.column, *d);
            break;
        }
        }
        // The first bad box stops the check, so only one message appears and no later box is read.
        if (!ok) return refuse(QStringLiteral("Valor inválido no campo \"") + f.label + QStringLiteral("\" !"));
    }
    return values;
}

bool RecordEditor::apply(const QList<Change> &changes)
{
    try {
        data::Transaction t(db_);
        for (const Change &c : changes) {
            // The check sees the same transaction, so it can query rows before the change is
            // written; a refusal returns before commit().
            if (check_) {
                if (const std::optional<QString> refusal = check_(t, c)) {
                    ctx_.messages->warning(*refusal);
                    return false;
                }
            }
            QString sql;
            QStringList where;
            // Key columns are matched against their loaded values through old_ parameters, so an
            // update can also change the key.
            for (const QString &k : keys_) where << k + QStringLiteral(" = :old_") + k;
            if (c.kind == Change::Insert) {
                QStringList cols, params;
                for (auto it = c.values.begin(); it != c.values.end(); ++it) {
                    cols << it.key();
                    params << u':' + it.key();
                }
                sql = QStringLiteral("insert into ") + table_ + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                      QStringLiteral(") values (") + params.join(QStringLiteral(", ")) + u')';
            } else if (c.kind == Change::Update) {
                QStringList sets;
                for (auto it = c.values.begin(); it != c.values.end(); ++it) sets << it.key() + QStringLiteral(" = :") + it.key();
                sql = QStringLiteral("update ") + table_ + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) +
                      QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
            } else {
                sql = QStringLiteral("delete from ") + table_ + QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
            }
            // column names come from the bound fields and keys (the window's own
            // list), never from input; every value is a parameter
            data::Query q(t, sql, table_ + QStringLiteral(" do cadastro"));
            for (auto it = c.values.begin(); it != c.values.end(); ++it) {
                if (it.value().isNull()) q.bindNull(it.key());
                else q.bind(it.key(), it.value());
            }
            if (c.kind != Change::Insert)
                for (const QString &k : keys_) q.bind(QStringLiteral("old_") + k, c.original.value(k));
            q.exec();
            // An update or delete matching no row is raised as a DbError, so the catch below shows
            // its message and commit() is skipped.
            if (c.kind != Change::Insert && q.rowsAffected() == 0)
                throw data::DbError(data::DbError::Kind::Statement, QStringLiteral("O registro não foi encontrado, outro usuário pode tê-lo alterado ou excluído."),
                                    q.statementName());
        }
        t.commit();
        return true;
    } catch (const data::DbError &e) {
        ctx_.messages->error(e.text());
        return false;
    }
}

bool RecordEditor::save()
{
    if (state_ == State::Browse) return false;
    const std::optional<QVariantMap> values = readBoxes();
    if (!values) return false;
    Change c{state_ == State::Insert ? Change::Insert : Change::Update,
             state_ == State::Insert ? QVariantMap() : keyOf(rows_[current_]), *values};
    // A failed apply leaves the state as Edit or Insert, so the boxes keep what was typed.
    if (!apply({c})) return false;
    setState(State::Browse);
    // Reloads on the key built from the saved values, so an insert or a key change lands on the
    // saved row.
    load(keyOf(*values));
    return true;
}

bool RecordEditor::remove()
{
    if (current_ < 0 || state_ == State::Insert) return false;
    if (!apply({{Change::Delete, keyOf(rows_[current_]), {}}})) return false;
    const int at = current_;
    // Dropping the current row first makes load() start at row 0; setCurrent then returns to the
    // same index, or the last row when the deleted one was last: deleting row 4 of 5 lands on row
    // 3.
    current_ = -1;
    load();
    setCurrent(std::min(at, rowCount() - 1));
    return true;
}

} // namespace zol::ui
