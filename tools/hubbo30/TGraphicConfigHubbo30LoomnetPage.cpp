// The page LoomnetMaster of the Hubbo 30 form: the operate mode as one
// choice of three check boxes, the last slave address, and the settings of
// the Plurex and of the collect mode, of which only the group of the
// current mode shows.
#include "TGraphicConfigHubbo30Form.h"

#include "GuiBoundary.h"
#include "KelAsciiTable.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "ListTexts.h"
#include "ModuleEdit.h"
#include "SkarnCfgConfigManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStringListModel>
#include <QTabWidget>

namespace {

QString text(const char *section, const std::string &key)
{
    return QString::fromStdString(getLangText(section, key));
}

} // namespace

int TGraphicConfigHubbo30Form::loomnetPage() const
{
    return GraphicConfigPageControl->indexOf(LoomnetMaster);
}

QColor TGraphicConfigHubbo30Form::loomnetColour() const
{
    return LoomnetMasterGroupBox->palette().color(QPalette::Window);
}

void TGraphicConfigHubbo30Form::buildLoomnetPage()
{
    const auto groupBox = [](QWidget *parent, const char *name, const QString &caption,
                             const QRect &geometry) {
        auto *g = new QGroupBox(caption, parent);
        g->setObjectName(QString::fromLatin1(name));
        g->setGeometry(geometry);
        return g;
    };
    LoomnetMasterOperateModeGroupBox = groupBox(LoomnetMasterGroupBox, "LoomnetMasterOperateModeGroupBox",
                                                QStringLiteral("Operate mode"), QRect(13, 20, 247, 80));
    LoomnetMasterPropertyGroupBox =
        groupBox(LoomnetMasterGroupBox, "LoomnetMasterPropertyGroupBox", QString(), QRect(272, 20, 247, 80));
    LoomnetMasterPlurexGroupBox = groupBox(LoomnetMasterGroupBox, "LoomnetMasterPlurexGroupBox",
                                           QStringLiteral("Plurex"), QRect(13, 109, 506, 125));
    LoomnetMasterCollectorGroupBox = groupBox(LoomnetMasterGroupBox, "LoomnetMasterCollectorGroupBox",
                                              QStringLiteral("Collect mode"), QRect(13, 106, 506, 230));
    LoomnetMasterPlurexGroupBox->hide();
    LoomnetMasterCollectorGroupBox->hide();

    const auto label = [this](QWidget *parent, const QString &control, const QString &caption, int left,
                              int top) {
        auto *l = new QLabel(caption, parent);
        l->setObjectName(control + QStringLiteral("Label"));
        l->move(left, top);
        loomnetLabels[control] = l;
    };
    // A check-box row: the 31 x 17 panel at 3, its label at 40.
    const auto checkRow = [&](QWidget *parent, const char *name, const QString &caption, int top) {
        auto *box = new QCheckBox;
        const QString n = QString::fromLatin1(name);
        loomnetGroups.push_back(makeGroup(parent, n, QRect(3, top, 31, 17), box, QRect(16, 1, 15, 15)));
        label(parent, n, caption, 40, top + 1);
        return box;
    };
    // A list (158 wide, holding 140) or edit (58 wide, holding 40) row at
    // 280, its label at 40.
    m_characters = new QStringListModel(this);
    const auto listRow = [&](QWidget *parent, const char *name, const QString &caption, int top) {
        auto *list = new QComboBox;
        list->setMaxVisibleItems(7);
        list->setModel(m_characters);
        const QString n = QString::fromLatin1(name);
        loomnetGroups.push_back(makeGroup(parent, n, QRect(280, top, 158, 25), list, QRect(18, 2, 140, 21)));
        label(parent, n, caption, 40, top + 5);
        return list;
    };
    const auto editRow = [&](QWidget *parent, const char *name, const QString &caption, int left, int top,
                             int maxLength, bool digitsOnly, int labelLeft) {
        auto *edit = new ModuleEdit(maxLength, digitsOnly);
        const QString n = QString::fromLatin1(name);
        loomnetGroups.push_back(makeGroup(parent, n, QRect(left, top, 58, 25), edit, QRect(18, 2, 40, 21)));
        label(parent, n, caption, labelLeft, top + 5);
        return edit;
    };

    QWidget *mode = LoomnetMasterOperateModeGroupBox;
    LoomnetMasterOperateModeWithoutAdditionalFunctions =
        checkRow(mode, "LoomnetMasterOperateModeWithoutAdditionalFunctions",
                 QStringLiteral("Without addition functions"), 18);
    LoomnetMasterOperateModePlurexMaster =
        checkRow(mode, "LoomnetMasterOperateModePlurexMaster", QStringLiteral("Plurex Master"), 36);
    LoomnetMasterOperateModeCollectorMode =
        checkRow(mode, "LoomnetMasterOperateModeCollectorMode", QStringLiteral("Collect mode"), 54);
    LoomnetMasterLastSlaveAddress = editRow(LoomnetMasterPropertyGroupBox, "LoomnetMasterLastSlaveAddress",
                                            QStringLiteral("Last slave address"), 170, 30, 2, true, 10);

    QWidget *plurex = LoomnetMasterPlurexGroupBox;
    LoomnetMasterPlurexOutputAfterDecodeOff = checkRow(plurex, "LoomnetMasterPlurexOutputAfterDecodeOff",
                                                       QStringLiteral("Without addition functions"), 20);
    LoomnetMasterPlurexDecodeMessageCharackter = listRow(plurex, "LoomnetMasterPlurexDecodeMessageCharackter",
                                                         QStringLiteral("Decode message character"), 40);
    LoomnetMasterPlurexLastSlaveAdress = editRow(plurex, "LoomnetMasterPlurexLastSlaveAdress",
                                                 QStringLiteral("Last slave address"), 280, 68, 2, false, 40);
    LoomnetMasterPlurexUltraTimeout = editRow(plurex, "LoomnetMasterPlurexUltraTimeout",
                                              QStringLiteral("Ultra timeout"), 280, 96, 3, false, 40);

    QWidget *collect = LoomnetMasterCollectorGroupBox;
    LoomnetMasterCollectorWordMode =
        checkRow(collect, "LoomnetMasterCollectorWordMode", QStringLiteral("Word mode"), 20);
    LoomnetMasterCollectorMultipleAnswerPerSlave =
        checkRow(collect, "LoomnetMasterCollectorMultipleAnswerPerSlave",
                 QStringLiteral("Multiple answer per slave"), 38);
    LoomnetMasterCollectorTelegrammLengthOutput =
        checkRow(collect, "LoomnetMasterCollectorTelegrammLengthOutput",
                 QStringLiteral("Telegramm length output"), 56);
    LoomnetMasterCollectorBlockLengthOutput = checkRow(collect, "LoomnetMasterCollectorBlockLengthOutput",
                                                       QStringLiteral("Block length output"), 74);
    LoomnetMasterCollectorWordAlignCharacter = listRow(collect, "LoomnetMasterCollectorWordAlignCharacter",
                                                       QStringLiteral("Word align character"), 94);
    LoomnetMasterCollectorSeparatorCharacter = listRow(collect, "LoomnetMasterCollectorSeparatorCharacter",
                                                       QStringLiteral("Separator character"), 122);
    LoomnetMasterCollectorMaxTelegrammLength =
        editRow(collect, "LoomnetMasterCollectorMaxTelegrammLength", QStringLiteral("Max telegramm length"),
                280, 150, 3, false, 40);
    LoomnetMasterCollectorNumberOfDigits =
        editRow(collect, "LoomnetMasterCollectorNumberOfDigits", QStringLiteral("Number of digits"), 280, 176,
                3, false, 40);
    LoomnetMasterPlurexDuration =
        editRow(collect, "LoomnetMasterPlurexDuration", QStringLiteral("Duration"), 280, 202, 3, false, 40);

    // The user's clicks and choices only: a redraw's changes write nothing.
    for (QCheckBox *box : {LoomnetMasterOperateModeWithoutAdditionalFunctions,
                           LoomnetMasterOperateModePlurexMaster, LoomnetMasterOperateModeCollectorMode})
        connect(box, &QCheckBox::clicked, this,
                [this, box] { LoomnetMasterOperateModeWithoutAdditionalFunctionsClick(box); });
    for (QCheckBox *box :
         {LoomnetMasterPlurexOutputAfterDecodeOff, LoomnetMasterCollectorWordMode,
          LoomnetMasterCollectorMultipleAnswerPerSlave, LoomnetMasterCollectorTelegrammLengthOutput,
          LoomnetMasterCollectorBlockLengthOutput})
        connect(box, &QCheckBox::clicked, this, [this, box] { ChangeCheckboxStateExecute(box); });
    for (QComboBox *list :
         {LoomnetMasterPlurexDecodeMessageCharackter, LoomnetMasterCollectorWordAlignCharacter,
          LoomnetMasterCollectorSeparatorCharacter})
        connect(list, &QComboBox::activated, this, [this, list] { ChangeCharacterComboBoxExecute(list); });
    for (ModuleEdit *edit : {LoomnetMasterLastSlaveAddress, LoomnetMasterPlurexLastSlaveAdress,
                             LoomnetMasterPlurexUltraTimeout, LoomnetMasterCollectorMaxTelegrammLength,
                             LoomnetMasterCollectorNumberOfDigits, LoomnetMasterPlurexDuration})
        connect(edit, &ModuleEdit::committed, this, [this, edit] { ChangeLoomnetParameterExecute(edit); });
}

