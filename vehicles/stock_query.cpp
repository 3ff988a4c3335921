/*
 * Builds the statement of a ficha list from a fixed joined select, the stored conditions joined
 * with "and", and an ORDER BY taken only from a fixed header-to-column table. Values reach the
 * database as named binds, which addAnyOf creates alongside its condition.
 */
#include "vehicles/stock_query.h"

namespace zol::vehicles {

const QList<QPair<QString, QString>> &StockQuery::orderColumns()
{
    // Each pair maps a list header to its ORDER BY text; Marca sorts by make and then by model.
    static const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("Ficha"), QStringLiteral("TFA_ID")},
        {QStringLiteral("Placa"), QStringLiteral("TFA_PLACA")},
        {QStringLiteral("Marca"), QStringLiteral("TAT_MARCA, TAT_MODELO")},
        {QStringLiteral("Modelo"), QStringLiteral("TAT_MODELO")},
        {QStringLiteral("Ano F"), QStringLiteral("TAT_ANO_FABRICACAO")},
        {QStringLiteral("Ano M"), QStringLiteral("TAT_ANO_MODELO")},
        {QStringLiteral("Cor"), QStringLiteral("TAT_COR")},
        {QStringLiteral("Valor"), QStringLiteral("TAT_PRECO")},
        {QStringLiteral("Grupo"), QStringLiteral("TFA_GRUPO")},
        {QStringLiteral("Possessor"), QStringLiteral("TFA_TUTOR")},
        {QStringLiteral("Data Entrada"), QStringLiteral("TFA_DATA_COMPRA")},
    };
    return columns;
}

bool StockQuery::isSortable(const QString &header)
{
    for (const auto &c : orderColumns())
        if (c.first == header) return true;
    return false;
}

QString StockQuery::baseSelect()
{
    // The left joins keep fichas that have no matching AUTOMOVEL or EMPRESA row, with the joined
    // columns null.
    return QStringLiteral(
        "select F.*, A.TAT_PLACA, A.TAT_MARCA, A.TAT_MODELO, A.TAT_ANO_FABRICACAO, A.TAT_ANO_MODELO, A.TAT_COR, "
        "A.TAT_COMBUSTIVEL, A.TAT_CHASSI, A.TAT_RENAVAN, A.TAT_NCM, A.TAT_CAMBIO, A.TAT_PRECO, A.TAT_MENSAGEM, "
        "A.TAT_DESC_ACES_NET, A.TAT_DESC_ACESSORIO, E.TEP_RAZAOSOCIAL, E.TEP_APELIDO, E.TEP_FRASE, TEP_NOME_FANTASIA "
        "from FICHA_AUTOMOVEL F left join AUTOMOVEL A on (F.TFA_PLACA = A.TAT_PLACA) left join EMPRESA E on "
        "(F.TFA_COD_EMPRESA = E.TEP_ID) ");
}

QString StockQuery::sql() const
{
    QString s = baseSelect();
    if (!conditions.isEmpty()) s += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    for (const auto &c : orderColumns()) {
        // An empty or unknown orderKey matches no pair, so the statement gets no ORDER BY.
        if (c.first == orderKey) {
            s += QStringLiteral(" ORDER BY ") + c.second;
            break;
        }
    }
    return s;
}

void StockQuery::addAnyOf(const QString &column, const QString &paramPrefix, const QStringList &values)
{
    if (values.isEmpty()) return;
    QStringList parts;
    // Prefix "cor" with values AZUL and PRETO gives "(TAT_COR = :cor0 or TAT_COR = :cor1)" and
    // binds cor0 and cor1; each call needs its own prefix, since insert replaces a bind of the
    // same name.
    for (int i = 0; i < values.size(); ++i) {
        const QString p = paramPrefix + QString::number(i);
        parts << column + QStringLiteral(" = :") + p;
        binds.insert(p, values[i]);
    }
    conditions << u'(' + parts.join(QStringLiteral(" or ")) + u')';
}

} // namespace zol::vehicles
