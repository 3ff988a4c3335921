/*
 * Hands out values from the database's sequence generators, accepting only names from a fixed list
 * because the name is pasted into the statement text. A name is trimmed and upper-cased before the
 * list check, so " ficha_automovel_tfa_id_gen " passes. The Database overload runs the Transaction
 * overload in a transaction of its own and commits it. nextFichaNumber adds a range check on top
 * of that.
 */
#include "data/generators.h"

#include "data/database.h"

namespace zol::data {

const QStringList &knownGenerators()
{
    static const QStringList names = {
        QStringLiteral("FICHA_AUTOMOVEL_TFA_ID_GEN"),
        QStringLiteral("FORMA_RECEBIMENTO_TFR_ID_GEN"),
        QStringLiteral("FORMA_PAGTO_TFP_ID_GEN"),
        QStringLiteral("DESPESA_AUTO_TDP_ID_GEN"),
        QStringLiteral("HISTORICO_DOC_THD_ID_GEN"),
        QStringLiteral("RECIBO_TRC_ID_GEN"),
        QStringLiteral("FUNCIONARIO_TFC_ID_GEN"),
        QStringLiteral("COMISSAO_TCM_ID_GEN"),
        QStringLiteral("NOTA_FISCAL_TNF_ID_GEN"),
        QStringLiteral("BALANCO_NOTA_FISCAL_TBN_ID_GEN"),
        QStringLiteral("CONTRATO_TBC_ID_GEN"),
        QStringLiteral("CONTRATO_ARTIGO_TAC_ID_GEN"),
        QStringLiteral("DETALHES_CONTRATO_TDC_ID_GEN"),
        QStringLiteral("CONF_IMPRESSAO_NF_ID_GEN"),
        QStringLiteral("TRANSLADO_ID_GEN"),
        QStringLiteral("EMPRESA_TEP_ID_GEN"),
        QStringLiteral("BAIEIRO_TBA_ID_GEN"),
        QStringLiteral("RETORNO_BANCO_TRB_ID_GEN"),
        QStringLiteral("CARIMBO_CRB_ID_GEN"),
    };
    return names;
}

bool isKnownGenerator(const QString &name)
{
    return knownGenerators().contains(name.trimmed().toUpper());
}

qint64 nextGeneratorValue(Transaction &t, const QString &generatorName)
{
    const QString name = generatorName.trimmed().toUpper();
    if (!isKnownGenerator(name))
        throw DbError(DbError::Kind::Usage, QStringLiteral("gerador desconhecido: %1").arg(generatorName),
                      QStringLiteral("nextGeneratorValue"));
    // The checked, normalised name is spliced into the text instead of bound, since an identifier
    // cannot be a parameter. GEN_ID with an increment of 1 advances the generator and returns the
    // new value.
    Query q(t, QStringLiteral("select GEN_ID(%1, 1) as novo_id from RDB$DATABASE").arg(name),
            QStringLiteral("nextGeneratorValue ") + name);
    q.exec();
    // When the select yields no row, 1 is returned in place of a generator value.
    return q.next() ? q.integer(QStringLiteral("novo_id")) : 1;
}

qint64 nextGeneratorValue(Database &db, const QString &generatorName)
{
    Transaction t(db);
    const qint64 value = nextGeneratorValue(t, generatorName);
    t.commit();
    return value;
}

qint64 nextFichaNumber(Database &db)
{
    const qint64 number = nextGeneratorValue(db, QStringLiteral("FICHA_AUTOMOVEL_TFA_ID_GEN"));
    // Values above 32767 or below 1 are refused: 32768 throws, while 32767 is returned. The
    // generator's transaction has already committed by then, so each refused call still uses up a
    // value.
    if (number > kLastFichaNumber || number < 1)
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("Limite de fichas atingido: o número da ficha não pode passar de 32767. "
                                     "Informe o suporte ZOL."),
                      QStringLiteral("nova ficha"));
    return number;
}

} // namespace zol::data
