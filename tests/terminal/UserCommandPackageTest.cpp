// User commands as a new user meets them, in the terminal of the test
// package "tarnel8.so" (loaded with dlopen) with a simulated Tarnel 8 on a
// pseudo-terminal: the first start offers Version on F1, as a button, a menu
// entry and in the pop-up; a command with a carriage return added in the
// editor is there at once and sends exactly its bytes; another User Command
// File loaded switches the commands and is remembered when the package comes
// again; a read-only file and an unreadable one lose nothing. The package's
// windows are reached by their names only (the package has its own copy of
// the classes). With KEL_USERCMD_SCREENSHOTS set to a folder, pictures of
// the editor and the terminal are saved there.
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DeviceToolExports.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationMsgBase.h"
#include "SerialPort.h"
#include "SimulatedTarnel8.h"
#include "TDeviceToolInitParameter.h"
#include "TempFolder.h"
#include "TerminalHost.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <dlfcn.h>

#include <filesystem>

using namespace std::chrono_literals;

namespace {

using SetUpFn = void (*)(unsigned port, const char *path, int waitMs);

// The package reports through a plain function pointer, which can carry no object, so the messages
// are collected at file scope. A test clears the list before the step it wants to check.
QStringList userMessages;

void onError() {}
void onApplication(NotificationMsgBase *message)
{
    // Other kinds of notification are ignored, so that the list can be compared exactly.
    if (message && message->isKind(NotificationMsgBase::KindUserMessage))
        userMessages << QString::fromStdString(message->getMessageText());
}

// Calls the action with the modal window of that name once it shows.
void whenShown(const QString &name, std::function<void(QWidget *)> action)
{
    // Must be called before the click that opens the window, since that click does not return
    // while a modal window is open. The action therefore also has to close the window. Returning
    // false for another name leaves the action waiting for its own window.
    whenModalShownImpl([name, action](QWidget *modal) {
        if (modal->objectName() != name)
            return false;
        action(modal);
        return true;
    });
}

// T is a Qt class such as QLineEdit, which the test and the package share. The package's own
// classes would not match, as it has its own copy of them.
template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    // Puts the missing name into the log, since the result is null then and the caller's failure
    // would not tell which widget it was.
    if (!found)
        qWarning("no %s", name);
    return found;
}

QStringList texts(const QList<QAction *> &entries)
{
    QStringList all;
    // Separators are left out, so expected lists hold only entries a user can choose.
    for (QAction *entry : entries)
        if (!entry->isSeparator())
            all << entry->text();
    return all;
}

