// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/drawdiagrams.h"
#include "widgets/plotsurface.h"
#include "pictures/resultsheet.h"
#include "export/resultcontents.h"
#include "physics/modelstate.h"
#include "lesson/quantities.h"
#include "physics/numberdisplay.h"
#include "physics/sliders.h"
#include "physics/update.h"
#include "lesson/workfile.h"
#include "window/accessibility.h"
#include "window/presentation.h"
#include "widgets/fitwidgets.h"
#include "tasks/tasksheetpanel.h"
#include "tasks/worksession.h"
#include "teacher/teachertools.h"
#include "widgets/widgets.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;

namespace wb {

class DiagramExport;
class FocusOutline;
class FormScroller;
class InfoPageGuard;
class ResultExport;

// The one window of the program: the chart with its curves, the four
// parameter sliders, the mass budget at 30 kpc and the commands.
class TForm1 : public QWidget,
               public DiagramView,
               public accessibility::Provider,
               public TaskHost,
               public WorkHost,
               public PresentationHost {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, named as everywhere else in the program (and as Qt object names).
    PictureBox *Image1, *Image2, *Image3, *Image4, *Image6, *Image7, *Image8;
    PlotSurface* PaintBox1;
    BevelPanel *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *Button9,
        *Button10, *Button12;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5;
    QLabel *Label1, *Label2, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label12,
        *Label13, *Label14, *Label15, *Label16, *Label17, *Label18, *Label19, *Label20, *Label21, *Label22,
        *Label23, *Label24, *Label25, *Label26, *Label27, *Label28, *Label29, *Label30, *Label31, *Label32,
        *Label60, *Label61, *Label62, *Label63, *Label64;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5, *RadioButton6;
    FormScrollBar *ScrollBar1, *ScrollBar2, *ScrollBar3, *ScrollBar4;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11,
        *Edit12, *Edit13;
    BarShape *Shape1, *Shape2, *Shape3;
    ResidualStrip* PaintBox2;
    ChiSquareMap* PaintBox3;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3;
    // The task sheet.
    QPushButton *Button11, *Button13, *Button14, *Button15, *Button16, *Button17, *Button18, *Button19,
        *Button20, *Button21, *Button22, *Button23;
    BevelPanel* Panel9;
    QGroupBox *GroupBox6, *GroupBox7, *GroupBox8;
    QLabel *Label40, *Label41, *Label42, *Label43, *Label44, *Label45, *Label46, *Label47, *Label48, *Label49,
        *Label50, *Label51, *Label52, *Label65;
    QLineEdit *Edit16, *Edit17, *Edit18;
    QRadioButton *RadioButton7, *RadioButton8, *RadioButton9, *RadioButton10, *RadioButton11, *RadioButton12;
    QPlainTextEdit* Memo1;
    QTextBrowser* Memo2;
    QListWidget *ListBox1, *ListBox2;
    QPushButton* Button24; // "Vorführen"

    // Program state for the whole run.
    ModelState Model;
    BudgetShares Budget;
    int Step = 0;
    bool PresetBusy = false;

    // Event handlers. A model fault propagates out of them; the connection
    // that delivered the user's event catches it and reports it.
    void FormCreate();
    void ScrollBar1Change();
    void ScrollBar2Change();
    void ScrollBar3Change();
    void ScrollBar4Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void PaintBox3MouseDown();
    void CheckBox2Click();
    void CheckBox3Click();
    void Button12Click();
    void Button11Click(); // "Aufgaben": shows or hides the task sheet
    void Button13Click(); // "Aufgabenblatt öffnen …"
    void Button14Click(); // "Arbeit öffnen …"
    void Button15Click(); // "Arbeit speichern …"
    void Button16Click(); // the prediction
    void Button17Click(); // "Prüfen"
    void Button18Click(); // the task before
    void Button19Click(); // the next task, after the last the lesson's end
    void Button20Click(); // "Ergebnis speichern …" in the task sheet
    void Button21Click(); // "Ergebnis speichern …" at the lesson's end
    void Button22Click(); // "Drucken …" at the lesson's end
    void Button23Click(); // "Arbeit speichern …" at the lesson's end
    void ListBox1Click();
    void Button24Click(); // "Vorführen" and F5: shows or leaves the presentation view

    // The two halves of an update, and the update itself.
    void UpdateModel();
    void DrawDiagrams();
    void RunUpdate();

    // The radio button of the group "Diagramme" that selects the diagram.
    QRadioButton* diagramButton(Diagram diagram) const;
    // The radio button of the group "Parameter des Galaxienhalos" that selects the law.
    QRadioButton* haloLawButton(HaloLaw law) const;

    // Number of updates started so far.
    int updateCount() const { return updateCount_; }

    NumberDisplay& numberDisplay() { return display_; }
    const NumberDisplay& numberDisplay() const override { return display_; }
    // The law as its radio button names it.
    QString haloLawName(HaloLaw law) const override;

    // Shows a fault to the user; by default a modal message box.
    using ErrorPresenter = std::function<void(const QString& title, const QString& text)>;
    void setErrorPresenter(ErrorPresenter presenter) { presentError_ = std::move(presenter); }
    void presentError(const QString& title, const QString& text) override;

    // The parts of the window around its controls: scrolling on small
    // screens, the keyboard's focus ring, the information page's hold on
    // the input, copying and saving the diagram.
    FormScroller& scroller() { return *scroller_; }
    FocusOutline& focusOutline() { return *focusOutline_; }
    InfoPageGuard& infoPageGuard() { return *infoPage_; }
    DiagramExport& diagramExport() { return *diagramExport_; }
    // Saving and printing the result sheet.
    ResultExport& resultExport() { return *resultExport_; }

    // The result sheet of what the window shows now, with further sections
    // after the result; without the name and the time, which the export adds.
    sheet::Contents resultSheet(const QList<sheet::Section>& sections = {}) const;

    // The total velocity curve kept by "Kurve festhalten", if one is.
    std::optional<KeptCurve> keptVelocityCurve() const {
        return kept_ ? std::optional(kept_->curve) : std::nullopt;
    }
    // The kept curve as a saved work holds it: the settings it was drawn with.
    std::optional<work::KeptCurve> keptCurveSettings() const;
    void restoreKeptCurve(const std::optional<work::KeptCurve>& settings);
    QAction* keepCurveAction() const { return keepCurveAction_.get(); }

    // Sets a slider, checks a radio button or sets a check box from code and
    // runs its handler before returning, so a fault there ends the calling
    // command too.
    void setSliderPosition(FormScrollBar* bar, int position);
    void checkRadioButton(QRadioButton* button);
    void setCheckBox(QCheckBox* box, bool checked);
    void setSliderPositions(const std::array<int, 4>& positions);
    // Sets the sliders (and the halo law) as the worked examples do: one
    // update at the end.
    void setWithOneUpdate(const std::array<int, 4>& positions, std::optional<HaloLaw> law = std::nullopt);

    // The task sheet beside the diagram and the student's work as files.
    TaskSheetPanel& taskSheet() { return *taskSheet_; }
    WorkSession& workSession() { return *work_; }
    // Checking and printing sheets, the template and the class overview.
    TeacherTools& teacherTools() { return *teacher_; }
    // What the controls hold, as the task sheet's quantities read it and a
    // work file keeps it.
    lesson::Settings currentSettings() const override;
    // The tools a task asks to be done without: greyed, with a tooltip that says why.
    void switchOffTools(const std::vector<std::string>& tools) const override;
    // TaskHost and WorkHost.
    WorkHost::Settings workSettings() const override;
    void applyWorkSettings(const WorkHost::Settings& settings) override;
    // Shows or hides the sheet's panel; the window's design widens by it.
    void showTaskSheet(bool shown) override;
    void coverParts(bool budget, bool fit) override;
    QWidget* hostWidget() override { return this; }
    // The tasks with predictions, answers and what was checked, as the
    // result sheet's sections; empty while no sheet is in use.
    QList<sheet::Section> taskReport() const;
    // At start, once the window is shown: opens the work file given on the
    // command line, or else offers the work of a session that crashed.
    void startWork(const QString& file);
    // Runs code that may raise a model fault as a user's event does.
    void runGuardedCall(const std::function<void()>& code) override;

    // The presentation view over a whole screen: over another screen than the
    // window's where there is one, else over the window's, which it hides
    // until the view is left.
    void presentOn(QScreen* screen);
    QScreen* presentationScreen() const;
    bool presenting() const;
    PresentationView* presentationView() const { return presentation_.get(); }
    QAction* presentAction() const { return presentAction_.get(); }
    // PresentationHost
    void moveSliderFromPresentation(int slider, int position) override;
    void chooseLawFromPresentation(HaloLaw law) override;
    void leavePresentation() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using Handler = void (TForm1::*)();

    void createControls();
    void showPictures();
    void wireEvents();
    void readDecimalSeparator();
    void wireFitPanel();
    void wireTaskSheet();
    void wireTeacherTools();
    TaskSheetControls taskSheetControls() const;
    void showFitReadout();
    void showFitFault();
    void showMondReadout();
    bool mondComparisonShown() const override;
    // The gas disk: the budget's third part and the gas curve's legend line.
    void layOutBudget(bool withGas);
    void showGasLegend();
    // Where a label shows a line of the legend of the chart shown (from 0),
    // at the chart's top right or left, in design pixels.
    QPoint legendLabelAt(int line, bool atTheLeft) const;
    const KeptCurve* keptCurve() const override;
    void showKeptCurve();
    void releaseKeptCurve();
    void showFitEndNote();
    void showMapKey();
    // The ranges of the last "Optimal anpassen" beneath its sliders, while
    // the sliders and the model are those it fitted.
    void showFitRanges();
    void showInformationPage(int page);
    void runGuarded(Handler handler);
    void reportFault(const std::exception& fault);
    void describeDiagram(bool curves);
    // Shows the presentation view what the window shows now, when it is shown.
    void showPresentationState();
    Handler handlerOf(QObject* control) const;

    // DiagramView
    int sliderPosition(int slider) const override;
    HaloLaw haloLawChecked() const override;
    bool gasIncluded() const override;
    void hideStartPictures() override;
    void showText(ValueField field, const std::string& text) override;
    bool diagramChecked(Diagram diagram) const override;
    PlotCanvas& plotCanvas() override;
    void setBarHeights(long long halo, long long disk) override;
    void setGasBarHeight(long long gas) override;

    NumberDisplay display_;
    ErrorPresenter presentError_;
    int updateCount_ = 0;
    int presenting_ = 0; // message boxes open over the window
    fit::Readout fitReadout_;
    std::array<int, 2> pickedPositions_{}; // ScrollBar1 and ScrollBar3 picked in the map
    std::vector<std::pair<QWidget*, QRect>> budgetDesign_; // the budget's controls without the gas
    struct FitRanges {
        fit::Positions positions;
        HaloLaw law;
        bool gas, mond;
        std::vector<fit::ConfidenceRange> ranges;
    };
    std::optional<FitRanges> fitRanges_;
    std::optional<sheet::KeptComparison> kept_; // the curve and its chi^2/nu as Edit9 showed it
    work::KeptCurve keptFrom_;                   // the settings the kept curve was drawn with
    std::unique_ptr<QAction>
        keepCurveAction_; // in the diagram's menu; no child of the window, whose children are its controls
    QString fitEndNote_;  // for the update that a fit command runs
    // Not children of the window: its children are its controls.
    std::unique_ptr<FormScroller> scroller_;
    std::unique_ptr<FocusOutline> focusOutline_;
    std::unique_ptr<InfoPageGuard> infoPage_;
    std::unique_ptr<DiagramExport> diagramExport_;
    std::unique_ptr<ResultExport> resultExport_;
    std::unique_ptr<TaskSheetPanel> taskSheet_;
    std::unique_ptr<WorkSession> work_;
    std::unique_ptr<TeacherTools> teacher_;
    std::optional<QRect> geometryBeforeSheet_; // the window's, where showing the sheet widened it
    QRect widenedGeometry_;
    std::optional<fit::Verdict> mondVerdict_; // as Label31 shows it
    // Not children of the window either: a window of its own, and F5.
    std::unique_ptr<PresentationView> presentation_;
    std::unique_ptr<QAction> presentAction_;
};

} // namespace wb

extern wb::TForm1* Form1;
