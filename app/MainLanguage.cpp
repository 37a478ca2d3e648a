/*
 * Loads the language file of an edition, remembers its path in the registry and lists which text
 * belongs to which control. create() tries the remembered path first and then searches the
 * language folder, while switchTo() goes straight to the file of a given language. Both work on
 * one reader, which is dropped before the next is made, and on the current language.
 * captionTable() reads no texts; it only pairs sections and keys with control names.
 */
#include "MainLanguage.h"

#include "DataFolder.h"
#include "KelRegistry.h"
#include "LangReader.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string lower(std::string text)
{
    // Changes ASCII letters only, so the result does not depend on the locale: 'Q' (81) becomes
    // 'q' (113), and bytes above 127 pass unchanged.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

} // namespace

MainLanguage::MainLanguage(const Edition &edition) : m_edition(edition) {}

MainLanguage::~MainLanguage() = default;

std::string MainLanguage::fileOf(Language language) const
{
    // Every value but English and French, None included, gives the German file. Prefix "zct" with
    // French gives ".\language\zct_language_fr.cfg".
    const char *suffix = language == Language::English  ? "_language_eng.cfg"
                         : language == Language::French ? "_language_fr.cfg"
                                                        : "_language_de.cfg";
    return ".\\language\\" + m_edition.languagePrefix + suffix;
}

MainLanguage::Language MainLanguage::languageOfPath(const std::string &path)
{
    // The language is told from the path alone, without opening the file. A path with neither
    // mark, such as one ending in "_de.cfg", counts as German.
    if (path.find("_eng") != std::string::npos)
        return Language::English;
    if (path.find("_fr") != std::string::npos)
        return Language::French;
    return Language::German;
}

bool MainLanguage::load(const std::string &path)
{
    try {
        // Without this reset the old reader would still exist while the new one is constructed. It
        // also means that a failed load leaves no reader at all, not the previous one.
        m_reader.reset();
        m_reader = std::make_unique<LangReader>(platform::resolveDataPath(path).string(), 1);
        return true;
    } catch (...) {
        m_reader.reset();
        return false;
    }
}

MainLanguage::Language MainLanguage::create()
{
    // Set before anything can fail, so the result stays None unless a reader exists at the end.
    m_current = Language::None;
    std::string text;
    try {
        KelRegistry reg;
        reg.openKey(languageKey(), true);
        if (reg.valueExists("Language")) {
            text = reg.readString("Language");
            // A remembered path that no longer loads is treated like a missing one: clearing it
            // starts the folder search below.
            if (!text.empty() && !load(text))
                text.clear();
        }
        if (text.empty()) {
            // By name, so that a first start is the same on every machine.
            std::vector<std::string> names;
            const std::string stem = lower(m_edition.languagePrefix + "_language");
            // With the error code a missing or unreadable folder ends the loop instead of
            // throwing; names found up to then are still tried.
            std::error_code ec;
            const auto folder = platform::resolveDataPath("language");
            for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
                 it.increment(ec)) {
                const std::string name = it->path().filename().string();
                const std::string l = lower(name);
                // The length test comes first: it keeps size() - 4 from wrapping below zero and
                // the stem from overlapping the extension. For "qct_language" (12 characters) the
                // shortest match is "qct_language.cfg" with 16.
                if (l.size() >= stem.size() + 4 && l.compare(0, stem.size(), stem) == 0 &&
                    l.compare(l.size() - 4, 4, ".cfg") == 0)
                    names.push_back(name);
            }
            // The directory order is unspecified. Sorted, "qct_language_de.cfg" comes before
            // "_eng" and "_fr", so German wins if it loads; otherwise the next name is tried.
            std::sort(names.begin(), names.end());
            for (const std::string &name : names) {
                if (load(".\\language\\" + name)) {
                    text = ".\\language\\" + name;
                    break;
                }
            }
            // Also runs when no file could be loaded. The empty text stored then makes the next
            // create() search the folder again.
            reg.writeString("Language", text);
        }
        // An exception from the registry write does not lose the language: the handler below
        // derives it from the same text.
        if (m_reader)
            m_current = languageOfPath(text);
    } catch (...) {
        // Only the key closes; what loaded stays.
        if (m_reader)
            m_current = languageOfPath(text);
    }
    return m_current;
}

void MainLanguage::remove()
{
    try {
        // Drops the reader only; m_current keeps its value.
        m_reader.reset();
    } catch (...) {
    }
}

void MainLanguage::switchTo(Language language)
{
    // Unlike create(), this lets exceptions reach the caller. The old reader is already gone by
    // then.
    remove();
    const std::string path = fileOf(language);
    m_reader = std::make_unique<LangReader>(platform::resolveDataPath(path).string(), 1);
    // Reached only once the new file has loaded, so a failed switch leaves the remembered path as
    // it was.
    KelRegistry reg;
    reg.openKey(languageKey(), true);
    reg.writeString("Language", path);
    m_current = language;
}

