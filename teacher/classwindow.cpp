// SPDX-License-Identifier: GPL-2.0-or-later
#include "teacher/classwindow.h"

#include "export/classfiles.h"
#include "export/wholefile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace wb {
namespace {

// Reads students' work files and shows them as a class overview: a list of sheets, a table for the
// chosen sheet and a details pane, with export to CSV or PDF. Paths go through addPaths, which
// reads the class into overview_; refresh then updates the window, and fillTable builds the table
// for the sheet at index group_. The free functions above the window class turn one student or one
// group into cells. The table is sorted in a proxy, so the model's rows keep the order of the
// group's students, and showDetails relies on that to find the student behind a cell.
constexpr int SortRole = Qt::UserRole + 1;
// Set to true by summaryCell alone. Student cells leave it unset, which reads back as false in
// lessThan and showDetails.
constexpr int SummaryRole = Qt::UserRole + 2;

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The summary row stays last, whichever way the table is sorted.
class SummaryLast : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // For a descending sort Qt asks the same question with the two sides swapped, so the answer
    // has to flip too. Ascending, a student on the left and the summary on the right gives true.
    // Descending, the summary on the left gives true, which again puts the student first. Two
    // student rows fall through to the normal comparison by sort key.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const bool l = left.data(SummaryRole).toBool(), r = right.data(SummaryRole).toBool();
        if (l != r) return sortOrder() == Qt::AscendingOrder ? r : l;
        return QSortFilterProxyModel::lessThan(left, right);
    }
};

