/*
 * Keeps the fixed list of EMPRESA columns copied into the session's company record, and formats
 * the program version with a point as decimal separator.
 */
#include "data/session_context.h"

#include <QtCore/QStringList>

namespace zol::data {

const QStringList &SessionContext::companyRecordColumns()
{
    static const QStringList columns = {
        QStringLiteral("TEP_CNPJ"),     QStringLiteral("TEP_RAZAOSOCIAL"), QStringLiteral("TEP_ENDERECO"),
        QStringLiteral("TEP_NUMERO"),   QStringLiteral("TEP_COMPLEMENTO"), QStringLiteral("TEP_BAIRRO"),
        QStringLiteral("TEP_CEP"),      QStringLiteral("TEP_CIDADE"),      QStringLiteral("TEP_UF"),
        QStringLiteral("TEP_IE"),       QStringLiteral("TEP_FONE1"),       QStringLiteral("TEP_FONE2"),
        QStringLiteral("TEP_EMAIL"),    QStringLiteral("TEP_SITE")};
    return columns;
}

// Format 'g' with 6 significant digits drops trailing zeros, so 1.50 gives "1.5" and 1.52 stays
// "1.52".
QString SessionContext::versionText() const
{
    // QString::number never uses the locale: 1.52 → "1.52"
    return QString::number(programVersion, 'g', 6);
}

} // namespace zol::data
