// The Monitoring page of the Tarnel 37 and Tarnel 34 forms with the shipped
// layouts: binding, the groups stacked by the min/max mode, each limit
// enabled and its diagram coloured by its mode and turned by its switch mode.
#include "Tarnel3xFormPackage.h"

#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelImage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

namespace {

using tarnel::Tarnel3xForm;

const std::string monitoring = "tarnel_measurement.value_monitoring.";

std::string limitPath(int limit, const char *leaf)
{
    return monitoring + "limit_" + std::to_string(limit + 1) + "." + leaf;
}

// The colour of a pixel of a limit diagram.
QColor at(const TarnelImage *image, int x, int y)
{
    return const_cast<TarnelImage *>(image)->canvasImage().pixelColor(x, y);
}

} // namespace

class Tarnel3xMonitoringTest : public QObject {
    Q_OBJECT
private slots:
    void tenEditorsBoundInOrderOnBothForms()
    {
        for (const int code : {881, 833}) {
            Package p(code, code == 881 ? "TARNEL37V0102" : "TARNEL34V0200");
            Tarnel3xForm *form = p.form();
            QVERIFY(form);
            QStringList names, paths;
            for (const auto &b : form->monitoringBindings()) {
                names << b.editor->objectName();
                paths << QString::fromStdString(b.editor->CmpCfgManName());
                QVERIFY(b.editor->OnComponentChange);
                QCOMPARE(QString::fromStdString(b.editor->CmpCfgManName()), QString::fromLatin1(b.path));
            }
            QCOMPARE(names, (QStringList{"MonitoringMinMaxMode", "MonitoringMinMaxDuration",
                                         "MonitoringLimit1Enabled", "MonitoringLimit1Mode",
                                         "MonitoringLimit1Value", "MonitoringLimit1Hysterese",
                                         "MonitoringLimit2Enabled", "MonitoringLimit2Mode",
                                         "MonitoringLimit2Value", "MonitoringLimit2Hysterese"}));
            const QString m = QString::fromStdString(monitoring);
            QCOMPARE(paths.mid(0, 4),
                     (QStringList{m + "min_max_function.mode", m + "min_max_function.duration",
                                  m + "limit_1.mode", m + "limit_1.switch_mode"}));
            QCOMPARE(paths.mid(7, 3),
                     (QStringList{m + "limit_2.switch_mode", m + "limit_2.value", m + "limit_2.hysterese"}));
            const int width = code == 881 ? 551 : 583;
            QCOMPARE(form->MonitoringLimit2GroupBox->width(), width);
            QCOMPARE(form->MonitoringLimit[1].image->geometry(), QRect(code == 881 ? 375 : 399, 40, 150, 60));
        }
    }

