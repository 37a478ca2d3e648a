// The display options: reading the three keys with their defaults, the
// read failure of a value of another type, writing back on OK only what
// exists, the preview, and the font and colour dialogs driven as a user would.
#include "KelRegistry.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationQuilby.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TTerminalOptionsForm.h"
#include "TerminalHost.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Ends in a slash so that a file name can be appended directly, as in languageDir +
// "language_eng.txt".
const std::string languageDir = std::string(KEL_FIXTURE_DIR) + "/../../app/language/";

// Fills the fields that InitExecute works from, so it has to run first. The two arrow captions
// become the default "Info" of their keys, and ReceiveDefaultColor becomes the default "FontColor"
// of the receive key: 0x0000FF is stored as "255". Colours here keep red in the lowest byte, so
// this one is red.
void configure(TTerminalOptionsForm &options)
{
    options.TransmitKey = TerminalHost::transmitKey();
    options.ReceiveKey = TerminalHost::receiveKey();
    options.TerminalKey = TerminalHost::terminalKey();
    options.TransmitArrowCaption = "PC  ->";
    options.ReceiveArrowCaption = "Tarnel ->";
    options.ReceiveDefaultColor = 0x0000FF;
}

// One registry key with the name and value pairs expected under it. An expected value of
// "<missing>" asks for the value to be absent, since that is what stored() answers then.
struct Values {
    std::string key;
    std::vector<std::pair<std::string, std::string>> values;
};

// Reads back what the form left in the settings, past the form itself. A key that does not open
// and a value that does not exist both give "<missing>", so absence can be compared like a text,
// while a value stored as an empty text stays distinct from it.
std::string stored(const std::string &key, const std::string &name)
{
    KelRegistry registry;
    if (!registry.openKey(key, false) || !registry.valueExists(name))
        return "<missing>";
    return registry.readString(name);
}

// Writes every value as text, numbers too: the form reads "7" or "65535" back as a number. That is
// also how a test plants a value of the wrong type, by storing a word where a number is expected.
void store(const std::string &key, const std::string &name, const std::string &value)
{
    KelRegistry registry;
    registry.openKey(key, true);
    registry.writeString(name, value);
}

