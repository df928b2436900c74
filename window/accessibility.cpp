// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/accessibility.h"

#include "pictures/chartpictures.h"
#include "physics/constants.h"
#include "physics/measurements.h"
#include "physics/modelstate.h"
#include "physics/sliders.h"
#include "screen/userinput.h"
#include "window/errorreport.h"
#include "widgets/fitwidgets.h"
#include "widgets/widgets.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <cmath>
#include <functional>

namespace wb::accessibility {
namespace {

// Gives screen readers names, descriptions, values and actions for the program's controls. Qt asks
// controlFactory for an interface, and the wrapper classes answer from the widget's current state,
// so nothing spoken is stored twice. describeControls finds controls by object name and gives them
// the names and fixed descriptions in the tables, so it has to run after they are created and
// named. It also ties each slider to its field, whose text is the slider's spoken value. The
// functions at the end word the charts, with numbers written by the NumberDisplay of the window
// that holds the control, found through Provider.
struct Name {
    // The Qt object name, matched exactly by findChild. A row whose control the form lacks is
    // skipped without notice, so renaming a control silently loses its spoken name.
    const char* control;
    // Read as UTF-8, because the names hold umlauts, superscripts and Greek letters; the object
    // name beside it is plain Latin-1.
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
    {"RadioButton6", "Dichtefunktion nach Burkert"},
    {"CheckBox3",    "Gas (HI) einbeziehen"},
    {"Edit12",       "Gas, Milliarden Sonnenmassen"},
    {"Edit13",       "Gas, Anteil an der Gesamtmasse (%)"},
    {"Shape3",       "Balken: Masse des Gases"},
    {"RadioButton1", "Rotationsgeschwindigkeit"},
    {"RadioButton2", "Dichtefunktionen"},
    {"RadioButton3", "Massen (kumulativ)"},
    {"PaintBox1",    "Diagramm"},
    {"Image1",       "Diagramm Rotationsgeschwindigkeit: Achsen und Messwerte"},
    {"Image2",       "Diagramm Dichtefunktionen: Achsen"},
    {"Image3",       "Diagramm Massen (kumulativ): Achsen"},
    {"Image6",       "Hinweis zu den Messwerten"},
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
    {"Button24",     "Vorführen"},
    {"PaintBox4",    "Diagramm zum Vorführen"},
    {"PaintBox5",    "Legende"},
    {"ScrollBar5",   "Anfangsflächendichte der Scheibe (kg/m²)"},
    {"Edit19",       "Anfangsflächendichte der Scheibe (kg/m²)"},
    {"ScrollBar6",   "Skalenlänge der Scheibe (kpc)"},
    {"Edit20",       "Skalenlänge der Scheibe (kpc)"},
    {"ScrollBar7",   "Anfangsdichte des Halos (kg/m³)"},
    {"Edit21",       "Anfangsdichte des Halos (kg/m³)"},
    {"ScrollBar8",   "Skalenlänge des Halos (kpc)"},
    {"Edit22",       "Skalenlänge des Halos (kpc)"},
    {"RadioButton13", "Dichtefunktion einer isothermen Gaskugel"},
    {"RadioButton14", "Dichtefunktion nach Navarro-Frenk-White"},
    {"RadioButton15", "Dichtefunktion nach Burkert"},
    {"CheckBox4",    "Hoher Kontrast"},
    {"Button25",     "Zurück"},
    {"FormScrollerHorizontal", "Fensterinhalt waagerecht verschieben"},
    {"FormScrollerVertical",   "Fensterinhalt senkrecht verschieben"},
};
// clang-format on

// Each slider speaks the value its field shows, in the field's unit.
struct SliderValue {
    // Object name of the slider, the key that sliderValueOf searches for.
    const char* slider;
    // Object name of the line edit that shows the slider's physical value; it has to lie in the
    // same window as the slider.
    const char* field;
    // Put after the field's text with one space between; UTF-8 because of the superscripts.
    const char* unit;
};

// Read in two places: sliderValueText looks up what to speak, and describeControls connects each
// field to its slider. A new slider needs a row here for both.
const SliderValue SliderValues[] = {
    {"ScrollBar1", "Edit1", "kg/m²"},
    {"ScrollBar2", "Edit2", "kpc"},
    {"ScrollBar3", "Edit3", "kg/m³"},
    {"ScrollBar4", "Edit4", "kpc"},
    // The presentation view's, beside their own fields.
    {"ScrollBar5", "Edit19", "kg/m²"},
    {"ScrollBar6", "Edit20", "kpc"},
    {"ScrollBar7", "Edit21", "kg/m³"},
    {"ScrollBar8", "Edit22", "kpc"},
};

// Returns a pointer into the static table, which the caller must not delete, or null for a bar
// that has no row; sliderValueText turns that null into an empty text.
const SliderValue* sliderValueOf(const QWidget* slider) {
    for (const SliderValue& row : SliderValues)
        if (slider->objectName() == QLatin1String(row.slider)) return &row;
    return nullptr;
}

// A slider that reports its physical value as its value text; the numeric
// value stays the position, which is what the bar moves in.
class SliderInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // Announced with the role of a slider, not of a scroll bar, since the bar sets a model
    // parameter.
    explicit SliderInterface(FormScrollBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    // The explicit cast matters: the result is a void pointer, and the value interface is the
    // second base class, so a plain "this" would hand Qt the wrong address. Other interface types
    // go to the base class.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // Only the value text is replaced. The name still comes from the base class, which returns the
    // accessible name that describeControls set.
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return sliderValueText(bar());
        return QAccessibleWidget::text(type);
    }

