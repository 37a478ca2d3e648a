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
    KelBitField(const KelBitField &) = default;
    // An assignment changes the bits like setValue, and is told as such.
    KelBitField &operator=(const KelBitField &other)
    {
        if (this != &other)
            setValue(other.m_value);
        return *this;
    }
    ~KelBitField() override = default;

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
        const T cleared = static_cast<T>(m_value & (T(1) << bitNr));
        m_value = static_cast<T>(m_value & ~cleared);
        if (cleared)
            bitsCleared(cleared);
    }
    void CheckBitNr(std::uint32_t bitNr) const
    {
        if (bitNr >= GetBitCount())
            throw KelBitFieldExceptions::EX_InvalidBitNr(bitNr);
    }
    static constexpr std::uint32_t GetBitCount() { return 8 * sizeof(T); }

    T value() const { return m_value; }
    void setValue(T value)
    {
        const T cleared = static_cast<T>(m_value & ~value);
        m_value = value;
        if (cleared)
            bitsCleared(cleared);
    }

    // The bits as "0"/"1", most significant first. The text has always covered
    // seven bits per byte (7 of a byte, 14 of a word); stored texts rely on it.
    std::string getInfo() const override
    {
        std::string text;
        for (int bit = static_cast<int>(7 * sizeof(T)) - 1; bit >= 0; --bit)
            text += ((m_value >> bit) & 1u) ? '1' : '0';
        return text;
    }

protected:
    // Told after bits went from 1 to 0, whichever way: for an owner that keeps
    // a summary of set bits elsewhere.
    virtual void bitsCleared(T /*bits*/) {}

private:
    T m_value;
};
