/*
 * Carries out the tree's editing commands on the project held by the window. Each command takes
 * the selected item's flat index from the tree, turns it into a key path, changes the project
 * through that path and then rebuilds the tree. Indexes and model items must therefore be read
 * before the rebuild, and the key paths of a project stop being valid once deleteNode has replaced
 * it with a renumbered one. Copy and paste share copiedDeviceKeyPath_ of the window, which names
 * the source device and holds none of its data.
 */
#include "ProjectTreeEditing.h"

#include "AppEditionProject.h"
#include "CfgBaseDevice.h"
#include "DeviceCatalog.h"
#include "DeviceDialogs.h"
#include "KelMessageBox.h"
#include "LangReader.h"
#include "ProjectCommands.h"
#include "ProjectFiles.h"
#include "ProjectTexts.h"
#include "ProjectTree.h"
#include "TQuilbyMainForm.h"
#include "WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <sstream>

namespace {

using Kind = DeviceConfigProject;
// Start of a single device's own key; pasteDevice appends a number, as in "single_device_0".
const std::string singleDevice = "single_device_";

} // namespace

ProjectTreeEditing::ProjectTreeEditing(TQuilbyMainForm &window) : m_window(window) {}

void ProjectTreeEditing::notifyError(const char *key)
{
    m_window.projectCommands().notifyError(key);
}

// A reader set from outside takes precedence over the edition's own. The result may be null, which
// deleteNode treats like a failed read.
std::unique_ptr<AppEditionProject> ProjectTreeEditing::readProject(std::istream &stream) const
{
    if (m_reader)
        return m_reader(stream);
    return ProjectFiles::read(m_window.edition_, stream);
}

void ProjectTreeEditing::newDevice()
{
    AppEditionProject *project = m_window.projectCommands().project();
    ProjectTree &tree = m_window.projectTree();
    if (!project)
        return;
    // 1.
    const int current = tree.currentIndex();
    WaitCursor cursor;
    // 2.
    TQuilbyNewDeviceForm dialog(m_window.edition_, &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // 3. and 4.
        const std::string name = projecttexts::toProjectText(dialog.NewDeviceName->text());
        const int family = dialog.familyList()->currentIndex();
        const auto group = devicecatalog::familyOf(m_window.edition_, family);
        // Without a device group for the chosen family the type index is passed as -1, as no type
        // list belongs to it.
        const auto kind = devicecatalog::newDeviceKind(
            m_window.edition_, family,
            group ? dialog.typeList(static_cast<TQuilbyNewDeviceForm::Group>(*group))->currentIndex() : -1);
        // An entry that stands for no device type adds nothing.
        if (!kind || current < 0)
            throw std::invalid_argument("no device type");
        const std::string version = projecttexts::toProjectText(
            dialog.versionList(static_cast<TQuilbyNewDeviceForm::Group>(*group))->currentText());
        // 5. and 6.
        project->addSingleDevice(tree.model().item(current).kind, tree.getTreeItemKeyPath(current, true),
                                 kind->deviceClass, kind->code, name, version);
        // 7.
        tree.rebuild();
        m_window.SetButtonsProjectChangedExecute();
        // 8.
        tree.select(current, true);
    } catch (...) {
        // The selection is put back before the message appears.
        tree.select(current, true);
        notifyError("error.cannot_create_single_device");
    }
}

void ProjectTreeEditing::newSection(std::uint32_t kind)
{
    AppEditionProject *project = m_window.projectCommands().project();
    ProjectTree &tree = m_window.projectTree();
    if (!project)
        return;
    TQuilbyNewSectionForm dialog(&m_window);
    dialog.setTag(kind);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string name = projecttexts::toProjectText(dialog.QuilbyNewSectionName->text());
    const int current = tree.currentIndex();
    // The parent's path and the name apart: a name that begins like a
    // sibling's key, or with a digit, stays whole and at its level. A name
    // that exists already is added too; its key is its own.
    if (current >= 0)
        project->addProject(dialog.tag(), tree.getTreeItemKeyPath(current, true), name);
    tree.rebuild();
    m_window.SetButtonsProjectChangedExecute();
}

