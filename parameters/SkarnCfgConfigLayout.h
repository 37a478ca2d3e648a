#pragma once

#include "EX_Base.h"
#include "KelBase.h"
#include "KelBitField.h"
#include "LargeTable.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Language of a parameter text: 0 German, 1 English, 2 French.
using TLanguageID = std::uint8_t;
// Kind of a parameter text: 0 name, 1 short description, 2 long description.
using TLanguageInfo = std::uint8_t;

// The parameter tree of one device type and firmware version. Parameters are
// addressed by dotted keys ("communication.serial_0.baudrate", a top-level
// array element as "port#2"); lookups go through an index, never a scan.
// A layout is filled once (by the file readers, or in code) and then read.
class SkarnCfgConfigLayout : public KelBase {
public:
    enum ParameterType : std::uint32_t {
        NO_TYPE = 0,
        STRING = 1,
        WORD = 2,
        DWORD = 3,
        BIT = 4,
        BYTE = 5,
        BITFIELD = 6,
        STRUCTURE = 7,
        WORD_SELECTION = 8,
        SELECTION_ITEM = 9,
        BYTE_SELECTION = 10,
        CHARACTER = 11,
        THREE_BYTE_SELECTION = 12,
    };

    // Flag bits of a parameter.
    static constexpr std::uint32_t FLAG_DIFFERS_FROM_DEVICE = 0;
    static constexpr std::uint32_t FLAG_CHANGED_IN_TEMPORARY = 1;
    static constexpr std::uint32_t FLAG_VISIBLE = 3;
    static constexpr std::uint32_t FLAG_READ_ONLY = 4;
    static constexpr std::uint32_t FLAG_ARRAY_ELEMENT = 7;

    class EX_NoConfigLayoutCreated : public EX_Base {
    public:
        EX_NoConfigLayoutCreated();
        // cause: the text of the failure that ended the load, for the user.
        explicit EX_NoConfigLayoutCreated(const std::string &cause);
        const std::string &cause() const { return m_cause; }

    private:
        std::string m_cause;
    };
    class EX_InvalidSkarnCfgFile : public EX_Base {
    public:
        EX_InvalidSkarnCfgFile();
        // The detail (which file, where, what) follows the text after a blank.
        explicit EX_InvalidSkarnCfgFile(const std::string &detail);
    };

    class Parameter;
    using ParameterList = std::vector<std::unique_ptr<Parameter>>;

    // What a value access by key needs of a parameter. The index keeps a copy
    // beside each key, so that a lookup does not touch the parameter itself.
    struct ValueFields {
        Parameter *parameter = nullptr;
        std::uint32_t address = 0;
        std::uint32_t addition = 0;
        std::uint32_t bitMask = 0;
        // A type code beyond this width is kept as NO_VALUE_TYPE, which no
        // value access knows either.
        std::uint16_t type = NO_TYPE;
        bool isSigned = false;
        // The manager's flag bits (FLAG_DIFFERS_FROM_DEVICE,
        // FLAG_CHANGED_IN_TEMPORARY) known to be set on the parameter, so that
        // an edit repeated on a set flag does not touch the parameter: the
        // low byte the bits, above it the layout's count of cleared manager
        // bits when they were noted. See knownFlags.
        mutable std::uint64_t flagHint = 0;
    };
    static constexpr std::uint16_t NO_VALUE_TYPE = 0xFFFF;
    static constexpr unsigned char MANAGER_FLAGS =
        (1u << FLAG_DIFFERS_FROM_DEVICE) | (1u << FLAG_CHANGED_IN_TEMPORARY);

private:
    // Shared by a layout and its parameters.
    struct IndexState {
        // The key index no longer matches the parameters.
        std::atomic<bool> stale{true};
        // Counts every clearing of a manager flag bit, so that flag hints
        // noted before it (ValueFields::flagHint) no longer count.
        std::atomic<std::uint64_t> managerBitsCleared{0};
    };

public:
    class Parameter : public KelBase {
    public:
        class EX_ParameterNotCreated : public EX_Base {
        public:
            explicit EX_ParameterNotCreated(const std::string &reason);
        };

        using Texts = std::map<TLanguageID, std::map<TLanguageInfo, std::string>>;

        Parameter() = default;
        // Defaults, then init with these values. subParameters is a template
        // list: its entries are deep-copied, the list stays with the caller.
        Parameter(const std::string &name, std::uint32_t type, std::uint32_t address, std::uint32_t addition,
                  std::uint32_t index, const ParameterList &subParameters, Parameter *parent, bool visible,
                  bool readOnly, bool arrayElement, std::uint8_t readLevel, std::uint8_t writeLevel,
                  std::uint16_t id);
        // Deep copy; keeps the source's parent pointer (the new owner resets it).
        Parameter(const Parameter &source);
        // Deep copy as array element: takes the index, and its addresses are
        // moved by the offset (see shiftAddress).
        Parameter(const Parameter &source, std::uint32_t index, std::uint32_t addressOffset);
        Parameter &operator=(const Parameter &) = delete;
        ~Parameter() override;

