/*
 * Runs the dialog for serial and Ethernet communication settings and opens or closes the protocol
 * to match them. Data moves through a KommControls snapshot: onControls reads the widgets into
 * one, lets an operation change it and shows it again, while the saving paths just read one. m_tag
 * selects the mode: 0 works on the registry keys, other values on the device member. While the
 * dialog is being shown, FormShow closes the protocol, scans the ports and loads the settings, in
 * that order. After it closes, DisplayCommunicationDialogExecute saves on OK or goes back to the
 * stored settings on Cancel, and then goes on to create the protocol again.
 */
#include "TKommunicationDialogForm.h"

#include "CfgBaseDevice.h"
#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "KommDeviceOptions.h"
#include "KommProtocolStack.h"
#include "KommStatusTexts.h"
#include "LangReader.h"
#include "SerialPort.h"
#include "StatusPanelBar.h"
#include "TraceFolder.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// fromStdString decodes UTF-8, so text that reaches the widgets through here has to be UTF-8, port
// names and language texts included.
QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string text(const char *panel, const char *id)
{
    return getLangText(panel, id);
}

std::string dialogText(const char *id)
{
    return getLangText("COMMUNICATION_DIALOG", id);
}

QComboBox *makeList(QWidget *parent, const char *name, const QStringList &entries = {})
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(entries);
    return list;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption = {})
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The validator restrains what the user enters, not setText, so values put in by showControls are
// not checked against the pattern. The edit owns the validator.
QLineEdit *makeEdit(QWidget *parent, const char *name, const QString &pattern, const QString &value)
{
    auto *edit = new QLineEdit(value, parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Typed and pasted text alike: the validator refuses anything else, and
    // Backspace still works.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return edit;
}

// A radio group as the settings show them: its index is the checked button,
// -1 when none is.
QGroupBox *makeRadioGroup(QWidget *parent, const char *name, const QStringList &entries,
                          QButtonGroup *&buttons)
{
    // The button group is returned through the reference parameter and belongs to the box. Button
    // ids equal the entry positions, so "even" in the parity group has id 2 and the object name
    // SerialDeviceParity_2.
    auto *group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(group);
    buttons = new QButtonGroup(group);
    for (int i = 0; i < entries.size(); ++i) {
        auto *button = new QRadioButton(entries[i], group);
        button->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    return group;
}

void setRadioIndex(QButtonGroup *buttons, int index)
{
    // An index without a button, -1 included, gives null here and falls through to the unchecking
    // below.
    if (QAbstractButton *button = buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // No button checked: neither the group nor the buttons' own exclusivity
    // may keep one.
    buttons->setExclusive(false);
    for (QAbstractButton *button : buttons->buttons()) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    buttons->setExclusive(true);
}

// The group's own record of its checked button outlives an unchecking.
int radioIndexOf(const QButtonGroup *buttons)
{
    for (QAbstractButton *button : buttons->buttons())
        if (button->isChecked())
            return buttons->id(button);
    return -1;
}

void setListIndex(QComboBox *list, int index)
{
    // An index outside the list becomes -1, meaning nothing chosen. Index 2 in a list of two
    // entries therefore clears the choice instead of moving it to a neighbour.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void setItem(QComboBox *list, int index, const std::string &caption)
{
    // Renames the entry in place, so the current choice survives a change of language. An index
    // past the end is ignored.
    if (index < list->count())
        list->setItemText(index, qs(caption));
}

QStringList characterTable(int emptyEntries)
{
    QStringList entries;
    // Positions 0 to 127 equal the character code, which lets a list index be used as the code.
    // The empty entries follow from 128 on: five of them give 133 entries, six give 134.
    for (int code = 0; code < 128; ++code)
        entries << qs(komm::characterTableEntry(code));
    for (int i = 0; i < emptyEntries; ++i)
        entries << QString();
    return entries;
}

// The alternatives cover 250-255, 200-249, 100-199 and 0-99 without a leading zero, so "256" and
// "07" are refused. The final question mark admits an empty field, without which the user could
// not clear it before typing a new number.
const QString kOctet = QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9]?[0-9])?$");

} // namespace

TKommunicationDialogForm::TKommunicationDialogForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("KommunicationDialogForm"));
    // The deletion traces of the module start with its first dialog.
    komm::commLog();
    // The widgets must exist before the scan, which fills the port list and the list of existing
    // ports.
    buildForm();
    GetExistAndFreeSerialDeviceExecute();
}

TKommunicationDialogForm::~TKommunicationDialogForm()
{
    // Qt deletes the child widgets in the base class destructor, after this body, so the channel
    // and protocol lists that DeleteProtocolExecute uses are still there.
    gui::guarded("TKommunicationDialogForm::FormDestroy", [this] { DeleteProtocolExecute(); });
}