void ProjectTreeEditing::newLoomnet()
{
    newSection(Kind::LoomnetItem);
}

void ProjectTreeEditing::newDaisyChain()
{
    newSection(Kind::DaisyChainItem);
}

void ProjectTreeEditing::newProject()
{
    newSection(Kind::ProjectItem);
}

void ProjectTreeEditing::newSubProject()
{
    if (!m_window.projectCommands().project())
        return;
    ProjectTree &tree = m_window.projectTree();
    // The index is taken before the dialog because newSection rebuilds the tree. The rebuild
    // selects quietly, so the selection change is requested separately afterwards, also after a
    // cancelled dialog. An index of -1 makes that call do nothing.
    const int before = tree.currentIndex();
    newSection(Kind::ProjectItem);
    tree.select(before, true);
}

// Removes the selected node after a question, then renumbers the keys by writing the project to
// text and reading it back. The order matters: path and kind are read first, the tools go before
// the objects they work on, and the tree is rebuilt once the final project is in place.
void ProjectTreeEditing::deleteNode()
{
    AppEditionProject *project = m_window.projectCommands().project();
    ProjectTree &tree = m_window.projectTree();
    const int current = tree.currentIndex();
    if (!project || current < 0)
        return;
    // 1. and 9.
    WaitCursor cursor;
    // 2.
    // The language text is UTF-8, the item's text the tree's own.
    const QString text = QString::fromStdString(getLangText("EXCEPTIONS", "warning.prj_delete")) +
                         QStringLiteral(" [ ") + tree.item(current)->text(0) + QStringLiteral(" ]");
    // Any answer but Yes returns before the project or the tools have been touched.
    if (gui::messageBox(&m_window, text, QString::fromStdString(getLangText("EXCEPTIONS", "warning")), 52) !=
        gui::IdYes)
        return;
    // 3.
    const std::string keyPath = tree.getTreeItemKeyPath(current, true);
    const std::uint32_t kind = tree.model().item(current).kind;
    // 4. The tools of the node go before its objects do; an edit of a
    // deleted device has nothing left to be sent to.
    m_window.DeleteDeviceToolsExecute();
    m_window.DeviceConfigurationChangedDisabledExecute();
    project->removeNode(kind, keyPath);
    // 5.
    if (m_window.copiedDeviceKeyPath_ == keyPath)
        m_window.copiedDeviceKeyPath_.clear();
    // 6. The keys numbered again: the project is read back from its text and
    // replaces the old one only when that worked; otherwise the project
    // stays as it is after the removal.
    try {
        // The round trip stays in memory. A write failure, a null result or an exception leaves
        // the project as it was after the removal, with its old keys.
        std::stringstream saved;
        project->writeToStream(saved);
        if (saved.good()) {
            std::unique_ptr<AppEditionProject> renumbered = readProject(saved);
            if (renumbered) {
                // This destroys the old project, so the local project pointer must not be used
                // from here on.
                m_window.projectCommands().replaceProject(std::move(renumbered));
                // After renumbering, the remembered path may name a different device or none, so
                // the copy has to be made again.
                m_window.copiedDeviceKeyPath_.clear();
            }
        }
    } catch (...) {
    }
    // 7.
    tree.rebuild();
    if (tree.itemCount() > 0) {
        // Index 0 is stored first, then selected quietly, and caretChange runs last. It does not
        // return early for index 0, so the tools deleted above are replaced.
        m_window.currentProjectTreeIndex_ = 0;
        tree.select(0, false);
        tree.caretChange(0);
    }
    // 8.
    m_window.SetButtonsProjectChangedExecute();
}

