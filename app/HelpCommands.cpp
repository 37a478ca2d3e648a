/*
 * Opens help documents and edits the selected device's properties. A document command picks a data
 * path from the checked language and, where it matters, the selected device; open() resolves it,
 * checks that it exists and hands it to the replaceable opener, and the result decides about a
 * message. Exceptions inside the commands' try blocks are swallowed without a message. The
 * properties command carries the dialog's values to device, tree and window in a fixed order.
 */
#include "HelpCommands.h"

#include "AppEditionProject.h"
#include "CfgBaseDevice.h"
#include "DataFolder.h"
#include "DeviceDialogs.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "ProjectCommands.h"
#include "ProjectTexts.h"
#include "ProjectTree.h"
#include "TQuilbyMainForm.h"
#include "WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include <filesystem>
#include <memory>

namespace {

bool languageReaderExists()
{
    return KelSingleInstance<LangReader>::instanceExists();
}

} // namespace

HelpCommands::HelpCommands(TQuilbyMainForm &window)
    : m_window(window), m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

devicecatalog::Language HelpCommands::language() const
{
    if (m_window.action("LanguageEnglish")->isChecked())
        return devicecatalog::Language::English;
    // German is the fallback, also when none of the language actions is checked.
    if (m_window.action("LanguageFrance")->isChecked())
        return devicecatalog::Language::French;
    return devicecatalog::Language::German;
}

HelpCommands::Result HelpCommands::open(const std::string &dataPath, QString &shownPath) const
{
    std::filesystem::path path;
    try {
        // A path that cannot be resolved counts as a missing file; the message then shows the data
        // path as it was given.
        path = platform::resolveDataPath(dataPath);
    } catch (...) {
        shownPath = QString::fromStdString(dataPath);
        return FileNotFound;
    }
    // Set before the existence check, so that a "cannot find" message can name the full path.
    shownPath = QString::fromStdString(path.string());
    // With the error code exists() reports a failed check as false instead of throwing, so that
    // too ends as FileNotFound.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return FileNotFound;
    return m_opener(QUrl::fromLocalFile(shownPath)) ? Opened : NoProgram;
}

void HelpCommands::showError(const char *key, const QString &path)
{
    gui::messageBox(&m_window, projecttexts::formatted(getLangText("EXCEPTIONS", key), path),
                    QString::fromStdString(getLangText("EXCEPTIONS", "error")), 16);
}

void HelpCommands::openDocument(const std::string &dataPath)
{
    QString path;
    const Result result = open(dataPath, path);
    if (result == FileNotFound)
        showError("error.cannot_find_file", path);
    else if (result == NoProgram)
        showError("error.no_acrobat_reader_installed", path);
}

CfgBaseDevice *HelpCommands::selectedDevice() const
{
    const AppEditionProject *project = m_window.projectCommands().project();
    const ProjectTree &tree = m_window.projectTree();
    const int current = tree.currentIndex();
    // Callers must expect null: without a project or a selected row there is nothing to look up.
    if (!project || current < 0)
        return nullptr;
    return project->findDevice(tree.getTreeItemKeyPath(current, true));
}

void HelpCommands::helpContents()
{
    try {
        if (languageReaderExists())
            openDocument(devicecatalog::manualPath(m_window.edition_, language()));
    } catch (...) {
    }
}

void HelpCommands::modbusDescription()
{
    try {
        if (!languageReaderExists())
            return;
        const CfgBaseDevice *device = selectedDevice();
        // Only the low 16 bits count: a type of 0x00020081 matches as well as 0x0081. For other
        // devices, or none, the command does nothing.
        if (device && (device->getDeviceType() & 0xFFFFu) == 0x0081)
            openDocument(devicecatalog::modbusPath(language()));
    } catch (...) {
    }
}

void HelpCommands::productInfo()
{
    try {
        // 1.
        if (!languageReaderExists())
            return;
        // 2. to 5.
        const CfgBaseDevice *device = selectedDevice();
        // Stays empty without a device, which is different from a code of 0; documentPath()
        // receives either case.
        std::optional<std::int16_t> code;
        // The low word is read as signed: 0x0081 gives 129, 0x8001 gives -32767.
        if (device)
            code = static_cast<std::int16_t>(device->getDeviceType() & 0xFFFFu);
        const devicecatalog::Language lang = language();
        // 6. and 7.
        QString path;
        const Result result = open(devicecatalog::documentPath(code, lang), path);
        if (result == Opened)
            return;
        // The document exists here and only a program for it is lacking, so the default page is
        // not tried.
        if (result == NoProgram) {
            showError("error.no_acrobat_reader_installed", path);
            return;
        }
        // 8. A missing document: the default page of the language.
        QString page;
        // The message names the default page, not the device's document that was tried first.
        if (open(devicecatalog::defaultPagePath(lang), page) == FileNotFound)
            showError("error.cannot_find_file", page);
    } catch (...) {
    }
}

void HelpCommands::deviceProperties()
{
    ProjectTree &tree = m_window.projectTree();
    try {
        // 1.
        WaitCursor cursor;
        auto form = std::make_unique<TQuilbyDeviceInfoForm>(&m_window);
        // 2.
        form->setTag(0);
        // The tag is already 0, so a dialog that is never shown reads like a cancelled one at the
        // check below.
        CfgBaseDevice *device = selectedDevice();
        if (!device)
            return;
        const int current = tree.currentIndex();
        // Copies taken before the dialog; setName() below replaces the name, and the comparison
        // needs the old one.
        const std::string oldName = device->getName();
        const std::string oldVersion = device->getVersionText();
        // 3.
        form->setDevice(device);
        form->DisplayDeviceProportiesExecute();
        if (form->tag() != 1)
            return;
        // 4.1
        device->setName(projecttexts::toProjectText(form->DeviceGroupBoxName->text()));
        QTreeWidgetItem *item = tree.item(current);
        item->setText(0, form->DeviceGroupBoxName->text());
        // 4.2
        const std::string name = device->getName();
        const std::string version = projecttexts::toProjectText(form->DeviceGroupBoxVersion->currentText());
        // 4.3
        if (name != oldName || version != oldVersion)
            tree.updateDeviceNameAndVersion(tree.getTreeItemKeyPath(current, true), name, version);
        // 4.4 A new version: its standard parameters and the tools made anew.
        if (version != oldVersion) {
            const std::string shown = projecttexts::toProjectText(item->text(1));
            // An empty old version "occurs" at the start; the type name stays then.
            const std::size_t at = oldVersion.empty() ? std::string::npos : shown.find(oldVersion);
            // The text before the old version is kept and anything after it is dropped. With "ABC
            // V1.0", old "V1.0" and new "V1.2", the position is 4, the prefix "ABC " and the
            // result "ABC V1.2". If the old version does not occur, the new one stands alone.
            const std::string prefix = oldVersion.empty()        ? shown
                                       : at == std::string::npos ? ""
                                                                 : shown.substr(0, at);
            item->setText(1, projecttexts::toQString(prefix + version));
            // Comes after updateDeviceNameAndVersion() has been given the new version.
            device->reloadStandardParameters();
            // No valid row has this index, so the stored one differs from the row passed to
            // caretChange() next.
            m_window.currentProjectTreeIndex_ = -1;
            tree.caretChange(current);
            tree.select(current, false);
            m_window.DeviceInitWithActualLanguageExecute();
        }
        // 4.5
        m_window.SetButtonsProjectChangedExecute();
    } catch (...) {
    }
}