void saveShot(QWidget *widget, const char *name)
{
    // Without the variable, or with an empty one, no picture is made and the test runs the same.
    if (const QString folder = qEnvironmentVariable("KEL_USERCMD_SCREENSHOTS"); !folder.isEmpty())
        widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Holds everything the package is given, then the package itself. The constructor's body runs
// after all members exist, and the destructor's body before any of them goes, so the library is
// loaded and unloaded while host, settings and device are alive. A test calls open() and close()
// in between.
struct Package {
    Package()
    {
        // Set before the library is loaded, so that package code looking for its data finds the
        // temporary folder. Only the one layout file copied below is in it.
        qputenv("KEL_DATA_DIR", QByteArray::fromStdString(data.path().string()));
        const auto layouts = data.path() / "cfg_data" / "tarnel8";
        std::filesystem::create_directories(layouts);
        std::filesystem::copy_file(std::filesystem::path(KEL_STAGE_DATA) / "cfg_data" / "tarnel8" /
                                       "tarnel8v0100.cfg",
                                   layouts / "tarnel8v0100.cfg");
        ComWinNTDirectSerialItf::setSettleTime(0ms);
        KelRegistry settings;
        settings.openKey(TerminalHost::key("SerialPorts"), true);
        // The port name leads to the simulated device's pseudo-terminal, so no real port is
        // opened.
        settings.writeString("COM5", tarnel.portPath());
        device.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
        host.resize(1100, 760);
        host.show();
        // RTLD_NOW resolves the symbols at once, so a missing function fails here and not in the
        // middle of a session. RTLD_LOCAL keeps the package's symbols from being used by libraries
        // loaded later.
        handle = dlopen(KEL_TEST_PACKAGE_DIR "/tarnel8.so", RTLD_NOW | RTLD_LOCAL);
        // A symbol that is not found leaves a null pointer; open() checks this one and close()
        // checks the one for removal.
        create = reinterpret_cast<TDeviceToolCreateFn<TDeviceToolInitParameterTarnel8>>(
            dlsym(handle, "_CreateTarnel8Tools"));
        remove = reinterpret_cast<TDeviceToolCommandFn>(dlsym(handle, devicetoolexports::DeleteDeviceTools));
        // This function is optional: a package without it is used as it is.
        if (auto setUp = reinterpret_cast<SetUpFn>(dlsym(handle, "testPackageSetUp")))
            setUp(1, "/nonexistent/tty-of-the-user-command-test", 400);
    }
    ~Package()
    {
        // Unmaps the package's code, so close() has to come first: a window of the package that
        // was still alive would then call into code that is gone.
        if (handle)
            dlclose(handle);
    }

    // Creates the tools and enters the terminal's tab.
    bool open()
    {
        if (!create || !create(&block))
            return false;
        QTabBar *tabs = host.pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        // The command line appears and becomes enabled only while events run, so this waits for
        // both conditions. A timeout makes open() return false.
        if (!QTest::qWaitFor([&] { return commandLine() && commandLine()->isEnabled(); }))
            return false;
        commandLine()->setFocus();
        return true;
    }
    bool close()
    {
        const bool removed = remove && remove();
        // Objects given to deleteLater() would otherwise live on, as the test function does not
        // return to the event loop. Deleting them now keeps the next open() from finding old
        // widgets under the same names.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return removed;
    }

    // Looked up afresh at each call, because close() and open() replace the widgets and a kept
    // pointer would dangle.
    QLineEdit *commandLine() const { return host.mdi->findChild<QLineEdit *>("TerminalCommandLine"); }
    QStringList buttons() const
    {
        QStringList all;
        // Without the panel the list stays empty, so the comparison fails with a readable
        // difference and no crash.
        if (auto *panel = host.mdi->findChild<QWidget *>("TerminalToolCommandPanel"))
            for (auto *button : panel->findChildren<QToolButton *>())
                all << button->text();
        return all;
    }
    QStringList menuEntries() const
    {
        auto *menu = host.findChild<QMenu *>("ToolTerminalMenuItemCommand");
        // The menu's first entry is cut off, and a missing menu gives an empty list.
        return menu ? texts(menu->actions()).mid(1) : QStringList{};
    }
    QToolButton *toolButton(const char *name) const
    {
        return host.pages->widget(0)->findChild<QToolButton *>(name);
    }
    QMenu *popup() const { return toolButton("ToolTerminalToolButtonUserDeffineCommandSend")->menu(); }
    // The frames the key sends, after it was pressed in the command line.
    std::vector<std::string> press(Qt::Key key)
    {
        // Frames of earlier steps must not count. If nothing arrives within two seconds, the list
        // returned is empty and the caller's comparison fails.
        tarnel.clearReceived();
        QTest::keyClick(commandLine(), key);
        tarnel.waitForFrames(1, 2000ms);
        return tarnel.frames();
    }
    // The same folder in which the package puts its default.ucf, so tests can read and place files
    // there.
    std::string file(const std::string &name) const { return host.dataFolder() + "/" + name; }

    TerminalHost host;
    TempFolder data;
    SimulatedTarnel8 tarnel;
    const std::string languageFile = std::string(KEL_FIXTURE_DIR) + "/../../app/language/language_eng.txt";
    LangReader language{languageFile, 0};
    CfgQuilbyDevice device{129, "Halle 2", "Tarnel8-V0100", 1, 1};
    const std::string root = TerminalHost::root;
    // Takes the addresses of device and language, so both have to be declared above it. Members
    // are initialized in the order of declaration, not in the order of use.
    TDeviceToolInitParameterBase base{&device,
                                      &language,
                                      languageFile,
                                      &onError,
                                      &onApplication,
                                      qApp,
                                      host.status,
                                      host.pages,
                                      120,
                                      800,
                                      23,
                                      26,
                                      22,
                                      true,
                                      true,
                                      false,
                                      {root, root, root + "Communication",
                                       root + "Communication\\SerialDevice", root + "Protocol",
                                       root + "Protocol\\Framing"}};
    // Built from base and root, and for that reason declared after them. open() hands its address
    // to the package.
    TDeviceToolInitParameterTarnel8 block{
        base,
        TDeviceToolInitParameterTerminal(&host.images, &host.smallImages, 0, 30,
                                         {TerminalHost::terminalKey(), TerminalHost::receiveKey(),
                                          TerminalHost::transmitKey(), root + "Terminal\\Tarnel 8"},
                                         "PC  ->", "Tarnel 8 ->"),
        TDeviceToolInitParameterPlacement(nullptr, nullptr, nullptr, 1, 40, 2),
        TDeviceToolInitParameterExtra(3, 4)};
    // Null until the constructor's body has loaded the library, so a failed load can be told from
    // a good one.
    void *handle = nullptr;
    TDeviceToolCreateFn<TDeviceToolInitParameterTarnel8> create = nullptr;
    TDeviceToolCommandFn remove = nullptr;
};

} // namespace

