// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/Unit1.h"

#include "diagrams/chartpictures.h"
#include "ui/errorreport.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleFactory>

// Builds the window of a galaxy rotation program from a table of controls and joins the user's
// events to the model and the diagrams. The constructor creates the widgets, binds them to members
// by object name, loads the pictures and then connects signals, so values set during construction
// start no handler. An event goes through a guard that reports exceptions, to a handler that
// usually runs one update: the model is calculated first, the diagrams drawn second. Calculation
// and drawing reach the window through the small query and display methods at the end. PresetBusy
// is the shared switch that holds back single updates while an example moves several controls.
wb::TForm1* Form1 = nullptr;

// The resources live in the static library, whose unreferenced objects the
// linker drops; this reference keeps them (fonts and pictures) in every
// program that prepares the application. The macro must stand outside any
// namespace.
static void registerResources() {
    Q_INIT_RESOURCE(assets);
}

namespace wb {
namespace {

// Has to be the family name inside the Liberation Sans files that prepareApplication loads;
// otherwise Qt silently substitutes another font and the texts no longer fit their fixed
// rectangles.
const char* const FontFamily = "Liberation Sans";

// Selects the widget class in createControl. Its switch has no default branch, so a new kind needs
// a case there, or the widget pointer stays null and is then dereferenced.
enum class Kind { Picture, Surface, Panel, Button, GroupBox, Label, RadioButton, ScrollBar, Edit, Shape };

// Separate bits, joined with | in a table row and tested with &. Panel2, for example, has Raised |
// Hidden | Bold = 32 + 1 + 8 = 41.
enum Flags : unsigned {
    NoFlags = 0,
    Hidden = 1,
    Checked = 2,
    ReadOnly = 4,
    Bold = 8,
    Lowered = 16,
    Raised = 32,
};

constexpr QRgb NoColor = 0; // a real colour always has full alpha
constexpr QRgb White = qRgb(255, 255, 255);
// With its alpha of 255 this is 0xff000000 and not 0, so a row can ask for black text without
// being taken for NoColor.
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb PanelGrey = qRgb(93, 93, 93);
constexpr QRgb GroupGrey = qRgb(75, 75, 75);
constexpr int Large = 13; // font pixel heights: 10 pt
constexpr int Small = 11; // 8 pt

// One control as createControl needs it. A row may name as parent only a control from an earlier
// row, because the parent is looked up while the table is being worked through.
struct ControlRow {
    // Becomes the object name, by which parents, member pointers, the tab order and the event
    // handlers are all found. It must be unique and spelled like the member of TForm1.
    const char* name;
    Kind kind;
    const char* parent; // nullptr: the window
    // Relative to the parent, not to the window: Button1 at (664, 16) in Panel1 at (8, 536)
    // appears at (672, 552) of the window.
    QRect geometry;
    // UTF-8. Buttons, group boxes, labels and radio buttons show it; for the other kinds it is not
    // used.
    const char* text;
    // 0 leaves the inherited font alone, and the Bold flag then has no effect either.
    int fontPixels;
    QRgb textColor;
    // Goes into the palette's Window colour, and for panels and shapes also to the constructor.
    QRgb fill;
    unsigned flags;
    int minimum = 0, maximum = 0, position = 0; // sliders
};

// Every control of the window in creation order, which is also the painting
// order among siblings: later ones lie over earlier ones.
// clang-format off
const ControlRow Controls[] = {
    // name          kind               parent       left, top, width, height    text
    {"Image1",       Kind::Picture,     nullptr,     {8, 8, 770, 520},           "", 0, NoColor, NoColor, NoFlags},
    {"PaintBox1",    Kind::Surface,     nullptr,     {8, 8, 770, 520},           "", 0, NoColor, NoColor, NoFlags},
    {"Image2",       Kind::Picture,     nullptr,     {8, 8, 770, 520},           "", 0, NoColor, NoColor, Hidden},
    {"Image3",       Kind::Picture,     nullptr,     {8, 8, 770, 520},           "", 0, NoColor, NoColor, Hidden},
    {"Image6",       Kind::Picture,     nullptr,     {344, 229, 418, 134},       "", 0, NoColor, NoColor, NoFlags},
    {"Panel5",       Kind::Panel,       nullptr,     {592, 24, 169, 89},         "", 0, NoColor, qRgb(214, 214, 214), NoFlags},
    {"Panel1",       Kind::Panel,       nullptr,     {8, 536, 769, 217},         "", Large, Black, PanelGrey, Lowered},
    {"Button1",      Kind::Button,      "Panel1",    {664, 16, 89, 25},          "Start", Large, Black, NoColor, Bold},
    {"Button3",      Kind::Button,      "Panel1",    {664, 56, 89, 20},          "Beispiel: ISO  ", Small, Black, NoColor, Bold},
    {"Button4",      Kind::Button,      "Panel1",    {664, 112, 89, 25},         "Löschen", Large, Black, NoColor, Bold},
    {"Button2",      Kind::Button,      "Panel1",    {664, 176, 89, 25},         "Ende", Large, Black, NoColor, Bold},
    {"Button5",      Kind::Button,      "Panel1",    {664, 144, 89, 25},         "INFO", Large, Black, NoColor, Bold},
    {"GroupBox1",    Kind::GroupBox,    "Panel1",    {334, 8, 313, 201},         "Parameter des Galaxienhalos", Large, Yellow, GroupGrey, Bold},
    {"Label6",       Kind::Label,       "GroupBox1", {16, 97, 198, 16},          "Anfangsdichte des Halos  (kg/m³)", Large, White, NoColor, NoFlags},
    {"Label7",       Kind::Label,       "GroupBox1", {16, 145, 177, 16},         "Skalenlänge des Halos  (kpc)", Large, White, NoColor, NoFlags},
    {"RadioButton4", Kind::RadioButton, "GroupBox1", {16, 32, 281, 17},          "Dichtefunktion einer isothermen Gaskugel", Large, White, NoColor, Checked},
    {"RadioButton5", Kind::RadioButton, "GroupBox1", {16, 56, 273, 17},          "Dichtefunktion nach  Navarro-Frenk-White", Large, White, NoColor, NoFlags},
    {"ScrollBar3",   Kind::ScrollBar,   "GroupBox1", {17, 120, 200, 9},          "", 0, NoColor, NoColor, NoFlags, -1000, 2000, -1000},
    {"ScrollBar4",   Kind::ScrollBar,   "GroupBox1", {17, 168, 200, 9},          "", 0, NoColor, NoColor, NoFlags, -600, 2500, -245},
    {"Edit3",        Kind::Edit,        "GroupBox1", {232, 112, 65, 22},         "", Large, Black, NoColor, ReadOnly},
    {"Edit4",        Kind::Edit,        "GroupBox1", {232, 158, 65, 22},         "", Large, Black, NoColor, ReadOnly},
    {"GroupBox2",    Kind::GroupBox,    "Panel1",    {8, 8, 313, 201},           "Parameter der Galaxienscheibe", Large, Yellow, GroupGrey, Bold},
    {"Label2",       Kind::Label,       "GroupBox2", {16, 81, 252, 16},          "Anfangsflächendichte der Scheibe  (kg/m²)", Large, White, NoColor, NoFlags},
    {"Label5",       Kind::Label,       "GroupBox2", {16, 145, 188, 16},         "Skalenlänge der Scheibe  (kpc)", Large, White, NoColor, NoFlags},
    {"Label1",       Kind::Label,       "GroupBox2", {16, 49, 186, 16},          "Dicke der Scheibe:   d = 0,5 kpc", Large, White, NoColor, NoFlags},
    {"ScrollBar1",   Kind::ScrollBar,   "GroupBox2", {16, 112, 200, 9},          "", 0, NoColor, NoColor, NoFlags, 1, 200, 120},
    {"Edit1",        Kind::Edit,        "GroupBox2", {232, 104, 65, 22},         "", Large, Black, NoColor, ReadOnly},
    {"ScrollBar2",   Kind::ScrollBar,   "GroupBox2", {16, 168, 200, 9},          "", 0, NoColor, NoColor, NoFlags, -240, 600, 34},
    {"Edit2",        Kind::Edit,        "GroupBox2", {232, 160, 65, 22},         "", Large, Black, NoColor, ReadOnly},
    {"Button6",      Kind::Button,      "Panel1",    {664, 80, 89, 20},          "Beispiel: NFW", Small, Black, NoColor, Bold},
    {"Panel4",       Kind::Panel,       nullptr,     {784, 8, 241, 745},         "", 0, NoColor, PanelGrey, Lowered},
    {"Image4",       Kind::Picture,     "Panel4",    {1, 1, 239, 125},           "", 0, NoColor, NoColor, NoFlags},
    {"GroupBox3",    Kind::GroupBox,    "Panel4",    {8, 136, 225, 113},         "Diagramme", Large, Yellow, GroupGrey, Bold},
    {"RadioButton1", Kind::RadioButton, "GroupBox3", {16, 32, 177, 17},          "Rotationsgeschwindigkeit", Large, White, NoColor, Checked},
    {"RadioButton2", Kind::RadioButton, "GroupBox3", {16, 56, 137, 17},          "Dichtefunktionen", Large, White, NoColor, NoFlags},
    {"RadioButton3", Kind::RadioButton, "GroupBox3", {16, 80, 161, 17},          "Massen (kumulativ)", Large, White, NoColor, NoFlags},
    {"GroupBox4",    Kind::GroupBox,    "Panel4",    {8, 256, 225, 457},         "Massenverteilung bei 30 kpc", Large, Yellow, GroupGrey, Bold},
    {"Shape1",       Kind::Shape,       "GroupBox4", {120, 144, 89, 41},         "", 0, NoColor, Black, NoFlags},
    {"Shape2",       Kind::Shape,       "GroupBox4", {16, 144, 89, 41},          "", 0, NoColor, qRgb(255, 255, 128), NoFlags},
    {"Label13",      Kind::Label,       "GroupBox4", {30, 121, 58, 16},          "Scheibe", Large, White, NoColor, Bold},
    {"Label12",      Kind::Label,       "GroupBox4", {110, 121, 105, 16},        "Dunkle Materie", Large, White, NoColor, Bold},
    {"Label4",       Kind::Label,       "GroupBox4", {14, 369, 195, 16},         "Anteil an der Gesamtmasse ", Large, White, NoColor, Bold},
    {"Label15",      Kind::Label,       "GroupBox4", {14, 393, 50, 16},          "Scheibe", Large, White, NoColor, NoFlags},
    {"Label14",      Kind::Label,       "GroupBox4", {14, 425, 90, 16},          "Dunkle Materie", Large, White, NoColor, NoFlags},
    {"Label17",      Kind::Label,       "GroupBox4", {150, 393, 14, 16},         "%", Large, White, NoColor, Bold},
    {"Label16",      Kind::Label,       "GroupBox4", {150, 425, 14, 16},         "%", Large, White, NoColor, Bold},
    {"Edit7",        Kind::Edit,        "GroupBox4", {112, 390, 33, 22},         "", Large, Black, NoColor, Bold},
    {"Edit6",        Kind::Edit,        "GroupBox4", {112, 422, 33, 22},         "", Large, Black, NoColor, Bold},
    {"Panel3",       Kind::Panel,       "GroupBox4", {8, 24, 209, 89},           "", 0, NoColor, GroupGrey, Raised},
    {"Label10",      Kind::Label,       "Panel3",    {14, 9, 155, 16},           "Milliarden Sonnenmassen", Large, White, NoColor, NoFlags},
    {"Label8",       Kind::Label,       "Panel3",    {14, 33, 53, 16},           "Scheibe ", Large, White, NoColor, NoFlags},
    {"Label9",       Kind::Label,       "Panel3",    {14, 57, 90, 16},           "Dunkle Materie", Large, White, NoColor, NoFlags},
    {"Edit5",        Kind::Edit,        "Panel3",    {112, 30, 49, 22},          "", Large, Black, NoColor, Bold},
    {"Edit8",        Kind::Edit,        "Panel3",    {112, 59, 49, 22},          "", Large, Black, NoColor, Bold},
    {"Panel2",       Kind::Panel,       nullptr,     {8, 8, 1017, 745},          "", Small, Black, qRgb(193, 193, 193), Raised | Hidden | Bold},
    {"Image7",       Kind::Picture,     "Panel2",    {0, 24, 1017, 680},         "", 0, NoColor, NoColor, NoFlags},
    {"Button7",      Kind::Button,      "Panel2",    {400, 712, 217, 25},        "Zurück", Small, Black, NoColor, Bold},
};
// clang-format on

// Keyboard order: Panel1 (its buttons, GroupBox1, GroupBox2, Button6), then
// Panel4 (GroupBox3, GroupBox4 with Panel3), then Panel2.
const char* const TabOrder[] = {
    "Button1",      "Button3",    "Button4",    "Button2", "Button5",      "RadioButton4",
    "RadioButton5", "ScrollBar3", "ScrollBar4", "Edit3",   "Edit4",        "ScrollBar1",
    "Edit1",        "ScrollBar2", "Edit2",      "Button6", "RadioButton1", "RadioButton2",
    "RadioButton3", "Edit7",      "Edit6",      "Edit5",   "Edit8",        "Button7",
};

// Sizes are in pixels rather than points, so that the text does not grow with the screen's
// resolution while the table's rectangles stay as they are.
QFont pixelFont(int pixels, bool bold) {
    QFont font(QString::fromLatin1(FontFamily));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Makes the widget for one row and then applies what all kinds share: name, place, font, colours
// and visibility. The parent owns the result, so the caller need not keep the pointer.
QWidget* createControl(const ControlRow& row, QWidget* parent) {
    const QString text = QString::fromUtf8(row.text);
    QWidget* widget = nullptr;
    switch (row.kind) {
    case Kind::Picture:
        widget = new PictureBox(parent);
        break;
    case Kind::Surface:
        widget = new PlotSurface(parent);
        break;
    case Kind::Panel:
        // Lowered is tested first and would win if a row had both bevel flags; a row with neither
        // gets no bevel.
        widget = new BevelPanel(QColor::fromRgb(row.fill),
                                row.flags & Lowered  ? BevelPanel::Bevel::Lowered
                                : row.flags & Raised ? BevelPanel::Bevel::Raised
                                                     : BevelPanel::Bevel::None,
                                parent);
        break;
    case Kind::Button:
        widget = new QPushButton(text, parent);
        break;
    case Kind::GroupBox: {
        auto* box = new QGroupBox(text, parent);
        // Without this the group box would not paint the Window colour that the row's fill puts
        // into its palette below, and the parent would show through.
        box->setAutoFillBackground(true);
        widget = box;
        break;
    }
    case Kind::Label:
        widget = new QLabel(text, parent);
        break;
    case Kind::RadioButton: {
        auto* button = new QRadioButton(text, parent);
        // Radio buttons with the same parent exclude each other, so the two halo laws in GroupBox1
        // and the three diagrams in GroupBox3 are independent choices. The table checks one button
        // in each.
        button->setChecked(row.flags & Checked);
        widget = button;
        break;
    }
    case Kind::ScrollBar: {
        auto* bar = new FormScrollBar(parent);
        // The arrows take the text colour, which would be the group box's yellow.
        QPalette arrows = bar->palette();
        arrows.setColor(QPalette::WindowText, Qt::black);
        arrows.setColor(QPalette::ButtonText, Qt::black);
        bar->setPalette(arrows);

        // The range has to come before the value, which Qt clips to the current range. ScrollBar4
        // starts at -245; under Qt's default range of 0 to 99 that would become 0 and stay 0 after
        // the range was widened.
        bar->setRange(row.minimum, row.maximum);
        bar->setValue(row.position);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        widget = bar;
        break;
    }
    case Kind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(row.flags & ReadOnly);
        edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid black; background: white; "
                                           "color: black; padding: 0px 1px; }"));
        keepOpaque(edit); // the style sheet fills it to the edges
        widget = edit;
        break;
    }
    case Kind::Shape:
        widget = new BarShape(QColor::fromRgb(row.fill), parent);
        break;
    }
    // From here on findChild can find the widget, also as the parent of later rows.
    widget->setObjectName(QString::fromLatin1(row.name));
    widget->setGeometry(row.geometry);
    if (row.fontPixels > 0) widget->setFont(pixelFont(row.fontPixels, row.flags & Bold));
    // Read back from the widget, not built anew, so the black arrows given to a scroll bar above
    // survive.
    QPalette palette = widget->palette();
    if (row.textColor != NoColor) {
        // Radio buttons draw their dot in the Text colour, so only fields get it.
        palette.setColor(QPalette::WindowText, QColor::fromRgb(row.textColor));
        palette.setColor(QPalette::ButtonText, QColor::fromRgb(row.textColor));
        if (row.kind == Kind::Edit) palette.setColor(QPalette::Text, QColor::fromRgb(row.textColor));
    }
    if (row.fill != NoColor) palette.setColor(QPalette::Window, QColor::fromRgb(row.fill));
    widget->setPalette(palette);
    // An explicit hide is remembered: Image2, Image3 and Panel2 stay hidden when the window is
    // shown, while the other children appear with it.
    if (row.flags & Hidden) widget->hide();
    return widget;
}