void TGraphicConfigHubbo30Form::loomnetTexts()
{
    gui::setTabText(GraphicConfigPageControl, loomnetPage(), text("CONFIGURATION", "loomnet"));
    LoomnetMasterOperateModeGroupBox->setTitle(text("CONFIGURATION", "system.vexo3_operate_mode"));
    const std::pair<const char *, const char *> labels[] = {
        {"LoomnetMasterOperateModeWithoutAdditionalFunctions", "system.vexo3_operate_mode.loomnet_master"},
        {"LoomnetMasterOperateModePlurexMaster", "system.vexo3_operate_mode.plurex_master"},
        {"LoomnetMasterOperateModeCollectorMode", "system.vexo3_operate_mode.collector"},
        {"LoomnetMasterLastSlaveAddress", "loomnet.last_slave_address"},
        {nullptr, "collect_mode"},
        {"LoomnetMasterCollectorWordMode", "collect_mode.word_mode"},
        {"LoomnetMasterCollectorMultipleAnswerPerSlave", "collect_mode.loomnet_answer_per_slave"},
        {"LoomnetMasterCollectorTelegrammLengthOutput", "collect_mode.telegramm_ength_output"},
        {"LoomnetMasterCollectorBlockLengthOutput", "collect_mode.block_length_output"},
        {"LoomnetMasterCollectorWordAlignCharacter", "collect_mode.word_align_char"},
        {"LoomnetMasterCollectorSeparatorCharacter", "collect_mode.col_separator_char"},
        {"LoomnetMasterCollectorMaxTelegrammLength", "collect_mode.max_telegramm_length"},
        {"LoomnetMasterCollectorNumberOfDigits", "collect_mode.number_of_digit"},
        {"LoomnetMasterPlurexDuration", "collect_mode.duration"},
        {"LoomnetMasterPlurexOutputAfterDecodeOff", "plurex.output_after_decode_off"},
        {"LoomnetMasterPlurexDecodeMessageCharackter", "plurex.decode_message_char"},
        {"LoomnetMasterPlurexLastSlaveAdress", "plurex.last_slave_address"},
        {"LoomnetMasterPlurexUltraTimeout", "plurex.ultra_time_out"},
    };
    for (const auto &[control, key] : labels) {
        if (!control) {
            LoomnetMasterCollectorGroupBox->setTitle(text("CONFIGURATION", key));
            continue;
        }
        QLabel *l = loomnetLabels.at(QString::fromLatin1(control));
        l->setText(text("CONFIGURATION", key));
        l->adjustSize();
    }
    QStringList characters;
    for (int code = 0; code < 128; ++code)
        characters << text("ASCII", "ascii_" + hexNumber(static_cast<std::uint64_t>(code), 3));
    gui::setItemTexts(m_characters, characters);
}

