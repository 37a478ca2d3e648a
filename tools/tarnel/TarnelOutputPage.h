#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TarnelOutputTelegram.h"
#include "TarnelPageFrame.h"

#include <QPixmap>

#include <array>
#include <string>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QObject;
class QScrollArea;
class QToolButton;
class QWidget;
class TarnelImage;
class TVUND_CfgBase;
class TVUND_CfgCombo;
class TVUND_CfgNumeric;

namespace tarnel {

class Canvas;

// The Output page of the Tarnel 37 form: the host telegram's format (code
// type, signed, value length), the module bar of ten drop-down buttons that
// share one menu of functions, and the monitor that draws the telegram bit
// by bit. The page keeps only the bit total the monitor counted last and
// the module the pointer was over last; everything else is read from the
// parameters at each display, and a choice goes through the configuration
// manager and comes back as a display. The form derives from it and builds
// it into its Output tab sheet (a form without that page never builds it,
// and its handlers then do nothing). Window thread only.
class OutputPage : public virtual PageFrame {
public:
    OutputPage() = default;
    virtual ~OutputPage() = default;
    OutputPage(const OutputPage &) = delete;
    OutputPage &operator=(const OutputPage &) = delete;

    // --- the page handlers ---
    // Binds the three format editors and hides the functions the device's
    // version does not offer.
    void InitComponentPageOutputExecute();
    void DisplayPageOutputExecute();
    // Each module button's picture and hint from its function; the module
    // bar's colour from the modules' state.
    void DisplayOutputFormatterExecute();
    // Counts the bits, sets the caption and draws the telegram; the same
    // drawing also goes to `recording` when one is given.
    void DisplayMonitorExecute(Canvas *recording = nullptr);
    // The pointer is over a module button: its module is the selected one
    // and the menu checks its function.
    void OutputHeaderChoiceToolButton1MouseMove(QObject *sender);
    // A function chosen for the selected module. A choice that would take
    // the telegram past 80 bits writes nothing and says so.
    void OutputHeaderMenuItem0Click(QObject *sender);
    void OutputHeaderMenuItem1Click() {}
    void DisplayOutputPropertyStateExecute() {}
    void DisplayOutputPropertyPanelExecute() {}

    int outputBitTotal() const { return m_outputBitTotal; }
    int selectedModule() const { return m_selectedModule; }
    const Telegram &outputTelegram() const { return m_telegram; }
    // The pictures of the modules as the monitor counts them: none for a
    // hidden button (its parameter is missing from the layout).
    ModuleImages moduleImages() const;
    // The menu item of a function code (nullptr for none such).
    QAction *outputMenuItem(int code) const;

    // --- controls (the design's names) ---
    QGroupBox *OutputFormatGroupBox = nullptr;
    TVUND_CfgCombo *OutputFormatCodeType = nullptr, *OutputFormatSigned = nullptr;
    TVUND_CfgNumeric *OutputFormatOutputLength = nullptr;
    QLabel *OutputFormatOutputLengthUnit = nullptr;
    QFrame *OutputFormatBevel = nullptr;
    QLabel *OutputFormatBevelLabel = nullptr;
    QFrame *OutputHeaderChoicePanel = nullptr;
    QWidget *OutputHeaderChoiceToolBar = nullptr;
    // OutputHeaderChoiceToolButton1 to 10 by index 0 to 9.
    std::array<QToolButton *, outputModuleCount> OutputHeaderChoiceToolButton{};
    QMenu *OutputHeaderPopupMenu = nullptr;
    QScrollArea *OutputMonitorScrollBox = nullptr;
    TarnelImage *OutputMonitorImage = nullptr;
    QLabel *OutputMonitorSSIBits = nullptr;

protected:
    void buildOutputPage(QWidget *sheet);

private:
    void fitOutputCaptions();
    QPixmap monitorPicture(int index);

    QWidget *m_outputSheet = nullptr;
    int m_outputBitTotal = 0;
    int m_selectedModule = 0;
    Telegram m_telegram;
    std::array<QPixmap, outputImageCount> m_monitorPictures;
    std::string m_fittedOutputCaptions; // the captions fitted last
};

// The parameter of module n's function (1 to 10).
std::string outputModulePath(int module);
// The language key of a function's text.
std::string outputFunctionKey(const char *leaf);

} // namespace tarnel
