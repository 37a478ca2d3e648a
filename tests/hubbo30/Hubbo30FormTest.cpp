// The Hubbo 30 form and its graphic tool manager in the test process, on
// the staged Hubbo 30 layout and standard set: the marks of the
// Communication page at and beyond the limits, the data-mode groups, the
// list entries, the handlers through the real controls, the redraws a
// changed parameter causes (also when it is posted from another thread),
// the size rules and the refused write.
#include "ModuleFixture.h"
#include "ModuleForms.h"
#include "ModuleRadioGroup.h"
#include "NotificationBase.h"
#include "NotificationMsgBase.h"
#include "TDeviceToolManagerHubbo30.h"
#include "TGraphicConfigHubbo30Form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

using Form = TGraphicConfigHubbo30Form;
using Layout = SkarnCfgConfigLayout;

// Lower-case keys for storing and finding parameters. The layouts spell the names in upper case,
// and so do the paths that RefreshPagesForParameter matches, so these strings cannot be passed
// there in place of a path.
const std::string baud = "communication.serial_0.baudrate";
const std::string mode = "communication.serial_0.datamode";
const std::string handshake = "communication.serial_0.handshake";
const std::string protocol = "communication.serial_0.protocol";

const auto openForm = &openModuleForm<Form>;

// What a marked group shows, read back from its widgets: the panel's colour, whether it takes its
// parent's background, and whether the image beside it is switched on.
struct Mark {
    QColor colour;
    bool parentBackground;
    bool image;
};

Mark markOf(const Form::MarkedGroup &group)
{
    // isHidden() and not isVisible(): many tests never show the form, and a child of an unshown
    // window is not visible even when its image is switched on.
    return {group.panel->palette().color(QPalette::Window),
            group.panel->property("ParentBackground").toBool(), !group.image->isHidden()};
}

// Chooses an entry through the popup's view, as a user does. Committing with Return makes the
// combo box emit its user signals, which setCurrentIndex() does not, so the form's handler runs
// and writes the value. End takes the last entry, Home the first.
void choose(QComboBox *list, Qt::Key key)
{
    list->showPopup();
    QTest::keyClick(list->view(), key);
    QTest::keyClick(list->view(), Qt::Key_Return);
}

// COMMUNICATION / SERIAL_0 with a BAUDRATE whose items repeat a value, a
// DATAMODE, and no HANDSHAKE or PROTOCOL.
Layout smallLayout()
{
    // Value 1 stands at index 0 and again at index 2, which lets a test tell whether the first or
    // the last match is selected.
    Layout::ParameterList items;
    for (auto [name, value] : {std::pair{"SLOW", 1}, {"FAST", 2}, {"SLOW_TOO", 1}})
        items.push_back(
            layoutParameter(name, Layout::SELECTION_ITEM, 446, 0, 0, static_cast<std::uint32_t>(value)));
    Layout::ParameterList serial;
    // The range 0 to 9 is wider than the items' values 1 and 2, so 5 is within the limits but has
    // no entry. The last number of a parent is the count of its children: 3 items here, 2
    // parameters in SERIAL_0, 1 structure in COMMUNICATION; keep it in step when adding one.
    serial.push_back(layoutParameter("BAUDRATE", Layout::BYTE_SELECTION, 446, 0, 9, 3, std::move(items)));
    serial.push_back(layoutParameter("DATAMODE", Layout::BYTE, 447, 1, 13, 0));
    Layout::ParameterList communication;
    communication.push_back(layoutParameter("SERIAL_0", Layout::STRUCTURE, 0, 0, 0, 2, std::move(serial)));
    Layout layout;
    layout.addParameter(
        layoutParameter("COMMUNICATION", Layout::STRUCTURE, 0, 0, 0, 1, std::move(communication)));
    return layout;
}

} // namespace

