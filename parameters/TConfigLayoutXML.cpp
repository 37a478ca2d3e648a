/*
 * Builds a parameter tree from an XML document through callbacks registered per element name. A
 * PARAMETER start creates a node and records it under its element depth; elements inside it find
 * that node by subtracting one or two from their own depth, then fill in type, limits, address,
 * levels and texts. A folder's member list redirects new nodes to the folder until the list ends.
 * The handlers act as elements arrive, so DataType has to precede both the member list, which
 * tests for STRUCTURE, and the selection items, which replace the type. The file overload unpacks
 * the container and passes its payload to the stream overload.
 */
#include "TConfigLayoutXML.h"

#include "KelSaveBasicIStream.h"
#include "TXMLNotificationManager.h"

#include <cctype>
#include <fstream>

namespace {

using Layout = SkarnCfgConfigLayout;

// Decimal as the layouts write numbers: leading blanks and a sign allowed,
// read up to the first character that cannot continue the number, 0 when the
// text does not begin with one. Kept modulo 2^32, so "-128" is 0xFFFFFF80.
std::uint32_t decimalNumber(const std::string &text, std::size_t from = 0)
{
    std::size_t i = from;
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::uint32_t value = 0;
    // Unsigned arithmetic lets a number that is too long wrap with a defined result, so
    // "4294967297" gives 1. Only decimal digits count: "0x10" stops at the x and gives 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    return negative ? 0u - value : value;
}

// Null means the attribute is absent, which the handlers treat differently from an empty value.
// The pointer refers into the map and is valid only as long as the map's entry.
const std::string *attribute(const TXMLNotificationInfoBase::Attributes &attributes, const char *name)
{
    const auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

// Minimum and maximum from a ValidationString value "[v1]<min>...<max>;".
void validationStringLimits(const std::string &value, std::uint32_t &minimum, std::uint32_t &maximum)
{
    minimum = 0;
    maximum = 0;
    // Without the tag, or with nothing after it, both limits stay 0.
    const auto tag = value.find("[v1]");
    if (tag == std::string::npos || tag + 4 >= value.size())
        return;
    const std::string part = value.substr(tag + 4);
    minimum = decimalNumber(part);
    const auto lastSemicolon = part.rfind(';');
    const std::size_t end = lastSemicolon == std::string::npos ? part.size() : lastSemicolon;
    // Looks for the blank or semicolon before the last number. For "[v1]0;100;" the part is
    // "0;100;", end is 5, the separator is at 1 and the maximum is read from index 2 as 100. The
    // test for end == 0 keeps end - 1 from wrapping round to a search of the whole text.
    const auto separator = end == 0 ? std::string::npos : part.find_last_of(" ;", end - 1);
    if (separator != std::string::npos) {
        // A negative maximum works too, since the sign follows the separator: "-10;-5;" gives
        // 0xFFFFFFF6 and 0xFFFFFFFB.
        maximum = decimalNumber(part, separator + 1);
    } else if (lastSemicolon != std::string::npos && lastSemicolon + 1 < part.size()) {
        // "<min>;<max>" without the closing ";": the number after it.
        maximum = decimalNumber(part, lastSemicolon + 1);
    } else {
        // A single number: it bounds the value on both sides.
        maximum = minimum;
    }
}

struct DataTypeValue {
    const char *value;
    std::uint32_t type;
    bool isSigned;
};
// Signedness is kept apart from the type, so DT_UINT8 and DT_SINT8 both map to BYTE and differ
// only in isSigned. The match is exact and case-sensitive.
constexpr DataTypeValue kDataTypes[] = {
    {"DT_FOLDER", Layout::STRUCTURE, false},    {"DT_UINT8", Layout::BYTE, false},
    {"DT_SINT8", Layout::BYTE, true},           {"DT_UINT16", Layout::WORD, false},
    {"DT_SINT16", Layout::WORD, true},          {"DT_UINT32", Layout::DWORD, false},
    {"DT_SINT32", Layout::DWORD, true},         {"DT_STRING", Layout::STRING, false},
    {"DT_CHARACTER", Layout::CHARACTER, false},
};

// Turns a level name into its number; the prefix lets read and write levels share the code, so
// "SRLT_Service" with prefix "SRLT_" gives 1. An unknown name gives 0, the same as Customer.
std::uint8_t level(const std::string &value, const char *prefix)
{
    const std::string p(prefix);
    if (value == p + "Customer")
        return 0;
    if (value == p + "Service")
        return 1;
    if (value == p + "Developer")
        return 2;
    return 0;
}

// Builds the attribute set handed to a registration: the names are the keys, and the values stay
// empty.
TXMLNotificationInfoBase::Attributes filter(std::initializer_list<const char *> names)
{
    TXMLNotificationInfoBase::Attributes keys;
    for (const char *name : names)
        keys.emplace(name, std::string());
    return keys;
}

} // namespace

TConfigLayoutXML::TConfigLayoutXML() = default;
TConfigLayoutXML::~TConfigLayoutXML() = default;

namespace {
// Returns the entry for a depth and grows the table with null entries as needed. The depth must
// not be negative, because the cast would make it a huge index. The reference is valid only until
// the next growth, so it is assigned at once and not kept.
TConfigLayoutXML::Parameter *&slot(std::vector<TConfigLayoutXML::Parameter *> &byDepth, std::int32_t depth)
{
    const auto at = static_cast<std::size_t>(depth);
    if (at >= byDepth.size())
        byDepth.resize(at + 1, nullptr);
    return byDepth[at];
}

// Gives null for a depth outside the table, so handlers can subtract from a shallow element's
// depth without a check of their own.
TConfigLayoutXML::Parameter *at(const std::vector<TConfigLayoutXML::Parameter *> &byDepth, std::int32_t depth)
{
    return depth < 0 || static_cast<std::size_t>(depth) >= byDepth.size()
               ? nullptr
               : byDepth[static_cast<std::size_t>(depth)];
}
} // namespace

TConfigLayoutXML::Parameter *TConfigLayoutXML::openAt(std::int32_t depth) const
{
    return at(m_openByDepth, depth);
}

// Creates the node and gives it exactly one owner: the folder whose member list is open, else the
// root when there is none yet, else the strays. The raw pointer stays valid after the move,
// because only ownership changes hands and the object stays where it is.
void TConfigLayoutXML::newParameter(std::int32_t depth)
{
    auto parameter = std::make_unique<Parameter>();
    Parameter *raw = parameter.get();
    parameter->SetParent(m_parentForNew);
    parameter->SetVisible(true);
    if (m_parentForNew != nullptr)
        m_parentForNew->addSubParameter(std::move(parameter));
    else if (!m_root)
        m_root = std::move(parameter);
    else
        m_strays.push_back(std::move(parameter));
    // This stays set after the element closes; special() and nextLevel() rely on it as the
    // parameter started last.
    m_current = raw;
    slot(m_openByDepth, depth) = raw;
}

// Empties the entry so that later elements at matching depths cannot change a parameter that is
// already closed. The node itself lives on in the tree.
void TConfigLayoutXML::closeParameter(std::int32_t depth)
{
    if (depth >= 0 && static_cast<std::size_t>(depth) < m_openByDepth.size())
        m_openByDepth[static_cast<std::size_t>(depth)] = nullptr;
}

void TConfigLayoutXML::nameStart()
{
    m_nameText.clear();
}

void TConfigLayoutXML::nameText(std::int32_t depth, const std::string &text)
{
    // Expat may split one element's text, for example at a block boundary.
    m_nameText += text;
    // Name lies two levels below its PARAMETER. The name is set again with each piece, so "Mo"
    // followed by "de" sets "Mo" and then "Mode", and the last call leaves the full text.
    if (Parameter *p = openAt(depth - 2))
        p->setName(m_nameText);
}

// A missing Value leaves the type as it is, while an unlisted one sets NO_TYPE. The signed flag is
// only ever switched on here.
void TConfigLayoutXML::dataType(std::int32_t depth, const Attributes &attributes)
{
    Parameter *p = openAt(depth - 1);
    const std::string *value = attribute(attributes, "Value");
    if (p == nullptr || value == nullptr)
        return;
    for (const auto &entry : kDataTypes) {
        if (*value == entry.value) {
            p->SetType(entry.type);
            if (entry.isSigned)
                p->SetSigned(true);
            return;
        }
    }
    p->SetType(Layout::NO_TYPE);
}

// Serves all the validation elements and picks the source of the limits by element name. An
// element without attributes changes nothing; otherwise all three properties are written, with 0
// or an empty text for what is missing.
void TConfigLayoutXML::limits(std::int32_t depth, const std::string &element, const Attributes &attributes)
{
    Parameter *p = openAt(depth - 2);
    if (p == nullptr || attributes.empty())
        return;
    // The prefix test has to come first: ValidationStringNStr also ends in "Str" and would
    // otherwise be read as a numeric range. For strings the maximum is the length and the minimum
    // stays 0.
    const bool isString = element.rfind("ValidationStringN", 0) == 0;
    const bool fromValidationString = !isString && element.size() > 3 && element.ends_with("Str");
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    std::string standard;
    if (const std::string *v = attribute(attributes, "Standard"))
        standard = *v;
    if (isString) {
        if (const std::string *v = attribute(attributes, "Length"))
            maximum = decimalNumber(*v);
    } else if (fromValidationString) {
        if (const std::string *v = attribute(attributes, "ValidationString"))
            validationStringLimits(*v, minimum, maximum);
    } else {
        if (const std::string *v = attribute(attributes, "Min"))
            minimum = decimalNumber(*v);
        if (const std::string *v = attribute(attributes, "Max"))
            maximum = decimalNumber(*v);
    }
    p->SetMinimum(minimum);
    p->SetMaximum(maximum);
    p->SetStandardValue(standard);
}

// Each attribute is applied on its own, so an absent one leaves the parameter's value alone.
// BitPosition is stored as the addition.
void TConfigLayoutXML::traverse(std::int32_t depth, const Attributes &attributes)
{
    Parameter *p = openAt(depth - 2);
    if (p == nullptr)
        return;
    if (const std::string *v = attribute(attributes, "Address"))
        p->SetAddress(decimalNumber(*v));
    if (const std::string *v = attribute(attributes, "BitMask"))
        p->SetBitMask(decimalNumber(*v));
    if (const std::string *v = attribute(attributes, "BitPosition"))
        p->SetAddition(decimalNumber(*v));
}

void TConfigLayoutXML::presentation(std::int32_t depth, const Attributes &attributes)
{
    Parameter *p = openAt(depth - 1);
    if (p == nullptr)
        return;
    // The presence of Printable alone sets the level; its value is not looked at.
    if (attribute(attributes, "Printable") != nullptr)
        p->SetPrintLevel(0);
    // One colour name has its own value and any other gives 0; without the attribute the colour
    // stays unchanged.
    if (const std::string *v = attribute(attributes, "Color"))
        p->SetColour(*v == "TCT_Profibus" ? 0xEEE095u : 0u);
}

void TConfigLayoutXML::security(std::int32_t depth, const Attributes &attributes)
{
    Parameter *p = openAt(depth - 1);
    if (p == nullptr)
        return;
    if (const std::string *v = attribute(attributes, "ReadLevel"))
        p->SetReadLevel(level(*v, "SRLT_"));
    if (const std::string *v = attribute(attributes, "WriteLevel"))
        p->SetWriteLevel(level(*v, "SWLT_"));
}

// Collects texts until the enclosing Language element ends. Its start drops everything gathered
// before, and each language element inside fills its own entry: 0 for DE, 1 for UK and 2 for the
// remaining one, FR.
void TConfigLayoutXML::language(const std::string &element, const Attributes &attributes)
{
    if (element == "Language") {
        m_languageTexts.clear();
        return;
    }
    const TLanguageID id = element == "LanguageDE" ? 0 : element == "LanguageUK" ? 1 : 2;
    auto &texts = m_languageTexts[id];
    const auto setText = [&](TLanguageInfo kind, const char *name) {
        const std::string *v = attribute(attributes, name);
        // A missing attribute is stored as an empty text, so each language entry has all three
        // kinds.
        texts[kind] = v ? *v : std::string();
    };
    texts.clear();
    setText(0, "Name");
    setText(1, "DescriptionShort");
    setText(2, "DescriptionLong");
}

void TConfigLayoutXML::languageEnd(std::int32_t depth, const std::string &element)
{
    // Only the outer element hands the texts over. While an item is pending they belong to a
    // selection item and are dropped, so they do not replace the parameter's own texts.
    if (element != "Language" || m_itemPending)
        return;
    // The next Language element starts afresh, so the texts can move.
    if (Parameter *p = openAt(depth - 1))
        p->SetTexts(std::move(m_languageTexts));
    m_languageTexts.clear();
}

// Adds a selection item as a sub-parameter of the parameter started last, and turns that parameter
// into a BYTE_SELECTION. Because m_current is used instead of the depth table, the items must come
// before any nested PARAMETER. The item's Value becomes its addition.
void TConfigLayoutXML::special(const std::string &element, const Attributes &attributes)
{
    if (element != "SpecialElementItemUInt8")
        return;
    auto item = std::make_unique<Parameter>();
    if (const std::string *v = attribute(attributes, "Name"))
        item->setName(*v);
    item->SetType(Layout::SELECTION_ITEM);
    if (const std::string *v = attribute(attributes, "Value"))
        item->SetAddition(decimalNumber(*v));
    if (m_current == nullptr) {
        m_itemPending = false;
        return;
    }
    m_current->SetType(Layout::BYTE_SELECTION);
    m_current->addSubParameter(std::move(item));
    // Stays set past the end of the item itself; only the end of the enclosing SpecialElement
    // clears it.
    m_itemPending = true;
}

void TConfigLayoutXML::specialEnd(const std::string &element)
{
    if (element == "SpecialElement")
        m_itemPending = false;
}

// Makes the folder the parent for new parameters and saves the previous parent under this
// element's depth, so nested lists do not overwrite each other. With lists at depths 4 and 6,
// entry 6 holds the outer folder and entry 4 the parent before it.
void TConfigLayoutXML::nextLevel(std::int32_t depth)
{
    if (m_current == nullptr || m_current->GetType() != Layout::STRUCTURE)
        return;
    if (depth < 0)
        return;
    slot(m_savedParents, depth) = m_parentForNew;
    m_parentForNew = m_current;
}

// Looks the folder up by depth, because m_current by now points to the last parameter started
// inside the list. The type test mirrors the one in nextLevel(), so a parent is restored only
// where one was saved.
void TConfigLayoutXML::nextLevelEnd(std::int32_t depth)
{
    Parameter *folder = openAt(depth - 1);
    if (folder == nullptr || folder->GetType() != Layout::STRUCTURE)
        return;
    m_parentForNew = at(m_savedParents, depth);
}

bool TConfigLayoutXML::read(const std::string &fileName)
{
    try {
        // Binary mode keeps the container's bytes free of line-end translation.
        std::ifstream file(fileName, std::ios::in | std::ios::binary);
        if (!file.is_open())
            return false;
        KelSaveIStream document(file, true, true);
        if (document.fail())
            return false;
        return read(document);
    } catch (...) {
        // A damaged container: the loader tries the text form, which reports it.
        return false;
    }
}

bool TConfigLayoutXML::read(std::istream &document)
{
    try {
        using Info = TXMLNotificationInfoBase;
        // The registrations are not tied to a depth; the handlers get the actual depth and check
        // through openAt() whether a parameter encloses the element.
        constexpr std::int32_t any = Info::ANY_DEPTH;
        // The name is the key under which the entry is registered and later removed, while the
        // element is the tag in the document. The two can differ, even in spelling as with
        // NextLowLevelParameter and NextLowLewelParameter, so neither can stand in for the other.
        struct Registration {
            const char *name;
            const char *element;
            Info::Attributes required;
            Info::StartCallback onStart;
            Info::EndCallback onEnd;
            Info::CharacterDataCallback onText;
        };
        auto onLimits = [this](std::int32_t d, const std::string &e, const Attributes &a) {
            limits(d, e, a);
        };
        auto onLanguage = [this](std::int32_t, const std::string &e, const Attributes &a) { language(e, a); };
        auto onLanguageEnd = [this](std::int32_t d, const std::string &e) { languageEnd(d, e); };
        auto onSpecial = [this](std::int32_t, const std::string &e, const Attributes &a) { special(e, a); };
        auto onSpecialEnd = [this](std::int32_t, const std::string &e) { specialEnd(e); };
        const auto numbers = filter({"Standard", "Min", "Max"});
        const auto validationString = filter({"Standard", "ValidationString"});
        const auto languageTexts = filter({"Name", "DescriptionShort", "DescriptionLong"});
        const Registration registrations[] = {
            {"Parameter",
             "PARAMETER",
             {},
             [this](std::int32_t d, const std::string &, const Attributes &) { newParameter(d); },
             [this](std::int32_t d, const std::string &) { closeParameter(d); },
             nullptr},
            {"ParameterName",
             "Name",
             {},
             [this](std::int32_t, const std::string &, const Attributes &) { nameStart(); },
             nullptr,
             [this](std::int32_t d, const std::string &, const std::string &t) { nameText(d, t); }},
            {"ParameterDataType", "DataType", filter({"Value"}),
             [this](std::int32_t d, const std::string &, const Attributes &a) { dataType(d, a); }, nullptr,
             nullptr},
            {"ParameterValidationUINT8", "ValidationUInt8", numbers, onLimits, nullptr, nullptr},
            {"ParameterValidationSINT8", "ValidationSInt8", numbers, onLimits, nullptr, nullptr},
            {"ParameterValidationUINT8STR", "ValidationUInt8Str", validationString, onLimits, nullptr,
             nullptr},
            {"ParameterValidationSINT8STR", "ValidationSInt8Str", validationString, onLimits, nullptr,
             nullptr},
            {"ParameterValidationUINT16", "ValidationUInt16", numbers, onLimits, nullptr, nullptr},
            {"ParameterValidationSINT16", "ValidationSInt16", numbers, onLimits, nullptr, nullptr},
            {"ParameterValidationUINT16STR", "ValidationUInt16Str", validationString, onLimits, nullptr,
             nullptr},
            {"ParameterValidationSINT16STR", "ValidationSInt16Str", validationString, onLimits, nullptr,
             nullptr},
            {"ParameterValidationUINT32", "ValidationUInt32", numbers, onLimits, nullptr, nullptr},
            {"ParameterValidationSINT32", "ValidationSInt32", numbers, onLimits, nullptr, nullptr},
            {"ParameterValidationUINT32STR", "ValidationUInt32Str", validationString, onLimits, nullptr,
             nullptr},
            {"ParameterValidationSINT32STR", "ValidationSInt32Str", validationString, onLimits, nullptr,
             nullptr},
            {"ParameterValidationSTRN", "ValidationStringN", filter({"Standard", "Length", "Min", "Max"}),
             onLimits, nullptr, nullptr},
            {"ParameterValidationSTRNSTR", "ValidationStringNStr",
             filter({"Standard", "Length", "ValidationString"}), onLimits, nullptr, nullptr},
            {"ParameterTraversePTPR", "TraversePTPR", filter({"Address", "BitMask", "BitPosition"}),
             [this](std::int32_t d, const std::string &, const Attributes &a) { traverse(d, a); }, nullptr,
             nullptr},
            {"ParameterPresentation", "Presentation", filter({"Printable", "Color"}),
             [this](std::int32_t d, const std::string &, const Attributes &a) { presentation(d, a); },
             nullptr, nullptr},
            {"ParameterSecurity", "Security", filter({"ReadLevel", "WriteLevel"}),
             [this](std::int32_t d, const std::string &, const Attributes &a) { security(d, a); }, nullptr,
             nullptr},
            {"ParameterLanguage", "Language", {}, onLanguage, onLanguageEnd, nullptr},
            {"ParameterLanguageDE", "LanguageDE", languageTexts, onLanguage, onLanguageEnd, nullptr},
            {"ParameterLanguageUK", "LanguageUK", languageTexts, onLanguage, onLanguageEnd, nullptr},
            {"ParameterLanguageFR", "LanguageFR", languageTexts, onLanguage, onLanguageEnd, nullptr},
            {"ParameterSpecialElement", "SpecialElement", {}, onSpecial, onSpecialEnd, nullptr},
            {"ParameterSpecialElementItemUInt8", "SpecialElementItemUInt8", filter({"Name", "Value"}),
             onSpecial, onSpecialEnd, nullptr},
            {"NextLowLevelParameter",
             "NextLowLewelParameter",
             {},
             [this](std::int32_t d, const std::string &, const Attributes &) { nextLevel(d); },
             [this](std::int32_t d, const std::string &) { nextLevelEnd(d); },
             nullptr},
        };

        TXMLNotificationManager manager;
        for (const auto &r : registrations)
            manager.registerInfo(r.name, std::make_unique<Info>(any, r.element, r.required, r.onStart,
                                                                r.onEnd, nullptr, r.onText));
        // An error is recorded but does not discard the tree.
        if (!manager.parse(document)) {
            m_parseError = manager.errorText();
            m_parseErrorLine = manager.errorLine();
        }
        for (const auto &r : registrations)
            manager.unregisterInfo(r.name);
        // The result depends on the root alone: a root built before a parse error still gives
        // true, so a caller that needs a complete document must look at parseError() as well.
        return m_root != nullptr;
    } catch (...) {
        return false;
    }
}
