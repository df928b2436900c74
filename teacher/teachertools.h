// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/tasksheet.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace wb {

class ClassWindow;

// The teacher's side of the program, offered in "Aufgabenblatt öffnen …":
// checking a sheet before the lesson, printing it with and without the
// answer key, a template to start a sheet from, and the class's work at a
// glance afterwards.
class TeacherTools : public QObject {
    Q_OBJECT
public:
    // The sheet in use (the built-in one where none is).
    using SheetSource = std::function<lesson::Sheet()>;
    // Asks for a file to open (a sheet, or work files) or to save: empty, cancelled.
    using FileChooser =
        std::function<QStringList(QWidget* parent, const QString& title, const QString& filter, bool save,
                                  const QString& suggestedPath)>;
    using Presenter = std::function<void(const QString& title, const QString& text)>;

    TeacherTools(QWidget* window, SheetSource sheet, Presenter presentError);
    ~TeacherTools() override;

    // In the order the menu offers them.
    QList<QAction*> actions() const;
    QAction* checkAction() const { return check_; }
    QAction* printAction() const { return print_; }
    QAction* printKeyAction() const { return printKey_; }
    QAction* templateAction() const { return template_; }
    QAction* classAction() const { return class_; }

    void setFileChooser(FileChooser chooser) { choose_ = std::move(chooser); }
    // Shows a finding that is no failure (the check's result).
    void setInformer(Presenter inform) { inform_ = std::move(inform); }

    // The class overview's window, once it was opened; `setup` prepares it
    // when it is made, before it asks for the first works.
    ClassWindow* classWindow() const { return classWindow_.get(); }
    void setClassWindowSetup(std::function<void(ClassWindow&)> setup) { setupClass_ = std::move(setup); }

    // The template sheet, as "Neues Aufgabenblatt …" saves it.
    static QByteArray templateSheet();

    void checkSheet();
    void printSheet(bool solutions);
    void saveTemplate();
    void showClass();

private:
    QString suggested(const QString& name) const;
    void remember(const QString& path);

    QWidget* window_;
    SheetSource sheet_;
    Presenter presentError_;
    Presenter inform_;
    FileChooser choose_;
    QAction *check_, *print_, *printKey_, *template_, *class_;
    std::unique_ptr<ClassWindow> classWindow_; // a window of its own, no child of the program's
    std::function<void(ClassWindow&)> setupClass_;
    QString lastDirectory_;
};

} // namespace wb
