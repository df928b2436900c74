// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/controltable.h"

#include "pictures/palette.h"

#include "widgets/plotsurface.h"
#include "physics/sliders.h"
#include "widgets/fitwidgets.h"
#include "widgets/widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>

namespace wb {
namespace {

// Plain ASCII, because pixelFont() decodes it with fromLatin1. A control whose row gives a font
// height gets this family; the others keep the font they inherit from their parent.
const char* const FontFamily = "Liberation Sans";

// Selects the branch of the switch in createControl(). That switch has no default and its widget
// pointer starts out null, so a new kind needs a case of its own that assigns the pointer; the
// shared steps after the switch dereference it without a test.
enum class Kind {
    Picture,
    Surface,
    Panel,
    Button,
    GroupBox,
    Label,
    RadioButton,
    ScrollBar,
    Edit,
    Shape,
    CheckBox,
    // This enumerator and ChiSquareMap are spelled like the widget classes they stand for. The
    // scoped enum keeps them apart: with Kind:: it is the enumerator, without it, as in
    // createControl(), the class.
    ResidualStrip,
    ChiSquareMap,
    Memo,     // multi-line text the user types
    TextView, // multi-line rich text to read
    ListBox
};

// Each flag is one bit, so a row combines them with | and createControl() tests them with &.
// ReadOnly | Bold | Hidden is 4 + 8 + 1 = 13. The enum is unscoped and based on unsigned, so the
// combined value goes into ControlRow::flags without a cast. A new flag takes the next free power
// of two, 512.
enum Flags : unsigned {
    NoFlags = 0,
    Hidden = 1,
    Checked = 2,
    // Read only in the branch for Kind::Edit. The text view's row carries it as well, but there it
    // changes nothing: a QTextBrowser is read-only by itself.
    ReadOnly = 4,
    // Takes effect only together with a font height above 0, since the font is not set otherwise.
    Bold = 8,
    Lowered = 16,
    Raised = 32,
    WordWrap = 64,
    Checkable = 128,
    Filled = 256, // paints its fill colour behind its text (a cover over other controls)
};

// Marks "leave this colour alone" in a row. Black does not collide with it: qRgb(0, 0, 0) is
// 0xff000000, not 0. createControl() skips the palette roles of a colour that equals this value,
// and the control then keeps what it inherits.
constexpr QRgb NoColor = 0; // a real colour always has full alpha
using palette::Black;
using palette::GasViolet;
using palette::KeptGrey;
using palette::MondGreen;
using palette::PanelGrey;
using palette::White;
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb RangeBlue = qRgb(176, 224, 255); // the ranges of a fit, readable on the groups' grey
// Also the fill of Panel3 and of the two cover labels, which therefore look like a part of the
// group box they lie in. A change here has to suit all of them.
constexpr QRgb GroupGrey = qRgb(75, 75, 75);
// At 96 dots per inch a point is 96/72 pixels: 10 pt gives 13.3, rounded to 13, and 8 pt gives
// 10.7, rounded to 11.
constexpr int Large = 13; // font pixel heights: 10 pt
constexpr int Small = 11; // 8 pt

// One line of the table below, filled by position in braces, so the order of the fields is part of
// the table's format. A new field belongs at the end with a default value, like slider, so that
// the existing rows stay valid.
struct ControlRow {
    // Becomes the widget's object name. Later rows find their parent by it and setKeyboardOrder()
    // finds its controls by it, so it has to be unique: findChild() returns a single match and
    // gives no sign of a second one. ASCII only, as it is decoded with fromLatin1.
    const char* name;
    Kind kind;
    // The name of a row further up in the table. The parent must already exist when its child is
    // created, because the table is worked through once from top to bottom.
    const char* parent; // nullptr: the window
    // Left, top, width and height in pixels, relative to the parent and not to the window.
    // ScrollBar3 at (17, 120) lies in GroupBox1 at (334, 8), which lies in Panel1 at (8, 536), so
    // in the window it starts at x = 17 + 334 + 8 = 359 and y = 120 + 8 + 536 = 664.
    QRect geometry;
    // Caption in UTF-8. Buttons, group boxes, labels, radio buttons and check boxes show it; for
    // the other kinds createControl() does not use it, so those rows leave it empty.
    const char* text;
    // One of Large and Small, or 0 to leave the inherited font untouched.
    int fontPixels;
    // A control without a colour of its own inherits its parent's, and the group boxes are yellow.
    // That is why the labels and radio buttons inside them name White or another colour
    // explicitly.
    QRgb textColor;
    // Used in two places: panels and shapes get it in their constructor, and for every kind it
    // becomes the palette's Window colour unless it is NoColor. Panels and shapes need a real
    // colour here, since QColor::fromRgb ignores the alpha and would turn NoColor into opaque
    // black.
    QRgb fill;
    unsigned flags;
    // Counted from 1 and required for every ScrollBar row: createControl() subtracts 1 to index
    // sliders::Ranges, so the default 0 is good only for kinds that never look at it.
    int slider = 0; // sliders: which of the four, for its range and design position
};

// Every control of the window in creation order, which is also the painting
// order among siblings: later ones lie over earlier ones. The information
// panel Panel2 comes last, over everything.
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
    // The third law in the rhythm of the two above it, over the density's label:
    // a pixel shorter at each end than the two (dot and text stay where a 17
    // pixel button at y = 80 puts them), so that it ends above the label
    // instead of touching it.
    {"RadioButton6", Kind::RadioButton, "GroupBox1", {16, 81, 201, 15},          "Dichtefunktion nach Burkert", Large, White, NoColor, NoFlags},
    {"ScrollBar3",   Kind::ScrollBar,   "GroupBox1", {17, 120, 200, 9},          "", 0, NoColor, NoColor, NoFlags, 3},
    {"ScrollBar4",   Kind::ScrollBar,   "GroupBox1", {17, 168, 200, 9},          "", 0, NoColor, NoColor, NoFlags, 4},
    {"Edit3",        Kind::Edit,        "GroupBox1", {232, 112, 65, 22},         "", Large, Black, NoColor, ReadOnly},
    {"Edit4",        Kind::Edit,        "GroupBox1", {232, 158, 65, 22},         "", Large, Black, NoColor, ReadOnly},
    // After "Optimal anpassen": how sure the fit is of each slider it moved,
    // beneath the slider.
    {"Label28",      Kind::Label,       "GroupBox1", {17, 131, 200, 14},         "", Small, RangeBlue, NoColor, Hidden},
    {"Label29",      Kind::Label,       "GroupBox1", {17, 179, 200, 14},         "", Small, RangeBlue, NoColor, Hidden},
    {"GroupBox2",    Kind::GroupBox,    "Panel1",    {8, 8, 313, 201},           "Parameter der Galaxienscheibe", Large, Yellow, GroupGrey, Bold},
    {"Label2",       Kind::Label,       "GroupBox2", {16, 81, 252, 16},          "Anfangsflächendichte der Scheibe  (kg/m²)", Large, White, NoColor, NoFlags},
    {"Label5",       Kind::Label,       "GroupBox2", {16, 145, 188, 16},         "Skalenlänge der Scheibe  (kpc)", Large, White, NoColor, NoFlags},
    {"Label1",       Kind::Label,       "GroupBox2", {16, 49, 186, 16},          "Dicke der Scheibe:   d = 0,5 kpc", Large, White, NoColor, NoFlags},
    {"ScrollBar1",   Kind::ScrollBar,   "GroupBox2", {16, 112, 200, 9},          "", 0, NoColor, NoColor, NoFlags, 1},
    {"Edit1",        Kind::Edit,        "GroupBox2", {232, 104, 65, 22},         "", Large, Black, NoColor, ReadOnly},
    {"ScrollBar2",   Kind::ScrollBar,   "GroupBox2", {16, 168, 200, 9},          "", 0, NoColor, NoColor, NoFlags, 2},
    {"Edit2",        Kind::Edit,        "GroupBox2", {232, 160, 65, 22},         "", Large, Black, NoColor, ReadOnly},
    {"Label26",      Kind::Label,       "GroupBox2", {16, 123, 200, 14},         "", Small, RangeBlue, NoColor, Hidden},
    {"Label27",      Kind::Label,       "GroupBox2", {16, 179, 200, 14},         "", Small, RangeBlue, NoColor, Hidden},
    // The gas disk joins the stars' disk: above the thickness, under the caption.
    {"CheckBox3",    Kind::CheckBox,    "GroupBox2", {16, 25, 185, 17},          "Gas (HI) einbeziehen", Large, White, NoColor, NoFlags},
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
    // With the gas the budget has a third part: its bar, field and share
    // (the group makes room for them, see the gas budget of the window).
    {"Shape3",       Kind::Shape,       "GroupBox4", {68, 168, 36, 41},          "", 0, NoColor, GasViolet, Hidden},
    {"Label13",      Kind::Label,       "GroupBox4", {30, 121, 58, 16},          "Scheibe", Large, White, NoColor, Bold},
    {"Label12",      Kind::Label,       "GroupBox4", {110, 121, 105, 16},        "Dunkle Materie", Large, White, NoColor, Bold},
    {"Label4",       Kind::Label,       "GroupBox4", {14, 369, 195, 16},         "Anteil an der Gesamtmasse ", Large, White, NoColor, Bold},
    {"Label15",      Kind::Label,       "GroupBox4", {14, 393, 50, 16},          "Scheibe", Large, White, NoColor, NoFlags},
    {"Label14",      Kind::Label,       "GroupBox4", {14, 425, 90, 16},          "Dunkle Materie", Large, White, NoColor, NoFlags},
    {"Label17",      Kind::Label,       "GroupBox4", {150, 393, 14, 16},         "%", Large, White, NoColor, Bold},
    {"Label16",      Kind::Label,       "GroupBox4", {150, 425, 14, 16},         "%", Large, White, NoColor, Bold},
    {"Edit7",        Kind::Edit,        "GroupBox4", {112, 390, 33, 22},         "", Large, Black, NoColor, Bold},
    {"Edit6",        Kind::Edit,        "GroupBox4", {112, 422, 33, 22},         "", Large, Black, NoColor, Bold},
    {"Label62",      Kind::Label,       "GroupBox4", {73, 145, 30, 16},          "Gas", Large, White, NoColor, Bold | Hidden},
    {"Label63",      Kind::Label,       "GroupBox4", {14, 433, 50, 16},          "Gas", Large, White, NoColor, Hidden},
    {"Label64",      Kind::Label,       "GroupBox4", {150, 433, 14, 16},         "%", Large, White, NoColor, Bold | Hidden},
    {"Edit13",       Kind::Edit,        "GroupBox4", {112, 430, 33, 22},         "", Large, Black, NoColor, ReadOnly | Bold | Hidden},
    {"Panel3",       Kind::Panel,       "GroupBox4", {8, 24, 209, 89},           "", 0, NoColor, GroupGrey, Raised},
    {"Label10",      Kind::Label,       "Panel3",    {14, 9, 155, 16},           "Milliarden Sonnenmassen", Large, White, NoColor, NoFlags},
    {"Label8",       Kind::Label,       "Panel3",    {14, 33, 53, 16},           "Scheibe ", Large, White, NoColor, NoFlags},
    {"Label9",       Kind::Label,       "Panel3",    {14, 57, 90, 16},           "Dunkle Materie", Large, White, NoColor, NoFlags},
    {"Edit5",        Kind::Edit,        "Panel3",    {112, 30, 49, 22},          "", Large, Black, NoColor, Bold},
    {"Edit8",        Kind::Edit,        "Panel3",    {112, 59, 49, 22},          "", Large, Black, NoColor, Bold},
    {"Label61",      Kind::Label,       "Panel3",    {14, 85, 53, 16},           "Gas", Large, White, NoColor, Hidden},
    {"Edit12",       Kind::Edit,        "Panel3",    {112, 84, 49, 22},          "", Large, Black, NoColor, ReadOnly | Bold | Hidden},
    // Covers the budget while a task's prediction asks about it.
    {"Label65",      Kind::Label,       "GroupBox4", {6, 20, 213, 431},          "Verdeckt bis zu deiner Vorhersage", Large, White, GroupGrey, Bold | WordWrap | Filled | Hidden},
    // The fit panel right of Panel4.
    {"Panel6",       Kind::Panel,       nullptr,     {1033, 8, 241, 805},        "", 0, NoColor, PanelGrey, Lowered},
    {"GroupBox5",    Kind::GroupBox,    "Panel6",    {8, 8, 225, 224},           "Anpassung an die Messwerte", Large, Yellow, GroupGrey, Bold},
    {"Label19",      Kind::Label,       "GroupBox5", {14, 32, 118, 16},          "χ²/Freiheitsgrad", Large, White, NoColor, NoFlags},
    {"Edit9",        Kind::Edit,        "GroupBox5", {140, 29, 69, 22},          "", Large, Black, NoColor, ReadOnly | Bold},
    {"Label20",      Kind::Label,       "GroupBox5", {14, 56, 124, 32},          "mittlere quadratische Abweichung (RMS)", Large, White, NoColor, WordWrap},
    {"Edit10",       Kind::Edit,        "GroupBox5", {140, 61, 41, 22},          "", Large, Black, NoColor, ReadOnly | Bold},
    {"Label21",      Kind::Label,       "GroupBox5", {185, 64, 30, 16},          "km/s", Large, White, NoColor, NoFlags},
    {"Label18",      Kind::Label,       "GroupBox5", {14, 94, 197, 34},          "", Large, White, NoColor, Bold | WordWrap},
    // Under the verdict: which sliders a fit left at an end of their range.
    {"Label30",      Kind::Label,       "GroupBox5", {14, 128, 197, 28},         "", Small, White, NoColor, WordWrap},
    {"Label22",      Kind::Label,       "Panel6",    {16, 240, 209, 16},         "Abweichung in Einheiten von σ", Large, White, NoColor, NoFlags},
    {"PaintBox2",    Kind::ResidualStrip, "Panel6",  {16, 258, 209, 110},        "", 0, NoColor, NoColor, NoFlags},
    {"Label23",      Kind::Label,       "Panel6",    {16, 376, 209, 16},         "χ²-Landschaft: Scheibe und Halo", Large, White, NoColor, NoFlags},
    {"PaintBox3",    Kind::ChiSquareMap, "Panel6",   {5, 394, 230, 258},         "", 0, NoColor, NoColor, NoFlags},
    {"Button8",      Kind::Button,      "Panel6",    {16, 660, 209, 25},         "Optimal anpassen", Large, Black, NoColor, Bold},
    {"CheckBox1",    Kind::CheckBox,    "Panel6",    {16, 690, 209, 17},         "Scheibe mit anpassen", Large, White, NoColor, NoFlags},
    {"Button9",      Kind::Button,      "Panel6",    {16, 714, 209, 25},         "Maximale Scheibe", Large, Black, NoColor, Bold},
    {"CheckBox2",    Kind::CheckBox,    "Panel6",    {16, 748, 209, 17},         "MOND-Vergleich (ohne Halo)", Large, White, NoColor, NoFlags},
    {"Label24",      Kind::Label,       "GroupBox5", {14, 162, 142, 16},         "MOND: χ²/Freiheitsgrad", Large, White, NoColor, Hidden},
    {"Edit11",       Kind::Edit,        "GroupBox5", {158, 159, 51, 22},         "", Large, Black, NoColor, ReadOnly | Bold | Hidden},
    // The MOND line's verdict, in the words and colours of the halo's.
    {"Label31",      Kind::Label,       "GroupBox5", {14, 184, 197, 34},         "", Large, White, NoColor, Bold | WordWrap | Hidden},
    // Covers the fit's readout while a task's prediction asks about it.
    {"Label52",      Kind::Label,       "GroupBox5", {6, 20, 213, 200},          "Verdeckt bis zu deiner Vorhersage", Large, White, GroupGrey, Bold | WordWrap | Filled | Hidden},
    // Keeps the total velocity curve as a grey reference; pressed again, lets it go.
    {"Button12",     Kind::Button,      "Panel6",    {16, 772, 209, 25},         "Kurve festhalten", Large, Black, NoColor, Bold | Checkable},
    // The MOND curve's line in the velocity chart's legend, below its three.
    {"Label25",      Kind::Label,       nullptr,     {646, 83, 100, 16},         "MOND = grün", Large, MondGreen, NoColor, Hidden},
    // The gas curve's line in the legend of the chart shown (placed per chart).
    {"Label60",      Kind::Label,       nullptr,     {646, 83, 100, 16},         "Gas = violett", Large, GasViolet, NoColor, Hidden},
    // The kept curve's line, below the MOND line or in its place.
    {"Label32",      Kind::Label,       nullptr,     {646, 100, 118, 32},        "", Large, KeptGrey, NoColor, Hidden},
    // The task sheet: its button under the mass budget, and its panel right
    // of the fit panel, shown on demand (the window's design widens then).
    {"Button11",     Kind::Button,      "Panel4",    {8, 717, 225, 24},          "Aufgaben", Large, Black, NoColor, Bold},
    // The presentation view for the projector (F5), under the right panel.
    {"Button24",     Kind::Button,      nullptr,     {784, 761, 241, 25},        "Vorführen", Large, Black, NoColor, Bold},
    {"Panel9",       Kind::Panel,       nullptr,     {1282, 8, 433, 745},        "", 0, NoColor, PanelGrey, Lowered | Hidden},
    {"Label40",      Kind::Label,       "Panel9",    {8, 8, 417, 18},            "Aufgaben", Large, Yellow, NoColor, Bold},
    {"Label41",      Kind::Label,       "Panel9",    {8, 35, 44, 16},            "Name", Large, White, NoColor, NoFlags},
    {"Edit16",       Kind::Edit,        "Panel9",    {56, 32, 214, 22},          "", Large, Black, NoColor, NoFlags},
    {"Button20",     Kind::Button,      "Panel9",    {276, 31, 149, 24},         "Ergebnis speichern …", Small, Black, NoColor, Bold},
    {"Button13",     Kind::Button,      "Panel9",    {8, 62, 157, 25},           "Aufgabenblatt öffnen …", Small, Black, NoColor, Bold},
    {"Button14",     Kind::Button,      "Panel9",    {169, 62, 123, 25},         "Arbeit öffnen …", Small, Black, NoColor, Bold},
    {"Button15",     Kind::Button,      "Panel9",    {296, 62, 129, 25},         "Arbeit speichern …", Small, Black, NoColor, Bold},
    {"ListBox1",     Kind::ListBox,     "Panel9",    {8, 94, 417, 110},          "", Large, Black, NoColor, NoFlags},
    {"Memo2",        Kind::TextView,    "Panel9",    {8, 210, 417, 210},         "", Large, Black, NoColor, ReadOnly},
    // The open step's conditions, checked live, always in view beneath the text.
    {"Label50",      Kind::Label,       "Panel9",    {8, 424, 417, 17},          "Bedingungen", Large, White, NoColor, Bold},
    {"ListBox2",     Kind::ListBox,     "Panel9",    {8, 443, 417, 85},          "", Large, Black, NoColor, NoFlags},
    {"GroupBox6",    Kind::GroupBox,    "Panel9",    {8, 534, 417, 170},         "Vorhersage", Large, Yellow, GroupGrey, Bold},
    {"RadioButton7", Kind::RadioButton, "GroupBox6", {12, 24, 393, 17},          "Auswahl 1", Large, White, NoColor, NoFlags},
    {"RadioButton8", Kind::RadioButton, "GroupBox6", {12, 43, 393, 17},          "Auswahl 2", Large, White, NoColor, NoFlags},
    {"RadioButton9", Kind::RadioButton, "GroupBox6", {12, 62, 393, 17},          "Auswahl 3", Large, White, NoColor, NoFlags},
    {"RadioButton10", Kind::RadioButton, "GroupBox6", {12, 81, 393, 17},         "Auswahl 4", Large, White, NoColor, NoFlags},
    {"RadioButton11", Kind::RadioButton, "GroupBox6", {12, 100, 393, 17},        "Auswahl 5", Large, White, NoColor, NoFlags},
    {"RadioButton12", Kind::RadioButton, "GroupBox6", {12, 119, 393, 17},        "Auswahl 6", Large, White, NoColor, NoFlags},
    {"Label42",      Kind::Label,       "GroupBox6", {12, 29, 60, 16},           "Zahl:", Large, White, NoColor, Hidden},
    {"Edit17",       Kind::Edit,        "GroupBox6", {76, 26, 100, 22},          "", Large, Black, NoColor, Hidden},
    {"Label43",      Kind::Label,       "GroupBox6", {182, 29, 223, 16},         "", Large, White, NoColor, Hidden},
    {"Button16",     Kind::Button,      "GroupBox6", {12, 138, 180, 25},         "Vorhersage abgeben", Large, Black, NoColor, Bold},
    {"Label44",      Kind::Label,       "GroupBox6", {200, 136, 205, 30},        "", Small, qRgb(255, 144, 144), NoColor, Bold | WordWrap},
    {"GroupBox7",    Kind::GroupBox,    "Panel9",    {8, 534, 417, 170},         "Deine Arbeit", Large, Yellow, GroupGrey, Bold | Hidden},
    {"Label45",      Kind::Label,       "GroupBox7", {12, 27, 250, 16},          "", Large, White, NoColor, NoFlags},
    {"Edit18",       Kind::Edit,        "GroupBox7", {266, 24, 80, 22},          "", Large, Black, NoColor, NoFlags},
    {"Label46",      Kind::Label,       "GroupBox7", {352, 27, 55, 16},          "", Large, White, NoColor, NoFlags},
    {"Label47",      Kind::Label,       "GroupBox7", {12, 52, 393, 16},          "Deine Antwort auf die Frage:", Large, White, NoColor, NoFlags},
    {"Memo1",        Kind::Memo,        "GroupBox7", {12, 70, 393, 64},          "", Large, Black, NoColor, NoFlags},
    {"Button17",     Kind::Button,      "GroupBox7", {12, 139, 110, 25},         "Prüfen", Large, Black, NoColor, Bold},
    {"Label48",      Kind::Label,       "GroupBox7", {130, 137, 275, 30},        "", Small, White, NoColor, Bold | WordWrap},
    // The lesson's end, in the place of the task's controls.
    {"GroupBox8",    Kind::GroupBox,    "Panel9",    {8, 534, 417, 170},         "Abschluss", Large, Yellow, GroupGrey, Bold | Hidden},
    {"Label51",      Kind::Label,       "GroupBox8", {12, 24, 393, 34},          "", Large, White, NoColor, WordWrap},
    {"Button21",     Kind::Button,      "GroupBox8", {12, 64, 393, 25},          "Ergebnis als PDF speichern …", Large, Black, NoColor, Bold},
    {"Button22",     Kind::Button,      "GroupBox8", {12, 96, 393, 25},          "Ergebnis drucken …", Large, Black, NoColor, Bold},
    {"Button23",     Kind::Button,      "GroupBox8", {12, 128, 393, 25},         "Arbeit für später speichern …", Large, Black, NoColor, Bold},
    {"Button18",     Kind::Button,      "Panel9",    {8, 712, 100, 25},          "‹ Zurück", Large, Black, NoColor, Bold},
    {"Label49",      Kind::Label,       "Panel9",    {112, 716, 209, 16},        "", Large, White, NoColor, NoFlags},
    {"Button19",     Kind::Button,      "Panel9",    {325, 712, 100, 25},        "Weiter ›", Large, Black, NoColor, Bold},
    {"Panel2",       Kind::Panel,       nullptr,     {8, 8, 1017, 745},          "", Small, Black, qRgb(193, 193, 193), Raised | Hidden | Bold},
    {"Image7",       Kind::Picture,     "Panel2",    {0, 24, 1017, 680},         "", 0, NoColor, NoColor, NoFlags},
    {"Button7",      Kind::Button,      "Panel2",    {400, 712, 217, 25},        "Zurück", Small, Black, NoColor, Bold},
    {"Image8",       Kind::Picture,     "Panel2",    {0, 24, 1017, 680},         "", 0, NoColor, NoColor, Hidden},
    {"Button10",     Kind::Button,      "Panel2",    {792, 712, 217, 25},        "Nächste Seite ›", Small, Black, NoColor, Bold},
};
// clang-format on

// Keyboard order: Panel1 (its buttons, GroupBox1, GroupBox2, Button6), then
// Panel4 (GroupBox3, GroupBox4 with Panel3), Panel2, then the fit panel Panel6:
// while the information panel is hidden, Tab goes from Panel4 to Panel6.
const char* const TabOrder[] = {
    "Button1",      "Button3",    "Button4",    "Button2", "Button5",      "RadioButton4",
    "RadioButton5", "ScrollBar3", "ScrollBar4", "Edit3",   "Edit4",        "ScrollBar1",
    "Edit1",        "ScrollBar2", "Edit2",      "Button6", "RadioButton1", "RadioButton2",
    "RadioButton3", "Edit7",      "Edit6",      "Edit5",   "Edit8",        "Button7",
    "Button10",     "Edit9",      "Edit10",     "Button8", "CheckBox1",    "Button9",
    "CheckBox2",    "Edit11",     "Button12",
    // Added later, after the order above: the third halo law, the gas and
    // its budget fields.
    "RadioButton6", "CheckBox3", "Edit12", "Edit13", "Button24",
};

// After the fit panel: the task sheet's button, then its panel from the top.
const char* const TaskSheetTabOrder[] = {
    "Button11",      "Edit16",        "Button20",     "Button13",     "Button14",      "Button15",
    "ListBox1",      "Memo2",         "ListBox2",     "RadioButton7", "RadioButton8",  "RadioButton9",
    "RadioButton10", "RadioButton11", "RadioButton12", "Edit17",      "Button16",      "Edit18",
    "Memo1",         "Button17",      "Button21",     "Button22",     "Button23",      "Button18",
    "Button19",
};

} // namespace

