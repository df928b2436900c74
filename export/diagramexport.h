// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

class QAction;
class QIODevice;
class QPainter;
class QWidget;

namespace wb {

// Copying and saving the diagram as the window shows it: the chart with its
// curves (and whatever lies over them on the screen), as a picture at the
// device's resolution or as a PDF page of lines and text. Offered in a
// context menu on the diagram, which the keyboard's menu key opens too, and
// as the window's shortcuts Ctrl+C and Ctrl+S.
class DiagramExport : public QObject {
    Q_OBJECT
public:
    // Asks where to save; an empty path means the user cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggestedPath)>;
    // Tells the user that saving failed.
    using FailurePresenter = std::function<void(const QString& title, const QString& text)>;

    DiagramExport(QWidget* form, QWidget* surface, FailurePresenter presentFailure);

    QAction* copyAction() const { return copy_; }
    QAction* saveAction() const { return save_; }
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    // Further commands of the diagram's context menu, after its own; a null
    // action stands for a separator.
    void setMoreActions(QList<QAction*> actions) { moreActions_ = std::move(actions); }
    // The context menu, as it opens.
    QList<QAction*> menuActions() const;

    // The diagram as shown, in device pixels: zoomed, the picture has the
    // design's size at a device pixel ratio of the screen's times the zoom.
    QPixmap picture() const;
    // The same on a painter in the diagram's logical pixels (the design's,
    // whatever the zoom), as lines and text where the window's pieces can
    // draw themselves so.
    void paintDiagram(QPainter& painter) const;

    void copyToClipboard();
    // Asks for a file and writes the diagram into it.
    void save();
    // A PDF page for a name ending in ".pdf", else a PNG picture. The file
    // appears whole or not at all; a failure is told to the user.
    bool saveTo(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString suggestedPath() const;
    bool writePdf(QIODevice* device) const;
    void reportFailure(const QString& path, const QString& why);
    void openMenu(const QPoint& globalPosition);

    QWidget* form_;
    QWidget* surface_;
    QAction* copy_;
    QAction* save_;
    FileChooser chooseFile_;
    FailurePresenter presentFailure_;
    QString lastDirectory_;
    QList<QAction*> moreActions_;
};

} // namespace wb
