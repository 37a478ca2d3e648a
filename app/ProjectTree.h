#pragma once

#include "ProjectTreeModel.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TQuilbyMainForm;

// The project tree view of the main window: a two-column tree that mirrors
// the items of ProjectTreeModel one for one, so "item index" is the model's
// flat depth-first index. Every command rebuilds the whole tree.
//
// Only a user's selection runs the selection change (caretChange); the
// program sets the current item with the tree's signals blocked and calls
// caretChange itself where it must. While the window holds no project every
// tree command does nothing. Window thread only.
class ProjectTree : public QObject {
    Q_OBJECT
public:
    ProjectTree(TQuilbyMainForm &window, QTreeWidget &view);
    ~ProjectTree() override;

    // DisplayProjectInTreeExecute, then the current item kept within the
    // items and selected again.
    void rebuild();
    // Clears the tree and its keys.
    void clear();
    int itemCount() const;
    // Makes item 0 the current and selected item and loads its tools.
    void reselectFirst();
    // Makes the item current and selected without a selection change; runs
    // the selection change for it when asked.
    void select(int index, bool runCaretChange);

    // ProjektTreeViewCaretChange: the tools of the item replace those of
    // the item before.
    void caretChange(int index);
    // ProjektTreeViewToolTipCell: the tip of the item (empty without a
    // language reader).
    QString toolTip(int index) const;
    // The item's key path (own key included when withOwnKey) and text path.
    std::string getTreeItemKeyPath(int index, bool withOwnKey = true) const;
    std::string getTreeItemTextPath(int index) const;
    // The name kept with the device's key and its version text; the tree
    // shows them after the next rebuild.
    void updateDeviceNameAndVersion(const std::string &keyPath, const std::string &name,
                                    const std::string &versionText);

    // The flat index of the tree's current item, -1 without one.
    int currentIndex() const;
    QTreeWidgetItem *item(int index) const;
    const ProjectTreeModel &model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCurrentQuietly(int index);
    int indexOf(const QTreeWidgetItem *item) const;

    TQuilbyMainForm &m_window;
    QTreeWidget &m_view;
    ProjectTreeModel m_model;
    std::vector<QTreeWidgetItem *> m_items;
};
