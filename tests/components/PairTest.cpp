// The link from the components to the language reader and the configuration
// manager, and how the package installs and removes it.
#include "ComponentFixture.h"
#include "TVUND_CfgBase.h"
#include "VUNDCfgManagerSetup.h"

#include <QtTest>

class PairTest : public QObject {
    Q_OBJECT
private slots:
    void operationsWithReaderAndManager()
    {
        ComponentFixture fixture;
        const VUNDCfgManager &pair = *fixture.pair;
        QCOMPARE(pair.getText("component", "PROPERTY"), std::string("Eigenschaften"));
        QCOMPARE(pair.getText("COMPONENT", "missing_key"), std::string("missing_key"));
        QCOMPARE(pair.getDescription("CONFIGURATION", "COLOURED"), std::string("A word shown in its own colour"));
        const SkarnCfgConfigLayout::Parameter *element = pair.findParameter("array#1.value");
        QVERIFY(element);
        // Names by path without the index, descriptions by full key.
        QCOMPARE(pair.getParameterText("CONFIGURATION", element), std::string("Element value"));
        QCOMPARE(pair.getDescription("CONFIGURATION", SkarnCfgConfigLayout::getParameterKey(element)),
                 std::string("Described by its full key"));
        QCOMPARE(pair.getParameterText("CONFIGURATION", nullptr), std::string());
        QVERIFY(!pair.findParameter("NO.SUCH"));
        std::string text = "kept";
        pair.getParameterValue("BYTE_U", text, pair.standardDataSetId());
        QCOMPARE(text, std::string("10"));
        QVERIFY(pair.setParameterValue("BYTE_U", "33", pair.actualDataSetId()));
        QCOMPARE(fixture.value("BYTE_U"), std::string("33"));
        QCOMPARE(pair.standardDataSetId(), static_cast<unsigned char>(2));
        QCOMPARE(pair.actualDataSetId(), static_cast<unsigned char>(0));
    }

    void theManagersFailuresStayInside()
    {
        ComponentFixture fixture;
        const VUNDCfgManager &pair = *fixture.pair;
        std::string text = "kept";
        pair.getParameterValue("NO.SUCH", text, 0);
        pair.getParameterValue("BYTE_U", text, 9);
        QCOMPARE(text, std::string("kept"));
        QVERIFY(!pair.setParameterValue("NO.SUCH", "1", 0));
        QVERIFY(!pair.setParameterValue("BYTE_U", "1", 2));
        QVERIFY(!pair.setParameterValue("BYTE_U", "256", 0));
        QCOMPARE(fixture.value("BYTE_U"), std::string("0"));
    }

    void operationsWithoutReaderOrManager()
    {
        ComponentFixture withoutReader("", true);
        VUNDCfgManager noReader(nullptr, withoutReader.manager.get());
        QCOMPARE(noReader.getText("COMPONENT", "property"), std::string());
        QCOMPARE(noReader.getDescription("COMPONENT", "property"), std::string());
        QCOMPARE(noReader.getParameterText("CONFIGURATION", noReader.findParameter("BYTE_U")), std::string());
        QVERIFY(noReader.findParameter("BYTE_U"));

        VUNDCfgManager noManager(withoutReader.reader.get(), nullptr);
        QVERIFY(!noManager.findParameter("BYTE_U"));
        std::string text = "kept";
        noManager.getParameterValue("BYTE_U", text, 0);
        QCOMPARE(text, std::string("kept"));
        QVERIFY(!noManager.setParameterValue("BYTE_U", "1", 0));
        QCOMPARE(noManager.standardDataSetId(), static_cast<unsigned char>(0));
        QCOMPARE(noManager.actualDataSetId(), static_cast<unsigned char>(0));
    }

    void thePackageInstallsAndRemovesThePair()
    {
        {
            ComponentFixture fixture;
            TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
            devicetool::createVUNDCfgManager();
            VUNDCfgManager *first = TVUND_CfgBase::GetVUNDComponentConfigManagerPtr();
            QVERIFY(first);
            QCOMPARE(first->langReader(), fixture.reader.get());
            QCOMPARE(first->cfgManager(), static_cast<SkarnCfgConfigManager *>(fixture.manager.get()));
            // A second create replaces it (the first is freed: the sanitizer
            // would see it otherwise).
            devicetool::createVUNDCfgManager();
            QVERIFY(TVUND_CfgBase::GetVUNDComponentConfigManagerPtr());
            devicetool::deleteVUNDCfgManager();
            QVERIFY(!TVUND_CfgBase::GetVUNDComponentConfigManagerPtr());
            devicetool::deleteVUNDCfgManager();
        }
        // Without a reader nothing is installed.
        ComponentFixture withoutReader("", true);
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        devicetool::createVUNDCfgManager();
        QVERIFY(!TVUND_CfgBase::GetVUNDComponentConfigManagerPtr());
    }
};

QTEST_MAIN(PairTest)
#include "PairTest.moc"
