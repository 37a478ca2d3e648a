#include "ProjectTree.h"

#include <QTreeWidget>

void ProjectTree::rebuild() {}

int ProjectTree::itemCount() const
{
    return m_view.topLevelItemCount();
}

void ProjectTree::reselectFirst() {}
void ProjectTree::newDevice() {}
void ProjectTree::newLoomnet() {}
void ProjectTree::newDaisyChain() {}
void ProjectTree::newSubProject() {}
void ProjectTree::newProject() {}
void ProjectTree::deleteNode() {}
void ProjectTree::copyDevice() {}
void ProjectTree::pasteDevice() {}
