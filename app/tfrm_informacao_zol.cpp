/*
 * Shows a small window with the program's name, its version line and a fixed description of what
 * the system covers.
 */
#include "app/tfrm_informacao_zol.h"

#include "ui/app_context.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zol::app {

QString Tfrm_informacao_zol::versionLine(double version)
{
    // Two decimals with a comma as the decimal mark, so 1.5 becomes "Versão do ZOL: 1,50".
    return QStringLiteral("Versão do ZOL: ") + QString::number(version, 'f', 2).replace(u'.', u',');
}

Tfrm_informacao_zol::Tfrm_informacao_zol(ui::AppContext &ctx, QWidget *parent) : ui::Tfrm_modelo_simples_azul(parent)
{
    setObjectName(QStringLiteral("Tfrm_informacao_zol"));
    setTitle(QStringLiteral("ZOL - Informações sobre o sistema"));
    auto *layout = new QVBoxLayout(content());
    auto *title = new QLabel(QStringLiteral("ZOL System ERP"), content());
    title->setObjectName(QStringLiteral("lblNomeSistema"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // The version comes from the session, not from the build.
    auto *version = new QLabel(versionLine(ctx.session.programVersion), content());
    version->setObjectName(QStringLiteral("lblVersao"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    auto *about = new QLabel(
        QStringLiteral("Sistema de gestão para revendas de veículos usados: compra e venda de veículos com a ficha de cada "
                       "negócio, estoque, custos e despesas, recebimentos e contas a pagar, comissões e retornos de "
                       "financiamento, emissão de NF-e com DANFE e e-mail, arquivos fiscais para o fisco e o contador, "
                       "cadastro e relacionamento com clientes."),
        content());
    about->setObjectName(QStringLiteral("lblDescricao"));
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignJustify);
    layout->addWidget(about);
    resize(460, 260);
}

} // namespace zol::app
