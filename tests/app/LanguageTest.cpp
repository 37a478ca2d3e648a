// The application language: which file start-up loads, the switch, a broken
// file, no file at all, and every window in every language.
#include "AppTestEnvironment.h"
#include "KelMessageBox.h"
#include "LangReader.h"
#include "MainLanguage.h"
#include "MessageBoxAnswerer.h"
#include "TAboutBox.h"
#include "TDisplayModeForm.h"
#include "TPleaseWaitForm.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <tuple>

namespace {

// Joins the names of all checked language actions. Exactly one checked gives a single name; two
// would give a joined string and none an empty one, so comparing with one name also proves that
// the others are off.
QString checkedLanguage(TQuilbyMainForm &window)
{
    QString checked;
    // These are the action names as the program has them, with LanguageFrance for French. The menu
    // has separate items, such as MainMenuLanguageENG, which are not looked at here.
    for (const char *name : {"LanguageGerman", "LanguageEnglish", "LanguageFrance"})
        if (window.action(name)->isChecked())
            checked += QString::fromLatin1(name);
    return checked;
}

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void startUpChoosesTheFile_data()
    {
        // Needed beside the value because a setting that is absent and one that holds an empty
        // string are two different starts.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("projectMenu");
        // The German file comes first by name.
        QTest::newRow("no value") << false << ""
                                  << ".\\language\\qct_language_de.cfg"
                                  << "LanguageGerman"
                                  << "&Projekt";
        // An empty setting is treated like an absent one, and the German path is then written over
        // it.
        QTest::newRow("empty value") << true << ""
                                     << ".\\language\\qct_language_de.cfg"
                                     << "LanguageGerman"
                                     << "&Projekt";
        // A stored path whose file exists wins over the default by name and is left as it was.
        QTest::newRow("stored English kept") << true << ".\\language\\qct_language_eng.cfg"
                                             << ".\\language\\qct_language_eng.cfg"
                                             << "LanguageEnglish"
                                             << "&Project";
        QTest::newRow("stored French kept") << true << ".\\language\\qct_language_fr.cfg"
                                            << ".\\language\\qct_language_fr.cfg"
                                            << "LanguageFrance"
                                            << "&Projet";
        // No Italian file is there, so start-up falls back to German and replaces the stored path.
        QTest::newRow("stored file gone") << true << ".\\language\\qct_language_it.cfg"
                                          << ".\\language\\qct_language_de.cfg"
                                          << "LanguageGerman"
                                          << "&Projekt";
        // A path outside the language folder is not used; the result is the same as for a file
        // that is gone.
        QTest::newRow("stored path leaves the folder") << true << "..\\..\\etc\\passwd"
                                                       << ".\\language\\qct_language_de.cfg"
                                                       << "LanguageGerman"
                                                       << "&Projekt";
    }
    // Runs once per row above. It looks at the stored setting, the checked action and a translated
    // menu title, because each of them could be right while the others still show another
    // language.
    void startUpChoosesTheFile()
    {
        QFETCH(bool, stored);
        QFETCH(QString, value);
        AppTestEnvironment env;
        // Must happen before startWindow, since the language is chosen while the window starts.
        if (stored)
            env.setSetting("Language", "Language", value);
        auto window = env.startWindow();
        QFETCH(QString, loaded);
        // Start-up writes back the file it really loaded, so the fallback rows find the German
        // path here and not the value they stored.
        QCOMPARE(env.setting("Language", "Language"), loaded);
        QFETCH(QString, checked);
        QCOMPARE(checkedLanguage(*window), checked);
        QFETCH(QString, projectMenu);
        // The title comes from the loaded texts, so it shows that the file was read and not just
        // selected.
        QCOMPARE(window->findChild<QMenu *>("MainMenuProject")->title(), projectMenu);
        // No project is open, which leaves the brackets of the caption with blanks alone.
        QCOMPARE(window->windowTitle(), QStringLiteral("Tarnel Configuration Tool [  ] "));
    }

    // Asks the path function directly, with no window. The mark in the file name decides, and an
    // unknown one such as xx falls back to German.
    void aPathWithoutLanguageMarkChecksGerman()
    {
        QCOMPARE(MainLanguage::languageOfPath(".\\language\\qct_language_xx.cfg"),
                 MainLanguage::Language::German);
        QCOMPARE(MainLanguage::languageOfPath(".\\language\\qct_language_eng.cfg"),
                 MainLanguage::Language::English);
        QCOMPARE(MainLanguage::languageOfPath(".\\language\\qct_language_fr.cfg"),
                 MainLanguage::Language::French);
    }