void TKommunicationDialogForm::buildForm()
{
    // Asks for a title bar without a close button; the user leaves through OK, Cancel or Escape,
    // and Escape counts as a rejection.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(632, 453);

    auto *actions = new QObject(this);
    actions->setObjectName(QStringLiteral("KommDialogActionList"));
    auto makeAction = [&](const char *name) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        // Moves the action from the dialog to the holder object, which then owns it and under
        // which it can be found by object name.
        action->setParent(actions);
        return action;
    };
    m_testAction = makeAction("TestSerialDeviceCommunication");
    m_searchAction = makeAction("SearchSerialDeviceAuto");
    m_factoryDefaultAction = makeAction("SetSerialDeviceToFactoryDefault");
    makeAction("DeviceGetEthernetOptions");
    makeAction("DeviceGetChannelType");
    connect(m_factoryDefaultAction, &QAction::triggered, this, [this] {
        gui::guarded("SetSerialDeviceToFactoryDefaultExecute",
                     [this] { SetSerialDeviceToFactoryDefaultExecute(); });
    });

    auto *top = new QVBoxLayout(this);
    auto *channelRow = new QHBoxLayout;
    m_channelLabel = makeLabel(this, "CommunicationChannelLabel");
    // Both channels until a display fills the list by mode, so that the
    // channel of a device opened before any display keeps its index.
    m_channel = makeList(this, "CommunicationChannel", {QStringLiteral("RS232"), QStringLiteral("Ethernet")});
    // activated is sent for a choice by the user, not for setCurrentIndex. showControls can
    // therefore set the list without running this handler again; currentIndexChanged would lead
    // back into it.
    connect(m_channel, &QComboBox::activated, this,
            [this] { gui::guarded("CommunicationChannelChange", [this] { CommunicationChannelChange(); }); });
    channelRow->addWidget(m_channelLabel);
    channelRow->addWidget(m_channel, 1);
    channelRow->addStretch(1);
    top->addLayout(channelRow);

    // Both page controls share one place; only one shows.
    auto *pages = new QGridLayout;
    top->addLayout(pages, 1);

    // Serial port page.
    m_serialPages = new QTabWidget(this);
    m_serialPages->setObjectName(QStringLiteral("SerialDevicePageControl"));
    auto *portPage = new QWidget(m_serialPages);
    portPage->setObjectName(QStringLiteral("SerialDevicePropertyPage"));
    auto *portPageLayout = new QHBoxLayout(portPage);
    m_serialGroup = new QGroupBox(portPage);
    m_serialGroup->setObjectName(QStringLiteral("SerialDeviceGroupBox"));
    auto *serialLayout = new QVBoxLayout(m_serialGroup);
    m_portLabel = makeLabel(m_serialGroup, "SerialDeviceSelectedLabel");
    m_port = makeList(m_serialGroup, "SerialDeviceSelected");
    // Being editable lets the box show a port that is not in its list, and it creates the
    // lineEdit() that FormShow and DisplayCommunicationDialogExecute use without a null check.
    // NoInsert keeps typed text from becoming an entry.
    m_port->setEditable(true);
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setToolTip(QStringLiteral("Selected serial device"));
    connect(m_port, &QComboBox::activated, this,
            [this] { gui::guarded("SerialDeviceSelectedChange", [this] { SerialDeviceSelectedChange(); }); });
    m_existLabel = makeLabel(m_serialGroup, "SerialDeviceExistLabel");
    m_exist = new QListWidget(m_serialGroup);
    m_exist->setObjectName(QStringLiteral("SerialDeviceExist"));
    m_exist->setSelectionMode(QAbstractItemView::SingleSelection);
    m_exist->setToolTip(QStringLiteral("Existing serial device on your PC"));
    // An entry chosen (click, or Enter on it) chooses its port above.
    connect(m_exist, &QListWidget::itemClicked, this, &TKommunicationDialogForm::choosePortOf);
    // A double click can send both signals. That does no harm, as the second one chooses the same
    // port again.
    connect(m_exist, &QListWidget::itemActivated, this, &TKommunicationDialogForm::choosePortOf);
    serialLayout->addWidget(m_portLabel);
    serialLayout->addWidget(m_port);
    serialLayout->addWidget(m_existLabel);
    serialLayout->addWidget(m_exist, 1);
    portPageLayout->addWidget(m_serialGroup, 1);

    m_configGroup = new QGroupBox(portPage);
    m_configGroup->setObjectName(QStringLiteral("SerialDeviceConfigGroupBox"));
    auto *config = new QGridLayout(m_configGroup);
    m_baudLabel = makeLabel(m_configGroup, "SerialDeviceBaudrateLabel");
    QStringList rates;
    // The entries come from the table that KommControls supplies, so a position in this list can
    // serve as baudIndex in the snapshot.
    for (const char *rate : KommControls::baudRates())
        rates << QString::fromLatin1(rate);
    m_baud = makeList(m_configGroup, "SerialDeviceBaudrate", rates);
    m_baud->setCurrentIndex(3);
    m_timeoutLabel = makeLabel(m_configGroup, "SerialDeviceTimeoutLabel");
    // Up to three digits, so 0 to 999 ms; the pattern also accepts an empty field, which then
    // arrives as an empty timeoutText.
    m_timeout =
        makeEdit(m_configGroup, "SerialDeviceTimeout", QStringLiteral("^[0-9]{0,3}$"), QStringLiteral("100"));
    m_timeout->setMaxLength(3);
    config->addWidget(m_baudLabel, 0, 0);
    config->addWidget(m_baud, 0, 1);
    config->addWidget(new QLabel(QStringLiteral("Baud"), m_configGroup), 0, 2);
    config->addWidget(m_timeoutLabel, 1, 0);
    config->addWidget(m_timeout, 1, 1);
    config->addWidget(new QLabel(QStringLiteral("ms"), m_configGroup), 1, 2);
    // The index is not the bit count: 0 means 8 data bits and 1 means 7.
    // DisplayActualSerialDeviceOptionsExecute relies on this order, and likewise on 0 for one stop
    // bit and 1 for two.
    m_dataBits = makeRadioGroup(m_configGroup, "SerialDeviceDatabit",
                                {QStringLiteral("8 bit"), QStringLiteral("7 bit")}, m_dataBitButtons);
    m_stopBits = makeRadioGroup(m_configGroup, "SerialDeviceStartStop",
                                {QStringLiteral("1 bit"), QStringLiteral("2 bit")}, m_stopBitButtons);
    m_parity = makeRadioGroup(m_configGroup, "SerialDeviceParity",
                              {QStringLiteral("none"), QStringLiteral("odd"), QStringLiteral("even")},
                              m_parityButtons);
    auto *radios = new QHBoxLayout;
    radios->addWidget(m_dataBits);
    radios->addWidget(m_stopBits);
    radios->addWidget(m_parity);
    config->addLayout(radios, 2, 0, 1, 3);
    config->setRowStretch(3, 1);
    portPageLayout->addWidget(m_configGroup, 1);
    m_serialPages->addTab(portPage, QString());

    // Protocol page.
    auto *protocolPage = new QWidget(m_serialPages);
    protocolPage->setObjectName(QStringLiteral("SerialProtocolPage"));
    auto *protocolLayout = new QGridLayout(protocolPage);
    m_netLabel = makeLabel(protocolPage, "SerialDeviceProtocolNetLabel");
    // These entries serve until setLanguageTexts rebuilds the list for the device type, which may
    // leave it with two entries.
    m_net =
        makeList(protocolPage, "SerialDeviceProtocolNet",
                 {QStringLiteral("Single device"), QStringLiteral("Loomnet"), QStringLiteral("Daisy chain")});
    m_protocolLabel = makeLabel(protocolPage, "SerialDeviceProtocolLabel");
    m_protocol =
        makeList(protocolPage, "SerialDeviceProtocol", {QStringLiteral("Framing without acknowledge")});
    // The language's names are longer than the design's: the closed boxes
    // take their longest item.
    for (QComboBox *list : {m_net, m_protocol})
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    protocolLayout->addWidget(m_netLabel, 0, 0);
    protocolLayout->addWidget(m_net, 0, 1);
    protocolLayout->addWidget(m_protocolLabel, 0, 2);
    protocolLayout->addWidget(m_protocol, 0, 3);
    m_framingGroup = new QGroupBox(protocolPage);
    m_framingGroup->setObjectName(QStringLiteral("SerialDeviceProtocolFramingGroupBox"));
    auto *framing = new QGridLayout(m_framingGroup);
    m_bccLabel = makeLabel(m_framingGroup, "SerialDeviceProtocolBCCLabel");
    m_bcc = makeList(m_framingGroup, "SerialDeviceProtocolBCC",
                     {QStringLiteral("None"), QStringLiteral("Mode 1"), QStringLiteral("Mode 2"),
                      QStringLiteral("Mode 3")});
    m_addressModeLabel = makeLabel(m_framingGroup, "SerialDeviceProtocolIDModeLabel");
    m_addressMode = makeList(m_framingGroup, "SerialDeviceProtocolIDMode",
                             {QStringLiteral("None"), QStringLiteral("ASCII"), QStringLiteral("Bin")});
    m_addressLabel = makeLabel(m_framingGroup, "SerialDeviceProtocolIDLabel");
    // One or two digits, so 0 to 99, or an empty field; addressText in the snapshot carries the
    // text unconverted.
    m_address = makeEdit(m_framingGroup, "SerialDeviceProtocolID", QStringLiteral("^[0-9]{0,2}$"),
                         QStringLiteral("0"));
    m_address->setMaxLength(2);
    framing->addWidget(m_bccLabel, 0, 0);
    framing->addWidget(m_bcc, 0, 1);
    framing->addWidget(m_addressModeLabel, 1, 0);
    framing->addWidget(m_addressMode, 1, 1);
    framing->addWidget(m_addressLabel, 2, 0);
    framing->addWidget(m_address, 2, 1);
    static const char *const prefixNames[] = {"SerialDevicePrefix1", "SerialDevicePrefix2",
                                              "SerialDevicePrefix3"};
    static const char *const suffixNames[] = {"SerialDevicePostfix1", "SerialDevicePostfix2",
                                              "SerialDevicePostfix3"};
    for (int i = 0; i < 3; ++i) {
        // The temporary string lives until the end of the statement, and makeLabel copies the
        // characters into a QString, so no pointer to it stays behind.
        m_prefixLabels[i] = makeLabel(m_framingGroup, (std::string(prefixNames[i]) + "Label").c_str());
        // The first prefix list gets six empty entries and the other five lists get five. The
        // extra entries keep indexes from 128 on selectable; setListIndex would otherwise turn
        // them into -1.
        m_prefix[i] = makeList(m_framingGroup, prefixNames[i], characterTable(i == 0 ? 6 : 5));
        m_prefix[i]->setMaxVisibleItems(7);
        m_suffixLabels[i] = makeLabel(m_framingGroup, (std::string(suffixNames[i]) + "Label").c_str());
        m_suffix[i] = makeList(m_framingGroup, suffixNames[i], characterTable(5));
        m_suffix[i]->setMaxVisibleItems(7);
        framing->addWidget(m_prefixLabels[i], i, 2);
        framing->addWidget(m_prefix[i], i, 3);
        // Prefixes take rows 0 to 2 and suffixes rows 3 to 5, beside the checksum and address
        // fields in the left columns.
        framing->addWidget(m_suffixLabels[i], i + 3, 2);
        framing->addWidget(m_suffix[i], i + 3, 3);
    }
    framing->setColumnStretch(3, 1);
    protocolLayout->addWidget(m_framingGroup, 1, 0, 1, 4);
    m_ackGroup = new QGroupBox(protocolPage);
    m_ackGroup->setObjectName(QStringLiteral("SerialDeviceProtocolFramingACKNAKGroupBox"));
    auto *ack = new QVBoxLayout(m_ackGroup);
    // The loop variable is a reference to the pointer, so the new label is stored in m_ackLabels,
    // where setLanguageTexts later writes its texts.
    for (auto *&label : m_ackLabels) {
        label = new QLabel(m_ackGroup);
        ack->addWidget(label);
    }
    m_ackGroup->hide();
    protocolLayout->setRowStretch(2, 1);
    m_serialPages->addTab(protocolPage, QString());
    pages->addWidget(m_serialPages, 0, 0);

    // Ethernet page.
    m_ethernetPages = new QTabWidget(this);
    m_ethernetPages->setObjectName(QStringLiteral("EthernetDevicePageControl"));
    auto *ethernetPage = new QWidget(m_ethernetPages);
    ethernetPage->setObjectName(QStringLiteral("EthernetDevicePropertyPage"));
    auto *ethernetLayout = new QVBoxLayout(ethernetPage);
    m_ethernetGroup = new QGroupBox(ethernetPage);
    m_ethernetGroup->setObjectName(QStringLiteral("EthernetDeviceGroupBox"));
    auto *ethernet = new QGridLayout(m_ethernetGroup);
    m_ipLabel = makeLabel(m_ethernetGroup, "EthernetDeviceIpAddressLabel");
    auto *octetRow = new QHBoxLayout;
    // Array index and name number run in opposite directions: m_octets[0] is the leftmost part of
    // the address and is named Oct3, m_octets[3] is the last part and is named Oct0.
    static const char *const octetNames[] = {"EthernetDeviceIpAddressOct3", "EthernetDeviceIpAddressOct2",
                                             "EthernetDeviceIpAddressOct1", "EthernetDeviceIpAddressOct0"};
    static const char *const octetDefaults[] = {"192", "168", "61", "100"};
    for (int i = 0; i < 4; ++i) {
        m_octets[i] = makeEdit(m_ethernetGroup, octetNames[i], kOctet, QString::fromLatin1(octetDefaults[i]));
        m_octets[i]->setMaxLength(3);
        if (i > 0)
            octetRow->addWidget(new QLabel(QStringLiteral("."), m_ethernetGroup));
        octetRow->addWidget(m_octets[i]);
    }
    m_ethernetProtocol =
        makeList(m_ethernetGroup, "EthernetProtocolTypeSelection", {QStringLiteral("Telnet")});
    m_ethernetPort = new QLineEdit(QStringLiteral("23"), m_ethernetGroup);
    m_ethernetPort->setObjectName(QStringLiteral("EthernetProtocolPortEdit"));
    // The port is shown but cannot be edited. controls() reads it together with the protocol text,
    // while showControls writes neither back, so both keep what is set here unless the widgets are
    // changed directly.
    m_ethernetPort->setEnabled(false);
    ethernet->addWidget(m_ipLabel, 0, 0);
    ethernet->addLayout(octetRow, 0, 1);
    ethernet->addWidget(new QLabel(QStringLiteral("Protocol"), m_ethernetGroup), 1, 0);
    ethernet->addWidget(m_ethernetProtocol, 1, 1);
    ethernet->addWidget(new QLabel(QStringLiteral("Port"), m_ethernetGroup), 2, 0);
    ethernet->addWidget(m_ethernetPort, 2, 1);
    ethernetLayout->addWidget(m_ethernetGroup);
    m_ethernetNetwork = new QGroupBox(ethernetPage);
    m_ethernetNetwork->setObjectName(QStringLiteral("EthernetNetworkGroupBox"));
    auto *network = new QGridLayout(m_ethernetNetwork);
    m_ethernetTypeLabel = makeLabel(m_ethernetNetwork, "EthernetNetworkDeviceTypeLabel");
    m_ethernetType =
        makeList(m_ethernetNetwork, "EthernetNetworkDeviceType",
                 {QStringLiteral("Single device"), QStringLiteral("Loomnet"), QStringLiteral("Daisy chain")});
    m_ethernetModeLabel = makeLabel(m_ethernetNetwork, "EthernetNetworkDeviceAddressModeLabel");
    m_ethernetMode = makeList(
        m_ethernetNetwork, "EthernetNetworkDeviceAddressMode",
        {QStringLiteral("No Address"), QStringLiteral("ASCII Address"), QStringLiteral("Binary Address")});
    m_ethernetAddressLabel = makeLabel(m_ethernetNetwork, "EthernetNetworkDeviceAddressValueLabel");
    m_ethernetAddress = makeEdit(m_ethernetNetwork, "EthernetNetworkDeviceAddressValue",
                                 QStringLiteral("^[0-9]{0,2}$"), QStringLiteral("0"));
    m_ethernetAddress->setMaxLength(2);
    network->addWidget(m_ethernetTypeLabel, 0, 0);
    network->addWidget(m_ethernetType, 0, 1);
    network->addWidget(m_ethernetModeLabel, 1, 0);
    network->addWidget(m_ethernetMode, 1, 1);
    network->addWidget(m_ethernetAddressLabel, 2, 0);
    network->addWidget(m_ethernetAddress, 2, 1);
    ethernetLayout->addWidget(m_ethernetNetwork);
    ethernetLayout->addStretch(1);
    m_ethernetPages->addTab(ethernetPage, QString());
    pages->addWidget(m_ethernetPages, 0, 0);
    m_ethernetPages->hide();

    auto *buttons = new QHBoxLayout;
    m_factoryDefault = new QPushButton(this);
    m_factoryDefault->setObjectName(QStringLiteral("ButtonFactoryDefault"));
    // The button goes through the action, so a click and a trigger of the action share one guarded
    // handler.
    connect(m_factoryDefault, &QPushButton::clicked, m_factoryDefaultAction, &QAction::trigger);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("ButtonOK"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_factoryDefault);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    top->addLayout(buttons);

    // Replaces the starting values given above, such as baud index 3, by those of a default
    // KommControls, so the form starts from one consistent snapshot.
    showControls(KommControls{});
}

