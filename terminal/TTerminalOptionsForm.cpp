/*
 * Builds the terminal's settings dialog, with pages for sent data, received data and the display,
 * and a preview that formats two sample lines. InitExecute loads three registry keys into the
 * widgets and two font records; edits change only that state and redraw the preview;
 * SetRegistryOptionsExecute writes it back. The keys, arrow captions and default receive colour
 * have to be set before InitExecute, because reading uses them. Loading must also come before
 * saving: reading stores defaults for missing values, while saving updates only values that
 * already exist.
 */
#include "TTerminalOptionsForm.h"

#include "KelRegistry.h"
#include "KelSingleInstance.h"
#include "LangReader.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

// Points to the form constructed last. The constructor sets it, and the destructor clears it only
// while it still points to the form being destroyed.
QPointer<TTerminalOptionsForm> TerminalOptionsForm;

namespace {

using terminallook::ColorValue;
using terminallook::FontSpec;

// The value names of the three keys.
constexpr const char *valueVisible = "Visible";
constexpr const char *valueInfo = "Info";
constexpr const char *valueDataFormat = "DataFormat";
constexpr const char *valueFontName = "FontName";
constexpr const char *valueFontSize = "FontSize";
// The receive key stores its font size under this name and the transmit key under valueFontSize.
// readSide and writeSide both choose by the receive flag, so the two choices have to stay in step.
constexpr const char *valueReceiveFontSize = "Fontize";
constexpr const char *valueFontColor = "FontColor";
constexpr const char *valueFontStyle = "FontStyle";
constexpr const char *valueWordWrap = "WordWrap";
constexpr const char *valueDisplayLineNumber = "DisplayLineNumber";
constexpr const char *valueDisplayDate = "DisplayDate";
constexpr const char *valueDisplayTime = "DisplayTime";
// The string is the stored name itself. Reading and writing share this constant, and a changed
// spelling would leave values already saved by users unread.
constexpr const char *valueBackgroundColor = "BackgroungColor";

// The limit holds for text set by the program as well as typed text: a stored info of 30
// characters appears cut to its first 25, and the next save stores the cut text.
constexpr int maxInfoLength = 25;
// The marks the program gives received lines, one per device family. The
// receive key is one for the terminals of every device, so a stored mark
// that is one of these is the default another device's terminal wrote, not
// a choice of the user's: each terminal shows its own device's mark there.
constexpr const char *deviceMarks[] = {"Tarnel ->", "Hubbo ->", "Dremo ->"};

// The comparison is exact, so "Hubbo ->" counts as a device mark while "Hubbo->" or "Hubbo -> "
// counts as the user's own text and is kept.
bool isDeviceMark(const std::string &text)
{
    for (const char *mark : deviceMarks)
        if (text == mark)
            return true;
    return false;
}
constexpr const char *defaultFontName = "Terminal";
constexpr int defaultFontSize = 18;
constexpr const char *section = "TERMINAL_OPTIONS";

// Language texts are converted as UTF-8, unlike the info texts and font names of the registry,
// which pass through Latin-1.
QString text(const char *key)
{
    return QString::fromStdString(getLangText(section, key));
}

// The registry calls take signed integers. Readers cast the result back to ColorValue, so each
// colour makes the trip as a plain number without going through QColor.
std::int32_t asInteger(ColorValue value)
{
    return static_cast<std::int32_t>(value);
}

// An integer value read, or its default written and taken; a stored value of
// another type throws, which ends the reading of the key.
std::int32_t integerValue(KelRegistry &registry, const char *name, std::int32_t defaultValue, bool writeDefault = true)
{
    if (registry.valueExists(name))
        return registry.readInteger(name);
    // Storing the default makes the value exist, which the saving methods require before they
    // update it. With writeDefault false the default is used for this run but the key stays as it
    // was.
    if (writeDefault)
        registry.writeInteger(name, defaultValue);
    return defaultValue;
}

} // namespace