// The member's own type selects the class to search for, at any depth below the form. A wrong name
// or class yields null, which the assertion reports only in builds where assertions are active.
template <class T>
void bind(QWidget* form, T*& member, const char* name) {
    member = form->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(member);
}

} // namespace

// Needs an existing QApplication and has to run before the first TForm1 is built, so that the
// window's fonts are found. The resources are registered first because the font paths beginning
// with ":/" lead into them.
void prepareApplication() {
    registerResources();
    for (const char* file : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf",
                             ":/fonts/LiberationSerif-Regular.ttf", ":/fonts/LiberationSerif-Bold.ttf",
                             ":/fonts/LiberationSerif-Italic.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    // One fixed style, so the controls are drawn by the same code whatever the desktop's own style
    // is. QApplication takes ownership of it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(pixelFont(11, false));
}

// The order counts: pictures, tab order and connections need the controls created first, and
// connecting after the table's slider positions are set keeps those from starting updates.
TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Die Wirbelbahn der Galaxie NGC3198"));
    setGeometry(114, 212, 1200, 997);
    setFont(pixelFont(11, false));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(41, 82, 84));
    setPalette(palette);
    setAutoFillBackground(true);

    createControls();
    showPictures();
    setTabOrder();
    wireEvents();
    readDecimalSeparator();
    FormCreate();
}