void TGraphicConfigHubbo30Form::InitComponentPageLoomnetMasterExecute()
{
    for (const MarkedGroup &group : loomnetGroups)
        resetGroup(group, loomnetColour());
}

void TGraphicConfigHubbo30Form::InitComponentPageLoomnetMasterWidthParametersExecute()
{
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return;
    gui::guarded("TGraphicConfigHubbo30Form::InitComponentPageLoomnetMasterWidthParametersExecute", [this] {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        const std::vector<std::pair<const char *, QWidget *>> loomnet = {
            {"LAST_SLAVE_ADDRESS", LoomnetMasterLastSlaveAddress}};
        const std::vector<std::pair<const char *, QWidget *>> plurex = {
            {"OUTPUT_AFTER_DECODE_OFF", LoomnetMasterPlurexOutputAfterDecodeOff},
            {"DECODE_MESSAGE_CHAR", LoomnetMasterPlurexDecodeMessageCharackter},
            {"LAST_SLAVE_ADDRESS", LoomnetMasterPlurexLastSlaveAdress},
            {"ULTRA_TIME_OUT", LoomnetMasterPlurexUltraTimeout}};
        const std::vector<std::pair<const char *, QWidget *>> collect = {
            {"WORD_MODE", LoomnetMasterCollectorWordMode},
            {"LOOMNET_ANSWER_PER_SLAVE", LoomnetMasterCollectorMultipleAnswerPerSlave},
            {"TELEGRAMM_ENGTH_OUTPUT", LoomnetMasterCollectorTelegrammLengthOutput},
            {"BLOCK_LENGTH_OUTPUT", LoomnetMasterCollectorBlockLengthOutput},
            {"WORD_ALIGN_CHAR", LoomnetMasterCollectorWordAlignCharacter},
            {"COL_SEPARATOR_CHAR", LoomnetMasterCollectorSeparatorCharacter},
            {"MAX_TELEGRAMM_LENGTH", LoomnetMasterCollectorMaxTelegrammLength},
            {"NUMBER_OF_DIGIT", LoomnetMasterCollectorNumberOfDigits},
            {"DURATION", LoomnetMasterPlurexDuration}};
        // Only the first operate-mode box is bound; the other two act on it.
        const std::vector<std::pair<const char *, QWidget *>> system = {
            {"VEXO3_OPERATE_MODE", LoomnetMasterOperateModeWithoutAdditionalFunctions}};
        const std::pair<const char *, const std::vector<std::pair<const char *, QWidget *>> *> tops[] = {
            {"LOOMNET", &loomnet}, {"PLUREX", &plurex}, {"COLLECT_MODE", &collect}, {"SYSTEM", &system}};
        for (const auto &top : manager->getLayout().getParameters())
            for (const auto &[name, bindings] : tops) {
                if (top->GetName() != name || top->GetSubParameters().empty())
                    continue;
                for (const auto &sub : top->GetSubParameters())
                    for (const auto &[subName, control] : *bindings)
                        if (sub->GetName() == subName)
                            bind(control, sub.get());
            }
    });
}