// Builds the whole dialog with English captions and no registry access; FormShow replaces the
// captions when a language is loaded. Child widgets belong to their Qt parents, so the destructor
// deletes none of them.
TTerminalOptionsForm::TTerminalOptionsForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TerminalOptionsForm"));
    setWindowTitle(QStringLiteral("Terminal options"));
    resize(469, 353);
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    // The order of the addTab calls fixes the page numbers: transmit 0, receive 1, terminal 2.
    // FormShow sets the tab captions by these numbers, so a new page in between needs a change
    // there too.
    m_transmit = makeSide(PageControl, "Transmit", "SendDataTabSheet", QStringLiteral("Transmit Data"));
    m_receive = makeSide(PageControl, "Receive", "ReceiveDataTabSheet", QStringLiteral("Receive Data"));

    TerminalTabSheet = new QWidget(PageControl);
    TerminalTabSheet->setObjectName(QStringLiteral("TerminalTabSheet"));
    auto *terminal = new QGridLayout(TerminalTabSheet);
    TerminalWordWrap = new QCheckBox(QStringLiteral("Word wrap"), TerminalTabSheet);
    TerminalWordWrap->setObjectName(QStringLiteral("TerminalWordWrap"));
    TerminalBackgroundColor = new QPushButton(QStringLiteral("Background color..."), TerminalTabSheet);
    TerminalBackgroundColor->setObjectName(QStringLiteral("TerminalBackgroundColor"));
    TerminalDisplay = new QGroupBox(QStringLiteral("Display"), TerminalTabSheet);
    TerminalDisplay->setObjectName(QStringLiteral("TerminalDisplay"));
    auto *display = new QVBoxLayout(TerminalDisplay);
    // The boxes are connected to clicked, which only user action emits. Loading settings with
    // setChecked therefore does not redraw the preview.
    const auto check = [this, display](const char *name, const char *caption) {
        auto *box = new QCheckBox(QString::fromLatin1(caption), TerminalDisplay);
        box->setObjectName(QString::fromLatin1(name));
        display->addWidget(box);
        connect(box, &QCheckBox::clicked, this, &TTerminalOptionsForm::DisplayTerminalMonitorExecute);
        return box;
    };
    TerminalDisplayLineNumber = check("TerminalDisplayLineNumber", "Line number");
    TerminalDisplayDate = check("TerminalDisplayDate", "Date");
    TerminalDisplayTime = check("TerminalDisplayTime", "Time");
    terminal->addWidget(TerminalWordWrap, 0, 0);
    terminal->addWidget(TerminalBackgroundColor, 1, 0);
    terminal->addWidget(TerminalDisplay, 0, 1, 3, 1);
    PageControl->addTab(TerminalTabSheet, QStringLiteral("Terminal"));
    PageControl->setCurrentIndex(0);

    Monitor = new QPlainTextEdit(this);
    Monitor->setObjectName(QStringLiteral("Monitor"));
    Monitor->setReadOnly(true);
    Monitor->setMinimumHeight(105);
    layout->addWidget(Monitor);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    ButtonHelp->setEnabled(false);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonHelp);
    layout->addLayout(buttons);
    // Accepting only closes the dialog with its result. The settings reach the registry through
    // SetRegistryOptionsExecute, which no button calls, so the owner of the dialog has to call it
    // after an accepted run.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The action serves as a switch: DisplayTerminalMonitorExecute returns at once while it is
    // disabled. The sides were connected to that method earlier, in makeSide, so no info text may
    // be changed before this line, or the method would run without the action.
    DisplayTerminalMonitor = new QAction(this);
    DisplayTerminalMonitor->setObjectName(QStringLiteral("DisplayTerminalMonitor"));
    connect(TerminalWordWrap, &QCheckBox::clicked, this, &TTerminalOptionsForm::DisplayTerminalMonitorExecute);
    connect(TerminalBackgroundColor, &QPushButton::clicked, this, &TTerminalOptionsForm::TerminalBackgroundColorClick);
    connect(m_transmit.fontButton, &QPushButton::clicked, this, &TTerminalOptionsForm::TransmitFontButtonClick);
    connect(m_receive.fontButton, &QPushButton::clicked, this, &TTerminalOptionsForm::ReceiveFontButtonClick);

    // The start value of the background colour dialog and the preview's first colour are set
    // together. InitExecute may then replace the preview's colour with the stored one.
    m_lastChosenColor = terminallook::toColor(terminallook::systemWindowColor);
    setMonitorColor(terminallook::systemWindowColor);
    setMonitorWordWrap(true);
    TerminalOptionsForm = this;
}

