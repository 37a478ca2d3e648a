/*
 * Fills a two-column view from the model's flat item list and swaps the window's tools when
 * another item becomes current. rebuild creates the view items in model order, so the position in
 * m_items, the number stored in the item and the model index agree. A user's selection arrives
 * through currentItemChanged and goes to caretChange; the program selects with the view's signals
 * blocked and calls caretChange itself. The index the tools belong to lives in the window's
 * currentProjectTreeIndex_, which rebuild clamps and caretChange sets.
 */
#include "ProjectTree.h"

#include "PackageHost.h"

#include "AppEditionProject.h"
#include "GuiBoundary.h"
#include "MainTrace.h"
#include "ProjectCommands.h"
#include "ProjectTexts.h"
#include "StatusPanelBar.h"
#include "TQuilbyMainForm.h"
#include "WaitCursor.h"

#include <QAction>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QToolTip>
#include <QTreeWidget>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// The item's flat index is stored under this role, next to its kind under Qt::UserRole; indexOf
// reads it back.
constexpr int indexRole = Qt::UserRole + 1;
const char *const projectPackage = "project.bpl";

void trace(const std::string &text)
{
    MainTrace::line(text);
}

} // namespace

ProjectTree::ProjectTree(TQuilbyMainForm &window, QTreeWidget &view) : m_window(window), m_view(view)
{
    m_view.setColumnCount(2);
    m_view.header()->setStretchLastSection(true);
    // Tooltip events of an item view arrive at its viewport, not at the view, so the filter has to
    // sit there.
    m_view.viewport()->installEventFilter(this);
    connect(&m_view, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            gui::guarded("MainForm::ProjektTreeViewCaretChange",
                         [this, current] { caretChange(indexOf(current)); });
    });
}

ProjectTree::~ProjectTree() = default;

int ProjectTree::indexOf(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, indexRole).toInt() : -1;
}

QTreeWidgetItem *ProjectTree::item(int index) const
{
    // Any index outside the list gives null, -1 included. rebuild relies on this for items without
    // a parent, and select and caretChange for an index that no longer exists.
    return index >= 0 && static_cast<std::size_t>(index) < m_items.size()
               ? m_items[static_cast<std::size_t>(index)]
               : nullptr;
}

int ProjectTree::itemCount() const
{
    return static_cast<int>(m_items.size());
}

int ProjectTree::currentIndex() const
{
    return indexOf(m_view.currentItem());
}

void ProjectTree::clear()
{
    // Removing the items changes the current item; unblocked, that would run caretChange while the
    // view and the model no longer match.
    const QSignalBlocker block(&m_view);
    m_view.clear();
    m_items.clear();
    m_model.clear();
    m_window.projectTreeItemKeys_.clear();
}

void ProjectTree::rebuild()
{
    // While the window forbids rebuilding, the old tree stays complete, because the check comes
    // before clear().
    if (!m_window.treeRebuildAllowed_)
        return;
    clear();
    const AppEditionProject *project = m_window.projectCommands().project();
    if (project) {
        // With several top projects the name of the last one remains here.
        for (const auto &top : project->getProjects())
            m_window.selectedItemTextPath_ = top.id.name;
    }
    m_model.rebuild(project);

    const QSignalBlocker block(&m_view);
    const gui::ImageList &pictures = m_window.ProjectTreeImageList;
    m_items.reserve(m_model.count());
    for (std::size_t i = 0; i < m_model.count(); ++i) {
        const ProjectTreeModel::Item &source = m_model.items()[i];
        // The lookup goes through the items created so far, so a parent must come before its
        // children in the model's list. A parent index outside that list makes a top-level item.
        QTreeWidgetItem *parent = item(source.parent);
        auto *shown = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&m_view);
        shown->setText(0, projecttexts::toQString(source.text));
        shown->setText(1, projecttexts::toQString(source.typeText));
        if (source.picture >= 0)
            shown->setIcon(0, pictures.icon(source.picture));
        shown->setData(0, Qt::UserRole, static_cast<qulonglong>(source.kind));
        shown->setData(0, indexRole, static_cast<int>(i));
        if (source.expandable)
            shown->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        m_items.push_back(shown);
        m_window.projectTreeItemKeys_.emplace_back(static_cast<int>(i), source.key);
    }
    // Expansion is a second pass, run when every item already has its children.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->setExpanded(!m_model.items()[i].collapsed);
    // The names stay readable; the type column takes what is left.
    m_view.resizeColumnToContents(0);

    // The current item stays within the items and is selected again.
    int &current = m_window.currentProjectTreeIndex_;
    // After a removal the index can lie past the end: 7 with five items left becomes 4, and with
    // an empty tree it becomes -1 and nothing is selected. The tools are not reloaded here;
    // callers that need that run caretChange.
    if (current >= itemCount())
        current = itemCount() - 1;
    if (current >= 0)
        setCurrentQuietly(current);
}