    // The bar's position, in the same units as the minimum, maximum and step below; the physical
    // value with its unit is given by text().
    QVariant currentValue() const override { return bar()->value(); }
    // Takes a position, not a physical value. The change is dropped while a modal window blocks
    // the slider, because a screen reader's request does not pass through the mouse and keyboard
    // events that a modal window holds back.
    void setCurrentValue(const QVariant& value) override {
        if (!blockedByModalWindow(bar())) bar()->setValue(value.toInt());
    }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    // The cast holds because the constructor accepts nothing but a FormScrollBar.
    FormScrollBar* bar() const { return static_cast<FormScrollBar*>(widget()); }
};

// A button, radio button or check box of the window as Qt presents it, whose
// press and toggle do nothing while a box is open over the window: a screen
// reader's or a switch's press would otherwise act inside the box's event loop.
class ButtonInterface : public QAccessibleWidget {
public:
    // A controlling signal tells Qt which connected objects this button controls. Checkable
    // buttons act through their change of state, the others through the click, so the signal is
    // chosen by isCheckable().
    explicit ButtonInterface(QAbstractButton* button) : QAccessibleWidget(button, roleOf(button)) {
        addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)")
                                                   : QStringLiteral("clicked()"));
    }

    // Answers the name and the shortcut itself; whatever stays empty, and every other kind of
    // text, is left to the base class in the last line.
    QString text(QAccessible::Text type) const override {
        QString text;
        if (type == QAccessible::Name) {
            // The name set by describeControls wins. The caption is the fallback for buttons that
            // have no row in the table, and there the mnemonic marks must go or they would be read
            // aloud.
            text = widget()->accessibleName();
            if (text.isEmpty()) text = withoutMnemonic(button()->text());
        } else if (type == QAccessible::Accelerator && !button()->shortcut().isEmpty()) {
            text = button()->shortcut().toString(QKeySequence::NativeText);
        }
        return text.isEmpty() ? QAccessibleWidget::text(type) : text;
    }

    // Starts from the base class's state, which covers what is common to all widgets, and adds
    // what only buttons have.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        state.checkable = b->isCheckable();
        state.checked = b->isChecked();
        // A partly checked box also returns true from isChecked(), so the mixed flag is needed to
        // tell it from a fully checked one.
        if (const auto* box = qobject_cast<const QCheckBox*>(b))
            state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        state.pressed = b->isDown();
        if (const auto* push = qobject_cast<const QPushButton*>(b)) state.defaultButton = push->isDefault();
        return state;
    }

    // A disabled button offers neither press nor toggle, in line with doAction, which refuses
    // both. The base class adds its own actions in either case.
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) {
            names << pressAction();
            if (button()->isCheckable()) names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    // Press and toggle end here even when they are refused, so a blocked request is not passed on
    // to the base class.
    void doAction(const QString& action) override {
        if (action == pressAction() || action == toggleAction()) {
            if (!widget()->isEnabled() || blockedByModalWindow(widget())) return;
            // A press is animated: the button goes down and the click follows shortly after this
            // function has returned. A toggle changes the check state before returning and emits
            // toggled, not clicked.
            if (action == pressAction())
                button()->animateClick();
            else
                button()->toggle();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // The shortcut belongs to the press alone, so a toggle reports no key of its own here.
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() && !button()->shortcut().isEmpty())
            return {button()->shortcut().toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // Static because the constructor calls it before the base class exists, when button() cannot
    // be used yet.
    static QAccessible::Role roleOf(const QAbstractButton* button) {
        // Radio buttons have to be tested first: they are checkable too, and the next line would
        // report them as check boxes. That line also makes a checkable push button a check box.
        if (qobject_cast<const QRadioButton*>(button)) return QAccessible::RadioButton;
        if (qobject_cast<const QCheckBox*>(button) || button->isCheckable()) return QAccessible::CheckBox;
        return QAccessible::Button;
    }
    // "&Ende" is read "Ende", "A && B" is read "A & B".
    static QString withoutMnemonic(const QString& text) {
        QString plain;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // An ampersand is skipped and the character after it is kept as it stands. In "A && B"
            // the first one is dropped and the second is copied, which gives "A & B"; a single one
            // at the very end is dropped, and the break avoids reading past the text.
            if (text.at(i) == QLatin1Char('&')) {
                if (++i == text.size()) break;
            }
            plain += text.at(i);
        }
        return plain;
    }
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A cross-cast: Provider is no QWidget but a second base of the window class, which only
// dynamic_cast can reach from a QWidget pointer. The result is null when the control's top-level
// window is not a Provider, as with a message box.
const Provider* providerOf(const QWidget* widget) {
    return dynamic_cast<const Provider*>(widget->window());
}

// Returns a reference to the window's own display, so its current number format is used at each
// request. The fallback is static so that the reference stays valid after the return.
const NumberDisplay& displayOf(const QWidget* widget) {
    static const NumberDisplay fallback; // a control outside the program's windows
    const Provider* provider = providerOf(widget);
    return provider ? provider->numberDisplay() : fallback;
}

// A picture: what it shows is its description, given once or, for the
// pictures that follow the model, worded when a screen reader asks.
class PictureInterface : public QAccessibleWidget {
public:
    using Describe = std::function<QString()>;
    // The function is kept and run at each request, not here. Without one, the picture has just
    // its fixed description.
    PictureInterface(QWidget* widget, QAccessible::Role role, Describe describe = {})
        : QAccessibleWidget(widget, role), describe_(std::move(describe)) {}

    QString text(QAccessible::Text type) const override {
        // A description set on the widget takes precedence, so the fixed texts from
        // describeControls are never replaced by a worded one.
        if (type == QAccessible::Description && describe_ && widget()->accessibleDescription().isEmpty())
            return describe_();
        return QAccessibleWidget::text(type);
    }

private:
    Describe describe_;
};

// Qt passes the class name of the object and then, while no interface is found, those of its base
// classes. A matching name therefore proves the type, which is what the static casts below rely
// on.
QAccessibleInterface* pictureInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(PictureBox::staticMetaObject.className())) {
        auto* box = static_cast<QWidget*>(object);
        // The measured values are numbers, written as the fields write them.
        return new PictureInterface(box, QAccessible::Graphic, [box] {
            // Image1 alone is worded on request, because its numbers follow the display's format.
            // The other pictures return nothing here and depend on the description set by
            // describeControls.
            return box->objectName() == QLatin1String("Image1") ? velocityChartDescription(displayOf(box))
                                                                : QString();
        });
    }
    if (className == QLatin1String(ResidualStrip::staticMetaObject.className())) {
        auto* strip = static_cast<ResidualStrip*>(object);
        // The readout is fetched inside the function, so a reader hears the residuals as they are
        // when it asks, not as they were when the interface was made.
        return new PictureInterface(strip, QAccessible::Chart, [strip] {
            return residualDescription(strip->readout(), displayOf(strip));
        });
    }
    if (className == QLatin1String(ChiSquareMap::staticMetaObject.className())) {
        auto* map = static_cast<ChiSquareMap*>(object);
        return new PictureInterface(map, QAccessible::Chart, [map] {
            // The values follow the order of MapSummary's members. The cross's x is the disk's
            // density and its y the halo's, both as slider positions, which mapDescription
            // converts.
            MapSummary summary{map->key(), QString(), map->cross().x(), map->cross().y(), map->isStale()};
            // The law is taken from the map's own key, so the text names the law the landscape
            // belongs to. Without a provider it stays empty and mapDescription leaves the phrase
            // out.
            if (const Provider* provider = providerOf(map)) summary.law = provider->haloLawName(summary.key.law);
            return mapDescription(summary, displayOf(map));
        });
    }
    return nullptr;
}