TTerminalOptionsForm::~TTerminalOptionsForm()
{
    // QPointer clears itself only in QObject's destructor, after the form's own part is gone.
    // Clearing it here closes that gap, and the test keeps a newer form's pointer intact.
    if (TerminalOptionsForm == this)
        TerminalOptionsForm = nullptr;
}

// Builds one data page and returns the pointers to its widgets; the page owns the widgets, so a
// Side is valid only as long as the form. The prefix gives the object names, for example
// "Transmit" and "Info" make "TransmitInfo", and the first format button becomes
// "TransmitDataFormat0".
TTerminalOptionsForm::Side TTerminalOptionsForm::makeSide(QTabWidget *pages, const char *prefix,
                                                          const char *pageName, const QString &title)
{
    const auto named = [prefix](QObject *object, const char *suffix) {
        object->setObjectName(QString::fromLatin1(prefix) + QString::fromLatin1(suffix));
    };
    Side side{};
    side.page = new QWidget(pages);
    side.page->setObjectName(QString::fromLatin1(pageName));
    auto *layout = new QVBoxLayout(side.page);
    side.visible = new QCheckBox(QStringLiteral("Visible"), side.page);
    named(side.visible, "Visible");
    layout->addWidget(side.visible);
    side.group = new QGroupBox(side.page);
    named(side.group, "GroupBox");
    layout->addWidget(side.group);
    auto *grid = new QGridLayout(side.group);
    side.infoLabel = new QLabel(QStringLiteral("Info"), side.group);
    named(side.infoLabel, "InfoLabel");
    side.info = new QLineEdit(side.group);
    named(side.info, "Info");
    side.info->setMaxLength(maxInfoLength);
    side.fontButton = new QPushButton(QStringLiteral("Font..."), side.group);
    named(side.fontButton, "FontButton");
    side.dataFormatLabel = new QLabel(QStringLiteral("Data format"), side.group);
    named(side.dataFormatLabel, "DataFormatLabel");
    side.dataFormat = new QGroupBox(side.group);
    named(side.dataFormat, "DataFormat");
    auto *items = new QHBoxLayout(side.dataFormat);
    side.dataFormatItems = new QButtonGroup(side.dataFormat);
    const char *captions[] = {"ASCII", "HEX", "DEC"};
    for (int i = 0; i < 3; ++i) {
        auto *item = new QRadioButton(QString::fromLatin1(captions[i]), side.dataFormat);
        item->setObjectName(side.dataFormat->objectName() + QString::number(i));
        items->addWidget(item);
        // The button's id is the data format itself: 0 for ASCII, 1 for HEX, 2 for DEC. The same
        // number is stored in the registry and handed to formatData, so reordering the captions
        // would change the meaning of saved settings.
        side.dataFormatItems->addButton(item, i);
    }
    // One button is checked from the start, and the group is exclusive, so checkedId gives 0 to 2
    // and not the -1 of a group without a choice.
    side.dataFormatItems->button(0)->setChecked(true);
    side.font = new QLabel(side.group);
    named(side.font, "Font");
    // The label stays hidden and only carries the side's chosen font as a widget font. The preview
    // draws from the FontSpec instead.
    side.font->hide();
    grid->addWidget(side.infoLabel, 0, 0);
    grid->addWidget(side.info, 0, 1);
    grid->addWidget(side.fontButton, 0, 2);
    grid->addWidget(side.dataFormatLabel, 1, 0);
    grid->addWidget(side.dataFormat, 1, 1, 1, 2);
    pages->addTab(side.page, title);
    connect(side.visible, &QCheckBox::clicked, this, &TTerminalOptionsForm::DisplayTerminalMonitorExecute);
    // textChanged also fires when the program sets the text, unlike the clicked signals around it.
    // This is the signal that InitExecute has to hold off while loading.
    connect(side.info, &QLineEdit::textChanged, this, &TTerminalOptionsForm::DisplayTerminalMonitorExecute);
    connect(side.dataFormatItems, &QButtonGroup::idClicked, this,
            &TTerminalOptionsForm::DisplayTerminalMonitorExecute);
    return side;
}