// The visible text gets its line breaks replaced by spaces so that it fits a single table line,
// while the tool tip falls back to the text with its breaks kept. The sort key is stored apart
// from the text, so numbers can sort as numbers.
QStandardItem* cell(const QString& text, const QVariant& sortKey, const QString& toolTip = QString()) {
    auto* item = new QStandardItem(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    item->setEditable(false);
    item->setData(sortKey, SortRole);
    item->setToolTip(toolTip.isEmpty() ? text : toolTip);
    return item;
}

// What a column of a task shows.
enum class Part { State, Prediction, Values, Input, Attempts, Answer };

// The switch has no default, so a compiler can warn when a new Part is not handled. Answer leaves
// the switch and gets its title from the last line.
QString partTitle(Part part) {
    switch (part) {
    case Part::State:
        return QStringLiteral("Stand");
    case Part::Prediction:
        return QStringLiteral("Vorhersage");
    case Part::Values:
        return QStringLiteral("Werte");
    case Part::Input:
        return QStringLiteral("Eingabe");
    case Part::Attempts:
        return QStringLiteral("Fehlversuche, Tipps");
    case Part::Answer:
        break;
    }
    return QStringLiteral("Antwort");
}

// The order here is the order of a task's columns. State, Values and Attempts are there for every
// task, the others only where the task has them. fillTable uses the one result for headers,
// student rows and summary, which keeps the three aligned.
std::vector<Part> partsOf(const lesson::Task& task) {
    std::vector<Part> parts{Part::State};
    if (task.prediction) parts.push_back(Part::Prediction);
    parts.push_back(Part::Values);
    if (task.input) parts.push_back(Part::Input);
    parts.push_back(Part::Attempts);
    if (!task.question.empty()) parts.push_back(Part::Answer);
    return parts;
}

QString stateWord(const lesson::TaskReport& r) {
    QString word = r.state == lesson::TaskReport::State::Done    ? QStringLiteral("erledigt")
                   : r.state == lesson::TaskReport::State::Begun ? QStringLiteral("begonnen")
                                                                 : QStringLiteral("nicht begonnen");
    // The outer test asks whether there is a verdict on the prediction at all, the inner one what
    // it was. Without a verdict only the state word remains.
    if (r.predictionCameTrue)
        word += *r.predictionCameTrue ? QStringLiteral("; Vorhersage traf zu")
                                      : QStringLiteral("; Vorhersage traf nicht zu");
    return word;
}

// Builds one cell with the key its column sorts by. The keys within a column must be of one kind,
// or the comparison would mix numbers and text. The task index must be valid for the student's
// reports, as it is used without a check.
QStandardItem* studentCell(Part part, const work::StudentWork& student, int task) {
    const lesson::TaskReport& r = student.reports[static_cast<std::size_t>(task)];
    const lesson::TaskProgress& p = student.lesson.progress(task);
    switch (part) {
    case Part::State:
        // The key orders by state first and by the prediction second: 0 without a verdict, 1 for a
        // wrong one, 2 for a right one. A state of value 2 with a right prediction gives 2 * 4 + 2
        // = 10. The second part stays below 4, so it cannot reach into the next state.
        return cell(fromStd(work::taskMark(r)),
                    static_cast<int>(r.state) * 4 + (r.predictionCameTrue ? 1 + *r.predictionCameTrue : 0),
                    stateWord(r));
    case Part::Prediction: {
        QString text = fromStd(r.prediction);
        if (r.predictionCameTrue) text += *r.predictionCameTrue ? QStringLiteral(" ✓") : QStringLiteral(" ✗");
        // A number counts before a choice, and a choice is converted to double so that the whole
        // column compares as numbers. With neither, -1e300 puts the student below any realistic
        // prediction.
        const QVariant key = p.number   ? QVariant(*p.number)
                             : p.choice ? QVariant(double(*p.choice))
                                        : QVariant(-1e300);
        return cell(text, key);
    }
    case Part::Values: {
        const QString values = fromStd(work::metValues(r));
        return cell(values, values);
    }
    case Part::Input: {
        const auto number = student.lesson.inputNumber(task);
        return cell(fromStd(r.input), number ? QVariant(*number) : QVariant(-1e300));
    }
    case Part::Attempts:
        // Failed attempts weigh 1000 each, so hints only decide between equal attempts: 2 attempts
        // and 3 hints give 2003, ahead of 1 attempt and 9 hints with 1009. This holds while fewer
        // than 1000 hints are shown.
        return cell(QStringLiteral("%1, %2").arg(r.failedAttempts).arg(r.hintsShown),
                    r.failedAttempts * 1000 + r.hintsShown,
                    QStringLiteral("%1 Fehlversuche, %2 von %3 Tipps gelesen")
                        .arg(r.failedAttempts)
                        .arg(r.hintsShown)
                        .arg(r.hintCount));
    case Part::Answer:
        break;
    }
    const QString answer = fromStd(r.answer);
    // The lower-case key keeps capital letters from influencing the order of the answers.
    return cell(answer, answer.toLower());
}

// Condenses a task's column over the whole group into a bold cell. Values, Input and Answer have
// no short form and stay empty, but their tool tip still carries the full summary text of the
// task. The sort key is empty because lessThan places this row without looking at it.
QStandardItem* summaryCell(Part part, const work::SheetGroup& group, int task) {
    const work::TaskSummary s = work::summarize(group, task);
    const QString whole = fromStd(work::summaryText(group, task));
    QString text;
    switch (part) {
    case Part::State:
        text = QStringLiteral("%1 von %2").arg(s.done).arg(s.students);
        break;
    case Part::Prediction: {
        QStringList counts;
        // Choices are counted from 1 for the reader: counts of 4 and 2 become "1: 4" and "2: 2".
        for (std::size_t k = 0; k < s.choices.size(); ++k)
            counts << QStringLiteral("%1: %2").arg(k + 1).arg(s.choices[k]);
        // The mean is only formed when there are numbers, which avoids a division by zero.
        // Predictions of 2 and 3 give 5 / 2 = 2.5, passed on with a comma as the decimal sign.
        if (!s.numbers.empty()) {
            double sum = 0;
            for (const double x : s.numbers)
                sum += x;
            counts << QStringLiteral("Mittel %1")
                          .arg(fromStd(
                              lesson::reportNumber(sum / static_cast<double>(s.numbers.size()), ",")));
        }
        if (s.judged > 0) counts << QStringLiteral("traf zu %1 von %2").arg(s.cameTrue).arg(s.judged);
        text = counts.join(QStringLiteral(" · "));
        break;
    }
    case Part::Attempts:
        text = QStringLiteral("%1, %2").arg(s.failedAttempts).arg(s.hintsShown);
        break;
    case Part::Values:
    case Part::Input:
    case Part::Answer:
        break;
    }
    QStandardItem* item = cell(text, QString(), whole);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setData(true, SummaryRole);
    return item;
}

// A part of a student's report as the result sheet has it: its title, then
// its lines.
QString sectionText(const lesson::ReportSection& section) {
    QStringList lines{fromStd(section.title)};
    for (const std::string& line : section.lines)
        lines << fromStd(line);
    return lines.join(QLatin1Char('\n'));
}

// One task of a student's report; the sheet's own part comes first.
QString taskLines(const work::StudentWork& student, int task) {
    const std::vector<lesson::ReportSection> report = student.lesson.reportSections(",");
    // Skips the sheet's own section: task 0 is found at index 1. A report with too few sections
    // gives an empty text instead of a read past its end.
    const auto index = static_cast<std::size_t>(task) + 1;
    return index < report.size() ? sectionText(report[index]) : QString();
}

// Both branches return a list, so the caller treats a folder as a list with one path. An empty
// list means the dialog was cancelled.
QStringList askForWork(QWidget* parent, bool folder) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder) {
        const QString chosen = QFileDialog::getExistingDirectory(
            parent, QStringLiteral("Ordner mit Arbeiten hinzufügen"), documents);
        return chosen.isEmpty() ? QStringList() : QStringList{chosen};
    }
    return QFileDialog::getOpenFileNames(
        parent, QStringLiteral("Arbeiten hinzufügen"), documents,
        QStringLiteral("Wirbelbahn-Arbeit (*.wirbelbahn);;Alle Dateien (*)"));
}

