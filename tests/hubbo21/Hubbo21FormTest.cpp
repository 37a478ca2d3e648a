// The Hubbo 21 form in the test process, on the staged Hubbo 21 layout and
// standard set (and on layout fixtures): the binding of each page to its
// port, a layout without the device port, the data-mode marks by the
// classes of the standard, the data mode a selection writes, the lists of
// the second page, the properties button, the redraws a changed path
// causes, a display step that fails alone and the refused write.
#include "ModuleFixture.h"
#include "ModuleForms.h"
#include "ModuleRadioGroup.h"
#include "ModuleSerialPage.h"
#include "TGraphicConfigHubbo21Form.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

#include <memory>

namespace {

using Form = TGraphicConfigHubbo21Form;
using Layout = SkarnCfgConfigLayout;

// Stored values are reached with these lower-case keys. The paths that getParameterKey() returns
// and RefreshPagesForParameter() matches are upper case, so the two forms are not interchangeable:
// a lower-case path redraws nothing.
const std::string serial0 = "communication.serial_0.";
const std::string serial1 = "communication.serial_1.";

const auto openForm = &openModuleForm<Form>;

// 'I' invalid, 'D' differs, '-' none.
char markOf(const Form &form, const ModuleSerialPage::MarkedGroup &group)
{
    // isHidden() reports the image's own hidden flag. isVisible() would also be false on a form
    // not yet shown or a tab not in front, and most tests here read marks in that state.
    if (group.image->isHidden())
        return '-';
    // Both marks show the image, so only the panel's background tells them apart: the form's error
    // colour means invalid, and any other colour counts as differing.
    return group.panel->palette().color(QPalette::Window) == form.errorColour() ? 'I' : 'D';
}

// The marks of data bits, start/stop and parity.
QString dataModeMarks(const Form &form, ModuleSerialPage &page)
{
    // The first mark is made a QString so that each + appends a character. The result has three
    // places in a fixed order, so "-DD" means data bits as in the standard, start/stop and parity
    // not.
    return QString(QChar(markOf(form, page.databitGroup))) + QChar(markOf(form, page.startStopGroup)) +
           QChar(markOf(form, page.parityGroup));
}

// COMMUNICATION with SERIAL_0 only, or SERIAL_0 and a SERIAL_1 whose
// DATAMODE has other limits, whose PROTOCOL lists TRANSPARENT first and
// whose BAUDRATE is no number (a STRING).
Layout fixtureLayout(bool withSerial1)
{
    // Builds one port at the given base, with BAUDRATE, DATAMODE and PROTOCOL but no HANDSHAKE.
    // The sixth argument of layoutParameter has to agree with the children handed over: 2 baud
    // rates, 3 protocols, 3 members.
    const auto serial = [](const char *name, std::uint32_t base, bool odd) {
        Layout::ParameterList items;
        for (auto [item, value] : {std::pair{"BAUD_9600", 3}, {"BAUD_19200", 4}})
            items.push_back(
                layoutParameter(item, Layout::SELECTION_ITEM, base, 0, 0, static_cast<std::uint32_t>(value)));
        Layout::ParameterList protocols;
        // The order decides the entry's position in the list, the number is what gets stored. In
        // the odd order FRAMING_WITH_ACK is entry 2 with value 5 and TRANSPARENT entry 0 with
        // value 0, so a rule by position and a rule by value give different answers.
        const std::vector<std::pair<const char *, int>> order =
            odd ? std::vector<std::pair<const char *, int>>{{"TRANSPARENT", 0},
                                                            {"FRAMING_WITHOUT_ACK", 4},
                                                            {"FRAMING_WITH_ACK", 5}}
                : std::vector<std::pair<const char *, int>>{
                      {"FRAMING_WITHOUT_ACK", 4}, {"FRAMING_WITH_ACK", 5}, {"TRANSPARENT", 0}};
        for (auto [item, value] : order)
            protocols.push_back(layoutParameter(item, Layout::SELECTION_ITEM, base + 3, 0, 0,
                                                static_cast<std::uint32_t>(value)));
        Layout::ParameterList members;
        // A text parameter can be bound like a number but not displayed as a baud rate, which
        // makes exactly this one display step fail.
        if (odd)
            members.push_back(layoutParameter("BAUDRATE", Layout::STRING, base + 8, 0, 4, 4));
        else
            members.push_back(
                layoutParameter("BAUDRATE", Layout::BYTE_SELECTION, base, 0, 7, 2, std::move(items)));
        // The lower limit is 0 on the odd port and 1 on the other. A stored 0 is therefore valid
        // on SERIAL_1, where it would be marked invalid on SERIAL_0.
        members.push_back(layoutParameter("DATAMODE", Layout::BYTE, base + 1, odd ? 0 : 1, 13, 0));
        members.push_back(
            layoutParameter("PROTOCOL", Layout::BYTE_SELECTION, base + 3, 0, 5, 3, std::move(protocols)));
        return layoutParameter(name, Layout::STRUCTURE, 0, 0, 0, 3, std::move(members));
    };
    Layout::ParameterList communication;
    communication.push_back(serial("SERIAL_0", 0x1BE, false));
    if (withSerial1)
        communication.push_back(serial("SERIAL_1", 0x1D6, true));
    Layout layout;
    // The count is taken before the call because the order in which arguments are evaluated is not
    // fixed: beside std::move(communication), size() could already see an emptied list.
    const auto ports = static_cast<std::uint32_t>(communication.size());
    layout.addParameter(
        layoutParameter("COMMUNICATION", Layout::STRUCTURE, 0, 0, 0, ports, std::move(communication)));
    return layout;
}

} // namespace