// Loads the settings with the preview switched off, since setting the info texts would otherwise
// redraw it from half-loaded values. No redraw follows here; the preview is filled when the dialog
// is shown. The switch goes back on even after an exception, or later edits would leave the
// preview unchanged.
void TTerminalOptionsForm::InitExecute()
{
    DisplayTerminalMonitor->setEnabled(false);
    try {
        GetRegistryOptionsExecute();
    } catch (...) {
    }
    DisplayTerminalMonitor->setEnabled(true);
}

void TTerminalOptionsForm::GetRegistryOptionsExecute()
{
    GetRegistryOptionsTransmitExecute();
    GetRegistryOptionsReceiveExecute();
    GetRegistryOptionsTerminalExecute();
}

// Nothing is caught here, unlike in reading. An exception while the transmit key is written
// reaches the caller and leaves the receive and terminal keys unwritten.
void TTerminalOptionsForm::SetRegistryOptionsExecute()
{
    SetRegistryOptionsTransmitExecute();
    SetRegistryOptionsReceiveExecute();
    SetRegistryOptionsTerminalExecute();
}

// Reads the values in a fixed order and stores defaults for missing ones. An exception leaves
// everything after it at its previous state: a DataFormat of the wrong type, for instance, keeps
// the visible box and info just read but leaves format and font as they were.
void TTerminalOptionsForm::readSide(KelRegistry &registry, const Side &side, FontSpec &font, bool receive)
{
    side.visible->setChecked(registry.valueExists(valueVisible) ? registry.readBool(valueVisible) : true);
    if (!registry.valueExists(valueVisible))
        registry.writeBool(valueVisible, true);
    const std::string caption = receive ? ReceiveArrowCaption : TransmitArrowCaption;
    std::string info = registry.stringOr(valueInfo, caption);
    // Example: the key holds "Hubbo ->" and this terminal's caption is "Dremo ->", so the field
    // shows "Dremo ->". A user's text such as "In:" is kept. An empty caption switches the
    // replacement off, since it would blank the field.
    if (receive && !caption.empty() && isDeviceMark(info))
        info = caption;
    side.info->setText(QString::fromLatin1(info));
    const std::int32_t format = integerValue(registry, valueDataFormat, 0);
    // A number outside 0 to 2 has no button, and button() would return null for it. A stored 7
    // therefore selects ASCII, and the 7 stays in the registry until the next save.
    side.dataFormatItems->button(format >= 0 && format <= 2 ? format : 0)->setChecked(true);
    font.name = QString::fromLatin1(registry.stringOr(valueFontName, defaultFontName));
    font.size = integerValue(registry, receive ? valueReceiveFontSize : valueFontSize, defaultFontSize);
    // The two sides differ in their default colour: 0 for transmit, ReceiveDefaultColor for
    // receive. A receive default of 0 is used without being stored.
    if (receive)
        font.color = static_cast<ColorValue>(
            integerValue(registry, valueFontColor, asInteger(ReceiveDefaultColor), ReceiveDefaultColor != 0));
    else
        font.color = static_cast<ColorValue>(integerValue(registry, valueFontColor, 0));
    // The mask keeps only the four known style bits, so other bits in a stored number neither
    // reach the font nor return to the registry on saving.
    if (registry.valueExists(valueFontStyle))
        font.style = registry.readInteger(valueFontStyle)
                     & (terminallook::styleBold | terminallook::styleItalic | terminallook::styleUnderline
                        | terminallook::styleStrikeOut);
    else
        registry.writeInteger(valueFontStyle, 0);
}

