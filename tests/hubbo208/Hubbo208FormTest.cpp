// The Hubbo 208i form in the test process, on the staged layout and
// standard set (and on a fixture that lacks keys), with the components'
// link installed as the package installs it: the fields each mode enables,
// after a redraw and after a user's choice in a component (which comes back
// through the graphic tool's notification), the colours every component
// gets, a missing key, and no language reader.
#include "ModuleFixture.h"
#include "ModuleForms.h"
#include "ModuleTexts.h"
#include "TDeviceToolManagerHubbo208.h"
#include "TGraphicConfigHubbo208Form.h"
#include "TVUND_CfgChar.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "VUNDCfgManagerSetup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

using Form = TGraphicConfigHubbo208Form;
using Layout = SkarnCfgConfigLayout;

// Keys are lower-case paths through the layout's upper-case names:
// communication.ethernet.operation_mode finds OPERATION_MODE in ETHERNET in COMMUNICATION.
const std::string ethernet = "communication.ethernet.";
const std::string rs232 = "communication.rs232.";

// The components' link of the fixture's reader and manager, while it lives.
struct Link {
    // Declare a Link after the fixture and before the form: locals are destroyed in reverse, so
    // the form goes first, then the link, then the reader and manager it uses.
    Link() { devicetool::createVUNDCfgManager(); }
    ~Link() { devicetool::deleteVUNDCfgManager(); }
};

const auto openForm = &openModuleForm<Form>;

// Which groups of fields are enabled: host IP and port, device port, the
// twelve addresses, baud rate with data mode and "Baud".
QString enabledFields(const Form &form)
{
    // Gives one mark for a group of widgets: E when all are enabled, - when all are disabled, ?
    // when they are mixed. A group that is only partly switched therefore matches none of the
    // expected strings. isEnabled() is also false when a parent widget is disabled.
    const auto all = [](std::initializer_list<const QWidget *> widgets) {
        bool on = true;
        bool off = true;
        for (const QWidget *w : widgets) {
            on = on && w->isEnabled();
            off = off && !w->isEnabled();
        }
        return on ? 'E' : off ? '-' : '?';
    };
    QString marks;
    marks +=
        all({form.EthernetHostAddressByte[0], form.EthernetHostAddressByte[1],
             form.EthernetHostAddressByte[2], form.EthernetHostAddressByte[3], form.EthernetHostPortNumber});
    marks += all({form.EthernetPortNumber});
    // The list is a named variable, so its backing array lives until the function ends and can be
    // passed on below.
    std::initializer_list<const QWidget *> addresses = {
        form.EthernetIPAddressByte[0],      form.EthernetIPAddressByte[1],
        form.EthernetIPAddressByte[2],      form.EthernetIPAddressByte[3],
        form.EthernetGatewayAddressByte[0], form.EthernetGatewayAddressByte[1],
        form.EthernetGatewayAddressByte[2], form.EthernetGatewayAddressByte[3],
        form.EthernetNetmaskByte[0],        form.EthernetNetmaskByte[1],
        form.EthernetNetmaskByte[2],        form.EthernetNetmaskByte[3]};
    marks += all(addresses);
    marks += all({form.RS232Baudrate, form.RS232DataMode, form.BaudLabel});
    return marks;
}

