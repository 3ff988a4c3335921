#pragma once
// The reference price tables (FIPE) of the registry: makes, the models of a
// make in a model year, and the FIPE code and value of one model. Failures
// show the vehicle window's messages and give nullopt.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zol::ui {
struct AppContext;
}

namespace zol::vehicles {

class FipeCatalog {
public:
    explicit FipeCatalog(ui::AppContext &ctx) : ctx_(ctx) {}

    // Every make, by name. Failure: "Erro no procedimento carregar marca !".
    std::optional<QStringList> makes();
    // The models of a make that have a value for the year, by name, each
    // once. Failure: "Erro no procedimento carregar modelo !".
    std::optional<QStringList> models(const QString &make, const QString &year);

    struct Value {
        QString code;    // codigo_fipe
        QString value;   // "45.678,00"
        bool isEmpty() const { return code.isEmpty() && value.isEmpty(); }
    };
    // Code and value of a model in a year. Empty when the make or the model
    // is missing, the year is not above 1900 or nothing matches. The year is
    // the one the model list was read with (the model year), so a model
    // taken from the list always finds its value. Failure: "Erro no
    // procedimento valor fipe !".
    std::optional<Value> value(const QString &make, const QString &year, const QString &model);

private:
    ui::AppContext &ctx_;
};

} // namespace zol::vehicles
