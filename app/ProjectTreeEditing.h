#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

class AppEditionProject;
class TQuilbyMainForm;

// The project tree's editing commands: a new device, Loomnet group, daisy
// chain or sub-project below the selected item, delete with the renumbering
// of the keys, copy of a single device and paste of a copy with its actual
// parameter values. Each command addresses the model through the selected
// item's key path, rebuilds the tree and marks the project changed; none
// saves the file. Nothing happens while the window holds no project.
// Window thread only.
class ProjectTreeEditing {
public:
    explicit ProjectTreeEditing(TQuilbyMainForm &window);

    // QuilbyNewExecute (also the popup's new-device entry).
    void newDevice();
    void newLoomnet();
    void newDaisyChain();
    void newSubProject();
    void newProject();
    void deleteNode();
    void copyDevice();
    void pasteDevice();

    // How the delete reads the renumbered project back from its text; the
    // edition's class by default. Tests put a failing reader here.
    using ProjectReader = std::function<std::unique_ptr<AppEditionProject>(std::istream &)>;
    void setProjectReader(ProjectReader reader) { m_reader = std::move(reader); }

private:
    // The section dialog with the kind, then the section below the current item.
    void newSection(std::uint32_t kind);
    std::unique_ptr<AppEditionProject> readProject(std::istream &stream) const;
    void notifyError(const char *key);

    TQuilbyMainForm &m_window;
    ProjectReader m_reader;
};
