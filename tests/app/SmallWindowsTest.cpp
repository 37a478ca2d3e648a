// The about box (and splash), the please-wait window.
#include "AppTestEnvironment.h"
#include "MessageBoxAnswerer.h"
#include "StatusPanelBar.h"
#include "TAboutBox.h"
#include "TPleaseWaitForm.h"
#include "TQuilbyAppNewForm.h"
#include "TQuilbyMainForm.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Splash and about box are the same class, TAboutBox. The window's aboutBox() gives the splash
// while a phase is running and null otherwise, also after the modal box was closed.
class SmallWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void theSplashShowsThePhases()
    {
        AppTestEnvironment env;
        auto window = env.makeWindow();
        QStringList shown;
        bool disabledWithBar = true;
        // The splash is gone again when show() returns, so it is inspected from within the signal,
        // once per phase. The lambda collects into locals, which are compared afterwards.
        connect(window.get(), &TQuilbyMainForm::splashTextShown, this, [&](const QString &text) {
            TAboutBox *splash = window->aboutBox();
            QVERIFY(splash);
            shown << splash->statusBar()->panelText(0);
            QCOMPARE(text, splash->statusBar()->panelText(0));
            // Combined with &&, so one phase with an enabled splash or a hidden bar keeps the flag
            // false to the end.
            disabledWithBar = disabledWithBar && !splash->isEnabled() && splash->statusBar()->isVisible() &&
                              splash->isVisible();
        });
        // Start-up runs inside show(), so all five texts have been collected when it returns.
        window->show();
        QCOMPARE(shown,
                 QStringList({"Initializing system", "Loading stored settings",
                              "Loading application language file",
                              "Init the application with the current language", "Loading last project"}));
        QVERIFY(disabledWithBar);
        QVERIFY(!window->aboutBox());
        // The connection stays in place and collects the texts of the shutdown next, so the list
        // has to be empty first.
        shown.clear();
        window->action("Exit")->trigger();
        QCOMPARE(shown, QStringList({"Shutting down . . . .", "Shutting down . . . . . .",
                                     "Shutting down . . . . . . . ."}));
    }

    // The title is the input of a row, the other columns are what the box must show for it. A
    // title that is not known gives version zero and no background.
    void theAboutBoxShowsTheEdition_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("background");
        QTest::newRow("Tarnel") << "Tarnel Configuration Tool"
                                << "V 01.20.00" << true;
        QTest::newRow("Quilby") << "Quilby Configuration Tool"
                                << "T 04.06.03" << true;
        QTest::newRow("Zirn") << "Zirn Configuration Tool"
                              << "V 02.04.01" << true;
        QTest::newRow("Gimsa") << "Gimsa90 Configuration Tool"
                               << "V 01.00.00" << false;
        QTest::newRow("unknown") << "Other Tool"
                                 << "V 00.00.00" << false;
    }
    void theAboutBoxShowsTheEdition()
    {
        QFETCH(QString, title);
        QFETCH(QString, version);
        QFETCH(bool, background);
        // The box takes no edition as an argument, so the environment with the title has to be set
        // up before it is built.
        AppTestEnvironment env(title.toStdString());
        TAboutBox box;
        QCOMPARE(box.versionText(), version);
        QCOMPARE(box.background() != nullptr, background);
        // Compares two truth values, so it also fails when another edition shows that link. The
        // search respects case, and the link has the name in small letters.
        QCOMPARE(box.linkText().contains("gimsa"), title.startsWith("Gimsa"));
    }

    // Controls are found by their component names; a screen reader reads
    // the captions the user sees.
    void accessibleNamesAreTheCaptions()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        TQuilbyAppNewForm dialog(window.get());
        dialog.show();
        // Both pointers are cast to the base class because the list needs a single type.
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(dialog.ButtonOK),
                                        static_cast<QAbstractButton *>(dialog.ButtonCancel)}) {
            QVERIFY(!button->objectName().isEmpty());
            QCOMPARE(dialog.findChild<QAbstractButton *>(button->objectName()), button);
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(button);
            QVERIFY(read);
            // A caption can hold an ampersand that marks the shortcut key, "&OK" for instance. It
            // is not read out, so it is removed before comparing.
            QCOMPARE(read->text(QAccessible::Name), QString(button->text()).remove(QLatin1Char('&')));
            QVERIFY(read->text(QAccessible::Name) != button->objectName());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(window.get())->text(QAccessible::Name),
                 window->windowTitle());
    }

    void theAboutCommandShowsItModally()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        QSize size;
        bool barHidden = false;
        QString version;
        // Set up before the command is triggered, since trigger() does not return while the modal
        // box is open. The values are copied out because the box is closed in here.
        whenModalShown<TAboutBox>([&](TAboutBox *box) {
            size = box->size();
            barHidden = box->statusBar()->isHidden();
            version = box->versionText();
            box->close();
        });
        window->action("MainMenuHelpAbout")->trigger();
        QCOMPARE(size, QSize(802, 452));
        QVERIFY(barHidden);
        QCOMPARE(version, QStringLiteral("V 01.20.00"));
        // The modal box is not held as the window's splash, so this is still null.
        QVERIFY(!window->aboutBox());
    }

    void theLinkOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://www.varnholt.example" << true;
        QTest::newRow("http") << "http://www.varnholt.example/service" << true;
        QTest::newRow("a program") << "/usr/bin/xterm" << false;
        QTest::newRow("file") << "file:///bin/sh" << false;
        QTest::newRow("other scheme") << "javascript:alert(1)" << false;
        // The scheme alone would pass, but three slashes leave the host empty. The check has to
        // look at both.
        QTest::newRow("no host") << "https:///etc/passwd" << false;
    }
    void theLinkOpensOnlyWebAddresses()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        AppTestEnvironment env;
        QList<QUrl> urls;
        // Replaces the opener, so that no browser starts and the accepted addresses can be
        // counted.
        TAboutBox::setUrlOpener([&](const QUrl &url) {
            urls << url;
            return true;
        });
        TAboutBox box;
        // The click handler reads the address from the button's caption, which is why the test
        // writes it there.
        box.findChild<QPushButton *>("InternetLink")->setText(link);
        box.InternetLinkClick();
        // Taken out before the comparison, which returns from the test when it fails. The static
        // opener would then keep a reference to the dead list.
        TAboutBox::setUrlOpener(nullptr);
        QCOMPARE(urls.size(), opened ? 1 : 0);
    }

    void thePleaseWaitWindowClosesWhenDeactivated()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        window->DisplayPleaseWaitExecute();
        TPleaseWaitForm *wait = window->pleaseWaitForm();
        QVERIFY(wait && wait->isVisible());
        QCOMPARE(wait->windowTitle(), QStringLiteral("Bitte warten"));
        QEvent deactivate(QEvent::WindowDeactivate);
        // Sent by hand, so the result does not depend on how the platform changes the active
        // window.
        QApplication::sendEvent(wait, &deactivate);
        // Deactivation hides the window but does not delete it, so the pointer read above is still
        // valid here.
        QVERIFY(!wait->isVisible());
        // It still exists until it is closed; closing twice does nothing more.
        QVERIFY(window->pleaseWaitForm());
        window->ClosePleaseWaitExecute();
        QVERIFY(!window->pleaseWaitForm());
        window->ClosePleaseWaitExecute();
        QVERIFY(!window->pleaseWaitForm());
    }

    void withoutALanguageThePleaseWaitWindowFails()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        window->DeleteLanguageExecute();
        // Has to be there before the call, which reports its failure in a modal box. No half-built
        // window may stay behind.
        MessageBoxAnswerer answerer;
        window->DisplayPleaseWaitExecute();
        QVERIFY(!window->pleaseWaitForm());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].caption, QStringLiteral("Exception"));
        QCOMPARE(answerer.seen()[0].icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(SmallWindowsTest)
#include "SmallWindowsTest.moc"