// Searches all descendants, not just direct children, by object name. The name and T must both
// match a widget of the form: with no match the result is null, and the tests use it without
// checking.
template <typename T> T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// Each test builds its own TerminalHost before the form that reads the settings. The defaults
// expected below depend on the keys being empty at that point.
class TerminalOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // InitExecute does more than fall back to defaults in memory: it also writes them to the keys.
    // The test therefore checks both sides, the stored texts and the form's getters.
    void emptySettingsGetEveryDefault()
    {
        TerminalHost host;
        TTerminalOptionsForm options;
        configure(options);
        options.InitExecute();
        // The receive key holds its size under "Fontize", and no "FontSize" may appear beside it.
        // "BackgroungColor" is likewise spelled as it is stored; correcting either name would lose
        // the values users already have. Colours are stored as signed 32-bit numbers, so
        // 0xFF000005 is expected as "-16777211".
        const Values expected[] = {
            {TerminalHost::transmitKey(),
             {{"Visible", "1"}, {"Info", "PC  ->"}, {"DataFormat", "0"}, {"FontName", "Terminal"}, {"FontSize", "18"},
              {"FontColor", "0"}, {"FontStyle", "0"}}},
            {TerminalHost::receiveKey(),
             {{"Visible", "1"}, {"Info", "Tarnel ->"}, {"DataFormat", "0"}, {"FontName", "Terminal"}, {"Fontize", "18"},
              {"FontColor", "255"}, {"FontStyle", "0"}, {"FontSize", "<missing>"}}},
            {TerminalHost::terminalKey(),
             {{"WordWrap", "0"}, {"DisplayLineNumber", "0"}, {"DisplayDate", "0"}, {"DisplayTime", "0"},
              {"BackgroungColor", std::to_string(static_cast<std::int32_t>(0xFF000005))}}},
        };
        for (const Values &key : expected)
            for (const auto &[name, value] : key.values)
                QCOMPARE(stored(key.key, name), value);
        QVERIFY(options.transmitVisible());
        QCOMPARE(options.transmitInfo(), std::string("PC  ->"));
        QCOMPARE(options.receiveInfo(), std::string("Tarnel ->"));
        QCOMPARE(options.transmitFont().name, QStringLiteral("Terminal"));
        QCOMPARE(options.receiveFont().color, 0x0000FFu);
        // The getter gives the unsigned form of the colour that is stored as a negative number.
        QCOMPARE(options.monitorColor(), 0xFF000005u);
        QVERIFY(!options.monitorWordWrap());
    }

    // Qt Test finds this function by the test's name with "_data" added and runs the test once for
    // each row, so the two names have to change together.
    void theReceivedLineMarkOfAnotherDeviceIsThisDevicesOwn_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("shown");
        // A null QString stands for a value that was never stored. It differs from the "" of the
        // last row, which is stored as an empty text.
        QTest::newRow("none yet") << QString() << "Dremo ->";
        QTest::newRow("a Tarnel's") << "Tarnel ->" << "Dremo ->";
        QTest::newRow("a Hubbo's") << "Hubbo ->" << "Dremo ->";
        QTest::newRow("its own") << "Dremo ->" << "Dremo ->";
        // Only the exact mark of another device is replaced. This one lacks the dash of "Tarnel
        // ->", so it counts as the user's own text and stays.
        QTest::newRow("the user's") << "Tarnel >" << "Tarnel >";
        QTest::newRow("the user's, empty") << "" << "";
    }
    void theReceivedLineMarkOfAnotherDeviceIsThisDevicesOwn()
    {
        QFETCH(QString, before);
        QFETCH(QString, shown);
        TerminalHost host;
        // isNull, not isEmpty: the row with the empty text must still be stored, or it would turn
        // into the row with no value and get the default.
        if (!before.isNull())
            store(TerminalHost::receiveKey(), "Info", before.toStdString());
        TTerminalOptionsForm options;
        configure(options);
        // Replaces the caption set by configure and has to come before InitExecute, which compares
        // the stored mark and picks the default.
        options.ReceiveArrowCaption = "Dremo ->";
        options.InitExecute();
        QCOMPARE(QString::fromStdString(options.receiveInfo()), shown);
        // The key keeps what it held until the user saves the dialog.
        QCOMPARE(QString::fromStdString(stored(TerminalHost::receiveKey(), "Info")),
                 before.isNull() ? QStringLiteral("Dremo ->") : before);
    }

    // The three keys are read independently. The transmit key has odd but readable values, the
    // receive key has one that cannot be read, and the terminal key must still be read in full
    // after that failure.
    void storedValuesAndTheirFailures()
    {
        TerminalHost host;
        store(TerminalHost::transmitKey(), "Visible", "0");
        store(TerminalHost::transmitKey(), "Info", "me>");
        // No data format has this number. The form falls back to 0, but reading leaves the "7" in
        // the key.
        store(TerminalHost::transmitKey(), "DataFormat", "7");
        // 4096 + 16, two style bits at once: the form reads them as italic and strike-out, and OK
        // writes the same number back.
        store(TerminalHost::transmitKey(), "FontStyle", "4112"); // 0x1010
        // A value of another type stops its own key there.
        store(TerminalHost::receiveKey(), "Visible", "0");
        store(TerminalHost::receiveKey(), "DataFormat", "2");
        store(TerminalHost::receiveKey(), "Info", "dev>");
        store(TerminalHost::receiveKey(), "FontName", "Courier");
        // Not a number, so reading this key ends here. What comes before it (Visible, Info,
        // DataFormat, FontName) has been taken over; what follows gets neither read nor created
        // with a default, which is why "FontColor" stays missing.
        store(TerminalHost::receiveKey(), "Fontize", "big");
        // A decoy under the correctly spelled name: the size must stay 8 and not become 30.
        store(TerminalHost::receiveKey(), "FontSize", "30");
        store(TerminalHost::terminalKey(), "DisplayTime", "1");
        // 65535 is 0x00FFFF, the colour expected from the getter below.
        store(TerminalHost::terminalKey(), "BackgroungColor", "65535");
        TTerminalOptionsForm options;
        configure(options);
        options.InitExecute();
        QVERIFY(!options.transmitVisible());
        QCOMPARE(options.transmitInfo(), std::string("me>"));
        QCOMPARE(options.transmitDataFormat(), 0);
        QCOMPARE(stored(TerminalHost::transmitKey(), "DataFormat"), std::string("7"));
        QCOMPARE(options.transmitFont().style, terminallook::styleItalic | terminallook::styleStrikeOut);
        QVERIFY(!options.receiveVisible());
        QCOMPARE(options.receiveInfo(), std::string("dev>"));
        QCOMPARE(options.receiveDataFormat(), 2);
        QCOMPARE(options.receiveFont().name, QStringLiteral("Courier"));
        QCOMPARE(options.receiveFont().size, 8); // stopped at "Fontize": the size as it was
        QCOMPARE(stored(TerminalHost::receiveKey(), "FontColor"), std::string("<missing>"));
        QVERIFY(options.displayTime());
        QCOMPARE(options.monitorColor(), 0x00FFFFu);

        // OK writes only values that exist: the read failure created nothing.
        auto *time = child<QCheckBox>(&options, "TerminalDisplayTime");
        time->setChecked(false);
        // Moves the transmit format from the fallback 0 to 1, so that OK replaces the unusable
        // "7".
        child<QRadioButton>(&options, "TransmitDataFormat1")->setChecked(true);
        options.SetRegistryOptionsExecute();
        QCOMPARE(stored(TerminalHost::terminalKey(), "DisplayTime"), std::string("0"));
        QCOMPARE(stored(TerminalHost::transmitKey(), "DataFormat"), std::string("1"));
        QCOMPARE(stored(TerminalHost::receiveKey(), "FontColor"), std::string("<missing>"));
        QCOMPARE(stored(TerminalHost::transmitKey(), "FontStyle"), std::string("4112"));
    }

    // The preview follows each click and each edit at once, without OK. With both directions
    // hidden it is empty.
    void previewForEachVisibility()
    {
        TerminalHost host;
        terminallook::setLocale(QLocale::c());
        TTerminalOptionsForm options;
        configure(options);
        options.InitExecute();
        options.show();
        QCOMPARE(options.monitor()->toPlainText(), QStringLiteral("PC  ->V\nTarnel ->Device X V 01.00  01.01.2003"));
        child<QCheckBox>(&options, "TransmitVisible")->click();
        QCOMPARE(options.monitor()->toPlainText(), QStringLiteral("Tarnel ->Device X V 01.00  01.01.2003"));
        child<QCheckBox>(&options, "ReceiveVisible")->click();
        QCOMPARE(options.monitor()->toPlainText(), QString());
        child<QCheckBox>(&options, "TransmitVisible")->click();
        child<QCheckBox>(&options, "TerminalDisplayLineNumber")->click();
        child<QRadioButton>(&options, "TransmitDataFormat1")->click();
        // Format 1 shows each byte in hex with a space after it: "V" is 0x56, hence "56 ". The
        // leading 0 is the line number, which the preview counts from 0.
        QCOMPARE(options.monitor()->toPlainText(), QStringLiteral("0   PC  ->56 "));
        child<QLineEdit>(&options, "TransmitInfo")->setText(QStringLiteral(">"));
        QCOMPARE(options.monitor()->toPlainText(), QStringLiteral("0   >56 "));
    }

    void okAppliesToNewLinesCancelKeepsEverything()
    {
        LangReader language{languageDir + "language_eng.txt", 0};
        NotificationQuilby notification;
        TerminalHost host;
        host.show();
        TTerminalManager manager;
        host.dock(manager);
        manager.ActivateTabSheet();
        // Waits until the form exists and has been painted for the first time; the line is posted
        // only then.
        QTRY_VERIFY(TerminalForm && !TerminalForm->FirstPaint);
        NotificationBase::post(true, NotificationMsgBase::KindSentTraffic, 0, "V");
        // Posted traffic reaches the monitor through the event loop, so the count has to be waited
        // for.
        QTRY_COMPARE(TerminalForm->monitorLineCount(), 1);

        QAction *optionsAction = manager.actionList()->findChild<QAction *>("TerminalActionOptions");
        // Registered before the trigger, because the trigger returns only once the modal dialog is
        // closed. The same order holds for every dialog driven here.
        whenModalShown<TTerminalOptionsForm>([](TTerminalOptionsForm *options) {
            child<QCheckBox>(options, "TerminalDisplayLineNumber")->click();
            options->reject();
        });
        optionsAction->trigger();
        QVERIFY(!TerminalForm->ShowLineNumber);
        QCOMPARE(stored(TerminalHost::terminalKey(), "DisplayLineNumber"), std::string("0"));

        whenModalShown<TTerminalOptionsForm>([](TTerminalOptionsForm *options) {
            // One click switches the number on only if the cancelled dialog left it off. Had the
            // first click been kept, this one would switch it off again and the checks below would
            // fail.
            child<QCheckBox>(options, "TerminalDisplayLineNumber")->click();
            child<QCheckBox>(options, "TerminalWordWrap")->click();
            child<QRadioButton>(options, "TransmitDataFormat2")->click();
            child<QPushButton>(options, "ButtonOK")->click();
        });
        optionsAction->trigger();
        QVERIFY(TerminalForm->ShowLineNumber);
        QCOMPARE(stored(TerminalHost::terminalKey(), "DisplayLineNumber"), std::string("1"));
        QCOMPARE(TerminalForm->TerminalRichEdit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        NotificationBase::post(true, NotificationMsgBase::KindSentTraffic, 0, "V");
        QTRY_COMPARE(TerminalForm->monitorLineCount(), 2);
        // The first line keeps the look it had when it arrived. Only the second has the number and
        // format 2, which shows bytes in decimal: "V" is 86.
        QCOMPARE(TerminalForm->TerminalRichEdit->toPlainText(), QStringLiteral("PC  ->V\n2   PC  ->86 "));
    }

    void fontAndColourDialogsAsAUserDrivesThem()
    {
        TerminalHost host;
        TTerminalOptionsForm options;
        configure(options);
        options.InitExecute();
        options.show();
        // The colour dialog opens after the font dialog is accepted, within the same button click.
        // Its handler is therefore registered inside this one, before accept.
        whenModalShown<QFontDialog>([](QFontDialog *dialog) {
            QFont font(QStringLiteral("DejaVu Sans"), 12);
            font.setBold(true);
            dialog->setCurrentFont(font);
            whenModalShown<QColorDialog>([](QColorDialog *colors) {
                colors->setCurrentColor(QColor(0x11, 0x22, 0x33));
                colors->accept();
            });
            dialog->accept();
        });
        child<QPushButton>(&options, "TransmitFontButton")->click();
        QCOMPARE(options.transmitFont().name, QStringLiteral("DejaVu Sans"));
        QCOMPARE(options.transmitFont().size, 12);
        QCOMPARE(options.transmitFont().style, terminallook::styleBold);
        // Red is the lowest byte: QColor(0x11, 0x22, 0x33) becomes 0x332211. The background below
        // turns from 0x80, 0x90, 0xA0 into 0xA09080 in the same way.
        QCOMPARE(options.transmitFont().color, 0x332211u);

        whenModalShown<QColorDialog>([](QColorDialog *colors) {
            colors->setCurrentColor(QColor(0x80, 0x90, 0xA0));
            colors->accept();
        });
        child<QPushButton>(&options, "TerminalBackgroundColor")->click();
        QCOMPARE(options.monitorColor(), 0xA09080u);
        QCOMPARE(options.monitor()->palette().color(QPalette::Base), QColor(0x80, 0x90, 0xA0));
        // These values can be written because InitExecute created them; OK adds none that are
        // missing.
        options.SetRegistryOptionsExecute();
        QCOMPARE(stored(TerminalHost::transmitKey(), "FontColor"), std::to_string(0x332211));
        QCOMPARE(stored(TerminalHost::transmitKey(), "FontStyle"), std::string("1"));
        QCOMPARE(stored(TerminalHost::terminalKey(), "BackgroungColor"), std::to_string(0xA09080));
    }

    // Every window and dialog in each language shows no key in place of a text.
    void everyLanguageHasEveryText()
    {
        for (const char *file : {"language_de.txt", "language_eng.txt", "language_fr.txt"}) {
            LangReader language{languageDir + file, 0};
            TerminalHost host;
            host.show();
            TTerminalManager manager;
            host.dock(manager);
            manager.ActivateTabSheet();
            QVERIFY(TerminalForm);
            // A text that was not found shows up as its key, recognised by an underscore or a
            // leading "error.". QFAIL leaves only this lambda: the test is marked as failed, but
            // the loops go on and report the remaining texts too.
            const auto noKey = [file](const QString &text) {
                if (text.contains(QLatin1Char('_')) || text.startsWith(QLatin1String("error.")))
                    QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(file), text)));
            };
            for (QAction *action : manager.actionList()->findChildren<QAction *>()) {
                noKey(action->text());
                noKey(action->toolTip());
            }
            noKey(host.pages->tabText(0));
            noKey(manager.mainMenuTerminal()->title());
            noKey(manager.commandMenu()->title());
            noKey(TerminalForm->windowTitle());
            for (auto *label : TerminalForm->findChildren<QLabel *>())
                noKey(label->text());
            // noKey lets an empty text pass, so this label is checked for content separately.
            QVERIFY(!TerminalForm->TerminalCommandLineLabel->text().isEmpty());
            TTerminalOptionsForm options;
            configure(options);
            options.InitExecute();
            options.show();
            noKey(options.windowTitle());
            for (auto *button : options.findChildren<QAbstractButton *>())
                noKey(button->text());
            for (auto *label : options.findChildren<QLabel *>())
                noKey(label->text());
            // Asked for directly, since no window opened here shows this text.
            for (const char *key : {"error.cannot_send_command"})
                noKey(QString::fromStdString(getLangText("EXCEPTIONS", key)));
        }
    }
};

QTEST_MAIN(TerminalOptionsTest)
#include "TerminalOptionsTest.moc"
