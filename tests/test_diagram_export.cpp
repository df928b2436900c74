// SPDX-License-Identifier: GPL-2.0-or-later
// Copying and saving the diagram: the picture as shown, whole files or none.
#include "pdfreader.h"
#include "export/diagramexport.h"
#include "screen/formscroller.h"
#include "export/resultexport.h"
#include "tasks/worksession.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace wb;
using namespace wb::testing;

namespace {

// The ISO example's three curves at 30 kpc, in surface pixels.
void checkCurvesAt30Kpc(const QImage& picture) {
    QCOMPARE(picture.size(), QSize(770, 520));
    QCOMPARE(picture.pixel(525, 325) | 0u, Red | 0xff000000u);
    QCOMPARE(picture.pixel(525, 171) | 0u, Blue | 0xff000000u);
    QCOMPARE(picture.pixel(525, 132) | 0u, Black | 0xff000000u);
}

QStringList entries(const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The texts of the context menu that opens for a request, or nothing when
// none opens; a separator is an empty text.
QStringList contextMenuFor(QWidget* target, QContextMenuEvent& request) {
    QStringList texts;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                texts << action->text();
            menu->close();
        }
    });
    QApplication::sendEvent(target, &request);
    QTest::qWait(100);
    return texts;
}

// The same for the mouse at a point of the window.
QStringList contextMenuAt(TForm1* form, QPoint point) {
    QWidget* target = form->childAt(point);
    QContextMenuEvent request(QContextMenuEvent::Mouse, target->mapFrom(form, point),
                              form->mapToGlobal(point));
    return contextMenuFor(target, request);
}

// The same for the menu key on a control with the keyboard's focus.
QStringList contextMenuByKey(QWidget* control) {
    QContextMenuEvent request(QContextMenuEvent::Keyboard, control->rect().center(),
                              control->mapToGlobal(control->rect().center()));
    return contextMenuFor(control, request);
}

const QStringList DiagramMenu{QStringLiteral("Diagramm kopieren"),
                              QStringLiteral("Diagramm speichern …"),
                              QString(),
                              QStringLiteral("Kurve festhalten"),
                              QString(),
                              QStringLiteral("Ergebnis speichern …"),
                              QStringLiteral("Drucken …"),
                              QStringLiteral("Vorführen"),
                              QString(),
                              QStringLiteral("Vergrößern"),
                              QStringLiteral("Verkleinern"),
                              QStringLiteral("Originalgröße (100 %)"),
                              QStringLiteral("An Fenster anpassen")};


} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void copyPutsTheShownDiagramOnTheClipboard();
    void pictureIsWhatTheWindowShows();
    void saveAsPngRoundTrips();
    void saveAsPdf();
    void pdfCurvesAreTheWindowsCurves();
    void pdfHasTheDesignsSizeAtEveryZoom_data();
    void pdfHasTheDesignsSizeAtEveryZoom();
    void saveAsksForTheFile();
    void suggestionIsAnExistingFolder_data();
    void suggestionIsAnExistingFolder();
    void failedFolderIsNotSuggestedAgain();
    void dialogOpensInTheSuggestedFolder();
    void otherSaveDialogsProposeAlike_data();
    void otherSaveDialogsProposeAlike();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void fullDiskKeepsTheOldFile();
    void contextMenuOnTheDiagramOnly();
    void menuKeyOpensTheDiagramsMenu();
    void shortcutsInGerman();
};

void ExportTest::copyPutsTheShownDiagramOnTheClipboard() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton); // "Beispiel: ISO"
    QApplication::clipboard()->clear();
    QTest::keyClick(window->Button3, Qt::Key_C, Qt::ControlModifier);
    checkCurvesAt30Kpc(QApplication::clipboard()->image());

    QApplication::clipboard()->clear();
    QCOMPARE(window->diagramExport().copyAction()->text(), QStringLiteral("Diagramm kopieren"));
    window->diagramExport().copyAction()->trigger();
    checkCurvesAt30Kpc(QApplication::clipboard()->image());
}

