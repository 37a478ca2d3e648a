#include "TGraphicConfigHubbo30Form.h"

#include "FramingDecisions.h"
#include "GuiBoundary.h"
#include "KelAsciiTable.h"
#include "KommStatusTexts.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "ModuleRadioGroup.h"
#include "SkarnCfgConfigManager.h"
#include "TGraphicConfigHubbo30CommunicationPropertiesForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

QString text(const char *section, const char *key)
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

// The member of a parameter list with the name, compared exactly; only a
// parameter with sub-parameters is descended into.
SkarnCfgConfigLayout::Parameter *member(const SkarnCfgConfigLayout::ParameterList &list, const char *name)
{
    for (const auto &p : list)
        if (p->GetName() == name)
            return p.get();
    return nullptr;
}

} // namespace

TGraphicConfigHubbo30Form::TGraphicConfigHubbo30Form(QWidget *owner)
    : TGraphicConfigModuleForm(owner, QSize(585, 489), QRect(12, 74, 560, 401))
{
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);

    Communication = new QWidget;
    Communication->setObjectName(QStringLiteral("Communication"));
    LoomnetMaster = new QWidget;
    LoomnetMaster->setObjectName(QStringLiteral("LoomnetMaster"));
    GraphicConfigPageControl->addTab(Communication, QStringLiteral("Communication"));
    GraphicConfigPageControl->addTab(LoomnetMaster, QStringLiteral("Loomnet-Master"));
    GraphicConfigPageControl->setCurrentWidget(Communication);

    CommunicationGroupBox = new QGroupBox(Communication);
    CommunicationGroupBox->setObjectName(QStringLiteral("CommunicationGroupBox"));
    CommunicationGroupBox->setGeometry(10, 6, 532, 299);
    const auto label = [this](const char *name, const QString &caption, int top) {
        auto *l = new QLabel(caption, CommunicationGroupBox);
        l->setObjectName(QString::fromLatin1(name));
        l->move(9, top);
        return l;
    };
    CommunicationBaudrateLabel = label("CommunicationBaudrateLabel", QStringLiteral("Baudrate"), 20);
    CommunicationDatabitLabel = label("CommunicationDatabitLabel", QStringLiteral("Databits"), 58);
    CommunicationStartStopLabel = label("CommunicationStartStopLabel", QStringLiteral("Start/Stop"), 104);
    CommunicationParityLabel = label("CommunicationParityLabel", QStringLiteral("Parity"), 150);
    CommunicationHandshakeLabel = label("CommunicationHandshakeLabel", QStringLiteral("Handshake"), 189);
    CommunicationProtocolLabel = label("CommunicationProtocolLabel", QStringLiteral("Protocol"), 221);

    CommunicationBaudrate = new QComboBox;
    baudrateGroup = makeGroup(CommunicationGroupBox, QStringLiteral("CommunicationBaudrate"),
                              QRect(150, 15, 128, 25), CommunicationBaudrate, QRect(18, 2, 110, 21));
    CommunicationDatabit = new ModuleRadioGroup({QStringLiteral("7 bit"), QStringLiteral("8 bit"), QStringLiteral("9 bit")}, 3);
    databitGroup = makeGroup(CommunicationGroupBox, QStringLiteral("CommunicationDatabit"), QRect(150, 42, 372, 44),
                             CommunicationDatabit, QRect(18, 2, 354, 40));
    CommunicationStartStop = new ModuleRadioGroup({QStringLiteral("1 bit"), QStringLiteral("2 bit")}, 2);
    startStopGroup = makeGroup(CommunicationGroupBox, QStringLiteral("CommunicationStartStop"),
                               QRect(150, 88, 372, 44), CommunicationStartStop, QRect(18, 2, 354, 40));
    CommunicationParity =
        new ModuleRadioGroup({QStringLiteral("no"), QStringLiteral("even"), QStringLiteral("odd")}, 3);
    parityGroup = makeGroup(CommunicationGroupBox, QStringLiteral("CommunicationParity"), QRect(150, 134, 372, 44),
                            CommunicationParity, QRect(18, 2, 354, 40));
    CommunicationHandshake = new QComboBox;
    handshakeGroup = makeGroup(CommunicationGroupBox, QStringLiteral("CommunicationHandshake"),
                               QRect(150, 184, 372, 25), CommunicationHandshake, QRect(18, 2, 354, 21));
    CommunicationProtocol = new QComboBox;
    protocolGroup = makeGroup(CommunicationGroupBox, QStringLiteral("CommunicationProtocol"),
                              QRect(150, 216, 372, 25), CommunicationProtocol, QRect(18, 2, 354, 21));

    CommunicationMonitorGroupBox = new QGroupBox(CommunicationGroupBox);
    CommunicationMonitorGroupBox->setObjectName(QStringLiteral("CommunicationMonitorGroupBox"));
    CommunicationMonitorGroupBox->setGeometry(9, 245, 513, 40);
    const std::array<QLabel *, 5> monitor = makeMonitorLabels(CommunicationMonitorGroupBox);
    CommunicationMonitorPrefixLabel = monitor[0];
    CommunicationMonitorAddressLabel = monitor[1];
    CommunicationMonitorDataLabel = monitor[2];
    CommunicationMonitorBCCLabel = monitor[3];
    CommunicationMonitorPostfixLabel = monitor[4];

    CommunicationProperty = new QPushButton(QStringLiteral("Eigenschaften ..."));
    propertyGroup = makeGroup(Communication, QStringLiteral("CommunicationProperty"), QRect(415, 317, 118, 25),
                              CommunicationProperty, QRect(18, 2, 100, 21));

    LoomnetMasterGroupBox = new QGroupBox(LoomnetMaster);
    LoomnetMasterGroupBox->setObjectName(QStringLiteral("LoomnetMasterGroupBox"));
    LoomnetMasterGroupBox->setGeometry(10, 6, 532, 352);
    buildLoomnetPage();

    // User-only signals: a redraw that sets a selection writes nothing.
    for (QComboBox *list : {CommunicationBaudrate, CommunicationHandshake, CommunicationProtocol})
        connect(list, &QComboBox::activated, this, [this, list] { ChangeCommunicationParameterExecute(list); });
    for (ModuleRadioGroup *group : {CommunicationDatabit, CommunicationStartStop, CommunicationParity})
        connect(group, &ModuleRadioGroup::clicked, this, [this, group] { CommunicationDatabitClick(group); });
    connect(CommunicationProperty, &QPushButton::clicked, this,
            [this] { DisplayCommunicationPropertyPanelExecute(); });
}

