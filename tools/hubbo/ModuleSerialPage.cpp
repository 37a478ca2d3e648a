/*
 * Carries one serial port's values between the configuration manager and the controls of a page.
 * bindParameters ties the controls to layout parameters; the display methods then read the actual
 * and standard values through those ties, select the matching entries and mark the groups. In the
 * other direction changeList, changeDatabit and the properties dialog write through the form's
 * SetParameterValue. The controls exist from construction on, but displayList and displayDatabit
 * do nothing for a control that has no bound parameter.
 */
#include "ModuleSerialPage.h"

#include "GuiBoundary.h"
#include "KelAsciiTable.h"
#include "KelSingleInstance.h"
#include "KommStatusTexts.h"
#include "LangReader.h"
#include "ListTexts.h"
#include "ModuleRadioGroup.h"
#include "SkarnCfgConfigManager.h"
#include "TGraphicConfigHubbo30CommunicationPropertiesForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

using namespace modulecfg;

namespace {

QString text(const char *section, const std::string &key)
{
    return QString::fromStdString(getLangText(section, key));
}

// A label's text, sized to it; a refill with the same language keeps both.
void setLabel(QLabel *label, const QString &caption)
{
    if (label->text() == caption)
        return;
    label->setText(caption);
    label->adjustSize();
}

// A value as the low byte of it, signed.
std::int32_t signedByte(std::int64_t value)
{
    // The cast folds the upper half of the byte range below zero: 200 becomes -56, 255 becomes -1,
    // and 127 stays 127.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF));
}

// A property mark that is neither Invalid nor Differs ends as no mark.
ValueMark asValueMark(PropertyMark mark)
{
    return mark == PropertyMark::Invalid   ? ValueMark::Invalid
           : mark == PropertyMark::Differs ? ValueMark::Differs
                                           : ValueMark::None;
}

} // namespace

