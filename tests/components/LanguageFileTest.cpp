// The components against the program's own language files as they are
// staged: every text the menus, panels and character lists ask for is there,
// so none of them shows a key in place of a text.
#include "ComponentFixture.h"
#include "ComponentProbe.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgChar.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TVUND_CfgRadioGroup.h"
#include "TVUND_CfgString.h"

#include <QComboBox>
#include <QSet>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <string>

namespace {

// The captions of the property panels, which no menu item names.
const char *const panelKeys[] = {"label_para_min_value", "label_para_max_value", "label_para_std_value",
                                 "label_para_value_length"};

QComboBox *list(QWidget *component)
{
    return child<QComboBox>(component, "combo_box_");
}

// The keys of every item of the component's two popup menus (separators
// have none).
QStringList menuKeys(const QWidget *component)
{
    QStringList keys;
    for (const char *menu : {"property_popup_menu_", "radix_popup_menu_"}) {
        if (QMenu *popup = child<QMenu>(component, menu)) {
            for (QAction *item : popup->actions()) {
                if (!item->isSeparator())
                    keys << item->objectName();
            }
        }
    }
    return keys;
}

} // namespace

class LanguageFileTest : public QObject {
    Q_OBJECT
private:
    // The fixture without its language reader, then the staged file of the
    // language read the way the program reads it, installed for the
    // components.
    void useLanguage(const std::string &language)
    {
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(nullptr);
        fixture.reset();
        fixture = std::make_unique<ComponentFixture>("");
        fixture->reader = std::make_unique<LangReader>(
            std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language + ".cfg", 1);
        fixture->pair = std::make_unique<VUNDCfgManager>(fixture->reader.get(), fixture->manager.get());
        TVUND_CfgBase::SetVUNDComponentConfigManagerPtr(fixture->pair.get());
    }

    QString fileText(const char *section, const QString &key) const
    {
        const LangContainer *panel = fixture->reader->getPanel(section);
        const LangContainer::LangItem *item = panel ? panel->getItem(key.toStdString()) : nullptr;
        return item ? QString::fromStdString(item->getText()) : QString();
    }

    std::unique_ptr<ComponentFixture> fixture;

private slots:
    void cleanup() { fixture.reset(); }

