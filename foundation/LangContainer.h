#pragma once

#include "EX_Base.h"
#include "KelAsciiTable.h"
#include "KelBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One panel of a language file: its items by upper-cased id, and a headline.
class LangContainer : public KelBase {
public:
    class EX_SameID : public EX_Base {
    public:
        EX_SameID();
    };

    // One text of a panel with its description and further strings.
    class LangItem : public KelBase {
    public:
        class EX_NoItemCreated : public EX_Base {
        public:
            EX_NoItemCreated();
        };

        LangItem() = default;
        LangItem(const std::string &id, const std::string &text, const std::string &description,
                 const std::vector<std::string> &elements);

        // The id is stored upper-cased; EX_NoItemCreated when the elements
        // cannot be stored.
        void setItem(const std::string &id, const std::string &text, const std::string &description,
                     const std::vector<std::string> &elements);
        const std::string &getId() const { return m_id; }
        const std::string &getText() const { return m_text; }
        const std::string &getDescription() const { return m_description; }
        std::uint16_t getElementCount() const { return m_elementCount; }
        const std::vector<std::string> &getElements() const { return m_elements; }

    private:
        std::string m_id;
        std::string m_text;
        std::string m_description;
        std::uint16_t m_elementCount = 0;
        std::vector<std::string> m_elements;
    };

    LangContainer() = default;
    // An independent panel: new serial, the name (upper-cased again), the
    // headline and a copy of every item; EX_NoItemCreated when an item
    // cannot be made.
    LangContainer(const LangContainer &other);
    LangContainer &operator=(const LangContainer &) = delete;

    void setName(const std::string &name);
    const std::string &getName() const { return m_name; }
    void setHeadline(const std::string &headline) { m_headline = headline; }
    const std::string &getHeadline() const { return m_headline; }

    // Files the item under its id; EX_SameID when the id is taken. A null
    // item is ignored.
    void addItem(std::unique_ptr<LangItem> item);
    // Null when the panel has no item of that id (any case).
    const LangItem *getItem(const std::string &id) const;
    std::size_t size() const { return m_items.size(); }
    void clear();

private:
    std::unordered_map<std::string, std::unique_ptr<LangItem>, UpperCaseHash, UpperCaseEqual> m_items;
    std::string m_name;
    std::string m_headline;
};