// Stands between the two unnamed namespaces, not inside them, so it has external linkage and other
// parts of the program can build the same font. The height must be above 0, as Qt rejects other
// pixel sizes; createControl() checks that before it calls.
QFont pixelFont(int pixels, bool bold) {
    QFont font(QString::fromLatin1(FontFamily));
    // Pixels and not points: the table places controls in fixed pixels, and a point size would
    // grow with the screen's resolution until the texts no longer fit their rectangles.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

namespace {

// Builds one row's widget in two stages. The switch creates the class for the kind and sets what
// only that class has; the steps after it, the same for all kinds, set name, geometry, font,
// colours and visibility. The parent owns the new widget and deletes it, so the returned pointer
// is only for looking at, never for deleting.
QWidget* createControl(const ControlRow& row, QWidget* parent) {
    // The captions hold umlauts, χ² and typographic arrows, so they are decoded as UTF-8, while
    // names and the font family are plain ASCII. In buttons and group boxes Qt reads a single & as
    // the mark of a shortcut key; a caption that is to show one needs &&.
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
        // Lowered is tested first and wins if a row should carry both bevel flags; with neither,
        // the panel is flat. The flags' other bits, such as Bold or Hidden, play no part here and
        // are handled after the switch.
        widget = new BevelPanel(QColor::fromRgb(row.fill),
                                row.flags & Lowered  ? BevelPanel::Bevel::Lowered
                                : row.flags & Raised ? BevelPanel::Bevel::Raised
                                                     : BevelPanel::Bevel::None,
                                parent);
        break;
    case Kind::Button: {
        auto* button = new QPushButton(text, parent);
        // The masked flag is 0 or 128, which converts to false or true. A checkable button stays
        // down after a click and comes up with the next; in the table that is Button12.
        button->setCheckable(row.flags & Checkable);
        widget = button;
        break;
    }
    case Kind::GroupBox: {
        auto* box = new QGroupBox(text, parent);
        // A QGroupBox does not fill its area by itself. Without this the row's fill, which reaches
        // the palette only after the switch, would stay unseen and the panel behind would show
        // through.
        box->setAutoFillBackground(true);
        widget = box;
        break;
    }
    case Kind::Label: {
        auto* label = new QLabel(text, parent);
        label->setWordWrap(row.flags & WordWrap);
        // A label is normally transparent, which would leave the controls beneath a cover
        // readable. Filling alone is not enough: the cover must also be the last row among the
        // children of its group box, or controls created after it would lie on top. Label65 and
        // Label52 both keep to this.
        if (row.flags & Filled) {
            label->setAutoFillBackground(true);
            label->setAlignment(Qt::AlignCenter);
        }
        widget = label;
        break;
    }
    case Kind::RadioButton: {
        auto* button = new QRadioButton(text, parent);
        // Qt makes radio buttons with the same parent exclusive, so the parent decides the group.
        // One row per group may carry Checked: RadioButton4 in GroupBox1 and RadioButton1 in
        // GroupBox3. The six choices in GroupBox6 carry none and start with nothing selected.
        button->setChecked(row.flags & Checked);
        widget = button;
        break;
    }
    case Kind::ScrollBar: {
        auto* bar = new FormScrollBar(parent);
        // The arrows take the text colour, which would be the group box's yellow.
        QPalette arrows = bar->palette();
        // Stays in force past the switch, because the shared colour step starts from the widget's
        // present palette and replaces only the roles a row names. The ScrollBar rows have NoColor
        // for their text, so these two roles stay black; a text colour in such a row would
        // overwrite them.
        arrows.setColor(QPalette::WindowText, Qt::black);
        arrows.setColor(QPalette::ButtonText, Qt::black);
        bar->setPalette(arrows);

        // The table counts sliders from 1, the array from 0: ScrollBar3 with slider 3 reads
        // Ranges[2]. Valid numbers are 1 to 4.
        const sliders::SliderRange& range = sliders::Ranges[row.slider - 1];
        // The range comes before the value. Qt limits a slider's value to the range in force, so
        // with the order reversed a design position outside the default range would be cut off and
        // the slider would start in the wrong place.
        bar->setRange(range.minimum, range.maximum);
        bar->setValue(range.design);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        widget = bar;
        break;
    }
    case Kind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(row.flags & ReadOnly);
        // Border, background and text colour are fixed here, and a style sheet takes precedence
        // over the palette. To give a field another text colour it is not enough to change
        // textColor in its row; this rule has to change too.
        edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid black; background: white; "
                                           "color: black; padding: 0px 1px; }"));
        keepOpaque(edit); // the style sheet fills it to the edges
        widget = edit;
        break;
    }
    case Kind::Shape:
        widget = new BarShape(QColor::fromRgb(row.fill), parent);
        break;
    case Kind::CheckBox:
        widget = new QCheckBox(text, parent);
        break;
    case Kind::ResidualStrip:
        widget = new ResidualStrip(parent);
        break;
    case Kind::ChiSquareMap:
        widget = new ChiSquareMap(parent);
        break;
    case Kind::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setTabChangesFocus(true); // Tab leaves it, as in every other field
        widget = memo;
        break;
    }
    case Kind::TextView: {
        auto* view = new QTextBrowser(parent);
        // A click on a link must not make the browser load it and replace the text on view. It
        // then only emits anchorClicked, and whoever is connected to that signal decides what
        // happens.
        view->setOpenLinks(false);
        // The text view is read-only, so Tab has no use inside it; with this it moves on along the
        // order set by setKeyboardOrder().
        view->setTabChangesFocus(true);
        widget = view;
        break;
    }
    case Kind::ListBox:
        widget = new QListWidget(parent);
        break;
    }
    // The following rows depend on this name: createControls() looks up their parent by it. It
    // therefore has to be set before the next row is created.
    widget->setObjectName(QString::fromLatin1(row.name));
    widget->setGeometry(row.geometry);
    // The cast gives null for every class but BarShape, so only the three Shape rows get here.
    // Shape1, for one, passes on the 41 of its geometry.
    if (auto* bar = qobject_cast<BarShape*>(widget))
        bar->setBarHeight(row.geometry.height()); // its design height
    // Comes with the height check that pixelFont() relies on. A font set on a panel or group box
    // also passes to children that set none of their own.
    if (row.fontPixels > 0) widget->setFont(pixelFont(row.fontPixels, row.flags & Bold));
    // A copy to be changed role by role and set again below. Starting from the widget's own
    // palette, not from a new one, keeps the roles a row says nothing about.
    QPalette palette = widget->palette();
    if (row.textColor != NoColor) {
        // Radio buttons draw their dot in the Text colour, so only fields get it.
        palette.setColor(QPalette::WindowText, QColor::fromRgb(row.textColor));
        // Labels take their text from WindowText, push buttons from ButtonText. Both are set for
        // every kind, so the row needs no distinction.
        palette.setColor(QPalette::ButtonText, QColor::fromRgb(row.textColor));
        if (row.kind == Kind::Edit) palette.setColor(QPalette::Text, QColor::fromRgb(row.textColor));
    }
    // For a label this shows only if it is Filled, as other labels do not paint their background.
    if (row.fill != NoColor) palette.setColor(QPalette::Window, QColor::fromRgb(row.fill));
    widget->setPalette(palette);
    // The explicit hide() matters even though nothing is on screen yet: when a window is shown, Qt
    // shows its children with it, except those hidden explicitly. Such a control later needs its
    // own show() or setVisible(true).
    if (row.flags & Hidden) widget->hide();
    return widget;
}

} // namespace

