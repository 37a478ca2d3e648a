#pragma once

#include "Edition.h"

#include <memory>
#include <string>
#include <vector>

class LangReader;

// The main program's language: the one application language file, its
// reader (the module's LangReader single instance) and the captions and
// hints every control takes from it. Qt-free; the window sets the texts.
class MainLanguage {
public:
    enum class Language { None, German, English, French };

    explicit MainLanguage(const Edition &edition);
    ~MainLanguage();

    std::string languageKey() const { return m_edition.registryRoot + "Language"; }
    // ".\language\" + prefix + "_language_de.cfg" and its sisters.
    std::string fileOf(Language language) const;
    // The language a file path names: "_eng" English, else "_fr" French, else German.
    static Language languageOfPath(const std::string &path);

    // CreateLanguageExecute: the stored file, else the first file of the
    // language folder (by name) that loads; the result is stored as
    // "Language". None when no file loads (the caller shows its box).
    Language create();
    // DeleteLanguageExecute; exceptions are dropped.
    void remove();
    // The switch: the old reader goes, the language's file is read and
    // stored. Throws when the file does not load (nothing is stored then).
    void switchTo(Language language);

    bool hasReader() const { return m_reader != nullptr; }
    LangReader *reader() const { return m_reader.get(); }
    Language current() const { return m_current; }

    // One row of the caption and hint table: the section and key, the
    // controls whose caption (text) and hint (description) it sets.
    struct Row {
        std::string section;
        std::string key;
        std::vector<std::string> captionOf;
        std::vector<std::string> hintOf;
    };
    // The rows for the edition, in table order (Z rows only in the Zirn
    // edition, T rows only in the Tarnel edition).
    std::vector<Row> captionTable() const;
    // The language text of the application name of the edition.
    std::string applicationNameKey() const;

private:
    bool load(const std::string &path);

    Edition m_edition;
    std::unique_ptr<LangReader> m_reader;
    Language m_current = Language::None;
};
