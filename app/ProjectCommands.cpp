#include "ProjectCommands.h"

void ProjectCommands::readHistory() {}
void ProjectCommands::writeHistory() {}
void ProjectCommands::loadProjectFile(const std::string &) {}
void ProjectCommands::projectNew() {}
void ProjectCommands::projectOpen() {}
void ProjectCommands::projectSave() {}
void ProjectCommands::projectSaveAs() {}
void ProjectCommands::projectView() {}
void ProjectCommands::openRecent(int) {}
void ProjectCommands::deleteProject() {}