// The widget test has to come before the cast, because Qt asks the factory about objects that are
// not widgets as well.
bool inProgramWindow(const QObject* object) {
    return object->isWidgetType() && providerOf(static_cast<const QWidget*>(object));
}

// Returning null lets Qt go on to its own interfaces. Buttons are taken over in the program's
// windows alone: those of a message box belong to a window that is no Provider and keep Qt's
// behaviour.
QAccessibleInterface* controlFactory(const QString& className, QObject* object) {
    if (QAccessibleInterface* picture = pictureInterface(className, object)) return picture;
    if (className == QLatin1String(FormScrollBar::staticMetaObject.className()))
        if (auto* bar = qobject_cast<FormScrollBar*>(object)) return new SliderInterface(bar);
    if (className == QLatin1String("QPushButton") || className == QLatin1String("QCheckBox") ||
        className == QLatin1String("QRadioButton"))
        if (inProgramWindow(object)) return new ButtonInterface(static_cast<QAbstractButton*>(object));
    return nullptr;
}

// The density diagram has no curve for the whole galaxy, so its text names two curves where the
// others name three.
QString curvesText(Diagram diagram) {
    if (diagram == Diagram::Density) return QStringLiteral("Kurven: rot die Scheibe, blau der Halo.");
    return QStringLiteral("Kurven: rot die Scheibe, blau der Halo, schwarz die ganze Galaxie.");
}