        // Fills the parameter and checks it; throws EX_ParameterNotCreated.
        // The last value is the layout's running number (the text reader puts
        // the nesting depth there).
        void init(const std::string &name, std::uint32_t type, std::uint32_t address, std::uint32_t addition,
                  std::uint32_t index, const ParameterList &subParameters, Parameter *parent, bool visible,
                  bool readOnly, bool arrayElement, std::uint8_t readLevel, std::uint8_t writeLevel,
                  std::uint16_t id);

        // Stored trimmed of blanks and tabs and upper-cased.
        void setName(const std::string &name);
        // Appends, nothing else (the caller sets the parent).
        void addSubParameter(std::unique_ptr<Parameter> parameter);
        // Adds the offset to the address; a STRUCTURE keeps its own address
        // and moves its members instead, recursively. Selection items stay.
        static void shiftAddress(Parameter &parameter, std::uint32_t offset);

        // Type name to code (trimmed, upper-cased); unknown names give 0.
        static std::uint32_t GetTypeCode(const std::string &typeName);
        // Code to name; a code outside 1..12 gives "NO_TYPE" and is set to 0.
        static std::string GetTypeName(std::uint32_t &typeCode);
        std::string GetTypeName() const;
        // The language text of panel "CONFIGURATION" under the parameter's
        // path; a top-level array element gets " <index + 1>"; the name when
        // anything fails.
        std::string GetDisplayText() const;

        const std::string &GetName() const { return m_name; }
        std::uint32_t GetType() const { return m_type; }
        std::uint32_t GetAddress() const { return m_address; }
        std::uint32_t GetAddition() const { return m_addition; }
        std::uint32_t GetIndex() const { return m_index; }
        const ParameterList &GetSubParameters() const { return m_subParameters; }
        Parameter *GetParent() const { return m_parent; }
        bool IsVisible() const { return m_flags.IsSet(FLAG_VISIBLE); }
        bool IsReadOnly() const { return m_flags.IsSet(FLAG_READ_ONLY); }
        bool IsArrayElement() const { return m_flags.IsSet(FLAG_ARRAY_ELEMENT); }
        std::uint8_t GetReadLevel() const { return m_readLevel; }
        std::uint8_t GetWriteLevel() const { return m_writeLevel; }
        std::uint16_t GetId() const { return m_id; }
        // The text reader's name for the same field.
        std::uint16_t GetNestingLevel() const { return m_id; }
        // Non-zero: the parameter is not printed (the "print level" of the files).
        std::uint8_t GetPrintLevel() const { return m_printLevel; }
        std::uint8_t GetEFlag() const { return m_eFlag; }
        // The limits are signed 32-bit numbers (for a STRING the length limits).
        std::int32_t GetMinValue() const { return static_cast<std::int32_t>(m_minimum); }
        std::int32_t GetMaxValue() const { return static_cast<std::int32_t>(m_maximum); }
        std::uint32_t GetBitMask() const { return m_bitMask; }
        // Colour value 0x00BBGGRR of the parameter's row; 0 is the default.
        std::uint32_t GetColor() const { return m_colour; }
        bool IsSigned() const { return m_signed; }
        const std::string &GetStandardValue() const { return m_standardValue; }
        const Texts &GetTexts() const { return m_texts; }
        // Bits 0 and 1 belong to the configuration manager.
        KelBitField<unsigned char> &GetFlags() { return m_flags; }
        const KelBitField<unsigned char> &GetFlags() const { return m_flags; }