// Builds the controls at fixed places and connects them. The form is the context of the
// connections, so they do not end with this page: the page must live as long as its controls can
// send. The German and English captions set here stand until initLanguage replaces them.
ModuleSerialPage::ModuleSerialPage(TGraphicConfigModuleForm &form, QWidget *sheet_, Variant variant)
    : sheet(sheet_), m_form(form), m_variant(std::move(variant))
{
    const QString &n = m_variant.name;
    groupBox = new QGroupBox(sheet);
    groupBox->setObjectName(n + QStringLiteral("GroupBox"));
    groupBox->setGeometry(10, 6, 532, 299);
    // All captions share the left edge at 9; the object name is the variant's name followed by the
    // given part, which keeps two ports' labels apart.
    const auto label = [&](const char *what, const QString &caption, int top) {
        auto *l = new QLabel(caption, groupBox);
        l->setObjectName(n + QLatin1String(what));
        l->move(9, top);
        return l;
    };
    baudrateLabel = label("BaudrateLabel", QStringLiteral("Baudrate"), 20);
    databitLabel = label("DatabitLabel", QStringLiteral("Databits"), 58);
    startStopLabel = label("StartStopLabel", QStringLiteral("Start/Stop"), 104);
    parityLabel = label("ParityLabel", QStringLiteral("Parity"), 150);
    handshakeLabel = label("HandshakeLabel", QStringLiteral("Handshake"), 189);
    protocolLabel = label("ProtocolLabel", QStringLiteral("Protocol"), 221);

    baudrate = new QComboBox;
    baudrateGroup = m_form.makeGroup(groupBox, n + QStringLiteral("Baudrate"), QRect(150, 15, 128, 25),
                                     baudrate, QRect(18, 2, 110, 21));
    databit =
        new ModuleRadioGroup({QStringLiteral("7 bit"), QStringLiteral("8 bit"), QStringLiteral("9 bit")}, 3);
    databitGroup = m_form.makeGroup(groupBox, n + QStringLiteral("Databit"), QRect(150, 42, 372, 44), databit,
                                    QRect(18, 2, 354, 40));
    startStop = new ModuleRadioGroup({QStringLiteral("1 bit"), QStringLiteral("2 bit")}, 2);
    startStopGroup = m_form.makeGroup(groupBox, n + QStringLiteral("StartStop"), QRect(150, 88, 372, 44),
                                      startStop, QRect(18, 2, 354, 40));
    parity = new ModuleRadioGroup({QStringLiteral("no"), QStringLiteral("even"), QStringLiteral("odd")}, 3);
    parityGroup = m_form.makeGroup(groupBox, n + QStringLiteral("Parity"), QRect(150, 134, 372, 44), parity,
                                   QRect(18, 2, 354, 40));
    handshake = new QComboBox;
    handshakeGroup = m_form.makeGroup(groupBox, n + QStringLiteral("Handshake"), QRect(150, 184, 372, 25),
                                      handshake, QRect(18, 2, 354, 21));
    protocol = new QComboBox;
    protocolGroup = m_form.makeGroup(groupBox, n + QStringLiteral("Protocol"), QRect(150, 216, 372, 25),
                                     protocol, QRect(18, 2, 354, 21));

    monitorGroupBox = new QGroupBox(groupBox);
    monitorGroupBox->setObjectName(n + QStringLiteral("MonitorGroupBox"));
    monitorGroupBox->setGeometry(9, 245, 513, 40);
    monitor = makeMonitorLabels(monitorGroupBox, n);
    // Only the address slot is emptied, so the other labels keep their positions in the array.
    // Loops over the labels have to test for null because of it.
    if (!m_variant.withAddress) {
        delete monitor[1];
        monitor[1] = nullptr;
    }

    property = new QPushButton(QStringLiteral("Eigenschaften ..."));
    propertyGroup = m_form.makeGroup(sheet, n + QStringLiteral("Property"), QRect(415, 317, 118, 25),
                                     property, QRect(18, 2, 100, 21));

    // User-only signals: a redraw that sets a selection writes nothing.
    for (QComboBox *list : {baudrate, handshake, protocol})
        QObject::connect(list, &QComboBox::activated, &m_form, [this, list] { changeList(list); });
    // The three groups show parts of one parameter, so a click in one of them leads to the same
    // handler, which reads all three.
    for (ModuleRadioGroup *group : {databit, startStop, parity})
        QObject::connect(group, &ModuleRadioGroup::clicked, &m_form, [this] { changeDatabit(); });
    QObject::connect(property, &QPushButton::clicked, &m_form, [this] { displayPropertyPanel(); });
}

int ModuleSerialPage::pageIndex() const
{
    return m_form.GraphicConfigPageControl->indexOf(sheet);
}

QColor ModuleSerialPage::colour() const
{
    return groupBox->palette().color(QPalette::Window);
}

// A list that is neither baudrate nor handshake gets the protocol's group, so callers must pass
// one of the page's three lists.
const ModuleSerialPage::MarkedGroup &ModuleSerialPage::groupOf(const QComboBox *list) const
{
    return list == baudrate ? baudrateGroup : list == handshake ? handshakeGroup : protocolGroup;
}

// The address members are taken out here, at the single source for the property mark, the monitor
// and the dialog, so none of the three sees them on a port without an address.
SerialFraming ModuleSerialPage::framing(const SkarnCfgConfigLayout &layout) const
{
    SerialFraming serial = serialFraming(layout, m_variant.port);
    if (!m_variant.withAddress)
        std::erase_if(serial.framing, [](const Parameter *p) {
            return p->GetName() == "ADDRESSFORMAT" || p->GetName() == "INI_SOFT_ADDRESS";
        });
    return serial;
}

// Baud rate, handshake and protocol take their texts from the variant's key prefix; the data-mode
// captions use the same keys for every port. The parity texts go by index and must follow the
// constructor's order: none, even, odd.
void ModuleSerialPage::initLanguage()
{
    const std::string &k = m_variant.keyPrefix;
    setLabel(baudrateLabel, text("CONFIGURATION", k + ".baudrate"));
    setLabel(databitLabel, text("COMMUNICATION_DIALOG", "label_serial_databits"));
    setLabel(startStopLabel, text("COMMUNICATION_DIALOG", "label_serial_start_stop"));
    setLabel(parityLabel, text("COMMUNICATION_DIALOG", "label_serial_parity"));
    parity->setItemText(0, text("COMMUNICATION_DIALOG", "label_serial_par_none"));
    parity->setItemText(1, text("COMMUNICATION_DIALOG", "label_serial_par_even"));
    parity->setItemText(2, text("COMMUNICATION_DIALOG", "label_serial_par_odd"));
    setLabel(handshakeLabel, text("CONFIGURATION", k + ".handshake"));
    setLabel(protocolLabel, text("CONFIGURATION", k + ".protocol"));
    property->setText(text("BUTTONS", "properties"));
}

