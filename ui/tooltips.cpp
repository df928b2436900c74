// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/tooltips.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace wb {
namespace {

// Gives the window's controls their German hover texts from one constant table. Each entry pairs a
// list of object names with a text, and a single pass over the table looks the names up below the
// window and sets the text on the widgets found. The tie between table and window is the object
// name alone, so the controls must exist and bear their names before the pass runs. Nothing is
// kept afterwards: a control created or renamed later gets its text only from another pass, which
// simply sets the same texts again.
struct ToolTip {
    // Object names, case-sensitive and with exactly one space between them: split() keeps empty
    // parts, so a doubled, leading or trailing space would yield an empty name to look up. "Edit5
    // Label8 Label10" becomes three names, and the field and both its labels get the same text.
    // The names are read as Latin-1, so plain ASCII is what fits here. Renaming a control means
    // changing its name here too; the compiler can't notice a mismatch.
    const char* controls; // separated by spaces
    const char* text;
};

// The ranges are those of the sliders (model/sliders.h) in the units of their
// fields; numbers and units are joined by non-breaking spaces.
// clang-format off
const ToolTip ToolTips[] = {
    {"ScrollBar1 Label2",
     "Anfangsflächendichte der Scheibe, die Dichte in ihrer Mitte: 0,01 bis 2,00\u00a0kg/m² in Schritten von 0,01\u00a0kg/m²."},
    {"ScrollBar2 Label5",
     "Skalenlänge der Scheibe, auf der ihre Dichte auf ein e-tel fällt: −0,44 bis 8,80\u00a0kpc in Schritten von 0,011\u00a0kpc. Physikalisch sinnvoll sind nur Längen über 0\u00a0kpc."},
    {"ScrollBar3 Label6",
     "Anfangsdichte des Halos, die Dichte der Dunklen Materie in der Mitte: 0 bis 3,03E-21\u00a0kg/m³ in Schritten von 1,01E-24\u00a0kg/m³. Ganz links: keine Dunkle Materie."},
    {"ScrollBar4 Label7",
     "Skalenlänge des Halos: −1,06 bis 31,80\u00a0kpc in Schritten von 0,0106\u00a0kpc. Physikalisch sinnvoll sind nur Längen über 0\u00a0kpc."},
    {"Edit1",
     "Anfangsflächendichte der Scheibe in kg/m²."},
    {"Edit2",
     "Skalenlänge der Scheibe in kpc."},
    {"Edit3",
     "Anfangsdichte des Halos in kg/m³; E-22 heißt: mal 10 hoch −22."},
    {"Edit4",
     "Skalenlänge des Halos in kpc."},
    {"Label1",
     "Die Scheibe ist im Modell 0,5\u00a0kpc dick; das lässt sich nicht verstellen."},
    {"Edit5 Label8 Label10",
     "Masse der Scheibe innerhalb von 30\u00a0kpc, in Milliarden Sonnenmassen."},
    {"Edit8 Label9",
     "Masse der Dunklen Materie innerhalb von 30\u00a0kpc, in Milliarden Sonnenmassen."},
    {"Edit7 Label15 Label17 Label4",
     "Anteil der Scheibe an der Masse innerhalb von 30\u00a0kpc, in Prozent."},
    {"Edit6 Label14 Label16",
     "Anteil der Dunklen Materie an der Masse innerhalb von 30\u00a0kpc, in Prozent."},
    {"Shape2 Label13",
     "Balken: Masse der Scheibe innerhalb von 30\u00a0kpc, 12 Pixel je 10 Milliarden Sonnenmassen."},
    {"Shape1 Label12",
     "Balken: Masse der Dunklen Materie innerhalb von 30\u00a0kpc, 12 Pixel je 10 Milliarden Sonnenmassen."},
    {"Button1",
     "Nur die Scheibe, ohne Dunkle Materie: stellt die vier Regler darauf ein."},
    {"Button3",
     "Beispiel mit einem Halo als isothermer Gaskugel, der gut zu den Messwerten passt."},
    {"Button6",
     "Beispiel mit einem Halo nach Navarro, Frenk und White, der gut zu den Messwerten passt."},
    {"Button4",
     "Entfernt die Kurven aus dem Diagramm und gibt eine festgehaltene Kurve frei."},
    {"Button5",
     "Zeigt die Informationsseiten zur Physik, zu den Formeln und zur Anpassung."},
    {"Button2",
     "Beendet das Programm."},
    {"Button7",
     "Zurück zum Diagramm (auch mit Esc)."},
    {"Button10",
     "Blättert zwischen den beiden Informationsseiten."},
    {"GroupBox1",
     "Der Halo aus Dunkler Materie: seine Dichtefunktion, Anfangsdichte und Skalenlänge."},
    {"GroupBox2",
     "Die dünne Scheibe aus Sternen: ihre Anfangsflächendichte und Skalenlänge."},
    {"RadioButton4",
     "Halo als isotherme Gaskugel: ρ(r) = ρ₀ / (1 + (r/a)²)."},
    {"RadioButton5",
     "Halo nach Navarro, Frenk und White: ρ(r) = ρ₀ / ((r/a) · (1 + r/a)²)."},
    {"GroupBox3",
     "Welches Diagramm gezeigt wird."},
    {"RadioButton1",
     "Zeigt die Rotationsgeschwindigkeiten in km/s mit den 28 Messwerten."},
    {"RadioButton2",
     "Zeigt die Dichte von Scheibe und Halo."},
    {"RadioButton3",
     "Zeigt die Masse innerhalb jedes Radius, in 10 Milliarden Sonnenmassen."},
    {"GroupBox4",
     "Masse von Scheibe und Dunkler Materie innerhalb von 30\u00a0kpc."},
    {"Image1 PaintBox1",
     "Rotationsgeschwindigkeit über dem Abstand vom Zentrum (0 bis 44,5\u00a0kpc): die Messwerte mit Fehlerbalken und die Kurven des Modells. Rechtsklick: kopieren, speichern, Ergebnis, Drucken."},
    {"Image2",
     "Dichte von Scheibe und Halo über dem Abstand vom Zentrum (0 bis 44,5\u00a0kpc). Rechtsklick: kopieren, speichern, Ergebnis, Drucken."},
    {"Image3",
     "Masse innerhalb des Radius über dem Abstand vom Zentrum (0 bis 44,5\u00a0kpc). Rechtsklick: kopieren, speichern, Ergebnis, Drucken."},
    {"Image6",
     "Woher die Messwerte stammen. Der Hinweis verschwindet mit der ersten Rechnung."},
    {"Panel5",
     "Die Legende erscheint mit der ersten Rechnung."},
    {"Image4",
     "Die Spiralgalaxie NGC 3198 (Sloan Digital Sky Survey)."},
    {"GroupBox5",
     "Wie gut das Modell zu den 28 Messwerten passt."},
    {"Edit9 Label19",
     "χ²/ν: die quadrierten Abweichungen in Einheiten der Fehlerbalken, geteilt durch ν = 24 Freiheitsgrade. Um 1 passt das Modell im Rahmen der Messfehler."},
    {"Edit10 Label20 Label21",
     "Mittlere quadratische Abweichung (RMS) des Modells von den 28 Messwerten, in km/s."},
    {"Label18",
     "Urteil nach χ²/ν: bis 1,5 „passt im Rahmen der Messfehler“, bis 4 „passt ungefähr“, darüber „passt nicht“."},
    {"Label30",
     "Die Anpassung hat einen Regler an das Ende seines Bereichs geschoben: Die beste Einstellung liegt vielleicht außerhalb."},
    {"Edit11 Label24",
     "χ²/ν der Scheibe allein nach MOND, ohne Halo, mit ν = 26 Freiheitsgraden."},
    {"Label31",
     "Urteil über MOND nach χ²/ν, mit denselben Grenzen wie beim Halo."},
    {"PaintBox2 Label22",
     "Abweichung jedes Messpunkts vom Modell in Einheiten von σᵢ, der halben Länge seines Fehlerbalkens (der wahre Wert liegt in etwa 68\u00a0% der Fälle innerhalb von ±σᵢ). Rot: Modell zu schnell, blau: zu langsam, grau: ±1σ; über ±5σ abgeschnitten."},
    {"PaintBox3 Label23",
     "χ²/ν für alle Dichten der Scheibe (nach rechts, 0,01 bis 2,00\u00a0kg/m²) und des Halos (nach oben, 0 bis 3,03E-21\u00a0kg/m³) bei den eingestellten Skalenlängen. Dunkel passt gut; weiß umrandet: χ²/ν ≤ 1,5; das Kreuz: die jetzige Einstellung. Klicken oder Ziehen stellt die beiden Regler ein."},
    {"Button8",
     "Sucht die Reglerstellungen mit dem kleinsten χ²: die beiden des Halos, mit „Scheibe mit anpassen“ alle vier, beim MOND-Vergleich die der Scheibe."},
    {"CheckBox1",
     "„Optimal anpassen“ verändert auch die beiden Regler der Scheibe."},
    {"Button9",
     "Stellt die schwerste Scheibe ein, die an keinem Messpunkt über den Fehlerbalken hinausgeht, und passt dann den Halo an."},
    {"CheckBox2",
     "Vergleich mit MOND (modifizierte Newtonsche Dynamik mit der einfachen Interpolationsfunktion): die Scheibe allein, ohne Halo, als grün gestrichelte Kurve."},
    {"Label25",
     "Die Scheibe allein nach MOND, ohne Halo."},
    {"Button12",
     "Hält die jetzige Gesamtkurve als graue gestrichelte Vergleichskurve fest, auch wenn sich Regler oder Dichtefunktion ändern. Nochmals drücken oder „Löschen“ gibt sie frei."},
    {"Label32",
     "Die festgehaltene Gesamtkurve und ihr χ²/ν."},
};
// clang-format on

} // namespace

// The form must not be null. The search covers its descendants at any depth but not the form
// itself, so a control may move into another group box without a change here. Qt hands the tooltip
// event of a widget without a text on to its parent, so a group box's text also appears over those
// children that have none of their own.
void setToolTips(QWidget* form) {
    // Entries are applied in table order, so a name listed twice would end with the later text. A
    // name that no widget bears is passed over silently: a misspelt one shows only as a missing
    // tooltip. Where several widgets share a name, findChild returns just one of them and the
    // others stay without the text.
    for (const ToolTip& tip : ToolTips)
        for (const QString& name : QString::fromLatin1(tip.controls).split(QLatin1Char(' ')))
            if (auto* control = form->findChild<QWidget*>(name))
                control->setToolTip(QString::fromUtf8(tip.text));
}

} // namespace wb
