#pragma once

#include "EX_Base.h"
#include "KelBase.h"
#include "KelCRC.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

// One data set of a device's parameter memory: the bytes of the device
// addresses start..stop (inclusive), a CRC over them, a valid flag and an
// optional authority level. Base of the configuration-data class of each
// device family, which adds the device dialogue (store, load) and the
// device-type code (getSystemId).
//
// The image is written to and read from text streams as the config-data text
// block ("{ <system id> [<level>] <start> <stop>", then the bytes in lines of
// 25 two-digit hexadecimal numbers, then "}").
class SkarnCfgConfigData : public KelBase {
public:
    class EX_NoDataCreated : public EX_Base {
    public:
        EX_NoDataCreated();
    };
    class EX_DataIsNotValid : public EX_Base {
    public:
        EX_DataIsNotValid();
    };
    class EX_InvalidAdress : public EX_Base {
    public:
        explicit EX_InvalidAdress(std::uint32_t address);
        std::uint32_t address() const { return m_address; }

    private:
        std::uint32_t m_address;
    };
    class EX_InvalidIDRead : public EX_Base {
    public:
        explicit EX_InvalidIDRead(std::uint16_t id);
        std::uint16_t id() const { return m_id; }

    private:
        std::uint16_t m_id;
    };
    class EX_InvalidFile : public EX_Base {
    public:
        EX_InvalidFile();
    };
    class EX_ErrorWhileStoring : public EX_Base {
    public:
        explicit EX_ErrorWhileStoring(const std::string &reason);
    };
    class EX_ErrorWhileLoading : public EX_Base {
    public:
        explicit EX_ErrorWhileLoading(const std::string &reason);
    };

    // Checked byte access to an image it does not own. Each access checks, in
    // this order: bytes exist (EX_NoDataCreated), the address lies in the
    // range (EX_InvalidAdress), the image is valid (EX_DataIsNotValid).
    class Iterator : public KelBase {
    public:
        explicit Iterator(SkarnCfgConfigData &data) : m_data(data) {}
        virtual unsigned char &read(std::uint32_t address);
        virtual unsigned char write(std::uint32_t address, unsigned char byte);
        // The checks and the byte of read without the virtual call, for the
        // callers that know they hold a plain iterator.
        unsigned char &at(std::uint32_t address)
        {
            if (!m_data.m_bytes || !m_data.m_valid || !m_data.isAddressInRange(address))
                refuse(address);
            return m_data.m_bytes[address - m_data.m_start];
        }

    private:
        // Throws what the first failing check of read names.
        [[noreturn]] void refuse(std::uint32_t address) const;

        SkarnCfgConfigData &m_data;
    };

    // size zero bytes at the addresses 0..size-1, not valid. size is also
    // the largest image a text block may announce for this object.
    SkarnCfgConfigData(std::uint32_t size, bool withAuthorityLevel);
    // A copy as assign makes it.
    SkarnCfgConfigData(const SkarnCfgConfigData &other);
    SkarnCfgConfigData &operator=(const SkarnCfgConfigData &) = delete;
    ~SkarnCfgConfigData() override;

    // Frees the bytes: range 0..0, not valid, CRC detached.
    virtual void clear();
    // Not valid; zero-fills the addresses from..to (EX_InvalidAdress for an
    // address outside the range, nothing changed then).
    virtual void clearRange(std::uint32_t from, std::uint32_t to);
    virtual void clearAll();
    virtual int storeAll();
    virtual int loadAll();
    // 0 stored, 1 stored and the device asks for a confirmation.
    virtual int store(std::uint32_t from, std::uint32_t to, bool lastBlock);
    // Negative: the device cannot be read.
    virtual int load(std::uint32_t from, std::uint32_t to);
    // The text block; see the class comment. Failures: EX_NoDataCreated,
    // EX_DataIsNotValid, EX_InvalidFile, EX_ErrorWhileStoring with the step.
    virtual void writeToStream(std::ostream &stream);
    // Reads a text block into the image. Every EX_ErrorWhileLoading and
    // EX_InvalidIDRead leaves the image released; a range larger than this
    // object's image size is refused before anything is allocated.
    virtual void readFromStream(std::istream &stream);
    virtual void assign(const SkarnCfgConfigData &other);
    virtual std::uint16_t getSystemId() const = 0;
    virtual bool hasData() const = 0;
    virtual bool isAddressInRange(std::uint32_t address) const;
    // (Re)allocates start..stop zero-filled (a reversed pair is swapped);
    // not valid afterwards.
    virtual void allocate();
    // CRC-16 over the bytes with start value 0; 0 without bytes.
    virtual std::uint16_t getCrc() const;
    // Whether readFromStream stores the byte of this index.
    virtual bool isByteLoadable(std::uint32_t index) const;

    std::uint32_t getStart() const { return m_start; }
    std::uint32_t getStop() const { return m_stop; }
    std::uint32_t getSize() const { return m_stop - m_start + 1; }
    // The size given at construction.
    std::uint32_t getImageSize() const { return m_imageSize; }
    bool isValid() const { return m_valid; }
    void setValid() { m_valid = true; }
    std::uint32_t getAuthorityLevel() const { return m_authorityLevel; }
    void setAuthorityLevel(std::uint32_t level) { m_authorityLevel = level; }
    bool isWithAuthorityLevel() const { return m_withAuthorityLevel; }

    // An iterator over this image that lives as long as the image: the value
    // accesses by key take it instead of building one (and a serial number)
    // per call. It keeps no state of its own, so callers may share it.
    Iterator &iterator() { return m_iterator; }

    void release();
    // Takes the range, allocates it, copies getSize() bytes from source when
    // given, sets the valid flag and, when given, the CRC's polynomial.
    void setData(std::uint32_t start, std::uint32_t stop, const unsigned char *source, bool valid,
                 const KelCRC *crc);

protected:
    bool hasBytes() const { return m_bytes != nullptr; }

private:
    void copyFrom(const SkarnCfgConfigData &other);
    void readBlock(std::istream &stream);

    std::uint32_t m_start = 0;
    std::uint32_t m_stop = 0;
    std::unique_ptr<unsigned char[]> m_bytes;
    KelCRC m_crc;
    bool m_valid = false;
    std::uint32_t m_authorityLevel = 0;
    bool m_withAuthorityLevel;
    std::uint32_t m_imageSize;
    // Last, so that it is built over a complete object.
    Iterator m_iterator{*this};
};