// Remembers the key path of the selected device and nothing of its content, so a paste takes the
// values the device has at that moment. With another kind of item selected, an earlier copy stays
// in force.
void ProjectTreeEditing::copyDevice()
{
    ProjectTree &tree = m_window.projectTree();
    try {
        const int current = tree.currentIndex();
        if (m_window.projectCommands().project() && current >= 0 && tree.item(current) &&
            tree.model().item(current).kind == Kind::DeviceItem)
            m_window.copiedDeviceKeyPath_ = tree.getTreeItemKeyPath(current, true);
        m_window.action("ProjectPopupMenuActionListPasteDevice")
            ->setEnabled(!m_window.copiedDeviceKeyPath_.empty());
    } catch (...) {
        m_window.copiedDeviceKeyPath_.clear();
    }
}

void ProjectTreeEditing::pasteDevice()
{
    // A disabled paste action stops the command while the tree view has the focus; with the focus
    // elsewhere the command goes on and checks the source itself.
    QAction *paste = m_window.action("ProjectPopupMenuActionListPasteDevice");
    // 1.
    if (!paste->isEnabled() && QApplication::focusWidget() == m_window.projectTreeView())
        return;
    AppEditionProject *project = m_window.projectCommands().project();
    ProjectTree &tree = m_window.projectTree();
    // 2.
    paste->setEnabled(false);
    try {
        // 3.
        const int current = tree.currentIndex();
        if (project && current >= 0 && tree.item(current)) {
            // 4. A selected device: its node takes the copy.
            const bool onDevice = tree.model().item(current).kind == Kind::DeviceItem;
            // For a device at index 5 whose parent is item 2, the target is 2: the path is that of
            // item 5 without its own key, and the kind is that of item 2. For any other item the
            // path includes its own key and the kind is its own.
            const int target = onDevice ? tree.model().item(current).parent : current;
            const std::string targetPath = tree.getTreeItemKeyPath(current, !onDevice);
            const std::uint32_t targetKind = tree.model().item(target).kind;
            // 5.
            CfgBaseDevice *source = m_window.copiedDeviceKeyPath_.empty()
                                        ? nullptr
                                        : project->findDevice(m_window.copiedDeviceKeyPath_);
            // The source can have been removed since it was copied; the path is then forgotten and
            // nothing is added.
            if (!source) {
                m_window.copiedDeviceKeyPath_.clear();
            } else {
                // The tools of the selected device go: an edit not sent is offered first.
                m_window.projectCommands().askTransmitChangedConfiguration();
                m_window.DeleteDeviceToolsExecute();
                const std::string name = source->getName();
                const std::string version = source->getVersionText();
                // If writing the values fails, this stays empty and the copy is still added,
                // without the source's values.
                std::string saved;
                try {
                    std::stringstream form;
                    source->getActualData()->writeToStream(form);
                    if (form.good())
                        saved = form.str();
                } catch (...) {
                }
                // Finds the lowest free number below the target: with single_device_0 and
                // single_device_1 present, n becomes 2.
                int n = 0;
                while (project->containsDevice(targetPath + singleDevice + std::to_string(n)))
                    ++n;
                const std::uint32_t type = source->getDeviceType();
                // The type is split into its top byte and its low 16 bits; bits 16 to 23 are
                // dropped. 0x02000105 gives class 0x02000000 and code 0x0105, which is 261.
                project->addSingleDevice(targetKind, targetPath, type & 0xFF000000u,
                                         static_cast<std::int16_t>(type & 0xFFFFu), name, version);
                const std::string newKey = targetPath + singleDevice + std::to_string(n);
                // The key was free before the add, so a device found under it now is the new copy.
                // If the project chose another key, the values are not filled in, and no other
                // device is overwritten.
                if (!saved.empty() && project->containsDevice(newKey)) {
                    if (CfgBaseDevice *copy = project->findDevice(newKey)) {
                        std::istringstream form(saved);
                        copy->getActualData()->readFromStream(form);
                    }
                }
                tree.rebuild();
                m_window.SetButtonsProjectChangedExecute();
                // Moves to the first item and loads its tools, since those of the earlier
                // selection were deleted above.
                tree.select(0, true);
            }
        }
    } catch (...) {
    }
    // 6.
    paste->setEnabled(true);
}
