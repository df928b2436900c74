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

// The result sheet as a student hands it in: saved as a one-page PDF or
// printed. Offered in the diagram's context menu and as the window's
// shortcuts (Strg+E, Strg+P). The student's name is asked for once
// per run, the first time a sheet is made; it may stay empty.
class ResultExport : public QObject {
    Q_OBJECT
public:
    // What the window shows, as the sheet takes it.
    using ContentsSource = std::function<sheet::Contents()>;
    // Sections added after the result (tasks, answers); asked for each sheet.
    using SectionsSource = std::function<QList<sheet::Section>()>;
    // Asks for the name; none means the user cancelled.
    using NameAsker = std::function<std::optional<QString>(QWidget* parent)>;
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
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    void setPrinterChooser(PrinterChooser chooser) { choosePrinter_ = std::move(chooser); }

    // The name on the sheets; none until it was asked for (or set).
    const std::optional<QString>& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // The sheet as it would be made now, with the name and the added sections.
    sheet::Contents contents() const;

    // Asks for the name (the first time) and a file, and writes the sheet.
    void save();
    // Writes the sheet as PDF to `path`: whole or not at all; a failure is
    // told to the user.
    bool saveTo(const QString& path);
    // Asks for the name (the first time) and the printer, and prints.
    void print();
    // Prints on a printer that is set up; a failure is told to the user.
    bool printOn(QPrinter& printer);

private:
    bool askNameOnce();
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
    std::optional<QString> name_;
    QString lastDirectory_;
};

} // namespace wb