// Density leaves the switch and shares the final return, so the function has a result for any
// value while the switch needs no default.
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

// The local static runs the lambda on the first call only, so each window may call this. It
// belongs before a screen reader's first question, because Qt keeps the interface it has once made
// for an object.
void installInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(controlFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Serves any form that holds some of the listed controls, since absent ones are passed over. Call
// it once for each form: a second call would connect the fields again and announce every slider
// change twice.
void describeControls(QWidget* form) {
    for (const Name& row : Names)
        if (auto* control = form->findChild<QWidget*>(QString::fromLatin1(row.control)))
            control->setAccessibleName(QString::fromUtf8(row.name));

    // The pictures that do not change, in words.
    const std::pair<const char*, QString> descriptions[] = {
        {"Image2",
         QStringLiteral("Waagerecht der Abstand vom Zentrum von 0 bis 45 kpc, senkrecht die Dichte. "
                        "Legende: Disk = rot, Halo = blau.")},
        {"Image3",
         QStringLiteral("Waagerecht der Abstand vom Zentrum von 0 bis 45 kpc, senkrecht die "
                        "kumulative Masse von 0 bis 25 mal 10 hoch 10 Sonnenmassen. Legende: Disk = rot, "
                        "Halo = blau, Gesamt = schwarz.")},
        {"Image6", charts::sourceNoteText()},
        {"Image7", charts::informationPageText()},
        {"Image8", charts::fittingPageText()},
    };
    for (const auto& [name, text] : descriptions)
        if (auto* picture = form->findChild<QWidget*>(QString::fromLatin1(name)))
            picture->setAccessibleDescription(text);

    // The field is written by every update, after the slider has moved: that
    // is when the slider's spoken value changes.
    for (const SliderValue& row : SliderValues) {
        // Both halves of a row are looked up in this form; if either is missing, the row belongs
        // to another window and is skipped.
        auto* slider = form->findChild<FormScrollBar*>(QString::fromLatin1(row.slider));
        auto* field = form->findChild<QLineEdit*>(QString::fromLatin1(row.field));
        if (!slider || !field) continue;
        // textChanged also fires when code sets the text, and only if the text differs. With the
        // slider as context object, the connection ends when the slider or the field is destroyed,
        // so the captured pointer cannot outlive its target.
        QObject::connect(field, &QLineEdit::textChanged, slider, [slider] {
            // The event carries the position, as currentValue() does; the words with the unit are
            // fetched through SliderInterface::text().
            QAccessibleValueChangeEvent event(slider, slider->value());
            QAccessible::updateAccessibility(&event);
        });
    }
}

namespace {

// Turns the display's std::string, read as UTF-8, into a QString for arg(). In diagramDescription
// a local variable of the same name hides it.
QString text(const std::string& number) {
    return QString::fromStdString(number);
}

} // namespace

// Without a verdict this is just the name that the table gives Label18, so the two wordings have
// to be kept the same; otherwise the verdict follows after a colon.
QString verdictName(const QString& verdict) {
    const QString name = QStringLiteral("Urteil über die Anpassung");
    return verdict.isEmpty() ? name : name + QStringLiteral(": ") + verdict;
}

// The count of 28 is part of the sentence, while the loop follows the table's size, so a change to
// the measurements must change both.
QString velocityChartDescription(const NumberDisplay& display) {
    QString description = QStringLiteral("Waagerecht der Abstand vom Zentrum von 0 bis 45 kpc, senkrecht die "
                                         "Rotationsgeschwindigkeit von 0 bis "
                                         "200 km/s. Eingetragen sind die 28 gemessenen Geschwindigkeiten von "
                                         "NGC 3198 mit ihren Fehlerbalken:");
    for (std::size_t i = 0; i < MeasuredVelocities.size(); ++i) {
        const MeasuredVelocity& m = MeasuredVelocities[i];
        // All five values go in with one arg() call, which fills the markers in a single pass. The
        // fifth is punctuation: a semicolon after each point and a period after the last.
        description +=
            QStringLiteral(" %1 kpc: %2 km/s (%3 bis %4)%5")
                .arg(text(display.fixed(m.radius, 4, 2)), text(display.fixed(m.velocity, 4, 1)),
                     text(display.fixed(m.barBottom, 4, 1)), text(display.fixed(m.barTop, 4, 1)),
                     i + 1 < MeasuredVelocities.size() ? QStringLiteral(";") : QStringLiteral("."));
    }
    return description + QStringLiteral(" Legende: Disk = rot, Halo = blau, Gesamt = schwarz.");
}

QString residualDescription(const fit::Readout& readout, const NumberDisplay& display) {
    // Has to come first: the code below reads residuals[largest] and needs at least one residual.
    if (!readout.valid)
        return QStringLiteral("Keine Abweichungen: das Modell lässt sich mit diesen Werten nicht berechnen.");
    // The first three counts split the points by size, with exactly 1 and exactly 3 falling into
    // the nearer group. For 0.5, -2.0 and 3.5 each group gets one point, above becomes 2, and
    // largest moves from 0 to 1 to 2.
    int withinOne = 0, withinThree = 0, beyond = 0, above = 0;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < readout.residuals.size(); ++i) {
        const long double r = readout.residuals[i];
        const long double size = std::fabs(r);
        (size <= 1.0L ? withinOne : size <= 3.0L ? withinThree : beyond)++;
        above += r > 0.0L;
        // Compares sizes without the sign, so a large negative residual can win; with equal sizes
        // the point nearer the start of the list stays.
        if (size > std::fabs(readout.residuals[largest])) largest = i;
    }
    const long double worst = readout.residuals[largest];
    // The same index is used in both lists, so residuals and data points must keep one order. The
    // radius is held in metres and divided to give kpc.
    const long double radius = fit::dataPoints()[largest].radius / constants::MetresPerKiloparsec;
    // Chained arg() calls each fill the lowest marker still open, so the order of the calls must
    // follow %1 to %6; the last call fills %7 to %9 together.
    return QStringLiteral(
               "Abweichung des Modells von den %1 Messwerten in Fehlerbalken, nach dem Abstand vom "
               "Zentrum bis 30 kpc: %2 innerhalb eines Fehlerbalkens, %3 zwischen einem und drei, %4 "
               "weiter entfernt. Das Modell liegt bei %5 Messwerten darüber und bei %6 darunter. Die "
               "größte Abweichung: %7 Fehlerbalken %8, bei %9 kpc.")
        .arg(fit::PointCount)
        .arg(withinOne)
        .arg(withinThree)
        .arg(beyond)
        .arg(above)
        .arg(fit::PointCount - above)
        .arg(text(display.fixed(std::fabs(worst), 4, 1)),
             worst > 0.0L ? QStringLiteral("darüber") : QStringLiteral("darunter"),
             text(display.fixed(radius, 3, 1)));
}

