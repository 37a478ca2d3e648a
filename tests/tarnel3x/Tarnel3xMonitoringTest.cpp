// The Monitoring page of the Tarnel 37 and Tarnel 34 forms with the shipped
// layouts: binding, the groups stacked by the min/max mode, each limit
// enabled and its diagram coloured by its mode and turned by its switch mode;
// the captions of this page and the velocity page fitted to the language.
#include "Tarnel3xFormPackage.h"

#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelImage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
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

std::string languageFile(const char *language)
{
    return std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language + ".cfg";
}


// Where the text of a caption ends short of its label, and of its group.
void checkCaption(const QLabel *label, const QWidget *group, const QString &where)
{
    const int text = label->fontMetrics().horizontalAdvance(label->text());
    QVERIFY2(!label->text().isEmpty(), qPrintable(where));
    QVERIFY2(text <= label->width(), qPrintable(where + ": \"" + label->text() + "\" cut"));
    QVERIFY2(label->mapTo(group, QPoint(text, 0)).x() <= group->width(),
             qPrintable(where + " past its group"));
}

// Every caption of a group box whole, and its editors, the texts of its
// labels and its images side by side, none over another.
void checkGroup(const QGroupBox *group, const QString &language)
{
    QList<std::pair<QRect, QString>> parts;
    for (const QObject *child : group->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        if (!w)
            continue;
        const QString where = language + " " + w->objectName();
        QRect place = w->geometry();
        if (const auto *editor = qobject_cast<const TVUND_CfgBase *>(w)) {
            checkCaption(editor->findChild<QLabel *>(QStringLiteral("component_label_")), group, where);
        } else if (const auto *label = qobject_cast<const QLabel *>(w)) {
            checkCaption(label, group, where);
            place.setWidth(label->fontMetrics().horizontalAdvance(label->text()));
        } else if (!qobject_cast<const TarnelImage *>(w)) {
            continue;
        }
        QVERIFY2(place.right() < group->width(), qPrintable(where + " past its group"));
        for (const auto &[other, name] : parts)
            QVERIFY2(!place.intersects(other), qPrintable(where + " over " + name));
        parts.append({place, w->objectName()});
    }
}

// Where an editor's box begins in its group.
int boxLeft(const TVUND_CfgBase *editor)
{
    return editor->findChild<QWidget *>(QStringLiteral("component_container_"))
        ->mapTo(editor->parentWidget(), QPoint(0, 0))
        .x();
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

    // German, French, then English, switched in the running form: no caption
    // cut, nothing over its neighbour, the boxes of the limits' column at the
    // design's places throughout, and the design's widths back in English.
    void captionsFitEachLanguage_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::newRow("37") << 881 << "TARNEL37V0200";
        QTest::newRow("34") << 833 << "TARNEL34V0202";
    }
    void captionsFitEachLanguage()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        Package p(code, version.toStdString(), languageFile("de"));
        // Limit 1 on and the duration shown: every editor is there.
        p.set(limitPath(0, "mode"), "1");
        p.set(monitoring + "min_max_function.mode", "2");
        // The French captions of the column need more room than the design's.
        const struct {
            const char *language, *limitMode;
            bool columnBoxesAtDesign;
        } languages[] = {{"de", "Grenzwert", true}, {"fr", "Limite", false}, {"eng", "Limit", true}};
        for (const auto &[language, limitMode, columnBoxesAtDesign] : languages) {
            if (std::string(language) != "de")
                p.switchLanguage(languageFile(language));
            Tarnel3xForm *form = p.form();
            QCOMPARE(form->MonitoringLimit[0].enabled->CmpLabelCaption(), std::string(limitMode));
            for (const QWidget *sheet : {form->Monitoring, form->VelocityMonitoring})
                for (const QGroupBox *group : sheet->findChildren<QGroupBox *>())
                    checkGroup(group, QString::fromLatin1(language));
            if (QTest::currentTestFailed())
                return;
            for (const auto &l : form->MonitoringLimit) {
                QCOMPARE(boxLeft(l.mode) == 253, columnBoxesAtDesign);
                QCOMPARE(boxLeft(l.value), boxLeft(l.mode) + 2);
                QCOMPARE(boxLeft(l.hysterese), boxLeft(l.mode) + 2);
            }
        }
        Tarnel3xForm *form = p.form();
        QCOMPARE(form->MonitoringLimit[1].enabled->width(), 141);
        QCOMPARE(form->MonitoringLimit[1].mode->pos(), QPoint(150, 12));
        QCOMPARE(form->MonitoringLimit[1].mode->width(), 374);
        QCOMPARE(form->VelocityMonitoringLimit[0].mode->width(), 141);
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