// The suffix of the proposed path becomes the default one, so a name typed without an ending still
// gets "csv" or "pdf". Returns an empty path when cancelled.
QString askForTarget(QWidget* parent, const QString& title, const QString& filter, const QString& path) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({filter});
    dialog.setDefaultSuffix(QFileInfo(path).suffix());
    proposeInDialog(dialog, path);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

// Sets the object name and hands the same pointer back, which lets a widget be created and named
// inside the constructor's initializer list.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Creates the widgets as children of the window, which therefore deletes them. The choosers and
// the error display start out as real dialogs held in callable members, and the code below reaches
// the dialogs only through those members. The closing refresh puts the still empty window into its
// proper state.
ClassWindow::ClassWindow()
    : Label80(named(new QLabel(this), "Label80")),
      Label81(named(new QLabel(QStringLiteral("Aufgabenblätter:"), this), "Label81")),
      Label82(named(new QLabel(QStringLiteral("Einzelheiten:"), this), "Label82")),
      Label83(named(new QLabel(QStringLiteral("Nicht gelesen:"), this), "Label83")),
      Button30(named(new QPushButton(QStringLiteral("Arbeiten hinzufügen …"), this), "Button30")),
      Button31(named(new QPushButton(QStringLiteral("Ordner hinzufügen …"), this), "Button31")),
      Button32(named(new QPushButton(QStringLiteral("Als CSV speichern …"), this), "Button32")),
      Button33(named(new QPushButton(QStringLiteral("Als PDF speichern …"), this), "Button33")),
      Button34(named(new QPushButton(QStringLiteral("Schließen"), this), "Button34")),
      ListBox4(named(new QListWidget(this), "ListBox4")), ListBox3(named(new QTableView(this), "ListBox3")),
      Memo3(named(new QTextBrowser(this), "Memo3")), Memo4(named(new QPlainTextEdit(this), "Memo4")),
      model_(new QStandardItemModel(this)), proxy_(new SummaryLast(this)), chooseOpen_(askForWork),
      chooseSave_(askForTarget), present_([this](const QString& title, const QString& text) {
          QMessageBox::warning(this, title, text);
      }) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Klassenübersicht – Wirbelbahn"));
    resize(1200, 720);

    proxy_->setSourceModel(model_);
    // Sorting goes by the stored key, not the visible text. Otherwise "10 von 12" would come
    // before "9 von 12".
    proxy_->setSortRole(SortRole);
    proxy_->setSortLocaleAware(true);
    ListBox3->setModel(proxy_);
    ListBox3->setSortingEnabled(true);
    ListBox3->setSelectionBehavior(QAbstractItemView::SelectItems);
    ListBox3->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox3->setWordWrap(false);
    ListBox3->horizontalHeader()->setDefaultSectionSize(120);
    ListBox3->setAccessibleName(QStringLiteral("Arbeiten der Klasse"));
    ListBox4->setAccessibleName(QStringLiteral("Aufgabenblätter"));
    ListBox4->setMaximumWidth(260);
    Memo3->setAccessibleName(QStringLiteral("Einzelheiten"));
    Memo3->setMinimumWidth(280);
    Memo3->setMaximumWidth(360);
    Memo4->setReadOnly(true);
    Memo4->setAccessibleName(QStringLiteral("Nicht gelesene Dateien"));
    Memo4->setMaximumWidth(260);
    Label80->setWordWrap(true);
    Button30->setToolTip(QStringLiteral("Wählt Arbeiten (.wirbelbahn) aus, die dazukommen"));
    Button31->setToolTip(
        QStringLiteral("Liest alle Arbeiten (.wirbelbahn) eines Ordners, ohne seine Unterordner"));
    Button32->setToolTip(
        QStringLiteral("Eine Zeile je Arbeit, für eine Tabellenkalkulation (Semikolon, Dezimalkomma)"));
    Button33->setToolTip(QStringLiteral("Die Übersicht und jede Arbeit auf A4-Seiten"));

    auto* top = new QHBoxLayout;
    top->addWidget(Label80, 1);
    for (QPushButton* button : {Button30, Button31, Button32, Button33, Button34})
        top->addWidget(button);
    auto* left = new QVBoxLayout;
    left->addWidget(Label81);
    left->addWidget(ListBox4, 1);
    left->addWidget(Label83);
    left->addWidget(Memo4, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Label82);
    right->addWidget(Memo3, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addWidget(ListBox3, 1);
    middle->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    connect(Button30, &QPushButton::clicked, this, [this] { askAndAdd(false); });
    connect(Button31, &QPushButton::clicked, this, [this] { askAndAdd(true); });
    connect(Button32, &QPushButton::clicked, this, [this] { askAndSave(false); });
    connect(Button33, &QPushButton::clicked, this, [this] { askAndSave(true); });
    connect(Button34, &QPushButton::clicked, this, &QWidget::close);
    // Row -1 means that nothing is selected, and the current group needs no second fill.
    connect(ListBox4, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != group_) showGroup(row);
    });
    // The view gets a new selection model in setModel, so this connection has to come after that
    // call. Later fills reuse the same model, and the connection stays in force.
    connect(ListBox3->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ClassWindow::showDetails);
    refresh();
}

