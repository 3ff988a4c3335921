/*
 * Converts the program's pipe-separated filter pairs to Qt dialog filters. It answers file
 * questions with QFileDialog, or in tests from a script. Each recording method appends its
 * question before taking the next scripted answer, so questions keep their order even when the
 * answers have run out.
 */
#include "ui/file_chooser.h"

#include <QtWidgets/QFileDialog>

namespace zol::ui {

QString dialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // An unpaired trailing part is ignored. For "Arquivo XML (*.xml)|*.xml|All Files (*.*)|*.*"
    // the two pairs give "Arquivo XML (*.xml)" and "All Files (*)", joined by ";;".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        // the dialog reads the patterns from the parentheses of the description
        const qsizetype open = description.lastIndexOf(u'(');
        // The description's own parenthesised patterns are dropped, so the patterns from the
        // second part are the only ones shown.
        if (open >= 0) description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

QString DialogFileChooser::openFile(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent_, title, QString(), dialogFilter(filter));
}

QStringList DialogFileChooser::openFiles(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent_, title, QString(), dialogFilter(filter));
}

QString DialogFileChooser::saveFile(const QString &title, const QString &filter, const QString &defaultName)
{
    return QFileDialog::getSaveFileName(parent_, title, defaultName, dialogFilter(filter));
}

QString RecordingFileChooser::saveFile(const QString &title, const QString &filter, const QString &defaultName)
{
    questions.append({title, filter, false, defaultName, true});
    if (answers.empty()) return {};
    const QStringList answer = answers.front();
    answers.pop_front();
    // value(0) gives an empty string for an empty answer list, which the caller reads as a cancel.
    return answer.value(0);
}

QString DialogFileChooser::chooseFolder(const QString &title)
{
    return QFileDialog::getExistingDirectory(parent_, title);
}

QString RecordingFileChooser::chooseFolder(const QString &title)
{
    // Positional fields here mean no filter, not several, no default name, not a save, and a
    // folder.
    questions.append({title, QString(), false, QString(), false, true});
    if (answers.empty()) return {};
    const QStringList answer = answers.front();
    answers.pop_front();
    return answer.value(0);
}

QString RecordingFileChooser::openFile(const QString &title, const QString &filter)
{
    questions.append({title, filter, false});
    if (answers.empty()) return {};
    const QStringList answer = answers.front();
    answers.pop_front();
    return answer.value(0);
}

QStringList RecordingFileChooser::openFiles(const QString &title, const QString &filter)
{
    questions.append({title, filter, true});
    if (answers.empty()) return {};
    const QStringList answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace zol::ui