void ModuleSerialPage::initComponent()
{
    for (const MarkedGroup *group : {&baudrateGroup, &databitGroup, &startStopGroup, &parityGroup,
                                     &handshakeGroup, &protocolGroup, &propertyGroup})
        m_form.resetGroup(*group, colour());
    // The address label may be null, hence the test.
    for (QLabel *l : {monitor[0], monitor[1], monitor[2], monitor[4]})
        if (l)
            l->hide();
}

// Walks three levels of the layout: COMMUNICATION, the variant's port, then the port's own
// parameters. The form receives plain pointers into the layout. A parameter that is not found
// leaves its control untouched here.
void ModuleSerialPage::bindParameters()
{
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return;
    gui::guarded("ModuleSerialPage: binding", [this] {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        // DATAMODE is tied to databit alone; that binding also serves the start/stop and parity
        // groups, whose handlers look up databit.
        const std::pair<const char *, QWidget *> bindings[] = {
            {"DATAMODE", databit},
            {"BAUDRATE", baudrate},
            {"HANDSHAKE", handshake},
            {"PROTOCOL", protocol},
        };
        // Exact names; a later match overwrites an earlier one.
        for (const auto &top : manager->getLayout().getParameters()) {
            if (top->GetName() != "COMMUNICATION" || top->GetSubParameters().empty())
                continue;
            for (const auto &serial : top->GetSubParameters()) {
                if (serial->GetName() != m_variant.port || serial->GetSubParameters().empty())
                    continue;
                for (const auto &p : serial->GetSubParameters())
                    for (const auto &[name, control] : bindings)
                        if (p->GetName() == name)
                            m_form.bind(control, p.get());
            }
        }
    });
}

// Draws the controls first, because the properties button is decided by the selection that
// displayList leaves in the protocol list. The scope object marks the redraw for the whole method,
// and changeDatabit writes nothing while the form reports one.
void ModuleSerialPage::display()
{
    TGraphicConfigModuleForm::RedrawScope scope(m_form, pageIndex());
    // Without a guard of its own, a failing step also skips the property mark, the monitor and the
    // button's state, since all of them run inside the outer guard.
    const auto step = [this](const char *name, const auto &body) {
        if (m_variant.guardEachDisplay)
            gui::guarded(name, body);
        else
            body();
    };
    gui::guarded("ModuleSerialPage: redraw", [&] {
        step("ModuleSerialPage: baud rate", [this] { displayList(baudrate); });
        step("ModuleSerialPage: data mode", [this] { displayDatabit(); });
        step("ModuleSerialPage: handshake", [this] { displayList(handshake); });
        step("ModuleSerialPage: protocol", [this] { displayList(protocol); });
        // The mark and the monitor read the port's framing once.
        const std::optional<PortFraming> values = readPortFraming();
        if (values)
            markProperty(*values);
        placeMonitor(values);
        // The index is a position in the list, not a protocol code; it is -1 when the value was
        // invalid or matched no entry.
        const int chosen = protocol->currentIndex();
        property->setEnabled(chosen == 0 || chosen == 1 || (m_variant.propertyWithoutProtocol && chosen < 0));
    });
}