// Works through the table from top to bottom, then fills the member pointers. Before this has run
// they must not be used.
void TForm1::createControls() {
    for (const ControlRow& row : Controls) {
        QWidget* parent = row.parent ? findChild<QWidget*>(QString::fromLatin1(row.parent)) : this;
        Q_ASSERT(parent);
        createControl(row, parent);
    }
// Uses the one word both as the member and as the name to search for, so the two cannot differ.
#define WB_BIND(name) bind(this, name, #name)
    WB_BIND(Image1), WB_BIND(Image2), WB_BIND(Image3), WB_BIND(Image4), WB_BIND(Image6), WB_BIND(Image7);
    WB_BIND(PaintBox1);
    WB_BIND(Panel1), WB_BIND(Panel2), WB_BIND(Panel3), WB_BIND(Panel4), WB_BIND(Panel5);
    WB_BIND(Button1), WB_BIND(Button2), WB_BIND(Button3), WB_BIND(Button4), WB_BIND(Button5);
    WB_BIND(Button6), WB_BIND(Button7);
    WB_BIND(GroupBox1), WB_BIND(GroupBox2), WB_BIND(GroupBox3), WB_BIND(GroupBox4);
    WB_BIND(Label1), WB_BIND(Label2), WB_BIND(Label4), WB_BIND(Label5), WB_BIND(Label6), WB_BIND(Label7);
    WB_BIND(Label8), WB_BIND(Label9), WB_BIND(Label10), WB_BIND(Label12), WB_BIND(Label13);
    WB_BIND(Label14), WB_BIND(Label15), WB_BIND(Label16), WB_BIND(Label17);
    WB_BIND(RadioButton1), WB_BIND(RadioButton2), WB_BIND(RadioButton3), WB_BIND(RadioButton4);
    WB_BIND(RadioButton5);
    WB_BIND(ScrollBar1), WB_BIND(ScrollBar2), WB_BIND(ScrollBar3), WB_BIND(ScrollBar4);
    WB_BIND(Edit1), WB_BIND(Edit2), WB_BIND(Edit3), WB_BIND(Edit4), WB_BIND(Edit5), WB_BIND(Edit6);
    WB_BIND(Edit7), WB_BIND(Edit8);
    WB_BIND(Shape1), WB_BIND(Shape2);
#undef WB_BIND
    // The surface keeps its curves, so it must lie over every chart that can
    // be shown beneath it, not only over the first.
    PaintBox1->stackUnder(Image6);
    // The restacking just above is needed because Image2 and Image3 were created after the surface
    // and would cover it. Placed directly under Image6, it lies over all three charts but still
    // beneath the source note and Panel5.
    PaintBox1->lieOver({Image1, Image2, Image3});
}