QString mapDescription(const MapSummary& summary, const NumberDisplay& display) {
    // The map's axes are the first and third sliders, counted from 0 as 0 and 2; the two scale
    // lengths are fixed for one landscape and come from its key.
    const sliders::SliderRange& disk = sliders::Ranges[0];
    const sliders::SliderRange& halo = sliders::Ranges[2];
    const auto kpc = [&](long double metres) {
        return text(display.fixed(metres / constants::MetresPerKiloparsec, 5, 2));
    };
    // Goes from slider position to density by the sliders' own conversion, so the ends of the axis
    // and the cross are worded on the same scale.
    const auto diskDensity = [&](int position) {
        return text(display.fixed(diskDensityFromSlider(position), 3, 2));
    };
    const auto haloDensity = [&](int position) {
        return text(display.exponent(haloDensityFromSlider(position), 3, 2));
    };
    QString description = QStringLiteral("χ²-Landschaft");
    // The following text starts with a comma, so the sentence reads on correctly with or without
    // the law.
    if (!summary.law.isEmpty()) description += QStringLiteral(" für die ") + summary.law;
    // The limit of 1.5 is written here as a number and describes the white line, so it has to
    // change together with the line the map draws.
    description +=
        QStringLiteral(
            ", bei den Skalenlängen %1 kpc (Scheibe) und %2 kpc (Halo). Waagerecht die "
            "Anfangsflächendichte der Scheibe von %3 bis %4 kg/m², senkrecht die Anfangsdichte des "
            "Halos von %5 kg/m³ unten bis %6 kg/m³ oben. Je dunkler, desto besser passt das Modell zu "
            "den Messwerten; die weiße Linie umschließt, wo χ²/Freiheitsgrad unter %7 liegt. Das Kreuz "
            "steht bei den Reglern: %8 kg/m² und %9 kg/m³.")
            .arg(kpc(diskScaleFromSlider(summary.key.diskScale)),
                 kpc(haloScaleFromSlider(summary.key.haloScale)), diskDensity(disk.minimum),
                 diskDensity(disk.maximum), haloDensity(halo.minimum), haloDensity(halo.maximum),
                 text(display.fixed(1.5L, 2, 1)), diskDensity(summary.diskDensity),
                 haloDensity(summary.haloDensity));
    // Added at the end, so the axes and the cross are still described while the landscape is being
    // computed.
    if (summary.stale)
        description += QStringLiteral(" Die Landschaft zu den neuen Werten wird gerade berechnet.");
    return description;
}

