// The VelocityMonitoring page of the Tarnel 37 and Tarnel 34 forms with the
// shipped layouts: binding from the velocity version on, each form's curve
// rule, an inactive limit shown only by its grey diagram, the Tarnel 34's
// read-only dynamic limit and the Tarnel 37's silent check-direction combos.
#include "Tarnel3xFormPackage.h"

#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

namespace {

using tarnel::Tarnel3xForm;
using Limit = tarnel::VelocityMonitoringPage::VelocityLimit;

const std::string velocity = "tarnel_measurement.velocity_monitoring.";

std::string limitPath(int limit, const char *leaf)
{
    return velocity + (limit == 4 ? std::string("dyn_limit") : "limit_" + std::to_string(limit + 1)) + "." +
           leaf;
}

QColor at(const TarnelImage *image, int x, int y)
{
    return const_cast<TarnelImage *>(image)->canvasImage().pixelColor(x, y);
}

std::vector<TVUND_CfgBase *> editorsOf(const Limit &l)
{
    return {l.mode,     l.switchMode, l.value,          l.hysteresis,
            l.startPos, l.endPos,     l.checkDirection, l.triggerSwitch};
}

const QColor red(255, 0, 0), green(0, 128, 0), grey(128, 128, 128);

// Limit `limit` on with switch mode `s`: the painted curve and its input.
void checkCurve(int code, int limit, const QString &s, bool falling)
{
    Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
    Tarnel3xForm *form = p.form();
    QVERIFY(form);
    p.set(limitPath(limit, "mode"), "1");
    // From the other curve, so that the repainting shows.
    p.set(limitPath(limit, "switch_mode"), falling ? "0" : "1");
    p.set(limitPath(limit, "switch_mode"), s.toStdString());
    QCOMPARE(form->velocityLimitDiagramInput(limit).falling, falling);
    const TarnelImage *image = form->VelocityMonitoringLimit[limit].image;
    QCOMPARE(at(image, 80, 30), red);
    QCOMPARE(at(image, 35, falling ? 11 : 35), green);
    QVERIFY(at(image, 35, falling ? 35 : 11) != green);
}

void curveColumns()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("switchMode");
    QTest::addColumn<bool>("falling");
}

} // namespace