void ExportTest::pictureIsWhatTheWindowShows() {
    Window window;
    // The start screen: chart, note and legend cover, no curves.
    const QRect area = window->PaintBox1->geometry();
    QCOMPARE(window->diagramExport().picture().toImage(), window.screen().copy(area));
    QTest::mouseClick(window->RadioButton3, Qt::LeftButton);
    QCOMPARE(window->diagramExport().picture().toImage(), window.screen().copy(area));
}

void ExportTest::saveAsPngRoundTrips() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Diagramm.png"));
    QVERIFY(window->diagramExport().saveTo(path));
    QImage saved(path, "PNG");
    checkCurvesAt30Kpc(saved.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(entries(directory.path()), QStringList{QStringLiteral("Diagramm.png")});
    QVERIFY(window.faults.isEmpty());
}

// A page of the diagram's size whose chart, curves and legend are lines and
// text, not a picture.
void ExportTest::saveAsPdf() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    window->CheckBox2->click(); // the MOND line of the legend lies over the chart
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Diagramm.PDF"));
    QVERIFY(window->diagramExport().saveTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.startsWith("%PDF-"));
    QVERIFY(content.trimmed().endsWith("%%EOF"));
    QCOMPARE(entries(directory.path()), QStringList{QStringLiteral("Diagramm.PDF")});
    if (!pdfToolsFound()) QSKIP("pdftotext, pdfinfo or pdfimages missing (Debian poppler-utils)");
    const PdfReading page = readPdf(path);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    QCOMPARE(page.pages, 1);
    QCOMPARE(page.images, 0);
    // 770 x 520 pixels at 96 to the inch.
    QVERIFY(qAbs(page.pageSize.width() - 577.5) <= 1 && qAbs(page.pageSize.height() - 390) <= 1);
    for (const char* text : {"Disk = rot", "Halo = blau", "Gesamt = schwarz", "MOND = grün", "Radius (kpc)",
                             "Geschwindigkeit (km/s)"})
        QVERIFY2(page.text.contains(QString::fromUtf8(text)), qPrintable(page.text));
}

// The curves on the page lie where the window draws them: every pixel of the
// window's curves has its line on the page within half a pixel (the window's
// pen stamps make a slanting line a little wider), drawn here four times
// finer than the window.
void ExportTest::pdfCurvesAreTheWindowsCurves() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    constexpr int Fine = 4;
    const QImage page = finePage(window.form.get(), Fine);
    const QImage& shown = window->PaintBox1->canvas().image();
    int checked = 0;
    for (int y = 0; y < 520; ++y)
        for (int x = 0; x < 770; ++x) {
            const QRgb pixel = shown.pixel(x, y) | 0xff000000u;
            if (pixel != (Red | 0xff000000u) && pixel != (Blue | 0xff000000u) &&
                pixel != (Black | 0xff000000u))
                continue;
            if (window->Image1->picture().pixel(x, y) == shown.pixel(x, y)) continue; // the chart's own black
            // Lines drawn over it may leave only a smoothed edge of a curve.
            const auto resembles = [pixel](QRgb other) {
                return qAbs(qRed(other) - qRed(pixel)) < 64 && qAbs(qGreen(other) - qGreen(pixel)) < 64 &&
                       qAbs(qBlue(other) - qBlue(pixel)) < 64;
            };
            bool found = false;
            for (int dy = -Fine / 2; dy < Fine + Fine / 2 && !found; ++dy)
                for (int dx = -Fine / 2; dx < Fine + Fine / 2 && !found; ++dx)
                    found = page.rect().contains(x * Fine + dx, y * Fine + dy) &&
                            resembles(page.pixel(x * Fine + dx, y * Fine + dy));
            QVERIFY2(found, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            ++checked;
        }
    QVERIFY(checked > 3 * 700); // three curves across the chart
}

void ExportTest::pdfHasTheDesignsSizeAtEveryZoom_data() {
    QTest::addColumn<qreal>("factor");
    for (const qreal factor : ZoomSteps)
        QTest::addRow("%g", factor) << factor;
    // Fitted factors between the steps, whose zoomed edges round unevenly.
    for (const qreal factor : {0.77, 1.23, 1.37})
        QTest::addRow("fitted %g", factor) << factor;
}

