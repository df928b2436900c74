// SPDX-License-Identifier: GPL-2.0-or-later
#include "teacher/teachertools.h"

#include "export/sheetprint.h"
#include "export/wholefile.h"
#include "teacher/classwindow.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

// The template lives in its own resource file, in the static library; the
// macro must stand outside any namespace.
static void registerTemplateResources() {
    // The linker may drop the resource object of a static library that nothing refers to; this
    // call is the reference that keeps ":/sheets/" readable.
    Q_INIT_RESOURCE(templates);
}

namespace wb {
namespace {

// The default for choose_: runs a modal dialog and returns an empty list when it is cancelled.
QStringList askForFile(QWidget* parent, const QString& title, const QString& filter, bool save,
                       const QString& suggestedPath) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({filter, QStringLiteral("Alle Dateien (*)")});
    if (save) {
        // Added to a name typed without a suffix: "blatt.json" as the suggestion gives "json".
        dialog.setDefaultSuffix(QFileInfo(suggestedPath).suffix());
        proposeInDialog(dialog, suggestedPath);
    } else {
        // For opening, only the folder of the suggestion counts; its file name is not proposed.
        dialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

const QString SheetFilter = QStringLiteral("Aufgabenblatt (*.json)");
const QString PdfFilter = QStringLiteral("PDF-Dokument (*.pdf)");

} // namespace

// The actions are children of this object, which deletes them. The two defaults, inform_ and
// choose_, can be replaced through their setters.
TeacherTools::TeacherTools(QWidget* window, SheetSource sheet, Presenter presentError)
    : window_(window), sheet_(std::move(sheet)), presentError_(std::move(presentError)),
      inform_([window](const QString& title, const QString& text) {
          QMessageBox::information(window, title, text);
      }),
      choose_(askForFile), check_(new QAction(QStringLiteral("Aufgabenblatt prüfen …"), this)),
      print_(new QAction(QStringLiteral("Aufgabenblatt drucken …"), this)),
      printKey_(new QAction(QStringLiteral("Aufgabenblatt mit Lösungen drucken …"), this)),
      template_(new QAction(QStringLiteral("Neues Aufgabenblatt …"), this)),
      class_(new QAction(QStringLiteral("Klassenübersicht …"), this)) {
    check_->setObjectName(QStringLiteral("CheckSheetAction"));
    print_->setObjectName(QStringLiteral("PrintSheetAction"));
    printKey_->setObjectName(QStringLiteral("PrintKeyAction"));
    template_->setObjectName(QStringLiteral("NewSheetAction"));
    class_->setObjectName(QStringLiteral("ClassOverviewAction"));
    check_->setToolTip(
        QStringLiteral("Findet Fehler und Warnungen in einem Aufgabenblatt, ohne es zu öffnen"));
    print_->setToolTip(
        QStringLiteral("Das Aufgabenblatt in Gebrauch als PDF, wie die Schülerinnen und Schüler es sehen"));
    printKey_->setToolTip(QStringLiteral("Das Aufgabenblatt in Gebrauch als PDF, mit den Lösungen"));
    template_->setToolTip(
        QStringLiteral("Speichert eine Vorlage, die jedes Feld eines Aufgabenblatts zeigt"));
    class_->setToolTip(QStringLiteral("Die Arbeiten einer Klasse in einer Tabelle, als CSV und als PDF"));
    connect(check_, &QAction::triggered, this, &TeacherTools::checkSheet);
    // Through a lambda, because triggered(bool) connected directly would pass its checked state as
    // `solutions`.
    connect(print_, &QAction::triggered, this, [this] { printSheet(false); });
    connect(printKey_, &QAction::triggered, this, [this] { printSheet(true); });
    connect(template_, &QAction::triggered, this, &TeacherTools::saveTemplate);
    connect(class_, &QAction::triggered, this, &TeacherTools::showClass);
}

// Defined here, where ClassWindow is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TeacherTools::~TeacherTools() = default;

QList<QAction*> TeacherTools::actions() const {
    return {check_, print_, printKey_, template_, class_};
}

// Static, so it registers the resource itself instead of relying on a constructor having run.
QByteArray TeacherTools::templateSheet() {
    registerTemplateResources();
    QFile file(QStringLiteral(":/sheets/vorlage.json"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Offers two folders in this order: the last one used, empty until remember() has run, then the
// user's documents.
QString TeacherTools::suggested(const QString& name) const {
    return proposedSavePath(
        {lastDirectory_, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}, name);
}

// Takes the path of a file and keeps its folder, which checking, printing and the template share
// for their next dialog.
void TeacherTools::remember(const QString& path) {
    lastDirectory_ = QFileInfo(path).absolutePath();
}

void TeacherTools::checkSheet() {
    // value(0) turns the empty list of a cancelled dialog into an empty path, so one test covers
    // both.
    const QString path = choose_(window_, QStringLiteral("Aufgabenblatt prüfen"), SheetFilter, false,
                                 suggested(QStringLiteral("blatt.json")))
                             .value(0);
    if (path.isEmpty()) return;
    // Remembered before the check, so the folder is kept whatever the check finds.
    remember(path);
    inform_(QStringLiteral("Aufgabenblatt prüfen"),
            quotedPath(path) + QStringLiteral("\n\n") +
                sheetprint::checkMessage(sheetprint::checkSheetFile(path)));
}

void TeacherTools::printSheet(bool solutions) {
    // Fetched once, before the dialog: the file name and the printed pages come from the same
    // copy.
    const lesson::Sheet sheet = sheet_();
    QString name;
    // Makes a file name from the title: letters, digits and hyphens stay, a space becomes a hyphen
    // unless one precedes it, the rest is dropped. "Blatt 1: Die Sonne" becomes
    // "Blatt-1-Die-Sonne".
    for (const QChar c : QString::fromStdString(sheet.title))
        if (c.isLetterOrNumber() || c == QLatin1Char('-'))
            name += c;
        else if (c.isSpace() && !name.endsWith(QLatin1Char('-')))
            name += QLatin1Char('-');
    // Cut before the ending is added, so a long title can't push out "-Loesungen.pdf".
    name = name.left(50);
    // A title without letters, digits, hyphens or spaces leaves nothing.
    if (name.isEmpty()) name = QStringLiteral("Aufgabenblatt");
    const QString path =
        choose_(window_,
                solutions ? QStringLiteral("Aufgabenblatt mit Lösungen als PDF speichern")
                          : QStringLiteral("Aufgabenblatt als PDF speichern"),
                PdfFilter, true,
                suggested(name + (solutions ? QStringLiteral("-Loesungen.pdf") : QStringLiteral(".pdf"))))
            .value(0);
    if (path.isEmpty()) return;
    // A result means failure and holds its text; the folder is then not remembered.
    if (const auto failure = sheetprint::writeSheetPdf(path, sheet, solutions)) {
        presentError_(QStringLiteral("Aufgabenblatt drucken"), *failure);
        return;
    }
    remember(path);
}

void TeacherTools::saveTemplate() {
    const QString path = choose_(window_, QStringLiteral("Neues Aufgabenblatt speichern"), SheetFilter, true,
                                 suggested(QStringLiteral("Mein-Aufgabenblatt.json")))
                             .value(0);
    if (path.isEmpty()) return;
    // As in printSheet(), a failure is reported and leaves the remembered folder as it was.
    if (const auto failure = writeWholeFile(path, templateSheet())) {
        presentError_(QStringLiteral("Neues Aufgabenblatt"),
                      QStringLiteral("Die Vorlage wurde nicht als %1 gespeichert.\n%2")
                          .arg(quotedPath(path), failure->text()));
        return;
    }
    remember(path);
    inform_(QStringLiteral("Neues Aufgabenblatt"),
            QStringLiteral(
                "Die Vorlage ist als %1 gespeichert. Sie lässt sich in einem Texteditor ändern und mit "
                "„Aufgabenblatt aus einer Datei …“ öffnen; „Aufgabenblatt prüfen …“ findet Fehler vor "
                "der Stunde.")
                .arg(quotedPath(path)));
}

void TeacherTools::showClass() {
    // Noted before the window is made, since classWindow_ is set from then on. Later calls reuse
    // the window and what it has read.
    const bool first = !classWindow_;
    if (first) {
        classWindow_ = std::make_unique<ClassWindow>();
        classWindow_->setPresenter(presentError_);
        // Runs before the click below, so choosers set here already serve the first request.
        if (setupClass_) setupClass_(*classWindow_);
    }
    // The window may be open behind others: raise() and activateWindow() bring it to the front.
    classWindow_->show();
    classWindow_->raise();
    classWindow_->activateWindow();
    // At first the works of a class are asked for at once.
    if (first) classWindow_->Button30->click();
}

} // namespace wb
