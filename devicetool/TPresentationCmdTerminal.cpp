/*
 * Builds one translated action per command chain and puts it before the user as a menu entry and a
 * stacked panel button. The constructor makes the action, Present creates the widgets, and a click
 * on either goes through the action to actionExecute and on to the head command. Presentations
 * sharing a panel cooperate through its "Tag" property alone: each adds its button's extent when
 * presenting and subtracts the same extent when destroyed. SetCommand must have been called before
 * a click can run anything.
 */
#include "TPresentationCmdTerminal.h"

#include "ImageList.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TCmdBase.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *tagProperty = "Tag";
constexpr int buttonLeft = 10;
constexpr int buttonHeightWithoutImage = 22;
constexpr int buttonFrame = 6; // the button's height over its image
constexpr int buttonMargin = 5;
constexpr int panelBottom = 10;

void setPanelTag(QWidget *panel, int tag)
{
    panel->setProperty(tagProperty, tag);
    // A panel in a layout or a resizable scroll box keeps at least this height as well.
    panel->setMinimumHeight(tag + panelBottom);
    panel->resize(panel->width(), tag + panelBottom);
}

// A menu entry shows what its action shows and runs it, as long as both live.
void bindEntry(QAction *entry, QAction *action)
{
    // Without an action the entry stays blank and unconnected; presentInMenu still adds it to the
    // menu.
    if (!action)
        return;
    const auto copy = [entry, action] {
        entry->setText(action->text());
        entry->setToolTip(action->toolTip());
        entry->setIcon(action->icon());
        entry->setEnabled(action->isEnabled());
        entry->setVisible(action->isVisible());
    };
    copy();
    // The entry is the context object here and the action in the next connection, so neither
    // lambda can run once the object it touches is gone.
    QObject::connect(action, &QAction::changed, entry, copy);
    QObject::connect(entry, &QAction::triggered, action, [action] { action->trigger(); });
}

} // namespace

TPresentationCmdTerminal::TPresentationCmdTerminal(bool visible, std::string captionKey, std::string hintKey,
                                                   std::uint16_t number, QMenu *menu, QWidget *toolPanel,
                                                   const gui::ImageList *imageList, int imageIndex, int spacing,
                                                   std::string section)
    : TPresentationCmd(visible, std::move(captionKey), std::move(hintKey), number), m_menu(menu),
      m_toolPanel(toolPanel), m_imageList(imageList), m_imageIndex(imageIndex), m_spacing(spacing),
      m_section(std::move(section))
{
    // m_action stays null on this path and after a failure below, so every later use has to allow
    // for that.
    if (!KelSingleInstance<LangReader>::instanceExists())
        return;
    try {
        m_actionList = std::make_unique<QObject>();
        m_action = new QAction(m_actionList.get());
        if (m_imageList && m_imageIndex >= 0)
            m_action->setIcon(m_imageList->icon(m_imageIndex));
        QObject::connect(m_action, &QAction::triggered, m_action, [this] { actionExecute(); });
        m_action->setText(QString::fromStdString(getLangText(m_section, m_captionKey)));
        m_action->setToolTip(QString::fromStdString(getLangDescription(m_section, m_hintKey)));
    } catch (...) {
        // The list owns the action, so the pointer is cleared before the list frees it.
        // Construction still succeeds, only without an action.
        m_action = nullptr;
        m_actionList.reset();
    }
}

TPresentationCmdTerminal::~TPresentationCmdTerminal()
{
    try {
        // Entry and button go while the action they are bound to still exists. Deleting the action
        // next also takes it out of its parent list, so the reset does not free it twice.
        removeFromMenu();
        removeFromPanel();
        delete m_action;
        m_action = nullptr;
        m_actionList.reset();
    } catch (...) {
    }
}

void TPresentationCmdTerminal::relabel()
{
    if (!m_action || !KelSingleInstance<LangReader>::instanceExists())
        return;
    m_action->setText(QString::fromStdString(getLangText(m_section, m_captionKey)));
    m_action->setToolTip(QString::fromStdString(getLangDescription(m_section, m_hintKey)));
}

void TPresentationCmdTerminal::rekey(std::string key)
{
    // The hint takes its copy before the key is moved into the caption; the other way round it
    // would read a moved-from string.
    m_hintKey = key;
    m_captionKey = std::move(key);
    relabel();
}

int TPresentationCmdTerminal::panelTag(const QWidget *panel)
{
    return panel ? panel->property(tagProperty).toInt() : 0;
}

bool TPresentationCmdTerminal::Present()
{
    try {
        if (m_visible && m_menu)
            presentInMenu();
        if (m_visible && m_toolPanel)
            presentOnPanel();
        return true;
    } catch (...) {
        return false;
    }
}

void TPresentationCmdTerminal::presentInMenu()
{
    auto *entry = new QAction(m_menu);
    bindEntry(entry, m_action);
    m_menu->addAction(entry);
    m_menuItemName = "MenuItem" + std::to_string(m_menu->actions().indexOf(entry));
    entry->setObjectName(QString::fromStdString(m_menuItemName));
    m_menuItem = entry;
}

void TPresentationCmdTerminal::presentOnPanel()
{
    QWidget *panel = m_toolPanel;
    auto *button = new QToolButton(panel);
    if (m_action)
        button->setDefaultAction(m_action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const bool withImage = m_imageIndex >= 0 && m_imageList;
    // With 16 pixel images and spacing 4, a first button gets top 0 and height 16 + 6 = 22; the
    // tag becomes 26 and the panel's height 36.
    const int height = withImage ? m_imageList->size() + buttonFrame : buttonHeightWithoutImage;
    int tag = panelTag(panel);
    button->setGeometry(buttonLeft, tag, panel->width() - 2 * buttonLeft, height);
    button->setStyleSheet(QStringLiteral("QToolButton { padding-left: %1px; }").arg(buttonMargin));
    m_speedButtonName = "SpeedButton" + std::to_string(panel->children().indexOf(button));
    button->setObjectName(QString::fromStdString(m_speedButtonName));
    tag += height;
    if (withImage) {
        // Set on the button itself, so the image appears even when there is no action to supply
        // it.
        button->setIcon(m_imageList->icon(m_imageIndex));
        button->setIconSize(QSize(m_imageList->size(), m_imageList->size()));
    }
    if (m_spacing > 0)
        tag += m_spacing;
    setPanelTag(panel, tag);
    button->show();
    m_speedButton = button;
}

void TPresentationCmdTerminal::removeFromMenu()
{
    if (!m_menu || m_menuItemName.empty())
        return;
    delete m_menuItem.data();
}

void TPresentationCmdTerminal::removeFromPanel()
{
    if (!m_toolPanel || m_speedButtonName.empty() || !m_speedButton)
        return;
    // Must mirror the sum in presentOnPanel: a tag of 26 less height 22 and spacing 4 is 0 again.
    // The height is read before the button is deleted.
    int tag = panelTag(m_toolPanel) - m_speedButton->height();
    if (m_spacing > 0)
        tag -= m_spacing;
    setPanelTag(m_toolPanel, tag);
    delete m_speedButton.data();
}

void TPresentationCmdTerminal::actionExecute()
{
    try {
        // Exceptions from the command end here, because Qt does not support throwing through a
        // signal's delivery.
        if (m_command)
            m_command->Run();
    } catch (...) {
    }
}
