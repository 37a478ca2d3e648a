#pragma once

#include <string>

// The fixed command texts of one device family: the heads of the store and
// load telegrams, the replies the dialogue waits for, the version query and
// the reset after a store. One subclass per family; the device object owns
// the set and its configuration-data images point at it.
class CfgQuilbyCmdBase {
public:
    virtual ~CfgQuilbyCmdBase();

    virtual std::string getResetCmd() const { return m_reset; }
    virtual std::string getFactoryDefaultCmd() const { return m_factoryDefault; }
    virtual std::string getVersionCmd() const { return m_version; }
    virtual std::string getActivationCmd() const { return m_activation; }
    virtual std::string getDeactivationCmd() const { return m_deactivation; }
    // Head of every store telegram, and of the device's answer to a load.
    virtual std::string getStoreCmd() const { return m_store; }
    virtual std::string getLoadCmd() const { return m_load; }
    // Head of the device's acknowledgement of a store telegram.
    virtual std::string getStoreReply() const { return m_storeReply; }
    virtual std::string getErCmd() const { return m_er; }
    // Head of the message a device sends when it starts again after a reset.
    virtual std::string getRestartReply() const { return m_restartReply; }

protected:
    // Only the families make command sets.
    CfgQuilbyCmdBase(std::string reset, std::string factoryDefault, std::string version,
                     std::string activation, std::string deactivation, std::string store, std::string load,
                     std::string storeReply, std::string er, std::string restartReply);

private:
    std::string m_reset;
    std::string m_factoryDefault;
    std::string m_version;
    std::string m_activation;
    std::string m_deactivation;
    std::string m_store;
    std::string m_load;
    std::string m_storeReply;
    std::string m_er;
    std::string m_restartReply;
};

// The command sets of the families. They differ only in the activation
// texts and the restart reply; each stays its own class so a device type
// keeps its set when one family's texts change.
class CfgQuilby20Cmd : public CfgQuilbyCmdBase {
public:
    CfgQuilby20Cmd();
};
class CfgTarnel3XCmd : public CfgQuilbyCmdBase {
public:
    CfgTarnel3XCmd();
};
class CfgQuilby80Cmd : public CfgQuilbyCmdBase {
public:
    CfgQuilby80Cmd();
};
class CfgQuilby90Cmd : public CfgQuilbyCmdBase {
public:
    CfgQuilby90Cmd();
};
class CfgQuilby90xCmd : public CfgQuilbyCmdBase {
public:
    CfgQuilby90xCmd();
};
class CfgQuilby108Cmd : public CfgQuilbyCmdBase {
public:
    CfgQuilby108Cmd();
};
class CfgQuilby138Cmd : public CfgQuilbyCmdBase {
public:
    CfgQuilby138Cmd();
};
class CfgQuilby148Cmd : public CfgQuilbyCmdBase {
public:
    CfgQuilby148Cmd();
};
class CfgHubbo21Cmd : public CfgQuilbyCmdBase {
public:
    CfgHubbo21Cmd();
};
class CfgHubbo30Cmd : public CfgQuilbyCmdBase {
public:
    CfgHubbo30Cmd();
};
class CfgHubbo200Cmd : public CfgQuilbyCmdBase {
public:
    CfgHubbo200Cmd();
};
class CfgZirnCmd : public CfgQuilbyCmdBase {
public:
    CfgZirnCmd();
};
class CfgZirnetCmd : public CfgZirnCmd {
public:
    CfgZirnetCmd();
    virtual std::string getExtraCmd() const { return m_extra; }

private:
    std::string m_extra;
};
class CfgPexoBaseDeviceCmd : public CfgQuilbyCmdBase {
public:
    CfgPexoBaseDeviceCmd();
};
