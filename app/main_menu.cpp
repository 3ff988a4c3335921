/*
 * Builds the fixed 48-entry main menu tree once and answers questions about it: which entries are
 * folders, which a user's permission string allows and whether "Acessar" applies. It also picks
 * the greeting for the hour. It reads the day's four alerts, two from the store database and two
 * from the registry, and turns them into the notice title and lines.
 */
#include "app/main_menu.h"

#include "ui/app_context.h"

namespace zol::app {

using data::Query;
using data::Transaction;

const QList<MenuEntry> &menuEntries()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QList<MenuEntry> entries = [] {
        const char *captions[48] = {
            "Assistente de Vendas", "Cadastros", "Banco", "Carimbo", "Cliente", "Empresa", "Funcinário", "Possessor",
            "Veículo", "Configurações", "CFOP", "Contratos", "Contabil", "e-mail", "Estoque Contabil", "Gerar Arquivos",
            "Implantar NF-e", "Inutilizar NF-e", "Nota Fiscal", "Todas as NF-e", "Visualizar DANFE", "Financeiro",
            "Comissões", "Contas a Pagar", "Contas a Receber", "Controle de Cheques", "Fechamento",
            "Pesquisa Contas a Pagar", "Promissórias", "Zuzodo", "Financiamentos", "ILA", "Midia", "Aniversariantes",
            "Apontamentos", "Origem do Cliente", "Relacionamento", "Última Compra", "Movimento", "Alerta", "Contato",
            "Fichário", "Pedido", "Simulador de Imposto", "Vendedor", "Lista de Veículos", "Sobre", "Sair"};
        const int folders[] = {1, 9, 12, 21, 29, 32, 38, 44};
        const int tops[] = {0, 1, 9, 12, 21, 29, 32, 38, 44, 46, 47};
        QList<MenuEntry> list;
        int parent = -1;
        // Entries are walked in index order. A top-level index sets parent to itself when it is
        // also a folder, or to -1 otherwise, and each later non-top index takes that parent. So 2
        // "Banco" gets 1 "Cadastros" and 45 "Lista de Veículos" gets 44 "Vendedor". A child must
        // therefore sit right after its folder's run.
        for (int i = 0; i < 48; ++i) {
            const bool top = std::find(std::begin(tops), std::end(tops), i) != std::end(tops);
            if (top) parent = std::find(std::begin(folders), std::end(folders), i) != std::end(folders) ? i : -1;
            list.append(MenuEntry{i, QString::fromUtf8(captions[i]), top ? -1 : parent});
        }
        return list;
    }();
    return entries;
}

bool menuHasChildren(int index)
{
    // Linear scan of all entries. Index -1 matches every top-level entry, so it gives true.
    for (const MenuEntry &e : menuEntries())
        if (e.parent == index) return true;
    return false;
}

bool menuAllows(const QString &permissionMask, int index)
{
    // Example: mask "101" denies index 1 and allows 0 and 2. It also allows index 5, because the
    // mask has only 3 characters.
    if (permissionMask.size() < index + 1) return true;
    return permissionMask.at(index) == u'1';
}

bool acessarEnabled(const QString &permissionMask, int index)
{
    // Folders never get "Acessar". This check runs before the mask, so a folder's own bit is never
    // consulted.
    if (index < 0 || menuHasChildren(index)) return false;
    return menuAllows(permissionMask, index);
}

QString greeting(const QTime &time)
{
    const int hour = time.hour();
    // Whole hours only: 12:59 is still "bom dia" and 18:59 still "boa tarde"; 19:00 starts "boa
    // noite".
    if (hour < 7) return QStringLiteral("boa madrugada.");
    if (hour <= 12) return QStringLiteral("bom dia.");
    if (hour <= 18) return QStringLiteral("boa tarde.");
    return QStringLiteral("boa noite.");
}

namespace {
// True when the bound query returns at least one row. Only the first row is fetched, then the
// transaction is committed.
bool anyRow(data::Database *db, const QString &sql, const QVariantMap &binds)
{
    if (!db) return false;
    try {
        Transaction t(*db);
        Query q(t, sql, QStringLiteral("avisos"));
        for (auto it = binds.begin(); it != binds.end(); ++it) q.bind(it.key(), it.value());
        q.exec();
        const bool found = q.next();
        t.commit();
        return found;
    } catch (const data::DbError &) {
        return false;
    }
}
} // namespace

Alerts computeAlerts(ui::AppContext &ctx)
{
    // The context's clock, when set, decides "today" for the two date-bound queries.
    const QDate today = ctx.clock ? ctx.clock->today() : QDate::currentDate();
    Alerts a;
    // Receipts and documents come from the store database, appointments and payables from the
    // registry; each query runs in its own transaction.
    a.receipts = anyRow(ctx.store.get(), QStringLiteral("select * from RECIBO where TRC_ALERTA = :alerta"),
                        {{QStringLiteral("alerta"), QStringLiteral("T")}});
    a.documents = anyRow(ctx.store.get(), QStringLiteral("select * from HISTORICO_DOC where THD_ALERTA_DOC = :alertadoc"),
                         {{QStringLiteral("alertadoc"), QStringLiteral("T")}});
    a.appointments = anyRow(ctx.registry.get(),
                            QStringLiteral("SELECT * FROM Agenda_Compromisso WHERE tag_funcionario = :tag_funcionario AND "
                                           "tag_empresa = :tag_empresa AND tag_data = :tag_data"),
                            {{QStringLiteral("tag_funcionario"), ctx.session.userName},
                             {QStringLiteral("tag_empresa"), ctx.session.companyCnpj},
                             {QStringLiteral("tag_data"), today}});
    a.payables = anyRow(ctx.registry.get(),
                        QStringLiteral("SELECT * FROM Contas_Pagar_Pgto WHERE cpp_data_vencimento = :cpp_data_vencimento AND "
                                       "cpp_cnpj_empresa = :cpp_cnpj_empresa"),
                        {{QStringLiteral("cpp_data_vencimento"), today},
                         {QStringLiteral("cpp_cnpj_empresa"), ctx.session.companyCnpj}});
    return a;
}

QString noticeTitle(const Alerts &a)
{
    return a.any() ? QStringLiteral("Tenho alguns avisos para você!") : QString();
}

QStringList noticeLines(const Alerts &a)
{
    if (!a.any()) return {};
    // The list always has four items when any alert is on, in the order documents, receipts,
    // appointments, payables, with an empty string in place of each alert that is off.
    return {a.documents ? QStringLiteral("- Ha pendência(s) de documento(s). ") : QString(),
            a.receipts ? QStringLiteral("- Ha pendência(s) de recibo(s). ") : QString(),
            a.appointments ? QStringLiteral("- Você tem compromissos agendados para hoje.") : QString(),
            a.payables ? QStringLiteral("- Confira contas a pagar, tem contas vencendo hoje.") : QString()};
}

} // namespace zol::app