// ETHERNET with OPERATION_MODE, DEVICE_PORT and HOST / HOST_PORT; RS232 with
// ROTARY_SWITCH: no DHCP mode, no addresses, no baud rate.
Layout fewKeys()
{
    // Builds a selection with the values 0 to last. Each item carries its value as its addition,
    // and the selection carries the number of items. OPERATION_MODE with last 2 gets V0, V1 and
    // V2, the limits 0 to 2 and the addition 3.
    const auto selection = [](const char *name, std::uint32_t address, int last) {
        Layout::ParameterList items;
        for (int v = 0; v <= last; ++v)
            items.push_back(layoutParameter("V" + std::to_string(v), Layout::SELECTION_ITEM, address, 0, 0,
                                            static_cast<std::uint32_t>(v)));
        return layoutParameter(name, Layout::BYTE_SELECTION, address, 0, last,
                               static_cast<std::uint32_t>(last + 1), std::move(items));
    };
    Layout::ParameterList host;
    host.push_back(layoutParameter("HOST_PORT", Layout::WORD, 20, 1, 65535, 0));
    Layout::ParameterList eth;
    eth.push_back(selection("OPERATION_MODE", 0, 2));
    eth.push_back(layoutParameter("DEVICE_PORT", Layout::WORD, 6, 1, 65535, 0));
    // A structure's addition is its number of members, here 1 for HOST_PORT alone. Adding a member
    // to one of these lists means raising the number: ETHERNET has 3, RS232 has 1, COMMUNICATION
    // has 2.
    eth.push_back(layoutParameter("HOST", Layout::STRUCTURE, 0, 0, 0, 1, std::move(host)));
    Layout::ParameterList serial;
    serial.push_back(selection("ROTARY_SWITCH", 35, 1));
    Layout::ParameterList communication;
    communication.push_back(layoutParameter("ETHERNET", Layout::STRUCTURE, 0, 0, 0, 3, std::move(eth)));
    communication.push_back(layoutParameter("RS232", Layout::STRUCTURE, 0, 0, 0, 1, std::move(serial)));
    Layout layout;
    layout.addParameter(
        layoutParameter("COMMUNICATION", Layout::STRUCTURE, 0, 0, 0, 2, std::move(communication)));
    return layout;
}

} // namespace

// Each test builds its own fixture, so values stored by one test do not reach the next. Values
// meant for the first display are stored before openForm(), which initialises the form.
class Hubbo208FormTest : public QObject {
    Q_OBJECT
private slots:
    void textsAndBindings()
    {
        ModuleFixture f(3336);
        Link link;
        auto form = openForm(f);
        QCOMPARE(form->windowTitle(), QStringLiteral("Hubbo 208i - Graphic configuration"));
        QCOMPARE(form->GraphicConfigPageControl->tabText(0), QStringLiteral("Ethernet"));
        QCOMPARE(form->EthernetHostGroupBox->title(), QStringLiteral("Host"));
        QCOMPARE(form->SeparatorCharacterLabel->text(), QStringLiteral("Separator character"));
        QCOMPARE(form->BaudLabel->text(), QStringLiteral("Baud"));
        // The total over both pages; adding or removing a bound component changes it.
        QCOMPARE(form->ethernetComponents().size() + form->rs232Components().size(), std::size_t(29));
        for (const auto *page : {&form->ethernetComponents(), &form->rs232Components()})
            for (const Form::Bound &b : *page) {
                QCOMPARE(b.component->CmpCfgManName(), std::string(b.key));
                // True means that the component found its key, so this loop shows that the staged
                // layout has the key of every bound component.
                QVERIFY2(b.component->reInitFromCongigManager(), b.key);
                // TColor keeps red in the lowest byte: 255 is pure red, and 0x80FFFF is red 255,
                // green 255, blue 128, a light yellow.
                QCOMPARE(b.component->CmpStatusColorOoR(), TColor(255));
                QCOMPARE(b.component->CmpStatusColorStdDiff(), TColor(0x80FFFF));
            }
        // Nothing was stored in this test, so these are values of the standard set.
        QCOMPARE(form->EthernetIPAddressByte[0]->CmpValueActual(), 192);
        QCOMPARE(form->RS232DataMode->CmpValueActual(), 6);
        QCOMPARE(form->SeparatorCharacter_1->CmpValueActual(), 13);
    }

