// The Sensor page of the Tarnel 37 and Tarnel 34 forms through its real
// controls: the device's own function items and gates, the values no item
// has, the Tarnel 34's frames and colours, and the drags of the timing
// diagram.
#include "Tarnel3xFormPackage.h"

#include "TVUND_CfgBit.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelArrow.h"
#include "TarnelPageImages.h"
#include "TarnelSensorControls.h"

#include <QFrame>
#include <QGroupBox>
#include <QToolButton>

#include <algorithm>

namespace {

using tarnel::Tarnel3xForm;
using tarnel::pagecontrols::imageIndexOf;

// Path of the parameter behind the function button. The tests set it, read it back through
// `p.actual`, or hand it to the manager directly.
constexpr const char *function = "sensor.sensor0.function";

// Gives the 0-based position of the first checked action, or -1 when nothing is checked. The -1 is
// compared directly with the rows for values that no item has.
int checkedItem(QMenu *menu)
{
    const QList<QAction *> items = menu->actions();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return i;
    return -1;
}

// Collects object names in menu order, so a comparison covers the order as well as the selection.
// `isVisible` on an action is its own property, so the menu need not be open.
QStringList shownItems(QMenu *menu)
{
    QStringList shown;
    for (QAction *item : menu->actions())
        if (item->isVisible())
            shown << item->objectName();
    return shown;
}

// Both ends are included and the names count from 1: items(1, 7) gives seven names, and the name
// ending in 4 belongs to the action at index 3.
QStringList items(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QStringLiteral("Sensor1FunctionMenuItem%1").arg(i);
    return list;
}

// `x` is relative to the widget's own left edge, not to its parent. Once an arrow has moved, a
// caller aiming at a fixed place must subtract the arrow's current x. The event is delivered
// before the function returns, so results can be checked at once.
void move(QWidget *w, int x, Qt::MouseButtons held = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(x, 4), w->mapToGlobal(QPointF(x, 4)), Qt::NoButton, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
// The position is fixed at (4, 4) and says nothing about where the drag ended, so a value written
// on release has to come from the moves before it.
void release(QWidget *w)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(4, 4), w->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// Qt Test runs the private slots, once per row where a matching `_data` slot exists. Each test
// builds its own Package, so no parameter value carries over from one to the next.
class Tarnel3xSensorTest : public QObject {
    Q_OBJECT
private slots:
    void functionItemsByFormAndVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("37 V0107") << 881 << "TARNEL37V0107" << items(1, 7);
        QTest::newRow("37 V0108") << 881 << "TARNEL37V0108" << items(1, 10);
        // Without a device version the form offers the same seven items as the version below the
        // gate.
        QTest::newRow("37 no device") << 881 << "" << items(1, 7);
        QTest::newRow("34 V0199") << 833 << "TARNEL34V0199" << items(1, 7);
        QTest::newRow("34 V0200") << 833 << "TARNEL34V0200" << items(1, 10);
    }
    void functionItemsByFormAndVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(QStringList, shown);
        Package p(code, version.toStdString());
        QMenu *menu = p.form()->Sensor1FunctionPopupMenu;
        QCOMPARE(shownItems(menu), shown);
        // The Tarnel 34's menu has an eleventh item without caption that never shows.
        QCOMPARE(menu->actions().size(), code == 833 ? 11 : 10);
        if (code == 833)
            QVERIFY(menu->actions().back()->text().isEmpty());
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Set preset"));
    }