class Tarnel3xVelocityMonitoringTest : public QObject {
    Q_OBJECT
private slots:
    void boundFromTheVelocityVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("bound");
        QTest::newRow("37 V0107") << 881 << "TARNEL37V0107" << 0;
        QTest::newRow("37 V0108") << 881 << "TARNEL37V0108" << 33;
        QTest::newRow("34 V0199") << 833 << "TARNEL34V0199" << 0;
        QTest::newRow("34 V0200") << 833 << "TARNEL34V0200" << 41;
    }
    void boundFromTheVelocityVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(int, bound);
        Package p(code, version.toStdString());
        Tarnel3xForm *form = p.form();
        QVERIFY(form);
        const auto bindings = form->velocityMonitoringBindings();
        QCOMPARE(int(bindings.size()), code == 881 ? 33 : 41);
        QCOMPARE(p.shownTabs().contains("VelocityMonitoring"), bound != 0);
        int named = 0;
        for (const auto &b : bindings) {
            if (b.editor->CmpCfgManName().empty())
                continue;
            ++named;
            QCOMPARE(b.editor->CmpCfgManName(), b.path);
            QVERIFY2(form->FindConfigParameter(b.path), b.path.c_str());
        }
        QCOMPARE(named, bound);
        if (!bound)
            return;
        QStringList names;
        for (std::size_t i = 0; i < 9; ++i)
            names << bindings[i].editor->objectName();
        QCOMPARE(names,
                 (QStringList{"VelocityMonitoringLimitStartStopHyst", "VelocityMonitoringLimit1Mode",
                              "VelocityMonitoringLimit1SwitchMode", "VelocityMonitoringLimit1Value",
                              "VelocityMonitoringLimit1Hysteresis", "VelocityMonitoringLimit1StartPos",
                              "VelocityMonitoringLimit1EndPos", "VelocityMonitoringLimit1CheckDirection",
                              "VelocityMonitoringLimit1TriggerSwitch"}));
        QCOMPARE(bindings[8].path, limitPath(0, "switch"));
        QCOMPARE(bindings[32].editor->objectName(), "VelocityMonitoringLimit4TriggerSwitch");
        if (code == 833) {
            QCOMPARE(bindings[33].editor->objectName(), "VelocityMonitoringDynLimitMode");
            QCOMPARE(bindings[36].path, limitPath(0, "hysterese")); // limit 1's, the dynamic has none
            QCOMPARE(bindings[40].path, limitPath(4, "switch"));
        }
        QCOMPARE(form->VelocityMonitoringPanel->size(), code == 881 ? QSize(580, 1028) : QSize(593, 1270));
        QCOMPARE(form->VelocityMonitoringLimit[3].group->geometry(),
                 QRect(10, 782, code == 881 ? 559 : 567, 235));

        // Re-read at every display; a value above its maximum marks the tab.
        p.set(limitPath(2, "start_pos"), "-4711");
        QCOMPARE(form->VelocityMonitoringLimit[2].startPos->CmpValueActual(), -4711);
        QCOMPARE(form->tabImageIndex(form->VelocityMonitoring), -1);
        p.set(limitPath(3, "switch_mode"), "7");
        QCOMPARE(form->tabImageIndex(form->VelocityMonitoring), 0);
    }

    void curveRuleOfTheTarnel37_data()
    {
        curveColumns();
        for (const int limit : {0, 1, 3}) {
            const QByteArray l = "limit " + QByteArray::number(limit + 1);
            QTest::newRow(l + ", 0") << limit << "0" << false;
            QTest::newRow(l + ", 1") << limit << "1" << true;
            QTest::newRow(l + ", 2") << limit << "2" << false;
        }
    }
    void curveRuleOfTheTarnel37()
    {
        QFETCH(int, limit);
        QFETCH(QString, switchMode);
        QFETCH(bool, falling);
        checkCurve(881, limit, switchMode, falling);
    }

    void curveRuleOfTheTarnel34_data()
    {
        curveColumns();
        QTest::newRow("limit 1, 0") << 0 << "0" << false;
        QTest::newRow("limit 1, 1") << 0 << "1" << true;
        QTest::newRow("limit 1, 2") << 0 << "2" << false;
        for (const int limit : {1, 3, 4}) {
            const QByteArray l = limit == 4 ? "dynamic" : "limit " + QByteArray::number(limit + 1);
            QTest::newRow(l + ", 0") << limit << "0" << false;
            QTest::newRow(l + ", 1") << limit << "1" << true;
            QTest::newRow(l + ", 2") << limit << "2" << true;
        }
    }
    void curveRuleOfTheTarnel34()
    {
        QFETCH(int, limit);
        QFETCH(QString, switchMode);
        QFETCH(bool, falling);
        checkCurve(833, limit, switchMode, falling);
    }

    // Chosen in the page as the user does, in German ("Außerhalb
    // schalten"): stored, and the page redrawn through the notification.
    void aSwitchModeChosenInThePageTurnsTheCurve()
    {
        Package p(833, "TARNEL34V0202", std::string(KEL_STAGE_DATA) + "/language/qct_language_de.cfg");
        Tarnel3xForm *form = p.form();
        p.set(limitPath(1, "mode"), "1");
        p.set(limitPath(1, "switch_mode"), "0");
        auto *combo = form->VelocityMonitoringLimit[1].switchMode->findChild<QComboBox *>();
        QVERIFY(combo);
        QVERIFY2(combo->itemText(2).contains(QChar(0xDF)), qPrintable(combo->itemText(2)));
        combo->setCurrentIndex(2);
        emit combo->activated(2);
        QCOMPARE(p.actual(limitPath(1, "switch_mode")), std::string("2"));
        QVERIFY(form->velocityLimitDiagramInput(1).falling);
        QCOMPARE(at(form->VelocityMonitoringLimit[1].image, 35, 11), green);
    }

    // The German tab texts run past the page control's width: the tab bar
    // scrolls, so that the page's tab can be reached and clicked.
    void theTabIsReachableWithLongTabTexts()
    {
        Package p(833, "TARNEL34V0202", std::string(KEL_STAGE_DATA) + "/language/qct_language_de.cfg");
        Tarnel3xForm *form = p.form();
        form->show();
        QTabBar *bar = form->GraphicConfigPageControl->tabBar();
        const int tab = form->GraphicConfigPageControl->indexOf(form->VelocityMonitoring);
        QVERIFY(bar->sizeHint().width() > bar->width());
        QToolButton *right = nullptr;
        for (QToolButton *b : bar->findChildren<QToolButton *>())
            if (b->arrowType() == Qt::RightArrow)
                right = b;
        QVERIFY(right);
        for (int i = 0; i < 10 && !bar->rect().contains(bar->tabRect(tab)); ++i) {
            QTest::mouseClick(right, Qt::LeftButton);
            QApplication::processEvents();
        }
        QVERIFY(bar->rect().contains(bar->tabRect(tab)));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCOMPARE(form->GraphicConfigPageControl->currentWidget(), form->VelocityMonitoring);
    }

    void anInactiveLimitKeepsItsEditorsAndGreysItsDiagram()
    {
        for (const int code : {881, 833}) {
            Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
            Tarnel3xForm *form = p.form();
            p.set(limitPath(0, "mode"), "1");
            p.set(limitPath(1, "mode"), "1");
            p.set(limitPath(1, "mode"), "0");
            const Limit &off = form->VelocityMonitoringLimit[1];
            for (TVUND_CfgBase *e : editorsOf(off))
                QVERIFY2(e->isEnabled(), qPrintable(e->objectName()));
            QVERIFY(!form->velocityLimitDiagramInput(1).on);
            QCOMPARE(at(off.image, 80, 30), grey);
            QCOMPARE(at(off.image, 35, 35), grey);
            QCOMPARE(at(form->VelocityMonitoringLimit[0].image, 80, 30), red);
        }
    }

    void theDynamicLimitShowsTheDeviceValuesAndTakesNoInput()
    {
        Package p(833, "TARNEL34V0202");
        Tarnel3xForm *form = p.form();
        p.set(limitPath(4, "mode"), "1");
        p.set(limitPath(4, "switch_mode"), "2");
        p.set(limitPath(4, "value"), "4321");
        p.set(limitPath(4, "switch"), "1");
        p.set(limitPath(0, "hysterese"), "77");
        const Limit &d = form->VelocityMonitoringLimit[4];
        QCOMPARE(d.group->objectName(), "VelocityMonitoringDynLimitGroupBox");
        QCOMPARE(d.value->CmpValueActual(), 4321);
        QCOMPARE(d.hysteresis->CmpValueActual(), 77);
        QVERIFY(d.triggerSwitch->CmpValueActual());
        QCOMPARE(at(d.image, 80, 30), red);
        QCOMPARE(at(d.image, 35, 11), green); // falling at 2

        form->GraphicConfigPageControl->setCurrentWidget(form->VelocityMonitoring);
        form->VelocityMonitoringScrollBox->ensureWidgetVisible(d.group);
        for (TVUND_CfgBase *e : editorsOf(d))
            QVERIFY2(!e->isEnabled(), qPrintable(e->objectName()));
        QTest::mouseClick(d.triggerSwitch->findChild<QCheckBox *>(), Qt::LeftButton);
        auto *combo = d.switchMode->findChild<QComboBox *>();
        QTest::mouseClick(combo, Qt::LeftButton);
        QTest::keyClick(combo, Qt::Key_Down);
        auto *line = d.value->findChild<QLineEdit *>();
        QVERIFY(line);
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClicks(line, "9");
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(p.actual(limitPath(4, "switch")), std::string("1"));
        QCOMPARE(p.actual(limitPath(4, "switch_mode")), std::string("2"));
        QCOMPARE(p.actual(limitPath(4, "value")), std::string("4321"));
    }

    void checkDirectionsReportTheirChangesOnTheTarnel34Only()
    {
        for (const int code : {881, 833}) {
            Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
            Tarnel3xForm *form = p.form();
            for (int l = 0; l < 4; ++l) {
                const Limit &limit = form->VelocityMonitoringLimit[l];
                QCOMPARE(bool(limit.checkDirection->OnComponentChange), code == 833);
                QVERIFY(limit.value->OnComponentChange && limit.switchMode->OnComponentChange);
            }
            // Stored all the same, through the editor's own write-back.
            p.set(limitPath(2, "vel_limit_check_direction"), "0");
            QTest::keyClick(form->VelocityMonitoringLimit[2].checkDirection->findChild<QComboBox *>(),
                            Qt::Key_Down);
            QCOMPARE(p.actual(limitPath(2, "vel_limit_check_direction")), std::string("1"));
        }
    }
};

QTEST_MAIN(Tarnel3xVelocityMonitoringTest)
#include "Tarnel3xVelocityMonitoringTest.moc"