    // The title passed to the environment selects the edition. Zirn keeps its language files under
    // the prefix zct, the other two under qct.
    void switchingRelabelsAndIsStored_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Tarnel") << "Tarnel Configuration Tool"
                                << ".\\language\\qct_language_eng.cfg";
        QTest::newRow("Quilby") << "Quilby Configuration Tool"
                                << ".\\language\\qct_language_eng.cfg";
        QTest::newRow("Zirn") << "Zirn Configuration Tool"
                              << ".\\language\\zct_language_eng.cfg";
    }
    // Switches twice, first to English by the menu item and then to French by the other action, so
    // both ways of switching are used.
    void switchingRelabelsAndIsStored()
    {
        QFETCH(QString, title);
        AppTestEnvironment env(title.toStdString());
        auto window = env.startWindow();
        // The menu item is triggered, yet LanguageEnglish has to be the checked action afterwards:
        // the two must stay in step.
        window->action("MainMenuLanguageENG")->trigger();
        QFETCH(QString, stored);
        QCOMPARE(env.setting("Language", "Language"), stored);
        QCOMPARE(checkedLanguage(*window), QStringLiteral("LanguageEnglish"));
        QCOMPARE(window->action("Exit")->text(), QStringLiteral("E&xit"));
        // Exit exists twice, as an action of its own and as a menu item, and a switch must relabel
        // both.
        QCOMPARE(window->action("MainMenuProjectExit")->text(), QStringLiteral("E&xit"));
        QCOMPARE(window->action("Exit")->toolTip(), QStringLiteral("End the program"));
        // The Modbus item only in the Tarnel edition, the Zirn help items only in the Zirn one.
        window->action("LanguageFrance")->trigger();
        // Both sides are truth values. The text must match in the Tarnel row and must differ in
        // the Quilby and Zirn rows, so an item labelled in the wrong edition fails too.
        QCOMPARE(window->action("MainMenuHelpModbusRTUDescription")->text() == "Description Modbus RTU",
                 title == "Tarnel Configuration Tool");
        // The same comparison for Zirn, where the French text must appear, while the other two
        // editions must show something else.
        QCOMPARE(window->action("DeviceStartupTips")->text() == "Conseils de mise en service",
                 title == "Zirn Configuration Tool");
    }

    // Qt's own buttons speak the window's language, switched with it.
    void qtsOwnButtonsFollowTheLanguage()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        // German stands first and last: the first pass triggers the language already in use, the
        // last one proves that the buttons can change back after others were loaded.
        for (const auto &[language, yes, no] : {std::tuple{"LanguageGerman", "&Ja", "&Nein"},
                                                {"LanguageFrance", "&Oui", "&Non"},
                                                {"LanguageEnglish", "&Yes", "&No"},
                                                {"LanguageGerman", "&Ja", "&Nein"}}) {
            // Each pass switches the same running window, so leftovers of the previous language
            // would show in the next box.
            window->action(language)->trigger();
            QStringList buttons;
            // Set up before the box is opened, because the call that opens it waits for an answer.
            // The click on No closes the box and lets the loop go on.
            whenModalShown<QMessageBox>([&buttons](QMessageBox *box) {
                buttons << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
                box->button(QMessageBox::No)->click();
            });
            gui::messageBox(window.get(), std::string("?"), std::string("?"), 36);
            // The extra parentheses keep the comma of the braces from being read as another macro
            // argument. If no box appears, the list is empty and the comparison fails.
            QCOMPARE(buttons, (QStringList{yes, no}));
        }
    }

    // A switch to an unreadable file must change nothing: checked action, stored path, menu text
    // and the loaded reader all stay German, and the user sees no message.
    void aBrokenFileKeepsThePreviousLanguage()
    {
        AppTestEnvironment env;
        // The test works on a data folder of its own because it overwrites a language file in it.
        // With true the folder has the language files, with false, as in the next test, it has
        // none.
        const QString data = env.useOwnDataFolder(true);
        QFile broken(data + "/language/qct_language_eng.cfg");
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a container");
        // Closing writes the bytes to disk before the program reads the file.
        broken.close();
        auto window = env.startWindow();
        MessageBoxAnswerer answerer;
        // The start itself is in German and succeeds; the broken file is first met by this switch.
        window->action("LanguageEnglish")->trigger();
        QCOMPARE(checkedLanguage(*window), QStringLiteral("LanguageGerman"));
        QCOMPARE(env.setting("Language", "Language"), QStringLiteral(".\\language\\qct_language_de.cfg"));
        // A failed load must not leave the program without a reader, since later texts are still
        // looked up in it.
        QVERIFY(KelSingleInstance<LangReader>::instanceExists());
        QCOMPARE(window->findChild<QMenu *>("MainMenuProject")->title(), QStringLiteral("&Projekt"));
        QVERIFY(answerer.seen().isEmpty());
    }

    // With no file to fall back to, the program reports the error and asks to end, but start-up
    // still returns a window that can be examined.
    void noLanguageFileEndsTheProgram()
    {
        AppTestEnvironment env;
        env.useOwnDataFolder(false);
        // Has to exist before startWindow, because the box appears during start-up and would
        // otherwise wait for a click.
        MessageBoxAnswerer answerer;
        auto window = env.startWindow();
        // Checked first, so that the entries read below are there.
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].text, QStringLiteral("Can not open language file"));
        QCOMPARE(answerer.seen()[0].caption, QStringLiteral("ERROR"));
        QCOMPARE(answerer.seen()[0].icon, QMessageBox::Critical);
        QVERIFY(window->terminationRequested());
        // Just being non-zero is asked for, not a certain code.
        QVERIFY(window->exitCode() != 0);
        // The rest of the start-up ran, with every text its key.
        QCOMPARE(env.setting("Language", "Language"), QString());
        // This setting is written later in the start-up, so its presence shows that the missing
        // file did not cut the start short.
        QVERIFY(env.hasSetting("Project", "ApplicationToolsTerminal"));
    }

    void everyWindowInEveryLanguageShowsTexts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("German") << "MainMenuLanguageDE";
        QTest::newRow("English") << "MainMenuLanguageENG";
        QTest::newRow("French") << "MainMenuLanguageFRC";
    }
    // A text that is missing in a language shows up as its key. The test therefore opens one
    // window after another and looks for keys, not for particular translations.
    void everyWindowInEveryLanguageShowsTexts()
    {
        QFETCH(QString, item);
        AppTestEnvironment env;
        auto window = env.startWindow();
        window->action(item.toLatin1().constData())->trigger();

        // The main window: every caption and hint of the table.
        for (const MainLanguage::Row &row : window->language().captionTable()) {
            const QString key = QString::fromStdString(row.key);
            // One text may label several actions, so the row holds a list of names.
            for (const std::string &name : row.captionOf) {
                QAction *a = window->action(name.c_str());
                QVERIFY2(a, name.c_str());
                // Catches an empty caption as well as an untranslated one. The hints below are
                // only compared with the key, so an empty hint is accepted there.
                QVERIFY2(!a->text().isEmpty() && a->text() != key, name.c_str());
            }
            for (const std::string &name : row.hintOf)
                QVERIFY2(window->action(name.c_str())->toolTip() != key, name.c_str());
        }
        QVERIFY(!window->windowTitle().contains("application_name"));

        // The please-wait window.
        window->DisplayPleaseWaitExecute();
        TPleaseWaitForm *wait = window->pleaseWaitForm();
        QVERIFY(wait);
        for (const QString &text : {wait->windowTitle(), wait->mainInfo(), wait->subInfo()})
            QVERIFY2(!text.contains("PLEASE_WAIT") && !text.contains("loading_program") &&
                         !text.contains("just_a_moment"),
                     qPrintable(text));
        // Closed again so that it is gone before the modal windows below are opened.
        window->ClosePleaseWaitExecute();

        // The tool-bar dialog.
        QStringList dialogTexts;
        // The texts are collected while the dialog is up, because it is read from inside the call
        // that shows it. Cancel then closes it without applying anything.
        whenModalShown<TDisplayModeForm>([&](TDisplayModeForm *dialog) {
            dialogTexts << dialog->windowTitle() << dialog->LargeToolbarButtonsCheckBox->text()
                        << dialog->FlatToolbarButtonsCheckBox->text() << dialog->ButtonOK->text()
                        << dialog->ButtonCancel->text() << dialog->ButtonHelp->text();
            dialog->ButtonCancel->click();
        });
        window->action("MainMenuOptionsToolbar")->trigger();
        // Without this check a dialog that never opened would leave the list empty, and the loop
        // below would pass with nothing to compare.
        QCOMPARE(dialogTexts.size(), 6);
        for (const QString &text : dialogTexts)
            QVERIFY2(!text.contains("options_toolbar") && text != "ok" && text != "cancel" && text != "help",
                     qPrintable(text));

        // The about box: its link comes from the language file.
        QString link;
        // Copied into a local string, as the box is closed before the comparison. The link must be
        // the same in all three languages.
        whenModalShown<TAboutBox>([&](TAboutBox *box) {
            link = box->linkText();
            box->close();
        });
        window->action("Info")->trigger();
        QCOMPARE(link, QStringLiteral("https://www.varnholt.example"));

        // The message boxes of the notifications.
        window->SetButtonsProjectChangedExecute();
        // The changed project makes Exit ask first. Cancel answers that question, so the window
        // stays open while the recorded box is examined.
        MessageBoxAnswerer cancel({QMessageBox::Cancel});
        window->action("Exit")->trigger();
        QCOMPARE(cancel.seen().size(), 1);
        QVERIFY(!cancel.seen()[0].text.contains("warning.file_not_saved"));
        // The caption must be filled and must not be the bare key.
        QVERIFY(!cancel.seen()[0].caption.isEmpty() && cancel.seen()[0].caption != "message");
    }
};

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
