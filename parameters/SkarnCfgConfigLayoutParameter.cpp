/*
 * Builds and edits the parameters of a layout. Each has a type, an address and an addition whose
 * meaning depends on the type, and may own a list of sub-parameters. The constructors go through
 * init(), which checks type and addition and copies the sub-parameters deeply, so a copied tree
 * shares no items with its source. Parameters attached to a layout share its IndexState; changes
 * that can spoil a lookup mark that index as stale.
 */
#include "SkarnCfgConfigLayout.h"

#include "KelAsciiTable.h"
#include "LangReader.h"

#include <array>

namespace {

// The position of a name is its type code, so the order must match the type constants:
// GetTypeCode() answers 8 for WORD_SELECTION.
constexpr std::array<const char *, 13> kTypeNames = {"NO_TYPE",
                                                     "STRING",
                                                     "WORD",
                                                     "DWORD",
                                                     "BIT",
                                                     "BYTE",
                                                     "BITFIELD",
                                                     "STRUCTURE",
                                                     "WORD_SELECTION",
                                                     "SELECTION_ITEM",
                                                     "BYTE_SELECTION",
                                                     "CHARACTER",
                                                     "THREE_BYTE_SELECTION"};

// Names are stored and type names looked up in this form, so case and outer blanks make no
// difference.
std::string normalisedName(const std::string &name)
{
    std::string text = name;
    trim(text);
    upperCase(text);
    return text;
}

void assignBit(KelBitField<unsigned char> &flags, std::uint32_t bit, bool on)
{
    if (on)
        flags.Set(bit);
    else
        flags.Reset(bit);
}

// For these types the addition is the number of sub-parameters; init() refuses a list of any other
// length.
bool hasItemList(std::uint32_t type)
{
    return type == SkarnCfgConfigLayout::STRUCTURE || type == SkarnCfgConfigLayout::WORD_SELECTION ||
           type == SkarnCfgConfigLayout::BYTE_SELECTION || type == SkarnCfgConfigLayout::THREE_BYTE_SELECTION;
}
} // namespace

SkarnCfgConfigLayout::Parameter::EX_ParameterNotCreated::EX_ParameterNotCreated(const std::string &reason)
    : EX_Base("SkarnCfgConfigLayout::Parameter::EX_ParameterNotCreated")
{
    stream() << "Parameter not created. Error: " << reason;
}

SkarnCfgConfigLayout::Parameter::Parameter(const std::string &name, std::uint32_t type, std::uint32_t address,
                                           std::uint32_t addition, std::uint32_t index,
                                           const ParameterList &subParameters, Parameter *parent,
                                           bool visible, bool readOnly, bool arrayElement,
                                           std::uint8_t readLevel, std::uint8_t writeLevel, std::uint16_t id)
{
    init(name, type, address, addition, index, subParameters, parent, visible, readOnly, arrayElement,
         readLevel, writeLevel, id);
    m_texts.clear();
}

SkarnCfgConfigLayout::Parameter::Parameter(const Parameter &source) : Parameter(source, source.m_index, 0) {}

// The index comes from the argument, and a non-zero offset is applied after init() has built the
// copy's own sub-parameters, so the source keeps its addresses.
SkarnCfgConfigLayout::Parameter::Parameter(const Parameter &source, std::uint32_t index,
                                           std::uint32_t addressOffset)
    : KelBase(source), m_bitMask(source.m_bitMask), m_signed(source.m_signed),
      m_printLevel(source.m_printLevel), m_eFlag(source.m_eFlag), m_minimum(source.m_minimum),
      m_maximum(source.m_maximum), m_colour(source.m_colour), m_standardValue(source.m_standardValue)
{
    init(source.m_name, source.m_type, source.m_address, source.m_addition, index, source.m_subParameters,
         source.m_parent, source.IsVisible(), source.IsReadOnly(), source.IsArrayElement(),
         source.m_readLevel, source.m_writeLevel, source.m_id);
    if (addressOffset != 0)
        shiftAddress(*this, addressOffset);
    m_texts = source.m_texts;
}

SkarnCfgConfigLayout::Parameter::~Parameter()
{
    // Index entries hold pointers to parameters, so the index must not be relied on once one of
    // them is gone.
    structureChanged();
}

void SkarnCfgConfigLayout::Parameter::structureChanged()
{
    if (m_layoutIndex)
        m_layoutIndex->stale.store(true, std::memory_order_release);
}

// Counts clears of the bits in MANAGER_FLAGS; other bits, or a parameter without a layout index,
// leave the count alone.
void SkarnCfgConfigLayout::Parameter::Flags::bitsCleared(unsigned char bits)
{
    if ((bits & MANAGER_FLAGS) && m_owner.m_layoutIndex)
        m_owner.m_layoutIndex->managerBitsCleared.fetch_add(1, std::memory_order_acq_rel);
}

// Hands the shared state down the whole subtree, so that a change deep inside a structure marks
// the same index.
void SkarnCfgConfigLayout::Parameter::attachTo(const std::shared_ptr<IndexState> &index)
{
    m_layoutIndex = index;
    for (const auto &sub : m_subParameters)
        sub->attachTo(index);
}