    // The operation mode decides the first two marks, DHCP the third and the rotary switch the
    // fourth. Each row stores all three values, so that the expected string does not depend on the
    // standard set.
    void theFieldsFollowTheModes_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("dhcp");
        QTest::addColumn<int>("rotary");
        QTest::addColumn<QString>("enabled"); // host, device port, addresses, baud rate
        QTest::newRow("client, fixed, software") << 0 << 1 << 1 << "E-EE";
        QTest::newRow("server") << 1 << 1 << 1 << "-EEE";
        QTest::newRow("client and server") << 2 << 1 << 1 << "EEEE";
        // 7 lies outside the modes 0 to 2 and enables the same fields as 0: the host fields but
        // not the device port.
        QTest::newRow("another mode") << 7 << 1 << 1 << "E-EE";
        QTest::newRow("DHCP") << 2 << 0 << 1 << "EE-E";
        QTest::newRow("rotary switch") << 2 << 1 << 0 << "EEE-";
        // Only a rotary switch of 0 disables the baud rate, so 5 leaves it enabled. Mode 1 takes
        // the host fields and DHCP 0 the addresses, which gives -E-E.
        QTest::newRow("another switch value") << 1 << 0 << 5 << "-E-E";
    }

    void theFieldsFollowTheModes()
    {
        QFETCH(int, operation);
        QFETCH(int, dhcp);
        QFETCH(int, rotary);
        QFETCH(QString, enabled);
        ModuleFixture f(3336);
        Link link;
        f.store(ethernet + "operation_mode", std::to_string(operation));
        f.store(ethernet + "dhcp_mode", std::to_string(dhcp));
        f.store(rs232 + "rotary_switch", std::to_string(rotary));
        auto form = openForm(f);
        QCOMPARE(enabledFields(*form), enabled);
        // A redraw after the values went back enables everything again.
        f.store(ethernet + "operation_mode", "2");
        // All three values are put back, because each row may have changed any of them; one left
        // behind would keep its group disabled.
        f.store(ethernet + "dhcp_mode", "1");
        f.store(rs232 + "rotary_switch", "1");
        // store() writes to the data set only, so the open form is told to read the values again.
        form->RefreshPagesForParameter("");
        QCOMPARE(enabledFields(*form), QStringLiteral("EEEE"));
    }

    // The user's choice in the component itself goes to the actual data
    // set, and its notification redraws both pages through the tool.
    void aChoiceInAComponentRedrawsBothPages()
    {
        ModuleFixture f(3336);
        Link link;
        // Starts from mode 2, so that the later choice of entry 1 is a real change and all four
        // groups begin enabled.
        f.store(ethernet + "operation_mode", "2");
        QMainWindow window;
        auto *pages = new QTabWidget(&window);
        window.setCentralWidget(pages);
        window.show();
        // The whole tool is used here instead of openForm(), because the path under test runs from
        // the component's notification through the tool and back to the form.
        auto tool = std::make_unique<TGrConfigManagerHubbo208>();
        tool->SetMainFormEnvironment(f.device.get(), qApp, nullptr, pages, 600, 800, 0, 0, 0, false, false,
                                     false, "", "", nullptr, 0, &f.states, 2, -1);
        // The form is fetched from the tool after its tab sheet has been activated.
        tool->ActivateTabSheet();
        auto *form = static_cast<Form *>(tool->GetOpenForm());
        QVERIFY(form);
        QCOMPARE(enabledFields(*form), QStringLiteral("EEEE"));
        // This value serves as the probe for the second page. The choice below is made on the
        // Ethernet page, so the baud rate group can only turn disabled if the RS232 page is
        // redrawn too.
        f.store(rs232 + "rotary_switch", "0"); // read by the RS232 page's next redraw
        QComboBox *list = form->EthernetOpMode->combo_box_;
        list->showPopup();
        // Moves the popup's selection to entry 1; the Return key then commits it as a user would,
        // so the component's own signal handling runs.
        list->view()->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list->view(), Qt::Key_Return);
        QCOMPARE(f.value(ethernet + "operation_mode"), "1");
        // Mode 1 disables the host fields, and the switch value 0 stored beforehand disables the
        // baud rate group.
        QCOMPARE(enabledFields(*form), QStringLiteral("-EE-"));
        QCOMPARE(form->EthernetOpMode->validState(), 2); // differs from the standard 0
        tool.reset();
    }

    // The states seen here are 1 for a value out of range, 2 for one that differs from the
    // standard and 0 for neither. The background colour is checked along with the state, since the
    // two could drift apart.
    void outOfRangeIsRedAndDiffersIsLightYellow()
    {
        ModuleFixture f(3336);
        Link link;
        f.store(ethernet + "dhcp_mode", "5");
        // 11 is a valid address byte, so this field can only be marked as differing.
        f.store(ethernet + "device_ip_addr.byte_3", "11");
        f.store(ethernet + "timing.reconnect_timeout", "10"); // below 100
        auto form = openForm(f);
        const auto colour = [](const TVUND_CfgBase *c) { return c->palette().color(QPalette::Window); };
        QCOMPARE(form->EthernetDHCPMode->validState(), 1);
        QCOMPARE(colour(form->EthernetDHCPMode), QColor(255, 0, 0));
        QCOMPARE(form->EthernetReConnectTimeout->validState(), 1);
        QCOMPARE(form->EthernetIPAddressByte[3]->validState(), 2);
        // The same light yellow as TColor 0x80FFFF, with the bytes in red, green, blue order.
        QCOMPARE(colour(form->EthernetIPAddressByte[3]), QColor(255, 255, 128));
        // Fields that were not stored to keep state 0, the neighbouring address byte among them.
        QCOMPARE(form->EthernetIPAddressByte[2]->validState(), 0);
        QCOMPARE(form->RS232Baudrate->validState(), 0);
    }

    void aKeyTheLayoutLacksLeavesItsComponentUnbound()
    {
        // The reader flag is spelled out only to reach the type code, which this constructor takes
        // last.
        ModuleFixture f(fewKeys(), true, 3336);
        Link link;
        // Only keys that fewKeys() defines may be stored here, because store() needs the parameter
        // to exist.
        f.store(ethernet + "operation_mode", "1");
        f.store(rs232 + "rotary_switch", "0");
        auto form = openForm(f);
        // The return value tells whether the component found its key. The first two keys are in
        // the small layout, HOST_PORT inside HOST; the DHCP mode and the baud rate are not.
        QVERIFY(form->EthernetOpMode->reInitFromCongigManager());
        QVERIFY(form->EthernetHostPortNumber->reInitFromCongigManager());
        QVERIFY(!form->EthernetDHCPMode->reInitFromCongigManager());
        QVERIFY(!form->RS232Baudrate->reInitFromCongigManager());
        // The enabling runs on what the components hold.
        QCOMPARE(form->EthernetOpMode->CmpValueActual(), 1);
        // Mode 1 disables the host port although its key was found: binding and enabling are
        // separate matters.
        QVERIFY(!form->EthernetHostPortNumber->isEnabled());
        QVERIFY(form->EthernetPortNumber->isEnabled());
        QVERIFY(form->EthernetIPAddressByte[0]->isEnabled()); // no DHCP mode: not 0
        QVERIFY(!form->RS232Baudrate->isEnabled());           // rotary switch 0
    }

    // There is no reader and no Link here, so the form must also open without either. The texts
    // checked are those the form is built with.
    void withoutALanguageReaderNoTextChanges()
    {
        ModuleFixture f(3336, false);
        auto form = openForm(f);
        QCOMPARE(form->windowTitle(), QString());
        QCOMPARE(form->GraphicConfigPageControl->tabText(1), QStringLiteral("RS232"));
        QCOMPARE(form->EthernetIPAddressLabel->text(), QStringLiteral("IP Address"));
        QCOMPARE(form->TimingGroupBox->title(), QStringLiteral("Timing"));
        // The capital C tells the built-in text from the English language file, which gives
        // "Separator character".
        QCOMPARE(form->SeparatorCharacterLabel->text(), QStringLiteral("Separator Character"));
    }

    void everyLanguageGivesTexts_data() { addLanguageFileRows(); }

    void everyLanguageGivesTexts()
    {
        QFETCH(QString, file);
        // The fixture makes no reader of its own, so the one created next, on the row's file, is
        // the reader in use when the link and the form are made.
        ModuleFixture f(3336, false);
        auto reader = std::make_unique<LangReader>(languageFilePath(file), 0);
        Link link;
        auto form = openForm(f);
        verifyNoKeyLikeTexts(form.get());
        // The form goes while the link and the reader still exist.
        form.reset();
    }
};

// Supplies main() with a QApplication, which the widgets and the qApp passed to the tool need. The
// moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(Hubbo208FormTest)
#include "Hubbo208FormTest.moc"
