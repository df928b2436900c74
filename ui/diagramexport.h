// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace wb {

// Copying and saving the diagram as the window shows it: the chart with its
// curves (and whatever lies over them on the screen) at the device's
// resolution. Offered in a context menu on the diagram and as the window's
// shortcuts Ctrl+C and Ctrl+S.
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
    // Further entries of the diagram's menu, after its own.
    void addMenuActions(const QList<QAction*>& actions) { menuActions_ << actions; }
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    // The diagram as shown, in device pixels: zoomed, the picture has the
    // design's size at a device pixel ratio of the screen's times the zoom.
    QPixmap picture() const;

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
    void reportFailure(const QString& path, const QString& reason, const QString& detail);

    QWidget* form_;
    QWidget* surface_;
    QAction* copy_;
    QAction* save_;
    FileChooser chooseFile_;
    FailurePresenter presentFailure_;
    QString lastDirectory_;
    QList<QAction*> menuActions_;
};

} // namespace wb
