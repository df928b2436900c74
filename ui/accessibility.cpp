// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/accessibility.h"

#include "ui/widgets.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QWidget>

namespace wb::accessibility {
namespace {

// Gives a screen reader the controls' names, the sliders' values and a German account of the
// diagram. describeControls works through two tables keyed by object name: one supplies the
// accessible names, the other pairs a slider with the text field that shows its value.
// sliderFactory answers Qt with a SliderInterface for a form scroll bar, which calls
// sliderValueText whenever the value text is asked for, so no copy can go stale.
// diagramDescription uses none of this and builds its sentences from the summary alone.
struct Name {
    const char* control;
    const char* name;
};

// What a screen reader calls each control: the label beside it, with single
// spaces; for the budget fields the row and the column they stand in.
// clang-format off
const Name Names[] = {
    {"ScrollBar1",   "Anfangsflächendichte der Scheibe (kg/m²)"},
    {"Edit1",        "Anfangsflächendichte der Scheibe (kg/m²)"},
    {"ScrollBar2",   "Skalenlänge der Scheibe (kpc)"},
    {"Edit2",        "Skalenlänge der Scheibe (kpc)"},
    {"ScrollBar3",   "Anfangsdichte des Halos (kg/m³)"},
    {"Edit3",        "Anfangsdichte des Halos (kg/m³)"},
    {"ScrollBar4",   "Skalenlänge des Halos (kpc)"},
    {"Edit4",        "Skalenlänge des Halos (kpc)"},
    {"Edit5",        "Scheibe, Milliarden Sonnenmassen"},
    {"Edit8",        "Dunkle Materie, Milliarden Sonnenmassen"},
    {"Edit7",        "Scheibe, Anteil an der Gesamtmasse (%)"},
    {"Edit6",        "Dunkle Materie, Anteil an der Gesamtmasse (%)"},
    {"Button1",      "Start"},
    {"Button3",      "Beispiel: ISO"},
    {"Button6",      "Beispiel: NFW"},
    {"Button4",      "Löschen"},
    {"Button5",      "INFO"},
    {"Button2",      "Ende"},
    {"Button7",      "Zurück"},
    {"RadioButton4", "Dichtefunktion einer isothermen Gaskugel"},
    {"RadioButton5", "Dichtefunktion nach Navarro-Frenk-White"},
    {"RadioButton1", "Rotationsgeschwindigkeit"},
    {"RadioButton2", "Dichtefunktionen"},
    {"RadioButton3", "Massen (kumulativ)"},
    {"PaintBox1",    "Diagramm"},
    {"Image4",       "Foto der Galaxie NGC 3198"},
    {"Shape2",       "Balken: Masse der Scheibe"},
    {"Shape1",       "Balken: Masse der Dunklen Materie"},
    {"Panel2",       "Information"},
    {"Image7",       "Informationsseite zur Physik und zu den Formeln des Modells"},
    {"Image8",       "Informationsseite: Wie gut passt das Modell?"},
    {"Panel6",       "Anpassung an die Messwerte"},
    {"Edit9",        "χ²/Freiheitsgrad"},
    {"Edit10",       "mittlere quadratische Abweichung, RMS (km/s)"},
    {"Label18",      "Urteil über die Anpassung"},
    {"Label30",      "Regler am Ende ihres Bereichs"},
    {"Label31",      "Urteil über MOND"},
    {"PaintBox2",    "Abweichung in Einheiten von σ"},
    {"PaintBox3",    "χ²-Landschaft: Scheibe und Halo"},
    {"Edit11",       "MOND: χ²/Freiheitsgrad"},
};
// clang-format on

// Each slider speaks the value its field shows, in the field's unit.
struct SliderValue {
    const char* slider;
    const char* field;
    const char* unit;
};

const SliderValue SliderValues[] = {
    {"ScrollBar1", "Edit1", "kg/m²"},
    {"ScrollBar2", "Edit2", "kpc"},
    {"ScrollBar3", "Edit3", "kg/m³"},
    {"ScrollBar4", "Edit4", "kpc"},
};

// The result points into the static table and needs no release. Null means the widget has no row;
// the slider itself must not be null, since its object name is read.
const SliderValue* sliderValueOf(const QWidget* slider) {
    for (const SliderValue& row : SliderValues)
        if (slider->objectName() == QLatin1String(row.slider)) return &row;
    return nullptr;
}

// A slider that reports its physical value as its value text; the numeric
// value stays the position, which is what the bar moves in.
class SliderInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderInterface(FormScrollBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    // The cast has to come before the conversion to void*: with two base classes the value part
    // lies at another address than the object's start, and Qt casts the void* straight back to
    // QAccessibleValueInterface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // An empty field gives an empty value text here, with no fallback to the position. Name,
    // description and the other texts stay with the base class.
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return sliderValueText(bar());
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant& value) override { bar()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    // The constructor takes nothing but a FormScrollBar, so the downcast holds.
    FormScrollBar* bar() const { return static_cast<FormScrollBar*>(widget()); }
};

// Null tells Qt to look further, which leaves other widgets their usual interfaces. Qt takes
// ownership of the object returned.
QAccessibleInterface* sliderFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(FormScrollBar::staticMetaObject.className()))
        if (auto* bar = qobject_cast<FormScrollBar*>(object)) return new SliderInterface(bar);
    return nullptr;
}

