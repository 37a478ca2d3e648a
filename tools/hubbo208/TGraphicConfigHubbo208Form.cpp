/*
 * Builds the two settings pages of the form, binds their edit components to parameter keys and
 * keeps enabling and layout in step with the values. The constructor creates the widgets and fills
 * one list of component and key pairs per page; binding and redraw both run over these lists, so a
 * component missing from its list is neither bound nor refreshed. Initialisation sets the language
 * texts, then binds, then displays. Each display step reloads the values first, derives from them
 * which fields are enabled, and last fits the page to the current text widths.
 */
#include "TGraphicConfigHubbo208Form.h"

#include "ListTexts.h"

#include "GuiBoundary.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TVUND_CfgChar.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

namespace {

// The marks the components draw: out of range red, differing light yellow
// (colours as 0x00BBGGRR).
constexpr TColor componentOutOfRange = 255;
// Blue is 0x80, green and red are both 0xFF, which mixes to the light yellow.
constexpr TColor componentDiffers = 0x80FFFF;

// Language texts are converted as UTF-8, which is what fromStdString expects, whereas the captions
// built into the helpers below are converted as Latin-1.
QString text(const char *section, const char *key)
{
    return QString::fromStdString(getLangText(section, key));
}

QGroupBox *groupBox(QWidget *parent, const char *name, const char *caption, const QRect &geometry)
{
    auto *g = new QGroupBox(QString::fromLatin1(caption), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(geometry);
    return g;
}

// The label is sized to its caption at once. Whoever changes the text later has to call adjustSize
// again, because the fitting steps take the label's width as the space the text needs.
QLabel *label(QWidget *parent, const char *name, const char *caption, int left, int top)
{
    auto *l = new QLabel(QString::fromLatin1(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}

// A component with its design properties, laid out once.
template <class Component>
Component *component(QWidget *parent, const QString &name, int left, int top, const char *caption,
                     int labelSize, int editorSize, bool statusImage = true)
{
    // The width is the sum of the parts: 18 for the left side with a state image or 2 without, the
    // label, the editor and 4 more. The operation mode list with label 147 and editor 136 gets 18
    // + 147 + 136 + 4 = 305. The property setters stand between beginLoading and Loaded, so keep
    // new ones inside that pair.
    auto *c = new Component(parent);
    c->setObjectName(name);
    c->setGeometry(left, top, (statusImage ? 18 : 2) + labelSize + editorSize + 4, 27);
    c->beginLoading();
    c->SetCmpLabelCaption(caption);
    c->SetCmpLabelSize(labelSize);
    c->SetCmpComponentSize(editorSize);
    c->SetCmpComponentHeight(21);
    c->SetCmpStatusImageVisible(statusImage);
    c->Loaded();
    return c;
}

// A row of four address bytes without label or state image.
std::array<TVUND_CfgNumeric *, 4> addressRow(QWidget *parent, const char *name, int left, int top)
{
    // Each byte is 2 + 0 + 45 + 4 = 51 wide, so the step of 52 leaves one pixel between
    // neighbours. A row starting at 112 puts its bytes at 112, 164, 216 and 268 and ends at 319,
    // short of the port at 330. The object names get the suffixes 0 to 3.
    std::array<TVUND_CfgNumeric *, 4> bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = component<TVUND_CfgNumeric>(
            parent, QString::fromLatin1(name) + QString::number(i), left + 52 * i, top, "", 0, 45, false);
    return bytes;
}

// Design places the fitting starts from.
constexpr int addressLeft = 112;     // the address rows in the Ethernet group
// The host group itself sits at x 8 in the Ethernet group, so 8 + 104 gives the same 112 as the
// other address rows.
constexpr int hostAddressLeft = 104; // the host row in its group (the same column)
// The page builders pass these places as plain numbers (112, 104, 330, 110 and so on), while the
// fitting steps use the constants. A changed place has to change in both, or the first redraw
// moves the component back.
constexpr int portLeft = 330;
constexpr int portLabel = 110;
constexpr int listLabel = 150; // the RS232 page's column of lists
// With the editor and gap below, the second separator box starts at 174 + 75 + 9 = 258, the place
// it is built at.
constexpr int separatorLeft = 174;
constexpr int separatorEditor = 75;
constexpr int separatorGap = 9;
constexpr int captionGap = 6; // between a caption and the editors it names
constexpr int timingTop = 18;
constexpr int timingStep = 27;
constexpr int timingHeight = 100;

// The width a list's editor needs to show its longest item in the closed
// box, never less than the design's.
int listEditorWidth(const TVUND_CfgBase *editor, const QComboBox *list, int design)
{
    // The editor's size less the list's current width is the part around the list; adding the
    // width the closed box needs, plus one, gives the new editor size. With an editor of 136, a
    // list of 130 and a need of 150 the result is 136 + 150 - 130 + 1 = 157. With a need of only
    // 100 the sum is 107 and the design's 136 stands.
    return std::max(design, editor->CmpComponentSize() + gui::closedBoxWidth(list) - list->width() + 1);
}

// The label width an editor's caption needs.
int captionWidth(const TVUND_CfgBase *editor)
{
    // Measured in the editor's own font, with 8 pixels to spare around the text.
    return editor->fontMetrics().horizontalAdvance(QString::fromStdString(editor->CmpLabelCaption())) + 8;
}

// The fitting steps shift components sideways with this; the height on the page stays as it was.
void moveLeft(QWidget *w, int left)
{
    w->move(left, w->y());
}

} // namespace

// The font is set before any page is built, since labels are sized to their text as they are
// created. The pages are made without a parent; addTab passes their ownership to the tab control.
// Both have to exist before the build calls, which use them as parents for the group boxes.
TGraphicConfigHubbo208Form::TGraphicConfigHubbo208Form(QWidget *owner)
    : TGraphicConfigModuleForm(owner, QSize(585, 489), QRect(17, 74, 560, 401))
{
    setObjectName(QStringLiteral("GraphicConfigHubbo208Form"));
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    Ethernet = new QWidget;
    Ethernet->setObjectName(QStringLiteral("Ethernet"));
    RS232 = new QWidget;
    RS232->setObjectName(QStringLiteral("RS232"));
    GraphicConfigPageControl->addTab(Ethernet, QStringLiteral("Ethernet"));
    GraphicConfigPageControl->addTab(RS232, QStringLiteral("RS232"));
    GraphicConfigPageControl->setCurrentWidget(Ethernet);
    buildEthernetPage();
    buildRS232Page();
}

TGraphicConfigHubbo208Form::~TGraphicConfigHubbo208Form() = default;

// Creates the widgets from the outside in, as each group box is the parent of what it holds and
// its children's coordinates count from its corner. The pairs for binding are collected last, when
// every component pointer is set; a pair copied earlier would hold null.
void TGraphicConfigHubbo208Form::buildEthernetPage()
{
    EthernetGroupBox = groupBox(Ethernet, "EthernetGroupBox", "", QRect(10, 6, 532, 362));
    QWidget *g = EthernetGroupBox;
    EthernetOpMode =
        component<TVUND_CfgCombo>(g, QStringLiteral("EthernetOpMode"), 8, 14, "Operation Mode", 147, 136);
    EthernetDHCPMode =
        component<TVUND_CfgCombo>(g, QStringLiteral("EthernetDHCPMode"), 8, 43, "DHCP Mode", 147, 136);
    EthernetIPAddressLabel = label(g, "EthernetIPAddressLabel", "IP Address", 26, 82);
    EthernetIPAddressByte = addressRow(g, "EthernetIPAddressByte", 112, 76);
    EthernetPortNumber =
        component<TVUND_CfgNumeric>(g, QStringLiteral("EthernetPortNumber"), 330, 76, "Port Number", 110, 55);
    EthernetGatewayLabel = label(g, "EthernetGatewayLabel", "Gateway", 26, 111);
    EthernetGatewayAddressByte = addressRow(g, "EthernetGatewayAddressByte", 112, 105);
    EthernetNetmaskLabel = label(g, "EthernetNetmaskLabel", "Netmask", 26, 140);
    EthernetNetmaskByte = addressRow(g, "EthernetNetmaskByte", 112, 134);

    EthernetHostGroupBox = groupBox(g, "EthernetHostGroupBox", "Host", QRect(8, 168, 516, 80));
    QWidget *host = EthernetHostGroupBox;
    EthernetHostAddressLabel = label(host, "EthernetHostAddressLabel", "Host IP Address", 18, 26);
    EthernetHostAddressByte = addressRow(host, "EthernetHostAddressByte", 104, 20);
    EthernetHostPortNumber = component<TVUND_CfgNumeric>(host, QStringLiteral("EthernetHostPortNumber"), 0,
                                                         48, "Host Port Number", 110, 55);

    TimingGroupBox = groupBox(g, "TimingGroupBox", "Timing", QRect(8, 254, 516, timingHeight));
    QWidget *timing = TimingGroupBox;
    const std::array<std::pair<const char *, const char *>, 3> timers = {{
        {"EthernetKeepAliveTimeout", "Keep-Alive Timeout"},
        {"EthernetServerResponseTimeout", "Server-Response Timeout"},
        {"EthernetReConnectTimeout", "Re-Connect Timeout"},
    }};
    std::array<TVUND_CfgNumeric *, 3> timeouts{};
    for (std::size_t i = 0; i < timers.size(); ++i) {
        // The rows start at 18, 45 and 72. The unit label sits 6 lower than its component to line
        // up with the text, and fitEthernetPage keeps the same offset.
        const int top = timingTop + timingStep * static_cast<int>(i);
        timeouts[i] = component<TVUND_CfgNumeric>(timing, QString::fromLatin1(timers[i].first), 0, top,
                                                  timers[i].second, 187, 94);
        msLabels[i] = label(timing, ("msLabel" + std::to_string(i + 1)).c_str(), "ms", 310, top + 6);
    }
    EthernetKeepAliveTimeout = timeouts[0];
    EthernetServerResponseTimeout = timeouts[1];
    EthernetReConnectTimeout = timeouts[2];

    // The assignment starts the list afresh and the rest is appended, 23 pairs in all: two modes,
    // sixteen address bytes, two ports and three time-outs. The keys are string literals, so the
    // stored pointers stay valid as long as the program runs.
    m_ethernet = {{EthernetOpMode, "communication.ethernet.operation_mode"},
                  {EthernetDHCPMode, "communication.ethernet.dhcp_mode"}};
    for (int i = 0; i < 4; ++i) {
        static const char *const keys[] = {
            "communication.ethernet.device_ip_addr.byte_0", "communication.ethernet.device_ip_addr.byte_1",
            "communication.ethernet.device_ip_addr.byte_2", "communication.ethernet.device_ip_addr.byte_3"};
        m_ethernet.push_back({EthernetIPAddressByte[static_cast<std::size_t>(i)], keys[i]});
    }
    m_ethernet.push_back({EthernetPortNumber, "communication.ethernet.device_port"});
    // Taking the keys as a reference to an array of exactly four makes a row with a missing or
    // extra key fail to compile.
    const auto row = [this](const std::array<TVUND_CfgNumeric *, 4> &bytes, const char *const(&keys)[4]) {
        for (std::size_t i = 0; i < 4; ++i)
            m_ethernet.push_back({bytes[i], keys[i]});
    };
    static const char *const gateway[4] = {
        "communication.ethernet.gateway.byte_0", "communication.ethernet.gateway.byte_1",
        "communication.ethernet.gateway.byte_2", "communication.ethernet.gateway.byte_3"};
    static const char *const netmask[4] = {
        "communication.ethernet.net_mask.byte_0", "communication.ethernet.net_mask.byte_1",
        "communication.ethernet.net_mask.byte_2", "communication.ethernet.net_mask.byte_3"};
    static const char *const hostIp[4] = {
        "communication.ethernet.host.host_ip.byte_0", "communication.ethernet.host.host_ip.byte_1",
        "communication.ethernet.host.host_ip.byte_2", "communication.ethernet.host.host_ip.byte_3"};
    row(EthernetGatewayAddressByte, gateway);
    row(EthernetNetmaskByte, netmask);
    row(EthernetHostAddressByte, hostIp);
    m_ethernet.push_back({EthernetHostPortNumber, "communication.ethernet.host.host_port"});
    m_ethernet.push_back({EthernetKeepAliveTimeout, "communication.ethernet.timing.keep_alive_timeout"});
    m_ethernet.push_back(
        {EthernetServerResponseTimeout, "communication.ethernet.timing.server_response_timeout"});
    m_ethernet.push_back({EthernetReConnectTimeout, "communication.ethernet.timing.reconnect_timeout"});
}

void TGraphicConfigHubbo208Form::buildRS232Page()
{
    RS232ModeGroupBox = groupBox(RS232, "RS232ModeGroupBox", "Mode", QRect(10, 6, 532, 100));
    QWidget *mode = RS232ModeGroupBox;
    RS232StatusAndControlByte = component<TVUND_CfgCombo>(mode, QStringLiteral("RS232StatusAndControlByte"),
                                                          8, 20, "Status- and Control Byte", 150, 300);
    SeparatorCharacterLabel = label(mode, "SeparatorCharacterLabel", "Separator Character", 26, 62);
    SeparatorCharacter_1 =
        component<TVUND_CfgChar>(mode, QStringLiteral("SeparatorCharacter_1"), 174, 56, "", 0, 75, false);
    SeparatorCharacter_2 =
        component<TVUND_CfgChar>(mode, QStringLiteral("SeparatorCharacter_2"), 258, 56, "", 0, 75, false);

    RS232GroupBox = groupBox(RS232, "RS232GroupBox", "", QRect(10, 114, 532, 110));
    QWidget *port = RS232GroupBox;
    RS232RotarySwichSelection = component<TVUND_CfgCombo>(port, QStringLiteral("RS232RotarySwichSelection"),
                                                          8, 14, "Rotary-Switch", 150, 300);
    RS232Baudrate =
        component<TVUND_CfgCombo>(port, QStringLiteral("RS232Baudrate"), 8, 43, "Baudrate", 150, 200);
    BaudLabel = label(port, "BaudLabel", "Baud", 8 + 18 + 150 + 200 + 10, 49);
    RS232DataMode =
        component<TVUND_CfgCombo>(port, QStringLiteral("RS232DataMode"), 8, 72, "Data Mode", 150, 300);

    // The order here is the order of binding and reloading, not that of the page: the rotary
    // switch comes first although it stands in the second group.
    m_rs232 = {
        {RS232RotarySwichSelection, "communication.rs232.rotary_switch"},
        {SeparatorCharacter_1, "communication.rs232.mode.separator.separator_01"},
        {SeparatorCharacter_2, "communication.rs232.mode.separator.separator_02"},
        {RS232StatusAndControlByte, "communication.rs232.mode.use_status_and_control_bytes"},
        {RS232Baudrate, "communication.rs232.baudrate"},
        {RS232DataMode, "communication.rs232.datamode"},
    };
}

// The order matters. The language step gives the labels their final text and width, binding ties
// the components to their keys, and only then can the display step reload the values and fit the
// page to both.
void TGraphicConfigHubbo208Form::InitExecute()
{
    InitLanguageExecute();
    InitComponentExecute();
    RefreshAndDisplayGUIWithGivenParameterExecute();
}

// Without a language reader the method returns at once and the English captions from the build
// stay. The tabs are found through their page widgets, so the texts do not depend on the order of
// the tabs.
void TGraphicConfigHubbo208Form::InitLanguageExecute()
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return;
    gui::guarded("TGraphicConfigHubbo208Form::InitLanguageExecute", [this] {
        KelSingleInstance<LangReader>::User reader;
        setWindowTitle(text("GR_CFG_MAIN_WINDOW", "gr_cfg_window_hubbo_208_name"));
        GraphicConfigPageControl->setTabText(GraphicConfigPageControl->indexOf(Ethernet),
                                             text("CONFIGURATION", "communication.ethernet"));
        const std::pair<QLabel *, const char *> labels[] = {
            {EthernetIPAddressLabel, "communication.ethernet.device_ip_addr"},
            {EthernetGatewayLabel, "communication.ethernet.gateway"},
            {EthernetNetmaskLabel, "communication.ethernet.net_mask"},
        };
        for (const auto &[l, key] : labels) {
            l->setText(text("CONFIGURATION", key));
            // The fit takes its column shift from the label's width, so a label left at its old
            // size would let a longer text run under the address boxes.
            l->adjustSize();
        }
        EthernetHostGroupBox->setTitle(text("CONFIGURATION", "communication.ethernet.host"));
        EthernetHostAddressLabel->setText(text("CONFIGURATION", "communication.ethernet.host.host_ip"));
        EthernetHostAddressLabel->adjustSize();
        TimingGroupBox->setTitle(text("CONFIGURATION", "communication.ethernet.timing"));
        GraphicConfigPageControl->setTabText(GraphicConfigPageControl->indexOf(RS232),
                                             text("CONFIGURATION", "communication.rs232"));
        RS232ModeGroupBox->setTitle(text("CONFIGURATION", "communication.rs232.mode"));
        SeparatorCharacterLabel->setText(text("CONFIGURATION", "communication.rs232.mode.separator"));
        SeparatorCharacterLabel->adjustSize();
    });
}

void TGraphicConfigHubbo208Form::InitComponentExecute()
{
    InitComponentPageEthernetExecute();
    InitPageRS232Execute();
}

void TGraphicConfigHubbo208Form::bindPage(const std::vector<Bound> &components)
{
    // The component panels carry no caption of their own here, so there is
    // no text to empty. A key the layout lacks leaves that component alone
    // unbound.
    for (const Bound &b : components)
        gui::guarded("TGraphicConfigHubbo208Form: binding", [&] {
            // The guard is inside the loop, so each component is bound on its own. The colours are
            // set before the key, and a component whose key is lacking has them all the same.
            b.component->SetCmpStatusColorOoR(componentOutOfRange);
            b.component->SetCmpStatusColorStdDiff(componentDiffers);
            b.component->SetCmpCfgManName(b.key);
        });
}

void TGraphicConfigHubbo208Form::InitComponentPageEthernetExecute()
{
    bindPage(m_ethernet);
}

void TGraphicConfigHubbo208Form::InitPageRS232Execute()
{
    bindPage(m_rs232);
}

void TGraphicConfigHubbo208Form::RefreshAndDisplayGUIWithGivenParameterExecute()
{
    DisplayPageEthernetExecute();
    DisplayPageRS232Execute();
}

void TGraphicConfigHubbo208Form::DisplayPageEthernetExecute()
{
    gui::guarded("TGraphicConfigHubbo208Form::DisplayPageEthernetExecute", [this] {
        // The values are reloaded before any field is enabled, because the two modes read below
        // are themselves components of this list; asked earlier, they would still give the
        // previous state.
        for (const Bound &b : m_ethernet)
            b.component->reInitFromCongigManager();
        // Host fields unless the module only serves (1); its own port unless
        // it only connects to the host (neither 1 nor 2).
        const std::int32_t operation = EthernetOpMode->CmpValueActual();
        // Value 1 leaves the device port enabled and the host fields disabled, 2 enables both, and
        // any other value enables the host fields alone.
        for (TVUND_CfgNumeric *c : EthernetHostAddressByte)
            c->setEnabled(operation != 1);
        EthernetHostPortNumber->setEnabled(operation != 1);
        EthernetPortNumber->setEnabled(operation == 1 || operation == 2);
        // DHCP (0) gives the module its addresses.
        const bool addresses = EthernetDHCPMode->CmpValueActual() != 0;
        // Twelve bytes follow the DHCP mode. The host address is not among them, as it depends on
        // the operation mode only.
        for (const auto *row : {&EthernetIPAddressByte, &EthernetGatewayAddressByte, &EthernetNetmaskByte})
            for (TVUND_CfgNumeric *c : *row)
                c->setEnabled(addresses);
        // Comes last, since the widths depend on what the components hold after the reload.
        fitEthernetPage();
    });
}

void TGraphicConfigHubbo208Form::fitEthernetPage()
{
    for (TVUND_CfgCombo *list : {EthernetOpMode, EthernetDHCPMode})
        list->SetCmpComponentSize(listEditorWidth(list, list->combo_box_, 136));
    // The four address rows are one column: a longer label moves it as a
    // whole, the port beside the first row along.
    int shift = 0;
    // The shift is the largest amount by which a label plus its gap passes the start of the
    // column. A label at x 26 fits up to a width of 80 (26 + 80 + 6 = 112); one of 100 gives a
    // shift of 20, and the bytes then stand at 132, 184, 236 and 288. Starting from 0 keeps the
    // column from moving left of the design.
    for (const QLabel *l : {EthernetIPAddressLabel, EthernetGatewayLabel, EthernetNetmaskLabel})
        shift = std::max(shift, l->x() + l->width() + captionGap - addressLeft);
    // The host label takes part in the same shift, so the host row stays in line with the three
    // rows above it. It starts at 18 and also fits up to 80.
    shift = std::max(shift, EthernetHostAddressLabel->x() + EthernetHostAddressLabel->width() + captionGap -
                                hostAddressLeft);
    for (const auto *row : {&EthernetIPAddressByte, &EthernetGatewayAddressByte, &EthernetNetmaskByte})
        for (std::size_t i = 0; i < row->size(); ++i)
            moveLeft((*row)[i], addressLeft + shift + 52 * int(i));
    for (std::size_t i = 0; i < EthernetHostAddressByte.size(); ++i)
        moveLeft(EthernetHostAddressByte[i], hostAddressLeft + shift + 52 * int(i));
    // The port keeps inside the group: its label gives up what its caption
    // does not need.
    const int over =
        std::max(0, portLeft + shift + EthernetPortNumber->width() - EthernetPortNumber->CmpLabelSize() +
                        portLabel - (EthernetGroupBox->width() - 8));
    // The overrun is reckoned with the design label of 110, whatever an earlier fit has set, so
    // repeated redraws do not shrink the label step by step. At 187 wide the port ends at 517, and
    // the limit is 532 - 8 = 524. A shift of 20 makes it 537, which is 13 over, and the label goes
    // down to 97 unless the caption needs more; the caption's need has the last word.
    const int label = std::max(captionWidth(EthernetPortNumber), portLabel - over);
    // The resize uses the difference to the old label size, so it has to come before that size is
    // overwritten. The editor part keeps its width.
    EthernetPortNumber->resize(EthernetPortNumber->width() + label - EthernetPortNumber->CmpLabelSize(),
                               EthernetPortNumber->height());
    EthernetPortNumber->SetCmpLabelSize(label);
    moveLeft(EthernetPortNumber, portLeft + shift);
    // The time-outs one under the other, as far apart as they are high; the
    // group grows along.
    int top = timingTop;
    const std::array<TVUND_CfgNumeric *, 3> timeouts = {
        EthernetKeepAliveTimeout, EthernetServerResponseTimeout, EthernetReConnectTimeout};
    for (std::size_t i = 0; i < timeouts.size(); ++i) {
        timeouts[i]->move(timeouts[i]->x(), top);
        msLabels[i]->move(msLabels[i]->x(), top + 6);
        // Rows of the usual height 27 end at 99, and 99 + 1 is just the design height of 100. With
        // rows 40 high the tops are 18, 58 and 98, and the group becomes 139 high.
        top += std::max(timingStep, timeouts[i]->height());
    }
    TimingGroupBox->resize(TimingGroupBox->width(), std::max(timingHeight, top + 1));
}

void TGraphicConfigHubbo208Form::DisplayPageRS232Execute()
{
    gui::guarded("TGraphicConfigHubbo208Form::DisplayPageRS232Execute", [this] {
        // Reloading comes first here too, as the rotary switch read below is one of these
        // components.
        for (const Bound &b : m_rs232)
            b.component->reInitFromCongigManager();
        // The rotary switch (0) decides baud rate and data mode itself.
        const bool byForm = RS232RotarySwichSelection->CmpValueActual() != 0;
        RS232Baudrate->setEnabled(byForm);
        RS232DataMode->setEnabled(byForm);
        BaudLabel->setEnabled(byForm);
        fitRS232Page();
    });
}

void TGraphicConfigHubbo208Form::fitRS232Page()
{
    // The lists of both groups are one column: the longest caption moves
    // their boxes, and the separator boxes below them, as a whole.
    const std::array<TVUND_CfgCombo *, 4> lists = {RS232StatusAndControlByte, RS232RotarySwichSelection,
                                                   RS232Baudrate, RS232DataMode};
    // Beginning with the design's 150 instead of the current label size lets the column shrink
    // again after a longer language.
    int label = listLabel;
    for (const TVUND_CfgCombo *list : lists)
        label = std::max(label, captionWidth(list));
    // The separator caption is a plain label starting at x 26, so its need is converted to the
    // lists' label size by taking off 174 - 150 = 24. Up to a width of 142 it fits the design (26
    // + 142 + 6 - 24 = 150); a width of 160 asks for 168.
    label = std::max(label, SeparatorCharacterLabel->x() + SeparatorCharacterLabel->width() + captionGap -
                                (separatorLeft - listLabel));
    for (TVUND_CfgCombo *list : lists) {
        list->SetCmpLabelSize(label);
        // The baud rate list is designed narrower than the others, which leaves room for the unit
        // label to its right.
        list->SetCmpComponentSize(listEditorWidth(list, list->combo_box_, list == RS232Baudrate ? 200 : 300));
    }
    // Placed after the loop because it follows the right edge of the list just sized. In the
    // design that is 8 + 372 + 6 = 386, the place it is built at.
    moveLeft(BaudLabel, RS232Baudrate->x() + RS232Baudrate->width() + 6);
    // The separator boxes move by as much as the label column has grown: a label size of 168 puts
    // the first at 192 and, with an editor of 75, the second at 192 + 75 + 9 = 276.
    int left = separatorLeft + label - listLabel;
    for (TVUND_CfgChar *separator : {SeparatorCharacter_1, SeparatorCharacter_2}) {
        separator->SetCmpComponentSize(listEditorWidth(separator, separator->combo_box_, separatorEditor));
        moveLeft(separator, left);
        left += separator->CmpComponentSize() + separatorGap;
    }
}

// Both pages are redrawn in full because one value can decide the state of other fields, as the
// modes and the rotary switch do.
void TGraphicConfigHubbo208Form::RefreshPagesForParameter(const std::string &)
{
    DisplayPageEthernetExecute();
    DisplayPageRS232Execute();
}
