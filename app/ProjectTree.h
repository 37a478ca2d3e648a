#pragma once

class QTreeWidget;
class TQuilbyMainForm;

// The project tree view of the main window and its editing commands. Not
// written yet: the tree stays empty and the commands do nothing.
class ProjectTree {
public:
    ProjectTree(TQuilbyMainForm &window, QTreeWidget &view) : m_window(window), m_view(view) {}

    // Rebuilds the tree from the project, then reselects the current item
    // (after every rebuild, never from a paint handler).
    void rebuild();
    int itemCount() const;
    // Makes item 0 the current and selected item and loads its tools (the
    // cancelled exit, the tool-bar options).
    void reselectFirst();

    void newDevice();
    void newLoomnet();
    void newDaisyChain();
    void newSubProject();
    void newProject();
    void deleteNode();
    void copyDevice();
    void pasteDevice();

private:
    [[maybe_unused]] TQuilbyMainForm &m_window;
    QTreeWidget &m_view;
};