void ProjectTree::setCurrentQuietly(int index)
{
    QTreeWidgetItem *target = item(index);
    if (!target)
        return;
    // Without the block, setCurrentItem would emit currentItemChanged and run the selection change
    // a second time for callers that start it themselves.
    const QSignalBlocker block(&m_view);
    m_view.setCurrentItem(target);
    target->setSelected(true);
}

void ProjectTree::select(int index, bool runCaretChange)
{
    setCurrentQuietly(index);
    if (runCaretChange)
        caretChange(index);
}

void ProjectTree::reselectFirst()
{
    select(0, true);
}

// Replaces the tools of the previous item in a fixed order: offer the unsent edit, remove the old
// tools, select the item, create the new tools, then record the index. The view is disabled
// meanwhile, so the user cannot pick another item halfway through. Without a project or with an
// unknown index nothing happens.
void ProjectTree::caretChange(int index)
{
    const AppEditionProject *project = m_window.projectCommands().project();
    if (!project || !item(index))
        return;
    trace("    -> ProjektTreeViewCaretChange()");
    int &current = m_window.currentProjectTreeIndex_;
    // An item that is already current keeps its tools. Item 0 is exempt, so reselectFirst and the
    // delete command can force a reload by asking for index 0 again.
    if (index == current && index != 0) {
        trace("    <- ProjektTreeViewCaretChange()");
        return;
    }
    const int before = current;
    auto cursor = std::make_unique<WaitCursor>();
    // Disabling moves the keyboard focus on; it comes back at the end.
    const bool hadFocus = m_view.hasFocus();
    m_view.setEnabled(false);

    // This has to run before the tools are deleted, while the edited device still has them.
    m_window.projectCommands().askTransmitChangedConfiguration();

    m_window.selectedItemTextPath_.clear();
    m_window.SetButtonsDeviceCloseExecute();
    m_window.DeleteDeviceToolsExecute();

    setCurrentQuietly(index);
    m_view.viewport()->update();

    for (const char *name : {"DeviceConfigurationDescription", "DeviceStartupTips",
                             "DeviceTransponderDescription", "DataSheet", "MainMenuHelpDeviceUHFNotes"}) {
        if (QAction *a = m_window.action(name))
            a->setEnabled(false);
    }
    for (const char *name :
         {"DataSheet", "MainMenuHelpDeviceUHFNotes", "N25", "ImportParameterFile", "ExportParameterFile"})
        m_window.setVisibleOf(name, false);

    // The path must be set before the tools are created, since the group and project branches
    // below look up their object with it.
    m_window.selectedItemTextPath_ = getTreeItemTextPath(index);

    const std::uint32_t kind = m_model.item(index).kind;
    if (kind == DeviceConfigProject::DeviceItem) {
        if (project->findDevice(getTreeItemKeyPath(index))) {
            // The please-wait window is skipped for the first selection, when no item was current
            // before. It is closed further down in either case.
            if (before != -1)
                m_window.DisplayPleaseWaitExecute();
            trace("  creating new device tool ");
            m_window.packageHost().createDeviceTools(project->findDevice(getTreeItemKeyPath(index)));
            trace("  new device tool created");
        }
        m_window.SetButtonsDeviceSelectExecute();
    } else if (kind == DeviceConfigProject::LoomnetItem) {
        m_window.packageHost().createProjectTools(project->findDevice(m_window.selectedItemTextPath_));
        m_window.SetButtonsLoomnetSelectExecute();
    } else if (kind == DeviceConfigProject::DaisyChainItem) {
        m_window.packageHost().createProjectTools(project->findDevice(m_window.selectedItemTextPath_));
        m_window.SetButtonsDaisyChainSelectExecute();
    } else if (kind == DeviceConfigProject::ProjectItem) {
        m_window.packageHost().createProjectTools(project->findDevice(m_window.selectedItemTextPath_));
    }
    m_window.DeviceConfigurationChangedDisabledExecute();

    trace("    setting currentProjectTreeIndex_ = " + std::to_string(index));
    // This writes the window's field through the reference. It happens before pending events are
    // processed, so a nested request for the same item returns early, except for item 0.
    current = index;
    trace("    Application->ProcessMessages ");
    gui::processPendingEvents();

    trace("    PackageName != project.bpl");
    // Communication is reopened for packages other than the project package.
    if (m_window.packageFileName_ != projectPackage) {
        trace("    close and open Communication");
        m_window.packageHost().closeAndOpenCommunication();
        trace("    done" + std::to_string(index));
    }

    trace("    StatusBar->Hide()");
    m_window.StatusBar->hide();
    trace("    StatusBar->Repaint()");
    m_window.StatusBar->repaint();
    trace("    refreshCommunicationStatus()");
    m_window.redrawCommunicationPanel();

    trace("    Screen->Cursor = crDefault");
    // The cursor object is held by pointer so that it can be ended here, before the view is
    // enabled again, instead of at the end of the function.
    cursor.reset();
    trace("    ProjektTreeView->Enabled = true");
    m_view.setEnabled(true);
    trace("     Sleep(10)");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    trace("    ClosePleaseWaitExecute");
    m_window.ClosePleaseWaitExecute();
    if (hadFocus) {
        // The please-wait window took the activation with it.
        m_view.window()->activateWindow();
        m_view.setFocus(Qt::OtherFocusReason);
    }
    trace("    Application->ProcessMessages()");
    gui::processPendingEvents();
    trace("    <- ProjektTreeViewCaretChange()");
}

QString ProjectTree::toolTip(int index) const
{
    // A tip that cannot be built counts as no tip; the exception must not travel out of the event
    // filter into Qt's event handling.
    try {
        return projecttexts::toQString(m_model.toolTip(index, m_window.projectCommands().project()));
    } catch (...) {
        return {};
    }
}

bool ProjectTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view.viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Away from the items itemAt returns null and index -1 is passed on. An empty tip also
        // hides the one still showing from another item.
        const QString tip = toolTip(indexOf(m_view.itemAt(help->pos())));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_view.viewport());
        // The event is consumed here, so the view does not add its own tooltip handling.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::string ProjectTree::getTreeItemKeyPath(int index, bool withOwnKey) const
{
    return m_model.keyPath(index, withOwnKey);
}

std::string ProjectTree::getTreeItemTextPath(int index) const
{
    return m_model.textPath(index);
}

void ProjectTree::updateDeviceNameAndVersion(const std::string &keyPath, const std::string &name,
                                             const std::string &versionText)
{
    // This changes the project alone and does not touch the view items.
    if (AppEditionProject *project = m_window.projectCommands().project())
        project->updateDeviceNameAndVersion(keyPath, name, versionText);
}
