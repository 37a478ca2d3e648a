// The Output page of the Tarnel 37 form with the shipped layouts: the
// format editors, the module bar by version and function, its colour by the
// modules' state, the monitor, and a function chosen for a module within
// the telegram's 80 bits.
#include "Tarnel3xFormPackage.h"

#include "KelSaveBasicOFStream.h"
#include "MessageBoxAnswerer.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelImage.h"
#include "TarnelSensorControls.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using tarnel::Tarnel3xForm;

const std::string format = "tarnel_measurement.value_output.host.format.";

std::string module(int n)
{
    return tarnel::outputModulePath(n);
}

int imageOf(const QToolButton *button)
{
    return tarnel::pagecontrols::imageIndexOf(button);
}

// Sets the value length and the ten modules' functions (missing ones none).
void compose(Package &p, int length, std::vector<int> codes)
{
    codes.resize(10, 0);
    p.set(format + "output_length", std::to_string(length));
    for (int n = 1; n <= 10; ++n)
        if (p.manager->getLayout().findParameter(module(n)))
            p.set(module(n), std::to_string(codes[std::size_t(n - 1)]));
}

// The pointer moves onto module n's button.
void pointAt(Tarnel3xForm *form, int n)
{
    QToolButton *button = form->OutputHeaderChoiceToolButton[std::size_t(n - 1)];
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
}

QAction *item(Tarnel3xForm *form, int menuItem)
{
    return form->OutputHeaderPopupMenu->findChild<QAction *>(
        QStringLiteral("OutputHeaderMenuItem%1").arg(menuItem));
}

} // namespace