class UserCommandPackageTest : public QObject {
    Q_OBJECT
private slots:
    // One long session in which each step starts from the files and settings the step before it
    // left. The order of the steps cannot be changed.
    void aNewUsersSession()
    {
        Package p;
        QVERIFY2(p.handle, dlerror());
        QVERIFY(p.open());

        // First start: Version on F1, as a button, a menu entry and in the pop-up.
        QCOMPARE(p.buttons(), (QStringList{"Version", "Factory default", "Version [F1]"}));
        QVERIFY(p.menuEntries().contains(QStringLiteral("Version [F1]")));
        // The pop-up shows the bare names, while buttons and menu entries add the key in brackets.
        QCOMPARE(texts(p.popup()->actions()), QStringList{QStringLiteral("Version")});
        QCOMPARE(p.press(Qt::Key_F1), std::vector<std::string>{"V"});

        // A command with a carriage return, added in the editor.
        whenShown(QStringLiteral("TerminalCommandUserDefineForm"), [&](QWidget *editor) {
            // Registered from inside the editor's action, before the click on the New button,
            // which blocks until the inner dialog is closed.
            whenShown(QStringLiteral("TerminalCommandUserDefineNewForm"), [&](QWidget *dialog) {
                QTest::keyClicks(child<QLineEdit>(dialog, "UserCommandDialogNewCommandName"),
                                 QStringLiteral("Reset"));
                QTest::keyClicks(child<QLineEdit>(dialog, "UserCommandDialogNewCommand"),
                                 QStringLiteral("R"));
                auto *codes = child<QComboBox>(dialog, "UserCommandDialogNewCommandASCII");
                codes->setCurrentIndex(13);
                // Setting the index in code does not emit activated(), which Qt sends only for a
                // user's choice. Without this line the dialog would not learn of it. Entry 13 adds
                // the carriage return, 0x0d.
                emit codes->activated(13);
                saveShot(dialog, "new-command");
                QTest::mouseClick(child<QPushButton>(dialog, "ButtonOK"), Qt::LeftButton);
            });
            QTest::mouseClick(child<QPushButton>(editor, "NewUserCommandButton"), Qt::LeftButton);
            saveShot(editor, "editor");
            QTest::mouseClick(child<QPushButton>(editor, "ButtonOK"), Qt::LeftButton);
        });
        // Opens the editor and returns only when the actions above have closed it, so the checks
        // that follow see the saved state.
        QTest::mouseClick(p.toolButton("ToolTerminalToolButtonUserDeffineCommand"), Qt::LeftButton);
        // The carriage return is stored with the top bit set: 0x0d becomes 0x8D. Version has
        // quotes now, because saving writes the whole list in quoted form.
        QCOMPARE(readFileBytes(p.file("default.ucf")),
                 std::string("[UserCommandFile]\r\nVersion=\"V\"\r\nReset=\"R\x8D\"\r\n"));
        QCOMPARE(p.buttons(), (QStringList{"Version", "Factory default", "Version [F1]", "Reset [F2]"}));
        QVERIFY(p.menuEntries().contains(QStringLiteral("Reset [F2]")));
        QCOMPARE(texts(p.popup()->actions()), (QStringList{"Version", "Reset"}));
        // The stored 0x8D goes out as a plain carriage return, two bytes of payload in all.
        QCOMPARE(p.press(Qt::Key_F2), std::vector<std::string>{"R\r"});
        p.tarnel.clearReceived();
        // popup() returns at once, unlike exec(), so the test can go on and wait until the menu is
        // visible.
        p.popup()->popup(p.host.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(p.popup()->isVisible());
        // Entry 1 is Reset. It must send the same frame as F2 did.
        p.popup()->actions().at(1)->trigger();
        QVERIFY(p.tarnel.waitForFrames(1, 2000ms));
        QCOMPARE(p.tarnel.frames(), std::vector<std::string>{"R\r"});
        saveShot(&p.host, "terminal");

        // Another file loaded: its commands instead, also after the package came again.
        const std::string other = p.file("other.UCF");
        writeFileBytes(other, "[UserCommandFile]\r\nInfo=I\r\n");
        whenShown(QStringLiteral("TerminalCommandUserDefineForm"), [&](QWidget *editor) {
            // The answer for the file dialog has to be ready before the Load button is clicked,
            // since that click waits for the dialog.
            guitest::chooseInNextFileDialog(QString::fromStdString(other));
            QTest::mouseClick(child<QPushButton>(editor, "LoadUserCommandButton"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(editor, "ButtonOK"), Qt::LeftButton);
        });
        QTest::mouseClick(p.toolButton("ToolTerminalToolButtonUserDeffineCommand"), Qt::LeftButton);
        // The first two buttons do not come from the file and stay. The file's commands are
        // replaced, not added to, so Info starts again at F1.
        QCOMPARE(p.buttons(), (QStringList{"Version", "Factory default", "Info [F1]"}));
        QCOMPARE(p.press(Qt::Key_F1), std::vector<std::string>{"I"});
        QVERIFY(p.close());
        // The tools are created anew while the library stays loaded. The test does not pass the
        // file name again, so the package has to remember it by itself.
        QVERIFY(p.open());
        QCOMPARE(p.buttons(), (QStringList{"Version", "Factory default", "Info [F1]"}));
        QCOMPARE(texts(p.popup()->actions()), QStringList{QStringLiteral("Info")});

        // Read-only: the message, the save dialog instead, the file as it was.
        std::filesystem::permissions(other, std::filesystem::perms::owner_read);
        // Drops messages from the earlier steps, since the comparison below expects exactly one.
        userMessages.clear();
        bool askedForName = false;
        whenShown(QStringLiteral("TerminalCommandUserDefineForm"), [&](QWidget *editor) {
            whenShown(QStringLiteral("TerminalCommandUserDefineNewForm"), [&](QWidget *dialog) {
                QTest::keyClicks(child<QLineEdit>(dialog, "UserCommandDialogNewCommandName"),
                                 QStringLiteral("Lost"));
                QTest::keyClicks(child<QLineEdit>(dialog, "UserCommandDialogNewCommand"),
                                 QStringLiteral("L"));
                QTest::mouseClick(child<QPushButton>(dialog, "ButtonOK"), Qt::LeftButton);
            });
            QTest::mouseClick(child<QPushButton>(editor, "NewUserCommandButton"), Qt::LeftButton);
            // Registered only now, after the new-command dialog is done, and before OK, which
            // leads to the save dialog. Rejecting it means that no other file is chosen and the
            // new command is given up.
            whenModalShown<QFileDialog>([&](QFileDialog *dialog) {
                askedForName = dialog->acceptMode() == QFileDialog::AcceptSave;
                dialog->reject();
            });
            QTest::mouseClick(child<QPushButton>(editor, "ButtonOK"), Qt::LeftButton);
        });
        QTest::mouseClick(p.toolButton("ToolTerminalToolButtonUserDeffineCommand"), Qt::LeftButton);
        QVERIFY(askedForName);
        // The message may come only after the click has returned, so the comparison is repeated
        // while events run.
        QTRY_COMPARE(userMessages, QStringList{QStringLiteral("message.utcf_file_is_read_only")});
        // The command named Lost must not have reached the file, neither in full nor in part.
        QCOMPARE(readFileBytes(other), std::string("[UserCommandFile]\r\nInfo=I\r\n"));

        // Unreadable (a folder where the file was): one clear box, nothing lost.
        std::filesystem::permissions(other, std::filesystem::perms::owner_all);
        // A folder under the same name cannot be read as a file even by root, for whom removed
        // permissions would not be enough.
        std::filesystem::remove(other);
        std::filesystem::create_directory(other);
        // Has to exist before the click below, as the message box would otherwise wait for an
        // answer.
        MessageBoxAnswerer answerer;
        whenShown(QStringLiteral("TerminalCommandUserDefineForm"), [&](QWidget *editor) {
            QTest::mouseClick(child<QPushButton>(editor, "ButtonCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(p.toolButton("ToolTerminalToolButtonUserDeffineCommand"), Qt::LeftButton);
        // Comparing the whole list proves that there was one box only, and that it names the file.
        QCOMPARE(answerer.texts(),
                 QStringList{QString::fromStdString("The file " + other + " cannot be opened.")});
        QVERIFY(std::filesystem::is_directory(other));
        // Removes the package's windows while the library is still loaded; the destructor unloads
        // it right after.
        QVERIFY(p.close());
    }
};

// Creates the QApplication before any slot runs. Package needs it for its widgets and passes qApp
// on to the package.
QTEST_MAIN(UserCommandPackageTest)
#include "UserCommandPackageTest.moc"