// The page is the diagram's 770 x 520 design pixels at 96 to the inch,
// 577.5 x 390 points, which the page size rounds to whole points: the same
// at every zoom, whatever the zoomed surface's edges round to.
void ExportTest::pdfHasTheDesignsSizeAtEveryZoom() {
    QFETCH(qreal, factor);
    Window window;
    window->scroller().setZoom(factor);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Diagramm.pdf"));
    QVERIFY(window->diagramExport().saveTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"))
            .match(QString::fromLatin1(content));
    QVERIFY2(box.hasMatch(), "no media box");
    QCOMPARE(box.captured(1).toDouble(), 578.0);
    QCOMPARE(box.captured(2).toDouble(), 390.0);
    QVERIFY(window.faults.isEmpty());
}

void ExportTest::saveAsksForTheFile() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QTemporaryDir directory;
    QStringList suggested;
    QString answer = directory.filePath(QStringLiteral("Arbeitsblatt.png"));
    window->diagramExport().setFileChooser([&](QWidget* parent, const QString& path) {
        [&] { QCOMPARE(parent, window.form.get()); }();
        suggested << path;
        return answer;
    });
    QTest::keyClick(window->Button1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(suggested.size(), 1);
    QVERIFY(suggested[0].endsWith(QStringLiteral(".png")));
    checkCurvesAt30Kpc(QImage(answer).convertToFormat(QImage::Format_RGB32));

    // The next suggestion is in the folder chosen last; cancelling writes nothing.
    answer.clear();
    window->diagramExport().saveAction()->trigger();
    QCOMPARE(suggested.size(), 2);
    QCOMPARE(QFileInfo(suggested[1]).absolutePath(), QFileInfo(directory.path()).absoluteFilePath());
    QCOMPARE(entries(directory.path()), QStringList{QStringLiteral("Arbeitsblatt.png")});
    QCOMPARE(window->diagramExport().saveAction()->text(), QStringLiteral("Diagramm speichern …"));
}

namespace {

// A home folder of its own for a test, with the user's folders as its rows
// say; the folders of the desktop's configuration are the defaults under it.
struct OwnHome {
    QTemporaryDir home;
    QTemporaryDir config;
    QByteArray savedHome = qgetenv("HOME");
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    explicit OwnHome(const QStringList& folders) {
        for (const QString& folder : folders)
            QDir(home.path()).mkpath(folder);
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    ~OwnHome() {
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    QString path(const QString& folder) const {
        return QFileInfo(QDir(home.path()).filePath(folder)).absoluteFilePath();
    }
};

// What "Diagramm speichern …" proposes, the chooser answering `answer`.
QString suggestion(TForm1* form, const QString& answer = QString()) {
    QString suggested;
    form->diagramExport().setFileChooser([&](QWidget*, const QString& path) {
        suggested = path;
        return answer;
    });
    form->diagramExport().saveAction()->trigger();
    return suggested;
}

} // namespace

void ExportTest::suggestionIsAnExistingFolder_data() {
    QTest::addColumn<QStringList>("folders"); // under the home folder
    QTest::addColumn<QString>("expected");    // the folder proposed, "" for home
    QTest::newRow("pictures") << QStringList{"Pictures", "Documents"} << "Pictures";
    QTest::newRow("no pictures") << QStringList{"Documents"} << "Documents";
    QTest::newRow("neither") << QStringList{} << "";
}

void ExportTest::suggestionIsAnExistingFolder() {
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    const OwnHome home(folders);
    Window window;
    const QString suggested = suggestion(window.form.get());
    // Absolute, in a folder that exists: Enter saves there.
    QVERIFY2(QDir::isAbsolutePath(suggested), qPrintable(suggested));
    QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("NGC3198-Diagramm.png"));
    QCOMPARE(QFileInfo(suggested).absolutePath(), home.path(expected));
    QVERIFY(QFileInfo(QFileInfo(suggested).absolutePath()).isDir());
}

void ExportTest::failedFolderIsNotSuggestedAgain() {
    const OwnHome home({"Pictures"});
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    // A save into a folder that is not there fails and is not remembered.
    const QString missing = home.path(QStringLiteral("fehlt/Diagramm.png"));
    QCOMPARE(QFileInfo(suggestion(window.form.get(), missing)).absolutePath(), home.path("Pictures"));
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(QFileInfo(suggestion(window.form.get())).absolutePath(), home.path("Pictures"));

    // One that succeeds is.
    QTemporaryDir chosen;
    QCOMPARE(
        QFileInfo(suggestion(window.form.get(), chosen.filePath(QStringLiteral("Blatt.png")))).absolutePath(),
        home.path("Pictures"));
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(QFileInfo(suggestion(window.form.get())).absolutePath(),
             QFileInfo(chosen.path()).absoluteFilePath());

    // Gone again, it gives way to the usual folders.
    QVERIFY(QDir(chosen.path()).removeRecursively());
    QCOMPARE(QFileInfo(suggestion(window.form.get())).absolutePath(), home.path("Pictures"));
}

// "Ergebnis speichern" and "Arbeit speichern" propose as the diagram's save
// does: an existing folder, and a chosen one only after a save there succeeded.
void ExportTest::otherSaveDialogsProposeAlike_data() {
    QTest::addColumn<bool>("result");
    QTest::newRow("Ergebnis speichern") << true;
    QTest::newRow("Arbeit speichern") << false;
}

void ExportTest::otherSaveDialogsProposeAlike() {
    QFETCH(bool, result);
    const OwnHome home({}); // neither pictures nor documents
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    window->resultExport().setName(QStringLiteral("Kim"));
    // The folder proposed, the chooser answering `answer`.
    const auto proposedFolder = [&](const QString& answer) {
        QString proposed;
        if (result) {
            window->resultExport().setFileChooser([&](QWidget*, const QString& path) {
                proposed = path;
                return answer;
            });
            window->resultExport().saveAction()->trigger();
        } else {
            window->workSession().setFileChooser([&](QWidget*, bool, const QString& path) {
                proposed = path;
                return answer;
            });
            window->workSession().saveAction()->trigger();
        }
        [&] { QVERIFY2(QDir::isAbsolutePath(proposed), qPrintable(proposed)); }();
        return QFileInfo(proposed).absolutePath();
    };
    QCOMPARE(proposedFolder(QString()), home.path(QString()));
    QCOMPARE(proposedFolder(home.path(QStringLiteral("fehlt/Blatt"))), home.path(QString()));
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(proposedFolder(QString()), home.path(QString()));
    // Nor one that is there, but where the save failed: a full disk.
    QTemporaryDir full;
    {
        const FileSizeLimit limit(100);
        QCOMPARE(proposedFolder(full.filePath(QStringLiteral("Blatt"))), home.path(QString()));
    }
    QCOMPARE(window.faults.size(), 2);
    QCOMPARE(proposedFolder(QString()), home.path(QString()));
    QTemporaryDir chosen;
    QCOMPARE(proposedFolder(chosen.filePath(QStringLiteral("Blatt"))), home.path(QString()));
    QCOMPARE(window.faults.size(), 2);
    QCOMPARE(proposedFolder(QString()), QFileInfo(chosen.path()).absoluteFilePath());
}

void ExportTest::dialogOpensInTheSuggestedFolder() {
    const OwnHome home({"Documents"}); // no pictures folder
    Window window;
    QString directory, selected;
    QTimer::singleShot(100, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            directory = dialog->directory().absolutePath();
            selected = dialog->selectedFiles().value(0);
            dialog->reject();
        }
    });
    window->diagramExport().save();
    QCOMPARE(directory, home.path("Documents"));
    QCOMPARE(selected, QDir(home.path("Documents")).filePath(QStringLiteral("NGC3198-Diagramm.png")));
}