void TForm1::showPictures() {
    Image1->setPicture(charts::velocityChart());
    Image2->setPicture(charts::densityChart());
    Image3->setPicture(charts::massChart());
    Image4->setPicture(charts::galaxyPhoto());
    Image6->setPicture(charts::sourceNote());
    Image7->setPicture(charts::informationPage());
}

// Links neighbours pair by pair from front to back, since each call puts its second widget
// directly after its first. The first name has no predecessor and only starts the chain.
void TForm1::setTabOrder() {
    QWidget* previous = nullptr;
    for (const char* name : TabOrder) {
        auto* widget = findChild<QWidget*>(QString::fromLatin1(name));
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

// Finds the handler by object name, so the same table serves real signals and the direct calls of
// setSliderPosition and checkRadioButton.
TForm1::Handler TForm1::handlerOf(QObject* control) const {
    static const std::pair<const char*, Handler> handlers[] = {
        {"ScrollBar1", &TForm1::ScrollBar1Change},    {"ScrollBar2", &TForm1::ScrollBar2Change},
        {"ScrollBar3", &TForm1::ScrollBar3Change},    {"ScrollBar4", &TForm1::ScrollBar4Change},
        {"Button1", &TForm1::Button1Click},           {"Button2", &TForm1::Button2Click},
        {"Button3", &TForm1::Button3Click},           {"Button4", &TForm1::Button4Click},
        {"Button5", &TForm1::Button5Click},           {"Button6", &TForm1::Button6Click},
        {"Button7", &TForm1::Button7Click},           {"RadioButton1", &TForm1::RadioButton1Click},
        {"RadioButton2", &TForm1::RadioButton2Click}, {"RadioButton3", &TForm1::RadioButton3Click},
        {"RadioButton4", &TForm1::RadioButton4Click}, {"RadioButton5", &TForm1::RadioButton5Click},
    };
    for (const auto& [name, handler] : handlers)
        if (control->objectName() == QLatin1String(name)) return handler;
    // Callers use the result without testing it. They may pass only controls named in the table,
    // and a new slider or button needs an entry there.
    return nullptr;
}

// Looks each handler up once, when connecting, and keeps it in the lambda. Every handler started
// by a signal goes through runGuarded.
void TForm1::wireEvents() {
    for (FormScrollBar* bar : {ScrollBar1, ScrollBar2, ScrollBar3, ScrollBar4})
        connect(bar, &QScrollBar::valueChanged, this, [this, h = handlerOf(bar)] { runGuarded(h); });
    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5, Button6, Button7})
        connect(button, &QPushButton::clicked, this, [this, h = handlerOf(button)] { runGuarded(h); });
    // A radio button's click fires when it becomes checked, whoever checks it.
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5})
        connect(button, &QRadioButton::toggled, this, [this, h = handlerOf(button)](bool checked) {
            // Changing the choice toggles two buttons, one off and one on. Ignoring the one going
            // off leaves a single handler call per change.
            if (checked) runGuarded(h);
        });
}

