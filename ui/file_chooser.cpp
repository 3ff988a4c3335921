#include "ui/file_chooser.h"

#include <QtWidgets/QFileDialog>

namespace zol::ui {

QString DialogFileChooser::openFile(const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent_, caption, QString(), filter);
}

QString RecordingFileChooser::openFile(const QString &, const QString &filter)
{
    requests << filter;
    if (answers.empty()) return {};
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace zol::ui
