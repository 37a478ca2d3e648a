/*
 * Turns the text form of a parameter layout into Parameter trees and hands the results to the
 * layout. The whole stream is read into one string, and a Parser walks it with a single position
 * that moves only forward. run() asks readEntry for one entry after another; readEntry takes the
 * options first, then name, type and numbers, and calls itself for the members of a structure.
 * Arrays of structures go through expandArray, which makes one shifted copy per element. A syntax
 * error throws through fail; entries added before it are not taken back here.
 */
#include "CfgLayoutTextReader.h"

#include "KelAsciiTable.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>

namespace {

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

// Settings an entry starts from; readOptions changes those the text names. Without options an
// entry is visible, writable, at level 0, with the full 32-bit range and all mask bits set.
struct Options {
    bool visible = true;
    bool readOnly = false;
    std::uint8_t readLevel = 0;
    std::uint8_t writeLevel = 0;
    bool notPrintable = false;
    bool eFlag = false;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0xFFFFFFFFu;
    std::uint32_t bitMask = 0xFFFFFFFFu;
    std::uint32_t colour = 0;
    bool isSigned = false;
};

// Decides whether a further number follows the address. It is the length of a string, the count of
// members of a structure or the count of items of a selection. With a type missing here, its
// number would be left to the next readOptions, which skips digits and takes a letter such as C
// for an option.
bool hasAddition(std::uint32_t type)
{
    switch (type) {
    case Layout::STRING:
    case Layout::BIT:
    case Layout::BITFIELD:
    case Layout::STRUCTURE:
    case Layout::WORD_SELECTION:
    case Layout::BYTE_SELECTION:
    case Layout::THREE_BYTE_SELECTION:
        return true;
    default:
        return false;
    }
}

bool isSelection(std::uint32_t type)
{
    return type == Layout::WORD_SELECTION || type == Layout::BYTE_SELECTION ||
           type == Layout::THREE_BYTE_SELECTION;
}

// Bytes of the value of a leaf in the image.
std::uint32_t leafSize(const Parameter &p)
{
    // A string has no fixed size, so its addition, the length in bytes, is used.
    return p.GetType() == Layout::STRING ? p.GetAddition() : Layout::getTypeSize(p.GetType());
}

// The parameter and all below it.
std::uint64_t parameterCount(const Parameter &p)
{
    // Starts at 1 for the parameter itself, so a structure with three plain members gives 4.
    // Selection items are sub-parameters too and are counted.
    std::uint64_t count = 1;
    for (const auto &sub : p.GetSubParameters())
        count += parameterCount(*sub);
    return count;
}

// Parameters one array of structures may expand to.
constexpr std::uint64_t maxArrayParameters = 1u << 20;

class Parser {
public:
    // Takes over the text but keeps layout and source by reference, so both must outlive the
    // parser.
    Parser(std::string text, Layout &layout, const std::string &source)
        : m_text(std::move(text)), m_layout(layout), m_source(source)
    {
    }