class Tarnel3xOutputTest : public QObject {
    Q_OBJECT
private slots:
    void editorsBoundAndFunctionsOfferedByVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QList<int>>("hidden");
        QTest::newRow("107") << "TARNEL37V0107" << QList<int>{12, 13, 14, 15, 16, 17, 18};
        QTest::newRow("108") << "TARNEL37V0108" << QList<int>{18};
        QTest::newRow("200") << "TARNEL37V0200" << QList<int>{};
    }
    void editorsBoundAndFunctionsOfferedByVersion()
    {
        QFETCH(QString, version);
        QFETCH(QList<int>, hidden);
        Package p(881, version.toStdString());
        Tarnel3xForm *form = p.form();
        QCOMPARE(form->OutputFormatCodeType->CmpCfgManName(), format + "code_type");
        QCOMPARE(form->OutputFormatSigned->CmpCfgManName(), format + "signed");
        QCOMPARE(form->OutputFormatOutputLength->CmpCfgManName(), format + "output_length");
        QVERIFY(form->OutputFormatOutputLength->OnComponentChange);
        for (int i = 0; i <= 18; ++i)
            QCOMPARE(item(form, i)->isVisible(), i != 1 && !hidden.contains(i));
        // None, a separator, the module's hidden item and a hidden separator come first.
        const QList<QAction *> items = form->OutputHeaderPopupMenu->actions();
        QCOMPARE(items.size(), 21);
        QVERIFY(items.at(1)->isSeparator() && items.at(1)->isVisible());
        QVERIFY(items.at(3)->isSeparator() && !items.at(3)->isVisible());
        QCOMPARE(form->OutputHeaderChoiceToolButton[9]->menu(), form->OutputHeaderPopupMenu);
        QCOMPARE(form->OutputHeaderChoiceToolButton[9]->popupMode(), QToolButton::InstantPopup);
    }

    // A longer translation widens the editors' labels alike and moves the
    // unit and the modules' line along; nothing is cut.
    void captionsFitTheLanguage()
    {
        Package p(881, "TARNEL37V0200", std::string(KEL_STAGE_DATA) + "/language/qct_language_de.cfg");
        Tarnel3xForm *form = p.form();
        TVUND_CfgNumeric *length = form->OutputFormatOutputLength;
        const QString caption = QString::fromStdString(length->CmpLabelCaption());
        QCOMPARE(caption, QStringLiteral("Länge eines Wertes"));
        QVERIFY(length->CmpLabelSize() > length->fontMetrics().horizontalAdvance(caption));
        QCOMPARE(form->OutputFormatCodeType->CmpLabelSize(), length->CmpLabelSize());
        QVERIFY(form->OutputFormatOutputLengthUnit->x() > length->geometry().right());
        QVERIFY(form->OutputFormatBevel->x() > form->OutputFormatBevelLabel->geometry().right());
        QCOMPARE(form->OutputFormatBevelLabel->text(), QStringLiteral("Ausgabemodule"));

        // A switch fits the new language's captions, not the old ones: each
        // label as wide as the longest text of the three, none cut.
        for (const char *language : {"fr", "eng", "de"}) {
            p.switchLanguage(std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language + ".cfg");
            int longest = 0;
            for (TVUND_CfgBase *e : std::initializer_list<TVUND_CfgBase *>{
                     form->OutputFormatCodeType, form->OutputFormatSigned, length})
                longest = std::max(
                    longest, e->fontMetrics().horizontalAdvance(QString::fromStdString(e->CmpLabelCaption())));
            QVERIFY2(length->CmpLabelSize() >= longest, language);
            QVERIFY2(length->CmpLabelSize() <= std::max(100, longest + 8), language);
            QVERIFY2(form->OutputFormatOutputLengthUnit->x() > length->geometry().right(), language);
        }
    }

    // Pictures and hints from the codes; the monitor counts and numbers the
    // bits and shows the total, red above 80.
    void buttonsAndMonitorFollowTheModules()
    {
        Package p(881, "TARNEL37V0200");
        Tarnel3xForm *form = p.form();
        compose(p, 24, {128, 129, 147});
        const auto &b = form->OutputHeaderChoiceToolButton;
        QCOMPARE(imageOf(b[0]), 11);
        QCOMPARE(imageOf(b[1]), 12);
        QCOMPARE(imageOf(b[2]), 27);
        QCOMPARE(imageOf(b[3]), 0);
        QCOMPARE(b[0]->toolTip(), QStringLiteral("Position"));
        QCOMPARE(b[2]->toolTip(), QStringLiteral("Moving direction"));
        QCOMPARE(form->outputBitTotal(), 27);
        QCOMPARE(form->OutputMonitorSSIBits->text(), QStringLiteral("Number of bits   27"));
        QCOMPARE(form->OutputMonitorSSIBits->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(form->OutputMonitorImage->width(), 231);
        tarnel::RecordingCanvas recording;
        form->DisplayMonitorExecute(&recording);
        const auto &c = recording.commands();
        for (const char *drawn : {"rectangle 25,9 100,40", "text 25,45 27", "text 90,45 4", "text 122,45 3",
                                  "text 151,45 2", "text 176,45 1", "image 154,12 27"})
            QVERIFY2(std::find(c.begin(), c.end(), drawn) != c.end(), drawn);
        // The image shows it: a black box edge and a green bit number.
        QImage &shown = form->OutputMonitorImage->canvasImage();
        QCOMPARE(shown.pixelColor(25, 20), QColor(Qt::black));
        bool green = false;
        for (int x = 25; x < 40 && !green; ++x)
            for (int y = 45; y < 58 && !green; ++y)
                green = shown.pixelColor(x, y) == QColor(0, 128, 0);
        QVERIFY(green);

        compose(p, 24, {128, 128, 128, 128});
        QCOMPARE(form->outputBitTotal(), 96);
        QCOMPARE(form->OutputMonitorSSIBits->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(form->OutputMonitorImage->width(), 360);
        QCOMPARE(form->OutputMonitorScrollBox->widget(), static_cast<QWidget *>(form->OutputMonitorImage));

        // A code no function has: picture 0, no hint, no bits.
        p.set(module(1), "144");
        QCOMPARE(imageOf(b[0]), 0);
        QCOMPARE(b[0]->toolTip(), QString());
        QCOMPARE(form->outputBitTotal(), 72);
    }

    void moduleBarColourByTheModulesState_data()
    {
        QTest::addColumn<QString>("module1");
        QTest::addColumn<QString>("module2");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("tabMark");
        const QColor differs(0xF1, 0xF2, 0xB3);
        // The standard set has a position in module 1 and nothing else.
        QTest::newRow("standard") << "128"
                                  << "0" << false << QColor() << -1;
        QTest::newRow("differs") << "129"
                                 << "0" << true << differs << -1;
        QTest::newRow("invalid") << "128"
                                 << "200" << true << QColor(Qt::red) << 0;
        QTest::newRow("both") << "129"
                              << "200" << true << differs << 0;
    }
    void moduleBarColourByTheModulesState()
    {
        QFETCH(QString, module1);
        QFETCH(QString, module2);
        QFETCH(bool, filled);
        QFETCH(QColor, colour);
        QFETCH(int, tabMark);
        Package p(881, "TARNEL37V0200");
        Tarnel3xForm *form = p.form();
        for (int n = 1; n <= 10; ++n)
            p.set(module(n), "0");
        p.set(module(1), module1.toStdString());
        p.set(module(2), module2.toStdString());
        QFrame *panel = form->OutputHeaderChoicePanel;
        QCOMPARE(panel->autoFillBackground(), filled);
        QCOMPARE(panel->palette().color(QPalette::Window),
                 filled ? colour : form->palette().color(QPalette::Window));
        QCOMPARE(form->tabImageIndex(form->Output), tabMark);
    }

    // The new total counts the module's present field out and the chosen
    // one in; past 80 bits nothing is written and a box says why.
    void aChoiceKeepsTheTelegramWithin80Bits_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("menuItem");
        QTest::addColumn<QString>("stored"); // the module's function afterwards
        QTest::addColumn<bool>("refused");
        // 3 x 26 = 78 bits of positions.
        QTest::newRow("direction to 80") << 26 << QList<int>{128, 128, 128} << 4 << 18 << "147" << false;
        QTest::newRow("direction to 81") << 26 << QList<int>{128, 128, 128, 129} << 5 << 18 << "0" << true;
        QTest::newRow("a flag for a flag at 80")
            << 26 << QList<int>{128, 128, 128, 129, 130} << 4 << 8 << "134" << false;
        QTest::newRow("a flag for none at 80")
            << 26 << QList<int>{128, 128, 128, 129, 130} << 6 << 8 << "0" << true;
        QTest::newRow("the direction for a flag at 80")
            << 26 << QList<int>{128, 128, 128, 129, 130} << 4 << 18 << "129" << true;
        QTest::newRow("a value for a flag") << 8 << QList<int>{128, 129} << 2 << 12 << "138" << false;
        QTest::newRow("none shortens") << 32 << QList<int>{128, 128, 128} << 1 << 0 << "0" << false;
        QTest::newRow("a flag in 96 bits") << 32 << QList<int>{128, 128, 128} << 4 << 3 << "0" << true;
    }
    void aChoiceKeepsTheTelegramWithin80Bits()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, codes);
        QFETCH(int, module);
        QFETCH(int, menuItem);
        QFETCH(QString, stored);
        QFETCH(bool, refused);
        Package p(881, "TARNEL37V0200");
        Tarnel3xForm *form = p.form();
        compose(p, length, std::vector<int>(codes.begin(), codes.end()));
        const int before = form->outputBitTotal();
        MessageBoxAnswerer answerer;
        pointAt(form, module);
        QCOMPARE(form->selectedModule(), module);
        item(form, menuItem)->trigger();
        QCOMPARE(QString::fromStdString(p.actual(::module(module))), stored);
        QCOMPARE(answerer.seen().size(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(answerer.seen().front().text,
                     QStringLiteral("The telegram would exceed 80 bits. The module keeps its function."));
            QCOMPARE(form->outputBitTotal(), before);
            // The menu shows the module's own function again.
            QVERIFY(!item(form, menuItem)->isChecked());
        } else {
            QVERIFY(form->outputBitTotal() <= 80);
        }
    }

    // Pointing selects the module and checks its function in the menu.
    void pointingSelectsTheModule()
    {
        Package p(881, "TARNEL37V0200");
        Tarnel3xForm *form = p.form();
        compose(p, 24, {128, 137});
        QCOMPARE(form->selectedModule(), 0);
        // A choice before any module was pointed at writes nothing.
        MessageBoxAnswerer answerer;
        item(form, 3)->trigger();
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(p.actual(module(n)), std::string(n == 1 ? "128" : n == 2 ? "137" : "0"));
        QVERIFY(answerer.seen().isEmpty());

        pointAt(form, 2);
        QCOMPARE(form->selectedModule(), 2);
        QStringList checked;
        for (QAction *a : form->OutputHeaderPopupMenu->actions())
            if (a->isChecked())
                checked << a->objectName();
        QCOMPARE(checked, QStringList{"OutputHeaderMenuItem11"});
        QCOMPARE(item(form, 1)->property(tarnel::pagecontrols::imageIndexProperty).toInt(), 2);
        pointAt(form, 5);
        QVERIFY(item(form, 0)->isChecked());
        QVERIFY(!item(form, 11)->isChecked());
        // The choice goes through the configuration and redraws the page.
        item(form, 4)->trigger();
        QCOMPARE(p.actual(module(5)), std::string("130"));
        QCOMPARE(imageOf(form->OutputHeaderChoiceToolButton[4]), 13);
        QCOMPARE(form->outputBitTotal(), 26);
    }

    // A module whose parameter the layout lacks has no button and adds no bits.
    void aModuleMissingFromTheLayoutHasNoButton()
    {
        namespace fs = std::filesystem;
        TempFolder data;
        std::ifstream in(std::string(KEL_FIXTURE_DIR) + "/../../data/cfg_data/tarnel37/tarnel37v0200.txt");
        std::stringstream text;
        text << in.rdbuf();
        std::string layout = text.str();
        const std::size_t from = layout.find("\"modul_3\" \"STRUCTURE\"");
        const std::size_t to = layout.find("\"modul_4\" \"STRUCTURE\"");
        QVERIFY(from != std::string::npos && to != std::string::npos);
        layout.erase(from, to - from);
        const std::size_t count = layout.find("\"output_modul\" \"STRUCTURE\" A");
        QVERIFY(count != std::string::npos);
        layout.replace(count, 29, "\"output_modul\" \"STRUCTURE\" 9");
        const std::string file = (data.path() / "tarnel37v0200.cfg").string();
        {
            KelSaveOFStream container(file, std::ios::out, true);
            container << layout;
        }
        Package p(881, "TARNEL37V0200", std::string(KEL_STAGE_DATA) + "/language/qct_language_eng.cfg", 1,
                  file);
        Tarnel3xForm *form = p.form();
        QVERIFY(!p.manager->getLayout().findParameter(module(3)));
        compose(p, 24, {128, 129, 0, 130});
        QVERIFY(form->OutputHeaderChoiceToolButton[2]->isHidden());
        QVERIFY(!form->OutputHeaderChoiceToolButton[3]->isHidden());
        QCOMPARE(form->outputBitTotal(), 26);
        MessageBoxAnswerer answerer;
        pointAt(form, 2);
        item(form, 4)->trigger();
        QCOMPARE(p.actual(module(2)), std::string("130"));
    }
};

QTEST_MAIN(Tarnel3xOutputTest)
#include "Tarnel3xOutputTest.moc"
