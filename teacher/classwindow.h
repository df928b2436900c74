// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/classoverview.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTextBrowser;

namespace wb {

// "Klassenübersicht": the work of a class at a glance, a window of its own
// (Form2). One row per student of the sheet chosen on the left (ListBox4):
// name, file, tasks done, and per task its state, the prediction, the values
// when the checks were met, the number typed, failed attempts and hints, and
// the answer; sortable by any column, with the summary per task as the last
// row whatever the order. The full text of a cell is its tooltip and stands in
// the side pane (Memo3); the files not read are listed with their reasons
// (Memo4). Saved as CSV or PDF.
class ClassWindow : public QWidget {
    Q_OBJECT
public:
    // Asks for files or a folder to read: an empty list, cancelled.
    using OpenChooser = std::function<QStringList(QWidget* parent, bool folder)>;
    // Asks where to save: an empty path, cancelled.
    using SaveChooser = std::function<QString(QWidget* parent, const QString& title, const QString& filter,
                                              const QString& name)>;
    using Presenter = std::function<void(const QString& title, const QString& text)>;

    ClassWindow();
    ~ClassWindow() override;

    void setOpenChooser(OpenChooser chooser) { chooseOpen_ = std::move(chooser); }
    void setSaveChooser(SaveChooser chooser) { chooseSave_ = std::move(chooser); }
    void setPresenter(Presenter presenter) { present_ = std::move(presenter); }

    // Reads these files and folders in addition to those read so far.
    void addPaths(const QStringList& paths);
    const work::ClassOverview& overview() const { return overview_; }

    // The sheet whose students the table shows (from 0).
    void showGroup(int group);

    bool saveCsv(const QString& path);
    bool savePdf(const QString& path);

    // The window's controls, named as the program names them.
    QLabel *Label80, *Label81, *Label82, *Label83;
    QPushButton *Button30, *Button31, *Button32, *Button33, *Button34;
    QListWidget* ListBox4;
    QTableView* ListBox3;
    QTextBrowser* Memo3;
    QPlainTextEdit* Memo4;

    // The model behind the table, as it is sorted.
    QSortFilterProxyModel& rows() const { return *proxy_; }
    // Whose task a column shows: the task (from 0) and what of it; -1 for the student's columns.
    int taskOfColumn(int column) const;

private:
    void refresh();
    void fillTable();
    void showDetails();
    void askAndAdd(bool folder);
    void askAndSave(bool pdf);

    QStringList paths_;
    work::ClassOverview overview_;
    int group_ = 0;
    QStandardItemModel* model_;
    QSortFilterProxyModel* proxy_;
    std::vector<int> columnTask_;
    OpenChooser chooseOpen_;
    SaveChooser chooseSave_;
    Presenter present_;
    QString lastDirectory_;
};

} // namespace wb
