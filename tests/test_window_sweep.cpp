// SPDX-License-Identifier: GPL-2.0-or-later
// The real window dragged through a dense sample of every slider's range,
// under both halo laws and for all three diagrams: every update completes
// or reports exactly its one fault, and the next valid position shows the
// same fields, bars and curves as a fresh update there.
#include "sweep.h"
#include "windowfixture.h"

#include <QRadioButton>

using namespace wb;
using namespace wb::testing;

namespace {

// Every ninth position, both ends, and every position near the faulty ones.
QList<int> samplePositions(int slider) {
    const SliderRange range = SliderRanges[slider];
    QList<int> positions;
    for (int p = range.minimum; p <= range.maximum; ++p) {
        const bool nearFault =
            (slider == 1 && p >= -204 && p <= -195) || (slider == 3 && p >= -503 && p <= -497);
        if ((p - range.minimum) % 9 == 0 || p == range.maximum || nearFault) positions << p;
    }
    return positions;
}

QStringList fieldsOf(const FakeView& view) {
    QStringList texts;
    for (ValueField field : {ValueField::Edit1, ValueField::Edit2, ValueField::Edit3, ValueField::Edit4,
                             ValueField::Edit5, ValueField::Edit8, ValueField::Edit6, ValueField::Edit7}) {
        const auto text = view.texts.find(field);
        texts << (text == view.texts.end() ? QString() : QString::fromStdString(text->second));
    }
    return texts;
}

} // namespace

class WindowSweepTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void sweep_data();
    void sweep();
};

void WindowSweepTest::sweep_data() {
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("law");
    QTest::addColumn<int>("diagram");
    for (int slider = 0; slider < 4; ++slider)
        for (HaloLaw law : AllHaloLaws)
            for (Diagram diagram : {Diagram::Velocity, Diagram::Mass, Diagram::Density})
                QTest::addRow("ScrollBar%d %s %d", slider + 1, haloLawName(law), int(diagram))
                    << slider << int(law) << int(diagram);
}

void WindowSweepTest::sweep() {
    QFETCH(int, slider);
    QFETCH(int, law);
    QFETCH(int, diagram);
    const Diagram shown = static_cast<Diagram>(diagram);
    const HaloLaw haloLaw = static_cast<HaloLaw>(law);

    for (const Positions& base : {DesignPositions, IsoPreset}) {
        Window window;
        placeSliders(window.form.get(), base);
        window->haloLawButton(haloLaw)->click();
        window->diagramButton(shown)->click();

        QScrollBar* const bars[] = {window->ScrollBar1, window->ScrollBar2, window->ScrollBar3,
                                    window->ScrollBar4};
        bool afterFault = false;
        for (int position : samplePositions(slider)) {
            Positions p = base;
            p[slider] = position;
            if (bars[slider]->value() == position) continue; // no change, no update
            window.faults.clear();
            bars[slider]->setValue(position); // through the window's own change handling
            const QString where = QStringLiteral("at %1, %2, %3, %4").arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]);

            const auto expected = expectedFault(p, haloLaw, shown);
            if (expected) {
                QVERIFY2(window.faults.size() == 1, qPrintable(where));
                const QString text = window.faults[0].text;
                QVERIFY2(faultMatches(text.toStdString(), *expected + (text.endsWith(')') ? "" : ".")),
                         qPrintable(where + ": " + text));
                afterFault = true;
                continue;
            }
            QVERIFY2(window.faults.isEmpty(), qPrintable(where + ": " + window.faults.value(0).text));
            // The complete display of a fresh update: on every step after a
            // fault, and on a sample of the others.
            if (afterFault || position % 4 == 0) {
                Plotter fresh(p, haloLaw, shown);
                fresh.view.canvas.setChart(window->PaintBox1->canvas().chart());
                QVERIFY(!fresh.update());
                QCOMPARE(window.fields(), fieldsOf(fresh.view));
                QCOMPARE(window->Shape1->barHeight(), fresh.view.haloBar);
                QCOMPARE(window->Shape2->barHeight(), fresh.view.diskBar);
                QVERIFY2(window->PaintBox1->canvas().image() == fresh.view.canvas.image(), qPrintable(where));
                afterFault = false;
            }
        }
    }
}

QTEST_MAIN(WindowSweepTest)
#include "test_window_sweep.moc"
