// SPDX-License-Identifier: GPL-2.0-or-later
#include "tasks/worksession.h"

#include "tasks/tasksheetpanel.h"
#include "export/sheetprint.h"
#include "export/wholefile.h"
#include "screen/formzoom.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QLockFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace wb {
namespace {

// Keeps the student's work in two places: a file the student chooses, and an automatic copy that a
// later start can offer again. Window settings, name and lesson are gathered by capture and put
// back by apply. Changes on the sheet reach the copy through workChanged and a short typing pause,
// changes of the model through modelChanged and a worker thread. Two flags steer this: active_
// lets copies be written, modified_ makes the session ask before work is replaced or closed. A
// lock file beside each copy shows that a running program owns it; endCleanly removes both.
const char* const WorkFilter = "Wirbelbahn-Arbeit (*.wirbelbahn)";
const char* const SheetFilter = "Aufgabenblatt (*.json)";
const char* const AnyFilter = "Alle Dateien (*)";
// The student's keystrokes are saved once they pause this long.
constexpr int TypingPause = 400; // ms

// Serves saving and opening alike. An empty result means the dialog was cancelled, and the callers
// then stop without a message.
QString askForFile(QWidget* parent, bool save, const QString& suggestedPath) {
    QFileDialog dialog(parent, save ? QStringLiteral("Arbeit speichern") : QStringLiteral("Arbeit öffnen"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({QString::fromUtf8(WorkFilter), QString::fromUtf8(AnyFilter)});
    dialog.setDefaultSuffix(QString::fromLatin1(work::FileSuffix));
    // Saving proposes folder and file name; opening takes only the folder from the suggestion,
    // because the suggested file need not exist.
    if (save)
        proposeInDialog(dialog, suggestedPath);
    else
        dialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

// The choice between the built-in sheet and a file, as a menu below the button
// that asked; the teacher's tools follow (each runs on its own when chosen).
std::optional<QString> askForSheet(QWidget* parent, const QWidget* anchor, const QList<QAction*>& more) {
    QMenu menu(parent);
    zoomLikeItsWindow(&menu, anchor ? anchor : parent);
    QAction* builtin =
        menu.addAction(QStringLiteral("Eingebautes Aufgabenblatt „Dunkle Materie in NGC 3198“"));
    QAction* file = menu.addAction(QStringLiteral("Aufgabenblatt aus einer Datei …"));
    if (!more.isEmpty()) menu.addSection(QStringLiteral("Für Lehrkräfte"));
    menu.addActions(more);
    QAction* chosen = menu.exec(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
    // The result has three cases: an empty string for the built-in sheet, a path for a file, and
    // nullopt when there is no sheet to open, which includes the choice of one of the added
    // actions.
    if (chosen == builtin) return QString();
    if (chosen != file) return std::nullopt;
    QFileDialog dialog(parent, QStringLiteral("Aufgabenblatt öffnen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QString::fromUtf8(SheetFilter), QString::fromUtf8(AnyFilter)});
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    addSheetCheckButton(dialog, [&dialog](const QString& title, const QString& text) {
        QMessageBox::information(&dialog, title, text);
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString path = dialog.selectedFiles().value(0);
    // An empty path must not be returned as it is: openSheet would take it for the built-in sheet.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

// Returns the position of the clicked button in the list given, or -1 if the clicked button is
// none of them. With "Speichern …", "Nicht speichern", "Abbrechen" the results are 0, 1 and 2. The
// first button is the default; the last of several has the reject role, so Escape selects it.
int askWithBox(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> made;
    for (qsizetype k = 0; k < buttons.size(); ++k) {
        // The last of several buttons is the way out.
        const auto role =
            buttons.size() > 1 && k == buttons.size() - 1 ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        made << box.addButton(buttons[k], k == 0 ? QMessageBox::AcceptRole : role);
    }
    if (!made.isEmpty()) box.setDefaultButton(static_cast<QPushButton*>(made.first()));
    box.exec();
    return static_cast<int>(made.indexOf(box.clickedButton()));
}

// Letters, digits, spaces and a few signs: a suggestion for a file name that
// no name a student types can turn into a path.
QString safeFileName(const QString& name) {
    QString safe;
    for (const QChar c : name.simplified())
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            safe += c;
    // A name made of other signs alone, such as "../", ends up empty here; suggestedPath has a
    // fallback for that.
    return safe.trimmed().left(60);
}

} // namespace

// Lets a sheet be examined while the dialog stays open. The outcome goes to the function given,
// which is copied into the connection, so the caller's object may end earlier. The dialog is held
// by reference, but it is also the connection's context, so the handler ends with it.
void addSheetCheckButton(QFileDialog& dialog,
                         const std::function<void(const QString&, const QString&)>& show) {
    // Qt's own dialog, which has room for a button of ours.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Depends on the option set above, as a native dialog has no grid of widgets to extend. With
    // another layout the dialog still works, just without the button.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    auto* check = new QPushButton(QStringLiteral("Blatt prüfen"), &dialog);
    check->setObjectName(QStringLiteral("Button35"));
    check->setToolTip(
        QStringLiteral("Prüft das gewählte Aufgabenblatt, ohne es zu öffnen: Fehler und Warnungen"));
    // Rows count from 0, so rowCount() names the first free one: with rows 0 to 3 in use the
    // button goes into row 4, spanning all columns.
    grid->addWidget(check, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    QObject::connect(check, &QPushButton::clicked, &dialog, [&dialog, show] {
        const QString path = dialog.selectedFiles().value(0);
        // A highlighted folder counts as no choice, just like an empty selection.
        if (path.isEmpty() || QFileInfo(path).isDir()) {
            show(QStringLiteral("Blatt prüfen"), QStringLiteral("Bitte zuerst ein Aufgabenblatt auswählen."));
            return;
        }
        show(QStringLiteral("Blatt prüfen"), quotedPath(path) + QStringLiteral("\n\n") +
                                                 sheetprint::checkMessage(sheetprint::checkSheetFile(path)));
    });
}

// The panel must exist already, since its controls are read here. The three dialogs are stored as
// functions, and the methods below reach them only through chooseFile_, chooseSheet_ and ask_. The
// sheet menu reads sheetMenuActions_ when it opens, so actions added later appear too.
WorkSession::WorkSession(WorkHost& host, TaskSheetPanel* panel)
    : host_(host), form_(host.hostWidget()), panel_(panel),
      open_(new QAction(QStringLiteral("Arbeit öffnen …"), this)),
      save_(new QAction(QStringLiteral("Arbeit speichern …"), this)), chooseFile_(askForFile),
      chooseSheet_([this, anchor = panel->controls().openSheet](QWidget* parent) {
          return askForSheet(parent, anchor, sheetMenuActions_);
      }),
      ask_([form = form_](const QString& title, const QString& text, const QStringList& buttons) {
          return askWithBox(form, title, text, buttons);
      }) {
    // Ctrl+S and Ctrl+C belong to the diagram.
    open_->setShortcut(QKeySequence::Open);
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    for (QAction* action : {open_, save_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only if its action belongs to a widget; adding both to the form makes
        // them work without a visible menu.
        form_->addAction(action);
    }
    connect(open_, &QAction::triggered, this, [this] { host_.runGuardedCall([this] { open(); }); });
    connect(save_, &QAction::triggered, this, &WorkSession::save);
    soon_.setSingleShot(true);
    // Each start() begins the pause anew: keystrokes at 0, 200 and 500 ms lead to one write at
    // about 900 ms.
    soon_.setInterval(TypingPause);
    connect(&soon_, &QTimer::timeout, this, &WorkSession::autosaveNow);
    modelPause_.setSingleShot(true);
    modelPause_.setInterval(ModelCopyPause);
    connect(&modelPause_, &QTimer::timeout, this, &WorkSession::writeCopyInBackground);
    // One thread keeps background writes to the same copy from overlapping.
    writer_.setMaxThreadCount(1);
    connect(&background_, &QFutureWatcher<std::optional<WriteFailure>>::finished, this,
            &WorkSession::backgroundWriteFinished);
    connect(panel_, &TaskSheetPanel::workChanged, this, &WorkSession::workChanged);
    connect(panel_, &TaskSheetPanel::placeChanged, this, [this] {
        // Moving between tasks renews the copy but leaves modified_ alone, so closing does not ask
        // because of it.
        if (active_) soon_.start();
    });
    // What the student typed is written at once when the field is left.
    for (QLineEdit* edit : {panel_->controls().name, panel_->controls().input})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            // Leaving a field also emits this signal when nothing was typed; the flag spares a
            // write while there is nothing unsaved.
            if (modified_) autosaveNow();
        });
    // Without a data folder folder_ stays empty, which turns off both the automatic copies and
    // offerRecovery.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    folder_ = data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("autosave"));
}

// A write still running is finished first. The copy itself stays on disk unless endCleanly ran
// before, so a later start can offer it.
WorkSession::~WorkSession() {
    background_.waitForFinished();
}

// Takes effect only while no copy path is chosen: ensureCopyPath reads the folder once and then
// keeps its path until endCleanly. An empty folder turns copying off.
void WorkSession::setAutosaveFolder(const QString& folder) {
    folder_ = folder;
}

void WorkSession::report(const QString& title, const QString& text) {
    host_.presentError(title, text);
}

// Reads the window and the panel as they stand now and changes neither. The lesson is copied, so
// the result is independent of further typing. Without a lesson the sheet's fields keep their
// defaults.
work::Work WorkSession::capture() const {
    work::Work work;
    const WorkHost::Settings window = host_.workSettings();
    work.settings = window.model;
    work.fitWithDisk = window.fitWithDisk;
    work.keptCurve = window.keptCurve;
    work.name = panel_->studentName().toStdString();
    if (const lesson::Lesson* lesson = panel_->lesson()) {
        work.lesson = *lesson;
        work.sheetSource = panel_->source().toStdString();
        work.sheetShown = panel_->shown();
    }
    return work;
}

// Replaces the whole state in a fixed order: hide the sheet, exchange the lesson, apply the
// settings, take the baseline, show the sheet. If the baseline were taken before the settings, the
// open task would seem to have begun from the old model.
void WorkSession::apply(work::Work work) {
    soon_.stop();
    panel_->setStudentName(QString::fromStdString(work.name));
    // The sheet is checked only once the window shows the work's settings.
    host_.showTaskSheet(false);
    panel_->setLesson(std::move(work.lesson), QString::fromStdString(work.sheetSource));
    active_ = panel_->hasLesson();
    modified_ = false;
    // A work that carries no lesson never shows the panel, whatever its flag says.
    const bool shown = work.sheetShown && panel_->hasLesson();
    // What the window shows now is where the open task stands.
    const auto showAfter = qScopeGuard([this, shown] {
        // Runs when applyWorkSettings returns and also when it throws. With the settings noted
        // here, a later modelChanged that finds the same settings does not count as a change.
        copiedSettings_ = host_.workSettings();
        panel_->takeBaseline();
        host_.showTaskSheet(shown);
    });
    host_.applyWorkSettings({work.settings, work.fitWithDisk, work.keptCurve});
}

// Any change on the sheet makes the session active, even if no copy was kept until then. A change
// that must not be lost is written before this returns; the others wait for the typing pause.
void WorkSession::workChanged(bool now) {
    active_ = true;
    modified_ = true;
    if (now)
        autosaveNow();
    else
        soon_.start();
}

// Until the session is active, trying out the model creates no copies and no question on closing.
void WorkSession::modelChanged() {
    if (!active_) return;
    // Opening a work or applying its settings changes nothing of the work.
    if (host_.workSettings() == copiedSettings_) return;
    modified_ = true;
    // Unlike the typing pause, a running timer is not started again. During a long series of
    // changes a copy is therefore still due after each ModelCopyPause, instead of being put off
    // until the changes stop.
    if (!modelPause_.isActive()) modelPause_.start();
}

// Writes in the calling thread. The settings are noted first, so that modelChanged compares with
// what the copy holds. modified_ stays set, because a copy does not replace saving by the student.
void WorkSession::autosaveNow() {
    soon_.stop();
    if (!active_ || folder_.isEmpty()) return;
    copiedSettings_ = host_.workSettings();
    writeCopy(work::writeWork(capture()));
}

void WorkSession::writeCopyInBackground() {
    if (!active_ || folder_.isEmpty() || !ensureCopyPath()) return;
    if (background_.isRunning()) {
        // Any number of requests during a write become one more run. That run captures the work
        // anew and so holds the latest state.
        writeAgain_ = true;
        return;
    }
    // Made here, where the work lives; written beside, where a slow disk
    // holds up nothing.
    copiedSettings_ = host_.workSettings();
    const QByteArray bytes = QByteArray::fromStdString(work::writeWork(capture()));
    // Path and bytes go to the worker by value; it touches neither the session nor the widgets.
    background_.setFuture(
        QtConcurrent::run(&writer_, [path = autosavePath_, bytes] { return writeWholeFile(path, bytes); }));
}

// Runs after each background write. copyFailureShown_ is shared with writeCopy and ensureCopyPath,
// so the student sees a single message however often copies fail, while later attempts go on.
void WorkSession::backgroundWriteFinished() {
    if (const auto failure = background_.result(); failure && !copyFailureShown_) {
        copyFailureShown_ = true;
        report(QStringLiteral("Automatische Sicherung"),
               QStringLiteral("Die Arbeit ließ sich nicht automatisch sichern.\n%1\n\nBitte die Arbeit mit "
                              "„Arbeit speichern …“ sichern.")
                   .arg(failure->text()));
    }
    // Also done after a failure, so a change made during the failed write still gets its own
    // attempt.
    if (writeAgain_) {
        writeAgain_ = false;
        writeCopyInBackground();
    }
}

// Chooses the copy's name at the first write, not at the start, so a session without work leaves
// no file. Time and process id together keep apart two programs started in the same second. After
// false the path is still empty, and the next copy tries again.
bool WorkSession::ensureCopyPath() {
    if (autosavePath_.isEmpty()) {
        if (!QDir().mkpath(folder_)) {
            if (!copyFailureShown_)
                report(QStringLiteral("Automatische Sicherung"),
                       QStringLiteral(
                           "Der Ordner %1 für die automatische Sicherung lässt sich nicht anlegen. Bitte "
                           "die Arbeit mit „Arbeit speichern …“ sichern.")
                           .arg(quotedPath(folder_)));
            copyFailureShown_ = true;
            return false;
        }
        const QString base =
            QStringLiteral("sitzung-%1-%2")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                .arg(QCoreApplication::applicationPid());
        auto lock = std::make_unique<QLockFile>(QDir(folder_).filePath(base + QStringLiteral(".lock")));
        lock->setStaleLockTime(0); // only a dead owner makes a lock stale
        // Does not wait for the lock. The path is set only once the lock is held, so no copy is
        // written under a new name that another program might take up.
        if (!lock->tryLock(0)) return false;
        lock_ = std::move(lock);
        autosavePath_ = QDir(folder_).filePath(base + QStringLiteral(".wirbelbahn"));
    }
    return true;
}

// Returns only when the write has succeeded or failed, unlike writeCopyInBackground. It expects
// text captured just before, since it cancels the copies still due.
void WorkSession::writeCopy(const std::string& text) {
    if (!ensureCopyPath()) return;
    // A copy written beside must not land after this newer one.
    background_.waitForFinished();
    // The finished signal of the write waited for still arrives later through the event loop; with
    // the flag cleared it starts no further write.
    writeAgain_ = false;
    // The text already holds the window's settings, so the model copy still due is not needed.
    modelPause_.stop();
    if (const auto failure = writeWholeFile(autosavePath_, QByteArray::fromStdString(text));
        failure && !copyFailureShown_) {
        copyFailureShown_ = true;
        report(QStringLiteral("Automatische Sicherung"),
               QStringLiteral(
                   "Die Arbeit ließ sich nicht automatisch sichern.\n%1\n\nBitte die Arbeit mit „Arbeit "
                   "speichern …“ sichern.")
                   .arg(failure->text()));
    }
}

// Ends copying and deletes this session's copy. The timers and the running write must be done
// before the file is removed, or a late write would bring it back.
void WorkSession::endCleanly() {
    soon_.stop();
    modelPause_.stop();
    writeAgain_ = false;
    background_.waitForFinished();
    // Removed while the lock is still held, so no other program can take up the copy in between.
    if (!autosavePath_.isEmpty()) QFile::remove(autosavePath_);
    autosavePath_.clear();
    lock_.reset(); // removes the lock file
    active_ = false;
}

// The name of the last file opened or saved comes first. Otherwise the student's name is used:
// "Eva M." gives "NGC3198-Eva M.wirbelbahn", and no usable name gives "NGC3198-Arbeit.wirbelbahn".
QString WorkSession::suggestedPath() const {
    const QString name = safeFileName(panel_->studentName());
    return proposedSavePath(
        {lastDirectory_, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)},
        !lastName_.isEmpty() ? lastName_
                             : (name.isEmpty() ? QStringLiteral("NGC3198-Arbeit") : QStringLiteral("NGC3198-") + name) +
                                   QStringLiteral(".wirbelbahn"));
}

void WorkSession::save() {
    const QString path = chooseFile_(form_, true, suggestedPath());
    if (path.isEmpty()) return;
    saveTo(path);
}

// True means that the file is written. On failure modified_ and the remembered folder and name
// stay as they were, which lets mayReplace and mayClose hold back.
bool WorkSession::saveTo(const QString& path) {
    const std::string text = work::writeWork(capture());
    // Checked before the file is touched, so an earlier file of that name survives a work that is
    // too large.
    if (text.size() > work::MaxWorkBytes) {
        report(
            QStringLiteral("Arbeit speichern"),
            QStringLiteral("Die Arbeit wurde nicht als %1 gespeichert.\nSie ist zu groß (%2, höchstens %3); "
                           "vielleicht ist eine Antwort sehr lang geraten.")
                .arg(quotedPath(path), megabytes(static_cast<qint64>(text.size())),
                     megabytes(static_cast<qint64>(work::MaxWorkBytes))));
        return false;
    }
    if (const auto failure = writeWholeFile(path, QByteArray::fromStdString(text))) {
        report(QStringLiteral("Arbeit speichern"),
               QStringLiteral("Die Arbeit wurde nicht als %1 gespeichert.\n%2").arg(quotedPath(path), failure->text()));
        return false;
    }
    // Only a folder where saving succeeded is offered again.
    lastDirectory_ = QFileInfo(path).absolutePath();
    lastName_ = QFileInfo(path).fileName();
    modified_ = false;
    // The copy follows, so that a crash now offers what was just saved.
    copiedSettings_ = host_.workSettings();
    // The same text is used again, so the copy and the saved file hold the same state.
    if (active_) writeCopy(text);
    return true;
}

// True means the caller may go on. Choosing to save but then cancelling the file dialog, or a
// failed save, counts as no; so does any answer other than the first two.
bool WorkSession::mayReplace(const QString& question) {
    if (!modified_) return true;
    const int answer =
        ask_(QStringLiteral("Wirbelbahn"),
             question + QStringLiteral("\n\nDie jetzige Arbeit ist noch nicht gespeichert."),
             {QStringLiteral("Speichern …"), QStringLiteral("Nicht speichern"), QStringLiteral("Abbrechen")});
    if (answer == 0) {
        const QString path = chooseFile_(form_, true, suggestedPath());
        return !path.isEmpty() && saveTo(path);
    }
    return answer == 1;
}

// The question about the present work comes before the choice of a file; cancelling either leaves
// the work open.
void WorkSession::open() {
    if (!mayReplace(QStringLiteral("Eine andere Arbeit öffnen?"))) return;
    const QString path = chooseFile_(form_, false, suggestedPath());
    if (path.isEmpty()) return;
    openFile(path);
}

// The file is read completely before anything is replaced, so an unreadable one leaves the present
// work as it is. Its folder and name become the next suggestion for saving.
bool WorkSession::openFile(const QString& path) {
    QString why;
    std::optional<work::Work> read = readWorkFile(path, why);
    if (!read) {
        report(QStringLiteral("Arbeit öffnen"),
               QStringLiteral("Die Arbeit %1 wurde nicht geöffnet.\n%2").arg(quotedPath(path), why));
        return false;
    }
    lastDirectory_ = QFileInfo(path).absolutePath();
    lastName_ = QFileInfo(path).fileName();
    // Copied also when the update at the end of applying faults: the work
    // itself is open then.
    const auto copy = qScopeGuard([this] { autosaveNow(); });
    // The guard inside apply runs first, so baseline and sheet are settled before the copy above
    // is captured.
    apply(std::move(*read));
    return true;
}

// Here the choice comes first and the question about unsaved work second, so leaving the menu or
// using one of its other actions asks nothing.
void WorkSession::openSheet() {
    const std::optional<QString> choice = chooseSheet_(form_);
    if (!choice) return;
    if (!mayReplace(
            QStringLiteral("Ein anderes Aufgabenblatt öffnen? Die Antworten zum jetzigen Blatt gehen dabei "
                           "verloren, wenn die Arbeit nicht gespeichert ist.")))
        return;
    if (choice->isEmpty())
        useBuiltinSheet();
    else
        openSheetFile(*choice);
}

// The reader returns either a reason as a string or the sheet; the string is tested first, and the
// panel is not touched on failure.
bool WorkSession::openSheetFile(const QString& path) {
    auto read = sheetprint::readSheetFile(path);
    if (auto* why = std::get_if<QString>(&read)) {
        report(QStringLiteral("Aufgabenblatt öffnen"),
               QStringLiteral("Das Aufgabenblatt %1 wurde nicht geöffnet; es bleibt alles, wie es war.\n%2")
                   .arg(quotedPath(path), *why));
        return false;
    }
    // A new lesson starts without the earlier answers. Only the file's name is kept as the source,
    // not its folder.
    panel_->setLesson(lesson::Lesson(std::get<lesson::Sheet>(std::move(read))), QFileInfo(path).fileName());
    active_ = true;
    // Nothing has been entered on the new sheet yet, so replacing it at once needs no question.
    modified_ = false;
    autosaveNow();
    return true;
}

void WorkSession::useBuiltinSheet() {
    panel_->setLesson(lesson::Lesson(TaskSheetPanel::builtinSheet()),
                      QString::fromLatin1(work::BuiltinSource));
    active_ = true;
    modified_ = false;
    autosaveNow();
}

// Asks about one readable copy at most and returns true only if it was taken up. Unreadable ones
// are passed over for the next older; declining ends the search, leaving older copies for another
// start.
bool WorkSession::offerRecovery() {
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) return false;
    // Copies whose lock no running program holds, the newest first.
    const QFileInfoList copies =
        QDir(folder_).entryInfoList({QStringLiteral("sitzung-*.wirbelbahn")}, QDir::Files, QDir::Time);
    for (const QFileInfo& copy : copies) {
        // Cutting off the 11 characters of the suffix gives the base name that ensureCopyPath used
        // for copy and lock alike.
        const QString base = copy.absoluteFilePath().chopped(static_cast<qsizetype>(qstrlen(".wirbelbahn")));
        auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
        lock->setStaleLockTime(0);
        // Once obtained, the lock is held while the question is open, so a second program passes
        // this copy over. Leaving the loop round releases it, unless it is handed to the session
        // below.
        if (!lock->tryLock(0)) continue; // another window works on it

        QString why;
        std::optional<work::Work> read = readWorkFile(copy.absoluteFilePath(), why);
        // Declined or unreadable copies step aside, so they are not offered
        // again, but are not lost either.
        const auto setAside = [&] {
            // QFile::rename does not overwrite, so the previous file of this name is removed
            // first. The name lacks the "sitzung-" prefix and so does not match the search above.
            const QString aside = QDir(folder_).filePath(QStringLiteral("abgelehnt.wirbelbahn"));
            QFile::remove(aside);
            QFile::rename(copy.absoluteFilePath(), aside);
        };
        if (!read) {
            setAside();
            continue;
        }
        QString details;
        if (!read->name.empty())
            details += QStringLiteral("Name: %1\n").arg(QString::fromStdString(read->name));
        if (read->lesson) {
            int done = 0;
            for (int k = 0; k < read->lesson->taskCount(); ++k)
                done += read->lesson->done(k);
            details += QStringLiteral("Aufgabenblatt: %1 (%2 von %3 Aufgaben erledigt)\n")
                           .arg(QString::fromStdString(read->lesson->sheet().title))
                           .arg(done)
                           .arg(read->lesson->taskCount());
        }
        details += QStringLiteral("Gesichert: %1")
                       .arg(QLocale(QLocale::German)
                                .toString(copy.lastModified(), QStringLiteral("dd.MM.yyyy, HH:mm 'Uhr'")));
        const int answer =
            ask_(QStringLiteral("Wirbelbahn"),
                 QStringLiteral("Letzte Arbeit fortsetzen?\n\nWirbelbahn wurde beim letzten Mal nicht "
                                "ordentlich beendet. Die automatisch gesicherte Arbeit ist noch da:\n\n") +
                     details,
                 {QStringLiteral("Fortsetzen"), QStringLiteral("Verwerfen")});
        // Only "Fortsetzen" has position 0; closing the box in another way also sets the copy
        // aside.
        if (answer != 0) {
            setAside();
            return false;
        }
        // This session goes on writing the copy it took up.
        endCleanly();
        // Must follow endCleanly, which would otherwise delete the recovered copy and release its
        // lock.
        lock_ = std::move(lock);
        autosavePath_ = copy.absoluteFilePath();
        active_ = true;
        host_.runGuardedCall([&] { apply(std::move(*read)); });
        // Set again because apply makes active_ depend on a lesson; a recovered work without a
        // sheet would otherwise get no further copies.
        active_ = true;
        modified_ = true; // not saved by the student yet
        autosaveNow();
        return true;
    }
    return false;
}

// True lets the window close and also deletes the automatic copy, even after "Nicht speichern".
// Each false leaves session and copy in place.
bool WorkSession::mayClose() {
    if (modified_) {
        const int answer = ask_(
            QStringLiteral("Wirbelbahn"),
            QStringLiteral("Deine Arbeit ist noch nicht gespeichert. Vor dem Beenden speichern?"),
            {QStringLiteral("Speichern …"), QStringLiteral("Nicht speichern"), QStringLiteral("Abbrechen")});
        if (answer == 0) {
            const QString path = chooseFile_(form_, true, suggestedPath());
            // A cancelled dialog or a failed save keeps the window open, so the work can still be
            // saved elsewhere.
            if (path.isEmpty() || !saveTo(path)) return false;
        } else if (answer != 1) {
            return false;
        }
    }
    endCleanly();
    return true;
}

} // namespace wb