// Reads the whole form without changing it. Four fields travel one way: showControls does not put
// back the mode, the free ports, the Ethernet protocol text or the Ethernet port text, so an
// operation that changes them in the snapshot leaves the form as it was.
KommControls TKommunicationDialogForm::controls() const
{
    KommControls c;
    c.mode = m_tag;
    c.channelIndex = m_channel->currentIndex();
    c.freePorts = m_freePorts;
    c.portText = m_port->currentText().toStdString();
    c.okEnabled = m_ok->isEnabled();
    c.baudIndex = m_baud->currentIndex();
    c.timeoutText = m_timeout->text().toStdString();
    // The radio indexes are -1 when no button is checked, and showControls restores that state
    // too, so a snapshot survives the round trip.
    c.dataBitIndex = radioIndexOf(m_dataBitButtons);
    c.stopBitIndex = radioIndexOf(m_stopBitButtons);
    c.parityIndex = radioIndexOf(m_parityButtons);
    c.protocolIndex = m_protocol->currentIndex();
    c.netIndex = m_net->currentIndex();
    c.bccIndex = m_bcc->currentIndex();
    c.addressFormatIndex = m_addressMode->currentIndex();
    c.addressText = m_address->text().toStdString();
    for (int i = 0; i < 3; ++i) {
        c.prefix[static_cast<std::size_t>(i)] = m_prefix[i]->currentIndex();
        c.suffix[static_cast<std::size_t>(i)] = m_suffix[i]->currentIndex();
    }
    for (int i = 0; i < 4; ++i)
        c.octets[static_cast<std::size_t>(i)] = m_octets[i]->text().toStdString();
    c.ethernetProtocolText = m_ethernetProtocol->currentText().toStdString();
    c.ethernetPortText = m_ethernetPort->text().toStdString();
    c.ethernetNetIndex = m_ethernetType->currentIndex();
    c.ethernetAddressModeIndex = m_ethernetMode->currentIndex();
    c.ethernetAddressText = m_ethernetAddress->text().toStdString();
    // isHidden reports whether the page control itself was hidden. isVisible would also be false
    // while the dialog is not on screen, and showing such a snapshot again would then hide both
    // page controls.
    c.serialPagesVisible = !m_serialPages->isHidden();
    c.ethernetPagesVisible = !m_ethernetPages->isHidden();
    return c;
}

