// The main window losing its activation to another window and getting it
// back (a question box, the transfer animation of a load) repaints nothing
// of the docked Tarnel 8 graphic configuration: nothing of it changes. The
// real package through the real main window.
#include "PackageRoad.h"
#include "Paints.h"
#include "SimulatedTarnel8.h"

#include <QTabWidget>
#include <QtTest>

namespace {

struct Road : PackageRoad<SimulatedTarnel8> {
    Road() : PackageRoad(129, "Halle 2", "TARNEL8V0100") {}
};

bool activated(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class Tarnel8ActivationTest : public QObject {
    Q_OBJECT
private slots:
    void anotherWindowTakingTheActivationRepaintsNothingOfTheForm()
    {
        Road road;
        road.start();
        QWidget *form = road.form();
        QVERIFY(form);
        road.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(road.window.get()));
        QVERIFY(activated(road.window.get()));
        // The dock gives the form the focus.
        QTRY_COMPARE(QApplication::focusWidget(), form);
        auto *pages = road.in<QTabWidget>("GraphicConfigPageControl");
        auto *diagram = road.in<QWidget>("PositionControlImage");
        QVERIFY(pages && diagram && diagram->isVisible());
        // The window settles: what it has still to lay out and paint is done.
        Paints settling(form);
        for (int round = 0; round < 10; ++round) {
            settling.count = 0;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (settling.count == 0)
                break;
        }
        QCOMPARE(settling.count, 0);
        Paints formPaints(form), pagePaints(pages), diagramPaints(diagram);

        QWidget question;
        question.resize(240, 100);
        question.show();
        QVERIFY(activated(&question));
        QCoreApplication::processEvents();
        QCOMPARE(formPaints.count, 0);
        QCOMPARE(pagePaints.count, 0);
        QCOMPARE(diagramPaints.count, 0);
        // Back: the docked window's frame band is drawn again, nothing of the pages.
        question.close();
        QVERIFY(activated(road.window.get()));
        QTRY_COMPARE(QApplication::focusWidget(), form);
        QCoreApplication::processEvents();
        QCOMPARE(pagePaints.count, 0);
        QCOMPARE(diagramPaints.count, 0);

        // A change still reaches the screen.
        pages->update();
        QTRY_VERIFY(pagePaints.count > 0 && diagramPaints.count > 0);
    }
};

QTEST_MAIN(Tarnel8ActivationTest)
#include "Tarnel8ActivationTest.moc"