// Handlers called directly from another handler are not wrapped again: an exception from a slider
// moved by Button1Click ends the whole click and is reported once. Only types derived from
// std::exception are caught.
void TForm1::runGuarded(Handler handler) {
    // The boundary where a user's event enters the program: no exception may
    // travel on into the toolkit.
    try {
        (this->*handler)();
    } catch (const std::exception& fault) {
        reportFault(fault);
    }
}

void TForm1::reportFault(const std::exception& fault) {
    // A fault during a click on a slider's arrow or track, or during a drag,
    // ends that press: the box takes the mouse release away.
    for (FormScrollBar* bar : {ScrollBar1, ScrollBar2, ScrollBar3, ScrollBar4})
        bar->cancelPress();
    const QString title = applicationTitle(QCoreApplication::applicationFilePath());
    const QString text = messageWithPeriod(QString::fromUtf8(fault.what()));
    // An installed presenter replaces the box altogether. Without one, exec keeps its own event
    // loop running until the user closes the box.
    if (presentError_) {
        presentError_(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
    box.exec();
}

// Moves a slider from code and then calls its handler directly. With the signal blocked, an
// exception passes through this code to the caller's guard instead of being reported inside the
// signal. A slider already in place runs nothing.
void TForm1::setSliderPosition(FormScrollBar* bar, int position) {
    if (bar->value() == position) return;
    {
        // The inner block ends before the handler is called, so the bar's signals work again by
        // then.
        const QSignalBlocker blocker(bar);
        bar->setValue(position);
    }
    (this->*handlerOf(bar))();
}

// The counterpart of setSliderPosition for radio buttons. Only this button's signals are blocked;
// the one it clears still reports its change, which wireEvents ignores because that button is
// going off.
void TForm1::checkRadioButton(QRadioButton* button) {
    if (button->isChecked()) return;
    {
        const QSignalBlocker blocker(button);
        button->setChecked(true); // clears the other button of its group first
    }
    (this->*handlerOf(button))();
}

void TForm1::readDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    // The first character, a surrogate pair kept whole.
    const qsizetype length = point.size() > 1 && point.at(0).isHighSurrogate() ? 2 : 1;
    // The separator is handed over as UTF-8 and may be longer than one byte: "," is one byte,
    // U+066B is two. An empty system value falls back to a full stop.
    display_.setSeparator(point.isEmpty() ? std::string(".") : point.left(length).toStdString());
}

// Follows a locale change while the program runs. No update is started here.
void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) readDecimalSeparator();
    QWidget::changeEvent(event);
}