        // Plain setters for the file readers: one field each, no checks.
        void SetType(std::uint32_t type) { setValueField(m_type, type); }
        void SetAddress(std::uint32_t address) { setValueField(m_address, address); }
        void SetAddition(std::uint32_t addition) { setValueField(m_addition, addition); }
        void SetIndex(std::uint32_t index);
        void SetParent(Parameter *parent) { m_parent = parent; }
        void SetVisible(bool visible);
        void SetReadOnly(bool readOnly);
        void SetArrayElement(bool arrayElement);
        void SetReadLevel(std::uint8_t level) { m_readLevel = level; }
        void SetWriteLevel(std::uint8_t level) { m_writeLevel = level; }
        void SetId(std::uint16_t id) { m_id = id; }
        void SetPrintLevel(std::uint8_t level) { m_printLevel = level; }
        void SetEFlag(std::uint8_t flag) { m_eFlag = flag; }
        void SetMinimum(std::uint32_t minimum) { m_minimum = minimum; }
        void SetMaximum(std::uint32_t maximum) { m_maximum = maximum; }
        void SetBitMask(std::uint32_t mask) { setValueField(m_bitMask, mask); }
        void SetColour(std::uint32_t colour) { m_colour = colour; }
        void SetSigned(bool isSigned) { setValueField(m_signed, isSigned); }
        void SetStandardValue(const std::string &text) { m_standardValue = text; }
        void SetTexts(const Texts &texts) { m_texts = texts; }
        void SetTexts(Texts &&texts) { m_texts = std::move(texts); }
        void SetText(TLanguageID language, TLanguageInfo kind, const std::string &text);

    private:
        friend class SkarnCfgConfigLayout;
        // Changes of names, indices, array flags and sub-parameter lists
        // mark the index of the layout that holds the parameter stale; so do
        // changes of the fields the index keeps a copy of (ValueFields).
        void structureChanged();
        template <typename Field, typename Value> void setValueField(Field &field, Value value)
        {
            field = value;
            structureChanged();
        }
        // Ties the parameter and everything below it to a layout's index.
        void attachTo(const std::shared_ptr<IndexState> &index);

        // The flags tell the layout when a manager bit is cleared through
        // GetFlags(), since the index keeps which of them are set.
        class Flags : public KelBitField<unsigned char> {
        public:
            explicit Flags(Parameter &owner) : m_owner(owner) {}
            Flags(const Flags &) = delete;
            Flags &operator=(const Flags &) = delete;

        protected:
            void bitsCleared(unsigned char bits) override;

        private:
            Parameter &m_owner;
        };

        // What a value access by key reads comes first, in one cache line.
        std::uint32_t m_type = NO_TYPE;
        std::uint32_t m_address = 0;
        std::uint32_t m_addition = 0;
        std::uint32_t m_bitMask = 0xFFFFFFFFu;
        bool m_signed = false;
        std::uint8_t m_readLevel = 0;
        std::uint8_t m_writeLevel = 0;
        std::uint8_t m_printLevel = 0;
        Flags m_flags{*this};
        std::uint8_t m_eFlag = 0;
        std::uint16_t m_id = 0;
        std::uint32_t m_index = 0;
        std::uint32_t m_minimum = 0;
        std::uint32_t m_maximum = 0xFFFFFFFFu;
        std::uint32_t m_colour = 0;
        Parameter *m_parent = nullptr;
        std::string m_name;
        ParameterList m_subParameters;
        Texts m_texts;
        std::string m_standardValue;
        // Of the layout the parameter belongs to; null outside a layout.
        std::shared_ptr<IndexState> m_layoutIndex;
    };

    // Every parameter exactly once, depth first: a parameter, its
    // sub-parameters, then its next sibling; the top level in stored order.
    // The layout must not change while an iterator walks it.
    class SerialIterator : public KelBase {
    public:
        explicit SerialIterator(const SkarnCfgConfigLayout &layout);
        bool hasNext() const;
        // Null once the layout is exhausted.
        Parameter *next();

    private:
        struct Position {
            const ParameterList *list;
            std::size_t index;
        };
        std::vector<Position> m_stack;
    };

    // An empty layout without a file, to be filled with addParameter.
    SkarnCfgConfigLayout();
    // Loads the file (load); any failure clears the layout and throws
    // EX_NoConfigLayoutCreated.
    explicit SkarnCfgConfigLayout(const std::string &fileName);
    SkarnCfgConfigLayout(SkarnCfgConfigLayout &&other) noexcept;
    SkarnCfgConfigLayout(const SkarnCfgConfigLayout &) = delete;
    SkarnCfgConfigLayout &operator=(const SkarnCfgConfigLayout &) = delete;
    ~SkarnCfgConfigLayout() override;

    // Nothing when the name equals the current one (exact comparison); else
    // clear, id counter 0, take the name, load. A failure leaves the layout
    // empty with the new name and throws EX_NoConfigLayoutCreated.
    void reload(const std::string &fileName);
    // Reads the layout file named by fileName() and fills the layout: first as
    // XML, and when that finds no layout, as text. A name that is no absolute
    // path is a data path below the data folder (".\\cfg_data\\..."). The
    // file is read completely before the layout changes, so a failure leaves
    // the layout as it was. Throws EX_InvalidSkarnCfgFile for a file that
    // cannot be read or parsed (also XML that breaks off), std::runtime_error
    // "invalid checksum in stream" for a damaged container, and
    // Parameter::EX_ParameterNotCreated for a parameter that fails its checks.
    void load();

