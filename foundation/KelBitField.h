#pragma once

#include "EX_Base.h"
#include "KelBase.h"

#include <cstdint>
#include <string>
#include <type_traits>

struct KelBitFieldExceptions {
    class EX_InvalidBitNr : public EX_Base {
    public:
        explicit EX_InvalidBitNr(std::uint32_t bitNr)
            : EX_Base("KelBitFieldExceptions::EX_InvalidBitNr"), m_bitNr(bitNr)
        {
            stream() << "the given bit-number " << bitNr << " is invalid";
        }
        std::uint32_t bitNr() const { return m_bitNr; }

    private:
        std::uint32_t m_bitNr;
    };
};

// Flag bits over an unsigned integer; bit n has the weight 2^n.
template <typename T> class KelBitField : public KelBase {
    static_assert(std::is_unsigned_v<T>);

public:
    explicit KelBitField(T value = 0) : m_value(value) {}

    bool IsSet(std::uint32_t bitNr) const
    {
        CheckBitNr(bitNr);
        return (m_value >> bitNr) & 1u;
    }
    void Set(std::uint32_t bitNr)
    {
        CheckBitNr(bitNr);
        m_value = static_cast<T>(m_value | (T(1) << bitNr));
    }
    void Reset(std::uint32_t bitNr)
    {
        CheckBitNr(bitNr);
        m_value = static_cast<T>(m_value & ~(T(1) << bitNr));
    }
    void CheckBitNr(std::uint32_t bitNr) const
    {
        if (bitNr >= GetBitCount())
            throw KelBitFieldExceptions::EX_InvalidBitNr(bitNr);
    }
    static constexpr std::uint32_t GetBitCount() { return 8 * sizeof(T); }

    T value() const { return m_value; }
    void setValue(T value) { m_value = value; }

    // The bits as "0"/"1", most significant first. The text has always covered
    // seven bits per byte (7 of a byte, 14 of a word); stored texts rely on it.
    std::string getInfo() const override
    {
        std::string text;
        for (int bit = static_cast<int>(7 * sizeof(T)) - 1; bit >= 0; --bit)
            text += ((m_value >> bit) & 1u) ? '1' : '0';
        return text;
    }

private:
    T m_value;
};