// Writes one side back under the names readSide uses. A value that is missing from the key is
// skipped rather than created, so what gets saved depends on readSide having stored its defaults
// first.
void TTerminalOptionsForm::writeSide(KelRegistry &registry, const Side &side, const FontSpec &font, bool receive)
{
    const auto writeInteger = [&](const char *name, std::int32_t value) {
        if (registry.valueExists(name))
            registry.writeInteger(name, value);
    };
    if (registry.valueExists(valueVisible))
        registry.writeBool(valueVisible, side.visible->isChecked());
    // The text is stored as Latin-1, matching the fromLatin1 in readSide. Characters outside that
    // set do not survive a save and reload.
    if (registry.valueExists(valueInfo))
        registry.writeString(valueInfo, side.info->text().toLatin1().toStdString());
    writeInteger(valueDataFormat, side.dataFormatItems->checkedId());
    if (registry.valueExists(valueFontName))
        registry.writeString(valueFontName, font.name.toLatin1().toStdString());
    writeInteger(receive ? valueReceiveFontSize : valueFontSize, font.size);
    writeInteger(valueFontColor, asInteger(font.color));
    writeInteger(valueFontStyle, font.style);
}

void TTerminalOptionsForm::GetRegistryOptionsTransmitExecute()
{
    KelRegistry registry;
    try {
        if (registry.openKey(TransmitKey, true))
            readSide(registry, m_transmit, m_transmitFont, false);
    } catch (...) {
    }
    // Set after the catch, so the label follows the FontSpec whether the key was read fully,
    // partly or not at all.
    m_transmit.font->setFont(terminallook::toFont(m_transmitFont));
}

void TTerminalOptionsForm::GetRegistryOptionsReceiveExecute()
{
    KelRegistry registry;
    try {
        if (registry.openKey(ReceiveKey, true))
            readSide(registry, m_receive, m_receiveFont, true);
    } catch (...) {
    }
    m_receive.font->setFont(terminallook::toFont(m_receiveFont));
}

void TTerminalOptionsForm::GetRegistryOptionsTerminalExecute()
{
    KelRegistry registry;
    try {
        if (!registry.openKey(TerminalKey, true))
            return;
        // A missing switch is stored as false and taken as false. Word wrap is thus off after a
        // first load, although the constructor starts the preview with wrapping on.
        const auto boolValue = [&](const char *name) {
            if (registry.valueExists(name))
                return registry.readBool(name);
            registry.writeBool(name, false);
            return false;
        };
        TerminalWordWrap->setChecked(boolValue(valueWordWrap));
        setMonitorWordWrap(TerminalWordWrap->isChecked());
        TerminalDisplayLineNumber->setChecked(boolValue(valueDisplayLineNumber));
        TerminalDisplayDate->setChecked(boolValue(valueDisplayDate));
        TerminalDisplayTime->setChecked(boolValue(valueDisplayTime));
        setMonitorColor(static_cast<ColorValue>(
            integerValue(registry, valueBackgroundColor, asInteger(terminallook::systemWindowColor))));
    } catch (...) {
    }
}

// The registry exception, if one comes, passes through to the caller. A key that does not open is
// skipped without a message.
void TTerminalOptionsForm::SetRegistryOptionsTransmitExecute()
{
    KelRegistry registry;
    if (registry.openKey(TransmitKey, true))
        writeSide(registry, m_transmit, m_transmitFont, false);
}

void TTerminalOptionsForm::SetRegistryOptionsReceiveExecute()
{
    KelRegistry registry;
    if (registry.openKey(ReceiveKey, true))
        writeSide(registry, m_receive, m_receiveFont, true);
}

void TTerminalOptionsForm::SetRegistryOptionsTerminalExecute()
{
    KelRegistry registry;
    if (!registry.openKey(TerminalKey, true))
        return;
    const auto writeBool = [&](const char *name, bool value) {
        if (registry.valueExists(name))
            registry.writeBool(name, value);
    };
    writeBool(valueWordWrap, TerminalWordWrap->isChecked());
    writeBool(valueDisplayLineNumber, TerminalDisplayLineNumber->isChecked());
    writeBool(valueDisplayDate, TerminalDisplayDate->isChecked());
    writeBool(valueDisplayTime, TerminalDisplayTime->isChecked());
    // Writes the colour value kept by setMonitorColor, not one read back from the palette, so a
    // background the user did not touch is stored as the same number that was loaded.
    if (registry.valueExists(valueBackgroundColor))
        registry.writeInteger(valueBackgroundColor, asInteger(m_monitorColor));
}

