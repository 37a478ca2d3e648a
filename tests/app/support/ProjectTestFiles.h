#pragma once

#include "AppEditionProject.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

// Project files for the window tests, in a folder of the test, and no serial
// port behind COM1 (the port of every new device).
class ProjectTestFiles {
public:
    ProjectTestFiles();
    ~ProjectTestFiles();

    QString folder() const { return m_folder.path(); }
    std::string path(const std::string &name) const;

    // A project of the edition ("creator", "Hall 3", top-level "Plant A"),
    // changed by the function, written as a project file.
    std::string write(const std::string &name, unsigned char edition = 2,
                      const std::function<void(AppEditionProject &)> &fill = {});
    // A payload packed as the container of a project file.
    std::string pack(const std::string &name, const std::string &payload);

private:
    QTemporaryDir m_folder;
};