// Speaks the field's text instead of computing the value again, so sound and sight agree: a field
// showing "3,20" beside ScrollBar2 gives "3,20 kpc".
QString sliderValueText(const QWidget* slider) {
    const SliderValue* row = sliderValueOf(slider);
    if (!row) return {};
    // The search starts at the slider's own window, which is how the presentation view's sliders
    // find the fields beside them.
    const auto* field = slider->window()->findChild<const QLineEdit*>(QString::fromLatin1(row->field));
    // An empty field gives an empty text, not a unit without a number.
    if (!field || field->text().isEmpty()) return {};
    return field->text() + QLatin1Char(' ') + QString::fromUtf8(row->unit);
}

// Builds the text from sentences that each begin with a space, so any of them can drop out. The
// curve sentences need summary.curves; masses and shares depend only on their own texts and, for
// the gas, on summary.gas.
QString diagramDescription(const DiagramSummary& summary) {
    QString text = diagramTitle(summary.diagram) + QLatin1Char(' ');
    text += summary.curves ? curvesText(summary.diagram) : QStringLiteral("Keine Kurven.");
    if (summary.curves && summary.gas)
        text += summary.diagram == Diagram::Velocity
                    ? QStringLiteral(" Violett gepunktet: das Gas (HI). Bis etwa 3 kpc zieht es nach außen; "
                                     "dort endet seine Kurve an der Achse.")
                    : QStringLiteral(" Violett gepunktet: das Gas (HI).");
    // MOND is described for the velocity diagram alone, and the wording says whether the gas is
    // part of the curve.
    if (summary.curves && summary.mond && summary.diagram == Diagram::Velocity)
        text += summary.gas
                    ? QStringLiteral(" Grün gestrichelt: Scheibe und Gas allein nach MOND, ohne Halo.")
                    : QStringLiteral(" Grün gestrichelt: die Scheibe allein nach MOND, ohne Halo.");
    // kept holds the χ²/Freiheitsgrad as text, and an empty one means that no curve is kept.
    if (summary.curves && !summary.kept.isEmpty() && summary.diagram == Diagram::Velocity)
        text += QStringLiteral(" Grau gestrichelt: die festgehaltene Gesamtkurve, χ²/Freiheitsgrad %1.")
                    .arg(summary.kept);
    // Both masses are needed, since one sentence names them together; the gas follows in a
    // sentence of its own, so this one reads the same with and without it.
    if (!summary.diskMass.isEmpty() && !summary.haloMass.isEmpty())
        text += QStringLiteral(" Masse bei 30 kpc: Scheibe %1, Dunkle Materie %2 Milliarden Sonnenmassen.")
                    .arg(summary.diskMass, summary.haloMass);
    if (summary.gas && !summary.gasMass.isEmpty())
        text += QStringLiteral(" Gas %1 Milliarden Sonnenmassen.").arg(summary.gasMass);
    // The percent signs that stand alone are no markers, because no digit follows them, and arg()
    // leaves them in the text.
    if (!summary.diskShare.isEmpty() && !summary.haloShare.isEmpty())
        text += QStringLiteral(" Anteile an der Gesamtmasse: Scheibe %1 %, Dunkle Materie %2 %.")
                    .arg(summary.diskShare, summary.haloShare);
    if (summary.gas && !summary.gasShare.isEmpty())
        text += QStringLiteral(" Gas %1 %.").arg(summary.gasShare);
    return text;
}

} // namespace wb::accessibility
