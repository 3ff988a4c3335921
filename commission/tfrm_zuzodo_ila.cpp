/*
 * Titled empty window sized 480 by 320, with no widgets or behaviour of its own.
 */
#include "commission/tfrm_zuzodo_ila.h"

namespace zol::commission {

Tfrm_zuzodo_ila::Tfrm_zuzodo_ila(QWidget *parent) : ui::Tfrm_modelo_janela(parent)
{
    setObjectName(QStringLiteral("Tfrm_zuzodo_ila"));
    setWindowTitle(QStringLiteral("ILA"));
    setTitle(QStringLiteral("Tabela de ILA"));
    resize(480, 320);
}

} // namespace zol::commission
