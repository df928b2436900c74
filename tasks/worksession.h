// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "export/wholefile.h"
#include "lesson/workfile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QLockFile;
class QWidget;

namespace wb {

class TaskSheetPanel;

// A button "Blatt prüfen" in a dialog that chooses a sheet's file: it checks
// the file chosen, without opening it, and shows the mistakes and warnings.
void addSheetCheckButton(QFileDialog& dialog,
                         const std::function<void(const QString& title, const QString& text)>& show);

// What the work needs of the window: its settings to keep and to apply, the
// task sheet's room in it, and its way of telling the user.
class WorkHost {
public:
    // The window's part of a work: what its controls hold, "Scheibe mit
    // anpassen" and the curve kept for comparison.
    struct Settings {
        lesson::Settings model;
        bool fitWithDisk = false;
        std::optional<work::KeptCurve> keptCurve;
        bool operator==(const Settings&) const = default;
    };
    virtual Settings workSettings() const = 0;
    // Sets every control as the user's clicks would, with a single update at
    // the end, which may raise a model fault.
    virtual void applyWorkSettings(const Settings& settings) = 0;
    // Shows or hides the task sheet's panel.
    virtual void showTaskSheet(bool shown) = 0;
    virtual void presentError(const QString& title, const QString& text) = 0;
    // Runs code that may raise a model fault as a user's event does.
    virtual void runGuardedCall(const std::function<void()>& code) = 0;
    // The window: parent of the dialogs, where the shortcuts work.
    virtual QWidget* hostWidget() = 0;

protected:
    ~WorkHost() = default;
};

// A student's work as files: "Arbeit speichern …" and "Arbeit öffnen …",
// opening a task sheet, the automatic copy after every answer and every
// completed task and, at most about once a second, after changes of the
// model, and taking that copy up again after a crash.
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

    WorkSession(WorkHost& host, TaskSheetPanel* panel);
    ~WorkSession() override;

    QAction* openAction() const { return open_; }
    QAction* saveAction() const { return save_; }
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    void setSheetChooser(SheetChooser chooser) { chooseSheet_ = std::move(chooser); }
    void setAsker(Asker asker) { ask_ = std::move(asker); }
    // The teacher's tools, offered below the sheets in "Aufgabenblatt öffnen …".
    void setSheetMenuActions(QList<QAction*> actions) { sheetMenuActions_ = std::move(actions); }
    const QList<QAction*>& sheetMenuActions() const { return sheetMenuActions_; }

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
    // From the window, after every update: the model's settings may have
    // changed. Their copy is written a moment later, off the update's path.
    void modelChanged();
    void autosaveNow();
    // How long the model's changes wait for their copy.
    static constexpr int ModelCopyPause = 1000; // ms

    // At start: offers the copy of a session that ended without closing.
    // True when it was taken up.
    bool offerRecovery();
    // Before the window closes: false where the student wants to stay.
    bool mayClose();

private:
    // True where the current work may be given up (saved, or let go).
    bool mayReplace(const QString& question);
    void writeCopy(const std::string& text);
    // Where this session's copy goes; false where there is none to be had.
    bool ensureCopyPath();
    void writeCopyInBackground();
    void backgroundWriteFinished();
    void endCleanly();
    void report(const QString& title, const QString& text);
    QString suggestedPath() const;

    WorkHost& host_;
    QWidget* form_; // the host's window
    TaskSheetPanel* panel_;
    QAction* open_;
    QAction* save_;
    FileChooser chooseFile_;
    SheetChooser chooseSheet_;
    Asker ask_;
    QList<QAction*> sheetMenuActions_;
    QTimer soon_;
    QTimer modelPause_;
    // One writer at a time for the copies written beside the event thread.
    QThreadPool writer_;
    QFutureWatcher<std::optional<WriteFailure>> background_;
    bool writeAgain_ = false;          // a newer copy waits for the one being written
    WorkHost::Settings copiedSettings_; // the window's settings as the last copy or file holds them
    QString folder_;
    QString autosavePath_;
    std::unique_ptr<QLockFile> lock_;
    QString lastDirectory_;
    QString lastName_;
    bool modified_ = false;
    bool active_ = false; // there is work worth a copy
    bool copyFailureShown_ = false;
};

} // namespace wb