// Works through the table once and hangs each control under its parent, starting from an empty
// form. To be called once: a second run would create every control again under the same names, and
// lookups by name could no longer tell the two sets apart. As the sliders get their position in
// here, accessibility::installInterfaces() has to run before it.
void createControls(QWidget* form) {
    for (const ControlRow& row : Controls) {
        // findChild() searches the whole tree below the form, not just its direct children, so
        // nested parents are found too: Label10 finds Panel3 inside GroupBox4 inside Panel4. A
        // misspelt name, or a parent whose row comes later, gives null.
        QWidget* parent = row.parent ? form->findChild<QWidget*>(QString::fromLatin1(row.parent)) : form;
        // Catches a wrong parent name or row order in debug builds only, as Q_ASSERT is compiled
        // out of release builds. After editing the table, run a debug build once.
        Q_ASSERT(parent);
        // The result can be dropped, because the parent already owns the control and others reach
        // it by its object name.
        createControl(row, parent);
    }
}

// Joins the two name lists into one Tab chain. It needs the finished controls, so it runs after
// createControls(). Hidden controls such as Edit12 or Button7 may be listed: Tab passes over them
// while they are hidden and stops there once they are shown. A new control that takes the focus
// should get a place in one of the lists.
void setKeyboardOrder(QWidget* form) {
    // Lives outside the lambda so that it survives from the first list to the second. Null only
    // until the first control has been found.
    QWidget* previous = nullptr;
    // A generic lambda because the two lists have different lengths and so different types. Taking
    // them by reference keeps them arrays; passed by value they would decay to pointers, and the
    // range-based loop could not know where they end.
    const auto follow = [&previous, form](const auto& names) {
        for (const char* name : names) {
            auto* widget = form->findChild<QWidget*>(QString::fromLatin1(name));
            Q_ASSERT(widget);
            // Each call places one control directly behind its predecessor, so the chain grows
            // from front to back. Button1 has no predecessor and is only remembered; Button3 then
            // gives setTabOrder(Button1, Button3), Button4 gives setTabOrder(Button3, Button4),
            // and so on.
            if (previous) QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    };
    // The order of these two calls is the order on the keyboard. After the first, previous is
    // Button24, so the second begins with setTabOrder(Button24, Button11) and the task sheet
    // follows without a gap.
    follow(TabOrder);
    follow(TaskSheetTabOrder);
}

} // namespace wb
