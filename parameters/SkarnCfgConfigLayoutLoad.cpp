// Loading a layout from its file. The readers of the two file formats plug in
// here: load() is the one place that knows them.
#include "CfgLayoutTextReader.h"
#include "DataFolder.h"
#include "KelSaveBasicIStream.h"
#include "SkarnCfgConfigLayout.h"
#include "SystemError.h"
#include "TConfigLayoutXML.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>

SkarnCfgConfigLayout::SkarnCfgConfigLayout(const std::string &fileName) : m_fileName(fileName)
{
    loadOrFail();
}

void SkarnCfgConfigLayout::reload(const std::string &fileName)
{
    if (fileName == m_fileName)
        return;
    clear();
    m_idCounter = 0;
    m_fileName = fileName;
    loadOrFail();
}

void SkarnCfgConfigLayout::loadOrFail()
{
    std::string cause;
    try {
        load();
        return;
    } catch (const EX_Base &e) {
        cause = e.getText();
    } catch (const std::exception &e) {
        cause = e.what();
    } catch (...) {
        cause = "unknown failure while reading " + m_fileName;
    }
    clear();
    throw EX_NoConfigLayoutCreated(cause);
}

void SkarnCfgConfigLayout::adopt(SkarnCfgConfigLayout &built)
{
    m_parameters = std::move(built.m_parameters);
    m_topLevelNames = std::move(built.m_topLevelNames);
    built.m_parameters.clear();
    built.m_topLevelNames.clear();
    for (const auto &parameter : m_parameters)
        parameter->attachTo(m_indexState);
    markIndexStale();
}

void SkarnCfgConfigLayout::load()
{
    const std::filesystem::path path = std::filesystem::path(m_fileName).is_absolute()
                                           ? std::filesystem::path(m_fileName)
                                           : platform::resolveDataPath(m_fileName);
    const std::string name = path.string();
    SkarnCfgConfigLayout built;
    // A text layout fails as XML on its first line; an XML error further
    // down belongs to an XML layout that broke off before its first parameter.
    std::string xmlError;

    {
        TConfigLayoutXML xml;
        if (xml.read(name)) {
            // The reader keeps what it built before an XML error; a layout
            // that stops half-way is refused instead of used.
            if (!xml.parseError().empty())
                throw EX_InvalidSkarnCfgFile(name + ": " + xml.parseError());
            built.addParameter(xml.takeRoot());
            adopt(built);
            return;
        }
        if (xml.parseErrorLine() > 1)
            xmlError = xml.parseError();
    }

    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw EX_InvalidSkarnCfgFile(name + " is a folder, not a layout file");
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        throw EX_InvalidSkarnCfgFile(name + " cannot be opened: " + platform::errorText(errno));
    KelSaveIStream payload(file, true, true);
    if (payload.fail())
        throw EX_InvalidSkarnCfgFile(name + " cannot be read");
    built.m_idCounter = 0;
    try {
        CfgLayoutTextReader::read(payload, built, name);
    } catch (const EX_InvalidSkarnCfgFile &e) {
        if (xmlError.empty())
            throw;
        // The text reader's detail without the fixed text and the file name.
        std::string asText = e.getText();
        const std::string prefix = EX_InvalidSkarnCfgFile(name).getText() + ", ";
        if (asText.rfind(prefix, 0) == 0)
            asText = asText.substr(prefix.size());
        throw EX_InvalidSkarnCfgFile(name + ": no XML layout (" + xmlError + ") nor a text layout (" +
                                     asText + ")");
    }
    adopt(built);
}