ClassWindow::~ClassWindow() = default;

// Keeps every path added so far and reads them all again, so works read earlier are also picked up
// afresh from disk.
void ClassWindow::addPaths(const QStringList& paths) {
    paths_ += paths;
    overview_ = classfiles::readClass(paths_);
    // Keeps the selected position within the new list: position 3 with two groups becomes 1. The
    // inner max makes the upper bound 0 when there are no groups, since clamp requires that it not
    // lie below the lower bound. It is the position that survives, not the sheet, so another sheet
    // may now stand there.
    group_ = std::clamp(group_, 0, std::max(0, static_cast<int>(overview_.groups().size()) - 1));
    refresh();
}

// Brings the whole window in line with paths_, overview_ and group_. It expects group_ to be in
// range already, because fillTable uses it as an index.
void ClassWindow::refresh() {
    const int works = overview_.works();
    const int refused = static_cast<int>(overview_.refused().size());
    // The hint appears only while no path was added. If paths were added but nothing could be
    // read, the text counts 0 works and names the refused files.
    Label80->setText(
        paths_.isEmpty()
            ? QStringLiteral("Noch keine Arbeiten gelesen: „Arbeiten hinzufügen …“ oder „Ordner "
                             "hinzufügen …“.")
            : QStringLiteral("%1 gelesen%2.")
                  .arg(works == 1 ? QStringLiteral("1 Arbeit") : QStringLiteral("%1 Arbeiten").arg(works))
                  .arg(refused == 0   ? QString()
                       : refused == 1 ? QStringLiteral(", 1 Datei nicht gelesen")
                                      : QStringLiteral(", %1 Dateien nicht gelesen").arg(refused)));
    {
        // Clearing and refilling the list changes its current row. Without the blocker those
        // changes would reach showGroup and fill the table in between; this way it is filled once,
        // at the end.
        const QSignalBlocker blocker(ListBox4);
        ListBox4->clear();
        for (const work::SheetGroup& group : overview_.groups())
            ListBox4->addItem(QStringLiteral("%1 (%2)")
                                  .arg(fromStd(group.title))
                                  .arg(group.students.size() == 1
                                           ? QStringLiteral("1 Arbeit")
                                           : QStringLiteral("%1 Arbeiten").arg(group.students.size())));
        ListBox4->setCurrentRow(overview_.groups().empty() ? -1 : group_);
    }
    QStringList lines;
    for (const work::RefusedFile& file : overview_.refused())
        lines << fromStd(file.file) + QStringLiteral(": ") + fromStd(file.reason);
    Memo4->setPlainText(lines.join(QLatin1Char('\n')));
    Label83->setVisible(refused > 0);
    Memo4->setVisible(refused > 0);
    Button32->setEnabled(works > 0);
    Button33->setEnabled(works > 0);
    fillTable();
}

