// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/resultsheet.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QPrinter;
class QWidget;

namespace wb {

// Writes the sheet as a PDF file, whole or not at all; where that fails, why
// (German, ready to show).
std::optional<QString> writeResultFile(const QString& path, const sheet::Contents& contents);

// The result sheet as a student hands it in: saved as a PDF of as many A4
// pages as it needs, or printed. Offered in the diagram's context menu and as
// the window's shortcuts (Strg+E, Strg+P). The name on it is the work's
// (the task sheet's "Name"); only where that is empty is it asked for, and
// the answer becomes the work's name.
class ResultExport : public QObject {
    Q_OBJECT
public:
    // What the window shows, as the sheet takes it.
    using ContentsSource = std::function<sheet::Contents()>;
    // Sections added after the result (tasks, answers); asked for each sheet.
    using SectionsSource = std::function<QList<sheet::Section>()>;
    // Asks for the name; none means the user cancelled.
    using NameAsker = std::function<std::optional<QString>(QWidget* parent)>;
    // Reads and sets the work's name.
    using NameSource = std::function<QString()>;
    using NameSink = std::function<void(const QString& name)>;
    // Asks where to save; an empty path means the user cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggestedPath)>;
    // Lets the user choose and set up the printer; false means cancelled.
    using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
    // Tells the user that saving or printing failed.
    using FailurePresenter = std::function<void(const QString& title, const QString& text)>;

    ResultExport(QWidget* form, ContentsSource contents, FailurePresenter presentFailure);

    QAction* saveAction() const { return save_; }
    QAction* printAction() const { return print_; }

    void setSectionsSource(SectionsSource sections) { sections_ = std::move(sections); }
    void setNameAsker(NameAsker asker) { askName_ = std::move(asker); }
    // Where the name lives; without it, here.
    void setNameAccess(NameSource source, NameSink sink);
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    void setPrinterChooser(PrinterChooser chooser) { choosePrinter_ = std::move(chooser); }

    // The name on the sheets: the work's.
    QString name() const;
    void setName(const QString& name);

    // The sheet as it would be made now, with the name and the added sections.
    sheet::Contents contents() const;

    // Asks for the name (where there is none) and a file, and writes the sheet.
    void save();
    // Writes the sheet as PDF to `path`: whole or not at all; a failure is
    // told to the user.
    bool saveTo(const QString& path);
    // Asks for the name (where there is none) and the printer, and prints.
    void print();
    // Prints on a printer that is set up; a failure is told to the user.
    bool printOn(QPrinter& printer);

private:
    // False where the user cancelled the question for the name.
    bool askNameWhereMissing();
    QString suggestedPath() const;

    QWidget* form_;
    QAction* save_;
    QAction* print_;
    ContentsSource contents_;
    SectionsSource sections_;
    NameAsker askName_;
    FileChooser chooseFile_;
    PrinterChooser choosePrinter_;
    FailurePresenter presentFailure_;
    QString ownName_; // until the name lives elsewhere
    NameSource nameSource_;
    NameSink nameSink_;
    QString lastDirectory_;
};

} // namespace wb