// Checks the form from both sides. Most tests put values into the fixture's data sets with
// store(), which by itself redraws nothing, then call a redraw and read the controls and marks;
// others work the controls and read the stored value back. Form members are used directly, without
// a main window. Only the last test puts the graphic tool manager into a tab control, where
// notifications, not direct calls, cause the redraws.
class Hubbo30FormTest : public QObject {
    Q_OBJECT
private slots:
    void textsAndBindingsOfTheCommunicationPage()
    {
        ModuleFixture f;
        auto form = openForm(f);
        QCOMPARE(form->windowTitle(), QStringLiteral("Hubbo 30 - Graphic configuration"));
        // The flag alone changes nothing on screen; the title follows when the language texts are
        // set again.
        form->is_hubbo31_ = true;
        form->InitLanguageExecute();
        QCOMPARE(form->windowTitle(), QStringLiteral("Hubbo 31 - Graphic configuration"));
        QCOMPARE(form->GraphicConfigPageControl->tabText(0), QStringLiteral("Communication"));
        QCOMPARE(form->CommunicationBaudrateLabel->text(), QStringLiteral("Baud rate"));
        QCOMPARE(form->CommunicationParity->itemText(0), QStringLiteral("none"));
        QCOMPARE(form->CommunicationProperty->text(),
                 QString::fromStdString(getLangText("BUTTONS", "properties")));
        // Guards against the German text staying on the button, which the comparison with the
        // language file alone would not reveal if that lookup gave the same German text.
        QVERIFY(form->CommunicationProperty->text() != QStringLiteral("Eigenschaften ..."));
        // Every control of the page is bound, to the parameter its walk names.
        const std::pair<QWidget *, std::string> bound[] = {{form->CommunicationBaudrate, baud},
                                                           {form->CommunicationDatabit, mode},
                                                           {form->CommunicationHandshake, handshake},
                                                           {form->CommunicationProtocol, protocol}};
        for (const auto &[control, key] : bound) {
            // Checked on its own, because an unbound control answers null and would equal a lookup
            // that also found nothing.
            QVERIFY(form->boundParameter(control));
            QCOMPARE(form->boundParameter(control), f.manager->getLayout().findParameter(key));
        }
        // The entries in layout order, with the language file's texts.
        QStringList entries;
        for (int i = 0; i < form->CommunicationProtocol->count(); ++i)
            entries << form->CommunicationProtocol->itemText(i);
        QCOMPARE(entries,
                 (QStringList{"Framing without acknowledge", "Framing with acknowledge", "Transparent"}));
        // The standard frame: STX before the data, ETX after it.
        QCOMPARE(form->CommunicationMonitorPrefixLabel->text(), QStringLiteral("<STX>"));
        QCOMPARE(form->CommunicationMonitorPostfixLabel->text(), QStringLiteral("<ETX>"));
    }

