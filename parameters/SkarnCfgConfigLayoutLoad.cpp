// Loading a layout from its file. The readers of the two file formats plug in
// here: load() is the one place that knows them.
#include "SkarnCfgConfigLayout.h"

SkarnCfgConfigLayout::SkarnCfgConfigLayout(const std::string &fileName) : m_fileName(fileName)
{
    try {
        load();
    } catch (...) {
        clear();
        throw EX_NoConfigLayoutCreated();
    }
}

void SkarnCfgConfigLayout::reload(const std::string &fileName)
{
    if (fileName == m_fileName)
        return;
    clear();
    m_idCounter = 0;
    m_fileName = fileName;
    try {
        load();
    } catch (...) {
        clear();
        throw EX_NoConfigLayoutCreated();
    }
}

void SkarnCfgConfigLayout::load()
{
    // No file reader is built in yet: every file counts as unreadable.
    throw EX_InvalidSkarnCfgFile();
}
