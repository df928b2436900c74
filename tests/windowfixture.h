// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A real main window, shown on the offscreen platform, for tests that drive
// it with key and mouse events.
#include "fakeview.h"
#include "app/appidentity.h"
#include "export/diagramexport.h"
#include "window/Unit1.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>

#include <array>
#include <memory>

namespace wb::testing {

inline constexpr QRgb Red = qRgb(255, 0, 0);
inline constexpr QRgb Blue = qRgb(0, 0, 255);
inline constexpr QRgb Black = qRgb(0, 0, 0);

struct Fault {
    QString title, text;
};

// A shown window with the German decimal comma whose faults are collected
// instead of shown in a modal box.
struct Window {
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    QList<Fault> faults;

    Window() {
        form->numberDisplay().setSeparator(",");
        form->setErrorPresenter([this](const QString& title, const QString& text) {
            faults << Fault{title, text};
        });
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    TForm1* operator->() const { return form.get(); }

    QStringList fields() const {
        QStringList texts;
        for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5, form->Edit8,
                                form->Edit6, form->Edit7})
            texts << edit->text();
        return texts;
    }
    QRgb curvePixel(int x, int y) const { return form->PaintBox1->canvas().image().pixel(x, y) | 0u; }
    // The window as it looks on the screen, in plot surface pixels, once the
    // chi^2 map's worker has caught up with the sliders.
    QImage screen() const {
        settleMap();
        return form->grab().toImage();
    }
    void settleMap() const {
        if (!QTest::qWaitFor([this] { return !form->PaintBox3->isStale(); }, 10000))
            QTest::qFail("the chi^2 map did not catch up with the sliders", __FILE__, __LINE__);
    }
    QRgb screenPixel(const QImage& shot, int x, int y) const { return shot.pixel(8 + x, 8 + y); }
};

// The diagram's page as it is saved, drawn `fine` times finer than the
// window on white: its lines and text where the page puts them.
inline QImage finePage(TForm1* form, int fine) {
    QImage page(770 * fine, 520 * fine, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(fine, fine);
    form->diagramExport().paintDiagram(painter);
    return page;
}

// Sets all four sliders without running updates.
inline void placeSliders(TForm1* form, Positions positions) {
    const std::array<QScrollBar*, 4> bars{form->ScrollBar1, form->ScrollBar2, form->ScrollBar3,
                                          form->ScrollBar4};
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker blocker(bars[i]);
        bars[i]->setValue(positions[i]);
    }
}

} // namespace wb::testing