// This and the following getters read the widgets, not the registry. They show unsaved edits, and
// those of a cancelled dialog too, until InitExecute loads the keys again.
bool TTerminalOptionsForm::transmitVisible() const { return m_transmit.visible->isChecked(); }
bool TTerminalOptionsForm::receiveVisible() const { return m_receive.visible->isChecked(); }
std::string TTerminalOptionsForm::transmitInfo() const { return m_transmit.info->text().toLatin1().toStdString(); }
std::string TTerminalOptionsForm::receiveInfo() const { return m_receive.info->text().toLatin1().toStdString(); }
int TTerminalOptionsForm::transmitDataFormat() const { return m_transmit.dataFormatItems->checkedId(); }
int TTerminalOptionsForm::receiveDataFormat() const { return m_receive.dataFormatItems->checkedId(); }
bool TTerminalOptionsForm::displayLineNumber() const { return TerminalDisplayLineNumber->isChecked(); }
bool TTerminalOptionsForm::displayDate() const { return TerminalDisplayDate->isChecked(); }
bool TTerminalOptionsForm::displayTime() const { return TerminalDisplayTime->isChecked(); }

// Keeps the original number beside the painted colour, because the conversion to QColor may not
// lead back to the same number, as with a system colour.
void TTerminalOptionsForm::setMonitorColor(ColorValue value)
{
    m_monitorColor = value;
    QPalette palette = Monitor->palette();
    palette.setColor(QPalette::Base, terminallook::toColor(value));
    Monitor->setPalette(palette);
}