void TGraphicConfigHubbo30Form::loomnetValue(SkarnCfgConfigManager &manager, const MarkedGroup &group,
                                             int page, const QColor &colour)
{
    const Parameter *p = boundParameter(group.control);
    if (!p)
        return;
    const std::string &key = boundKey(group.control);
    const std::int32_t value = valueOf(manager, key, SkarnCfgConfigManager::ID_ACTUAL);
    const std::int32_t standard = valueOf(manager, key, SkarnCfgConfigManager::ID_STANDARD);
    resetGroup(group, colour);
    const modulecfg::ValueMark mark =
        modulecfg::valueMark(value, p->GetMinValue(), p->GetMaxValue(), standard);
    const bool invalid = mark == modulecfg::ValueMark::Invalid;
    if (auto *edit = qobject_cast<QLineEdit *>(group.control))
        edit->setText(invalid ? QString() : QString::number(value));
    else if (auto *list = qobject_cast<QComboBox *>(group.control))
        list->setCurrentIndex(invalid || value >= list->count() ? -1 : value);
    else if (auto *box = qobject_cast<QCheckBox *>(group.control); box && !invalid)
        box->setChecked(value == p->GetMaxValue());
    markGroup(group, mark, page);
}

void TGraphicConfigHubbo30Form::DisplayPageLoomnetExecute()
{
    const int page = loomnetPage();
    RedrawScope scope(*this, page);
    gui::guarded("TGraphicConfigHubbo30Form::DisplayPageLoomnetExecute", [this, page] {
        KelSingleInstance<SkarnCfgConfigManager>::User manager;
        const QColor colour = loomnetColour();
        QCheckBox *first = LoomnetMasterOperateModeWithoutAdditionalFunctions;
        if (const Parameter *p = boundParameter(first)) {
            const std::int32_t value =
                valueOf(*manager.get(), boundKey(first), SkarnCfgConfigManager::ID_ACTUAL);
            for (std::size_t i = 0; i < 3; ++i)
                resetGroup(loomnetGroups[i], colour);
            LoomnetMasterPlurexGroupBox->hide();
            LoomnetMasterCollectorGroupBox->hide();
            const std::array<QCheckBox *, 3> boxes = {first, LoomnetMasterOperateModePlurexMaster,
                                                      LoomnetMasterOperateModeCollectorMode};
            if (value < p->GetMinValue() || value > p->GetMaxValue()) {
                for (std::size_t i = 0; i < 3; ++i)
                    markGroup(loomnetGroups[i], modulecfg::ValueMark::Invalid, page);
            } else if (value >= 0 && value <= 2) {
                for (std::size_t i = 0; i < 3; ++i)
                    boxes[i]->setChecked(static_cast<std::int32_t>(i) == value);
                if (value == 1)
                    LoomnetMasterPlurexGroupBox->show();
                if (value == 2)
                    LoomnetMasterCollectorGroupBox->show();
                // Modes 1 and 2 are marked whatever the standard is.
                if (value > 0)
                    markGroup(loomnetGroups[static_cast<std::size_t>(value)], modulecfg::ValueMark::Differs,
                              page);
            }
        }
        for (std::size_t i = 3; i < loomnetGroups.size(); ++i)
            loomnetValue(*manager.get(), loomnetGroups[i], page, colour);
    });
}

