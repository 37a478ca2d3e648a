// The communication settings dialog shown modally and driven through its
// controls: channel list and pages of each mode, the net list by device
// type, factory defaults, the channel closed while the dialog is open, the
// status-bar texts and the project operation.
#include "CfgQuilbyDevice.h"
#include "DeviceConfigProject.h"
#include "KelSingleInstance.h"
#include "KommProjectDevices.h"
#include "KommStatusTexts.h"
#include "KommTestSetup.h"
#include "MessageBoxAnswerer.h"
#include "PtkInterface.h"
#include "SimulatedDevice.h"
#include "StatusPanelBar.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Takes the existence of the PtkInterface instance as the sign of an open channel. The closing
// test asks it three times: before the dialog, while it is shown and after it.
bool stackExists()
{
    return KelSingleInstance<PtkInterface>::instanceExists();
}

// Copies the item texts in index order, so a test can still compare them once the dialog is closed
// and its list may have changed.
QStringList entries(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

// The reader of the fixture language lives through the whole run, while the setup and the
// simulated device are new for each test. Tests that show the dialog share one pattern:
// whenModalShown takes a callback, the Display call blocks, the callback collects values and
// closes the dialog, and the comparisons follow. They stay out of the callback because a failing
// QCOMPARE merely returns from the function it stands in; in the callback that would skip the
// closing step and leave the dialog open.
class KommunicationDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_language = std::make_unique<LangReader>(KEL_FIXTURE_DIR "/lang/comm_dialog.txt", 0);
    }
    void cleanupTestCase() { m_language.reset(); }
    void init()
    {
        m_setup = std::make_unique<KommTestSetup>();
        m_simulated = std::make_unique<SimulatedDevice>();
        // Port number 2 leads to the simulated device. This is the 2 that opens the channel texts
        // below and the COM2 expected in the status bar.
        m_setup->mapPorts({{2, m_simulated->portPath()}});
    }
    void cleanup()
    {
        // Takes back a wait cursor that a test which ended early may have left. Qt ignores the
        // call when no override cursor is set.
        QApplication::restoreOverrideCursor();
        // The setup with its port mapping goes first, so the mapping does not outlive the device
        // it points to.
        m_setup.reset();
        m_simulated.reset();
    }

    // The mode becomes the dialog's tag and channelType goes into the device. The order of the
    // channel names matters: with both present, serial is index 0 and Ethernet index 1, which the
    // test relies on when it switches. In modes 0 and 3 the pages shown follow the channel in use,
    // and mode 2 is the one row without the network group.
    void channelListAndPagesOfEachMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("channelType");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<bool>("serialPages");
        QTest::addColumn<bool>("ethernetPages");
        QTest::addColumn<bool>("network");
        QTest::newRow("registry") << 0 << 1 << QStringList{"Serial (RS232)"} << true << false << true;
        QTest::newRow("serial") << 1 << 1 << QStringList{"Serial (RS232)"} << true << false << true;
        QTest::newRow("Ethernet") << 2 << 2 << QStringList{"Ethernet"} << false << true << false;
        QTest::newRow("both, serial device")
            << 3 << 1 << QStringList{"Serial (RS232)", "Ethernet"} << true << false << true;
        QTest::newRow("both, Ethernet device")
            << 3 << 2 << QStringList{"Serial (RS232)", "Ethernet"} << false << true << true;
    }

    void channelListAndPagesOfEachMode()
    {
        QFETCH(int, mode);
        QFETCH(int, channelType);
        QFETCH(QStringList, channels);
        QFETCH(bool, serialPages);
        QFETCH(bool, ethernetPages);
        QFETCH(bool, network);
        CfgQuilbyDevice device(12288, "Quilby 300", "V0100", static_cast<std::uint8_t>(channelType), 1);
        // The text has to fit the channel type. Ethernet holds the address as one hexadecimal
        // number, 0a000001 for 10.0.0.1. Serial starts with the port and the baud rate in
        // hexadecimal, 4b00 for 19200.
        device.setChannelText(channelType == 2 ? "{0a000001}" : "{ 2, 4b00, 0, 1, 8, 1, 1 }");
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);
        // In mode 0 the settings come from the registry, so no device is linked.
        if (mode != 0)
            dialog.device = &device;
        dialog.setTag(mode);
        // Seen while shown, compared once the dialog is closed again.
        QStringList seenChannels;
        QString title;
        bool seenSerial = false, seenEthernet = false, seenNetwork = false, otherChannelShown = false;
        whenModalShown<TKommunicationDialogForm>([&](TKommunicationDialogForm *shown) {
            seenChannels = entries(list(*shown, "CommunicationChannel"));
            title = shown->windowTitle();
            // isVisible is true only if the parents are visible too, so the pages have to be asked
            // while the dialog is open.
            seenSerial = control<QTabWidget>(*shown, "SerialDevicePageControl")->isVisible();
            seenEthernet = control<QTabWidget>(*shown, "EthernetDevicePageControl")->isVisible();
            // isHidden looks at the group's own flag. The group thus counts as present even if it
            // sits on a page that is not in front.
            seenNetwork = !control<QGroupBox>(*shown, "EthernetNetworkGroupBox")->isHidden();
            // Only mode 3 lists both channels, so there is nothing to switch to in the others and
            // otherChannelShown stays false for them.
            if (mode == 3) {
                // Choosing the other channel shows its page.
                choose(list(*shown, "CommunicationChannel"), channelType == 2 ? 0 : 1);
                // Both pages have to swap. With the serial device seenSerial is true and
                // seenEthernet false, so after the choice the Ethernet page must be visible and
                // the serial page not.
                otherChannelShown =
                    control<QTabWidget>(*shown, "EthernetDevicePageControl")->isVisible() == !seenEthernet &&
                    control<QTabWidget>(*shown, "SerialDevicePageControl")->isVisible() == !seenSerial;
            }
            // Ends the modal loop. Without it the Display call below would not return.
            QTest::mouseClick(control<QPushButton>(*shown, "ButtonCancel"), Qt::LeftButton);
        });
        dialog.DisplayCommunicationDialogExecute();
        QCOMPARE(seenChannels, channels);
        QCOMPARE(title, QStringLiteral("Communication settings"));
        QCOMPARE(seenSerial, serialPages);
        QCOMPARE(seenEthernet, ethernetPages);
        QCOMPARE(seenNetwork, network);
        QCOMPARE(otherChannelShown, mode == 3);
        QCOMPARE(dialog.ModalResult(), int(TKommunicationDialogForm::mrCancel));
    }

    // The same serial channel offers different nets depending on the type code: 0x1361 gets the
    // DCU network, 2816 gets Loomnet and the daisy chain. The single device comes first in both
    // lists.
    void netListByDeviceType_data()
    {
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<QStringList>("nets");
        QTest::newRow("Zirnet 61") << 0x1361 << QStringList{"Single device", "DCU network"};
        QTest::newRow("Hubbo 30") << 2816 << QStringList{"Single device", "Loomnet", "Daisy chain"};
    }

    void netListByDeviceType()
    {
        QFETCH(int, typeCode);
        QFETCH(QStringList, nets);
        // The constructor takes a signed 16-bit code. 0x1361 is 4961 and fits without a change of
        // sign.
        CfgQuilbyDevice device(static_cast<std::int16_t>(typeCode), "device", "V0100", 1, 1);
        TKommunicationDialogForm dialog;
        dialog.device = &device;
        dialog.setTag(1);
        QStringList seen;
        whenModalShown<TKommunicationDialogForm>([&](TKommunicationDialogForm *shown) {
            seen = entries(list(*shown, "SerialDeviceProtocolNet"));
            shown->reject();
        });
        dialog.DisplayCommunicationDialogExecute();
        QCOMPARE(seen, nets);
    }

    // Moves several controls away from their defaults, presses the button and reads everything
    // back. The port text has to survive as typed, while baud rate index 7 returns to 3 and parity
    // 2 returns to 0.
    void factoryDefaultsKeepThePort()
    {
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);
        KommControls after;
        QString caption;
        whenModalShown<TKommunicationDialogForm>([&](TKommunicationDialogForm *shown) {
            choose(list(*shown, "SerialDeviceBaudrate"), 7);
            clickRadio(*shown, "SerialDeviceParity", 2);
            choose(list(*shown, "SerialDevicePrefix1"), 5);
            choose(list(*shown, "SerialDevicePostfix2"), 0);
            typeInto(edit(*shown, "EthernetDeviceIpAddressOct0"), QStringLiteral("7"));
            list(*shown, "SerialDeviceSelected")->setEditText(QStringLiteral("COM9"));
            QTest::mouseClick(control<QPushButton>(*shown, "ButtonFactoryDefault"), Qt::LeftButton);
            // Read after the click and before reject, so the values are those the button left in
            // the open dialog.
            after = shown->controls();
            caption = control<QPushButton>(*shown, "ButtonFactoryDefault")->text();
            shown->reject();
        });
        dialog.DisplayCommunicationDialogExecute();
        QCOMPARE(after.portText, std::string("COM9"));
        QCOMPARE(after.baudIndex, 3);
        QCOMPARE(after.parityIndex, 0);
        // The defaults frame the data with STX in front (2) and CR LF behind (13, 10). A 0 marks
        // an unused place.
        QCOMPARE(after.prefix, (std::array<int, 3>{2, 0, 0}));
        QCOMPARE(after.suffix, (std::array<int, 3>{13, 10, 0}));
        QCOMPARE(after.octets[3], std::string("100"));
        QCOMPARE(caption, QStringLiteral("Factory defaults"));
    }

    // Works on a dialog that is not shown, since QTest sends the key events straight to the
    // widget. The edit drops anything but digits and holds two of them: after "1", typing "23"
    // adds the 2 and refuses the 3.
    void addressEditTakesDigitsOnly()
    {
        TKommunicationDialogForm dialog;
        QLineEdit *address = edit(dialog, "SerialDeviceProtocolID");
        address->clear();
        QTest::keyClicks(address, QStringLiteral("a1b"));
        QCOMPARE(address->text(), QStringLiteral("1"));
        QTest::keyClicks(address, QStringLiteral("23"));
        QCOMPARE(address->text(), QStringLiteral("12"));
        QTest::keyClick(address, Qt::Key_Backspace);
        QCOMPARE(address->text(), QStringLiteral("1"));
        address->clear();
        // insert offers both characters in one step, as pasting does. The text is then refused as
        // a whole, so not even the 9 gets in.
        address->insert(QStringLiteral("x9"));
        QCOMPARE(address->text(), QString());
    }

    // Crosses the two sources of the settings, registry and device, with the two ways to leave the
    // dialog. In each case the channel has to be open again afterwards.
    void channelIsClosedWhileShownAndBuiltAgain_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accept");
        QTest::newRow("registry, OK") << 0 << true;
        QTest::newRow("registry, Cancel") << 0 << false;
        QTest::newRow("device, OK") << 1 << true;
        QTest::newRow("device, Cancel") << 1 << false;
    }

    // Opens a channel from the stored settings, shows the dialog, changes the baud rate and leaves
    // by OK or Cancel. The status bar then tells which settings the rebuilt channel uses: the new
    // ones after OK, the stored ones after Cancel.
    void channelIsClosedWhileShownAndBuiltAgain()
    {
        QFETCH(int, mode);
        QFETCH(bool, accept);
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
        device.setChannelText("{ 2, 4b00, 0, 1, 8, 1, 1 }");
        gui::StatusPanelBar bar(gui::StatusPanelBar::mainWindowPanelWidths());
        TKommunicationDialogForm dialog;
        KommTestSetup::link(dialog);
        dialog.statusBar = &bar;
        dialog.setTag(mode);
        if (mode == 0) {
            // Has to be written before the channel is created from the registry. Only the port is
            // stored, so the baud rate is the default, seen later as 9600 after Cancel.
            store("ID", "2");
            dialog.CreateLastProtocolExecute();
        } else {
            dialog.device = &device;
            dialog.DeviceCreateLastCommunicationExecute();
        }
        // Without an open channel at this point, finding none while the dialog is shown would
        // prove nothing.
        QVERIFY(stackExists());
        bool closedWhileShown = false;
        whenModalShown<TKommunicationDialogForm>([&](TKommunicationDialogForm *shown) {
            // Has to be asked inside the callback, because the channel exists again once the
            // Display call has returned.
            closedWhileShown = !stackExists();
            choose(list(*shown, "SerialDeviceBaudrate"), 5);
            QTest::mouseClick(control<QPushButton>(*shown, accept ? "ButtonOK" : "ButtonCancel"),
                              Qt::LeftButton);
        });
        dialog.DisplayCommunicationDialogExecute();
        QVERIFY(closedWhileShown);
        QVERIFY(stackExists());
        QCOMPARE(bar.panelText(3), QStringLiteral("COM2"));
        // Index 5 is 38400 and counts after OK in both modes. After Cancel the registry case is
        // back at its default of 9600 and the device case at the 4b00 of its channel text, 19200.
        QCOMPARE(bar.panelText(4), accept      ? QStringLiteral("38400")
                                   : mode == 0 ? QStringLiteral("9600")
                                               : QStringLiteral("19200"));
        // Only the device mode has a channel text to compare. The 9600 in it is hexadecimal and
        // means 38400, not the decimal rate of the same digits. After Cancel the text is
        // unchanged.
        if (mode == 1)
            QCOMPARE(device.getChannelText(), accept ? std::string("{ 2, 9600, 0, 1, 8, 1, 1 }")
                                                     : std::string("{ 2, 4b00, 0, 1, 8, 1, 1 }"));
    }

    // "zz" is not a hexadecimal number, so loading the device's settings throws. No callback is
    // set to close the dialog, because the exception has to leave the Display call before the
    // modal loop starts.
    void displayFailureReachesTheCaller()
    {
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
        device.setChannelText("{ 2, zz }");
        TKommunicationDialogForm dialog;
        dialog.device = &device;
        dialog.setTag(1);
        QVERIFY_THROWS_EXCEPTION(ComWinNTSerialParameter::EX_ErrorWhileLoading,
                                 dialog.DisplayCommunicationDialogExecute());
        // The failed call must not leave a dialog on screen that no loop serves.
        QVERIFY(!dialog.isVisible());
    }

    // Fills the controls directly, without a device or an open channel, and checks how each choice
    // is worded. Panel 1 shows the framing, 2 the address, 3 the port, 4 the baud rate, and 5 to 7
    // data bits, parity and stop bits.
    void statusBarOfTheSerialChannel()
    {
        gui::StatusPanelBar bar(gui::StatusPanelBar::mainWindowPanelWidths());
        TKommunicationDialogForm dialog;
        dialog.statusBar = &bar;
        // Starts from the controls as they stand and changes single fields, so the ones not named
        // here keep valid values when they are shown again.
        KommControls c = dialog.controls();
        c.portText = "COM2";
        c.baudIndex = 5;
        c.dataBitIndex = 1;
        c.parityIndex = 2;
        c.stopBitIndex = 1;
        c.bccIndex = 2;
        // The 0 between the two characters is skipped and not shown: 2, 0, 65 becomes <STX><A>.
        // The closing 0 of the suffix likewise adds nothing after <CR><LF>.
        c.prefix = {2, 0, 65};
        c.suffix = {13, 10, 0};
        dialog.showControls(c);
        dialog.SetCommunicationOptionsToStatusBarExecute();
        QCOMPARE(bar.panelText(1),
                 QStringLiteral("Framing without acknowledge [ <STX><A><Data><BCC 2><CR><LF> ] "));
        QCOMPARE(bar.panelText(2), QStringLiteral("none"));
        QCOMPARE(bar.panelText(3), QStringLiteral("COM2"));
        QCOMPARE(bar.panelText(4), QStringLiteral("38400"));
        QCOMPARE(bar.panelText(5), QStringLiteral("7"));
        QCOMPARE(bar.panelText(6), QStringLiteral("E"));
        QCOMPARE(bar.panelText(7), QStringLiteral("2"));
        // The serial layout gives the long framing text 500 and the port name 55. The Ethernet
        // layout splits the same sum of 555 into 400 and 155, as an IP address needs more room.
        QCOMPARE(bar.panelWidth(1), 500);
        QCOMPARE(bar.panelWidth(3), 55);
        // The lamp sits on the panel that also shows the port name.
        QCOMPARE(bar.lampPanel(), 3);
        // A character the language file does not name shows its code.
        c.prefix = {4, 0, 0};
        dialog.showControls(c);
        dialog.SetCommunicationOptionsToStatusBarExecute();
        QCOMPARE(bar.panelText(1),
                 QStringLiteral("Framing without acknowledge [ <004><Data><BCC 2><CR><LF> ] "));
    }

    // The same panels carry other content for Ethernet: address, protocol and port in 3 to 5,
    // while the framing and parity panels are empty. The bytes of 0a000105 read 10, 0, 1 and 5.
    void statusBarOfTheEthernetChannel()
    {
        gui::StatusPanelBar bar(gui::StatusPanelBar::mainWindowPanelWidths());
        CfgQuilbyDevice device(12288, "Quilby 300", "V0100", 2, 1);
        device.setChannelText("{0a000105}");
        TKommunicationDialogForm dialog;
        dialog.statusBar = &bar;
        dialog.device = &device;
        dialog.setTag(3);
        // Brings the address from the device into the controls. The status bar call comes after
        // it, since it words what the controls hold.
        dialog.DeviceGetEthernetOptionsExecute();
        dialog.SetCommunicationOptionsToStatusBarExecute();
        QCOMPARE(bar.panelText(1), QString());
        QCOMPARE(bar.panelText(3), QStringLiteral("10.0.1.5"));
        QCOMPARE(bar.panelText(4), QStringLiteral("Telnet"));
        QCOMPARE(bar.panelText(5), QStringLiteral("Port 23"));
        QCOMPARE(bar.panelText(6), QString());
        QCOMPARE(bar.panelWidth(1), 400);
        QCOMPARE(bar.panelWidth(3), 155);
        // Mode 2 has no network settings, so the address panel is blank here instead of showing
        // "none".
        dialog.setTag(2);
        dialog.SetCommunicationOptionsToStatusBarExecute();
        QCOMPARE(bar.panelText(2), QString());
    }

    // Builds each row once per channel, as both have to word an address alike. For Loomnet, format
    // 1 gives two digits (5 becomes 05), format 2 gives hexadecimal (26 becomes 0x1A) and format 0
    // gives "none". The daisy chain puts an S before the number, a single device shows "none"
    // whatever address is entered, and an empty address counts as 0.
    void statusBarAddressTexts_data()
    {
        QTest::addColumn<bool>("ethernet");
        QTest::addColumn<int>("net");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        for (const bool ethernet : {false, true}) {
            const char *channel = ethernet ? "Ethernet" : "serial";
            QTest::addRow("%s, Loomnet ASCII 5", channel) << ethernet << 1 << 1 << "5"
                                                          << "05";
            QTest::addRow("%s, Loomnet binary 5", channel) << ethernet << 1 << 2 << "5"
                                                           << "0x05";
            QTest::addRow("%s, Loomnet binary 26", channel) << ethernet << 1 << 2 << "26"
                                                            << "0x1A";
            QTest::addRow("%s, Loomnet without format", channel) << ethernet << 1 << 0 << "5"
                                                                 << "none";
            QTest::addRow("%s, daisy chain 3", channel) << ethernet << 2 << 0 << "3"
                                                        << "S3";
            QTest::addRow("%s, single device", channel) << ethernet << 0 << 1 << "3"
                                                        << "none";
            QTest::addRow("%s, empty address", channel) << ethernet << 1 << 1 << ""
                                                        << "00";
        }
    }

    void statusBarAddressTexts()
    {
        QFETCH(bool, ethernet);
        QFETCH(int, net);
        QFETCH(int, format);
        QFETCH(QString, address);
        QFETCH(QString, shown);
        gui::StatusPanelBar bar(gui::StatusPanelBar::mainWindowPanelWidths());
        // Mode 3 offers both channels, so the device's channel type decides which set of controls
        // the address is taken from.
        CfgQuilbyDevice device(12288, "Quilby 300", "V0100", ethernet ? 2 : 1, 1);
        TKommunicationDialogForm dialog;
        dialog.statusBar = &bar;
        dialog.device = &device;
        dialog.setTag(3);
        // The other channel's controls hold something else.
        choose(list(dialog, ethernet ? "EthernetNetworkDeviceType" : "SerialDeviceProtocolNet"), net);
        choose(list(dialog, ethernet ? "EthernetNetworkDeviceAddressMode" : "SerialDeviceProtocolIDMode"),
               format);
        typeInto(edit(dialog, ethernet ? "EthernetNetworkDeviceAddressValue" : "SerialDeviceProtocolID"),
                 address);
        // The unused channel is set to daisy chain 9. Taking its controls by mistake would show
        // S9, a text that no row expects.
        choose(list(dialog, ethernet ? "SerialDeviceProtocolNet" : "EthernetNetworkDeviceType"), 2);
        typeInto(edit(dialog, ethernet ? "SerialDeviceProtocolID" : "EthernetNetworkDeviceAddressValue"),
                 QStringLiteral("9"));
        dialog.SetCommunicationOptionsToStatusBarExecute();
        QCOMPARE(bar.panelText(2), shown);
    }

    // Builds a project tree with devices on different levels, answers the question with Yes and
    // checks that the dialog's settings reached each device, in sub-projects and groups as well.
    void projectQuestionAnsweredYesSetsEveryDevice()
    {
        // A project with a single device, a Loomnet member and a sub-project
        // holding a single device and a daisy-chain link.
        TDeviceConfigProjectMap projects;
        DeviceConfigProject &plant =
            projects.insertNewest({"project_0", "Plant"}, std::make_unique<DeviceConfigProject>());
        plant.addSingleDevice(CfgQuilbyDevice::deviceClass, 2816, "single", "V0113");
        QVERIFY(plant.addSection(DeviceConfigProject::LoomnetItem, "net"));
        // The group was given a name but is addressed by its key. As it is the only Loomnet group
        // so far, the first entry is the right one.
        plant.addGroupDevice(DeviceConfigProject::LoomnetItem, plant.loomnetGroups().begin()->id.key,
                             CfgQuilbyDevice::deviceClass, 2816, "member", "V0113");
        QVERIFY(plant.addSection(DeviceConfigProject::ProjectItem, "hall"));
        const std::string hall = plant.subProjects().begin()->id.key;
        QVERIFY(plant.addProject(DeviceConfigProject::DaisyChainItem, hall, "chain"));
        QVERIFY(plant.addDeviceAt(DeviceConfigProject::ProjectItem, hall, CfgQuilbyDevice::deviceClass, 2816,
                                  "inner", "V0113", false));
        const std::string chain = plant.subProjects().begin()->value->daisyChainGroups().begin()->id.key;
        // A group inside a sub-project is addressed by both keys joined, the sub-project's first.
        QVERIFY(plant.addDeviceAt(DeviceConfigProject::DaisyChainItem, hall + chain,
                                  CfgQuilbyDevice::deviceClass, 2816, "link", "V0113", false));

        TKommunicationDialogForm dialog;
        dialog.setTag(1);
        // The dialog gets a function, not a finished list, and asks it for the devices. It refers
        // to projects, which is declared before the dialog and therefore outlives it.
        dialog.project = [&] { return komm::projectDevices(projects); };
        choose(list(dialog, "SerialDeviceBaudrate"), 7);
        // Has to exist before the operation starts, because the message box blocks until it is
        // answered.
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        dialog.ProjectSaveOptionsExecute();
        // The question comes once for the whole project, not once per device.
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].caption, QStringLiteral("Communication..."));
        QCOMPARE(answerer.seen()[0].text,
                 QStringLiteral("Use these settings for every device of the project?"));
        QCOMPARE(answerer.seen()[0].icon, QMessageBox::Question);

        QStringList visited;
        // Collects the devices afresh and compares the full text. Baud rate index 7 is 115200,
        // written as 1c200. The list of names also fixes the order: a project's single devices,
        // its groups, then its sub-projects.
        for (CfgBaseDevice *device : komm::projectDevices(projects)) {
            visited << QString::fromStdString(device->getName());
            QCOMPARE(device->getChannelText(), std::string("{ 2, 1c200, 0, 1, 8, 1, 1 }"));
        }
        QCOMPARE(visited, (QStringList{"single", "member", "inner", "link"}));
        QVERIFY(dialog.device == nullptr);
    }

    // After No the device keeps its text although another baud rate is chosen in the dialog. The
    // link to the device, set here beforehand, is cleared all the same.
    void projectQuestionAnsweredNoClearsTheDeviceLink()
    {
        CfgQuilbyDevice device(2816, "Hubbo 30", "V0113", 1, 1);
        const std::string before = device.getChannelText();
        TKommunicationDialogForm dialog;
        dialog.setTag(1);
        dialog.device = &device;
        dialog.project = [&] { return std::vector<CfgBaseDevice *>{&device}; };
        choose(list(dialog, "SerialDeviceBaudrate"), 7);
        MessageBoxAnswerer answerer({QMessageBox::No});
        dialog.ProjectSaveOptionsExecute();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(device.getChannelText(), before);
        QVERIFY(dialog.device == nullptr);
    }

    // The short codes are part of the file names of the language files.
    void applicationLanguageFilesHoldTheDialogTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "de";
        QTest::newRow("English") << "eng";
        QTest::newRow("French") << "fr";
    }

    void applicationLanguageFilesHoldTheDialogTexts()
    {
        QFETCH(QString, language);
        // The fixture's reader goes before the next one is created. komm::characterName is called
        // without a reader, so its answers have to come from the file under test.
        m_language.reset();
        const std::string file =
            std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language.toStdString() + ".cfg";
        // Missing texts are collected instead of compared one by one, so a failure names them all
        // at once.
        QStringList missing;
        {
            LangReader reader(file, 1);
            // The ids are lookup keys and have to match the files letter by letter.
            const char *const ids[] = {"label_chanel",
                                       "label_chanel_rs323",
                                       "label_channel_ethernet",
                                       "label_prot_framing_witout_ack",
                                       "label_prot_net_dcu",
                                       "label_action_factory_def",
                                       "label_eth_ip_address",
                                       "label_prot_net_type",
                                       "message_action_save_project"};
            // A text that is not found comes back as its own id, so equality means missing. The
            // headline behaves the same way with the section name.
            for (const char *id : ids)
                if (reader.getText("COMMUNICATION_DIALOG", id) == id)
                    missing << QString::fromLatin1(id);
            if (reader.getHeadline("COMMUNICATION_DIALOG") == "COMMUNICATION_DIALOG")
                missing << QStringLiteral("headline");
            if (komm::characterName(2) != "STX" || komm::characterName(65) != "A")
                missing << QStringLiteral("ASCII");
        }
        // Put back before the comparison. A failing QCOMPARE leaves the function at once, and the
        // tests after it would have no language reader.
        m_language = std::make_unique<LangReader>(KEL_FIXTURE_DIR "/lang/comm_dialog.txt", 0);
        QCOMPARE(missing, QStringList());
    }

private:
    // Writes below the base key of the test setup, at the place CreateLastProtocolExecute reads
    // the serial settings from. Numbers are passed as text too, such as "2" for the port.
    static void store(const char *name, const char *value)
    {
        KelRegistry registry;
        registry.openKey(std::string(KommTestSetup::baseKey) + "\\Communication\\SerialDevice", true);
        registry.writeString(name, value);
    }

    std::unique_ptr<LangReader> m_language;
    std::unique_ptr<KommTestSetup> m_setup;
    std::unique_ptr<SimulatedDevice> m_simulated;
};

// QTEST_MAIN creates the QApplication that the widgets need. The moc file is included because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(KommunicationDialogTest)
#include "KommunicationDialogTest.moc"