// The last step of construction. No update runs, so a new window shows the start pictures and the
// table's slider positions until the user does something.
void TForm1::FormCreate() {
    PresetBusy = false;
}

// The wb:: is needed: the member of the same name hides the free function, and an unqualified call
// would look only at the member.
void TForm1::UpdateModel() {
    wb::UpdateModel(Model, Budget, display_, *this);
}

void TForm1::DrawDiagrams() {
    wb::DrawDiagrams(Model, Step, display_, *this);
}

// The one way to a new result: the model first, because the diagrams are drawn from it. If the
// calculation throws, drawing is skipped, but the guard still shows the surface. The counter
// includes updates that fail.
void TForm1::RunUpdate() {
    ++updateCount_;
    // Whatever was drawn before a fault stays and is shown.
    const auto repaint = qScopeGuard([this] { PaintBox1->showChanges(); });
    UpdateModel();
    DrawDiagrams();
}

// The four slider handlers are alike: they do not read the slider but start an update, unless an
// example is being set and will run its own at the end.
void TForm1::ScrollBar1Change() {
    if (!PresetBusy) RunUpdate();
}

void TForm1::ScrollBar2Change() {
    if (!PresetBusy) RunUpdate();
}

void TForm1::ScrollBar3Change() {
    if (!PresetBusy) RunUpdate();
}