// Ignores an index outside the groups. group_ is set before the list follows, and the blocker
// keeps the list from reporting that row back.
void ClassWindow::showGroup(int group) {
    if (group < 0 || group >= static_cast<int>(overview_.groups().size())) return;
    group_ = group;
    {
        const QSignalBlocker blocker(ListBox4);
        ListBox4->setCurrentRow(group);
    }
    fillTable();
}

// Gives -1 for the leading columns, which belong to no task, and for a column outside the table.
// showDetails takes -1 as a request for all tasks.
int ClassWindow::taskOfColumn(int column) const {
    return column >= 0 && column < static_cast<int>(columnTask_.size())
               ? columnTask_[static_cast<std::size_t>(column)]
               : -1;
}

// Rebuilds headers, student rows and summary from the current group. Headers, columnTask_ and the
// cells of every row must be extended in the same order, since a column is identified by its
// position alone.
void ClassWindow::fillTable() {
    model_->clear();
    columnTask_.clear();
    // Resetting the model drops the current cell without a currentChanged signal, so showDetails
    // does not run and the old details have to be removed here.
    Memo3->clear();
    if (overview_.groups().empty()) return;
    const work::SheetGroup& group = overview_.groups()[static_cast<std::size_t>(group_)];
    const lesson::Sheet& sheet = group.sheet();

    QStringList headers{QStringLiteral("Name"), QStringLiteral("Datei"), QStringLiteral("Erledigt")};
    columnTask_ = {-1, -1, -1};
    std::vector<std::vector<Part>> parts;
    for (std::size_t k = 0; k < sheet.tasks.size(); ++k) {
        parts.push_back(partsOf(sheet.tasks[k]));
        for (const Part part : parts.back()) {
            headers << QStringLiteral("%1: %2").arg(k + 1).arg(partTitle(part));
            columnTask_.push_back(static_cast<int>(k));
        }
    }
    // This creates the header items, so it must come before the loop that sets their tool tips.
    // That loop starts at column 3, where columnTask_ first holds a real task index.
    model_->setHorizontalHeaderLabels(headers);
    for (int c = 3; c < static_cast<int>(headers.size()); ++c)
        model_->horizontalHeaderItem(c)->setToolTip(
            QStringLiteral("Aufgabe %1: %2")
                .arg(columnTask_[static_cast<std::size_t>(c)] + 1)
                .arg(fromStd(
                    sheet.tasks[static_cast<std::size_t>(columnTask_[static_cast<std::size_t>(c)])].title)));

    const QString total = QString::number(sheet.tasks.size());
    // Rows are appended in the order of group.students, so a source row number is also the index
    // of its student. Anything inserted before or between them would break showDetails.
    for (const work::StudentWork& student : group.students) {
        const QString name = fromStd(work::shownName(student));
        QList<QStandardItem*> row{
            cell(name, name.toLower()), cell(fromStd(student.file), fromStd(student.file)),
            cell(QStringLiteral("%1 von %2").arg(student.done).arg(total), student.done)};
        for (std::size_t k = 0; k < parts.size(); ++k)
            for (const Part part : parts[k])
                row << studentCell(part, student, static_cast<int>(k));
        model_->appendRow(row);
    }
    int done = 0;
    for (const work::StudentWork& student : group.students)
        done += student.done;
    // These three cells are made only for their bold font and summary mark. Their texts and tool
    // tips are all replaced below, so the task index 0 leaves no trace in them.
    QList<QStandardItem*> summary{summaryCell(Part::Values, group, 0), summaryCell(Part::Values, group, 0),
                                  summaryCell(Part::Values, group, 0)};
    summary[0]->setText(QStringLiteral("Zusammenfassung"));
    summary[0]->setToolTip(
        QStringLiteral("Je Aufgabe: wie viele was vorhergesagt und wie viele sie erledigt haben"));
    summary[1]->setText(QStringLiteral("%1 Arbeiten").arg(group.students.size()));
    summary[1]->setToolTip(summary[1]->text());
    // The total is students times tasks: 3 works on a sheet of 4 tasks with 7 done show "7 von
    // 12".
    summary[2]->setText(
        QStringLiteral("%1 von %2").arg(done).arg(group.students.size() * sheet.tasks.size()));
    summary[2]->setToolTip(QStringLiteral("Erledigte Aufgaben aller Arbeiten"));
    for (std::size_t k = 0; k < parts.size(); ++k)
        for (const Part part : parts[k])
            summary << summaryCell(part, group, static_cast<int>(k));
    model_->appendRow(summary);
    // Sorts the new rows by the column and direction the header indicates. Only the proxy's order
    // changes.
    ListBox3->sortByColumn(ListBox3->horizontalHeader()->sortIndicatorSection(),
                           ListBox3->horizontalHeader()->sortIndicatorOrder());
    ListBox3->resizeColumnToContents(0);
}