void ExportTest::failedSaveLeavesNothing_data() {
    QTest::addColumn<QString>("where");  // under the temporary directory unless absolute
    QTest::addColumn<QString>("reason"); // a pattern
    QTest::newRow("missing folder") << "fehlt/Diagramm.png"
                                    << "Den Ordner";
    QTest::newRow("folder is a file") << "Datei/Diagramm.png"
                                      << "kein Ordner";
    QTest::newRow("read-only folder") << "schreibgeschützt/Diagramm.png"
                                      << "darf nicht geschrieben werden";
    QTest::newRow("read-only folder, PDF") << "schreibgeschützt/Diagramm.pdf"
                                           << "darf nicht geschrieben werden";
    // Where even the administrator may not create files.
    QTest::newRow("system folder") << "/sys/Diagramm.png"
                                   << "darf nicht geschrieben werden|lässt sich dort nicht anlegen";
}

void ExportTest::failedSaveLeavesNothing() {
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QTemporaryDir directory;
    QFile plain(directory.filePath(QStringLiteral("Datei")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString readOnly = directory.filePath(QStringLiteral("schreibgeschützt"));
    QVERIFY(QDir().mkdir(readOnly));
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (where.startsWith(QStringLiteral("schreibgeschützt")) &&
        ::access(QFile::encodeName(readOnly), W_OK) == 0)
        QSKIP("this user may write into read-only folders");

    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    const QString path = QDir::isAbsolutePath(where) ? where : directory.filePath(where);
    QVERIFY(!window->diagramExport().saveTo(path));
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window.faults[0].title, QStringLiteral("Diagramm speichern"));
    const QString& text = window.faults[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("Das Diagramm wurde nicht als „%1“ gespeichert.").arg(path)),
             qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(reason)), qPrintable(text));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(entries(readOnly), QStringList());
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void ExportTest::fullDiskKeepsTheOldFile() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Diagramm.png"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the worksheet's old picture");
    }
    for (const char* name : {"Diagramm.png", "Diagramm.pdf"}) {
        window.faults.clear();
        const QString target = directory.filePath(QString::fromLatin1(name));
        {
            const FileSizeLimit full(2000); // far less than the picture needs
            QVERIFY(!window->diagramExport().saveTo(target));
        }
        QCOMPARE(window.faults.size(), 1);
        QVERIFY2(window.faults[0].text.contains(QStringLiteral("Datenträger voll")),
                 qPrintable(window.faults[0].text));
    }
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the worksheet's old picture"));
    QCOMPARE(entries(directory.path()), QStringList{QStringLiteral("Diagramm.png")});
}