TGraphicConfigHubbo30Form::~TGraphicConfigHubbo30Form() = default;

int TGraphicConfigHubbo30Form::communicationPage() const
{
    return GraphicConfigPageControl->indexOf(Communication);
}

QColor TGraphicConfigHubbo30Form::communicationColour() const
{
    return CommunicationGroupBox->palette().color(QPalette::Window);
}

void TGraphicConfigHubbo30Form::InitExecute()
{
    UpdatingScope updating(*this);
    InitLanguageExecute();
    InitComponentExecute();
    InitComponentWidthParametersExecute();
    RefreshAndDisplayGUIWithGivenParameterExecute();
}

void TGraphicConfigHubbo30Form::InitLanguageExecute()
{
    if (!KelSingleInstance<LangReader>::instanceExists())
        return;
    gui::guarded("TGraphicConfigHubbo30Form::InitLanguageExecute", [this] {
        KelSingleInstance<LangReader>::User reader;
        setWindowTitle(text("GR_CFG_MAIN_WINDOW",
                            is_hubbo31_ ? "gr_cfg_window_hubbo_31_name" : "gr_cfg_window_hubbo_30_name"));
        GraphicConfigPageControl->setTabText(communicationPage(), text("CONFIGURATION", "communication"));
        setLabel(CommunicationBaudrateLabel, text("CONFIGURATION", "communication.serial_0.baudrate"));
        setLabel(CommunicationDatabitLabel, text("COMMUNICATION_DIALOG", "label_serial_databits"));
        setLabel(CommunicationStartStopLabel, text("COMMUNICATION_DIALOG", "label_serial_start_stop"));
        setLabel(CommunicationParityLabel, text("COMMUNICATION_DIALOG", "label_serial_parity"));
        CommunicationParity->setItemText(0, text("COMMUNICATION_DIALOG", "label_serial_par_none"));
        CommunicationParity->setItemText(1, text("COMMUNICATION_DIALOG", "label_serial_par_even"));
        CommunicationParity->setItemText(2, text("COMMUNICATION_DIALOG", "label_serial_par_odd"));
        setLabel(CommunicationHandshakeLabel, text("CONFIGURATION", "communication.serial_0.handshake"));
        setLabel(CommunicationProtocolLabel, text("CONFIGURATION", "communication.serial_0.protocol"));
        CommunicationProperty->setText(text("BUTTONS", "properties"));
        loomnetTexts();
    });
}

