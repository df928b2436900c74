// SPDX-License-Identifier: GPL-2.0-or-later
// The window under a locale whose decimal point is two bytes in UTF-8. Its own
// main sets the locale before QApplication, which takes the C locale from it.
#include "testlocale.h"
#include "app/appidentity.h"
#include "window/Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace wb;

// Clicks a preset in the real window and reads the fields back, which shows that the locale's
// two-byte separator reaches the texts. main has to provide the locale and export LC_ALL before it
// builds QApplication; the first test slot checks that this took hold, for without it the second
// would prove nothing.
class LocaleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void applicationTookTheLocale();
    void fieldsShowTheLocalesSeparator();
};

const QString ArabicDecimalSeparator = QString(QChar(0x066B));

void LocaleTest::applicationTookTheLocale() {
    // What made printf write the two-byte point.
    QCOMPARE(QString::fromUtf8(std::localeconv()->decimal_point), ArabicDecimalSeparator);
    QCOMPARE(QLocale::system().decimalPoint(), ArabicDecimalSeparator);
}

void LocaleTest::fieldsShowTheLocalesSeparator() {
    auto form = std::make_unique<TForm1>();
    QStringList faults;
    // Collects the error texts, so that the last check can tell that the click raised no fault.
    form->setErrorPresenter([&faults](const QString&, const QString& text) { faults << text; });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(QString::fromStdString(form->numberDisplay().separator()), ArabicDecimalSeparator);

    QTest::mouseClick(form->Button3, Qt::LeftButton); // "Beispiel: ISO"
    QStringList fields;
    // Edit8 stands before Edit6 to match the order of the expected texts.
    for (QLineEdit* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5, form->Edit8,
                            form->Edit6, form->Edit7})
        fields << edit->text();
    const QStringList expected =
        QStringList{"1,43", "2,68", "6,26E-22", "7,21", "32,1", "122,0", "79", "21"}.replaceInStrings(
            QStringLiteral(","), ArabicDecimalSeparator);
    QCOMPARE(fields, expected);
    // Pins one field to a literal, so that a wrong separator constant can't hide on both sides of
    // the comparison above.
    QCOMPARE(form->Edit1->text(), QStringLiteral("1\u066B43"));
    QVERIFY(faults.isEmpty());
}

int main(int argc, char* argv[]) {
    const std::string problem = wb::testing::provideMultiByteLocale();
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the caller's environment
    // has no say.
    setenv("LC_ALL", wb::testing::MultiByteLocale, 1);
    QApplication app(argc, argv);
    LocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_locale.moc"
