// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "model/workfile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLockFile;
class QWidget;

namespace wb {

class TForm1;
class TaskSheetPanel;

// A student's work as files: "Arbeit speichern …" and "Arbeit öffnen …",
// opening a task sheet, the automatic copy after every answer and every
// completed task, and taking that copy up again after a crash.
//
// Each running program writes its copy to a file of its own in the user's
// data folder and holds a lock file beside it for as long as it runs. A copy
// whose lock no running program holds is the work of a session that ended
// without closing: the next start offers it ("Letzte Arbeit fortsetzen?").
class WorkSession : public QObject {
    Q_OBJECT
public:
    // Asks where to save (save) or what to open; an empty path: cancelled.
    using FileChooser = std::function<QString(QWidget* parent, bool save, const QString& suggestedPath)>;
    // Asks which sheet to open: none (cancelled), an empty text for the
    // built-in sheet, or a file's path.
    using SheetChooser = std::function<std::optional<QString>(QWidget* parent)>;
    // Asks a question with the given buttons (the first is the default);
    // returns the index of the button chosen, -1 when the box was closed.
    using Asker = std::function<int(const QString& title, const QString& text, const QStringList& buttons)>;

    WorkSession(TForm1* form, TaskSheetPanel* panel);
    ~WorkSession() override;

    QAction* openAction() const { return open_; }
    QAction* saveAction() const { return save_; }
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    void setSheetChooser(SheetChooser chooser) { chooseSheet_ = std::move(chooser); }
    void setAsker(Asker asker) { ask_ = std::move(asker); }

    // The folder of the automatic copies; by default "autosave" in the
    // user's data folder of the program.
    void setAutosaveFolder(const QString& folder);
    const QString& autosaveFolder() const { return folder_; }
    // This session's copy; empty until the first one is written.
    const QString& autosavePath() const { return autosavePath_; }

    // The window and the sheet as a work file holds them, and back. Applying
    // ends with one update of the window, which may raise a model fault.
    work::Work capture() const;
    void apply(work::Work work);

    // The curve kept in the diagram for comparison ("Kurve festhalten") is
    // drawn elsewhere in the window; these read and set it. Until they are
    // given, a work file's curve is kept here and written back unchanged.
    using KeptCurveGetter = std::function<std::optional<work::KeptCurve>()>;
    using KeptCurveSetter = std::function<void(const std::optional<work::KeptCurve>&)>;
    void setKeptCurveAccess(KeptCurveGetter get, KeptCurveSetter set);

    // Whether the student changed anything since the work was last saved or
    // opened.
    bool modified() const { return modified_; }

    void save(); // asks for a file
    bool saveTo(const QString& path);
    void open();                        // asks for a file
    bool openFile(const QString& path); // reports a refusal; true when opened
    void openSheet();                   // "Aufgabenblatt öffnen …"
    bool openSheetFile(const QString& path);
    void useBuiltinSheet();

    // From the panel: the work changed; `now` saves the copy at once,
    // otherwise shortly after the last keystroke.
    void workChanged(bool now);
    void autosaveNow();

    // At start: offers the copy of a session that ended without closing.
    // True when it was taken up.
    bool offerRecovery();
    // Before the window closes: false where the student wants to stay.
    bool mayClose();

private:
    // True where the current work may be given up (saved, or let go).
    bool mayReplace(const QString& question);
    void writeCopy(const std::string& text);
    void endCleanly();
    void report(const QString& title, const QString& text);
    QString suggestedPath() const;

    TForm1* form_;
    TaskSheetPanel* panel_;
    QAction* open_;
    QAction* save_;
    FileChooser chooseFile_;
    SheetChooser chooseSheet_;
    Asker ask_;
    QTimer soon_;
    QString folder_;
    QString autosavePath_;
    std::unique_ptr<QLockFile> lock_;
    QString lastDirectory_;
    QString lastName_;
    bool modified_ = false;
    bool active_ = false; // there is work worth a copy
    bool copyFailureShown_ = false;
    std::optional<work::KeptCurve> keptCurve_;
    KeptCurveGetter getKeptCurve_;
    KeptCurveSetter setKeptCurve_;
};

} // namespace wb