// Each test builds its own fixture and form, so no stored value carries over to the next. The
// fixture is declared before the form and so outlives it. Qt Test pairs a slot with the one of the
// same name plus _data, whose rows QFETCH reads by column name.
class Hubbo21FormTest : public QObject {
    Q_OBJECT
private slots:
    void eachPageIsBoundToItsPort()
    {
        ModuleFixture f(2560);
        auto form = openForm(f);
        QCOMPARE(form->windowTitle(), QStringLiteral("Hubbo 21 - Graphic configuration"));
        QCOMPARE(form->GraphicConfigPageControl->tabText(0), QStringLiteral("Serial host interface"));
        QCOMPARE(form->GraphicConfigPageControl->tabText(1), QStringLiteral("Serial device interface"));
        for (int i : {0, 1}) {
            ModuleSerialPage &page = form->page(i);
            const std::string port = i == 0 ? "COMMUNICATION.SERIAL_0." : "COMMUNICATION.SERIAL_1.";
            // Data bits, start/stop and parity together stand for the single DATAMODE parameter,
            // which is looked up here through the data bits group.
            const std::pair<QWidget *, const char *> bound[] = {{page.baudrate, "BAUDRATE"},
                                                                {page.databit, "DATAMODE"},
                                                                {page.handshake, "HANDSHAKE"},
                                                                {page.protocol, "PROTOCOL"}};
            for (const auto &[control, name] : bound)
                QCOMPARE(Layout::getParameterKey(form->boundParameter(control)), port + name);
            QCOMPARE(page.baudrate->count(), 8);
            QCOMPARE(page.baudrate->currentText(), QStringLiteral("9600"));
            // The staged data mode is 6, which is 8 bits, no parity, 1 stop bit; entry 1 of the
            // data bits group is 8 bit.
            QCOMPARE(page.databit->itemIndex(), 1);
            QVERIFY(page.property->isEnabled());
        }
        QCOMPARE(form->page(1).baudrateLabel->text(), QStringLiteral("Baud rate"));
        // The device port has no address.
        QVERIFY(form->findChild<QLabel *>(QStringLiteral("CommunicationMonitorAddressLabel")));
        QVERIFY(!form->findChild<QLabel *>(QStringLiteral("DeviceCommunicationMonitorAddressLabel")));
        // A walk with no sheet or another sheet binds the host port.
        form->InitComponentPageCommunicationWidthParametersExecute(nullptr);
        QCOMPARE(Layout::getParameterKey(form->boundParameter(form->page(0).baudrate)),
                 std::string("COMMUNICATION.SERIAL_0.BAUDRATE"));
    }