    void everyComponentTextIsInEachFile_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "eng";
        QTest::newRow("German") << "de";
        QTest::newRow("French") << "fr";
    }

    void everyComponentTextIsInEachFile()
    {
        QFETCH(QString, language);
        useLanguage(language.toStdString());
        QWidget &form = fixture->form;
        TVUND_CfgNumeric numeric(&form);
        TVUND_CfgBit bit(&form);
        TVUND_CfgChar character(&form);
        TVUND_CfgCombo combo(&form);
        TVUND_CfgRadioGroup group(&form);
        TVUND_CfgString text(&form);

        QSet<QString> asked;
        for (QWidget *component : std::initializer_list<QWidget *>{&numeric, &bit, &character, &combo, &group, &text}) {
            for (const QString &key : menuKeys(component)) {
                asked << key;
                const QString expected = fileText("COMPONENT", key);
                QVERIFY2(!expected.isEmpty(), qPrintable(language + ": no text for " + key));
                QAction *item = menuItem(component, "property_popup_menu_", key.toLatin1().constData());
                if (!item)
                    item = menuItem(component, "radix_popup_menu_", key.toLatin1().constData());
                QCOMPARE(item->text(), expected);
            }
        }
        // All six together ask for the whole set of menu keys.
        QCOMPARE(asked.size(), 11);
        for (const char *key : panelKeys)
            QVERIFY2(!fileText("COMPONENT", QString::fromLatin1(key)).isEmpty(),
                     qPrintable(language + ": no text for " + key));
        // The arrow buttons show a picture only: a screen reader says the language's names.
        for (const auto &[button, key] : {std::pair{"button_up_", "arrow_up"}, {"button_down_", "arrow_down"}}) {
            const QString expected = fileText("COMPONENT", QString::fromLatin1(key));
            QVERIFY2(!expected.isEmpty(), qPrintable(language + ": no text for " + key));
            QCOMPARE(child<QToolButton>(&numeric, button)->accessibleName(), expected);
        }

        // A name for every code, and no two alike: the list turns a chosen
        // name back into its code, so twins would choose the wrong one.
        QSet<QString> names;
        for (int code = 0; code <= 127; ++code) {
            const QString key = QStringLiteral("char_%1").arg(code, 3, 16, QLatin1Char('0')).toUpper();
            const QString name = fileText("CHARACTER", key);
            QVERIFY2(!name.isEmpty(), qPrintable(language + ": no name for " + key));
            names << name;
        }
        QCOMPARE(names.size(), 128);
        // The drop-down list names its codes from section ASCII, the same way.
        QSet<QString> asciiNames;
        for (int code = 0; code <= 127; ++code) {
            const QString key = QStringLiteral("ascii_%1").arg(code, 3, 16, QLatin1Char('0')).toUpper();
            const QString name = fileText("ASCII", key);
            QVERIFY2(!name.isEmpty(), qPrintable(language + ": no name for " + key));
            asciiNames << name;
        }
        QCOMPARE(asciiNames.size(), 128);
    }

    void germanMenusPanelAndCharacterList()
    {
        useLanguage("de");
        TVUND_CfgNumeric numeric(&fixture->form);
        numeric.SetCmpCfgManName("BYTE_U");
        QCOMPARE(menuItem(&numeric, "radix_popup_menu_", "data_format_dec")->text(), QStringLiteral("Dez"));
        QCOMPARE(menuItem(&numeric, "radix_popup_menu_", "data_format_oct")->text(), QStringLiteral("Okt"));
        QCOMPARE(menuItem(&numeric, "property_popup_menu_", "property")->text(), QStringLiteral("Eigenschaften"));
        const PanelView panel = openPropertyPanel(&numeric);
        QCOMPARE(panel.labels.at("label_std_label_"), QStringLiteral("Standardwert"));

        TVUND_CfgChar character(&fixture->form);
        QCOMPARE(menuItem(&character, "radix_popup_menu_", "data_format_data_spec")->text(),
                 QStringLiteral("Datendefinition"));
        fixture->store("CHAR_A", "66");
        character.SetCmpCfgManName("CHAR_A");
        QCOMPARE(list(&character)->count(), 128);
        QCOMPARE(list(&character)->currentText(), QStringLiteral("B"));
        QCOMPARE(list(&character)->itemText(0), QStringLiteral("NULL"));
        QCOMPARE(list(&character)->itemText(0x20), QStringLiteral("Leerzeichen"));
        QCOMPARE(list(&character)->itemText(0x22), QStringLiteral("Anführungszeichen"));
        QCOMPARE(list(&character)->itemText(0x5C), QStringLiteral("\\"));
        QCOMPARE(list(&character)->itemText(0x7F), QStringLiteral("DEL"));

        // Choosing a name writes its code.
        list(&character)->setCurrentIndex(0x22);
        emit list(&character)->activated(0x22);
        QCOMPARE(fixture->value("CHAR_A"), std::string("34"));
    }

    void englishRadixMenuAndCharacterEntry()
    {
        useLanguage("eng");
        TVUND_CfgCombo combo(&fixture->form);
        QCOMPARE(menuItem(&combo, "radix_popup_menu_", "data_format_data_spec")->text(),
                 QStringLiteral("Data define"));
        QCOMPARE(menuItem(&combo, "radix_popup_menu_", "data_format_hex")->text(), QStringLiteral("Hex"));
        TVUND_CfgChar character(&fixture->form);
        fixture->store("CHAR_A", "125");
        character.SetCmpCfgManName("CHAR_A");
        QCOMPARE(list(&character)->currentText(), QStringLiteral("RIGHT BRACE"));
        QCOMPARE(list(&character)->itemText(0x1B), QStringLiteral("ESC"));
    }
};

QTEST_MAIN(LanguageFileTest)
#include "LanguageFileTest.moc"
