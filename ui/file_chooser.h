#pragma once
// The one way windows ask the user for files to open. The program uses
// DialogFileChooser; tests use RecordingFileChooser, which records every
// question and answers from a script.
//
// Filters are written as pairs "description|patterns|description|patterns"
// ("Arquivo XML (*.xml)|*.xml|All Files (*.*)|*.*").

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>

class QWidget;

namespace zol::ui {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // One existing file; empty when cancelled.
    virtual QString openFile(const QString &title, const QString &filter) = 0;
    // Several existing files; empty when cancelled.
    virtual QStringList openFiles(const QString &title, const QString &filter) = 0;
    // A file to write, proposed as defaultName; empty when cancelled.
    virtual QString saveFile(const QString &title, const QString &filter, const QString &defaultName) = 0;
    // An existing folder; empty when cancelled.
    virtual QString chooseFolder(const QString &title) = 0;
};

// The filter of a file dialog: "Arquivo XML (*.xml);;All Files (*)"
// ("*.*" means every file, with or without a dot).
QString dialogFilter(const QString &filter);

class DialogFileChooser : public FileChooser {
public:
    explicit DialogFileChooser(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    QString openFile(const QString &title, const QString &filter) override;
    QStringList openFiles(const QString &title, const QString &filter) override;
    QString saveFile(const QString &title, const QString &filter, const QString &defaultName) override;
    QString chooseFolder(const QString &title) override;

private:
    QWidget *parent_;
};

class RecordingFileChooser : public FileChooser {
public:
    struct Question {
        QString title;
        QString filter;
        bool several = false;
        QString defaultName;                // the name proposed by saveFile
        bool save = false;
        bool folder = false;
    };
    QList<Question> questions;              // every question asked, in order
    std::deque<QStringList> answers;        // next answers; none left (or an empty list) cancels

    QString openFile(const QString &title, const QString &filter) override;
    QStringList openFiles(const QString &title, const QString &filter) override;
    QString saveFile(const QString &title, const QString &filter, const QString &defaultName) override;
    QString chooseFolder(const QString &title) override;
};

} // namespace zol::ui