void TKommunicationDialogForm::showControls(const KommControls &c)
{
    setListIndex(m_channel, c.channelIndex);
    const QString port = qs(c.portText);
    const int portIndex = m_port->findText(port);
    // The order matters for a port that is not in the list: setting index -1 empties the edit
    // field, so the port text has to be put in afterwards.
    m_port->setCurrentIndex(portIndex);
    if (portIndex < 0)
        m_port->setEditText(port);
    m_ok->setEnabled(c.okEnabled);
    setListIndex(m_baud, c.baudIndex);
    m_timeout->setText(qs(c.timeoutText));
    setRadioIndex(m_dataBitButtons, c.dataBitIndex);
    setRadioIndex(m_stopBitButtons, c.stopBitIndex);
    setRadioIndex(m_parityButtons, c.parityIndex);
    setListIndex(m_protocol, c.protocolIndex);
    setListIndex(m_net, c.netIndex);
    setListIndex(m_bcc, c.bccIndex);
    setListIndex(m_addressMode, c.addressFormatIndex);
    m_address->setText(qs(c.addressText));
    for (int i = 0; i < 3; ++i) {
        setListIndex(m_prefix[i], c.prefix[static_cast<std::size_t>(i)]);
        setListIndex(m_suffix[i], c.suffix[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 4; ++i)
        m_octets[i]->setText(qs(c.octets[static_cast<std::size_t>(i)]));
    setListIndex(m_ethernetType, c.ethernetNetIndex);
    setListIndex(m_ethernetMode, c.ethernetAddressModeIndex);
    m_ethernetAddress->setText(qs(c.ethernetAddressText));
    m_serialPages->setVisible(c.serialPagesVisible);
    m_ethernetPages->setVisible(c.ethernetPagesVisible);
}

// The widgets change after the operation has returned, so one that throws leaves the form as it
// was. The whole snapshot is written back, so a change made to the widgets directly, or by a
// nested onControls, during the operation is overwritten at the end.
template <typename Operation> void TKommunicationDialogForm::onControls(Operation operation)
{
    KommControls c = controls();
    operation(c);
    showControls(c);
}

KommRegistryKeys TKommunicationDialogForm::keys() const
{
    // The initialisation goes by position: communication, serial device, protocol, framing. The
    // keys are gathered afresh on each call, so a changed member counts from the next registry
    // access on.
    return {communicationKey, serialDeviceKey, protocolKey, framingKey};
}

// Sets more than captions: it rebuilds the channel list and the visible pages from m_tag and the
// net list from the device type. It therefore has to run before the dialog is shown and the
// settings are loaded into those lists.
void TKommunicationDialogForm::setLanguageTexts()
{
    setWindowTitle(qs(getLangHeadline("COMMUNICATION_DIALOG")));
    m_channelLabel->setText(qs(dialogText("label_chanel")));
    m_channel->clear();
    const std::string serial = dialogText("label_chanel_rs323");
    const std::string ethernet = dialogText("label_channel_ethernet");
    // The meaning of a channel index depends on the mode. In mode 2 the list has Ethernet alone,
    // at index 0, where the other modes have the serial channel. This is why the tests for index 0
    // further down also ask for m_tag != 2.
    switch (m_tag) {
    case 2:
        m_channel->addItem(qs(ethernet));
        m_serialPages->hide();
        m_ethernetPages->show();
        m_ethernetNetwork->hide();
        break;
    case 3:
        m_channel->addItem(qs(serial));
        m_channel->addItem(qs(ethernet));
        // With both channels on offer neither page control is shown yet; one appears when an
        // operation marks it visible in the snapshot.
        m_serialPages->hide();
        m_ethernetPages->hide();
        m_ethernetNetwork->show();
        break;
    default:
        m_channel->addItem(qs(serial));
        m_serialPages->show();
        m_ethernetPages->hide();
        m_ethernetNetwork->show();
        break;
    }
    m_channel->setCurrentIndex(0);
    m_ethernetPages->setTabText(0, qs(dialogText("label_ethernet_page")));
    m_serialPages->setTabText(0, qs(dialogText("label_rs232_page")));
    m_serialPages->setTabText(1, qs(dialogText("label_protocol_page")));
    m_serialGroup->setTitle(qs(dialogText("label_serial_device")));
    m_portLabel->setText(qs(dialogText("label_serial_selected")));
    m_existLabel->setText(qs(dialogText("label_serial_existing")));
    m_configGroup->setTitle(qs(dialogText("label_serial_config")));
    m_baudLabel->setText(qs(dialogText("label_serial_baud")));
    m_timeoutLabel->setText(qs(dialogText("label_serial_time_out")));
    m_dataBits->setTitle(qs(dialogText("label_serial_databits")));
    m_stopBits->setTitle(qs(dialogText("label_serial_start_stop")));
    m_parity->setTitle(qs(dialogText("label_serial_parity")));
    m_parityButtons->button(0)->setText(qs(dialogText("label_serial_par_none")));
    m_parityButtons->button(1)->setText(qs(dialogText("label_serial_par_odd")));
    m_parityButtons->button(2)->setText(qs(dialogText("label_serial_par_even")));
    m_netLabel->setText(qs(dialogText("label_prot_net")));

    // The net list by device type: some networks have a second kind of
    // net and no daisy chain.
    const int selectedNet = m_net->currentIndex();
    m_net->clear();
    m_net->addItem(qs(dialogText("label_prot_net_single")));
    // The type is compared by its lower 24 bits: 0x01001112 counts as 0x1112. Without a device the
    // type is 0, which matches neither group and gets the three translated entries.
    const std::uint32_t type = device != nullptr ? (device->getDeviceType() & 0xFFFFFF) : 0;
    const bool keepsTexts =
        type == 0x1112 || type == 0x1132 || type == 0x1162 || type == 0x1182 || type == 0x1232;
    const bool dcu = type == 0x1361 || type == 0x1381 || type == 0x13B0 || type == 0x13C0;
    if (keepsTexts) {
        m_net->addItem(QStringLiteral("Loomnet"));
        m_net->addItem(QStringLiteral("Daisy chain"));
    } else if (dcu) {
        // This variant has two entries in all, so a kept index of 2 ends as no choice at all when
        // it is restored below.
        m_net->addItem(qs(dialogText("label_prot_net_dcu")));
    } else {
        m_net->addItem(qs(dialogText("label_prot_net_loomnet")));
        m_net->addItem(qs(dialogText("label_prot_net_daisy")));
    }
    setListIndex(m_net, selectedNet);

    m_protocolLabel->setText(qs(dialogText("label_prot_protocol")));
    // From here on fixed lists are renamed entry by entry instead of being cleared, so their
    // choices need no saving and restoring.
    setItem(m_protocol, 0, dialogText("label_prot_framing_witout_ack"));
    m_framingGroup->setTitle(qs(dialogText("label_prot_framing")));
    m_bccLabel->setText(qs(dialogText("label_prot_bcc")));
    setItem(m_bcc, 0, dialogText("label_prot_bcc_none"));
    setItem(m_bcc, 1, dialogText("label_prot_bcc_mode1"));
    setItem(m_bcc, 2, dialogText("label_prot_bcc_mode2"));
    setItem(m_bcc, 3, dialogText("label_prot_bcc_mode3"));
    m_addressModeLabel->setText(qs(dialogText("label_prot_add_mode")));
    setItem(m_addressMode, 0, dialogText("label_prot_add_none"));
    setItem(m_addressMode, 1, dialogText("label_prot_add_ascii"));
    setItem(m_addressMode, 2, dialogText("label_prot_add_bin"));
    m_addressLabel->setText(qs(dialogText("label_prot_address")));
    static const char *const prefixIds[] = {"label_prot_prefix1", "label_prot_prefix2", "label_prot_prefix3"};
    static const char *const suffixIds[] = {"label_prot_postfix1", "label_prot_postfix2",
                                            "label_prot_postfix3"};
    for (int i = 0; i < 3; ++i)
        m_prefixLabels[i]->setText(qs(dialogText(prefixIds[i])));
    for (int i = 0; i < 3; ++i)
        m_suffixLabels[i]->setText(qs(dialogText(suffixIds[i])));
    m_ackGroup->setTitle(qs(dialogText("label_prot_ack")));
    static const char *const ackIds[] = {"label_prot_ack_pos_char", "label_prot_ack_neg_char",
                                         "label_prot_ack_to_ack", "label_prot_ack_to_nak",
                                         "label_prot_ack_no_trans"};
    for (int i = 0; i < 5; ++i)
        m_ackLabels[i]->setText(qs(dialogText(ackIds[i])));
    // Ties an action to its text id, which serves both the caption and the longer description used
    // as tooltip.
    const struct {
        QAction *action;
        const char *id;
    } actions[] = {{m_testAction, "label_action_test"},
                   {m_searchAction, "label_action_search"},
                   {m_factoryDefaultAction, "label_action_factory_def"}};
    for (const auto &entry : actions) {
        entry.action->setText(qs(dialogText(entry.id)));
        entry.action->setToolTip(qs(getLangDescription("COMMUNICATION_DIALOG", entry.id)));
    }
    // Copies from the action, so it has to follow the loop that gives the action its texts.
    m_factoryDefault->setText(m_factoryDefaultAction->text());
    m_factoryDefault->setToolTip(m_factoryDefaultAction->toolTip());
    m_ethernetGroup->setTitle(qs(dialogText("label_eth_device")));
    m_ipLabel->setText(qs(dialogText("label_eth_ip_address")));
    m_ethernetNetwork->setTitle(qs(dialogText("label_prot_net")));
    m_ethernetTypeLabel->setText(qs(dialogText("label_prot_net_type")));
    setItem(m_ethernetType, 0, dialogText("label_prot_net_single"));
    setItem(m_ethernetType, 1, dialogText("label_prot_net_loomnet"));
    setItem(m_ethernetType, 2, dialogText("label_prot_net_daisy"));
    m_ethernetModeLabel->setText(qs(dialogText("label_prot_add_mode")));
    setItem(m_ethernetMode, 0, dialogText("label_prot_add_none"));
    setItem(m_ethernetMode, 1, dialogText("label_prot_add_ascii"));
    setItem(m_ethernetMode, 2, dialogText("label_prot_add_bin"));
    m_ethernetAddressLabel->setText(qs(dialogText("label_prot_address")));
    m_ok->setText(qs(text("BUTTONS", "ok")));
    m_cancel->setText(qs(text("BUTTONS", "cancel")));
}

void TKommunicationDialogForm::DisplayCommunicationDialogExecute()
{
    m_modalResult = mrNone;
    // Drops a failure left from an earlier display, so that it cannot be thrown for this one.
    m_showFailure = nullptr;
    setLanguageTexts();
    // Tells showEvent that the next show belongs to this display and has to run FormShow. The flag
    // is cleared again after exec() in case no show event used it up.
    m_formShowPending = true;
    const int result = exec();
    m_formShowPending = false;
    m_modalResult = result == QDialog::Accepted ? mrOk : mrCancel;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    gui::processPendingEvents();
    // Lifts the pick-only state that FormShow put on the port field.
    m_port->lineEdit()->setReadOnly(false);
    // When loading failed, the controls may not hold the stored settings, so nothing is saved or
    // created from them. The result becomes mrCancel, and the exchange empties the member before
    // the exception goes on to the caller.
    if (m_showFailure) {
        m_modalResult = mrCancel;
        std::rethrow_exception(std::exchange(m_showFailure, nullptr));
    }
    if (m_modalResult == mrOk) {
        if (m_tag == 0) {
            // Saving comes first because CreateProtocolExecute loads the channel and the protocol
            // back from the registry; the other way round the old values would replace the user's
            // choice.
            SetRegistryCommunicationOptionsExecute();
            CreateProtocolExecute();
        } else {
            // The device receives the settings first; the protocol is then built from the
            // controls, which still hold what the user accepted.
            DeviceSaveOptionsExecute();
            DeviceCreateProtocolExecute();
        }
    } else if (m_tag == 0) {
        // After Cancel the controls still hold the rejected edits. This path reloads the stored
        // options before it creates the protocol, so the earlier connection settings return.
        CreateLastProtocolExecute();
    } else {
        DeviceCreateLastCommunicationExecute();
    }
}

void TKommunicationDialogForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can also arrive outside a display started by DisplayCommunicationDialogExecute.
    // Without this test such an event would close the protocol and reload the controls over the
    // user's edits.
    if (!m_formShowPending)
        return;
    // Cleared before the call, so a further show event during FormShow does not start it a second
    // time.
    m_formShowPending = false;
    try {
        FormShow();
    } catch (...) {
        // Qt lets no exception through its event loop: handed to the caller
        // of the display once the dialog is closed again.
        m_showFailure = std::current_exception();
        // Queued because exec() shows the dialog before it enters its event loop: a direct reject
        // would come too early to end that loop.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TKommunicationDialogForm::FormShow()
{
    // Pick-only while shown: a port text outside the list (a device's port
    // that is busy now) stays visible and is kept when the user accepts.
    m_port->lineEdit()->setReadOnly(true);
    // The ports are looked at again with the channel closed, so that the
    // package's own port shows as free and adapters plugged in since show.
    if (m_tag == 0) {
        DeleteProtocolExecute();
        GetExistAndFreeSerialDeviceExecute();
        // Loading comes after the scan, because the scan empties the port field and selects the
        // first free port; the stored port then replaces that choice.
        GetRegistryCommunicationOptionsExecute();
    } else {
        DeviceDeleteProtocolExecute();
        GetExistAndFreeSerialDeviceExecute();
        DeviceDisplayOptionsExecute();
    }
}

void TKommunicationDialogForm::CommunicationChannelChange()
{
    // By the time the signal arrives the list already has its new index, so the snapshot carries
    // the user's choice into showChannelPages.
    onControls([](KommControls &c) { c.showChannelPages(); });
}

void TKommunicationDialogForm::SerialDeviceSelectedChange()
{
    // Choosing in the port box also takes over the port's current line settings, whereas
    // choosePortOf, for the list of existing ports, changes the port alone.
    DisplayActualSerialDeviceOptionsExecute();
}

void TKommunicationDialogForm::GetExistAndFreeSerialDeviceExecute()
{
    const KommPortScan::Result ports = KommPortScan::scan();
    m_exist->clear();
    for (const KommPortScan::Line &line : ports.existing) {
        auto *item = new QListWidgetItem(qs(line.text), m_exist);
        // Keeps the plain port name beside the display text; choosePortOf works from this value
        // and does not have to parse the line.
        item->setData(Qt::UserRole, qs(line.port));
        // By-id names are long: the whole line also shows on hovering.
        item->setToolTip(item->text());
        // A line that names no port stays readable but cannot be selected.
        if (line.port.empty())
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    }
    // Kept as a member so that controls() can put the same free ports into a snapshot that the
    // port box was filled from.
    m_freePorts = ports.freePorts;
    m_port->clear();
    for (const std::string &port : m_freePorts)
        m_port->addItem(qs(port));
    // Selects the first free port, or nothing when there is none. A port text shown before the
    // scan is gone by now, so a caller that wants it must load it again.
    m_port->setCurrentIndex(m_port->count() > 0 ? 0 : -1);
}

void TKommunicationDialogForm::choosePortOf(QListWidgetItem *item)
{
    const unsigned number = platform::comNumberOf(item->data(Qt::UserRole).toString().toStdString());
    // Number 0 stands for no usable port, and the click then changes nothing.
    if (number == 0)
        return;
    // Only the port: the line's rate is whatever the last program left, and
    // the device keeps answering at its own.
    gui::guarded("SerialDeviceSelectedChange",
                 [this, number] { onControls([number](KommControls &c) { c.selectPort(number); }); });
}

void TKommunicationDialogForm::DisplayActualSerialDeviceOptionsExecute()
{
    onControls([](KommControls &c) {
        // Leaving early, here or when the port state cannot be read, leaves the snapshot
        // unchanged, so the controls keep their values.
        if (c.portText.empty())
            return;
        const auto state = KommPortScan::readState(c.portText);
        if (!state)
            return;
        // A rate that is not in the list gives a negative index, and a rate of 0 is ignored as
        // well; in both cases the chosen baud rate stays.
        if (const int baud = KommControls::baudIndexOf(state->baudRate); baud >= 0 && state->baudRate != 0)
            c.baudIndex = baud;
        // The values 0, 1 and 2 match the buttons none, odd and even; with other values the
        // present choice stays.
        if (state->parity >= 0 && state->parity <= 2)
            c.parityIndex = state->parity;
        // A stop bit value other than 2 counts as one stop bit. Data bits are stricter: a value
        // other than 7 or 8 changes nothing. A port with 7 data bits, parity 2 and 2 stop bits
        // thus gives the indexes 1, 2 and 1.
        c.stopBitIndex = state->stopBits == 2 ? 1 : 0;
        if (state->dataBits == 7)
            c.dataBitIndex = 1;
        else if (state->dataBits == 8)
            c.dataBitIndex = 0;
    });
}

void TKommunicationDialogForm::SetSerialDeviceToFactoryDefaultExecute()
{
    // Changes the controls and stores nothing; the values are saved when the user accepts the
    // dialog and are dropped on Cancel.
    onControls([](KommControls &c) { c.setFactoryDefaults(); });
}

void TKommunicationDialogForm::SetCommunicationOptionsToStatusBarExecute()
{
    if (statusBar == nullptr)
        return;
    // Takes both the controls and the device, so callers that change either one refresh the bar
    // afterwards.
    const komm::StatusPanels panels = komm::statusPanels(controls(), device);
    statusBar->setLampPanel(komm::StatusPanels::lampPanel);
    // Texts are set from index 1 on; entry 0 of the panel data is passed over.
    for (int i = 1; i < static_cast<int>(panels.texts.size()); ++i) {
        statusBar->setPanelText(i, qs(panels.texts[static_cast<std::size_t>(i)]));
        // A negative width means that the panel keeps the width it has.
        if (panels.widths[static_cast<std::size_t>(i)] >= 0)
            statusBar->setPanelWidth(i, panels.widths[static_cast<std::size_t>(i)]);
    }
}

void TKommunicationDialogForm::ProjectSaveOptionsExecute()
{
    std::string question =
        "Möchten Sie die selben Schnittstelleneinstellungen \nfür alle Geräte im Projekt übernehmen?";
    std::string caption = "Kommunikation...";
    const std::string questionText = dialogText("message_action_save_project");
    // A result that is empty or equal to the id itself is treated as a missing translation, and
    // the built-in German text stays. The caption below follows the same rule.
    if (!questionText.empty() && questionText != "message_action_save_project")
        question = questionText;
    const std::string captionText = text("DEVICE_PROPORTIES", "action_communication");
    if (!captionText.empty() && captionText != "action_communication")
        caption = captionText;

    // Sets the device member to null however the function is left: after No, after the loop or
    // through an exception. It holds a reference to the member, so it clears the member and not a
    // copy. A caller that needs a device afterwards has to set it again.
    struct ClearDevice {
        CfgBaseDevice *&link;
        ~ClearDevice() { link = nullptr; }
    } clear{device};
    const int answer = gui::messageBox(this, question, caption, 32 + 4);
    // The project callback is optional; without one there is no device list to go through, even
    // after a Yes.
    if (answer != gui::IdYes || !project)
        return;
    for (CfgBaseDevice *each : project()) {
        // DeviceSaveOptionsExecute works on the member, so the loop points it at one device after
        // another while the controls stay the same. A null entry is skipped there.
        device = each;
        DeviceSaveOptionsExecute();
    }
}

// Registry mode.

void TKommunicationDialogForm::GetRegistryCommunicationOptionsExecute()
{
    // The registry getters go through onControls because their result belongs in the widgets. The
    // setters pass a snapshot and leave the widgets alone.
    onControls([this](KommControls &c) { komm::getRegistryCommunicationOptions(keys(), c); });
}

void TKommunicationDialogForm::SetRegistryCommunicationOptionsExecute()
{
    komm::setRegistryCommunicationOptions(keys(), controls());
}

void TKommunicationDialogForm::GetRegistryCommunicationChannelExecute()
{
    // The create and delete chains run this as their first step, so the stored channel replaces
    // the one on screen before they test it.
    onControls([this](KommControls &c) { komm::getRegistryCommunicationChannel(keys(), c); });
}

void TKommunicationDialogForm::SetRegistryCommunicationChannelExecute()
{
    komm::setRegistryCommunicationChannel(keys(), controls());
}

void TKommunicationDialogForm::GetRegistrySerialDeviceParameterExecute()
{
    onControls([this](KommControls &c) { komm::getRegistrySerialDeviceParameter(keys(), c); });
}

void TKommunicationDialogForm::SetRegistrySerialDeviceParameterExecute()
{
    komm::setRegistrySerialDeviceParameter(keys(), controls());
}

void TKommunicationDialogForm::GetRegistrySerialDeviceProtocolExecute()
{
    // Second step of the same chains: it loads the stored protocol choice that decides whether the
    // framing step follows.
    onControls([this](KommControls &c) { komm::getRegistrySerialDeviceProtocol(keys(), c); });
}

void TKommunicationDialogForm::SetRegistrySerialDeviceProtocolExecute()
{
    komm::setRegistrySerialDeviceProtocol(keys(), controls());
}

void TKommunicationDialogForm::GetRegistrySerialDeviceProtocolFramingExecute()
{
    onControls([this](KommControls &c) { komm::getRegistrySerialDeviceProtocolFraming(keys(), c); });
}

void TKommunicationDialogForm::SetRegistrySerialDeviceProtocolFramingExecute()
{
    komm::setRegistrySerialDeviceProtocolFraming(keys(), controls());
}

// Device mode.

void TKommunicationDialogForm::DeviceGetSerialOptionsExecute()
{
    // As in registry mode, getters show the changed snapshot again and setters just read one; here
    // the device takes the place of the registry keys.
    onControls([this](KommControls &c) { komm::deviceGetSerialOptions(device, c); });
}

void TKommunicationDialogForm::DeviceSetSerialOptionsExecute()
{
    komm::deviceSetSerialOptions(device, controls());
}

void TKommunicationDialogForm::DeviceGetEthernetOptionsExecute()
{
    onControls([this](KommControls &c) { komm::deviceGetEthernetOptions(device, c); });
}

void TKommunicationDialogForm::DeviceSetEthernetOptionsExecute()
{
    if (device == nullptr)
        return;
    komm::deviceSetEthernetOptions(device, controls());
    // Comes after the device has taken the values, since the panel texts are made from the device
    // as well as from the controls.
    SetCommunicationOptionsToStatusBarExecute();
}

void TKommunicationDialogForm::DeviceGetProtocolFramingOptionsExecute()
{
    onControls([this](KommControls &c) { komm::deviceGetProtocolFramingOptions(device, c); });
}

void TKommunicationDialogForm::DeviceSetProtocolFramingOptionsExecute()
{
    komm::deviceSetProtocolFramingOptions(device, controls());
}

void TKommunicationDialogForm::DeviceDisplayOptionsExecute()
{
    onControls([this](KommControls &c) { komm::deviceDisplayOptions(device, c); });
}

void TKommunicationDialogForm::DeviceSaveOptionsExecute()
{
    if (device == nullptr)
        return;
    // One snapshot decides the channel and the framing step, so both follow the same state of the
    // form. The setters called below take their own.
    const KommControls c = controls();
    const bool ethernet = c.ethernetChosen();
    // The channel type stored here is what DeviceDeleteProtocolExecute later reads to decide
    // whether a serial protocol has to be closed.
    device->setChannelType(ethernet ? CfgBaseDevice::networkChannel : CfgBaseDevice::serialChannel);
    device->setProtocolType(CfgBaseDevice::framedProtocol);
    if (ethernet)
        DeviceSetEthernetOptionsExecute();
    else
        DeviceSetSerialOptionsExecute();
    // Index 0 is the one entry of the protocol list. With nothing chosen the index is -1, and the
    // device keeps its framing options.
    if (c.protocolIndex == 0)
        DeviceSetProtocolFramingOptionsExecute();
}

void TKommunicationDialogForm::DeviceCreateLastCommunicationExecute()
{
    if (device == nullptr)
        return;
    // Puts the device's last communication settings over the edits still in the controls. It has
    // to come first, because the protocol is built from the controls.
    onControls([this](KommControls &c) { komm::deviceGetLastCommunication(device, c); });
    DeviceCreateProtocolExecute();
    SetCommunicationOptionsToStatusBarExecute();
}

// The protocol stack.

void TKommunicationDialogForm::CreateSerialFramingProtocolExecute()
{
    // Both modes end here when a protocol is created. The settings come from the controls as they
    // stand, so the callers must have loaded or accepted them before. If this throws, the status
    // bar keeps its earlier texts.
    komm::createSerialFramingProtocol(controls(), protocolErrorCallback);
    SetCommunicationOptionsToStatusBarExecute();
}

void TKommunicationDialogForm::CreateProtocolExecute()
{
    GetRegistryCommunicationChannelExecute();
    // Index 0 means the serial channel except in mode 2. With Ethernet chosen, at index 1,
    // registry mode creates nothing here.
    if (m_channel->currentIndex() == 0 && m_tag != 2)
        CreateSerialProtocolExecute();
}

void TKommunicationDialogForm::CreateSerialProtocolExecute()
{
    GetRegistrySerialDeviceProtocolExecute();
    if (m_protocol->currentIndex() == 0 && m_tag != 2)
        CreateSerialFramingProtocolExecute();
}

// Counterpart of CreateProtocolExecute for a cancelled dialog: it makes the same decisions but
// ends in a step that reloads the full options before creating.
void TKommunicationDialogForm::CreateLastProtocolExecute()
{
    GetRegistryCommunicationChannelExecute();
    if (m_channel->currentIndex() == 0 && m_tag != 2)
        CreateLastSerialProtocolExecute();
}

void TKommunicationDialogForm::CreateLastSerialProtocolExecute()
{
    GetRegistrySerialDeviceProtocolExecute();
    if (m_protocol->currentIndex() == 0)
        CreateLastSerialFramingProtocolExecute();
}

void TKommunicationDialogForm::CreateLastSerialFramingProtocolExecute()
{
    // The steps before loaded the channel and the protocol choice. The port, line and framing
    // values may still be rejected edits, so the stored options are loaded before the protocol is
    // built from the controls.
    GetRegistryCommunicationOptionsExecute();
    CreateSerialFramingProtocolExecute();
}

void TKommunicationDialogForm::DeleteProtocolExecute()
{
    // Decides by the stored channel, not by the one on screen. As a side effect the channel shown
    // in the form changes to the stored one, so callers load the full settings afterwards if the
    // form stays in use.
    GetRegistryCommunicationChannelExecute();
    if (m_channel->currentIndex() == 0 && m_tag != 2)
        DeleteSerialProtocolExecute();
}

void TKommunicationDialogForm::DeleteSerialProtocolExecute()
{
    GetRegistrySerialDeviceProtocolExecute();
    if (m_protocol->currentIndex() == 0)
        DeleteSerialFramingProtocolExecute();
}

void TKommunicationDialogForm::DeleteSerialFramingProtocolExecute()
{
    // Takes no settings, so closing does not depend on the port or framing values in the controls.
    // Registry mode and device mode both end here.
    komm::deleteSerialFramingProtocol();
}

void TKommunicationDialogForm::DeviceCreateProtocolExecute()
{
    // Device mode tests neither channel nor protocol on the way down: the three steps pass
    // straight on to CreateSerialFramingProtocolExecute, and the snapshot carries the channel
    // along.
    DeviceCreateSerialProtocolExecute();
}

void TKommunicationDialogForm::DeviceCreateSerialProtocolExecute()
{
    DeviceCreateSerialFramingProtocolExecute();
}

void TKommunicationDialogForm::DeviceCreateSerialFramingProtocolExecute()
{
    CreateSerialFramingProtocolExecute();
}

void TKommunicationDialogForm::DeviceDeleteProtocolExecute()
{
    platform::TraceFile &log = komm::commLog();
    log.line("  -> DeviceDeleteProtocolExecute() ");
    // Gives 1 for a network device outside mode 2, otherwise 0, also without a device. In mode 3 a
    // network device gives 1 and a serial one 0; in mode 2 the result is 0 because Ethernet is the
    // first entry there.
    const int channel =
        (device != nullptr && device->getChannelType() == CfgBaseDevice::networkChannel && m_tag != 2) ? 1
                                                                                                       : 0;
    setListIndex(m_channel, channel);
    // Index 0 alone is not enough, as in mode 2 it stands for Ethernet; the serial protocol is
    // left untouched there.
    if (channel == 0 && m_tag != 2)
        DeviceDeleteSerialProtocolExecute();
    // The closing line is written on a normal return. After an exception the trace has the opening
    // line without it, which shows how far the deletion got.
    log.line("  <- DeviceDeleteProtocolExecute() ");
}

void TKommunicationDialogForm::DeviceDeleteSerialProtocolExecute()
{
    platform::TraceFile &log = komm::commLog();
    log.line("  -> DeviceDeleteSerialProtocolExecute() ");
    // Selects the framing protocol directly, where the registry chain loads the stored choice and
    // tests it first.
    m_protocol->setCurrentIndex(0);
    DeviceDeleteSerialFramingProtocolExecute();
    log.line("  <- DeviceDeleteSerialProtocolExecute() ");
}

void TKommunicationDialogForm::DeviceDeleteSerialFramingProtocolExecute()
{
    platform::TraceFile &log = komm::commLog();
    log.line("  -> DeviceDeleteSerialFramingProtocolExecute() ");
    // The device chain adds its trace lines around the deletion that registry mode uses too.
    DeleteSerialFramingProtocolExecute();
    log.line("  <- DeviceDeleteSerialFramingProtocolExecute() ");
}
