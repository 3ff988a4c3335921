#pragma once
// The possessor register (BAIEIRO): the people or firms that can hold a
// vehicle for the store; a ficha's TFA_TUTOR takes a possessor's name.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zol::data {
class Database;
}

namespace zol::vehicles {

struct Possessor {
    qint64 id = 0;   // 0: not yet posted
    QString name, street, district, complement, city, uf, cep, cpf, rg, phone1, phone2, phone3;
    QDate date;
};

// BAIEIRO.TBA_ID is a SMALLINT: past this no possessor can be added.
inline constexpr qint64 kLastPossessorId = 32767;

class PossessorRegister {
public:
    explicit PossessorRegister(data::Database &store) : store_(store) {}

    // Older stores: adds TBA_DATA and widens the phones to take mobiles
    // (eleven digits); silent when nothing is missing.
    void upgrade();

    // Every possessor, by code (the editor's list).
    QList<Possessor> all();
    // Possessors whose name contains the text (any characters, quotes and
    // wildcards included, are taken literally), by name.
    QList<Possessor> search(const QString &text);

    // Writes the possessor: a new one (id 0) gets the next code, otherwise
    // the row of that code is updated. Throws data::RowNotFound when that
    // row is gone and DbError past the last code; returns the code.
    qint64 save(const Possessor &p);
    void remove(qint64 id);

private:
    QList<Possessor> read(const QString &sql, const QString &what, const QString &pattern = {});
    data::Database &store_;
};

} // namespace zol::vehicles
