// The radio-group component through its real buttons, bound to a real
// configuration manager.
#include "ComponentFixture.h"
#include "ComponentProbe.h"
#include "TVUND_CfgRadioGroup.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QtTest>

namespace {

QList<QRadioButton *> buttons(QWidget *component)
{
    return child<QGroupBox>(component, "radio_group_")->findChildren<QRadioButton *>();
}

QRadioButton *checked(QWidget *component)
{
    for (QRadioButton *button : buttons(component))
        if (button->isChecked())
            return button;
    return nullptr;
}

} // namespace

class RadioGroupTest : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture = std::make_unique<ComponentFixture>(); }
    void cleanup() { fixture.reset(); }

    void buttonsCaptionAndColumns()
    {
        fixture->store("MODE", "4");
        TVUND_CfgRadioGroup group(&fixture->form);
        QCOMPARE(group.CmpLabelSize(), 0);
        QVERIFY(!group.CmpRadixVisible());
        group.SetCmpRadioGroupColumn(2);
        group.SetCmpCfgManName("MODE");
        fixture->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture->form));
        auto *box = child<QGroupBox>(&group, "radio_group_");
        QCOMPARE(box->title(), QStringLiteral("Mode"));
        QCOMPARE(group.CmpLabelCaption(), std::string());
        QStringList captions;
        for (QRadioButton *button : buttons(&group))
            captions << button->text();
        QCOMPARE(captions,
                 (QStringList{"Off", "On", "Automatic", "Automatic too", "Same", "Same", "Überlast"}));
        // Seven buttons in two columns: four rows.
        QCOMPARE(box->height(), 4 * 30);
        QCOMPARE(group.CmpComponentHeight(), 121);
        QVERIFY(buttons(&group)[4]->x() > buttons(&group)[3]->x());
        // Value 4 is SAME2, named like SAME: the first button of that name.
        QCOMPARE(checked(&group), buttons(&group)[4]);
    }

    void heightsByCountAndColumns_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("height");
        QTest::newRow("4 in 1") << 4 << 1 << 120;
        QTest::newRow("5 in 2: three rows") << 5 << 2 << 90;
        QTest::newRow("3 in 2: two rows") << 3 << 2 << 60;
        QTest::newRow("2 in 2") << 2 << 2 << 40;
        QTest::newRow("1 in 1") << 1 << 1 << 40;
        QTest::newRow("3 in 0 counts as 1") << 3 << 0 << 90;
    }
    void heightsByCountAndColumns()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(int, height);
        TVUND_CfgRadioGroup group(&fixture->form);
        group.SetCmpRadioGroupColumn(columns);
        group.SetCmpCfgManName("SEL_" + std::to_string(count));
        auto *box = child<QGroupBox>(&group, "radio_group_");
        QCOMPARE(box->height(), height);
        QCOMPARE(group.CmpComponentHeight(), height + 1);
        QCOMPARE(buttons(&group).size(), count);
        // Every button lies inside the group.
        fixture->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture->form));
        for (QRadioButton *button : buttons(&group))
            QVERIFY(box->rect().contains(button->geometry()));
        fixture->form.hide();
    }

    void clicksAndValues()
    {
        TVUND_CfgRadioGroup group(&fixture->form);
        group.SetCmpCfgManName("MODE");
        int changes = 0;
        group.OnComponentChange = [&](TVUND_CfgBase *) { ++changes; };
        fixture->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture->form));
        QTest::mouseClick(buttons(&group)[5], Qt::LeftButton, {}, QPoint(5, 5));
        // Two buttons of one name: the later value.
        QCOMPARE(group.CmpValueActual(), 4);
        QCOMPARE(fixture->value("MODE"), std::string("4"));
        QCOMPARE(changes, 1);
        QTest::mouseClick(buttons(&group)[1], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(fixture->value("MODE"), std::string("1"));
        // A value that no button carries: no button stays chosen.
        group.SetCmpValueActual(9);
        QCOMPARE(checked(&group), nullptr);
        QCOMPARE(group.validState(), 1);
        QCOMPARE(fixture->value("MODE"), std::string("9"));
        // Refused: the stored value and its button come back.
        fixture->manager->refuse = true;
        QTest::mouseClick(buttons(&group)[0], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(group.CmpValueActual(), 9);
        QCOMPARE(checked(&group), nullptr);
        fixture->manager->refuse = false;
    }

    void theValueHeldDoesNothing()
    {
        fixture->store("MODE", "1", 2);
        fixture->store("MODE", "1");
        TVUND_CfgRadioGroup group(&fixture->form);
        group.SetCmpCfgManName("MODE");
        QCOMPARE(group.validState(), 0);
        int events = 0;
        group.OnComponentStdDifferent = [&](TVUND_CfgBase *) { ++events; };
        group.OnComponentChange = [&](TVUND_CfgBase *) { ++events; };
        menuItem(&group, "property_popup_menu_", "set_std_value_item_text")->trigger();
        group.SetCmpValueStandard(3);
        group.SetCmpValueActual(1);
        QCOMPARE(events, 0);
        QCOMPARE(group.validState(), 0);
    }

    void aReReadOutsideTheLimitsWritesNothing()
    {
        fixture->store("SEL_3", "7");
        TVUND_CfgRadioGroup group(&fixture->form);
        group.SetCmpCfgManName("SEL_3");
        QCOMPARE(group.CmpValueActual(), 7);
        QCOMPARE(group.validState(), 1);
        QCOMPARE(fixture->value("SEL_3"), std::string("7"));
        QVERIFY(ComponentFixture::changes().empty());
    }

    void columnsBoundAndUnbound()
    {
        TVUND_CfgRadioGroup unbound(&fixture->form);
        const int height = unbound.CmpComponentHeight();
        unbound.SetCmpRadioGroupColumn(3);
        QCOMPARE(unbound.CmpComponentHeight(), height);
        QVERIFY(buttons(&unbound).isEmpty());
        // An unbound click gives 0, kept by rcCoerce with the limits 0 and 1.
        unbound.radioGroupClick(&unbound);
        QCOMPARE(unbound.CmpValueActual(), 0);

        TVUND_CfgRadioGroup group(&fixture->form);
        group.SetCmpCfgManName("SEL_5");
        QCOMPARE(child<QGroupBox>(&group, "radio_group_")->height(), 150);
        group.SetCmpRadioGroupColumn(5);
        QCOMPARE(child<QGroupBox>(&group, "radio_group_")->height(), 40);
        QCOMPARE(buttons(&group).size(), 5);
    }

    void propertyMenuAndPanel()
    {
        fixture->store("MODE", "2", 2);
        TVUND_CfgRadioGroup group(&fixture->form);
        group.SetCmpCfgManName("MODE");
        QStringList names;
        for (QAction *item : child<QMenu>(&group, "property_popup_menu_")->actions())
            names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        QCOMPARE(names, (QStringList{"property", "-", "set_std_value_item_text"}));
        PanelView panel = openPropertyPanel(&group);
        QCOMPARE(panel.title, QStringLiteral("Mode"));
        QCOMPARE(panel.labels["label_min_"], QStringLiteral("0"));
        QCOMPARE(panel.labels["label_max_"], QStringLiteral("5"));
        QCOMPARE(panel.labels["label_std_"], QStringLiteral("2"));

        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        TVUND_CfgRadioGroup bare(&fixture->form);
        QCOMPARE(menuItem(&bare, "property_popup_menu_", "property")->text(), QStringLiteral("Property"));
        QCOMPARE(openPropertyPanel(&bare).title, QStringLiteral("Property"));
    }

    // Language files are UTF-8: captions, button texts and the panel keep
    // their accents (they once went through the byte-wise conversion of
    // parameter values).
    void languageTextsKeepTheirAccents()
    {
        fixture->store("SEL_2", "1");
        TVUND_CfgRadioGroup group(&fixture->form);
        group.SetCmpCfgManName("SEL_2");
        group.SetCmpLabelCaption("Wählen");
        fixture->form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture->form));
        QCOMPARE(child<QGroupBox>(&group, "radio_group_")->title(), QStringLiteral("Größe"));
        QCOMPARE(child<QLabel>(&group, "component_label_")->text(), QStringLiteral("Wählen"));
        QCOMPARE(checked(&group)->text(), QStringLiteral("Übertrag"));
        buttons(&group)[0]->click();
        QCOMPARE(fixture->value("SEL_2"), std::string("0"));
        buttons(&group)[1]->click();
        QCOMPARE(fixture->value("SEL_2"), std::string("1"));
        const PanelView panel = openPropertyPanel(&group);
        QCOMPARE(panel.title, QStringLiteral("Größe"));
        QCOMPARE(panel.memo, QStringLiteral("Länge in µm"));
    }

private:
    std::unique_ptr<ComponentFixture> fixture;
};

QTEST_MAIN(RadioGroupTest)
#include "RadioGroupTest.moc"
