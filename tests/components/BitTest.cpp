// The bit component through its real check box, bound to a real
// configuration manager.
#include "ComponentFixture.h"
#include "ComponentProbe.h"
#include "TVUND_CfgBit.h"

#include <QCheckBox>
#include <QtTest>

class BitTest : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture = std::make_unique<ComponentFixture>(); }
    void cleanup() { fixture.reset(); }

    void mapsValuesAndWritesOnlyChanges_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("afterUncheck");
        QTest::addColumn<QString>("afterCheck");
        // A BIT parameter stores 0 and 1; the byte behind FLAGS.BIT* is not
        // touched by the other bit.
        QTest::newRow("0") << "0" << false << "0" << "1";
        QTest::newRow("1") << "1" << true << "0" << "1";
    }
    void mapsValuesAndWritesOnlyChanges()
    {
        QFETCH(QString, stored);
        QFETCH(bool, checked);
        QFETCH(QString, afterUncheck);
        QFETCH(QString, afterCheck);
        fixture->store("FLAGS.BIT3", stored.toStdString());
        TVUND_CfgBit bit(&fixture->form);
        bit.SetCmpCfgManName("FLAGS.BIT3");
        QCOMPARE(box(bit)->isChecked(), checked);
        QCOMPARE(bit.CmpValueActual(), checked);
        QVERIFY(ComponentFixture::changes().empty());
        if (checked) {
            QTest::mouseClick(box(bit), Qt::LeftButton);
            QCOMPARE(QString::fromStdString(fixture->value("FLAGS.BIT3")), afterUncheck);
        }
        QTest::mouseClick(box(bit), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(fixture->value("FLAGS.BIT3")), afterCheck);
        QCOMPARE(fixture->value("FLAGS.BIT0"), std::string("0"));
        QCOMPARE(ComponentFixture::changes().back().key, std::string("FLAGS.BIT3"));
    }

    void anyIntegerOtherThanZeroChecks()
    {
        // A byte read as a bit: "2" and "-1" are checked, and stay unwritten.
        for (const char *text : {"2", "255"}) {
            fixture->store("BYTE_U", text);
            TVUND_CfgBit bit(&fixture->form);
            bit.SetCmpCfgManName("BYTE_U");
            QVERIFY(box(bit)->isChecked());
            QCOMPARE(fixture->value("BYTE_U"), std::string(text));
            QTest::mouseClick(box(bit), Qt::LeftButton);
            QCOMPARE(fixture->value("BYTE_U"), std::string("0"));
            QTest::mouseClick(box(bit), Qt::LeftButton);
            QCOMPARE(fixture->value("BYTE_U"), std::string("1"));
        }
    }

    void disabledAndUnboundClicks()
    {
        TVUND_CfgBit bit(&fixture->form);
        bit.SetCmpCfgManName("FLAGS.BIT0");
        int changes = 0;
        bit.OnComponentChange = [&](TVUND_CfgBase *sender) { changes += sender == &bit; };
        bit.SetCmpCfgManEnabled(false);
        changes = 0;
        QTest::mouseClick(box(bit), Qt::LeftButton);
        QCOMPARE(changes, 1);
        QVERIFY(bit.CmpValueActual());
        QCOMPARE(fixture->value("FLAGS.BIT0"), std::string("0"));

        TVUND_CfgBit unbound(&fixture->form);
        int unboundChanges = 0;
        unbound.OnComponentChange = [&](TVUND_CfgBase *) { ++unboundChanges; };
        QTest::mouseClick(box(unbound), Qt::LeftButton);
        QVERIFY(unbound.CmpValueActual());
        QCOMPARE(unboundChanges, 0);
        // Setting the value from code changes the box and runs no click.
        unbound.SetCmpValueActual(false);
        QVERIFY(!box(unbound)->isChecked());
    }

    void theLabelSizeRule()
    {
        TVUND_CfgBit bit(&fixture->form);
        QCOMPARE(bit.CmpLabelPosition(), lpRight);
        QVERIFY(!bit.CmpRadixVisible());
        QCOMPARE(bit.CmpComponentSize(), box(bit)->width() + 2);
        QCOMPARE(bit.CmpComponentHeight(), box(bit)->height() + 2);
        QCOMPARE(box(bit)->pos(), QPoint(5, 1));
        bit.SetCmpLabelCaption("kept");
        bit.SetCmpLabelSize(0);
        bit.SetCmpCfgManName("FLAGS.BIT0");
        QCOMPARE(bit.CmpLabelCaption(), std::string("kept"));
        bit.SetCmpLabelSize(47);
        QVERIFY(bit.reInitFromCongigManager());
        QCOMPARE(bit.CmpLabelCaption(), std::string("First flag"));
    }

    void theStateKnowsNoOutOfRange()
    {
        TVUND_CfgBit bit(&fixture->form);
        int outOfRange = 0;
        int differs = 0;
        bit.OnComponentOutOfRange = [&](TVUND_CfgBase *) { ++outOfRange; };
        bit.OnComponentStdDifferent = [&](TVUND_CfgBase *) { ++differs; };
        bit.SetCmpValueActual(true);
        QCOMPARE(bit.validState(), 2);
        bit.SetCmpValueActual(true);
        QCOMPARE(differs, 2);
        // The standard alone changes nothing shown.
        bit.SetCmpValueStandard(true);
        QCOMPARE(bit.validState(), 2);
        bit.SetCmpValueActual(true);
        QCOMPARE(bit.validState(), 0);
        bit.SetCmpRangeChecking(rcIgnore);
        bit.SetCmpValueActual(false);
        QCOMPARE(bit.validState(), 0);
        bit.SetCmpRangeChecking(rcNotify);
        bit.SetCmpValueActual(false);
        QCOMPARE(bit.validState(), 2);
        QCOMPARE(outOfRange, 0);
    }

    void setStandardValueAndThePanel()
    {
        fixture->store("FLAGS.BIT0", "1", 2);
        TVUND_CfgBit bit(&fixture->form);
        bit.SetCmpCfgManName("FLAGS.BIT0");
        QVERIFY(bit.CmpValueStandard());
        QCOMPARE(bit.validState(), 2);
        menuItem(&bit, "property_popup_menu_", "set_std_value_item_text")->trigger();
        QCOMPARE(fixture->value("FLAGS.BIT0"), std::string("1"));
        QCOMPARE(bit.validState(), 0);
        PanelView bound = openPropertyPanel(&bit);
        QCOMPARE(bound.title, QStringLiteral("First flag"));
        QCOMPARE(bound.labels["label_std_"], QStringLiteral("true"));
        QCOMPARE(bound.geometry["label_std_label_"].top(), 10);

        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        TVUND_CfgBit unbound(&fixture->form);
        QCOMPARE(menuItem(&unbound, "property_popup_menu_", "set_std_value_item_text")->text(),
                 QStringLiteral("Set standard value"));
        PanelView bare = openPropertyPanel(&unbound);
        QCOMPARE(bare.title, QStringLiteral("Property"));
        QCOMPARE(bare.labels["label_std_label_"], QStringLiteral("Standard"));
        QCOMPARE(bare.labels["label_std_"], QStringLiteral("false"));
        QCOMPARE(bare.geometry["label_std_"].left(), bare.geometry["label_std_label_"].width() + 50);
    }

    void aRefusedValueIsReadBack()
    {
        TVUND_CfgBit bit(&fixture->form);
        bit.SetCmpCfgManName("FLAGS.BIT0");
        int changes = 0;
        bit.OnComponentChange = [&](TVUND_CfgBase *) { ++changes; };
        fixture->manager->refuse = true;
        QTest::mouseClick(box(bit), Qt::LeftButton);
        QVERIFY(!bit.CmpValueActual());
        QVERIFY(!box(bit)->isChecked());
        QCOMPARE(changes, 0);
        QCOMPARE(fixture->value("FLAGS.BIT0"), std::string("0"));
    }

private:
    static QCheckBox *box(TVUND_CfgBit &bit) { return child<QCheckBox>(&bit, "check_box_"); }
    std::unique_ptr<ComponentFixture> fixture;
};

QTEST_MAIN(BitTest)
#include "BitTest.moc"