// Rebuilds one list from the bound parameter's sub-parameters and selects the one whose addition
// equals the actual value.
void ModuleSerialPage::displayList(QComboBox *list)
{
    const Parameter *p = m_form.boundParameter(list);
    if (!p)
        return;
    KelSingleInstance<SkarnCfgConfigManager>::User manager;
    const std::string &key = m_form.boundKey(list);
    const std::int32_t value = m_form.valueOf(*manager.get(), key, SkarnCfgConfigManager::ID_ACTUAL);
    const std::int32_t standard = m_form.valueOf(*manager.get(), key, SkarnCfgConfigManager::ID_STANDARD);
    const MarkedGroup &group = groupOf(list);
    // The reset comes before the marking, so a mark from an earlier value does not survive a value
    // that needs none.
    m_form.resetGroup(group, colour());
    const ValueMark mark = valueMark(value, p->GetMinValue(), p->GetMaxValue(), standard);
    // An invalid value clears the selection and leaves the list's entries as they are, so the user
    // can still choose a valid one.
    if (mark == ValueMark::Invalid) {
        list->setCurrentIndex(-1);
    } else {
        QStringList texts;
        int chosen = -1;
        for (const auto &item : p->GetSubParameters()) {
            // The size before the text is appended is the position the item will get: with
            // additions 3, 4 and 5 and the value 4, chosen becomes 1. A value that is within the
            // range but not listed leaves it at -1.
            if (static_cast<std::int32_t>(item->GetAddition()) == value)
                chosen = static_cast<int>(texts.size());
            texts << QString::fromStdString(item->GetDisplayText());
        }
        // The texts go in before the index is set, because the index counts in the new list.
        gui::setItemTexts(list, texts);
        list->setCurrentIndex(chosen);
    }
    m_form.markGroup(group, mark, pageIndex());
}

// Splits the one data-mode value over the three radio groups. An invalid value clears and marks
// all three; a value that differs from the standard marks just the groups the decision functions
// name.
void ModuleSerialPage::displayDatabit()
{
    // The groups' clicks write nothing while they are set from here.
    struct Flag {
        bool &on;
        // Set for the scope and cleared on every way out, early returns and exceptions included;
        // changeDatabit stays silent while it is on.
        explicit Flag(bool &f) : on(f) { on = true; }
        ~Flag() { on = false; }
    } redraw(m_databitRedraw);
    const Parameter *p = m_form.boundParameter(databit);
    if (!p)
        return;
    KelSingleInstance<SkarnCfgConfigManager>::User manager;
    const std::string &key = m_form.boundKey(databit);
    std::int32_t value = m_form.valueOf(*manager.get(), key, SkarnCfgConfigManager::ID_ACTUAL);
    std::int32_t standard = m_form.valueOf(*manager.get(), key, SkarnCfgConfigManager::ID_STANDARD);
    std::int32_t min = static_cast<std::int32_t>(p->GetMinValue());
    std::int32_t max = static_cast<std::int32_t>(p->GetMaxValue());
    // Value, standard and both bounds are folded alike, since a mixed comparison would go wrong: a
    // stored 255 and a bound of -1 both become -1 and count as equal.
    if (m_variant.markByClasses) {
        value = signedByte(value);
        standard = signedByte(standard);
        min = signedByte(min);
        max = signedByte(max);
    }
    const std::array<const MarkedGroup *, 3> groups = {&databitGroup, &startStopGroup, &parityGroup};
    for (const MarkedGroup *group : groups)
        m_form.resetGroup(*group, colour());
    const ValueMark mark = valueMark(value, min, max, standard);
    // With no valid value there is no telling which part is wrong, so no group is left out, and
    // the selection step below is not reached.
    if (mark == ValueMark::Invalid) {
        for (ModuleRadioGroup *g : {databit, startStop, parity})
            g->setItemIndex(-1);
        for (const MarkedGroup *group : groups)
            m_form.markGroup(*group, mark, pageIndex());
        return;
    }
    // A value without a selection leaves the three groups at what they showed before.
    if (const auto shown = dataModeSelection(value)) {
        databit->setItemIndex(shown->dataBits);
        startStop->setItemIndex(shown->stopBits);
        parity->setItemIndex(shown->parity);
    }
    // Past this point only a difference from the standard is left to show; without one the groups
    // keep the plain look from the reset above.
    if (mark != ValueMark::Differs)
        return;
    const DataModeMarks marks =
        m_variant.markByClasses ? dataModeClassMarks(value, standard) : dataModeMarks(value);
    if (marks.dataBits)
        m_form.markGroup(databitGroup, mark, pageIndex());
    if (marks.parity)
        m_form.markGroup(parityGroup, mark, pageIndex());
    if (marks.stopBits)
        m_form.markGroup(startStopGroup, mark, pageIndex());
}