void SkarnCfgConfigLayout::Parameter::init(const std::string &name, std::uint32_t type, std::uint32_t address,
                                           std::uint32_t addition, std::uint32_t index,
                                           const ParameterList &subParameters, Parameter *parent,
                                           bool visible, bool readOnly, bool arrayElement,
                                           std::uint8_t readLevel, std::uint8_t writeLevel, std::uint16_t id)
{
    // Marked first, so the index is already stale if one of the checks below throws.
    structureChanged();
    assignBit(m_flags, FLAG_READ_ONLY, readOnly);
    assignBit(m_flags, FLAG_VISIBLE, visible);
    if (arrayElement)
        m_flags.Set(FLAG_ARRAY_ELEMENT);
    m_flags.Reset(FLAG_DIFFERS_FROM_DEVICE);
    m_flags.Reset(FLAG_CHANGED_IN_TEMPORARY);

    m_type = type;
    if (!isParameterType(type))
        throw EX_ParameterNotCreated("given type is not a parameter-type");
    m_name = normalisedName(name);
    m_address = address;
    m_addition = addition;
    m_index = index;
    // What the addition means depends on the type: a length for STRING, a bit number for BIT, a
    // mask for BITFIELD, an item count for the types in hasItemList().
    if (!isValidAddition(type, addition))
        throw EX_ParameterNotCreated("addition is not valid");
    m_parent = parent;

    if (hasItemList(type)) {
        if (subParameters.size() != addition)
            throw EX_ParameterNotCreated("addition and param-list size are not equal");
        // Copied into a list of its own first: the template may be this
        // parameter's own list.
        ParameterList copies;
        copies.reserve(subParameters.size());
        for (const auto &item : subParameters) {
            // Copying an item runs init() for it in turn. The copy still has the parent of its
            // source until the next line corrects that.
            auto copy = std::make_unique<Parameter>(*item);
            copy->m_parent = this;
            if (m_layoutIndex)
                copy->attachTo(m_layoutIndex);
            copies.push_back(std::move(copy));
        }
        m_subParameters = std::move(copies);
    }

    m_readLevel = readLevel;
    m_writeLevel = writeLevel;
    m_id = id;
}

void SkarnCfgConfigLayout::Parameter::setName(const std::string &name)
{
    m_name = normalisedName(name);
    structureChanged();
}

// Takes ownership and ignores null. m_addition is not raised here, and it limits how many members
// shiftAddress() moves.
void SkarnCfgConfigLayout::Parameter::addSubParameter(std::unique_ptr<Parameter> parameter)
{
    if (!parameter)
        return;
    if (m_layoutIndex)
        parameter->attachTo(m_layoutIndex);
    m_subParameters.push_back(std::move(parameter));
    structureChanged();
}

// A structure keeps its own address and passes the offset to its members, at most m_addition of
// them. Any other type is moved itself and its items are left alone: offset 16 turns a WORD at 4
// into one at 20.
void SkarnCfgConfigLayout::Parameter::shiftAddress(Parameter &parameter, std::uint32_t offset)
{
    if (parameter.m_type != STRUCTURE) {
        parameter.setValueField(parameter.m_address, parameter.m_address + offset);
        return;
    }
    const std::size_t members = std::min<std::size_t>(parameter.m_addition, parameter.m_subParameters.size());
    for (std::size_t i = 0; i < members; ++i)
        shiftAddress(*parameter.m_subParameters[i], offset);
}

std::uint32_t SkarnCfgConfigLayout::Parameter::GetTypeCode(const std::string &typeName)
{
    const std::string name = normalisedName(typeName);
    for (std::uint32_t code = 0; code < kTypeNames.size(); ++code)
        if (name == kTypeNames[code])
            return code;
    return NO_TYPE;
}

// Writes NO_TYPE back into the argument when the code is out of range, so the caller can see that
// it was unknown; 13 is the first such code.
std::string SkarnCfgConfigLayout::Parameter::GetTypeName(std::uint32_t &typeCode)
{
    if (typeCode < 1 || typeCode >= kTypeNames.size())
        typeCode = NO_TYPE;
    return kTypeNames[typeCode];
}

std::string SkarnCfgConfigLayout::Parameter::GetTypeName() const
{
    std::uint32_t code = m_type;
    return GetTypeName(code);
}

std::string SkarnCfgConfigLayout::Parameter::GetDisplayText() const
{
    try {
        std::string text = getLangText("CONFIGURATION", getParameterPath(this));
        // The lookup answers an empty text when it failed inside.
        if (text.empty())
            return m_name;
        // Array elements without a parent get a number counted from one, so index 0 is shown as 1.
        // The sum is made in 64 bits, so the largest 32-bit index does not wrap to 0.
        if (IsArrayElement() && m_parent == nullptr)
            text += " " + std::to_string(static_cast<std::uint64_t>(m_index) + 1);
        return text;
    } catch (...) {
        return m_name;
    }
}

void SkarnCfgConfigLayout::Parameter::SetIndex(std::uint32_t index)
{
    m_index = index;
    structureChanged();
}

void SkarnCfgConfigLayout::Parameter::SetVisible(bool visible)
{
    assignBit(m_flags, FLAG_VISIBLE, visible);
}

void SkarnCfgConfigLayout::Parameter::SetReadOnly(bool readOnly)
{
    assignBit(m_flags, FLAG_READ_ONLY, readOnly);
}

// Unlike the visible and read-only flags, this one makes the index stale.
void SkarnCfgConfigLayout::Parameter::SetArrayElement(bool arrayElement)
{
    assignBit(m_flags, FLAG_ARRAY_ELEMENT, arrayElement);
    structureChanged();
}

void SkarnCfgConfigLayout::Parameter::SetText(TLanguageID language, TLanguageInfo kind,
                                              const std::string &text)
{
    m_texts[language][kind] = text;
}
