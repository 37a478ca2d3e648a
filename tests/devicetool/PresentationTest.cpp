// The terminal's presentation of a command chain: the action, a menu entry in
// a real QMenu and a button stacked on a panel, on the offscreen platform.
#include "FramedSerialChannel.h"
#include "ImageList.h"
#include "LangReader.h"
#include "TCmdCfgToolTerminalTransmit.h"
#include "TPresentationCmdTerminal.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

const std::string languageFile = std::string(KEL_FIXTURE_DIR) + "/lang/tool_commands.txt";

// A preset as a package builds it: presentation first, then the head command
// that owns it, attached to it.
struct Preset {
    // The key serves for both text arguments of the presentation. The head command takes
    // ownership, so deleting the head also deletes the presentation and with it the button and the
    // menu entry.
    Preset(const std::string &key, const std::string &command, const gui::ImageList *images, int imageIndex,
           int spacing, bool visible = true)
    {
        auto shown = std::make_unique<TPresentationCmdTerminal>(visible, key, key, 0, nullptr, nullptr, images,
                                                                imageIndex, spacing, "TERMINAL");
        // Fetched before the move below, which leaves the unique_ptr empty.
        presentation = shown.get();
        head = std::make_unique<TCmdCfgToolTerminalTransmit>(nullptr, std::move(shown), nullptr, nullptr, true, 1,
                                                             1, 0, command, "");
        // Closes the circle: the presentation needs the head it starts, but the head can only be
        // built once the presentation exists.
        presentation->SetCommand(head.get());
    }
    // Sets both targets before presenting. Either may be null, and then nothing is added on that
    // side.
    bool present(QMenu *menu, QWidget *panel)
    {
        presentation->setMenu(menu);
        presentation->setPanel(panel);
        return presentation->Present();
    }

    // Not owned. It is dangling as soon as head has been reset.
    TPresentationCmdTerminal *presentation;
    std::unique_ptr<TCmdCfgToolTerminalTransmit> head;
};

