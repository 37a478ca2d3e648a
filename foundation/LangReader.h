#pragma once

#include "EX_Base.h"
#include "KelBase.h"
#include "KelLockable.h"
#include "KelSingleInstance.h"
#include "LangContainer.h"

#include <cstdint>
#include <istream>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The texts of one language file by panel and id, registered as the
// deliverable's single instance of LangReader. Reach it through the global
// lookups below, which never throw.
//
// File grammar (Q is the double quote): "lang-id" number ["locale"], then
// panels { "name" "headline" { "id" "text" "description" count "element"... } }.
// Texts know the escapes \n and \t; a backslash before any other character
// gives that character; "}" inside a text is an error.
class LangReader : public KelBase {
public:
    class EX_InvalidFile : public EX_Base {
    public:
        explicit EX_InvalidFile(const std::string &fileName);
    };
    class EX_BadInputFormat : public EX_Base {
    public:
        explicit EX_BadInputFormat(const std::string &step);
    };
    class EX_ReaderNotDeleted : public EX_Base {
    public:
        EX_ReaderNotDeleted();
    };

    // The stream a language file is read from: a save-stream container
    // (scrambled) for any type but 0, else the plain file.
    class FileType {
    public:
        explicit FileType(std::uint8_t type) : m_type(type) {}
        // EX_InvalidFile when a stream is open already or the file does not
        // open; a container that fails its checksum (or is missing) throws
        // std::runtime_error "invalid checksum in stream".
        std::istream &open(const std::string &fileName);

    private:
        std::uint8_t m_type;
        std::unique_ptr<std::istream> m_stream;
    };

    // Registers the reader (KelSingleInstanceExceptions::EX_InstanceExists when
    // one exists) and reads the file; every reading error passes out, and the
    // registration is then gone again.
    LangReader(const std::string &fileName, std::uint8_t fileType);
    // Reports EX_InstanceIsInUse while users exist (see KelSingleInstance).
    ~LangReader() override;
    // A package's own reader from the main program's: registered as this
    // module's reader, with its own lock and panels copied from the other,
    // so that it answers alike and outlives the other. The locale is "C".
    LangReader(const LangReader &other);
    LangReader &operator=(const LangReader &) = delete;

    // Replaces what was read before; on an error nothing stays read.
    void read(const std::string &fileName);
    // The texts of the file (of the type) in place of the ones held, or of
    // the other reader: on an error the reader keeps what it held, so the
    // module is never without its reader.
    void replaceTexts(const std::string &fileName, std::uint8_t fileType);
    void replaceTexts(const LangReader &other);
    // EX_ReaderNotDeleted when the panels cannot be freed.
    void clear();

    // The item's text or description, the id unchanged when panel or item is
    // missing. No lock: reading happens before and after all lookups.
    std::string getText(const std::string &panel, const std::string &id) const;
    std::string getDescription(const std::string &panel, const std::string &id) const;
    // The panel's headline, or the panel argument unchanged.
    std::string getHeadline(const std::string &panel) const;

    const LangContainer *getPanel(const std::string &panel) const;
    std::uint16_t languageNumber() const { return m_languageNumber; }
    const std::locale &getLocale() const { return m_locale; }
    std::uint8_t fileType() const { return m_fileType; }

private:
    void parse(std::istream &in);
    // The field of the item, or the id when there is none.
    std::string itemText(const std::string &panel, const std::string &id,
                         const std::string &(LangContainer::LangItem::*field)() const) const;

    std::unique_ptr<KelSingleInstance<LangReader>> m_registration;
    std::unordered_map<std::string, std::unique_ptr<LangContainer>, UpperCaseHash, UpperCaseEqual> m_panels;
    std::unique_ptr<KelLockable> m_lock;
    std::locale m_locale = std::locale::classic();
    std::uint16_t m_languageNumber = 0;
    std::uint8_t m_fileType;
};

// Text kinds and language ids of the parameter layout's texts.
using LangConfigurationTexts = std::map<std::uint8_t, std::map<std::uint8_t, std::string>>;
// The texts of the parameter with the dotted key in the layout of the
// registered configuration manager; empty when there is none. The parameter
// layer installs it, since this layer does not know the manager.
using LangConfigurationSource = LangConfigurationTexts (*)(const std::string &key);
void setLangConfigurationSource(LangConfigurationSource source);

// Texts of the registered reader; the id (or panel) itself without a reader,
// the empty text when anything throws. For the panel "CONFIGURATION" (exactly)
// the parameter layout's texts come first.
std::string getLangText(const std::string &panel, const std::string &id);
std::string getLangDescription(const std::string &panel, const std::string &id);
std::string getLangHeadline(const std::string &panel);
// The text with its "%s" places filled by the arguments in order; further
// "%s" and every other "%" stay as they are. Language texts are data, so
// they never go through printf.
std::string fillPlaceholders(const std::string &text, const std::vector<std::string> &arguments);
// The layout text of kind 0 (text) or 1 (description) in the reader's
// language; empty when there is none.
std::string getConfigurationText(const LangReader *reader, const std::string &id, std::uint8_t kind);