void TGraphicConfigHubbo30Form::ChangeLoomnetParameterExecute(QLineEdit *sender)
{
    Parameter *p = boundParameter(sender);
    if (!p || sender->text().isEmpty())
        return;
    const std::optional<std::string> value =
        modulecfg::clampedNumberText(sender->text().toStdString(), p->GetMinValue(), p->GetMaxValue());
    if (value)
        SetParameterValue(p, *value, true);
}

void TGraphicConfigHubbo30Form::LoomnetMasterOperateModeWithoutAdditionalFunctionsClick(QCheckBox *sender)
{
    QCheckBox *first = LoomnetMasterOperateModeWithoutAdditionalFunctions;
    // The disabled first box keeps the redraw's own changes from writing.
    if (!first->isEnabled())
        return;
    first->setEnabled(false);
    if (Parameter *p = boundParameter(first)) {
        const char *mode = sender == first ? "0" : sender == LoomnetMasterOperateModePlurexMaster ? "1" : "2";
        if (!updating())
            SetParameterValue(p, mode, true);
    }
    first->setEnabled(true);
}

void TGraphicConfigHubbo30Form::ChangeCheckboxStateExecute(QCheckBox *sender)
{
    Parameter *p = boundParameter(sender);
    if (!p)
        return;
    sender->setEnabled(false);
    if (!updating())
        SetParameterValue(p, sender->isChecked() ? "1" : "0", true);
    sender->setEnabled(true);
}

void TGraphicConfigHubbo30Form::ChangeCharacterComboBoxExecute(QComboBox *sender)
{
    Parameter *p = boundParameter(sender);
    if (p && !updating())
        SetParameterValue(p, std::to_string(sender->currentIndex()), true);
}