    void groupsStackByTheMinMaxMode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("limit1Top");
        QTest::addColumn<int>("limit2Top");
        for (const int code : {881, 833}) {
            const QByteArray form = code == 881 ? "37, " : "34, ";
            QTest::newRow(form + "off") << code << "0" << 45 << 60 << 174;
            QTest::newRow(form + "permanent") << code << "1" << 45 << 60 << 174;
            QTest::newRow(form + "time window") << code << "2" << 75 << 90 << 204;
        }
    }
    void groupsStackByTheMinMaxMode()
    {
        QFETCH(int, code);
        QFETCH(QString, mode);
        QFETCH(int, height);
        QFETCH(int, limit1Top);
        QFETCH(int, limit2Top);
        Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
        Tarnel3xForm *form = p.form();
        // From the other height, so that the restacking shows.
        p.set(monitoring + "min_max_function.mode", mode == "2" ? "0" : "2");
        p.set(monitoring + "min_max_function.mode", mode.toStdString());
        QCOMPARE(form->MonitoringMinMaxFunctionGroupBox->height(), height);
        QCOMPARE(form->MonitoringMinMaxDuration->isHidden(), height != 75);
        QCOMPARE(form->MonitoringLimit1GroupBox->y(), limit1Top);
        QCOMPARE(form->MonitoringLimit2GroupBox->y(), limit2Top);
        // Restacking again leaves the places as they are.
        form->DisplayPageMonitoringExecute();
        QCOMPARE(form->MonitoringLimit2GroupBox->y(), limit2Top);
    }

    void eachLimitFollowsItsModeAndSwitchMode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("switchMode");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("falling");
        for (const int code : {881, 833})
            for (const int limit : {0, 1}) {
                const QByteArray row = QByteArray::number(code) + " limit " + QByteArray::number(limit + 1);
                QTest::newRow(row + " off, above") << code << limit << "0"
                                                   << "0" << false << false;
                QTest::newRow(row + " off, below") << code << limit << "0"
                                                   << "1" << false << true;
                QTest::newRow(row + " on, above") << code << limit << "1"
                                                  << "0" << true << false;
                QTest::newRow(row + " on, below") << code << limit << "1"
                                                  << "1" << true << true;
            }
    }
    void eachLimitFollowsItsModeAndSwitchMode()
    {
        QFETCH(int, code);
        QFETCH(int, limit);
        QFETCH(QString, mode);
        QFETCH(QString, switchMode);
        QFETCH(bool, on);
        QFETCH(bool, falling);
        Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
        Tarnel3xForm *form = p.form();
        const int other = 1 - limit;
        p.set(limitPath(other, "mode"), "1");
        p.set(limitPath(other, "switch_mode"), "0");
        p.set(limitPath(limit, "mode"), on ? "0" : "1"); // from the other state
        p.set(limitPath(limit, "switch_mode"), switchMode.toStdString());
        p.set(limitPath(limit, "mode"), mode.toStdString());

        const auto &l = form->MonitoringLimit[limit];
        QVERIFY(l.enabled->isEnabled());
        for (QWidget *w :
             std::initializer_list<QWidget *>{l.mode, l.value, l.hysterese, l.unit, l.hystereseUnit})
            QVERIFY2(w->isEnabled() == on, qPrintable(w->objectName()));
        const auto &o = form->MonitoringLimit[other];
        QVERIFY(o.mode->isEnabled() && o.hystereseUnit->isEnabled());

        const tarnel::LimitDiagramInput in = form->limitDiagramInput(limit);
        QCOMPARE(in.on, on);
        QCOMPARE(in.falling, falling);
        QCOMPARE(std::pair(in.width, in.height), std::pair(150, 60));
        // The painted image: the limit line red or grey, right of where the
        // curves cross it; the value curve at its second point, below or
        // above the band.
        QCOMPARE(at(l.image, 80, 30), on ? QColor(255, 0, 0) : QColor(128, 128, 128));
        const QColor curve = on ? QColor(0, 128, 0) : QColor(128, 128, 128);
        QCOMPARE(at(l.image, 35, falling ? 11 : 35), curve);
        QVERIFY(at(l.image, 35, falling ? 35 : 11) != curve);
        QCOMPARE(at(o.image, 80, 30), QColor(255, 0, 0));
    }

    void aLimitSwitchedOnInThePageEnablesItsEditorsAndColoursItsDiagram()
    {
        Package p(881, "TARNEL37V0200");
        Tarnel3xForm *form = p.form();
        p.set(limitPath(0, "mode"), "0");
        const auto &l = form->MonitoringLimit[0];
        QVERIFY(!l.value->isEnabled());
        QCOMPARE(at(l.image, 80, 30), QColor(128, 128, 128));
        auto *combo = l.enabled->findChild<QComboBox *>();
        QVERIFY(combo);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(p.actual(limitPath(0, "mode")), std::string("1"));
        QVERIFY(l.value->isEnabled());
        QCOMPARE(at(l.image, 80, 30), QColor(255, 0, 0));
    }

    void onlyAnInvalidValueMarksTheTab()
    {
        for (const int code : {881, 833}) {
            Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
            Tarnel3xForm *form = p.form();
            p.set(limitPath(1, "value"), "1234"); // differs from the standard, inside the limits
            QCOMPARE(form->tabImageIndex(form->Monitoring), -1);
            p.set(limitPath(1, "switch_mode"), "7"); // above the maximum
            QCOMPARE(form->tabImageIndex(form->Monitoring), 0);
            p.set(limitPath(1, "switch_mode"), "1");
            QCOMPARE(form->tabImageIndex(form->Monitoring), -1);
        }
    }
};

QTEST_MAIN(Tarnel3xMonitoringTest)
#include "Tarnel3xMonitoringTest.moc"