void TGraphicConfigHubbo30Form::InitComponentExecute()
{
    InitComponentPageCommunicationExecute();
    InitComponentPageLoomnetMasterExecute();
}

void TGraphicConfigHubbo30Form::InitComponentPageCommunicationExecute()
{
    for (const MarkedGroup *group : {&baudrateGroup, &databitGroup, &startStopGroup, &parityGroup,
                                     &handshakeGroup, &protocolGroup, &propertyGroup})
        resetGroup(*group, communicationColour());
    for (QLabel *l : {CommunicationMonitorPrefixLabel, CommunicationMonitorAddressLabel,
                      CommunicationMonitorDataLabel, CommunicationMonitorPostfixLabel})
        l->hide();
}

void TGraphicConfigHubbo30Form::InitComponentWidthParametersExecute()
{
    InitComponentPageCommunicationWidthParametersExecute();
    InitComponentPageLoomnetMasterWidthParametersExecute();
}

void TGraphicConfigHubbo30Form::InitComponentPageCommunicationWidthParametersExecute()
{
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return;
    gui::guarded("TGraphicConfigHubbo30Form::InitComponentPageCommunicationWidthParametersExecute", [this] {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        for (const auto &top : manager->getLayout().getParameters()) {
            if (top->GetName() != "COMMUNICATION" || top->GetSubParameters().empty())
                continue;
            Parameter *serial = member(top->GetSubParameters(), "SERIAL_0");
            if (!serial || serial->GetSubParameters().empty())
                continue;
            const std::pair<const char *, QWidget *> bindings[] = {
                {"DATAMODE", CommunicationDatabit},
                {"BAUDRATE", CommunicationBaudrate},
                {"HANDSHAKE", CommunicationHandshake},
                {"PROTOCOL", CommunicationProtocol},
            };
            for (const auto &[name, control] : bindings)
                if (Parameter *p = member(serial->GetSubParameters(), name))
                    bind(control, p);
        }
    });
}

void TGraphicConfigHubbo30Form::RefreshAndDisplayGUIWithGivenParameterExecute()
{
    UpdatingScope updating(*this);
    DisplayPageCommunicationExecute();
    DisplayPageLoomnetExecute();
}

void TGraphicConfigHubbo30Form::RefreshPagesForParameter(const std::string &path)
{
    if (path.find("COMMUNICATION") != std::string::npos)
        DisplayPageCommunicationExecute();
    for (const char *word : {"LOOMNET", "PLUREX", "COLLECT_MODE", "SYSTEM"})
        if (path.find(word) != std::string::npos) {
            DisplayPageLoomnetExecute();
            break;
        }
}

void TGraphicConfigHubbo30Form::DisplayPageCommunicationExecute()
{
    RedrawScope scope(*this, communicationPage());
    gui::guarded("TGraphicConfigHubbo30Form::DisplayPageCommunicationExecute", [this] {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        if (boundParameter(CommunicationBaudrate))
            listSteps(*manager.get(), baudrateGroup, CommunicationBaudrate);
        if (boundParameter(CommunicationDatabit))
            dataModeSteps(*manager.get());
        if (boundParameter(CommunicationHandshake))
            listSteps(*manager.get(), handshakeGroup, CommunicationHandshake);
        if (boundParameter(CommunicationProtocol))
            listSteps(*manager.get(), protocolGroup, CommunicationProtocol);
        DisplayCommunicationPropertyStateExecute();
        DisplayCommunicationMonitorExecute();
        const int protocol = CommunicationProtocol->currentIndex();
        CommunicationProperty->setEnabled(protocol == 0 || protocol == 1);
    });
}