// Shows what belongs to the current cell: a task's column narrows the text to that task, a leading
// column gives all of them. The proxy reorders rows but not columns, so only the row needs mapping
// back to the source.
void ClassWindow::showDetails() {
    const QModelIndex current = ListBox3->currentIndex();
    if (!current.isValid() || overview_.groups().empty()) {
        Memo3->clear();
        return;
    }
    const work::SheetGroup& group = overview_.groups()[static_cast<std::size_t>(group_)];
    const int task = taskOfColumn(current.column());
    const QModelIndex source = proxy_->mapToSource(current);
    // Either sign is enough to take the row as the summary. The row check also guards the access
    // to group.students further down.
    if (current.data(SummaryRole).toBool() || source.row() >= static_cast<int>(group.students.size())) {
        QStringList lines;
        for (std::size_t k = 0; k < group.sheet().tasks.size(); ++k)
            if (task < 0 || task == static_cast<int>(k))
                lines << QStringLiteral("Aufgabe %1: %2\n%3")
                             .arg(k + 1)
                             .arg(fromStd(group.sheet().tasks[k].title),
                                  fromStd(work::summaryText(group, static_cast<int>(k))));
        Memo3->setPlainText(lines.join(QStringLiteral("\n\n")));
        return;
    }
    const work::StudentWork& student = group.students[static_cast<std::size_t>(source.row())];
    QString text =
        QStringLiteral("%1 (%2)\n\n").arg(fromStd(work::shownName(student)), fromStd(student.file));
    if (task >= 0) {
        text += taskLines(student, task);
    } else {
        QStringList parts;
        for (const lesson::ReportSection& section : student.lesson.reportSections(","))
            parts << sectionText(section);
        text += parts.join(QStringLiteral("\n\n"));
    }
    // Set as plain text because the view would otherwise interpret markup; a student's "<b>"
    // appears as typed.
    Memo3->setPlainText(text);
}

void ClassWindow::askAndAdd(bool folder) {
    const QStringList chosen = chooseOpen_(this, folder);
    if (chosen.isEmpty()) return;
    // For files this is the folder they lie in, for a chosen folder its parent: "/a/b" gives "/a".
    // askAndSave proposes it; askForWork starts in the documents folder each time.
    lastDirectory_ = QFileInfo(chosen.first()).absolutePath();
    addPaths(chosen);
}

// Hands over the whole overview with all its groups, not just the sheet on display. The writer
// returns a text on failure, which is shown to the user before false is returned.
bool ClassWindow::saveCsv(const QString& path) {
    if (const auto failure = classfiles::writeClassCsv(path, overview_)) {
        present_(QStringLiteral("Klassenübersicht speichern"), *failure);
        return false;
    }
    return true;
}

bool ClassWindow::savePdf(const QString& path) {
    if (const auto failure = classfiles::writeClassPdf(path, overview_)) {
        present_(QStringLiteral("Klassenübersicht speichern"), *failure);
        return false;
    }
    return true;
}

// Proposes a file name with lastDirectory_ as the first folder and the documents folder as the
// second. An empty path from the chooser ends the call without writing.
void ClassWindow::askAndSave(bool pdf) {
    const QString name =
        pdf ? QStringLiteral("Klassenuebersicht.pdf") : QStringLiteral("Klassenuebersicht.csv");
    const QString path = chooseSave_(
        this,
        pdf ? QStringLiteral("Klassenübersicht als PDF speichern")
            : QStringLiteral("Klassenübersicht als CSV speichern"),
        pdf ? QStringLiteral("PDF-Dokument (*.pdf)") : QStringLiteral("CSV-Tabelle (*.csv)"),
        proposedSavePath(
            {lastDirectory_, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}, name));
    if (path.isEmpty()) return;
    // The folder is remembered only after a successful write, so a target that failed is not
    // proposed next time.
    if (pdf ? savePdf(path) : saveCsv(path)) lastDirectory_ = QFileInfo(path).absolutePath();
}

} // namespace wb