    // Each value checks its item and gives the button the item's caption
    // and picture; a value no item has leaves the button as it was.
    void functionValuesShowTheirItem_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("item");
        const int codes[] = {881, 833};
        // The values have gaps, so value and menu index must be mapped: "7" is index 3 and "14" is
        // index 9. An item of -1 marks a value that no menu item stands for.
        const struct {
            const char *value;
            int item;
        } rows[] = {{"0", 0},  {"4", 1},  {"5", 2},  {"7", 3},  {"9", 4},  {"10", 5},
                    {"11", 6}, {"12", 7}, {"13", 8}, {"14", 9}, {"1", -1}, {"8", -1}};
        for (int code : codes)
            for (const auto &r : rows)
                QTest::addRow("%d value %s", code, r.value) << code << r.value << r.item;
    }
    void functionValuesShowTheirItem()
    {
        QFETCH(int, code);
        QFETCH(QString, value);
        QFETCH(int, item);
        Package p(code, "");
        Tarnel3xForm *form = p.form();
        // Starting from a known item gives the -1 rows something to keep: the button must still
        // show picture 5 and the same hint afterwards.
        p.set(function, "9"); // item 5: button image 5
        form->DisplayPageSensorExecute();
        QCOMPARE(imageIndexOf(form->Sensor1Function), 5);
        const QString before = form->Sensor1Function->toolTip();
        // A value the layout refuses reaches the page as a device's reply would.
        if (!p.manager->setParameter(function, value.toStdString(), SkarnCfgConfigManager::ID_ACTUAL))
            QSKIP("the layout refuses the value");
        form->DisplayPageSensorExecute();
        // For a value without an item this expects -1, so the check on the earlier item must go
        // even though the button keeps that item's picture.
        QCOMPARE(checkedItem(form->Sensor1FunctionPopupMenu), item);
        if (item < 0) {
            QCOMPARE(imageIndexOf(form->Sensor1Function), 5);
            QCOMPARE(form->Sensor1Function->toolTip(), before);
        } else {
            // Picture 3 belongs to no item, so indexes from 3 up are shifted by one: index 2 shows
            // picture 2, index 3 picture 4, index 9 picture 10.
            QCOMPARE(imageIndexOf(form->Sensor1Function), item == 0 ? 0 : item + (item >= 3 ? 1 : 0));
            QCOMPARE(form->Sensor1Function->toolTip(),
                     form->Sensor1FunctionPopupMenu->actions().at(item)->text());
        }
    }

    void choosingAnItemWritesTheDevicesValue_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("37") << 881;
        QTest::newRow("34") << 833;
    }
    void choosingAnItemWritesTheDevicesValue()
    {
        QFETCH(int, code);
        // Both versions lie above the gates, V0108 and V0200, so the action at index 9 is one the
        // form offers.
        Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
        Tarnel3xForm *form = p.form();
        const QList<QAction *> menu = form->Sensor1FunctionPopupMenu->actions();
        menu.at(1)->trigger();
        QCOMPARE(p.actual(function), std::string("4")); // the preset, "1" on a Tarnel 8
        QCOMPARE(checkedItem(form->Sensor1FunctionPopupMenu), 1);
        QCOMPARE(imageIndexOf(form->Sensor1Function), 1);
        menu.at(9)->trigger();
        QCOMPARE(p.actual(function), std::string("14"));
        QCOMPARE(imageIndexOf(form->Sensor1Function), 10);
        // The same item again: the check stays, nothing changes.
        menu.at(9)->trigger();
        // Triggering a checkable action normally toggles it, so a second choice could clear the
        // check and give -1 here.
        QCOMPARE(checkedItem(form->Sensor1FunctionPopupMenu), 9);
        if (code == 833) {
            menu.back()->trigger(); // the invisible item writes nothing
            QCOMPARE(p.actual(function), std::string("14"));
        }
    }

    void layoutByForm_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("37") << 881;
        QTest::newRow("34") << 833;
    }
    void layoutByForm()
    {
        QFETCH(int, code);
        Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
        Tarnel3xForm *f = p.form();
        // Neither form has this control: the member is null, and the search by name below confirms
        // that no such widget sits under the page.
        QVERIFY(!f->SensorSystemDigitalIOMode);
        QVERIFY(!f->Sensor->findChild<QWidget *>(QStringLiteral("SensorSystemDigitalIOMode")));
        if (code == 881) {
            QCOMPARE(f->SensorGroupBox->geometry(), QRect(10, 6, 532, 260));
            QCOMPARE(f->Sensor1FunctionPanel->geometry(), QRect(2, 2, 60, 40));
            QCOMPARE(f->Sensor1Function->y(), 0);
            QCOMPARE(f->Sensor1ModeErrorPanel->geometry(), QRect(113, 110, 64, 44));
            QVERIFY(!f->Sensor1ModeToolBar->autoFillBackground());
            // The checks after this point hold the Tarnel 34's own measurements and colours.
            return;
        }
        QCOMPARE(f->SensorGroupBox->geometry(), QRect(10, 6, 591, 260));
        QCOMPARE(f->SensorImage->size(), QSize(587, 243));
        QCOMPARE(f->Sensor1ModeErrorPanel->geometry(), QRect(109, 110, 68, 46));
        QCOMPARE(f->Sensor1ModeToolPanel->geometry(), QRect(2, 2, 64, 42));
        QCOMPARE(f->Sensor1Mode->size(), QSize(47, 38));
        QCOMPARE(f->Sensor1FunctionErrorPanel->geometry(), QRect(453, 110, 68, 46));
        QCOMPARE(f->Sensor1FunctionErrorImage->pos(), QPoint(8, 12));
        QCOMPARE(f->Sensor1Function->size(), QSize(47, 39));
        const QColor fieldbus(149, 224, 238);
        for (QWidget *bar : {f->Sensor1ModeToolBar, f->Sensor1FunctionToolBar}) {
            // Without automatic filling the palette's window colour would be set but not painted,
            // so both are checked.
            QVERIFY(bar->autoFillBackground());
            QCOMPARE(bar->palette().color(QPalette::Window), fieldbus);
        }
    }

    // A mode that differs from the standard set colours the mode's frame on
    // both forms; the state image shows on the Tarnel 37 only.
    void theModeStateImageShowsOnTheTarnel37Only()
    {
        for (int code : {881, 833}) {
            Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
            Tarnel3xForm *form = p.form();
            form->show();
            std::string standard;
            p.manager->getParameter("sensor.sensor0.mode", standard, SkarnCfgConfigManager::ID_STANDARD);
            // Picks a value sure to differ from the standard one: "1" if the standard is "0",
            // otherwise "0".
            p.set("sensor.sensor0.mode", standard == "0" ? "1" : "0");
            form->DisplayPageSensorExecute();
            QVERIFY2(form->Sensor1ModeErrorPanel->autoFillBackground(), code == 881 ? "37" : "34");
            // `isHidden` reports only the widget's own state, so the result doesn't depend on
            // which page is in front.
            QCOMPARE(!form->Sensor1ModeErrorImage->isHidden(), code == 881);
            QVERIFY(form->Sensor1FunctionErrorImage->isHidden());
            // The display leaves the tabs of the pages alone.
            QVERIFY(form->tabShown(form->Sensor));
            QVERIFY(form->tabShown(form->Switch1));
        }
    }

    // The timing diagram as on the Tarnel 8: the arrow follows the pointer,
    // shows its time, and the release writes it.
    void draggingTheDelayOnArrowWritesOnRelease_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("37") << 881;
        QTest::newRow("34") << 833;
    }
    void draggingTheDelayOnArrowWritesOnRelease()
    {
        QFETCH(int, code);
        Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
        Tarnel3xForm *form = p.form();
        p.set("sensor.sensor0.mode", "1");
        p.set("sensor.sensor0.delay_on_time", "0");
        TarnelArrow *arrow = form->Sensor1DelayOnArrow;
        // A disabled widget ignores mouse events, so the moves below would have no effect; the
        // mode set above must leave the arrow enabled.
        QVERIFY(arrow->isEnabled());
        const int start = arrow->x();
        move(arrow, 10);
        // The 47 pixels of travel cover 60000, in whole numbers: 10 * 60000 / 47 = 12765.
        QCOMPARE(form->Sensor1DelayOnTime->CmpValueActual(), 10 * 60000 / 47);
        QCOMPARE(p.actual("sensor.sensor0.delay_on_time"), std::string("0"));
        // Aims 500 pixels right of the start, far past the end, allowing for the arrow having
        // already moved. The arrow must stop at 47 pixels, the full 60000.
        move(arrow, start + 500 - arrow->x());
        QCOMPARE(arrow->x(), start + 47);
        release(arrow);
        QCOMPARE(p.actual("sensor.sensor0.delay_on_time"), std::string("60000"));
    }

    // The signal-flow picture of each form: the Tarnel 34's narrower gaps
    // around its wider mode and function frames.
    void theSignalFlowBlocksByForm_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("modeBlock");
        // The outline is closed by repeating its first point. Each left edge lies 5 before the
        // mode frame, 113 or 109, and both right edges are at 177.
        QTest::newRow("37") << 881 << "polyline 108,43 177,43 177,193 108,193 108,43";
        QTest::newRow("34") << 833 << "polyline 104,43 177,43 177,193 104,193 104,43";
    }
    void theSignalFlowBlocksByForm()
    {
        QFETCH(int, code);
        QFETCH(QString, modeBlock);
        Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
        tarnel::RecordingCanvas canvas;
        p.form()->PaintSensorLogicExecute(canvas);
        const auto &commands = canvas.commands();
        // Looks for the whole command text, so a coordinate off by one fails, while the order of
        // drawing and other commands don't matter.
        QVERIFY2(std::find(commands.begin(), commands.end(), modeBlock.toStdString()) != commands.end(),
                 qPrintable(modeBlock));
    }
};

// Supplies a main with the application object that widgets need. The moc include must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(Tarnel3xSensorTest)
#include "Tarnel3xSensorTest.moc"