// Looks among the panel's direct children and gives null when there is no such button, which the
// tests use to prove a removal.
QToolButton *button(QWidget &panel, const char *name)
{
    return panel.findChild<QToolButton *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

QAction *entry(QMenu &menu, const char *name)
{
    return menu.findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

} // namespace

// Each test gets a fresh menu and panel. The panel's Tag holds the y position for the next button:
// Present places a button there and moves the Tag on, deleting the preset moves it back. Presets
// are locals of the tests and are gone before cleanup deletes the menu and panel, except where a
// test removes the targets first on purpose. A LangReader has to exist before a preset is built,
// otherwise the preset has no action.
class PresentationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_state.isValid());
        // Sends state files written during the run to a temporary directory instead of the user's
        // own.
        qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
        m_images.set(7, gui::paintedIcon(QStringLiteral("info"), Qt::darkGreen, 16));
        m_images.set(8, gui::paintedIcon(QStringLiteral("cross"), Qt::darkRed, 16));
    }

    void init()
    {
        m_menu = std::make_unique<QMenu>();
        m_panel = std::make_unique<QWidget>();
        m_panel->resize(200, 50);
        // The first button starts at y = 4.
        m_panel->setProperty("Tag", 4);
        // A button counts as visible only if its panel is shown as well.
        m_panel->show();
    }

    // Follows the Tag through two buttons: 4 + 22 + 5 = 31 is the second one's y, and 31 + 22 + 5
    // = 58 is where a third would go. The panel ends 10 below the Tag, at 41 and then 68. With 10
    // free on both sides, 200 leaves a width of 180.
    void twoPresetsStackOnThePanel()
    {
        LangReader language(languageFile, 0);
        Preset version("action_cmd_version", "V", &m_images, 7, 5);
        // On the heap, so it can be deleted in the middle of the test while the first preset
        // stays.
        auto reset = std::make_unique<Preset>("action_cmd_reset", "RS", &m_images, 8, 5);
        QVERIFY(version.present(m_menu.get(), m_panel.get()));
        QCOMPARE(TPresentationCmdTerminal::panelTag(m_panel.get()), 4 + 22 + 5);
        QCOMPARE(m_panel->height(), 31 + 10);
        QVERIFY(reset->present(m_menu.get(), m_panel.get()));

        QToolButton *first = button(*m_panel, "SpeedButton0");
        QToolButton *second = button(*m_panel, "SpeedButton1");
        QVERIFY(first && second);
        QCOMPARE(first->geometry(), QRect(10, 4, 180, 22));
        QCOMPARE(second->geometry(), QRect(10, 31, 180, 22));
        QCOMPARE(TPresentationCmdTerminal::panelTag(m_panel.get()), 58);
        QCOMPARE(m_panel->height(), 68);
        QVERIFY(first->isVisible());
        QCOMPARE(first->text(), QStringLiteral("Version"));
        QCOMPARE(first->toolTip(), QStringLiteral("Asks the device for its version"));
        QVERIFY(!first->icon().isNull());
        QCOMPARE(version.presentation->speedButtonName(), std::string("SpeedButton0"));

        QCOMPARE(m_menu->actions().size(), 2);
        QAction *firstEntry = entry(*m_menu, "MenuItem0");
        QAction *secondEntry = entry(*m_menu, "MenuItem1");
        QVERIFY(firstEntry && secondEntry);
        QCOMPARE(firstEntry->text(), QStringLiteral("Version"));
        QCOMPARE(secondEntry->text(), QStringLiteral("Reset"));
        QCOMPARE(secondEntry->toolTip(), QStringLiteral("Restarts the device"));
        QCOMPARE(reset->presentation->menuItemName(), std::string("MenuItem1"));

        // Deleting the second preset gives the panel back its state after the first.
        reset.reset();
        QVERIFY(!button(*m_panel, "SpeedButton1"));
        QVERIFY(!entry(*m_menu, "MenuItem1"));
        QCOMPARE(m_menu->actions().size(), 1);
        QCOMPARE(TPresentationCmdTerminal::panelTag(m_panel.get()), 31);
        QCOMPARE(m_panel->height(), 41);
        QCOMPARE(first->geometry(), QRect(10, 4, 180, 22));
    }

    void withoutImageTheButtonIsTwentyTwoHighAndNoSpacingIsAdded()
    {
        LangReader language(languageFile, 0);
        // A button is 6 higher than its image: 16 gives the usual 22, 24 gives 30.
        gui::ImageList large(24);
        large.set(0, gui::paintedIcon(QStringLiteral("plus"), Qt::blue, 24));
        Preset plain("action_cmd_version", "V", &m_images, -1, 0);
        // The negative spacing is not subtracted. The second button starts at 4 + 22 = 26, and the
        // Tag ends at 26 + 30 = 56, not 53.
        Preset tall("action_cmd_reset", "RS", &large, 0, -3);
        QVERIFY(plain.present(nullptr, m_panel.get()));
        QVERIFY(tall.present(nullptr, m_panel.get()));
        QCOMPARE(button(*m_panel, "SpeedButton0")->geometry(), QRect(10, 4, 180, 22));
        QVERIFY(button(*m_panel, "SpeedButton0")->icon().isNull());
        QCOMPARE(button(*m_panel, "SpeedButton1")->geometry(), QRect(10, 26, 180, 30));
        QCOMPARE(TPresentationCmdTerminal::panelTag(m_panel.get()), 56);
        QCOMPARE(m_panel->height(), 66);
    }

    // The button and the menu entry run the chain: the command on the wire.
    void buttonAndEntryRunTheChain()
    {
        LangReader language(languageFile, 0);
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        Preset version("action_cmd_version", "V", &m_images, 7, 5);
        QVERIFY(version.present(m_menu.get(), m_panel.get()));
        QTest::mouseClick(button(*m_panel, "SpeedButton0"), Qt::LeftButton);
        // Waiting for the first frame before the entry is triggered shows that the click alone
        // sent one.
        QVERIFY(channel.device().waitForFrames(1, 2000ms));
        entry(*m_menu, "MenuItem0")->trigger();
        QVERIFY(channel.device().waitForFrames(2, 2000ms));
        // One frame per trigger: STX, the command V, then CR LF. The \x02 escape ends before the V
        // because V is not a hexadecimal digit.
        QCOMPARE(channel.device().received(), std::string("\x02V\r\n\x02V\r\n"));
    }

    // The button and the entry are still created at the usual size, but without text, and using
    // them sends nothing.
    void withoutLanguageReaderThereIsNoAction()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        Preset version("action_cmd_version", "V", &m_images, 7, 5);
        QCOMPARE(version.presentation->action(), nullptr);
        QVERIFY(version.present(m_menu.get(), m_panel.get()));
        QToolButton *shown = button(*m_panel, "SpeedButton0");
        QAction *listed = entry(*m_menu, "MenuItem0");
        QVERIFY(shown && listed);
        QCOMPARE(shown->text(), QString());
        QCOMPARE(listed->text(), QString());
        QCOMPARE(shown->height(), 22);
        QTest::mouseClick(shown, Qt::LeftButton);
        listed->trigger();
        // Nothing is expected to arrive, so this wait runs its full 100 ms and is kept short.
        QVERIFY(!channel.device().waitForBytes(1, 100ms));
    }

    void anInvisiblePresentationAddsNothing()
    {
        LangReader language(languageFile, 0);
        Preset hidden("action_cmd_version", "V", &m_images, 7, 5, false);
        // Present reports success although it adds nothing and leaves the Tag at 4.
        QVERIFY(hidden.present(m_menu.get(), m_panel.get()));
        QVERIFY(m_menu->actions().isEmpty());
        QVERIFY(m_panel->findChildren<QToolButton *>().isEmpty());
        QCOMPARE(TPresentationCmdTerminal::panelTag(m_panel.get()), 4);
    }

    // The terminal's window closed itself: its menu and panel are gone
    // before the presets are deleted, or presented again.
    void targetsThatWentAreNotTouched()
    {
        LangReader language(languageFile, 0);
        Preset version("action_cmd_version", "V", &m_images, 7, 5);
        QVERIFY(version.present(m_menu.get(), m_panel.get()));
        // Deleting the menu and the panel also deletes the entry and the button in them, while the
        // presentation lives on and must not use its old targets.
        m_menu.reset();
        m_panel.reset();
        QVERIFY(version.presentation->Present());

        // Presented again on a new window, removed from it again.
        init();
        QVERIFY(version.present(m_menu.get(), m_panel.get()));
        QCOMPARE(m_menu->actions().size(), 1);
        QCOMPARE(TPresentationCmdTerminal::panelTag(m_panel.get()), 31);
        // Deletes the presentation along with the head, so version.presentation must not be used
        // after this.
        version.head.reset();
        QVERIFY(m_menu->actions().isEmpty());
        QVERIFY(m_panel->findChildren<QToolButton *>().isEmpty());
        QCOMPARE(TPresentationCmdTerminal::panelTag(m_panel.get()), 4);
    }

    // A button named like another one after an earlier button went: each
    // presentation removes its own.
    void eachPresentationRemovesItsOwnButton()
    {
        LangReader language(languageFile, 0);
        auto a = std::make_unique<Preset>("action_cmd_version", "V", &m_images, -1, 0);
        Preset b("action_cmd_reset", "RS", &m_images, -1, 0);
        QVERIFY(a->present(nullptr, m_panel.get()));
        QVERIFY(b.present(nullptr, m_panel.get()));
        // One button is left, named SpeedButton1. The next one is numbered after the buttons
        // present and gets that name a second time.
        a.reset();
        auto c = std::make_unique<Preset>("action_cmd_version", "V", &m_images, -1, 0);
        QVERIFY(c->present(nullptr, m_panel.get()));
        QCOMPARE(c->presentation->speedButtonName(), b.presentation->speedButtonName());
        // A removal by name could hit the wrong one of the two. The text "Reset" of the remaining
        // button proves that it is b's.
        c.reset();
        const auto left = m_panel->findChildren<QToolButton *>();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0]->text(), QStringLiteral("Reset"));
    }

    void cleanup()
    {
        m_menu.reset();
        m_panel.reset();
    }

private:
    QTemporaryDir m_state;
    // Presets are given a pointer to this list, so it is a member and outlives them.
    gui::ImageList m_images{16};
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QWidget> m_panel;
};

QTEST_MAIN(PresentationTest)
#include "PresentationTest.moc"
