#pragma once

#include "PtkQuilbyBase.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class ComSerialItf;
class PtkInterface;
class PtkMessage;

// The framed device protocol: prefix, address text, payload, block check
// character (BCC), suffix. Sends PtkMsgQuilbyFrame texts and delivers every
// valid received frame as a PtkMsgQuilbyFrame to the protocol interface.
// Every frame sent and received is posted as a traffic notification.
class PtkQuilbyFrame : public PtkQuilbyBase {
public:
    // The longest payload a frame may carry (as the telnet line limit).
    static constexpr std::size_t maxFrameLength = 64 * 1024;

    // The framing settings; the text form is kept in project files.
    class FramingParameter {
    public:
        // Prefix STX, suffix CR LF, no BCC, no address.
        FramingParameter();
        // Stores every part unchecked, as the text form does.
        FramingParameter(std::string prefix, std::string suffix, std::uint8_t bccMode, std::uint8_t bccByte,
                         std::uint8_t addressMode, std::uint8_t addressFormat, std::uint8_t address);

        const std::string &getPrefix() const { return m_prefix; }
        const std::string &getSuffix() const { return m_suffix; }
        std::uint8_t getBccMode() const { return m_bccMode; }
        std::uint8_t getBccByte() const { return m_bccByte; }
        std::uint8_t getAddressMode() const { return m_addressMode; }
        std::uint8_t getAddressFormat() const { return m_addressFormat; }
        std::uint8_t getAddress() const { return m_address; }

        // Bytes of 0x80 and above never match on receiving.
        void setPrefix(const std::string &bytes) { m_prefix = bytes; }
        void setSuffix(const std::string &bytes) { m_suffix = bytes; }
        // 0 none, 1 digits or one byte, 2 "S" and a digit; others store 0.
        void setAddressMode(int mode);
        // For address mode 1: 1 two decimal digits, 2 one raw byte; others store 0.
        void setAddressFormat(int format);
        // By the address mode set before: mode 0 stores 0; mode 1 keeps
        // 0..31 and 99 and stores 31 for others; mode 9 keeps 0..9, else 9;
        // other modes keep the address unchanged.
        void setAddress(int address);

        // "{ 01 02 02 0d 0a 00000000 00000000 00000000 00000000 00000000 } ":
        // false when the stream failed. The stream is left in decimal mode.
        bool writeTo(std::ostream &out) const;
        // Reads the text form, without range checks (zero prefix and suffix
        // bytes are dropped); false when the stream failed, and what was read
        // until then stays.
        bool readFrom(std::istream &in);

        // XOR of the bytes, 7 bits, mapped by the BCC mode: 0 gives 0,
        // 1 into 48..111, 2 lifts values below 32 by 32, 3 as 2 and 127 to 32.
        static std::uint8_t computeBcc(const FramingParameter &framing, const std::string &bytes);

    private:
        std::string m_prefix;
        std::string m_suffix;
        std::uint8_t m_bccMode = 0;
        std::uint8_t m_bccByte = 0;
        std::uint8_t m_addressMode = 0;
        std::uint8_t m_addressFormat = 0;
        std::uint8_t m_address = 0;
    };

    // Binds to the serial interface (ComSerialItf::EX_ProtocolIsSet when it
    // has a protocol) and sets its character delay to 0.
    PtkQuilbyFrame(ComSerialItf *serial, const FramingParameter &framing, PtkInterface *protocolInterface);
    ~PtkQuilbyFrame() override;

    // Each received byte in order; complete valid frames go to
    // PtkInterface::putMessage. A frame that grows past maxFrameLength bytes
    // is no device frame: it is reported at once as a failed frame with what
    // was kept, the rest of it is skipped up to its suffix and the next frame
    // is read normally. An exception resets the receiver and passes on.
    void receive(const std::vector<std::uint8_t> &bytes) override;
    // Frames the text of a PtkMsgQuilbyBase and writes it under "send-lock":
    // 0 when it went out, 1 when it did not (no text message, write failed
    // or short, frame too big for one write).
    int send(const PtkMessage &message) override;
    void reportError(const KelBase::Error &error) override;
    void onConnect() override {}
    void resetReceiver() override;

    const FramingParameter &getFramingParameter() const { return m_framing; }

    // The address text of the framing: "05" (mode 1, format 1), the address
    // byte (mode 1, format 2), "S" and 48 + address (mode 2), else empty.
    static std::string addressText(const FramingParameter &framing);
    // Prefix, address text, payload, the check byte of address text and
    // payload when not 0, suffix.
    static std::string buildFrame(const FramingParameter &framing, const std::string &payload);
    // Checks and strips the check byte and the address of a received payload
    // and posts the received-traffic notification; true when valid. An
    // invalid text stays as it was received, as far as it was not stripped.
    static bool unframe(const FramingParameter &framing, std::string &text);

    // The pause after each frame sent, which paces commands (1 ms).
    // Process-wide.
    static void setSendPause(std::chrono::microseconds pause);

private:
    FramingParameter m_framing;
    std::size_t m_prefixMatched = 0;
    std::size_t m_suffixMatched = 0;
    std::string m_payload;
    bool m_overlong = false; // skipping the rest of a frame that grew too long
};