QString curvesText(Diagram diagram) {
    if (diagram == Diagram::Density) return QStringLiteral("Kurven: rot die Scheibe, blau der Halo.");
    return QStringLiteral("Kurven: rot die Scheibe, blau der Halo, schwarz die ganze Galaxie.");
}

QString diagramTitle(Diagram diagram) {
    switch (diagram) {
    case Diagram::Velocity:
        return QStringLiteral("Rotationsgeschwindigkeit über dem Abstand vom Zentrum, mit den gemessenen "
                              "Geschwindigkeiten der Galaxie und ihren Fehlerbalken.");
    case Diagram::Mass:
        return QStringLiteral("Massen (kumulativ) über dem Abstand vom Zentrum.");
    case Diagram::Density:
        break;
    }
    return QStringLiteral("Dichtefunktionen über dem Abstand vom Zentrum.");
}

} // namespace

// Meant to run once per form: a second call would connect the fields again and announce each
// change twice.
void describeControls(QWidget* form) {
    // A static initialiser runs once per process, so the factory is installed a single time
    // however many forms are described.
    static const bool installed = [] {
        QAccessible::installFactory(sliderFactory);
        return true;
    }();
    Q_UNUSED(installed);

    for (const Name& row : Names)
        if (auto* control = form->findChild<QWidget*>(QString::fromLatin1(row.control)))
            control->setAccessibleName(QString::fromUtf8(row.name));

    // The field is written by every update, after the slider has moved: that
    // is when the slider's spoken value changes.
    for (const SliderValue& row : SliderValues) {
        auto* slider = form->findChild<FormScrollBar*>(QString::fromLatin1(row.slider));
        auto* field = form->findChild<QLineEdit*>(QString::fromLatin1(row.field));
        if (!slider || !field) continue;
        // With the slider as context object the connection ends when the slider is destroyed, so
        // the captured pointer is not used after that. textChanged stays silent when a new text
        // equals the old one.
        QObject::connect(field, &QLineEdit::textChanged, slider, [slider] {
            // The event carries the position, not the spoken text; a reader gets that by asking
            // the slider's interface for its value text.
            QAccessibleValueChangeEvent event(slider, slider->value());
            QAccessible::updateAccessibility(&event);
        });
    }
}

// The search starts at the window, so slider and field may sit in different panels. With "4,5" in
// Edit2, ScrollBar2 gives "4,5 kpc"; a slider without a row gives an empty string.
QString sliderValueText(const QWidget* slider) {
    const SliderValue* row = sliderValueOf(slider);
    if (!row) return {};
    const auto* field = slider->window()->findChild<const QLineEdit*>(QString::fromLatin1(row->field));
    if (!field || field->text().isEmpty()) return {};
    return field->text() + QLatin1Char(' ') + QString::fromUtf8(row->unit);
}

QString diagramDescription(const DiagramSummary& summary) {
    QString text = diagramTitle(summary.diagram) + QLatin1Char(' ');
    text += summary.curves ? curvesText(summary.diagram) : QStringLiteral("Keine Kurven.");
    if (summary.curves && summary.mond && summary.diagram == Diagram::Velocity)
        text += QStringLiteral(" Grün gestrichelt: die Scheibe allein nach MOND, ohne Halo.");
    if (summary.curves && !summary.kept.isEmpty() && summary.diagram == Diagram::Velocity)
        text += QStringLiteral(" Grau gestrichelt: die festgehaltene Gesamtkurve, χ²/Freiheitsgrad %1.")
                    .arg(summary.kept);
    // Masses and shares do not depend on the curves flag, but each pair needs both halves: one
    // empty string drops the whole sentence.
    if (!summary.diskMass.isEmpty() && !summary.haloMass.isEmpty())
        text += QStringLiteral(" Masse bei 30 kpc: Scheibe %1, Dunkle Materie %2 Milliarden Sonnenmassen.")
                    .arg(summary.diskMass, summary.haloMass);
    // A percent sign without a digit after it is no placeholder and stays: "30" and "70" give
    // "Scheibe 30 %, Dunkle Materie 70 %."
    if (!summary.diskShare.isEmpty() && !summary.haloShare.isEmpty())
        text += QStringLiteral(" Anteile an der Gesamtmasse: Scheibe %1 %, Dunkle Materie %2 %.")
                    .arg(summary.diskShare, summary.haloShare);
    return text;
}

} // namespace wb::accessibility
