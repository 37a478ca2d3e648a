/*
 * Shows and edits the framing parameters of a serial connection in a dialog, with a monitor that
 * previews the resulting telegram parts. The constructor builds all the editors detached from the
 * configuration; FormShow then reads the protocol, arranges the groups for it and binds each
 * editor to its parameter. Changes only refresh the monitor until SaveActualValuesExecute attaches
 * the editors and so writes their values. The order of editors() ties everything together: its
 * index also selects the parameter path, the bound flag and the monitor value.
 */
#include "TGraphicConfigQuilby8CommunicationPropertiesForm.h"

#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TVUND_CfgChar.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelFormFrame.h"
#include "TarnelFormWidgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <stdexcept>

TGraphicConfigQuilby8CommunicationPropertiesForm *_GraphicConfigQuilby8CommunicationPropertiesForm = nullptr;

namespace {

// The size at construction. FormShow keeps the width but computes a new height for the two framing
// protocols.
constexpr int clientWidth = 562;
constexpr int clientHeight = 523;
// The buttons keep their distance to the bottom edge.
constexpr int buttonsFromBottom = clientHeight - 493;

using tarnel::widgets::colourOf;

// The parent owns the group. The design text is the caption that stays when InitLanguageExecute
// finds no language reader.
QGroupBox *group(QWidget *parent, const char *name, int left, int top, int width, int height,
                 const char *design)
{
    auto *g = new QGroupBox(QString::fromLatin1(design), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(left, top, width, height);
    return g;
}

// Creates one editor, owned by its parent. The properties are set between beginLoading and Loaded,
// so keep new ones inside that pair.
template <class Editor>
Editor *editor(QWidget *parent, const QString &name, int left, int top, int width, int labelSize,
               int componentSize)
{
    auto *e = new Editor(parent);
    e->setObjectName(name);
    e->setGeometry(left, top, width, 27);
    e->beginLoading();
    // Nothing reaches the configuration until OK.
    e->SetCmpCfgManEnabled(false);
    e->SetCmpLabelSize(labelSize);
    e->SetCmpComponentSize(componentSize);
    e->SetCmpComponentHeight(21);
    e->Loaded();
    return e;
}

QPushButton *button(QWidget *parent, const char *name, int left, const char *design)
{
    auto *b = new QPushButton(QString::fromLatin1(design), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, clientHeight - buttonsFromBottom, 100, 24);
    return b;
}

// Finds the value through the editor's real type. Any other type, and null too, fails all three
// casts and ends in the throw, so a new kind of editor in editors() needs a branch here.
std::int64_t valueOf(TVUND_CfgBase *editor)
{
    if (auto *combo = qobject_cast<TVUND_CfgCombo *>(editor))
        return combo->CmpValueActual();
    if (auto *numeric = qobject_cast<TVUND_CfgNumeric *>(editor))
        return numeric->CmpValueActual();
    if (auto *character = qobject_cast<TVUND_CfgChar *>(editor))
        return character->CmpValueActual();
    throw std::logic_error("no value editor");
}

} // namespace

TGraphicConfigQuilby8CommunicationPropertiesForm::TGraphicConfigQuilby8CommunicationPropertiesForm(
    QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("GraphicConfigQuilby8CommunicationPropertiesForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(clientWidth, clientHeight);
    // Both status colours start as the palette's button colour; InitFormExecute passes them to
    // every editor.
    m_errorColour = m_differsColour = colourOf(palette().color(QPalette::Button));

    SerialDeviceProtocolFramingGroupBox =
        group(this, "SerialDeviceProtocolFramingGroupBox", 10, 10, 543, 305, "Framing");
    // Stays hidden until FormShow knows the protocol; only the two framing protocols show it.
    SerialDeviceProtocolFramingGroupBox->hide();
    QGroupBox *framing = SerialDeviceProtocolFramingGroupBox;
    SerialDeviceAddressMode =
        editor<TVUND_CfgCombo>(framing, QStringLiteral("SerialDeviceAddressMode"), 3, 20, 261, 80, 160);
    SerialDeviceAddress =
        editor<TVUND_CfgNumeric>(framing, QStringLiteral("SerialDeviceAddress"), 278, 20, 161, 100, 40);
    SerialDeviceProtocolFramingRXGroupBox =
        group(framing, "SerialDeviceProtocolFramingRXGroupBox", 10, 55, 255, 235, "RX");
    SerialDeviceProtocolFramingTXGroupBox =
        group(framing, "SerialDeviceProtocolFramingTXGroupBox", 275, 55, 255, 235, "TX");
    // Builds the RX and TX columns alike, so a change of layout reaches both. In each, the
    // prefixes sit at 50, 80 and 110 and the postfixes at 140, 170 and 200, below the BCC row at
    // 20.
    for (const bool rx : {true, false}) {
        QGroupBox *g = rx ? SerialDeviceProtocolFramingRXGroupBox : SerialDeviceProtocolFramingTXGroupBox;
        const QString row = rx ? QStringLiteral("RX") : QStringLiteral("TX");
        (rx ? SerialDeviceRXProtocolBCC : SerialDeviceTXProtocolBCC) =
            editor<TVUND_CfgCombo>(g, "SerialDevice" + row + "ProtocolBCC", 3, 20, 241, 100, 120);
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            (rx ? SerialDeviceRXPrefix : SerialDeviceTXPrefix)[i] =
                editor<TVUND_CfgChar>(g, "SerialDevice" + row + "Prefix" + n, 3, 50 + 30 * i, 241, 100, 120);
            (rx ? SerialDeviceRXPostfix : SerialDeviceTXPostfix)[i] = editor<TVUND_CfgChar>(
                g, "SerialDevice" + row + "Postfix" + n, 3, 140 + 30 * i, 241, 100, 120);
        }
    }

    SerialDeviceProtocolFramingACKNAKGroupBox =
        group(this, "SerialDeviceProtocolFramingACKNAKGroupBox", 10, 324, 543, 87, "Acknowledge");
    SerialDeviceProtocolFramingACKNAKGroupBox->hide();
    QGroupBox *ack = SerialDeviceProtocolFramingACKNAKGroupBox;
    SerialDeviceProtocolFramingTimeoutACK = editor<TVUND_CfgNumeric>(
        ack, QStringLiteral("SerialDeviceProtocolFramingTimeoutACK"), 3, 17, 351, 180, 100);
    SerialDeviceProtocolFramingDelayAfterNAK = editor<TVUND_CfgNumeric>(
        ack, QStringLiteral("SerialDeviceProtocolFramingDelayAfterNAK"), 3, 50, 351, 180, 100);
    SerialDeviceProtocolFramingTimeoutACKUnit = new QLabel(QStringLiteral("ms"), ack);
    SerialDeviceProtocolFramingTimeoutACKUnit->setObjectName(
        QStringLiteral("SerialDeviceProtocolFramingTimeoutACKUnit"));
    SerialDeviceProtocolFramingTimeoutACKUnit->move(355, 28);
    SerialDeviceProtocolFramingDelayAfterNAKUnit = new QLabel(QStringLiteral("ms"), ack);
    SerialDeviceProtocolFramingDelayAfterNAKUnit->setObjectName(
        QStringLiteral("SerialDeviceProtocolFramingDelayAfterNAKUnit"));
    SerialDeviceProtocolFramingDelayAfterNAKUnit->move(355, 60);

    CommunicationMonitorGroupBox = group(this, "CommunicationMonitorGroupBox", 10, 420, 543, 60, "");
    monitor = tarnel::makeMonitorLabels(CommunicationMonitorGroupBox, {100, 168, 216, 264, 304});

    ButtonOK = button(this, "ButtonOK", 213, "OK");
    ButtonOK->setDefault(true);
    ButtonCancel = button(this, "ButtonCancel", 333, "Cancel");
    ButtonHelp = button(this, "ButtonHelp", 453, "Help");
    ButtonHelp->setEnabled(false);
    // QDialog's accept closes the dialog with the result Accepted and writes no values; storing
    // them is the work of SaveActualValuesExecute.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Installed last, when every editor exists, because the handler goes through the whole list
    // and not just the sender.
    for (TVUND_CfgBase *e : editors())
        e->OnComponentChange = [this](TVUND_CfgBase *sender) { ComponentChangeActualValueExecute(sender); };
}

TGraphicConfigQuilby8CommunicationPropertiesForm::~TGraphicConfigQuilby8CommunicationPropertiesForm() =
    default;

std::array<TVUND_CfgBase *, tarnel::FramingValueCount>
TGraphicConfigQuilby8CommunicationPropertiesForm::editors() const
{
    // The order must match tarnel::framingPaths and tarnel::FramingValues entry by entry. Swapping
    // two editors here would bind each to the other's parameter, and leaving one out would put a
    // null pointer at the end of the array.
    return {SerialDeviceAddressMode,
            SerialDeviceAddress,
            SerialDeviceRXProtocolBCC,
            SerialDeviceRXPrefix[0],
            SerialDeviceRXPrefix[1],
            SerialDeviceRXPrefix[2],
            SerialDeviceRXPostfix[0],
            SerialDeviceRXPostfix[1],
            SerialDeviceRXPostfix[2],
            SerialDeviceTXProtocolBCC,
            SerialDeviceTXPrefix[0],
            SerialDeviceTXPrefix[1],
            SerialDeviceTXPrefix[2],
            SerialDeviceTXPostfix[0],
            SerialDeviceTXPostfix[1],
            SerialDeviceTXPostfix[2],
            SerialDeviceProtocolFramingTimeoutACK,
            SerialDeviceProtocolFramingDelayAfterNAK};
}

// A missing protocol is an error, not a default. FormShow does not catch it, so the exception
// reaches whoever shows the form.
std::int64_t TGraphicConfigQuilby8CommunicationPropertiesForm::readProtocol() const
{
    const std::optional<long long> p = tarnel::FormFrame::actualNumber("communication.serial_0.protocol");
    if (!p)
        throw std::runtime_error("no protocol in the configuration");
    return *p;
}

void TGraphicConfigQuilby8CommunicationPropertiesForm::FormShow()
{
    // Read first, since the layout below and the window title in InitLanguageExecute both depend
    // on it.
    m_protocol = readProtocol();
    QGroupBox *framing = SerialDeviceProtocolFramingGroupBox;
    QGroupBox *ack = SerialDeviceProtocolFramingACKNAKGroupBox;
    QGroupBox *monitorGroup = CommunicationMonitorGroupBox;
    const auto below = [](const QWidget *above) { return above->y() + above->height() + 9; };
    // For any other protocol the layout stays as it was, but InitExecute still runs.
    if (m_protocol == tarnel::protocolFraming || m_protocol == tarnel::protocolFramingAck) {
        framing->show();
        monitorGroup->show();
        if (m_protocol == tarnel::protocolFramingAck) {
            ack->show();
            // Top to bottom, as each position builds on the group above: framing ends at 10 + 305,
            // so this group goes to 324 and the monitor to 324 + 87 + 9 = 420.
            ack->move(ack->x(), below(framing));
            monitorGroup->move(monitorGroup->x(), below(ack));
        } else {
            ack->hide();
            monitorGroup->move(monitorGroup->x(), below(framing));
        }
        // With acknowledge the height is 420 + 60 + 80 = 560 and the buttons go to 530. Without it
        // the monitor moves up to 324, which gives 464 and 434.
        const int height = monitorGroup->y() + monitorGroup->height() + 80;
        setFixedSize(width(), height);
        for (QPushButton *b : {ButtonOK, ButtonCancel, ButtonHelp})
            b->move(b->x(), height - buttonsFromBottom);
    }
    InitExecute();
}

void TGraphicConfigQuilby8CommunicationPropertiesForm::InitExecute()
{
    // Binding comes first: the monitor at the end reads only editors whose m_bound flag was set
    // here.
    InitFormExecute();
    InitLanguageExecute();
    DisplayCommunicationMonitorExecute();
}

void TGraphicConfigQuilby8CommunicationPropertiesForm::InitFormExecute()
{
    tarnel::hideMonitorParts(monitor);
    const auto list = editors();
    for (std::size_t i = 0; i < list.size(); ++i) {
        TVUND_CfgBase *e = list[i];
        e->SetCmpStatusColorOoR(m_errorColour);
        e->SetCmpStatusColorStdDiff(m_differsColour);
        // One try for each editor, so that a failed binding does not keep the later ones from
        // being bound.
        try {
            e->SetCmpCfgManName(tarnel::framingPaths[i]);
            m_bound[i] = true;
        } catch (...) {
            // A parameter the layout lacks leaves its editor out of the
            // monitor and the save.
            m_bound[i] = false;
        }
    }
}

void TGraphicConfigQuilby8CommunicationPropertiesForm::InitLanguageExecute()
{
    // Captions are not essential: without a language reader the design texts stay, and a failure
    // on the way leaves the remaining ones as they were.
    try {
        if (!KelSingleInstance<LangReader>::instanceExists())
            return;
        const auto config = [](const char *key) {
            return QString::fromStdString(getLangText("CONFIGURATION", key));
        };
        QString caption;
        if (m_protocol == tarnel::protocolFraming)
            caption = config("communication.serial_0.protocol.framing_without_ack");
        else if (m_protocol == tarnel::protocolFramingAck)
            caption = config("communication.serial_0.protocol.framing_with_ack");
        // With a protocol other than the two framing ones the caption is empty and the title
        // starts with the dash.
        setWindowTitle(caption + QStringLiteral(" - ") + config("decode.property"));
        SerialDeviceProtocolFramingGroupBox->setTitle(config("communication.serial_0.framing"));
        SerialDeviceProtocolFramingRXGroupBox->setTitle(config("communication.serial_0.framing.rx"));
        SerialDeviceProtocolFramingTXGroupBox->setTitle(config("communication.serial_0.framing.tx"));
        SerialDeviceProtocolFramingACKNAKGroupBox->setTitle(config("communication.serial_0.acknowledge"));
        // Copies the group titles, so it must follow the setTitle calls above. The labels are in
        // no layout here and have to be resized to the new text by hand.
        monitor.rxCaption->setText(SerialDeviceProtocolFramingRXGroupBox->title());
        monitor.txCaption->setText(SerialDeviceProtocolFramingTXGroupBox->title());
        monitor.rxCaption->adjustSize();
        monitor.txCaption->adjustSize();
        const auto buttonText = [](const char *key) {
            return QString::fromStdString(getLangText("BUTTONS", key));
        };
        ButtonOK->setText(buttonText("ok"));
        ButtonCancel->setText(buttonText("cancel"));
        ButtonHelp->setText(buttonText("help"));
    } catch (...) {
    }
}

// Rebuilds the whole preview from the editors' current values, not from the stored ones. The entry
// of an unbound editor keeps its initial state from FramingValues.
void TGraphicConfigQuilby8CommunicationPropertiesForm::DisplayCommunicationMonitorExecute()
{
    tarnel::FramingValues values;
    const auto list = editors();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (m_bound[i])
            values[i] = valueOf(list[i]);
    tarnel::showMonitor(monitor, tarnel::monitorTexts(values, tarnel::readerLanguage()));
}

void TGraphicConfigQuilby8CommunicationPropertiesForm::ComponentChangeActualValueExecute(
    TVUND_CfgBase *sender)
{
    try {
        // An editor already attached to the configuration, as during the save, causes no redraw.
        // Exceptions stop here and do not run back into the editor that reported the change.
        if (sender && !sender->CmpCfgManEnabled())
            DisplayCommunicationMonitorExecute();
    } catch (...) {
    }
}

// Stores the values by attaching each bound editor to the configuration. A failure in one is
// swallowed so the others are still written, and the caller is not told of it.
void TGraphicConfigQuilby8CommunicationPropertiesForm::SaveActualValuesExecute()
{
    const auto list = editors();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!m_bound[i])
            continue;
        try {
            // Writes the editor's value when it differs from the stored one.
            list[i]->SetCmpCfgManEnabled(true);
        } catch (...) {
        }
    }
}