    // A missing port has to leave null bindings, empty lists and groups at -1, without any mark or
    // tab icon, and must not disturb the host page.
    void aLayoutWithoutTheDevicePortLeavesItsPageUnbound()
    {
        ModuleFixture f(fixtureLayout(false), true, 2560);
        auto form = openForm(f);
        ModuleSerialPage &page = form->page(1);
        // The casts give the braced list one element type; pointers to different widget classes
        // would not deduce to a common one.
        for (QWidget *control :
             {static_cast<QWidget *>(page.baudrate), static_cast<QWidget *>(page.databit),
              static_cast<QWidget *>(page.handshake), static_cast<QWidget *>(page.protocol)})
            QVERIFY(!form->boundParameter(control));
        QCOMPARE(page.baudrate->count(), 0);
        QCOMPARE(page.protocol->count(), 0);
        for (ModuleRadioGroup *g : {page.databit, page.startStop, page.parity})
            QCOMPARE(g->itemIndex(), -1);
        QCOMPARE(dataModeMarks(*form, page), QStringLiteral("---"));
        QCOMPARE(markOf(*form, page.propertyGroup), '-');
        QVERIFY(page.property->isEnabled()); // no protocol chosen is below 2
        QCOMPARE(form->GraphicConfigPageControl->tabBar()->tabIcon(1).isNull(), true);
        // The host port is drawn as ever.
        QCOMPARE(form->page(0).baudrate->count(), 2);
    }

