#pragma once

#include <string>

class TQuilbyMainForm;

// The project file commands of the main window and the recent-project list:
// the window calls these where its start-up, exit and menu handlers reach
// them. Not written yet: every operation does nothing, so the window starts
// without a project.
class ProjectCommands {
public:
    explicit ProjectCommands(TQuilbyMainForm &window) : m_window(window) {}

    // The recent-project list, read by the constructor, written at exit.
    void readHistory();
    void writeHistory();
    // Opens the project file (an existing one, as the caller checked).
    void loadProjectFile(const std::string &path);

    void projectNew();
    void projectOpen();
    void projectSave();
    void projectSaveAs();
    void projectView();
    void openRecent(int index);
    // The exit sequence's end of the project; exceptions of its destructor
    // are dropped.
    void deleteProject();

private:
    [[maybe_unused]] TQuilbyMainForm &m_window;
};
