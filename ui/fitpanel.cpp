// SPDX-License-Identifier: GPL-2.0-or-later
// The fit panel of the window: the readout after every update, the residual
// strip, the chi^2 map and the two fit commands.
#include "ui/Unit1.h"

#include "ui/accessibility.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace wb {
namespace {

// Verdict colours, each readable on the group's dark grey.
QColor verdictColor(fit::Verdict verdict) {
    switch (verdict) {
    case fit::Verdict::WithinErrors:
        return {128, 255, 128};
    case fit::Verdict::Roughly:
        return {255, 208, 96};
    case fit::Verdict::NoFit:
        break;
    }
    return {255, 144, 144};
}

const QString NoValue = QStringLiteral("–");

} // namespace

void TForm1::wireFitPanel() {
    showMapKey();
    PaintBox3->onPick = [this](int diskDensity, int haloDensity) {
        pickedPositions_ = {diskDensity, haloDensity};
        runGuarded(&TForm1::PaintBox3MouseDown);
    };
}

void TForm1::showMapKey() {
    PaintBox3->setKey(fitpictures::MapKey{ScrollBar2->value(), ScrollBar4->value(), haloLawChecked()});
    PaintBox3->setCross(ScrollBar1->value(), ScrollBar3->value());
}

void TForm1::showFitReadout() {
    fitReadout_ = fit::readout(Model, CheckBox2->isChecked());
    if (!fitReadout_.valid) {
        showFitFault();
        return;
    }
    setTextIfChanged(Edit9, QString::fromStdString(display_.fixed(fitReadout_.reducedChiSquare, 9, 2)));
    setTextIfChanged(Edit10,
                     QString::fromStdString(display_.fixed(fitReadout_.rmsDeviation / 1000.0L, 6, 1)));
    const fit::Verdict verdict = fit::verdictOf(fitReadout_.reducedChiSquare);
    const QString text = QString::fromUtf8(fit::verdictText(verdict));
    // A new palette re-polishes the label: only when the verdict changes.
    if (Label18->text() != text) {
        QPalette palette = Label18->palette();
        palette.setColor(QPalette::WindowText, verdictColor(verdict));
        Label18->setPalette(palette);
        Label18->setText(text);
        Label18->setAccessibleName(accessibility::verdictName(text));
    }
    PaintBox2->setReadout(fitReadout_);
}

void TForm1::showFitFault() {
    fitReadout_ = fit::Readout{};
    setTextIfChanged(Edit9, NoValue);
    setTextIfChanged(Edit10, NoValue);
    if (!Label18->text().isEmpty()) {
        Label18->clear();
        Label18->setAccessibleName(accessibility::verdictName(QString()));
    }
    PaintBox2->setReadout(fitReadout_);
}

// The MOND line is computed from the disk alone, also after an update that a
// halo fault or a curve stopped; it never reports a fault of its own.
void TForm1::showMondReadout() {
    const bool shown = CheckBox2->isChecked();
    Label25->setVisible(shown && RadioButton1->isChecked());
    if (!shown) return;
    // After a halo fault the disk alone may still compute.
    const auto reduced =
        fitReadout_.valid ? fitReadout_.mondReducedChiSquare : fit::mondReducedChiSquare(Model);
    setTextIfChanged(Edit11, reduced ? QString::fromStdString(display_.fixed(*reduced, 9, 2)) : NoValue);
}

bool TForm1::mondComparisonShown() const {
    return CheckBox2->isChecked();
}

void TForm1::CheckBox2Click() {
    Label24->setVisible(CheckBox2->isChecked());
    Edit11->setVisible(CheckBox2->isChecked());
    // The MOND fit moves the disk only: there is no halo to fit with it.
    CheckBox1->setEnabled(!CheckBox2->isChecked());
    RunUpdate();
}

void TForm1::Button8Click() {
    const fit::Positions current{ScrollBar1->value(), ScrollBar2->value(), ScrollBar3->value(),
                                 ScrollBar4->value()};
    // With the MOND comparison the disk is fitted for MOND; the halo stays.
    const auto result =
        CheckBox2->isChecked()
            ? fit::bestMondFit(current)
            : fit::bestFit(current, haloLawChecked(),
                           CheckBox1->isChecked() ? fit::FreeSliders::All : fit::FreeSliders::Halo);
    // Nothing usable: the plain update reports the fault as every update does.
    if (!result.found) return RunUpdate();
    setWithOneUpdate(result.positions);
}

void TForm1::Button9Click() {
    const auto disk = fit::maximumDiskPosition(ScrollBar2->value());
    if (!disk) return RunUpdate();
    fit::Positions positions{*disk, ScrollBar2->value(), ScrollBar3->value(), ScrollBar4->value()};
    const auto halo = fit::bestFit(positions, haloLawChecked(), fit::FreeSliders::Halo);
    if (halo.found) positions = halo.positions;
    setWithOneUpdate(positions);
}

void TForm1::PaintBox3MouseDown() {
    setWithOneUpdate({pickedPositions_[0], ScrollBar2->value(), pickedPositions_[1], ScrollBar4->value()});
}

} // namespace wb