void ExportTest::contextMenuOnTheDiagramOnly() {
    Window window;
    QCOMPARE(contextMenuAt(window.form.get(), QPoint(300, 300)), DiagramMenu);  // over the chart
    QCOMPARE(contextMenuAt(window.form.get(), QPoint(400, 260)), DiagramMenu);  // over the source note
    QCOMPARE(contextMenuAt(window.form.get(), QPoint(900, 60)), QStringList()); // the photograph
    QTest::mouseClick(window->Button5, Qt::LeftButton);
    QCOMPARE(contextMenuAt(window.form.get(), QPoint(300, 300)), QStringList()); // the information page
}

// The menu key (or Shift+F10) on a control without a menu of its own opens
// the diagram's menu; a field keeps its own.
void ExportTest::menuKeyOpensTheDiagramsMenu() {
    Window window;
    QCOMPARE(contextMenuByKey(window->Button1), DiagramMenu);
    QCOMPARE(contextMenuByKey(window->RadioButton1), DiagramMenu);
    // A field and a slider keep their own menus.
    QVERIFY(contextMenuByKey(window->Edit1) != DiagramMenu);
    QVERIFY(contextMenuByKey(window->ScrollBar3) != DiagramMenu);
    QTest::mouseClick(window->Button5, Qt::LeftButton);
    QCOMPARE(contextMenuByKey(window->Button7), QStringList()); // the information page
}

void ExportTest::shortcutsInGerman() {
    Window window;
    const auto name = [](QAction* action) { return action->shortcut().toString(QKeySequence::NativeText); };
    QCOMPARE(name(window->diagramExport().copyAction()), QStringLiteral("Strg+C"));
    QCOMPARE(name(window->diagramExport().saveAction()), QStringLiteral("Strg+S"));
    QCOMPARE(name(window->resultExport().printAction()), QStringLiteral("Strg+P"));
    for (QAction* action : window->diagramExport().menuActions())
        if (action) QVERIFY2(!action->objectName().isEmpty(), qPrintable(action->text()));
}

QTEST_MAIN(ExportTest)
#include "test_diagram_export.moc"
