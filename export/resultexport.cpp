// SPDX-License-Identifier: GPL-2.0-or-later
#include "export/resultexport.h"

#include "export/wholefile.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWidget>

namespace wb {
namespace {

// Brings the result sheet to a PDF file or to a printer, asking first for what is missing. Saving
// and printing take the same course: the name, then the file or printer, then a sheet made afresh
// from the window's contents; cancelling any question ends it without a message. The functions
// here are the default dialogs, which the setters can replace. Writing and printing proper ask
// nothing, so they can also be called with a path or a printer already chosen, and they report
// failures through the presenter.
std::optional<QString> askForName(QWidget* parent) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Ergebnisblatt"));
    dialog.setLabelText(
        QStringLiteral("Dein Name für das Ergebnisblatt und die Arbeit (darf leer bleiben):"));
    dialog.setInputMode(QInputDialog::TextInput);
    // Cancelling differs from accepting an empty field: none stops the whole save or print, an
    // empty name lets it go on.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().trimmed();
}

QString askForFile(QWidget* parent, const QString& suggestedPath) {
    QFileDialog dialog(parent, QStringLiteral("Ergebnis speichern"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("PDF-Dokument (*.pdf)")});
    // Added by the dialog to a name typed without an ending.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    proposeInDialog(dialog, suggestedPath);
    if (dialog.exec() != QDialog::Accepted) return {};
    // An empty selection yields an empty string, which save() takes as cancelled.
    return dialog.selectedFiles().value(0);
}

bool askForPrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Ergebnis drucken"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// The actions are children of this object; the form is not owned and has to live as long as
// dialogs may open over it.
ResultExport::ResultExport(QWidget* form, ContentsSource contents, FailurePresenter presentFailure)
    : form_(form), save_(new QAction(QStringLiteral("Ergebnis speichern …"), this)),
      print_(new QAction(QStringLiteral("Drucken …"), this)), contents_(std::move(contents)),
      askName_(askForName), chooseFile_(askForFile), choosePrinter_(askForPrinter),
      presentFailure_(std::move(presentFailure)) {
    save_->setObjectName(QStringLiteral("SaveResultAction"));
    print_->setObjectName(QStringLiteral("PrintResultAction"));
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    print_->setShortcut(QKeySequence::Print);
    for (QAction* action : {save_, print_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut needs a widget that carries its action; through the form it works wherever
        // the form's window is active.
        form_->addAction(action);
    }
    connect(save_, &QAction::triggered, this, &ResultExport::save);
    connect(print_, &QAction::triggered, this, &ResultExport::print);
}

// Set both or neither: with a source but no sink, setName() would store into ownName_, which
// name() then no longer reads.
void ResultExport::setNameAccess(NameSource source, NameSink sink) {
    nameSource_ = std::move(source);
    nameSink_ = std::move(sink);
}

QString ResultExport::name() const {
    // Trimmed, so a name of spaces counts as missing and is asked for.
    return (nameSource_ ? nameSource_() : ownName_).trimmed();
}

void ResultExport::setName(const QString& name) {
    if (nameSink_)
        nameSink_(name);
    else
        ownName_ = name;
}

sheet::Contents ResultExport::contents() const {
    sheet::Contents contents = contents_();
    // Replaces whatever name the source put in; the time is that of this call, so every sheet gets
    // its own.
    contents.name = name();
    contents.created = QDateTime::currentDateTime();
    // Appended after the sections that the source delivered itself.
    if (sections_) contents.sections += sections_();
    return contents;
}

bool ResultExport::askNameWhereMissing() {
    if (!name().isEmpty()) return true;
    const std::optional<QString> asked = askName_(form_);
    if (!asked) return false;
    // Nothing made up: an empty answer leaves a line to write the name on.
    if (!asked->trimmed().isEmpty()) setName(asked->trimmed());
    return true;
}

QString ResultExport::suggestedPath() const {
    // The last folder is empty until a save has succeeded.
    return proposedSavePath(
        {lastDirectory_, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)},
        QStringLiteral("NGC3198-Ergebnis.pdf"));
}

void ResultExport::save() {
    if (!askNameWhereMissing()) return;
    const QString path = chooseFile_(form_, suggestedPath());
    if (path.isEmpty()) return;
    // A folder where saving failed is not offered again.
    if (saveTo(path)) lastDirectory_ = QFileInfo(path).absolutePath();
}

std::optional<QString> writeResultFile(const QString& path, const sheet::Contents& contents) {
    const auto failure = [&](const QString& why) {
        return QStringLiteral("Das Ergebnis wurde nicht als %1 gespeichert.\n%2").arg(quotedPath(path), why);
    };
    // Made in memory first, then written whole.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    // At this point nothing has been written to the path, so a sheet that cannot be made leaves an
    // existing file as it was.
    if (!sheet::writePdf(&encoded, contents))
        return failure(QStringLiteral("Das Ergebnisblatt ließ sich nicht erzeugen."));
    if (const auto written = writeWholeFile(path, encoded.data())) return failure(written->text());
    return std::nullopt;
}

bool ResultExport::saveTo(const QString& path) {
    // The contents are fetched only here, after the dialogs, so name and time are the latest.
    if (const auto failure = writeResultFile(path, contents())) {
        presentFailure_(QStringLiteral("Ergebnis speichern"), *failure);
        return false;
    }
    return true;
}

void ResultExport::print() {
    if (!askNameWhereMissing()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("NGC3198-Ergebnis"));
    // Set before the dialog opens, so that it starts from A4 upright and the user's choice there
    // comes last.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    if (!choosePrinter_(printer, form_)) return;
    printOn(printer);
}

bool ResultExport::printOn(QPrinter& printer) {
    // The sheet keeps its own margins, measured from the paper's edge.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        presentFailure_(
            QStringLiteral("Drucken"),
            QStringLiteral("Das Ergebnis ließ sich nicht drucken: Der Drucker nimmt keinen Auftrag an."));
        return false;
    }
    // Fitted to the paper, should it be smaller than A4 (Letter).
    const QRectF paper = printer.paperRect(QPrinter::Point);
    // The 1.0 keeps larger paper from enlarging the sheet. Letter is 612 by 792 points and A4
    // about 595 by 842, so the height decides: 792 / 842 gives about 0.94.
    const qreal fit =
        std::min({1.0, paper.width() / sheet::A4Points.width(), paper.height() / sheet::A4Points.height()});
    // Makes one painter unit a point of the sheet: at 600 dpi 600 / 72 is 8.33, and on Letter
    // about 7.84.
    const qreal scale = printer.resolution() / 72.0 * fit;
    painter.scale(scale, scale);
    const bool whole = sheet::paintPages(painter, contents(), [&] {
        if (!printer.newPage()) return false;
        // The transform outlives the page change. Scaling again without the reset would multiply
        // the factors, 8.33 becoming about 69 on the second page.
        painter.resetTransform();
        painter.scale(scale, scale);
        return true;
    });
    // end() stands first so that the job is closed here even when the pages were not all painted.
    if (!painter.end() || !whole) {
        presentFailure_(QStringLiteral("Drucken"),
                        QStringLiteral("Das Ergebnis ließ sich nicht ganz drucken."));
        return false;
    }
    return true;
}

} // namespace wb
