// The main program's notifications: kind-128 boxes by key word, the kinds a
// package posts, and callbacks from another thread.
#include "AppTestEnvironment.h"
#include "MainNotifications.h"
#include "MessageBoxAnswerer.h"
#include "NotificationBase.h"
#include "NotificationMsgQuilby.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QtTest>

#include <thread>

// Sends notifications to a started window and checks the boxes it shows and the changed marks it
// keeps. They go in by NotificationBase::post, or directly through the two callbacks a package is
// given, onDeviceToolNotification and reportDeviceToolError. On the window thread the effect is
// there when the call returns; from another thread it appears only once the event loop runs. init
// and cleanup give each test a new environment and window, so no mark carries over.
class NotificationsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<AppTestEnvironment>();
        // Has to be stored before startWindow, which reads the language; the expected box texts
        // are the English ones.
        m_env->setSetting("Language", "Language", ".\\language\\qct_language_eng.cfg");
        m_window = m_env->startWindow();
    }
    void cleanup()
    {
        // The window goes before the environment it was started in, the reverse of init.
        m_window.reset();
        m_env.reset();
    }

    void userMessagesShowBoxesByKeyWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("icons");
        // The three lists run in parallel, one entry for each expected box, in the order the boxes
        // appear.
        QTest::newRow("warning") << "warning.file_not_saved" << QStringList{"Warning"}
                                 << QStringList{"The project has been changed.\nSave the changes?"}
                                 << QList<int>{QMessageBox::Warning};
        // The title says "Error": the first line says it in a sentence, not a second time.
        QTest::newRow("error alone") << "error" << QStringList{"Error"} << QStringList{"An error occurred."}
                                     << QList<int>{QMessageBox::Critical};
        QTest::newRow("message") << "message.param_download" << QStringList{"Message"}
                                 << QStringList{"Write the parameters to the device?"}
                                 << QList<int>{QMessageBox::Information};
        // Each key word in the text brings its own box, so one message gives two. The expected
        // text of both is the message key itself.
        QTest::newRow("two key words") << "warning.error" << QStringList{"Warning", "Error"}
                                       << QStringList{"warning.error", "warning.error"}
                                       << QList<int>{QMessageBox::Warning, QMessageBox::Critical};
        QTest::newRow("no key word") << "nothing.to.say" << QStringList{} << QStringList{} << QList<int>{};
    }
    void userMessagesShowBoxesByKeyWord()
    {
        QFETCH(QString, text);
        MessageBoxAnswerer answerer;
        // post has to return true for every row, even the one without a key word that shows
        // nothing.
        QVERIFY(NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0, text.toStdString()));
        QFETCH(QStringList, captions);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, icons);
        // The count is checked first: QCOMPARE leaves the function on failure, so the loop below
        // cannot index past the recorded boxes.
        QCOMPARE(answerer.seen().size(), captions.size());
        for (int i = 0; i < captions.size(); ++i) {
            QCOMPARE(answerer.seen()[i].caption, captions[i]);
            QCOMPARE(answerer.seen()[i].text, texts[i]);
            QCOMPARE(int(answerer.seen()[i].icon), icons[i]);
        }
    }

    void otherKindsShowNoBox()
    {
        MessageBoxAnswerer answerer;
        // The text holds the key word "error", which would bring a box for a user message; the
        // kind alone keeps it silent.
        NotificationBase::post(true, NotificationMsgBase::KindParameterChanged, 0, "error.x");
        QVERIFY(answerer.seen().isEmpty());
    }

    void packageKindsSetTheButtons()
    {
        MessageBoxAnswerer answerer;
        // Calls the callback as a package would, with a message that lives only for the duration
        // of the call.
        auto post = [](std::uint32_t kind, const char *text) {
            NotificationMsgQuilby message(true, kind, 0, text);
            onDeviceToolNotification(&message);
        };
        QVERIFY(!m_window->projectChanged());
        post(NotificationMsgBase::KindParameterChanged, "communication.serial_0.baudrate");
        QVERIFY(m_window->projectChanged());
        QVERIFY(m_window->deviceConfigurationChanged());
        // A store clears the device mark but leaves the project mark: the device has the values,
        // the project file does not yet.
        post(NotificationMsgBase::KindStored, "");
        QVERIFY(m_window->projectChanged());
        QVERIFY(!m_window->deviceConfigurationChanged());
        // Edits stored after a project save reach the project's device: it is
        // changed again. A store of nothing new leaves it saved.
        m_window->SetButtonsProjectSavedExecute();
        m_window->DeviceConfigurationChangedEnabledExecute();
        post(NotificationMsgBase::KindStored, "");
        QVERIFY(m_window->projectChanged());
        m_window->SetButtonsProjectSavedExecute();
        post(NotificationMsgBase::KindStored, "");
        QVERIFY(!m_window->projectChanged());
        m_window->SetButtonsProjectSavedExecute();
        m_window->DeviceConfigurationChangedEnabledExecute();
        post(NotificationMsgBase::KindLoaded, "");
        QVERIFY(m_window->projectChanged());
        QVERIFY(!m_window->deviceConfigurationChanged());
        // A request with an unknown text is passed over silently; the list of texts below would
        // otherwise hold a second entry.
        post(NotificationMsgBase::KindRequest, "SOMETHING_ELSE");
        post(NotificationMsgBase::KindUserMessage, "error.cannot_open_prj");
        QCOMPARE(answerer.texts(), QStringList({"The project file cannot be opened."}));
        // A detail after the key follows the key's text; the key alone picks caption and icon.
        post(NotificationMsgBase::KindUserMessage, "error.cannot_load_parameter\nreceived no result");
        QCOMPARE(answerer.texts().last(),
                 QStringLiteral("The parameters cannot be read from the device.\n\nreceived no result"));
        QCOMPARE(answerer.seen().last().icon, QMessageBox::Critical);
        QCOMPARE(answerer.seen().size(), 2);
    }

    void aPackageErrorShowsTheErrorBox()
    {
        MessageBoxAnswerer answerer;
        reportDeviceToolError();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].caption, QStringLiteral("Error"));
        QCOMPARE(answerer.seen()[0].text, QStringLiteral("An error occurred."));
    }

    void aCallbackFromAReadThreadShowsItsBoxOnTheWindowThread()
    {
        MessageBoxAnswerer answerer;
        bool boxOnWindowThread = false;
        // Runs while a box is open and compares its thread with both the running thread and the
        // application's.
        whenModalShown<QMessageBox>([&](QMessageBox *box) {
            boxOnWindowThread = box->thread() == QThread::currentThread() && box->thread() == qApp->thread();
        });
        std::thread reader([] {
            NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0,
                                   "error.cannot_load_parameter");
            // This message is gone when the thread ends, before the window acts on it, so the
            // callback must take what it needs from it before returning.
            NotificationMsgQuilby changed(true, NotificationMsgBase::KindParameterChanged, 0, "x");
            onDeviceToolNotification(&changed);
            reportDeviceToolError();
        });
        // The window thread is blocked here, so a callback that waited for the window would never
        // return and the join would hang.
        reader.join();
        // Nothing was touched on the read thread: the work waits for the window thread.
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(!m_window->projectChanged());
        // The QTRY macros run the event loop while they wait, which lets the queued work open its
        // two boxes.
        QTRY_COMPARE(answerer.seen().size(), 2);
        QTRY_VERIFY(m_window->projectChanged());
        // The second box opens inside the first one's loop, so it is answered first.
        QStringList texts = answerer.texts();
        texts.sort();
        QCOMPARE(texts, QStringList({"An error occurred.", "The parameters cannot be read from the device."}));
        QVERIFY(boxOnWindowThread);
    }

    void withoutALanguageNoBox()
    {
        // With the language deleted, the same "error" that otherwise brings a box has no texts to
        // show and is dropped.
        m_window->DeleteLanguageExecute();
        MessageBoxAnswerer answerer;
        NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0, "error");
        QVERIFY(answerer.seen().isEmpty());
    }

private:
    // Declared before the window, so that implicit destruction also removes the window first.
    std::unique_ptr<AppTestEnvironment> m_env;
    std::unique_ptr<TQuilbyMainForm> m_window;
};

QTEST_MAIN(NotificationsTest)
#include "NotificationsTest.moc"