// Gathers the port's values into a copy of their own, so that the users of the result need no
// manager for them.
std::optional<ModuleSerialPage::PortFraming> ModuleSerialPage::readPortFraming() const
{
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return std::nullopt;
    std::optional<PortFraming> result;
    gui::guarded("ModuleSerialPage: framing values", [&] {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        const SerialFraming serial = framing(manager->getLayout());
        PortFraming read;
        // A layout without a protocol parameter leaves the protocol empty and still yields a
        // result.
        if (serial.protocol)
            read.protocol =
                m_form.valueOf(*manager.get(), SkarnCfgConfigLayout::getParameterKey(serial.protocol),
                               SkarnCfgConfigManager::ID_ACTUAL);
        for (const Parameter *p : serial.framing)
            read.framing.push_back({p->GetName(), readRecord(*manager.get(), p)});
        for (const Parameter *p : serial.acknowledge)
            read.acknowledge.push_back({p->GetName(), readRecord(*manager.get(), p)});
        // Handed over as the last step: if a read above throws, result is still empty and the
        // caller gets nothing rather than half the values.
        result = std::move(read);
    });
    return result;
}

void ModuleSerialPage::markProperty(const PortFraming &values)
{
    const PropertyMark mark = propertyMark(values.protocol, values.framing, values.acknowledge);
    m_form.resetGroup(propertyGroup, colour());
    m_form.markGroup(propertyGroup, asValueMark(mark), pageIndex());
}

void ModuleSerialPage::placeMonitor(const std::optional<PortFraming> &values)
{
    // Without a manager or a language reader the labels keep their state.
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists() ||
        !KelSingleInstance<LangReader>::instanceExists())
        return;
    // Hiding comes first, so texts of an earlier frame do not stay visible when there are no
    // values or frameTexts gives none.
    for (QLabel *l : monitor)
        if (l)
            l->hide();
    if (!values)
        return;
    gui::guarded("ModuleSerialPage: monitor", [&] {
        KelSingleInstance<LangReader>::User reader;
        // The monitor is built from the actual values of the framing members alone; the protocol
        // and the acknowledge values play no part in it.
        std::vector<std::pair<std::string, std::int32_t>> members;
        for (const NamedRecord &m : values->framing)
            members.emplace_back(m.name, m.values.actual);
        // Both ports' block checks read the host port's texts.
        const auto blockCheck = [](int mode) {
            // Mode 2, for example, asks for the key that ends in "bcc_mode.mode2".
            return getLangText("CONFIGURATION",
                               "communication.serial_0.framing.bcc_mode.mode" + std::to_string(mode));
        };
        // A code without a language text (above 127) shows its three hex digits, never its key.
        const auto character = [](int code) { return komm::characterName(code); };
        if (const std::optional<FrameTexts> texts = frameTexts(members, blockCheck, character))
            placeMonitorLabels(monitor, *texts);
    });
}

// Renews the property mark outside a full redraw. If the values cannot be read, the old mark
// stays.
void ModuleSerialPage::displayPropertyState()
{
    if (const std::optional<PortFraming> values = readPortFraming())
        markProperty(*values);
}

// Passes an empty result on as well, because placeMonitor then hides the labels.
void ModuleSerialPage::displayMonitor()
{
    placeMonitor(readPortFraming());
}

