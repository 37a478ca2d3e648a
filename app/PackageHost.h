#pragma once

#include <string>

class LangReader;
class TQuilbyMainForm;

// The device-tool package of the selected device: loading, the calls into
// its exports and unloading. Not written yet: no package is ever loaded, so
// every call does nothing and the communication lamp stays red.
class PackageHost {
public:
    explicit PackageHost(TQuilbyMainForm &window) : m_window(window) {}

    bool isLoaded() const { return false; }
    // DeleteDeviceToolsExecute: the tools and the package go.
    void deleteDeviceTools();
    // The package's _IsCommunicationOK; false without a package.
    bool isCommunicationOK() const;
    void resizeTools(int height, int width);
    void reinitLanguage(LangReader *reader, const std::string &deviceLanguageFile);
    // The package's _DisplayCommunicationOptions; true when the user changed
    // the settings.
    bool displayCommunicationOptions();
    void setDeviceToolStartOptions();
    void saveToDevice();
    void loadFromDevice();
    void setParameterStd();

private:
    [[maybe_unused]] TQuilbyMainForm &m_window;
};
