/*
 * Carries out the project commands of the main window: new, open, save, save as, view, recent
 * files and delete, with one owned project and one history of recent paths. Commands that replace
 * the project first offer to send changed device settings, then ask about saving, and only then
 * release the package and the old project. That order matters, because sending needs the loaded
 * package and saving needs the old project. Path, title, button states and the change flag live in
 * the window and are updated alongside the project. Failures inside the commands are mostly turned
 * into notifications or message boxes instead of reaching the caller.
 */
#include "ProjectCommands.h"

#include "CauseText.h"
#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "KelSystemInfo.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "NotificationMsgQuilby.h"
#include "PackageHost.h"
#include "ProjectFiles.h"
#include "ProjectTexts.h"
#include "ProjectTree.h"
#include "QuilbyAppHistory.h"
#include "TQuilbyAppNewForm.h"
#include "TQuilbyAppViewForm.h"
#include "TQuilbyMainForm.h"
#include "WaitCursor.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Paths are kept as std::string in the file system's byte encoding. This and pathOf are the two
// crossings to Qt text, so a path taken from a dialog comes back as the bytes that file calls
// need.
QString pathText(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string pathOf(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace

ProjectCommands::ProjectCommands(TQuilbyMainForm &window) : m_window(window) {}

// Defined here, where the included headers complete the types that the owning pointers delete.
ProjectCommands::~ProjectCommands() = default;

// The history is made with the application name held at this moment, so that name must be set
// before. Until this has run m_history is null, which the other methods test for.
void ProjectCommands::readHistory()
{
    m_history = std::make_unique<QuilbyAppHistory>(m_window.applicationName_);
    m_history->read();
    // The menu shows the list from the start, also when no project opens.
    updateRecentProjectMenu();
}

void ProjectCommands::writeHistory()
{
    if (m_history)
        m_history->write();
}

void ProjectCommands::setToolbarEnabled(bool enabled)
{
    if (m_window.ProjectToolbarPanelToolbarProject)
        m_window.ProjectToolbarPanelToolbarProject->setEnabled(enabled);
}

// Shows the key alone, or the key, a line break and the translated reason when detail is not
// empty. It is called from catch blocks, so it swallows its own exceptions, and without a
// notification registry it does nothing.
void ProjectCommands::notifyError(const char *key, const std::string &detail)
{
    try {
        if (!KelSingleInstance<NotificationBase>::instanceExists())
            return;
        // The inner parentheses in the text below make "\n" and the reason a string first; key is
        // a plain char pointer and could not be joined to a literal.
        KelSingleInstance<NotificationBase>::User registry;
        // The reasons the file layer gives are its own words: in the window's language.
        const std::string text = detail.empty() ? std::string(key) : key + ("\n" + gui::causeText(detail));
        registry.get()->notify(std::make_unique<NotificationMsgQuilby>(true, 128, 0, text));
    } catch (...) {
    }
}

// True means the caller may go on: nothing was changed, or the answer was not Cancel. Only Yes
// saves first.
bool ProjectCommands::saveQuestion()
{
    if (!m_window.projectChanged())
        return true;
    const int answer = gui::messageBox(&m_window, getLangText("EXCEPTIONS", "warning.file_not_saved"),
                                       getLangText("EXCEPTIONS", "warning"), 51);
    if (answer == gui::IdCancel) {
        // projectNew and projectOpen disable the toolbar before asking and return at once on
        // false, so it has to be enabled again here.
        setToolbarEnabled(true);
        return false;
    }
    if (answer == gui::IdYes)
        projectSave();
    return true;
}

// Takes the folder of the current project file, else that of the last history entry. A folder that
// no longer exists counts as none, so the result can be empty.
std::string ProjectCommands::startFolder() const
{
    const auto folderOf = [](const std::string &path) {
        const QFileInfo file(pathText(path));
        return !path.empty() && file.absoluteDir().exists() ? pathOf(file.absolutePath()) : std::string();
    };
    std::string folder = folderOf(m_window.projectFilePath_);
    if (folder.empty() && m_history && m_history->count() > 0)
        folder = folderOf(m_history->entries().back().path);
    return folder;
}

// Reads the text of tree item 0 as the project's name, so the tree must already be rebuilt for the
// new project. An empty tree gives an empty name.
void ProjectCommands::addRecentEntry(const std::string &path)
{
    if (!m_history)
        return;
    const ProjectTree &tree = m_window.projectTree();
    m_history->addProject(tree.itemCount() > 0 ? tree.model().item(0).text : std::string(), path);
    updateRecentProjectMenu();
}

// Replaces the current project by the one in the file. Exceptions end here: on failure no project
// and no project path remain, and the user is notified, so callers get no result to check.
void ProjectCommands::loadProjectFile(const std::string &path)
{
    std::string failure;
    try {
        // No package may hold a device of the project that goes.
        m_window.packageHost().forgetProject();
        // The old project is destroyed before the new one is read. If the open throws, m_project
        // is therefore already null.
        m_project.reset();
        m_project = ProjectFiles::open(m_window.edition_, path);
        m_window.SetButtonsProjectSavedExecute();
        ProjectTree &tree = m_window.projectTree();
        tree.rebuild();
        m_window.ProjektTreeView->setEnabled(true);
        if (tree.itemCount() > 0)
            tree.select(0, true);
        // Without a language reader the title uses this fixed name and applicationName_ keeps its
        // value. The finished title reads like "Quilby Configuration Tool [ /data/a ] ".
        std::string base = "Quilby Configuration Tool";
        if (m_window.language().hasReader()) {
            m_window.applicationName_ = getLangText("MAIN_FORM", m_window.language().applicationNameKey());
            base = m_window.applicationName_;
        }
        addRecentEntry(path);
        m_window.setWindowTitle(QString::fromStdString(base + " [ ") + pathText(path) +
                                QStringLiteral(" ] "));
        m_window.projectFilePath_ = path;
    } catch (const std::exception &e) {
        failure = ProjectFiles::openFailureText(path, e.what());
        m_project.reset();
        m_window.projectFilePath_.clear();
    } catch (...) {
        // An exception not derived from std::exception carries no text, so failure stays empty and
        // the notification gives only the path.
        m_project.reset();
        m_window.projectFilePath_.clear();
    }
    // The project before went with the open (its saving was asked about
    // first): without one there is nothing left that a close could save.
    if (!m_project) {
        m_window.SetButtonsProjectSavedExecute();
        notifyError("error.cannot_open_prj",
                    pathText(path).toStdString() + (failure.empty() ? "" : "\n" + failure));
    }
    updateRecentProjectMenu();
}

// Up to the accepted dialog the current project stays in place, so a cancel only needs the toolbar
// enabled again. After that the old project is released before the new one is built.
void ProjectCommands::projectNew()
{
    setToolbarEnabled(false);
    askTransmitChangedConfiguration();
    if (!saveQuestion())
        return;
    TQuilbyAppNewForm dialog(&m_window);
    dialog.setProjectExtension(m_window.projectExtension_);
    dialog.setProjectFilter(m_window.projectFilter_);
    dialog.setStartFolder(pathText(startFolder()));
    if (dialog.exec() != QDialog::Accepted) {
        setToolbarEnabled(true);
        return;
    }
    ProjectTree &tree = m_window.projectTree();
    try {
        m_window.packageHost().forgetProject();
        m_project.reset();
        m_window.copiedDeviceKeyPath_.clear();
        // The project name also becomes the selected item's text path, and is passed on to
        // newProject from there.
        m_window.selectedItemTextPath_ = dialog.projectName();
        m_project = ProjectFiles::newProject(m_window.edition_, KelSystemInfo::getUserName(),
                                             dialog.description(), m_window.selectedItemTextPath_);
        const std::string path =
            dialog.folder() + "/" +
            ProjectFiles::normalisedFileName(dialog.fileName(), m_window.projectExtension_);
        // The file is written before the path, tree and history are touched, so a project that
        // cannot be written never enters the recent list.
        ProjectFiles::write(*m_project, path);
        m_window.projectFilePath_ = path;
        tree.rebuild();
        addRecentEntry(path);
        m_window.SetButtonsProjectOpenExecute();
        m_window.SetButtonsDeviceCloseExecute();
        m_window.setWindowTitle(QString::fromStdString(m_window.applicationName_ + " [ ") + pathText(path) +
                                QStringLiteral(" ] "));
        tree.caretChange(0);
    } catch (...) {
        // A failure in any step above ends with no project open and an empty tree. The exception
        // text is fetched inside the handler, while the exception is still current.
        m_window.SetButtonsProjectCloseExecute();
        m_window.SetButtonsDeviceCloseExecute();
        tree.clear();
        m_project.reset();
        notifyError("error.cannot_create_new_prj", gui::currentExceptionText());
    }
    setToolbarEnabled(true);
}

void ProjectCommands::projectOpen()
{
    setToolbarEnabled(false);
    // The open unloads the device's tools: an edit not sent goes with them.
    askTransmitChangedConfiguration();
    if (!saveQuestion())
        return;
    QFileDialog dialog(&m_window);
    dialog.setObjectName(QStringLiteral("ProjectOpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(projecttexts::dialogFilter(m_window.projectFilter_));
    dialog.setDefaultSuffix(QString::fromStdString(m_window.projectExtension_));
    // With no project path, or one whose file is gone, the dialog keeps its own default folder.
    if (QFileInfo(pathText(m_window.projectFilePath_)).isFile())
        dialog.setDirectory(QFileInfo(pathText(m_window.projectFilePath_)).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        setToolbarEnabled(true);
        return;
    }
    try {
        WaitCursor cursor;
        // The selection returns to the root item and the device tools are deleted while the old
        // project still exists; loadProjectFile destroys it afterwards.
        m_window.currentProjectTreeIndex_ = 0;
        ProjectTree &tree = m_window.projectTree();
        if (tree.itemCount() > 0)
            tree.select(0, false);
        m_window.DeleteDeviceToolsExecute();
        loadProjectFile(pathOf(dialog.selectedFiles().front()));
        m_window.copiedDeviceKeyPath_.clear();
    } catch (...) {
    }
    setToolbarEnabled(true);
}

// Each way out enables the toolbar again, including the one without a project.
void ProjectCommands::projectSave()
{
    setToolbarEnabled(false);
    const std::string user = KelSystemInfo::getUserName();
    if (!m_project) {
        setToolbarEnabled(true);
        return;
    }
    try {
        // projectSaveAs stores the new path and calls this method again. If that file is read-only
        // too, the question comes again, until a writable file is chosen or the dialog is
        // cancelled.
        if (ProjectFiles::isReadOnly(m_window.projectFilePath_)) {
            notifyError("message.prj_file_is_read_only");
            projectSaveAs();
            setToolbarEnabled(true);
            return;
        }
        // The revision is added before writing so that the file contains the entry for this very
        // save.
        ProjectFiles::appendSaveRevision(*m_project, user);
        ProjectFiles::write(*m_project, m_window.projectFilePath_);
        m_window.SetButtonsProjectSavedExecute();
    } catch (...) {
        notifyError("error.cannot_save_prj");
    }
    setToolbarEnabled(true);
}

// Only the save dialog of the form is run, not the form itself. A cancel leaves title and path as
// they were.
void ProjectCommands::projectSaveAs()
{
    if (!m_project)
        return;
    TQuilbyAppNewForm form(&m_window);
    form.setProjectExtension(m_window.projectExtension_);
    form.setProjectFilter(m_window.projectFilter_);
    form.setStartFolder(pathText(startFolder()));
    QFileDialog &dialog = form.saveDialog();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().front();
    m_window.setWindowTitle(QString::fromStdString(m_window.applicationName_ + " [ ") + chosen +
                            QStringLiteral(" ] "));
    // Must be set before projectSave, which takes its target from this field.
    m_window.projectFilePath_ = pathOf(chosen);
    projectSave();
    addRecentEntry(m_window.projectFilePath_);
}

void ProjectCommands::projectView()
{
    if (!m_project)
        return;
    TQuilbyAppViewForm form(*m_project, &m_window);
    form.exec();
}

void ProjectCommands::openRecent(int index)
{
    try {
        askTransmitChangedConfiguration();
        if (!saveQuestion())
            return;
        // The index is the slot number in the action's object name, so 2 finds
        // "MainMenuProjectRecent_2".
        QAction *item =
            m_window.action(QStringLiteral("MainMenuProjectRecent_%1").arg(index).toLatin1().constData());
        if (!item)
            return;
        // The path comes from the action's data, which holds the original bytes, and not from its
        // displayed text.
        const std::string path = item->data().toByteArray().toStdString();
        // Opened only to test that the file can be read, and closed at once. If it cannot, the
        // current project stays open and the entry is dropped from history and menu.
        if (std::FILE *file = std::fopen(path.c_str(), "r")) {
            std::fclose(file);
            loadProjectFile(path);
            return;
        }
        gui::messageBox(
            &m_window,
            projecttexts::formatted(getLangText("EXCEPTIONS", "error.cannot_open_file"), pathText(path)),
            QString::fromStdString(getLangText("EXCEPTIONS", "error")), 16);
        if (m_history)
            m_history->removeProject(path);
        updateRecentProjectMenu();
    } catch (...) {
        gui::messageBox(&m_window, gui::currentExceptionText(), std::string("Exception"), 16);
    }
}

// First hides and disables all five slots, then fills as many as there are entries, so a shortened
// history leaves no stale items behind.
void ProjectCommands::updateRecentProjectMenu()
{
    QAction *items[5] = {};
    for (int i = 0; i < 5; ++i) {
        items[i] = m_window.action(QStringLiteral("MainMenuProjectRecent_%1").arg(i).toLatin1().constData());
        if (items[i]) {
            items[i]->setVisible(false);
            items[i]->setEnabled(false);
        }
    }
    auto *menu = m_window.findChild<QMenu *>(QStringLiteral("MainMenuProjectRecent"));
    const bool any = m_history && m_history->count() > 0;
    if (menu)
        menu->menuAction()->setEnabled(any);
    if (!any)
        return;
    const auto &entries = m_history->entries();
    int slot = 0;
    // Runs from the back of the list: with seven entries, indexes 6 down to 2 go into slots 0 to 4
    // and the first two are not shown.
    for (auto it = entries.rbegin(); it != entries.rend() && slot < 5; ++it, ++slot) {
        if (QAction *item = items[slot]) {
            item->setText(pathText(it->path));
            item->setStatusTip(pathText(it->path));
            item->setData(QByteArray::fromStdString(it->path));
            item->setVisible(true);
            item->setEnabled(true);
        }
    }
}

// Must run before the package is unloaded, since a Yes sends through it. Without a language reader
// no question is asked.
void ProjectCommands::askTransmitChangedConfiguration()
{
    if (!m_window.deviceConfigurationChanged_)
        return;
    try {
        if (m_window.language().hasReader() &&
            gui::messageBox(&m_window, getLangDescription("MAIN_FORM", "device_configuration_changed"),
                            getLangText("MAIN_FORM", "device_configuration_changed"), 36) == gui::IdYes)
            m_window.packageHost().saveToDevice();
    } catch (...) {
    }
    // Cleared whatever the answer, and also after a failed transfer, so the same change is not
    // asked about twice.
    m_window.deviceConfigurationChanged_ = false;
}

void ProjectCommands::deleteProject()
{
    try {
        // The package can hold pointers into the project, so it has to let go before the project
        // is destroyed.
        m_window.packageHost().forgetProject();
        m_project.reset();
    } catch (...) {
    }
}
