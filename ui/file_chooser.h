#pragma once
// The one way windows ask the user for a file to open. The program uses
// DialogFileChooser; tests use RecordingFileChooser, which records every
// request and answers from a script.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>

class QWidget;

namespace zol::ui {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The full path of the file chosen, or an empty string when cancelled.
    // filter is a name filter such as "Imagens JPEG (*.jpg *.JPG)".
    virtual QString openFile(const QString &caption, const QString &filter) = 0;
};

class DialogFileChooser : public FileChooser {
public:
    explicit DialogFileChooser(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    QString openFile(const QString &caption, const QString &filter) override;

private:
    QWidget *parent_;
};

class RecordingFileChooser : public FileChooser {
public:
    QStringList requests;          // the filter of every request
    std::deque<QString> answers;   // next answers; none (or an empty one) cancels

    QString openFile(const QString &caption, const QString &filter) override;
};

} // namespace zol::ui
