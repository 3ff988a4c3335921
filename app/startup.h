#pragma once
// Start-up steps after the login: the store database, the company record,
// the version check against the registry, and the connection heartbeat.

#include <QtCore/QString>

namespace zol::ui {
struct AppContext;
}

namespace zol::app {

// Opens the store database of the session's mode. On failure shows
// "Erro na conexão com o Banco de Dados !" with the cause on a second line
// and returns false (the program ends).
bool connectStore(ui::AppContext &ctx);

// Loads the EMPRESA row of the store into the session. On failure shows the
// message of the case and returns false (the program ends).
bool LoadCompany(ui::AppContext &ctx, const QString &cnpj);

// Reads the published version; when it is newer asks to update and starts
// the updater on Yes. Returns true when the question was asked.
bool checkVersion(ui::AppContext &ctx);

// "Conectado", "Conectando" or "Desconectado" for the status bar; never reconnects.
QString heartbeat(ui::AppContext &ctx);

} // namespace zol::app