    void clear();
    // Takes a top-level parameter. Refused (false, the parameter is deleted)
    // when it is no array element and a top-level parameter of its name
    // exists. A null parameter gives true.
    bool addParameter(std::unique_ptr<Parameter> parameter);
    // Case-insensitive; null when the key names no parameter.
    Parameter *findParameter(const std::string &key) const;
    // The same lookup, answering the parameter's value fields; null when the
    // key names no parameter. Valid until the layout or a parameter changes.
    const ValueFields *findValueFields(std::string_view key) const;
    // The manager's flag bits that the fields found know to be set on their
    // parameter; a bit not among them may be set or not (ask the parameter).
    // Clearing a manager bit of any parameter, whichever way, forgets all.
    struct KnownFlags {
        unsigned char bits = 0;
        std::uint64_t clearings = 0; // the layout's count when asked
    };
    KnownFlags knownFlags(const ValueFields &fields) const;
    // The parameter of the fields has these manager bits set now, besides
    // those known when `before` was asked; a clearing since then wins.
    void noteFlagsSet(const ValueFields &fields, const KnownFlags &before, unsigned char bits) const;
    // Names from the root joined by "."; the key form writes a top-level
    // array element as name "#" index.
    static std::string getParameterKey(const Parameter *parameter);
    static std::string getParameterPath(const Parameter *parameter);

    const ParameterList &getParameters() const { return m_parameters; }
    const std::string &fileName() const { return m_fileName; }

    // Running number for the file readers, reset to 0 before every load.
    std::uint16_t idCounter() const { return m_idCounter; }
    void setIdCounter(std::uint16_t value) { m_idCounter = value; }
    std::uint16_t nextId() { return m_idCounter++; }

    static bool isParameterType(std::uint32_t code);
    // Bytes of a value of the type in the image (per character for STRING).
    static std::uint32_t getTypeSize(std::uint32_t code);
    static bool isValidAddition(std::uint32_t type, std::uint32_t addition);

private:
    // load(); any failure clears the layout and becomes EX_NoConfigLayoutCreated.
    void loadOrFail();
    // Takes the parameters of a layout built by load().
    void adopt(SkarnCfgConfigLayout &built);
    // Key -> parameter. Keys compare without regard to case, by the same
    // table as the names' upper-casing, and are looked up as they are given,
    // without a copy: open addressing over a table of a power of two whose
    // entries hold the hash, the parameter's value fields and, when it is
    // short, the upper-cased key itself, so that a lookup mostly reads one
    // cache line.
    class KeyIndex {
    public:
        // clearings: the layout's count of cleared manager bits now, which
        // the flag hints taken from the parameters carry.
        void clear(std::uint64_t clearings);
        // The first parameter of a key stays.
        void insert(std::string_view key, Parameter *parameter);
        const ValueFields *find(std::string_view key) const;

    private:
        static constexpr std::size_t kInlineKey = 20;
        struct alignas(64) Entry {
            ValueFields value; // parameter null: a free entry
            std::uint32_t hash = 0;
            std::uint32_t keyLength = 0;
            // A key longer than inlineKey is in m_keys.
            std::uint32_t keyBegin = 0;
            char inlineKey[kInlineKey] = {};
        };
        static_assert(sizeof(Entry) == 64, "an entry is one cache line");
        void grow();
        std::string_view keyOf(const Entry &entry) const
        {
            return {entry.keyLength <= kInlineKey ? entry.inlineKey : m_keys.data() + entry.keyBegin,
                    entry.keyLength};
        }

        std::vector<Entry, platform::LargeTableAllocator<Entry>> m_table;
        std::size_t m_count = 0;
        std::uint64_t m_clearings = 0;
        std::string m_keys;
    };
    using Index = KeyIndex;

    void markIndexStale();
    void rebuildIndex() const;
    static void indexList(const ParameterList &list, const std::string &prefix, Index &index);

    std::string m_fileName;
    ParameterList m_parameters;
    std::uint16_t m_idCounter = 0;
    // Names of the top-level parameters, for the duplicate test of addParameter.
    std::unordered_set<std::string> m_topLevelNames;

    // Key -> parameter, with the same first-match rules as a walk of the tree.
    // Built on the first lookup after a change of this layout's parameters;
    // lookups of a current index take no lock (the layout is filled first,
    // then read, so no change runs beside a lookup).
    mutable std::mutex m_indexMutex;
    mutable Index m_index;
    std::shared_ptr<IndexState> m_indexState = std::make_shared<IndexState>();
};