void TForm1::ScrollBar4Change() {
    if (!PresetBusy) RunUpdate();
}

// Goes from the first slider to the fourth. If the handler of one throws, that slider has moved
// already and the later ones keep their old positions.
void TForm1::setSliderPositions(const std::array<int, 4>& positions) {
    setSliderPosition(ScrollBar1, positions[0]);
    setSliderPosition(ScrollBar2, positions[1]);
    setSliderPosition(ScrollBar3, positions[2]);
    setSliderPosition(ScrollBar4, positions[3]);
}

void TForm1::showExample(QRadioButton* haloLaw, const std::array<int, 4>& positions) {
    // Up to five controls change, but only the one update at the end runs.
    PresetBusy = true;
    // Released by a guard, so a fault in the update cannot leave the sliders without effect
    // afterwards.
    const auto release = qScopeGuard([this] { PresetBusy = false; });
    // The halo law's handler still sets Model.IsoHalo while PresetBusy is on; only its update is
    // left out.
    checkRadioButton(haloLaw);
    setSliderPositions(positions);
    RunUpdate();
}

// Each slider that changes runs its own update first.
void TForm1::Button1Click() {
    // From the start positions 120, 34, -1000 and -245 three sliders change, which makes three
    // updates, and the call below adds a fourth. A second click changes none and runs just one.
    setSliderPositions({143, 44, -1000, 180});
    RunUpdate();
}