    void run()
    {
        for (;;) {
            bool arrayElement = false;
            std::uint32_t arrayCount = 0;
            // A null result means that the text ended between two entries, the one regular way out
            // of the loop.
            auto parameter = readEntry(true, arrayElement, arrayCount);
            if (!parameter)
                return;
            // An array of another type stays a single parameter with its array flag set; no count
            // was read for it.
            if (arrayElement && parameter->GetType() == Layout::STRUCTURE)
                expandArray(*parameter, arrayCount);
            else
                m_layout.addParameter(std::move(parameter));
        }
    }

private:
    [[noreturn]] void fail(const std::string &what) const
    {
        const auto line =
            1 + std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(m_pos), '\n');
        throw Layout::EX_InvalidSkarnCfgFile(m_source + ", line " + std::to_string(line) + ": " + what);
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipSpace()
    {
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // can have for bytes above 0x7F.
        while (!atEnd() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    // Read as far as digits of the base go, after optional white space.
    std::uint32_t number(int base, std::uint32_t limit, const char *what)
    {
        // For base 10 the digit values 10 to 15 become -1, so "12A" reads as 12 and the A stays
        // unread.
        const auto digit = [base](char c) {
            const int d = hexDigitValue(c);
            return d < base ? d : -1;
        };
        skipSpace();
        if (atEnd() || digit(m_text[m_pos]) < 0)
            fail(std::string(atEnd()      ? "the file ends where "
                             : base == 16 ? "no hexadecimal number for "
                                          : "no decimal number for ") +
                 what + (atEnd() ? " belongs" : ""));
        std::uint64_t value = 0;
        for (int d; !atEnd() && (d = digit(m_text[m_pos])) >= 0; ++m_pos) {
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
            // Checked after each digit, so the 64-bit value cannot wrap however many digits
            // follow. With the limit 0xFFFF, "1FFFF" fails at its fifth digit.
            if (value > limit)
                fail(std::string(what) + " is too large");
        }
        return static_cast<std::uint32_t>(value);
    }

    std::uint32_t hex(std::uint32_t limit, const char *what) { return number(16, limit, what); }
    std::uint32_t decimal(std::uint32_t limit, const char *what) { return number(10, limit, what); }

    // The characters up to the next double quote, which is consumed.
    std::string upToQuote(const char *what)
    {
        // There is no escape for a double quote inside a name, and a name may run across line
        // ends.
        const auto quote = m_text.find('"', m_pos);
        if (quote == std::string::npos) {
            // Moved to the end so that fail reports the last line of the text.
            m_pos = m_text.size();
            fail(std::string("the file ends inside ") + what);
        }
        std::string text = m_text.substr(m_pos, quote - m_pos);
        m_pos = quote + 1;
        return text;
    }

    // Whatever stands before c is skipped without a check, line ends included.
    void skipPast(char c, const std::string &what)
    {
        const auto found = m_text.find(c, m_pos);
        if (found == std::string::npos) {
            m_pos = m_text.size();
            fail("the file ends inside " + what);
        }
        m_pos = found + 1;
    }

    // False at the end of the file where a top-level entry could start.
    bool readOptions(Options &o, bool topLevel)
    {
        // Options may come in any order and repeat; of several values for one option the last
        // counts. The loop ends at the quote that opens the name, and characters that are no
        // option are passed over.
        for (;;) {
            skipSpace();
            if (atEnd()) {
                if (topLevel)
                    return false;
                fail("the file ends inside a member");
            }
            const char c = m_text[m_pos++];
            switch (c) {
            case '"':
                return true;
            case '-':
                o.visible = false;
                break;
            case '*':
                o.readOnly = true;
                break;
            case 'R':
            case 'r':
                // Only the low byte is kept. Digits are taken greedily: "R2 C3" sets read level 2
                // and write level 3, while "R2C3" is the one number 0x2C3 and gives read level
                // 0xC3. A blank therefore has to part a hexadecimal number from a following C, D
                // or E option.
                o.readLevel = static_cast<std::uint8_t>(hex(0xFFFF, "the read level") & 0xFF);
                break;
            case 'C':
            case 'c':
                o.writeLevel = static_cast<std::uint8_t>(hex(0xFFFF, "the write level") & 0xFF);
                break;
            case 'P':
            case 'p':
                // Only the value 0 has an effect; "P1" leaves the setting as it is. The number is
                // decimal, unlike the levels, limits and mask.
                if (decimal(0xFFFF, "the print option") == 0)
                    o.notPrintable = true;
                break;
            case 'E':
            case 'e':
                if (decimal(0xFFFF, "the E option") == 0)
                    o.eFlag = true;
                break;
            case '<':
                o.minimum = hex(0xFFFFFFFF, "the minimum");
                break;
            case '>':
                o.maximum = hex(0xFFFFFFFF, "the maximum");
                break;
            case 'M':
            case 'm':
                o.bitMask = hex(0xFFFFFFFF, "the bit mask");
                break;
            case 'D':
            case 'd':
                o.colour = hex(0xFFFFFFFF, "the colour");
                break;
            case 'S':
            case 's':
                o.isSigned = true;
                break;
            default:
                break;
            }
        }
    }

    std::unique_ptr<Parameter> readEntry(bool topLevel, bool &arrayElement, std::uint32_t &arrayCount)
    {
        Options o;
        if (!readOptions(o, topLevel))
            return nullptr;
        // readOptions has consumed the opening quote, so the name starts at the current position.
        const std::string name = upToQuote("a name");
        skipPast('"', "the entry " + name);
        const std::string typeName = upToQuote("a type name");
        std::uint32_t type = Parameter::GetTypeCode(typeName);
        arrayElement = false;
        // An array is written as A in front of the type name, at top level only. The full name is
        // looked up first, so a type whose own name starts with A is not cut short.
        if (topLevel && type == Layout::NO_TYPE) {
            if (typeName.empty() || typeName[0] != 'A' ||
                (type = Parameter::GetTypeCode(typeName.substr(1))) == Layout::NO_TYPE)
                fail("\"" + typeName + "\" is no parameter type");
            arrayElement = true;
        }

        // A structure has no address in the text; its place follows from its leaves.
        const std::uint32_t address = type == Layout::STRUCTURE ? 0 : hex(0xFFFFFFFF, "the address");
        const std::uint32_t addition = hasAddition(type) ? hex(0xFFFFFFFF, "the addition") : 0;
        arrayCount = 0;
        if (topLevel && arrayElement && type == Layout::STRUCTURE) {
            arrayCount = hex(0xFFFFFFFF, "the array count");
            if (arrayCount == 0)
                fail("the array " + name + " has no elements");
        }

        Layout::ParameterList subParameters;
        if (type == Layout::STRUCTURE) {
            if (addition == 0)
                fail("the structure " + name + " has no members");
            skipPast('{', "the structure block");
            // Raised only while the members are read. They carry one level more than the structure
            // itself, which is built after the decrement.
            ++m_nesting;
            // The addition says how many members to read, each a full entry that may be a
            // structure again. memberArray and memberCount just fill the signature: below the top
            // level they come back as false and 0.
            for (std::uint32_t i = 0; i < addition; ++i) {
                bool memberArray = false;
                std::uint32_t memberCount = 0;
                subParameters.push_back(readEntry(false, memberArray, memberCount));
            }
            --m_nesting;
            skipPast('}', "the structure block");
        } else if (isSelection(type)) {
            if (addition == 0)
                fail("the selection " + name + " has no items");
            skipPast('{', "the selection block");
            for (std::uint32_t i = 0; i < addition; ++i) {
                skipPast('"', "the selection block");
                const std::string itemName = upToQuote("an item name");
                const std::uint32_t value = hex(0xFFFF, "the item value");
                auto item = std::make_unique<Parameter>();
                // An item has no place of its own: it takes the address, visibility and levels of
                // its selection and keeps its value, at most 16 bits, as the addition.
                item->init(itemName, Layout::SELECTION_ITEM, address, value, 0, {}, nullptr, o.visible,
                           o.readOnly, false, o.readLevel, o.writeLevel, m_nesting);
                item->SetPrintLevel(1);
                subParameters.push_back(std::move(item));
            }
            skipPast('}', "the selection block");
        }

        auto parameter =
            std::make_unique<Parameter>(name, type, address, addition, 0, subParameters, nullptr, o.visible,
                                        o.readOnly, arrayElement, o.readLevel, o.writeLevel, m_nesting);
        parameter->SetPrintLevel(o.notPrintable ? 1 : 0);
        parameter->SetEFlag(o.eFlag ? 1 : 0);
        parameter->SetMinimum(o.minimum);
        parameter->SetMaximum(o.maximum);
        parameter->SetBitMask(o.bitMask);
        parameter->SetColour(o.colour);
        parameter->SetSigned(o.isSigned);
        return parameter;
    }

    // Elements of an array of structures follow each other in the image;
    // one element spans from its first leaf to the end of its last.
    void expandArray(const Parameter &array, std::uint32_t count)
    {
        // Follows the first members down to a leaf, and then the last members likewise. The order
        // in the text decides which leaves these are, not their addresses.
        const Parameter *first = &array;
        while (first->GetType() == Layout::STRUCTURE && !first->GetSubParameters().empty())
            first = first->GetSubParameters().front().get();
        const std::uint32_t start = first->GetType() == Layout::STRUCTURE ? 0 : first->GetAddress();
        const Parameter *last = &array;
        while (last->GetType() == Layout::STRUCTURE && !last->GetSubParameters().empty())
            last = last->GetSubParameters().back().get();
        const std::uint32_t end = last->GetAddress() + leafSize(*last);
        // With the first leaf at 0x10 and a last leaf of 4 bytes at 0x14, end is 0x18 and size is
        // 8, so the element with index 2 is shifted by 16.
        const std::uint32_t size = end - start;
        // The count comes from the file: elements whose addresses would wrap,
        // or more copies than any image has values for, are refused before
        // the first one is made.
        if (static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(count) * size > 0x100000000ULL)
            fail("the array " + array.GetName() + " does not fit the address space");
        // The limit is 1,048,576 parameters, so a structure with three plain members, 4 parameters
        // in all, may have up to 262,144 elements.
        if (static_cast<std::uint64_t>(count) * parameterCount(array) > maxArrayParameters)
            fail("the array " + array.GetName() + " has too many elements");
        // i * size cannot wrap, because the first check keeps count * size within 32 bits of
        // address space.
        for (std::uint32_t i = 0; i < count; ++i)
            m_layout.addParameter(std::make_unique<Parameter>(array, i, i * size));
    }

    std::string m_text;
    // Index of the next unread character. It never passes m_text.size(), which fail relies on when
    // it counts line ends.
    std::size_t m_pos = 0;
    Layout &m_layout;
    const std::string &m_source;
    std::uint16_t m_nesting = 0;
};

} // namespace

void CfgLayoutTextReader::read(std::istream &payload, SkarnCfgConfigLayout &layout,
                               const std::string &sourceName)
{
    std::string text{std::istreambuf_iterator<char>(payload), std::istreambuf_iterator<char>()};
    Parser(std::move(text), layout, sourceName).run();
}