void TTerminalOptionsForm::setMonitorWordWrap(bool on)
{
    m_monitorWordWrap = on;
    Monitor->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// Direction 0 means transmit and any other value receive; it selects only the info text. Number,
// date and time switches are common to both directions.
std::string TTerminalOptionsForm::FormatPreviewPrefix(int direction, int lineNumber) const
{
    terminallook::PrefixParts parts{displayLineNumber(), displayDate(), displayTime(),
                                    direction == 0 ? transmitInfo() : receiveInfo()};
    return terminallook::formatPrefix(parts, lineNumber);
}

// The data format is taken from the same side as the prefix, so the two directions can show their
// bytes differently, for example sent data as HEX and received data as ASCII.
std::string TTerminalOptionsForm::FormatPreviewLine(int direction, int lineNumber, const std::string &bytes) const
{
    return FormatPreviewPrefix(direction, lineNumber)
           + terminallook::formatData(bytes, direction == 0 ? transmitDataFormat() : receiveDataFormat());
}

// Rebuilds the preview from the current widgets and fonts on each call; nothing is updated in
// place. It is the common end of the edit signals, the font and colour dialogs and FormShow.
void TTerminalOptionsForm::DisplayTerminalMonitorExecute()
{
    if (!DisplayTerminalMonitor->isEnabled())
        return;
    const std::string sent = FormatPreviewLine(0, 0, "V");
    const std::string received = FormatPreviewLine(1, 1, "Device X V 01.00  01.01.2003");
    Monitor->clear();
    setMonitorWordWrap(TerminalWordWrap->isChecked());
    QTextCursor cursor(Monitor->document());
    bool first = true;
    const auto add = [&](const FontSpec &font, const std::string &line) {
        // A cleared document already has one empty block. The first line goes into it and only a
        // second line needs a new block, so with just the receive side visible there is one line
        // and no blank one above it.
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(QString::fromLatin1(line), terminallook::charFormat(font));
    };
    if (transmitVisible())
        add(m_transmitFont, sent);
    if (receiveVisible())
        add(m_receiveFont, received);
}

// Changes the font only after the font dialog is accepted. Cancelling the colour dialog afterwards
// still takes the new font, with the old colour.
void TTerminalOptionsForm::chooseFont(Side &side, FontSpec &font)
{
    QFontDialog fonts(terminallook::toFont(font), this);
    fonts.setObjectName(QStringLiteral("FontDialog"));
    fonts.setOption(QFontDialog::DontUseNativeDialog);
    if (fonts.exec() != QDialog::Accepted)
        return;
    // The font dialog has no colour: the colour dialog follows it.
    QColorDialog colors(terminallook::toColor(font.color), this);
    colors.setObjectName(QStringLiteral("FontColorDialog"));
    colors.setOption(QColorDialog::DontUseNativeDialog);
    const QColor color = colors.exec() == QDialog::Accepted ? colors.selectedColor() : terminallook::toColor(font.color);
    const ColorValue keptColor = font.color;
    font = terminallook::fromFont(fonts.selectedFont(), color, font.name);
    // When the colour is unchanged on screen, the previous number is put back in place of the one
    // made by fromFont. Otherwise changing only the font could replace a stored colour number by
    // its converted form.
    if (color == terminallook::toColor(keptColor))
        font.color = keptColor;
    side.font->setFont(terminallook::toFont(font));
    DisplayTerminalMonitorExecute();
}

void TTerminalOptionsForm::TransmitFontButtonClick()
{
    chooseFont(m_transmit, m_transmitFont);
}

void TTerminalOptionsForm::ReceiveFontButtonClick()
{
    chooseFont(m_receive, m_receiveFont);
}

void TTerminalOptionsForm::TerminalBackgroundColorClick()
{
    // The dialog opens with the colour last picked in this form, or the system window colour when
    // none was picked yet. A cancelled dialog leaves both that colour and the preview as they
    // were.
    QColorDialog colors(m_lastChosenColor, this);
    colors.setObjectName(QStringLiteral("ColorDialog"));
    colors.setOption(QColorDialog::DontUseNativeDialog);
    if (colors.exec() != QDialog::Accepted)
        return;
    m_lastChosenColor = colors.selectedColor();
    setMonitorColor(terminallook::fromColor(m_lastChosenColor));
    DisplayTerminalMonitorExecute();
}

// Qt can deliver a show event more than once, for example after the window is restored. FormShow
// must therefore stay repeatable: it sets the captions again and rebuilds the preview.
void TTerminalOptionsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TTerminalOptionsForm::FormShow()
{
    // Without a loaded language the captions from the constructor stay. The texts are fetched at
    // each show, so a change of language appears the next time the dialog opens.
    if (KelSingleInstance<LangReader>::instanceExists()) {
        setWindowTitle(QString::fromStdString(getLangHeadline(section)));
        PageControl->setTabText(0, text("transmit_options"));
        PageControl->setTabText(1, text("receive_options"));
        PageControl->setTabText(2, text("terminal_options"));
        for (Side *side : {&m_transmit, &m_receive}) {
            side->visible->setText(text("visible"));
            side->infoLabel->setText(text("info"));
            side->fontButton->setText(text("font"));
            side->dataFormatLabel->setText(text("data_format"));
            side->dataFormatItems->button(0)->setText(text("data_format_ascii"));
            side->dataFormatItems->button(1)->setText(text("data_format_hex"));
            side->dataFormatItems->button(2)->setText(text("data_format_dec"));
        }
        TerminalWordWrap->setText(text("word_wrap"));
        TerminalBackgroundColor->setText(text("background_color"));
        TerminalDisplay->setTitle(text("display"));
        TerminalDisplayLineNumber->setText(text("display_line_number"));
        TerminalDisplayDate->setText(text("display_date"));
        TerminalDisplayTime->setText(text("display_time"));
        // The button captions come from the section "BUTTONS", not from the dialog's own section,
        // so the text() helper cannot be used for them.
        ButtonOK->setText(QString::fromStdString(getLangText("BUTTONS", "accept")));
        ButtonCancel->setText(QString::fromStdString(getLangText("BUTTONS", "cancel")));
        ButtonHelp->setText(QString::fromStdString(getLangText("BUTTONS", "help")));
    }
    // Runs with or without a language, because InitExecute leaves the preview undrawn and this
    // call fills it for the opening dialog.
    DisplayTerminalMonitorExecute();
}