    // Nine rows from three list parameters plus two at the upper limit. 200 is stored as actual
    // and standard alike and still expects 2: a value outside the limits is invalid even when it
    // equals the standard. The standard itself needs no list entry: protocol 2 has none, but only
    // the actual value is selected in the list.
    void marksAtAndBeyondTheLimits_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<int>("mark"); // 0 none, 1 differs, 2 invalid
        for (const char *key : {"communication.serial_0.baudrate", "communication.serial_0.handshake",
                                "communication.serial_0.protocol"}) {
            const QString k = QString::fromLatin1(key);
            QTest::addRow("%s at min", key) << k << "0"
                                            << "0" << 0;
            QTest::addRow("%s min, other standard", key) << k << "0"
                                                         << "2" << 1;
            QTest::addRow("%s above max", key) << k << "200"
                                               << "200" << 2;
        }
        QTest::addRow("baud at max") << QString::fromStdString(baud) << "7"
                                     << "7" << 0;
        QTest::addRow("protocol at max") << QString::fromStdString(protocol) << "5"
                                         << "4" << 1;
    }
    void marksAtAndBeyondTheLimits()
    {
        QFETCH(QString, key);
        QFETCH(QString, actual);
        QFETCH(QString, standard);
        QFETCH(int, mark);
        ModuleFixture f;
        auto form = openForm(f);
        // The last argument picks the data set: 0 is the actual one, 2 the standard it is compared
        // with.
        f.store(key.toStdString(), actual.toStdString(), 0);
        f.store(key.toStdString(), standard.toStdString(), 2);
        form->DisplayPageCommunicationExecute();
        const Form::MarkedGroup &group = key.endsWith("baudrate")    ? form->baudrateGroup
                                         : key.endsWith("handshake") ? form->handshakeGroup
                                                                     : form->protocolGroup;
        auto *list = qobject_cast<QComboBox *>(group.control);
        const Mark seen = markOf(group);
        const QColor plain = form->CommunicationGroupBox->palette().color(QPalette::Window);
        const QColor colours[] = {plain, form->differsColour(), form->errorColour()};
        // The mark is the index: 0 the group box's own colour, 1 differs, 2 invalid.
        QCOMPARE(seen.colour, colours[mark]);
        QCOMPARE(seen.parentBackground, mark == 0);
        QCOMPARE(seen.image, mark != 0);
        // Only an invalid value puts an icon on the tab; one that merely differs marks its panel
        // and leaves the tab plain.
        QCOMPARE(form->GraphicConfigPageControl->tabIcon(0).isNull(), mark != 2);
        // An invalid value must leave the list without a selection, or it would pass for the entry
        // shown.
        if (mark == 2)
            QCOMPARE(list->currentIndex(), -1);
        else
            QVERIFY(list->currentIndex() >= 0);
        QCOMPARE(form->differsColour(), QColor(0xFF, 0xFF, 0x80));
        QCOMPARE(form->errorColour(), QColor(0xFF, 0, 0));
        // A later valid redraw takes the tab's mark away again.
        f.store(key.toStdString(), standard == "200" ? "1" : standard.toStdString(), 0);
        // Actual and standard become equal and valid, which takes away every kind of mark: rows
        // with 200 fall back to 1, the others use their standard, so "0 against 2" is redrawn as 2
        // against 2.
        f.store(key.toStdString(), standard == "200" ? "1" : standard.toStdString(), 2);
        form->DisplayPageCommunicationExecute();
        QVERIFY(form->GraphicConfigPageControl->tabIcon(0).isNull());
        QVERIFY(markOf(group).parentBackground);
        // A redraw that left its override cursor behind would change the pointer for the whole
        // application.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // One data mode value fills three groups, given as button indexes: data bits 0 to 2 for 7, 8
    // and 9, stop bits 0 and 1 for one and two, parity 0 for none and 1 for even. So 3 is 7 bits,
    // even, two stop bits, shown as 0, 1, 1. Valid values run from 1 to 13; at 0 and 14 nothing is
    // selected (-1) and all three groups are invalid, even when the standard is the same 14.
    void dataModeGroupsAreShownAndMarkedByTheValue_data()
    {
        QTest::addColumn<int>("actual");
        QTest::addColumn<int>("standard");
        QTest::addColumn<QList<int>>("shown");  // data bits, stop bits, parity
        QTest::addColumn<QList<int>>("marked"); // data bits, stop bits, parity: 0 no, 1 differs, 2 invalid
        QTest::newRow("7E2 against 8N1") << 3 << 6 << QList<int>{0, 1, 1} << QList<int>{1, 1, 1};
        QTest::newRow("8N2 against 8N1") << 7 << 6 << QList<int>{1, 1, 0} << QList<int>{0, 1, 0};
        QTest::newRow("8N1 against 7E1") << 6 << 2 << QList<int>{1, 0, 0} << QList<int>{0, 0, 0};
        QTest::newRow("12 shows 8N1") << 12 << 12 << QList<int>{1, 0, 0} << QList<int>{0, 0, 0};
        QTest::newRow("9 bits") << 13 << 6 << QList<int>{2, 0, 0} << QList<int>{1, 0, 0};
        QTest::newRow("below min") << 0 << 6 << QList<int>{-1, -1, -1} << QList<int>{2, 2, 2};
        QTest::newRow("above max") << 14 << 14 << QList<int>{-1, -1, -1} << QList<int>{2, 2, 2};
    }
    void dataModeGroupsAreShownAndMarkedByTheValue()
    {
        QFETCH(int, actual);
        QFETCH(int, standard);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, marked);
        ModuleFixture f;
        auto form = openForm(f);
        f.store(mode, std::to_string(actual), 0);
        f.store(mode, std::to_string(standard), 2);
        form->DisplayPageCommunicationExecute();
        QCOMPARE(form->CommunicationDatabit->itemIndex(), shown[0]);
        QCOMPARE(form->CommunicationStartStop->itemIndex(), shown[1]);
        QCOMPARE(form->CommunicationParity->itemIndex(), shown[2]);
        // Same order as the columns shown and marked: data bits, stop bits, parity.
        const Form::MarkedGroup *groups[] = {&form->databitGroup, &form->startStopGroup, &form->parityGroup};
        const QColor colours[] = {form->CommunicationGroupBox->palette().color(QPalette::Window),
                                  form->differsColour(), form->errorColour()};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(markOf(*groups[i]).colour, colours[marked[i]]);
            QCOMPARE(markOf(*groups[i]).image, marked[i] != 0);
        }
    }

    // The redraw's own selection changes write nothing; the user's clicks
    // write the value of the three groups, and a redraw shows it.
    void clicksWriteTheDataMode()
    {
        ModuleFixture f;
        auto form = openForm(f);
        form->show();
        f.store(mode, "4", 0); // 7 bits, odd, 1 stop bit
        form->DisplayPageCommunicationExecute();
        // The redraw has just selected buttons in all three groups; the value being unchanged
        // shows that such selections are not taken for clicks.
        QCOMPARE(f.value(mode), "4");
        // The form showed one stop bit until now. The click writes 1, and the redraw after it
        // moves the stop bits to index 1, so the form shows what was stored and not what was last
        // clicked.
        form->CommunicationParity->button(0)->click(); // 7 bits without parity: always two stop bits
        QCOMPARE(f.value(mode), "1");
        QCOMPARE(form->CommunicationStartStop->itemIndex(), 1);
        form->CommunicationDatabit->button(2)->click(); // 9 bits, whatever the others show
        QCOMPARE(f.value(mode), "13");
        QCOMPARE(form->CommunicationStartStop->itemIndex(), 0);
        QCOMPARE(form->CommunicationParity->itemIndex(), 0);
        // 12 is displayed as 8 bits, one stop bit, no parity, so the parity button clicked next is
        // already selected. The click still writes, and replaces 12 by 6, the usual value of that
        // display.
        f.store(mode, "12", 0);
        form->DisplayPageCommunicationExecute();
        form->CommunicationParity->button(0)->click();
        QCOMPARE(f.value(mode), "6");
        // Outside the limits nothing is selected: one click writes nothing,
        // except 9 bits.
        f.store(mode, "0", 0);
        form->DisplayPageCommunicationExecute();
        // With stop bits and parity unselected, 8 bits alone gives no complete mode, so 0 stays. 9
        // bits needs neither of the other groups and is written as 13.
        form->CommunicationDatabit->button(1)->click();
        QCOMPARE(f.value(mode), "0");
        form->CommunicationDatabit->button(2)->click();
        QCOMPARE(f.value(mode), "13");
    }

    void listChoicesAndThePropertiesButton()
    {
        ModuleFixture f;
        auto form = openForm(f);
        form->show();
        QVERIFY(form->CommunicationProperty->isEnabled()); // standard protocol 4, the first entry
        choose(form->CommunicationProtocol, Qt::Key_End);
        QCOMPARE(f.value(protocol), "0");
        // The button follows the protocol: disabled for 0, the last entry, and enabled again for
        // 4, the first.
        QVERIFY(!form->CommunicationProperty->isEnabled());
        choose(form->CommunicationProtocol, Qt::Key_Home);
        QCOMPARE(f.value(protocol), "4");
        QVERIFY(form->CommunicationProperty->isEnabled());
        choose(form->CommunicationBaudrate, Qt::Key_End);
        QCOMPARE(f.value(baud), "7");
        QCOMPARE(form->CommunicationBaudrate->currentText(), QStringLiteral("115200"));
        // 7 is now the actual value against the standard 3 (9600), so the choice itself has marked
        // the group.
        QVERIFY(!markOf(form->baudrateGroup).parentBackground);
        // A value within the limits that no entry stands for: no selection, no mark.
        f.store(protocol, "2", 0);
        // Stored in the standard as well, so that a missing mark cannot be hidden by a difference
        // between the two sets.
        f.store(protocol, "2", 2);
        form->DisplayPageCommunicationExecute();
        QCOMPARE(form->CommunicationProtocol->currentIndex(), -1);
        QVERIFY(markOf(form->protocolGroup).parentBackground);
        QVERIFY(!form->CommunicationProperty->isEnabled());
    }

    void entriesOfALayoutWithRepeatedValuesAndMissingParameters()
    {
        // The small layout replaces the staged one and lacks two of the parameters the form looks
        // for; opening the form on it must still succeed.
        ModuleFixture f(smallLayout());
        auto form = openForm(f);
        QVERIFY(!form->boundParameter(form->CommunicationHandshake));
        QVERIFY(!form->boundParameter(form->CommunicationProtocol));
        f.store(baud, "1", 0);
        f.store(baud, "1", 2);
        form->DisplayPageCommunicationExecute();
        QCOMPARE(form->CommunicationBaudrate->count(), 3);
        QCOMPARE(form->CommunicationBaudrate->currentIndex(), 2); // the last match wins
        // Within 0 to 9 but not the value of an item, so the earlier selection at index 2 has to
        // be cleared and not kept.
        f.store(baud, "5", 0);
        form->DisplayPageCommunicationExecute();
        QCOMPARE(form->CommunicationBaudrate->currentIndex(), -1);
        // The unbound groups keep the reset colour; their lists stay empty.
        QVERIFY(markOf(form->handshakeGroup).parentBackground);
        QCOMPARE(form->CommunicationHandshake->count(), 0);
    }

    // The path is searched for the upper-case word: "X.COMMUNICATION" matches although it does not
    // begin with it, while the lower-case key and the empty path match nothing.
    void pagesRedrawnByAChangedParameter_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("communication");
        QTest::newRow("baud rate") << "COMMUNICATION.SERIAL_0.BAUDRATE" << true;
        QTest::newRow("collect mode") << "COLLECT_MODE.WORD_MODE" << false;
        QTest::newRow("lower case") << "communication.serial_0.baudrate" << false;
        QTest::newRow("inside") << "X.COMMUNICATION" << true;
        QTest::newRow("nothing") << "" << false;
    }
    void pagesRedrawnByAChangedParameter()
    {
        QFETCH(QString, path);
        QFETCH(bool, communication);
        ModuleFixture f;
        auto form = openForm(f);
        // Storing is silent, so the list still shows 9600. It turns to 57600, the text for 6, only
        // if the call below redraws the page.
        f.store(baud, "6", 0);
        form->RefreshPagesForParameter(path.toStdString());
        QCOMPARE(form->CommunicationBaudrate->currentText(),
                 communication ? QStringLiteral("57600") : QStringLiteral("9600"));
    }

    // The form takes 4 less than offered in each direction, but never less than 560 by 401: 1004
    // by 804 gives 1000 by 800, and a width of 300 gives 560. The positions fit a page control of
    // 568 by 432 that is centred and held at 0 or above: (1000 - 568) / 2 = 216 and (896 - 432) /
    // 2 = 232, while 560 - 568 is negative and gives 0.
    void sizeRules_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pages");
        QTest::newRow("nothing offered") << QSize(0, 0) << QSize(560, 401) << QPoint(0, 0);
        QTest::newRow("large") << QSize(1004, 804) << QSize(1000, 800) << QPoint(216, 184);
        QTest::newRow("narrow") << QSize(300, 900) << QSize(560, 896) << QPoint(0, 232);
    }
    void sizeRules()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, size);
        QFETCH(QPoint, pages);
        ModuleFixture f;
        auto form = openForm(f);
        // The two setters only announce the space; the sizes are compared after FormResize() has
        // applied both.
        form->SetAvailableWidth(available.width());
        form->SetAvailableHeight(available.height());
        form->FormResize();
        QCOMPARE(form->size(), size);
        QCOMPARE(form->GraphicConfigPageControl->pos(), pages);
    }

    void aRefusedWriteShowsWhatIsStoredAndAFailingRedrawRestoresTheCursor()
    {
        ModuleFixture f;
        auto form = openForm(f);
        // Changes the display only, without writing, so list and stored value disagree until the
        // refused write brings the list back to 9600, the text for 3.
        form->CommunicationBaudrate->setCurrentIndex(0); // as the user chose it
        form->SetParameterValue(form->boundParameter(form->CommunicationBaudrate), "not a number", false);
        QCOMPARE(f.value(baud), "3");
        QCOMPARE(form->CommunicationBaudrate->currentText(), QStringLiteral("9600"));
        // The form must also leave its updating state when a write is refused, not just when one
        // succeeds.
        QVERIFY(!form->updating());
        // Without a configuration manager the redraw ends at once.
        f.manager.reset();
        form->DisplayPageCommunicationExecute();
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(!form->redrawBusy());
    }

    // The graphic tool in a main window: its tab, one form however often the
    // tab is entered, the notifications of kinds 16 and 64 (also from
    // another thread), and nothing touched after the user closed the form.
    void theGraphicToolFollowsTheParameters()
    {
        ModuleFixture f;
        QMainWindow window;
        auto *pages = new QTabWidget(&window);
        window.setCentralWidget(pages);
        window.show();
        auto tool = std::make_unique<TGrConfigManagerHubbo30>();
        // Creates the tab but no form; the form comes with ActivateTabSheet().
        tool->SetMainFormEnvironment(f.device.get(), qApp, nullptr, pages, 600, 800, 0, 0, 0, false, false,
                                     false, "", "", nullptr, 0, &f.states, 2, -1);
        QCOMPARE(pages->count(), 1);
        QCOMPARE(pages->tabText(0), QStringLiteral("Graphical configuration"));
        QCOMPARE(tool->closeAction()->objectName(), QStringLiteral("TGrConfigActionCloseNotification"));
        tool->ActivateTabSheet();
        auto *form = static_cast<Form *>(tool->GetOpenForm());
        QVERIFY(form);
        QCOMPARE(form->objectName(), QStringLiteral("DeviceGraphicalConfig"));
        QVERIFY(!form->is_hubbo31_);
        tool->ActivateTabSheet();
        QCOMPARE(tool->GetOpenForm(), form);
        // Counts the form whether it is embedded or not: inside the window findChildren() finds
        // it, and without a parent the added 1 stands for it. A second form in the window would
        // make the sum 2.
        QCOMPARE(window.findChildren<Form *>().size() + (form->parent() ? 0 : 1), qsizetype(1));

        // A parameter changed elsewhere (the tree) redraws and writes nothing.
        f.store(mode, "6", 0);
        // Unlike store(), setParameter() announces the change, so the open form redraws before the
        // next line. 9 is 8 bits, even, two stop bits, hence index 1 in both groups; had the
        // redraw written its selections back one by one, the stored 9 might not survive.
        f.manager->setParameter(mode, "9", 0);
        QCOMPARE(form->CommunicationParity->itemIndex(), 1);
        QCOMPARE(form->CommunicationStartStop->itemIndex(), 1);
        QCOMPARE(f.value(mode), "9");
        // From another thread: the redraw runs on the window thread.
        f.store(baud, "6", 0);
        // The lambda needs no capture because baud has static storage. join() only guarantees that
        // the message is posted; the redraw needs the event loop of this thread, which
        // QTRY_COMPARE keeps running.
        std::thread poster(
            [] { NotificationBase::post(false, NotificationMsgBase::KindParameterChanged, 0, baud); });
        poster.join();
        QTRY_COMPARE(form->CommunicationBaudrate->currentText(), QStringLiteral("57600"));
        // A key not in the layout changes nothing; kind 64 refills the form.
        f.store(baud, "1", 0);
        // The stored 1 must stay unseen after this notice, so the list still reads 57600; the load
        // notice after it names no parameter and brings up 2400.
        NotificationBase::post(false, NotificationMsgBase::KindParameterChanged, 0, "no.such.key");
        QCOMPARE(form->CommunicationBaudrate->currentText(), QStringLiteral("57600"));
        NotificationBase::post(false, NotificationMsgBase::KindLoaded, 0, "");
        QCOMPARE(form->CommunicationBaudrate->currentText(), QStringLiteral("2400"));

        // Closed by the user: the manager forgets it; the next entry makes a new one.
        QPointer<QWidget> closed(form);
        form->close();
        QTRY_VERIFY(!closed);
        QVERIFY(!tool->GetOpenForm());
        // Resize, language switch and load notice arrive while no form is open; each has to pass
        // without reaching for the closed one.
        tool->Resize(500, 700);
        tool->ReinitLanguage();
        NotificationBase::post(false, NotificationMsgBase::KindLoaded, 0, "");
        tool->ActivateTabSheet();
        pages->setCurrentIndex(0);
        QTRY_VERIFY(tool->GetOpenForm());
        QVERIFY(tool->GetOpenForm() != nullptr);
        // A message posted while a tool goes is dropped with it.
        std::thread late([] { NotificationBase::post(false, NotificationMsgBase::KindLoaded, 0, ""); });
        late.join();
        // The order is the point: the message is already posted, no events have run since, and the
        // tool goes first. processEvents() then has to get by without the receiver.
        tool.reset();
        QCOMPARE(pages->count(), 0);
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(Hubbo30FormTest)
#include "Hubbo30FormTest.moc"
