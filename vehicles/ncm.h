#pragma once
// The NCM list of the registry (table NCM), which is filled outside the
// program.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

struct NcmEntry {
    QString code;          // TMC_CODIGO
    QString description;   // TMC_DESCRICAO
};

// Every code, by code. Failure: "Erro no procedimento carregar NCM !".
std::optional<QList<NcmEntry>> ncmList(ui::AppContext &ctx);

} // namespace zol::vehicles