void TForm1::Button3Click() {
    // From the start positions all four sliders move and RadioButton4 is already checked, yet
    // there is one update, where Button1Click would run one for each moved slider.
    showExample(RadioButton4, {143, 44, -380, 180});
}

void TForm1::Button6Click() {
    showExample(RadioButton5, {115, 42, -830, 1950});
}

// Runs no update: sliders, fields and model keep their values, and the next update draws with them
// again.
void TForm1::Button4Click() {
    Image6->hide();
    PaintBox1->canvas().refresh();
    PaintBox1->showChanges();
}

// Panel2 is the last top-level row and so lies over its siblings. Its rectangle reaches from (8,
// 8) to (1025, 753), just far enough to cover the charts, Panel1 and Panel4.
void TForm1::Button5Click() {
    Panel2->show();
}

void TForm1::Button7Click() {
    Panel2->hide();
    RunUpdate();
}

void TForm1::Button2Click() {
    close();
}

// The diagram buttons do not ask for PresetBusy, because the examples change only the halo law and
// the sliders. The chart is switched before the update, which then draws over the right
// background.
void TForm1::RadioButton1Click() {
    Image1->show();
    Image2->hide();
    Image3->hide();
    RunUpdate();
}

void TForm1::RadioButton2Click() {
    Image2->show();
    Image1->hide();
    Image3->hide();
    RunUpdate();
}

void TForm1::RadioButton3Click() {
    Image3->show();
    Image1->hide();
    Image2->hide();
    RunUpdate();
}

void TForm1::RadioButton4Click() {
    Model.IsoHalo = RadioButton4->isChecked();
    if (!PresetBusy) RunUpdate();
}

// Reads RadioButton4 as well: by the time this runs, checking RadioButton5
// has already cleared it.
void TForm1::RadioButton5Click() {
    Model.IsoHalo = RadioButton4->isChecked();
    if (!PresetBusy) RunUpdate();
}

// Counts from 1 as the names do: 1 is ScrollBar1 and 4 is ScrollBar4. The number is not checked,
// so the caller must stay within 1 to 4.
int TForm1::sliderPosition(int slider) const {
    const FormScrollBar* const bars[] = {ScrollBar1, ScrollBar2, ScrollBar3, ScrollBar4};
    return bars[slider - 1]->value();
}

bool TForm1::isothermalChecked() const {
    return RadioButton4->isChecked();
}

// Can be called again at no cost, since hiding a hidden widget changes nothing.
void TForm1::hideStartPictures() {
    Image6->hide();
    Panel5->hide();
}

// The field's numeric value is the index, so ValueField must keep the order Edit1 to Edit8,
// starting at 0. The text is decoded as UTF-8, which keeps a decimal separator of several bytes
// whole.
void TForm1::showText(ValueField field, const std::string& text) {
    QLineEdit* const edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
    setTextIfChanged(edits[static_cast<int>(field)], QString::fromStdString(text));
}

// Mass belongs to the third button and Density to the second. Density leaves the switch and shares
// the final return, so the function has a result on every path.
QRadioButton* TForm1::diagramButton(Diagram diagram) const {
    switch (diagram) {
    case Diagram::Velocity:
        return RadioButton1;
    case Diagram::Mass:
        return RadioButton3;
    case Diagram::Density:
        break;
    }
    return RadioButton2;
}

bool TForm1::diagramChecked(Diagram diagram) const {
    return diagramButton(diagram)->isChecked();
}

PlotCanvas& TForm1::plotCanvas() {
    return PaintBox1->canvas();
}

// Shape1 stands under the label "Dunkle Materie" and Shape2 under "Scheibe", so swapping the
// arguments would show each mass under the other's name.
void TForm1::setBarHeights(long long halo, long long disk) {
    Shape1->setBarHeight(halo);
    Shape2->setBarHeight(disk);
}

} // namespace wb
