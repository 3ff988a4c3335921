#pragma once
// The one error the report engine throws: a PDF that cannot be written, a
// printer that cannot be opened, a field or total the report does not have.

#include <QtCore/QString>

#include <stdexcept>

namespace zol::reports {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace zol::reports