void TGraphicConfigHubbo30Form::listSteps(SkarnCfgConfigManager &manager, const MarkedGroup &group,
                                          QComboBox *list)
{
    const Parameter *p = boundParameter(list);
    const std::string key = SkarnCfgConfigLayout::getParameterKey(p);
    const std::int32_t value = valueOf(manager, key, SkarnCfgConfigManager::ID_ACTUAL);
    const std::int32_t standard = valueOf(manager, key, SkarnCfgConfigManager::ID_STANDARD);
    resetGroup(group, communicationColour());
    const modulecfg::ValueMark mark = modulecfg::valueMark(value, p->GetMinValue(), p->GetMaxValue(), standard);
    if (mark == modulecfg::ValueMark::Invalid) {
        list->setCurrentIndex(-1);
    } else {
        list->clear();
        int chosen = -1;
        for (const auto &item : p->GetSubParameters()) {
            list->addItem(QString::fromStdString(item->GetDisplayText()));
            if (static_cast<std::int32_t>(item->GetAddition()) == value)
                chosen = list->count() - 1;
        }
        list->setCurrentIndex(chosen);
    }
    markGroup(group, mark, communicationPage());
}

void TGraphicConfigHubbo30Form::dataModeSteps(SkarnCfgConfigManager &manager)
{
    const Parameter *p = boundParameter(CommunicationDatabit);
    const std::string key = SkarnCfgConfigLayout::getParameterKey(p);
    const std::int32_t value = valueOf(manager, key, SkarnCfgConfigManager::ID_ACTUAL);
    const std::int32_t standard = valueOf(manager, key, SkarnCfgConfigManager::ID_STANDARD);
    for (const MarkedGroup *group : {&databitGroup, &startStopGroup, &parityGroup})
        resetGroup(*group, communicationColour());
    const modulecfg::ValueMark mark = modulecfg::valueMark(value, p->GetMinValue(), p->GetMaxValue(), standard);
    if (mark == modulecfg::ValueMark::Invalid) {
        for (ModuleRadioGroup *g : {CommunicationDatabit, CommunicationStartStop, CommunicationParity})
            g->setItemIndex(-1);
        for (const MarkedGroup *group : {&databitGroup, &startStopGroup, &parityGroup})
            markGroup(*group, mark, communicationPage());
        return;
    }
    if (const auto shown = modulecfg::dataModeSelection(value)) {
        CommunicationDatabit->setItemIndex(shown->dataBits);
        CommunicationStartStop->setItemIndex(shown->stopBits);
        CommunicationParity->setItemIndex(shown->parity);
    }
    if (mark == modulecfg::ValueMark::Differs) {
        const modulecfg::DataModeMarks marks = modulecfg::dataModeMarks(value);
        if (marks.dataBits)
            markGroup(databitGroup, mark, communicationPage());
        if (marks.parity)
            markGroup(parityGroup, mark, communicationPage());
        if (marks.stopBits)
            markGroup(startStopGroup, mark, communicationPage());
    }
}

void TGraphicConfigHubbo30Form::DisplayCommunicationPropertyStateExecute()
{
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return;
    gui::guarded("TGraphicConfigHubbo30Form::DisplayCommunicationPropertyStateExecute", [this] {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        const modulecfg::SerialFraming serial = modulecfg::serialFraming(manager->getLayout());
        std::optional<std::int32_t> protocol;
        if (serial.protocol)
            protocol = valueOf(*manager.get(), SkarnCfgConfigLayout::getParameterKey(serial.protocol),
                               SkarnCfgConfigManager::ID_ACTUAL);
        const auto records = [&](const std::vector<Parameter *> &members) {
            std::vector<modulecfg::NamedRecord> result;
            for (const Parameter *p : members)
                result.push_back({p->GetName(), modulecfg::readRecord(*manager.get(), p)});
            return result;
        };
        const modulecfg::PropertyMark mark =
            modulecfg::propertyMark(protocol, records(serial.framing), records(serial.acknowledge));
        resetGroup(propertyGroup, communicationColour());
        markGroup(propertyGroup,
                  mark == modulecfg::PropertyMark::Invalid   ? modulecfg::ValueMark::Invalid
                  : mark == modulecfg::PropertyMark::Differs ? modulecfg::ValueMark::Differs
                                                             : modulecfg::ValueMark::None,
                  communicationPage());
    });
}