    // Data bits, start/stop, parity: 'D' where the value leaves the
    // standard's class of that group, 'I' for a value beyond the limits.
    void theDataModeIsMarkedByTheClassesOfTheStandard_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("standard");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("dataBits"); // the selection shown
        QTest::newRow("6 = 6") << 6 << 6 << "---" << 1;
        // 12 falls in the 8 bit class but shares neither the start/stop nor the parity class of 6,
        // hence "-DD" with entry 1 selected.
        QTest::newRow("12 against 6") << 12 << 6 << "-DD" << 1;
        QTest::newRow("7 bit 2 stop against 6") << 1 << 6 << "DD-" << 0;
        QTest::newRow("7 even 1 against 6") << 2 << 6 << "D-D" << 0;
        // 13 is marked for its data bits alone: start/stop and parity raise no difference for 9
        // bits, although 6 has a class in both groups.
        QTest::newRow("9 bit against 6") << 13 << 6 << "D--" << 2;
        QTest::newRow("8 odd 2 against 7 odd 1") << 11 << 4 << "DD-" << 1;
        QTest::newRow("8 even 2 against 8 none 2") << 9 << 7 << "--D" << 1;
        // With 12 as the standard only the data bits are compared. 9 is 8 bits, even, 2 stop bits
        // and stays unmarked, while 13 in the next row gets its 'D' for 9 bits.
        QTest::newRow("8 bit against 12") << 9 << 12 << "---" << 1;
        QTest::newRow("9 bit against 12") << 13 << 12 << "D--" << 2;
        // A standard of 0 belongs to no class, so there is nothing to differ from: 5 (7 bits, odd,
        // 2 stop bits) is shown without marks.
        QTest::newRow("against 0, in no class") << 5 << 0 << "---" << 0;
        // A value outside the limits marks all three groups and clears their selection, whatever
        // the standard is.
        QTest::newRow("14 beyond 13") << 14 << 6 << "III" << -1;
        QTest::newRow("255 reads as -1") << 255 << 6 << "III" << -1;
        QTest::newRow("0 below 1") << 0 << 6 << "III" << -1;
    }

    void theDataModeIsMarkedByTheClassesOfTheStandard()
    {
        QFETCH(int, value);
        QFETCH(int, standard);
        QFETCH(QString, marks);
        QFETCH(int, dataBits);
        ModuleFixture f(2560);
        for (const std::string &port : {serial0, serial1}) {
            f.store(port + "datamode", std::to_string(value));
            // The third argument 2 addresses the standard set; without it store() sets the value
            // in use. Both must be stored before the form opens, because opening it draws the
            // marks.
            f.store(port + "datamode", std::to_string(standard), 2);
        }
        auto form = openForm(f);
        for (int i : {0, 1}) {
            ModuleSerialPage &page = form->page(i);
            QCOMPARE(dataModeMarks(*form, page), marks);
            QCOMPARE(page.databit->itemIndex(), dataBits);
            // The tab icon stands for invalid values only: a page whose marks are all 'D' or '-'
            // keeps a plain tab.
            QCOMPARE(form->GraphicConfigPageControl->tabBar()->tabIcon(i).isNull(), !marks.contains('I'));
        }
    }

    // Within other limits 0 is a valid value no code stands for: the groups
    // keep what they showed.
    void aDataModeOfZeroWithinTheLimitsKeepsTheSelection()
    {
        ModuleFixture f(fixtureLayout(true), true, 2560);
        // 9 is 8 bits, even, 2 stop bits, entry 1 in all three groups. A group that was cleared to
        // -1 or reset to its first entry would be noticed.
        f.store(serial1 + "datamode", "9");
        auto form = openForm(f);
        ModuleSerialPage &page = form->page(1);
        QCOMPARE(page.parity->itemIndex(), 1);
        // Storing does not redraw the open form, so DisplayDatabit() is called for the sheet
        // afterwards. 0 lies within 0 to 13 and therefore does not clear the groups as an invalid
        // value does.
        f.store(serial1 + "datamode", "0");
        form->DisplayDatabit(form->DeviceCommunication);
        QCOMPARE(page.databit->itemIndex(), 1);
        QCOMPARE(page.startStop->itemIndex(), 1);
        QCOMPARE(page.parity->itemIndex(), 1);
    }

    // The data mode the three groups stand for, on either page; a group
    // without a selection gives 6, 9 bits 13 whatever the others.
    void theSelectionsWriteTheirDataMode_data()
    {
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("written");
        // Columns are data bits (7, 8, 9), stop bits (1, 2), parity (none, even, odd) and the code
        // written. 7 bits without parity gives 1 for either stop bit choice; {1, 1, 2} is 8 bits,
        // 2 stop bits, odd and gives 11. A -1 is a group without a selection.
        const int table[][4] = {
            {0, 0, 0, 1},  {0, 1, 0, 1},  {0, 0, 1, 2},  {0, 1, 1, 3},    {0, 0, 2, 4},
            {0, 1, 2, 5},  {1, 0, 0, 6},  {1, 1, 0, 7},  {1, 0, 1, 8},    {1, 1, 1, 9},
            {1, 0, 2, 10}, {1, 1, 2, 11}, {2, 1, 2, 13}, {2, -1, -1, 13}, {0, -1, -1, 6},
            {1, -1, 0, 6}, {1, 0, -1, 6}, {-1, 0, 0, 6}, {-1, -1, -1, 6}, {0, -1, 1, 6},
        };
        for (const auto &row : table)
            QTest::addRow("%d %d %d", row[0], row[1], row[2]) << row[0] << row[1] << row[2] << row[3];
    }

    void theSelectionsWriteTheirDataMode()
    {
        QFETCH(int, dataBits);
        QFETCH(int, stopBits);
        QFETCH(int, parity);
        QFETCH(int, written);
        ModuleFixture f(2560);
        for (const std::string &port : {serial0, serial1})
            f.store(port + "datamode", "99"); // beyond the limits: no group chosen
        auto form = openForm(f);
        for (int i : {0, 1}) {
            ModuleSerialPage &page = form->page(i);
            page.databit->setItemIndex(dataBits);
            page.startStop->setItemIndex(stopBits);
            page.parity->setItemIndex(parity);
            // The sheet decides both which page's groups are read and which port is written.
            form->ChangeDatabit(i == 0 ? form->Communication : form->DeviceCommunication);
            QCOMPARE(f.value((i == 0 ? serial0 : serial1) + "datamode"), std::to_string(written));
        }
        // Without a sheet nothing is written.
        f.store(serial0 + "datamode", "99");
        // A null sheet does not fall back to the host port here, unlike the walk that binds the
        // parameters: the 99 stays.
        form->ChangeDatabit(nullptr);
        QCOMPARE(f.value(serial0 + "datamode"), "99");
    }

    void aClickInAGroupWritesThroughTheRealButtons()
    {
        ModuleFixture f(2560);
        auto form = openForm(f);
        ModuleSerialPage &page = form->page(1);
        form->show();
        // From 6 the groups stand at 8 bit, 1 stop bit, no parity. The click makes them {0, 0, 0},
        // which writes 1, and the redraw moves start/stop to 2 stop bits because that is what 1
        // means. Data bits and start/stop then differ from the standard 6, parity does not.
        page.databit->button(0)->click(); // 7 bit with no parity: 2 stop bits
        QCOMPARE(f.value(serial1 + "datamode"), "1");
        QCOMPARE(page.startStop->itemIndex(), 1);
        QCOMPARE(f.value(serial0 + "datamode"), "6");
        QCOMPARE(dataModeMarks(*form, page), QStringLiteral("DD-"));
    }

    void aChoiceOnTheDevicePageWritesItsPortAlone()
    {
        ModuleFixture f(2560);
        // Stored before the form opens, so that the host's button starts disabled and a change on
        // the device page that reached it would show.
        f.store(serial0 + "protocol", "0");
        auto form = openForm(f);
        form->show();
        ModuleSerialPage &host = form->page(0);
        ModuleSerialPage &device = form->page(1);
        QVERIFY(!host.property->isEnabled()); // TRANSPARENT is entry 2
        choose(device.baudrate, 5);
        QCOMPARE(f.value(serial1 + "baudrate"), "5");
        QCOMPARE(f.value(serial0 + "baudrate"), "3");
        QCOMPARE(markOf(*form, device.baudrateGroup), 'D');
        // Entry 1 is FRAMING_WITH_ACK with value 5, so the stored number proves that the item's
        // value is written and not its position. For the baud rate above, entry 5 and value 5
        // coincide.
        choose(device.protocol, 1);
        QCOMPARE(f.value(serial1 + "protocol"), "5");
        QVERIFY(device.property->isEnabled());
        QVERIFY(!host.property->isEnabled());
        choose(device.protocol, 2);
        QCOMPARE(f.value(serial1 + "protocol"), "0");
        QVERIFY(!device.property->isEnabled());
    }

    // After a choice the button follows the chosen value (4 or 5); a later
    // redraw enables it by the entry's position (below 2).
    void thePropertiesButtonByValueAfterAChoiceByPositionAfterARedraw()
    {
        // In the staged order values 4 and 5 are entries 0 and 1, so both rules agree. Only the
        // fixture's order, with TRANSPARENT first, separates them.
        ModuleFixture f(fixtureLayout(true), true, 2560);
        auto form = openForm(f);
        form->show();
        ModuleSerialPage &page = form->page(1); // TRANSPARENT, WITHOUT_ACK, WITH_ACK
        choose(page.protocol, 2);
        QCOMPARE(f.value(serial1 + "protocol"), "5");
        QVERIFY(page.property->isEnabled());
        // The choice enabled the button by value 5; the redraw sees entry 2, which is not below 2,
        // and disables it. For entry 0 with value 0 it goes the other way round.
        form->DisplayPageDeviceCommunicationExecute();
        QVERIFY(!page.property->isEnabled());
        choose(page.protocol, 0);
        QVERIFY(!page.property->isEnabled());
        form->DisplayPageDeviceCommunicationExecute();
        QVERIFY(page.property->isEnabled());
        f.store(serial1 + "protocol", "9"); // beyond the limits: no entry
        form->DisplayPageDeviceCommunicationExecute();
        QCOMPARE(page.protocol->currentIndex(), -1);
        // With no entry selected the position is -1, which is below 2, so the button is enabled.
        QVERIFY(page.property->isEnabled());
    }

    void aChangedPathRedrawsBothPagesOrNone_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("redrawn");
        QTest::newRow("host port") << "COMMUNICATION.SERIAL_0.BAUDRATE" << true;
        QTest::newRow("device port") << "COMMUNICATION.SERIAL_1.DATAMODE" << true;
        // The word COMMUNICATION anywhere in the path is enough; it need not be the first part.
        // The comparison is case-sensitive, as the lower-case row shows.
        QTest::newRow("word inside") << "X.COMMUNICATION_SETTINGS" << true;
        QTest::newRow("system") << "SYSTEM.VEXO3_OPERATE_MODE" << false;
        QTest::newRow("lower case") << "communication.serial_0.baudrate" << false;
        QTest::newRow("empty") << "" << false;
    }

    void aChangedPathRedrawsBothPagesOrNone()
    {
        QFETCH(QString, path);
        QFETCH(bool, redrawn);
        ModuleFixture f(2560);
        auto form = openForm(f);
        // Stored after opening, so both pages still show 9600 (value 3) until something redraws
        // them. 5 reads as 38400 and 6 as 57600. A path that names one port must still refresh
        // both pages.
        f.store(serial0 + "baudrate", "5");
        f.store(serial1 + "baudrate", "6");
        form->RefreshPagesForParameter(path.toStdString());
        QCOMPARE(form->page(0).baudrate->currentText(),
                 redrawn ? QStringLiteral("38400") : QStringLiteral("9600"));
        QCOMPARE(form->page(1).baudrate->currentText(),
                 redrawn ? QStringLiteral("57600") : QStringLiteral("9600"));
    }

    // The device port's baud rate is no number: its display fails alone,
    // the page's other controls are drawn.
    void aFailingDisplayStepLeavesTheOthersDrawn()
    {
        ModuleFixture f(fixtureLayout(true), true, 2560);
        f.store(serial1 + "datamode", "9");
        f.store(serial1 + "protocol", "4");
        auto form = openForm(f);
        ModuleSerialPage &page = form->page(1);
        // The binding exists, so the empty list below comes from the failed display and not from a
        // missing parameter.
        QVERIFY(form->boundParameter(page.baudrate));
        QCOMPARE(page.baudrate->count(), 0);
        QCOMPARE(page.parity->itemIndex(), 1);
        QCOMPARE(page.protocol->currentText(), QStringLiteral("Framing without acknowledge"));
        // Protocol 4 is entry 1 in the fixture's order, below 2, so the button is enabled although
        // an earlier step failed.
        QVERIFY(page.property->isEnabled());
        // overrideCursor() is null only when no override is left on the application's cursor
        // stack, so a failing step must not leave one behind.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void aRefusedWriteShowsWhatIsStored()
    {
        ModuleFixture f(2560);
        auto form = openForm(f);
        ModuleSerialPage &page = form->page(1);
        // The list is moved away from the stored 3 first; otherwise it would read 9600 even if the
        // refused write did not redraw it.
        page.baudrate->setCurrentIndex(0); // as the user chose it
        form->SetParameterValue(form->boundParameter(page.baudrate), "not a number", false);
        QCOMPARE(f.value(serial1 + "baudrate"), "3");
        QCOMPARE(page.baudrate->currentText(), QStringLiteral("9600"));
        // The updating state has to end after a refusal too, not just after a successful write.
        QVERIFY(!form->updating());
    }

    void theCharacterListWriterWritesABoundListsIndex()
    {
        ModuleFixture f(2560);
        auto form = openForm(f);
        QComboBox list;
        // A list without a bound parameter is a quiet no-op, so the handler can be called before
        // bind().
        form->ChangeCharacterComboBoxExecute(&list); // unbound: nothing
        form->bind(&list, f.manager->getLayout().findParameter(serial1 + "framing.prefix1"));
        list.addItems({"NUL", "SOH", "STX"});
        list.setCurrentIndex(2);
        form->ChangeCharacterComboBoxExecute(&list);
        // The index is stored as the character code: entry 2 writes "2", not the text "STX". The
        // items must therefore stand in code order from 0.
        QCOMPARE(f.value(serial1 + "framing.prefix1"), "2");
    }
};

// Supplies main() with the application object that widgets need, then runs the slots. The class is
// declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(Hubbo21FormTest)
#include "Hubbo21FormTest.moc"