std::string MainLanguage::applicationNameKey() const
{
    return m_edition.isTarnel() ? "application_name_tarnel"
           : m_edition.isZirn() ? "application_name_zirn"
                                : "application_name";
}

// Each row holds a section, a key and two lists of control names; the second list may be empty.
// One key can serve several controls, as "device_new" does.
std::vector<MainLanguage::Row> MainLanguage::captionTable() const
{
    const std::string mf = "MAIN_FORM";
    std::vector<Row> rows = {
        {mf, "project", {"MainMenuProject"}, {}},
        {mf, "device", {"MainMenuDevice"}, {}},
        {mf, "options", {"MainMenuOptions"}, {}},
        {mf, "options_mode", {"MainMenuOptionsMode"}, {}},
        {mf, "options_mode_unsafe", {"MainMenuOptionsModeUnsafe"}, {"MainMenuOptionsModeUnsafe"}},
        {mf, "options_language", {"MainMenuLanguage"}, {}},
        {mf, "windows", {"MainMenuWindow"}, {}},
        {mf, "help", {"MainMenuHelp"}, {}},
        {mf, "project_new", {"ProjectNew"}, {"ProjectNew"}},
        {mf, "project_open", {"ProjectOpen"}, {"ProjectOpen"}},
        {mf, "project_save", {"ProjectSave"}, {"ProjectSave"}},
        {mf, "project_save_as", {"ProjectSaveAs"}, {"ProjectSaveAs"}},
        {mf, "project_view", {"ProjectView"}, {"ProjectView"}},
        {mf, "project_recent", {"MainMenuProjectRecent"}, {}},
        {mf, "application_exit", {"Exit"}, {"Exit"}},
        {mf, "device_new", {"MainMenuDeviceNew", "ProjectPopupMenuNew"}, {"MainMenuDeviceNew"}},
        {mf,
         "device_new_single",
         {"ProjectPopupMenuActionListNewDevice", "QuilbyNew"},
         {"ProjectPopupMenuActionListNewDevice", "QuilbyNew"}},
        {mf, "device_copy", {"ProjectPopupMenuActionListCopyDevice"}, {}},
        {mf, "device_paste", {"ProjectPopupMenuActionListPasteDevice"}, {}},
        {"DEVICE_PROPORTIES", "action_communication", {"DeviceDisplayKommunicationDialog"}, {}},
    };
    // Adds a row with one control in both lists: "device_load" gets "LoadFromDevice" twice. It
    // captures rows by reference, so calls append in the order written.
    auto same = [&rows](const std::string &section, const std::string &key, const std::string &control) {
        rows.push_back({section, key, {control}, {control}});
    };
    same(mf, "device_new_project", "ProjectPopupMenuActionListNewProject");
    same(mf, "device_new_loomnet", "ProjectPopupMenuActionListNewLoomnet");
    same(mf, "device_new_daisy_chain", "ProjectPopupMenuActionListNewDaisyChain");
    same(mf, "device_new_sub_project", "ProjectPopupMenuActionListNewSubProject");
    same(mf, "device_delete", "ProjectPopupMenuActionListDeleteDevice");
    same(mf, "device_load", "LoadFromDevice");
    same(mf, "device_store", "SaveToDevice");
    same(mf, "device_info", "QuilbyInfo");
    same(mf, "device_set_std_values", "LoadStandardValues");
    same("WEBCONFIG_OFFLINE", "dialog.import.title", "ImportParameterFile");
    same("WEBCONFIG_OFFLINE", "dialog.export.title", "ExportParameterFile");
    same(mf, "options_communication", "KommunicationOptions");
    same(mf, "options_language_de", "LanguageGerman");
    same(mf, "options_language_eng", "LanguageEnglish");
    same(mf, "options_language_fra", "LanguageFrance");
    // Written out because the second list stays empty here, which same() cannot express.
    rows.push_back({mf, "options_tools_start", {"ToolOptions"}, {}});
    rows.push_back({mf, "options_toolbar", {"MainMenuOptionsToolbar"}, {}});
    same(mf, "help_cont", "HelpContents");
    same(mf, "help_index", "HelpIndex");
    same(mf, "help_using", "HelpUsing");
    same(mf, "help_product_info", "ProductInfo");
    same(mf, "help_data_sheet", "DataSheet");
    same(mf, "help_info", "Info");
    // Rows for the Zirn edition only; the other editions get a table without these keys and
    // control names.
    if (m_edition.isZirn()) {
        same(mf, "help_config_info", "DeviceConfigurationDescription");
        same(mf, "help_start_up", "DeviceStartupTips");
        same(mf, "help_transponder_info", "DeviceTransponderDescription");
        same(mf, "uhf_notes", "MainMenuHelpDeviceUHFNotes");
    }
    if (m_edition.isTarnel())
        same(mf, "modbus_rtu_description", "MainMenuHelpModbusRTUDescription");
    same(mf, "windows_minimize", "WindowsMinimize");
    return rows;
}