void TGraphicConfigHubbo30Form::DisplayCommunicationMonitorExecute()
{
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists() ||
        !KelSingleInstance<LangReader>::instanceExists())
        return;
    const std::array<QLabel *, 5> labels = {CommunicationMonitorPrefixLabel, CommunicationMonitorAddressLabel,
                                            CommunicationMonitorDataLabel, CommunicationMonitorBCCLabel,
                                            CommunicationMonitorPostfixLabel};
    for (QLabel *l : labels)
        l->hide();
    gui::guarded("TGraphicConfigHubbo30Form::DisplayCommunicationMonitorExecute", [&] {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        KelSingleInstance<LangReader>::User reader;
        std::vector<std::pair<std::string, std::int32_t>> members;
        for (const Parameter *p : modulecfg::serialFraming(manager->getLayout()).framing)
            members.emplace_back(p->GetName(),
                                 valueOf(*manager.get(), SkarnCfgConfigLayout::getParameterKey(p),
                                         SkarnCfgConfigManager::ID_ACTUAL));
        const auto blockCheck = [](int mode) {
            return getLangText("CONFIGURATION",
                               "communication.serial_0.framing.bcc_mode.mode" + std::to_string(mode));
        };
        const auto character = [](int code) {
            return komm::characterCodeText(getLangText("ASCII", komm::characterKey(code)));
        };
        if (const std::optional<modulecfg::FrameTexts> texts =
                modulecfg::frameTexts(members, blockCheck, character))
            placeMonitorLabels(labels, *texts);
    });
}

void TGraphicConfigHubbo30Form::DisplayCommunicationPropertyPanelExecute()
{
    gui::guarded("TGraphicConfigHubbo30Form::DisplayCommunicationPropertyPanelExecute", [this] {
        auto dialog = std::make_unique<TGraphicConfigHubbo30CommunicationPropertiesForm>(this);
        GraphicConfigHubbo30CommunicationPropertiesForm = dialog.get();
        struct Forget {
            ~Forget() { GraphicConfigHubbo30CommunicationPropertiesForm = nullptr; }
        } forget;
        dialog->modelFlag = is_hubbo31_ ? 1 : 0;
        dialog->SetErrorColor(errorColour());
        dialog->SetValueDiffersColor(differsColour());
        dialog->SetStateImageList(m_stateImages);
        if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
            return;
        std::array<Parameter *, modulecfg::RecordCount> remembered{};
        {
            KelSingleInstance<SkarnCfgConfigManager>::User manager;
            const modulecfg::SerialFraming serial = modulecfg::serialFraming(manager->getLayout());
            if (serial.protocol)
                dialog->protocolValue =
                    valueOf(*manager.get(), SkarnCfgConfigLayout::getParameterKey(serial.protocol),
                            SkarnCfgConfigManager::ID_ACTUAL);
            for (const std::vector<Parameter *> *members : {&serial.framing, &serial.acknowledge})
                for (Parameter *p : *members) {
                    const modulecfg::ValueRecord values = modulecfg::readRecord(*manager.get(), p);
                    if (const auto record = modulecfg::recordOfName(p->GetName())) {
                        dialog->records[*record] = values;
                        remembered[*record] = p;
                    }
                }
        }
        if (dialog->exec() != QDialog::Accepted)
            return;
        for (std::size_t i = 0; i < remembered.size(); ++i)
            if (remembered[i])
                SetParameterValue(remembered[i], std::to_string(dialog->records[i].actual),
                                  i == modulecfg::DelayAfterNak);
    });
}

void TGraphicConfigHubbo30Form::ChangeCommunicationParameterExecute(QComboBox *sender)
{
    if (sender != CommunicationBaudrate && sender != CommunicationHandshake && sender != CommunicationProtocol)
        return;
    Parameter *p = boundParameter(sender);
    if (!p || p->GetSubParameters().empty())
        return;
    gui::guarded("TGraphicConfigHubbo30Form::ChangeCommunicationParameterExecute", [&] {
        const QString chosen = sender->currentText();
        for (const auto &item : p->GetSubParameters()) {
            if (QString::fromStdString(item->GetDisplayText()) != chosen)
                continue;
            const std::uint32_t value = item->GetAddition();
            SetParameterValue(p, std::to_string(static_cast<std::int32_t>(value)), true);
            if (sender == CommunicationProtocol)
                CommunicationProperty->setEnabled(value == 4 || value == 5);
        }
    });
}

void TGraphicConfigHubbo30Form::CommunicationDatabitClick(QObject *)
{
    Parameter *p = boundParameter(CommunicationDatabit);
    if (!p || updating() || redrawBusy())
        return;
    gui::guarded("TGraphicConfigHubbo30Form::CommunicationDatabitClick", [&] {
        const std::optional<std::int32_t> value = modulecfg::dataModeValue(
            CommunicationDatabit->itemIndex(), CommunicationParity->itemIndex(), CommunicationStartStop->itemIndex());
        if (value)
            SetParameterValue(p, std::to_string(*value), true);
    });
}

