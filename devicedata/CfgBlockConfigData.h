#pragma once

#include "CfgFamilyConfigData.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

class PtkInterface;

// The hexadecimal block dialogue over the protocol interface, shared by the
// families that move their image in "PT" (store) and "PR" (read) telegrams.
// A family is one CfgBlockFamily row plus, where it differs further, an
// override of store or load.
//
// Every exchange takes the interface's system lock, switches it to queue
// mode, sends one telegram once, takes replies until one contains the
// expected text (passing on at most messageLimit others, each waited for up
// to the family's wait per message), then delivers what is still queued and
// releases the lock. Nothing is repeated on failure.
struct CfgBlockFamily {
    enum class AfterStore {
        ResetUnchecked,    // reset sent without lock and without waiting
        ResetThenPause,    // reset sent unchecked, then pauseAfterReset
        ResetAwaitRestart, // reset as an exchange awaiting the restart reply
    };
    // Standard parameter file of one device-type code.
    struct StandardFile {
        std::uint16_t code;
        const char *folder;     // below parastd, with its trailing "\"
        const char *familyWord; // expected in the version reply for the base name
        const char *createWord; // expected in the version reply when the file is created
        const char *model;      // the reply must hold one of its characters then
    };

    std::uint32_t block;  // bytes per telegram
    const char *moreKind; // store kind while more blocks follow
    const char *lastKind; // store kind of the last block
    bool connectionTest;  // a version query begins every store and load
    AfterStore afterStore;
    std::chrono::milliseconds waitPerMessage;
    std::chrono::milliseconds pauseAfterReset;
    int messageLimit;         // other messages passed over in one wait
    const char *secondQuery;  // a version reply with none of these is completed by a second query
    const char *versionStart; // the version word begins after the first of these
    std::span<const StandardFile> standardFiles;

    // Where further families differ; the defaults are the Tarnel 8's.
    int addressDigits = 3;                   // digits of addresses and counts
    const char *acknowledgementSuffix = "0"; // follows the store reply text in the acknowledgement
    bool readTelegramBcc = false;            // read telegrams carry a block check too
    std::uint32_t transferStart = 0;         // first image byte that store and load move
    std::uint32_t storeEnd = 0;              // a store ends before this byte (0: the image end)
    bool restartAlsoM = false;               // an awaited "S" is met by a message with "M" too
    const char *anyCodeFamilyWord = nullptr; // family word of codes without a standard file
};

class CfgBlockConfigData : public CfgFamilyConfigData {
public:
    ~CfgBlockConfigData() override;

    // Throws on every failure, returns 0 otherwise. from and to are only
    // checked against the image size: every block is sent, in address order.
    int store(std::uint32_t from, std::uint32_t to, bool lastBlock) override;
    // Reads every block, then puts them into the image; a failure leaves the
    // image as it was. The image must be valid already and its valid flag is
    // left as it is.
    int load(std::uint32_t from, std::uint32_t to) override;

    static char computeBcc(const std::string &text, int mode);
    static std::string appendBcc(const std::string &telegram);
    static bool checkBcc(const std::string &reply);

    // Takes replies until one contains expected, which then receives the
    // whole reply; others go to the interface's message callback. False when
    // a wait brought nothing or maxMessages others came.
    bool waitForReply(std::string &expected, int maxMessages);
    // One exchange; the matched reply. EX_CannotSendCommand when the
    // protocol refuses the telegram, SkarnCfgConfigData::EX_ErrorWhileStoring
    // "received no result" when no reply matched. sent, when given, turns
    // true once the telegram went out.
    std::string sendAndWait(const std::string &telegram, const std::string &expected, bool *sent = nullptr);
    // The version part of the device's version reply, made fit to name a
    // file. EX_ReceivedDataIsInvalid when the reply holds none of the
    // characters of required, or no usable name.
    virtual std::string readDeviceVersion(const std::string &expected, const std::string &required);
    // The base name of the standard parameter file from the device, empty
    // when the device does not answer as expected; also the connection test.
    std::string buildStandardFileName() override;
    bool readStandardParameterFile(const std::string &baseName) override;
    bool createStandardParameterFile(bool flag) override;

    // The family's wait per message, unless an override is set (0: none).
    // Process-wide, so that dialogue tests wait milliseconds.
    static void setWaitOverride(std::chrono::milliseconds wait);
    static void setPauseOverride(std::chrono::milliseconds pause);
    std::chrono::milliseconds waitPerMessage() const;
    std::chrono::milliseconds pauseAfterReset() const;

    const CfgBlockFamily &family() const { return m_family; }
    // The file of a base name below the data folder; empty when the code
    // has no folder or the name is unusable.
    std::string standardFilePath(const std::string &baseName) const;

protected:
    CfgBlockConfigData(const CfgBlockFamily &family, CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                       std::int32_t configDataId, std::uint16_t typeCode);
    CfgBlockConfigData(const CfgBlockConfigData &other);

    const CfgBlockFamily::StandardFile *standardFile() const;
    // Valid flag, from and to, then that the image holds every device address.
    void checkTransfer(std::uint32_t from, std::uint32_t to);
    void sendUnchecked(const std::string &telegram);
    // What follows the last store block: the family's reset step.
    void finishStore();
    // Called for each reply passed over in a wait; true ends the wait there.
    virtual bool endsWaitAtOtherReply() { return false; }

private:
    const CfgBlockFamily &m_family;
};
