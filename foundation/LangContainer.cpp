/*
 * Keeps the items of one panel in a map that owns them, keyed by the upper-cased id that
 * LangItem::setItem() stored. addItem() therefore takes an item whose id is already set, and
 * getItem() hands out a bare pointer that is good only until clear() or the panel's end.
 */
#include "LangContainer.h"

#include "KelAsciiTable.h"

#include <limits>
#include <new>

LangContainer::EX_SameID::EX_SameID() : EX_Base("LangContainer::EX_SameID")
{
    stream() << "same item-ID";
}

LangContainer::LangItem::EX_NoItemCreated::EX_NoItemCreated()
    : EX_Base("LangContainer::LangItem::EX_NoItemCreated")
{
    stream() << "no language-item was created";
}

LangContainer::LangItem::LangItem(const std::string &id, const std::string &text,
                                  const std::string &description, const std::vector<std::string> &elements)
{
    setItem(id, text, description, elements);
}

void LangContainer::LangItem::setItem(const std::string &id, const std::string &text,
                                      const std::string &description,
                                      const std::vector<std::string> &elements)
{
    // The count is kept in 16 bits: 65535 elements fit, 65536 are refused before any field
    // changes.
    if (elements.size() > std::numeric_limits<std::uint16_t>::max())
        throw EX_NoItemCreated();
    try {
        // The elements go first, so that running out of memory here leaves the item's other fields
        // as they were.
        m_elements = elements;
    } catch (const std::bad_alloc &) {
        throw EX_NoItemCreated();
    }
    m_id = upperCaseCopy(id);
    m_text = text;
    m_description = description;
    m_elementCount = static_cast<std::uint16_t>(elements.size());
}

LangContainer::LangContainer(const LangContainer &other) : KelBase(other), m_headline(other.m_headline)
{
    setName(other.m_name);
    for (const auto &[id, item] : other.m_items) {
        try {
            m_items.emplace(id, std::make_unique<LangItem>(*item));
        } catch (const std::bad_alloc &) {
            throw LangItem::EX_NoItemCreated();
        }
    }
}

void LangContainer::setName(const std::string &name)
{
    m_name = upperCaseCopy(name);
}

void LangContainer::addItem(std::unique_ptr<LangItem> item)
{
    if (!item)
        return;
    const std::string id = item->getId();
    // emplace() does not overwrite: on a taken id the earlier item stays and the new one is freed.
    if (!m_items.emplace(id, std::move(item)).second)
        throw EX_SameID();
}

const LangContainer::LangItem *LangContainer::getItem(const std::string &id) const
{
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second.get();
}

void LangContainer::clear()
{
    m_items.clear();
}
