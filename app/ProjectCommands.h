#pragma once

#include <memory>
#include <string>

class AppEditionProject;
class QuilbyAppHistory;
class TQuilbyMainForm;

// The project file commands of the main window and the recent-project list.
// Holds the window's one project (none after a failed open); every command
// does nothing while no project is held, except New and the opens. Files
// are written through a temporary file, so a failed save leaves the old
// file as it was. Window thread only.
class ProjectCommands {
public:
    explicit ProjectCommands(TQuilbyMainForm &window);
    ~ProjectCommands();
    ProjectCommands(const ProjectCommands &) = delete;
    ProjectCommands &operator=(const ProjectCommands &) = delete;

    // The recent-project list of the edition, read by the constructor and
    // written at exit (a list that cannot be written is ignored there);
    // reading fills the recent menu.
    void readHistory();
    void writeHistory();
    QuilbyAppHistory *history() const { return m_history.get(); }

    // Opens the project file and makes it the window's project; a failure
    // leaves no project and reports "error.cannot_open_prj".
    void loadProjectFile(const std::string &path);

    void projectNew();
    void projectOpen();
    void projectSave();
    void projectSaveAs();
    void projectView();
    // The recent item of that index (0 the newest).
    void openRecent(int index);
    void updateRecentProjectMenu();
    // Offers to write an untransmitted device configuration before the
    // device is left; the mark is cleared in every case.
    void askTransmitChangedConfiguration();

    // The exit sequence's end of the project; exceptions of its destructor
    // are dropped.
    void deleteProject();

    AppEditionProject *project() const { return m_project.get(); }
    // The project in place of the one held (the tree editing's renumbering).
    void replaceProject(std::unique_ptr<AppEditionProject> project) { m_project = std::move(project); }

    // A failure as the notification of kind 128 with the language key; a
    // detail (what failed, why) is shown after the key's text.
    void notifyError(const char *key, const std::string &detail = {});

private:
    // The save question when the project is changed; false when cancelled.
    bool saveQuestion();
    // Where New and Save as start: the open project's folder, else the
    // folder of the last project; empty when neither is there.
    std::string startFolder() const;
    void addRecentEntry(const std::string &path);
    void setToolbarEnabled(bool enabled);

    TQuilbyMainForm &m_window;
    std::unique_ptr<AppEditionProject> m_project;
    std::unique_ptr<QuilbyAppHistory> m_history;
};