// Runs in three phases: make and equip the dialog, load the records, and write them back after an
// accept. Leaving at any earlier point writes nothing.
void ModuleSerialPage::displayPropertyPanel()
{
    gui::guarded("ModuleSerialPage: properties", [this] {
        if (!m_variant.makeDialog)
            return;
        std::unique_ptr<Dialog> dialog = m_variant.makeDialog(&m_form);
        if (!dialog)
            return;
        // Declared after the dialog and therefore destroyed before it: the listener is told null
        // while the dialog still exists, also when an exception ends the method.
        struct Published {
            const std::function<void(Dialog *)> &publish;
            Published(const std::function<void(Dialog *)> &p, Dialog *d) : publish(p)
            {
                if (publish)
                    publish(d);
            }
            ~Published()
            {
                if (publish)
                    publish(nullptr);
            }
        } published(m_variant.publishDialog, dialog.get());
        dialog->SetErrorColor(m_form.errorColour());
        dialog->SetValueDiffersColor(m_form.differsColour());
        dialog->SetStateImageList(m_form.m_stateImages);
        if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
            return;
        // Pairs each record number with the parameter it came from. A slot that stays null had no
        // parameter in this port's layout and is not written back.
        std::array<Parameter *, RecordCount> remembered{};
        {
            // The manager handle lives in this block only, so it is not held while the dialog
            // runs. The parameter pointers are used again afterwards, so the layout must not be
            // replaced in the meantime.
            KelSingleInstance<SkarnCfgConfigManager>::User manager;
            const SerialFraming serial = framing(manager->getLayout());
            if (serial.protocol)
                dialog->protocolValue =
                    m_form.valueOf(*manager.get(), SkarnCfgConfigLayout::getParameterKey(serial.protocol),
                                   SkarnCfgConfigManager::ID_ACTUAL);
            for (const std::vector<Parameter *> *members : {&serial.framing, &serial.acknowledge})
                for (Parameter *p : *members) {
                    const ValueRecord values = readRecord(*manager.get(), p);
                    // Members whose name stands for no record do not reach the dialog.
                    if (const auto record = recordOfName(p->GetName())) {
                        dialog->records[*record] = values;
                        remembered[*record] = p;
                    }
                }
        }
        if (dialog->exec() != QDialog::Accepted)
            return;
        // Hands over each remembered record, whether or not the user changed it.
        for (std::size_t i = 0; i < remembered.size(); ++i)
            if (remembered[i])
                m_form.SetParameterValue(remembered[i], std::to_string(dialog->records[i].actual),
                                         i == DelayAfterNak);
    });
}

// The result tells whether the sender belongs to this page, not whether something was written: a
// list without a bound parameter or without items also returns true.
bool ModuleSerialPage::changeList(QComboBox *sender)
{
    if (sender != baudrate && sender != handshake && sender != protocol)
        return false;
    Parameter *p = m_form.boundParameter(sender);
    if (!p || p->GetSubParameters().empty())
        return true;
    gui::guarded("ModuleSerialPage: list choice", [&] {
        // The choice is looked up by its text among the parameter's items, which are the same
        // texts displayList put into the list.
        const QString chosen = sender->currentText();
        for (const auto &item : p->GetSubParameters()) {
            if (QString::fromStdString(item->GetDisplayText()) != chosen)
                continue;
            const std::uint32_t value = item->GetAddition();
            // The unsigned addition is written as a signed number, the form displayList compares
            // in: 0xFFFFFFFF is written as "-1".
            m_form.SetParameterValue(p, std::to_string(static_cast<std::int32_t>(value)), true);
            if (sender == protocol)
                property->setEnabled(value == 4 || value == 5);
        }
    });
    return true;
}

// Puts the three selections back together into one data-mode value, the reverse of displayDatabit.
void ModuleSerialPage::changeDatabit()
{
    Parameter *p = m_form.boundParameter(databit);
    // A redraw from this page or from the form also moves the radio buttons; these tests keep such
    // a change from being written back as if the user had made it.
    if (m_databitRedraw || !p || m_form.updating() || m_form.redrawBusy())
        return;
    gui::guarded("ModuleSerialPage: data mode click", [&] {
        // The order of the arguments is data bits, parity, stop bits, unlike the order of the
        // groups on the page.
        std::optional<std::int32_t> value =
            dataModeValue(databit->itemIndex(), parity->itemIndex(), startStop->itemIndex());
        if (!value && m_variant.unmatchedWritesSix)
            value = 6;
        // Still empty here means the selection has no code and the variant wants no substitute;
        // the stored value then stays.
        if (value)
            m_form.SetParameterValue(p, std::to_string(*value), true);
    });
}
