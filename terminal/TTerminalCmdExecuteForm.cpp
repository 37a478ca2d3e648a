/*
 * Runs a list of commands from a timer: a tick takes one step of the state machine in TimerTimer,
 * which picks a command, sends it, waits and moves on. The buttons write NextState, and it takes
 * effect when the machine passes state 8, which copies NextState to State. Traffic messages come
 * in through a static callback on any thread, are queued with their time and handled on the window
 * thread, where they become log entries, verdicts and breaks. StartSendExecute resets a run;
 * endRun and StopSendExecute end it. A run without a window frees the form when it stops.
 */
#include "TTerminalCmdExecuteForm.h"

#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "NotificationItem.h"
#include "NotificationMsgQuilby.h"
#include "PtkExchangeGuard.h"
#include "PtkInterface.h"
#include "PtkMsgQuilbyBase.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkTelnetClient.h"
#include "TTerminalForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <functional>

// The form constructed last is the one found here; an older form that goes away leaves the entry
// of a newer one alone.
QPointer<TTerminalCmdExecuteForm> TerminalCmdExecuteForm;

namespace {

constexpr const char *notificationName = "CmdExecute";
constexpr const char *section = "TERMINAL_CMD_EXECUTE";
constexpr const char *tagProperty = "Tag";
// The channel type for which an exchange goes through PtkTelnetClient; for other types it goes
// through PtkInterface.
constexpr std::uint8_t networkChannel = 2;
constexpr int breakpointColumn = 6;
constexpr int statusColumn = 5;
constexpr int sendCountColumn = 4;
// In the order of the header labels, which the column numbers above index as well.
constexpr int columnWidths[7] = {150, 150, 50, 50, 50, 50, 40};
// Codes that eventFilter passes to TerminalCmdExecuteTreeItemDblClick. A button other than the
// left one goes in as 2 and is ignored there.
constexpr int leftButton = 1;
constexpr int textArea = 5;

// Milliseconds between steps that have no pause of a command to keep. It is shared by all runners,
// and being atomic it may be set from another thread.
std::atomic<int> g_stepInterval{10};

// The runner the callback may reach, under its lock; the destructor clears it
// under the same lock, so no callback reaches a runner that is gone.
std::mutex targetLock;
TTerminalCmdExecuteForm *target = nullptr;

QString fromLang(const std::string &text)
{
    return QString::fromStdString(text);
}

// Latin-1 maps a byte to the character of the same number, so command bytes of any value show as
// one character and no decoding can fail.
QString bytesText(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The language text with its first "%s" replaced by the value; a text
// without one gets the value after a blank.
std::string withValue(const std::string &text, const std::string &value)
{
    if (text.find("%s") == std::string::npos)
        return text + " " + value;
    return fillPlaceholders(text, {value});
}

// A message that is no PtkMsgQuilbyBase gives an empty text; WaitForExpectedReply still counts it
// as examined.
std::string messageText(const PtkMessage &message)
{
    if (const auto *quilby = dynamic_cast<const PtkMsgQuilbyBase *>(&message))
        return quilby->getText();
    return {};
}

// Draws the breakpoint mark in the middle of its cell.
class CentredIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option first; called afterwards it could overwrite the two
        // settings below.
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationPosition = QStyleOptionViewItem::Top;
    }
};

// The parent owns the button. The caption is a start value that InitLanguageExecute may replace,
// whereas the object name stays.
QPushButton *button(QWidget *parent, const char *name, const char *caption, const QIcon &icon, QRect place)
{
    auto *b = new QPushButton(icon, QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    return b;
}

} // namespace

TTerminalCmdExecuteForm::EX_CannotSendCommand::EX_CannotSendCommand()
    : EX_Base("TTerminalCmdExecuteForm::EX_CannotSendCommand")
{
}

// Builds and connects the window but starts no run: that happens on the first show event or
// through one of the start operations.
TTerminalCmdExecuteForm::TTerminalCmdExecuteForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TerminalCmdExecuteForm"));
    setWindowTitle(QStringLiteral("Terminal command tool"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // close() thus also schedules the deletion, and a run without a window relies on this to free
    // the form.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    resize(692, 473);

    TerminalCmdExecuteTree = new QTreeWidget(this);
    TerminalCmdExecuteTree->setObjectName(QStringLiteral("TerminalCmdExecuteTree"));
    TerminalCmdExecuteTree->setGeometry(10, 10, 560, 300);
    TerminalCmdExecuteTree->setColumnCount(7);
    TerminalCmdExecuteTree->setHeaderLabels(
        {QStringLiteral("Send"), QStringLiteral("Receive"), QStringLiteral("Interval"),
         QStringLiteral("Loop"), QStringLiteral("Act"), QStringLiteral("State"), QStringLiteral("BP")});
    TerminalCmdExecuteTree->setRootIsDecorated(false);
    TerminalCmdExecuteTree->setUniformRowHeights(true);
    TerminalCmdExecuteTree->setSelectionMode(QAbstractItemView::MultiSelection);
    TerminalCmdExecuteTree->setItemDelegateForColumn(breakpointColumn,
                                                     new CentredIconDelegate(TerminalCmdExecuteTree));
    TerminalCmdExecuteTree->header()->setDefaultAlignment(Qt::AlignCenter);
    TerminalCmdExecuteTree->header()->setStretchLastSection(false);
    // Mouse events of a tree go to its viewport, so the filter for double clicks sits there and
    // not on the tree itself.
    TerminalCmdExecuteTree->viewport()->installEventFilter(this);

    CommandGeneralGroupBox = new QGroupBox(this);
    CommandGeneralGroupBox->setObjectName(QStringLiteral("CommandGeneralGroupBox"));
    CommandGeneralGroupBox->setGeometry(10, 319, 560, 50);
    CommandAttributeLoopTimeEnabled = new QCheckBox(QStringLiteral("Repeat"), CommandGeneralGroupBox);
    CommandAttributeLoopTimeEnabled->setObjectName(QStringLiteral("CommandAttributeLoopTimeEnabled"));
    CommandAttributeLoopTimeEnabled->setGeometry(10, 20, 319, 17);
    CommandAttributeLoopTime = new QLineEdit(CommandGeneralGroupBox);
    CommandAttributeLoopTime->setObjectName(QStringLiteral("CommandAttributeLoopTime"));
    CommandAttributeLoopTime->setGeometry(447, 17, 90, 21);
    CommandAttributeLoopTime->setMaxLength(10);
    CommandAttributeLoopTime->hide();
    CommandAttributeLoopTime->installEventFilter(this);
    CommandAttributeLoopTimeUnit = new QLabel(QStringLiteral("x"), CommandGeneralGroupBox);
    CommandAttributeLoopTimeUnit->setObjectName(QStringLiteral("CommandAttributeLoopTimeUnit"));
    CommandAttributeLoopTimeUnit->move(543, 21);
    CommandAttributeLoopTimeUnit->hide();

    CommandControlGroupBox = new QGroupBox(this);
    CommandControlGroupBox->setObjectName(QStringLiteral("CommandControlGroupBox"));
    CommandControlGroupBox->setGeometry(10, 378, 560, 50);
    const auto glyph = [](const char *shape, QColor colour) {
        return gui::paintedIcon(QString::fromLatin1(shape), colour, 16);
    };
    CommandControlButtonStart = button(CommandControlGroupBox, "CommandControlButtonStart", "Start",
                                       glyph("arrow-right", Qt::darkGreen), {10, 15, 100, 25});
    CommandControlButtonPause = button(CommandControlGroupBox, "CommandControlButtonPause", "Pause",
                                       glyph("II", QColor(0xC0, 0x90, 0x00)), {120, 15, 100, 25});
    CommandControlButtonStop = button(CommandControlGroupBox, "CommandControlButtonStop", "Stop",
                                      glyph("cross", Qt::darkRed), {230, 15, 100, 25});
    CommandControlButtonNext = button(CommandControlGroupBox, "CommandControlButtonNext", "Next",
                                      glyph("arrow-down", Qt::darkBlue), {340, 15, 100, 25});
    CommandControlButtonPrev = button(CommandControlGroupBox, "CommandControlButtonPrev", "Prev",
                                      glyph("arrow-up", Qt::darkBlue), {450, 15, 100, 25});
    CommandControlButtonPause->setEnabled(false);
    CommandControlButtonStop->setEnabled(false);
    // The Tag property is the run flag that runActive reads; 0 means that no run is active.
    for (QPushButton *b : {CommandControlButtonStart, CommandControlButtonNext, CommandControlButtonPrev})
        b->setProperty(tagProperty, 0);

    NewCommandButton = button(this, "NewCommandButton", "&New", {}, {583, 15, 100, 24});
    ChangeCommandButton = button(this, "ChangeCommandButton", "&Change", {}, {583, 55, 100, 24});
    DeleteCommandButton = button(this, "DeleteCommandButton", "&Delete", {}, {583, 95, 100, 24});
    LoadCommandButton = button(this, "LoadCommandButton", "&Load", {}, {583, 246, 100, 24});
    SaveAsCommandButton = button(this, "SaveAsCommandButton", "&Save...", {}, {583, 286, 100, 24});
    ButtonCancel = button(this, "ButtonCancel", "&Close", glyph("door", Qt::darkGray), {463, 443, 100, 24});
    ButtonHelp = button(this, "ButtonHelp", "&Help", glyph("question", Qt::darkBlue), {583, 443, 100, 24});
    for (QPushButton *b : {NewCommandButton, ChangeCommandButton, DeleteCommandButton, LoadCommandButton,
                           SaveAsCommandButton, ButtonHelp})
        b->setEnabled(false);
    // Push buttons in a QDialog are auto-default, and Return would click one of them. This must
    // come after the last button is made, since it goes through the existing children.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Connected to runStep and not to TimerTimer, because runStep catches what a step throws.
    connect(Timer, &QTimer::timeout, this, &TTerminalCmdExecuteForm::runStep);
    // The first image of the list, fetched as icon(0) for the breakpoint column.
    CmdExecuteImageList.add(gui::paintedIcon(QStringLiteral("BP"), Qt::red, 16));

    const auto on = [this](QPushButton *b, const char *name, void (TTerminalCmdExecuteForm::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, name, handler] { gui::guarded(name, [&] { (this->*handler)(); }); });
    };
    on(CommandControlButtonStart, "CommandControlButtonStartClick",
       &TTerminalCmdExecuteForm::CommandControlButtonStartClick);
    on(CommandControlButtonPause, "CommandControlButtonPauseClick",
       &TTerminalCmdExecuteForm::CommandControlButtonPauseClick);
    on(CommandControlButtonStop, "CommandControlButtonStopClick",
       &TTerminalCmdExecuteForm::CommandControlButtonStopClick);
    on(CommandControlButtonNext, "CommandControlButtonNextClick",
       &TTerminalCmdExecuteForm::CommandControlButtonNextClick);
    on(CommandControlButtonPrev, "CommandControlButtonPrevClick",
       &TTerminalCmdExecuteForm::CommandControlButtonPrevClick);
    on(ButtonCancel, "ButtonCancelClick", &TTerminalCmdExecuteForm::ButtonCancelClick);
    // clicked reports the user's clicks but not setChecked, so filling the window in
    // InitGUIControlDisplayExecute does not write Repeat back.
    connect(CommandAttributeLoopTimeEnabled, &QCheckBox::clicked, this, [this] {
        gui::guarded("CommandAttributeLoopTimeEnabledClick",
                     [this] { CommandAttributeLoopTimeEnabledClick(); });
    });

    CommandToolActionList = new QObject(this);
    CommandToolActionList->setObjectName(QStringLiteral("CommandToolActionList"));
    // Each operation also becomes a QAction with its name as object name, so it can be found and
    // triggered by that name.
    const std::pair<const char *, std::function<void()>> operations[] = {
        {"InitCommandVector", [this] { InitCommandVectorExecute(this); }},
        {"InitCommandVectorXML", [this] { CommandExecuteFile::InitCommandVectorXMLExecute(); }},
        {"InitCommandVectorTXT", [this] { CommandExecuteFile::InitCommandVectorTXTExecute(); }},
        {"StoreCommandVectorXML", [this] { StoreCommandVectorXMLExecute(); }},
        {"DeleteCommandVector", [this] { DeleteCommandVectorExecute(); }},
        {"InitLanguage", [this] { InitLanguageExecute(); }},
        {"StartSendWithGUI", [this] { StartSendWithGUIExecute(); }},
        {"StartSendWithoutGUI", [this] { StartSendWithoutGUIExecute(); }},
        {"StartSend", [this] { StartSendExecute(); }},
        {"StopSend", [this] { StopSendExecute(); }},
    };
    for (const auto &[name, operation] : operations) {
        auto *action = new QAction(QString::fromLatin1(name), CommandToolActionList);
        action->setObjectName(QString::fromLatin1(name));
        // Name and operation are captured by copy, as the array ends with the constructor.
        connect(action, &QAction::triggered, this, [name, operation] { gui::guarded(name, operation); });
    }

    // Needed before the form becomes reachable below, since queueMessage calls the clock for a
    // message that comes in.
    m_clock = cmdexecute::nowLocal;
    TerminalCmdExecuteForm = this;
    std::lock_guard lock(targetLock);
    // The last step, so that a callback on another thread cannot reach a half-built form.
    target = this;
}

TTerminalCmdExecuteForm::~TTerminalCmdExecuteForm()
{
    {
        std::lock_guard lock(targetLock);
        // Done before anything is taken down, so that no new message comes in meanwhile. The
        // comparison keeps an older form from clearing the entry of a newer one.
        if (target == this)
            target = nullptr;
    }
    try {
        // The timer and the buttons that endRun touches are child objects and still exist in the
        // destructor body. An exception must not leave a destructor.
        endRun();
    } catch (...) {
    }
    if (TerminalCmdExecuteForm == this)
        TerminalCmdExecuteForm = nullptr;
}

// --- reading ---

bool TTerminalCmdExecuteForm::InitCommandVectorExecute(QObject *)
{
    // The reader turns every failure into a refusal of its own.
    const std::optional<CommandFileError> error = CommandExecuteFile::InitCommandVectorExecute();
    if (!error)
        return true;
    showError(error->format(getLangText("EXCEPTIONS", error->key)));
    return false;
}

// --- window ---

void TTerminalCmdExecuteForm::FormShow()
{
    InitLanguageExecute();
    StartSendWithGUIExecute();
}

void TTerminalCmdExecuteForm::FormResize()
{
    // setFixedSize causes a resize event of its own; the comparison ends that round.
    if (width() != 700 || height() != 500)
        setFixedSize(700, 500);
}

bool TTerminalCmdExecuteForm::FormClose()
{
    // The Close button doubles as the permission to close: InitGUIControlStartExecute disables it
    // while commands are being sent, and pause and stop enable it again.
    if (!ButtonCancel->isEnabled())
        return false;
    endRun();
    return true;
}

void TTerminalCmdExecuteForm::ButtonCancelClick()
{
    close();
}

// The common way out for the Close button, the Escape key and the window's close box. closing
// stays false unless FormClose agrees, so a refused close leaves the dialog open.
void TTerminalCmdExecuteForm::done(int result)
{
    bool closing = false;
    gui::guarded("FormClose", [&] { closing = FormClose(); });
    if (closing)
        QDialog::done(result);
}

void TTerminalCmdExecuteForm::closeEvent(QCloseEvent *event)
{
    if (isVisible()) {
        // Through reject() and done(), where closing may be refused.
        QDialog::closeEvent(event);
        return;
    }
    // A hidden form is not asked whether it may close: the run ends and the event is accepted,
    // which together with WA_DeleteOnClose frees the form.
    endRun();
    event->accept();
}

void TTerminalCmdExecuteForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TTerminalCmdExecuteForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window sends a spontaneous show event. That test and the flag keep the
    // list and the states from being set up a second time.
    if (!event->spontaneous() && !m_shownOnce) {
        m_shownOnce = true;
        gui::guarded("FormShow", [this] { FormShow(); });
    }
}

void TTerminalCmdExecuteForm::InitLanguageExecute()
{
    try {
        // Without a language reader the captions from the constructor stay. An exception half-way
        // keeps the captions set so far and leaves the rest as they were.
        if (!KelSingleInstance<LangReader>::instanceExists())
            return;
        setWindowTitle(fromLang(getLangHeadline(section)));
        // In column order, because setHeaderLabels assigns by position.
        const char *headers[7] = {"label_cmd_send", "label_cmd_rec", "label_interval", "label_loop",
                                  "label_loop_act", "label_state",   "label_bp"};
        QStringList labels;
        for (const char *key : headers)
            labels << fromLang(getLangText(section, key));
        TerminalCmdExecuteTree->setHeaderLabels(labels);
        CommandAttributeLoopTimeEnabled->setText(fromLang(getLangText(section, "label_repeat")));
        const std::pair<QPushButton *, const char *> run[] = {
            {CommandControlButtonStart, "button_start"}, {CommandControlButtonPause, "button_pause"},
            {CommandControlButtonStop, "button_stop"},   {CommandControlButtonNext, "button_next"},
            {CommandControlButtonPrev, "button_prev"},
        };
        for (const auto &[b, key] : run)
            b->setText(fromLang(getLangText(section, key)));
        const std::pair<QPushButton *, const char *> buttons[] = {
            {NewCommandButton, "new"},   {ChangeCommandButton, "change"},  {DeleteCommandButton, "delete"},
            {LoadCommandButton, "load"}, {SaveAsCommandButton, "save_as"}, {ButtonCancel, "close"},
            {ButtonHelp, "help"},
        };
        for (const auto &[b, key] : buttons)
            b->setText(fromLang(getLangText("BUTTONS", key)));
    } catch (...) {
    }
}

// --- starting ---

void TTerminalCmdExecuteForm::StartSendWithGUIExecute()
{
    try {
        InitGUIControlDisplayExecute();
        InitGUIWithCommandExecute();
        // State 8 with NextState 8 is the waiting loop: a tick copies 8 to 8 until a button sets
        // something else. The timer runs from here on, but no run is active yet.
        NextState = 8;
        State = 8;
        Timer->setInterval(stepInterval());
        Timer->start();
    } catch (...) {
    }
}

void TTerminalCmdExecuteForm::StartSendWithoutGUIExecute()
{
    try {
        Display.Visible = 0;
        // Nobody can press a button in this mode, so a pause would hold the run for good. The
        // debug settings that lead to one are therefore switched off.
        Debug.Mode = 0;
        Debug.BreakOnFaild = 0;
        Debug.HoldOnBreakpoint = 0;
        // The run begins with the end-of-list check in state 1, and state 8 then leads to the send
        // in 3. StartSendExecute leaves both values alone.
        NextState = 3;
        State = 1;
        StartSendExecute();
    } catch (...) {
    }
}

void TTerminalCmdExecuteForm::InitGUIControlDisplayExecute()
{
    // Clearing first makes a second call rebuild the list instead of adding to it.
    TerminalCmdExecuteTree->clear();
    for (int column = 0; column < 7; ++column)
        TerminalCmdExecuteTree->setColumnWidth(column, columnWidths[column]);
    const bool repeat = General.Repeat != 0;
    CommandAttributeLoopTimeEnabled->setChecked(repeat);
    CommandAttributeLoopTime->setVisible(repeat);
    CommandAttributeLoopTimeUnit->setVisible(repeat);
    CommandAttributeLoopTime->setText(QString::number(General.Loop));
}

void TTerminalCmdExecuteForm::InitGUIWithCommandExecute()
{
    try {
        for (const auto &command : CommandVector) {
            if (!command)
                continue;
            // The tree appends the row and owns it. Selection, state column and breakpoint take
            // the vector index as row number, so the two must stay in step, which holds while no
            // slot is null.
            auto *row = new QTreeWidgetItem(TerminalCmdExecuteTree);
            row->setText(0, bytesText(command->GetSend()));
            row->setText(1, bytesText(command->GetReceive()));
            row->setText(2, QString::number(command->GetTimeOut()));
            row->setText(3, QString::number(command->GetLoop()));
            for (int column = 0; column < 7; ++column)
                row->setTextAlignment(column, Qt::AlignCenter);
            if (command->GetBreakpoint())
                row->setIcon(breakpointColumn, CmdExecuteImageList.icon(0));
        }
    } catch (...) {
    }
}

void TTerminalCmdExecuteForm::setButtons(bool start, bool pause, bool stop, bool next, bool prev, bool close)
{
    CommandControlButtonStart->setEnabled(start);
    CommandControlButtonPause->setEnabled(pause);
    CommandControlButtonStop->setEnabled(stop);
    CommandControlButtonNext->setEnabled(next);
    CommandControlButtonPrev->setEnabled(prev);
    ButtonCancel->setEnabled(close);
}

void TTerminalCmdExecuteForm::InitGUIControlStartExecute()
{
    if (!isVisible())
        return;
    SelectGUIActualCommandIndexExecute();
    // During sending Pause and Stop are the usable controls, and the disabled Close button makes
    // FormClose refuse.
    setButtons(false, true, true, false, false, false);
}

void TTerminalCmdExecuteForm::InitGUIControlStopExecute()
{
    if (!isVisible())
        return;
    UnselectGUIActualCommandIndexExecute();
    setButtons(true, false, false, true, true, true);
}

void TTerminalCmdExecuteForm::InitGUIControlPauseExecute()
{
    if (!isVisible())
        return;
    setButtons(true, false, false, true, true, true);
}

// The index is signed because stepping back can take it to -1; as unsigned that is 4294967295 and
// fails the test, just as an index at the end does. A null slot counts as no command.
bool TTerminalCmdExecuteForm::commandAt(std::int32_t index) const
{
    return static_cast<std::uint32_t>(index) < CommandVector.size() && CommandVector[index] != nullptr;
}

void TTerminalCmdExecuteForm::SelectGUIActualCommandIndexExecute()
{
    try {
        for (std::size_t position = 0; position < CommandVector.size(); ++position) {
            QTreeWidgetItem *row = TerminalCmdExecuteTree->topLevelItem(static_cast<int>(position));
            if (!row)
                break;
            const bool current =
                position == static_cast<std::uint32_t>(ActualCommandIndex) && commandAt(ActualCommandIndex);
            // This also deselects the other rows, which the MultiSelection mode would leave
            // selected.
            row->setSelected(current);
            if (current)
                row->setText(sendCountColumn, QString::number(LoopCounter + 1));
        }
    } catch (...) {
    }
}

void TTerminalCmdExecuteForm::UnselectGUIActualCommandIndexExecute()
{
    try {
        if (QTreeWidgetItem *row = TerminalCmdExecuteTree->topLevelItem(ActualCommandIndex))
            row->setSelected(true);
    } catch (...) {
    }
}

void TTerminalCmdExecuteForm::RegisterCommunicationNotificationExecute()
{
    try {
        if (!KelSingleInstance<NotificationBase>::instanceExists())
            return;
        KelSingleInstance<NotificationBase>::User notification;
        notification->registerItem(
            NotificationItem(notificationName, &TTerminalCmdExecuteForm::CmdExecuteNotificationCallback));
        // Reached only when registerItem did not throw, so the flag means that the item under this
        // name is ours.
        m_registered = true;
    } catch (...) {
    }
}

void TTerminalCmdExecuteForm::UnregisterCommunicationNotificationExecute()
{
    // Only an item of ours: a failed registration found another of that name.
    if (!m_registered)
        return;
    // Cleared before the attempt, so a failure is not tried again when endRun runs another time.
    m_registered = false;
    try {
        if (!KelSingleInstance<NotificationBase>::instanceExists())
            return;
        KelSingleInstance<NotificationBase>::User notification;
        notification->unregisterItem(
            NotificationItem(notificationName, &TTerminalCmdExecuteForm::CmdExecuteNotificationCallback));
    } catch (...) {
    }
}

// --- the run ---

bool TTerminalCmdExecuteForm::runActive() const
{
    return CommandControlButtonStart->property(tagProperty).toInt() == 1;
}

void TTerminalCmdExecuteForm::setRunActive(bool active)
{
    for (QPushButton *b : {CommandControlButtonStart, CommandControlButtonNext, CommandControlButtonPrev})
        b->setProperty(tagProperty, active ? 1 : 0);
}

void TTerminalCmdExecuteForm::setStepInterval(int ms)
{
    // At least 1 ms: with an interval of 0 the timer would fire on each round of the event loop.
    g_stepInterval = ms > 0 ? ms : 1;
}

int TTerminalCmdExecuteForm::stepInterval()
{
    return g_stepInterval;
}

void TTerminalCmdExecuteForm::setLogClock(cmdexecute::LogClock clock)
{
    // The queue lock covers the clock too, because queueMessage calls it under this lock from
    // other threads. An empty clock brings back the local time.
    std::lock_guard lock(m_queueLock);
    m_clock = clock ? std::move(clock) : cmdexecute::LogClock(cmdexecute::nowLocal);
}

// Resets what belongs to a single run and starts the timer. It leaves State and NextState alone,
// so the first step is up to the caller.
void TTerminalCmdExecuteForm::StartSendExecute()
{
    // Messages of an earlier run are not this run's.
    {
        std::lock_guard lock(m_queueLock);
        m_queue.clear();
    }
    m_log.close();
    m_logReported = false;
    // Registered before the first command goes out, so that its reply is not missed.
    if (Protocol.Receive != 0)
        RegisterCommunicationNotificationExecute();
    if (!Protocol.FileName.empty() && (Protocol.Send != 0 || Protocol.Receive != 0)) {
        if (!m_log.create(cmdexecute::RunLog::folderOf(CommandFileName), Protocol.FileName)) {
            // Shown once; the run goes on without a log.
            m_logReported = true;
            showError(logFailureText());
        }
    }
    ActualCommandIndex = 0;
    ExpectedReceive.clear();
    // LoopCounter counts the sendings of the current command, RepeatCounter the passes through the
    // list that are finished.
    LoopCounter = 0;
    RepeatCounter = 0;
    BreakpointHold = false;
    setRunActive(true);
    Timer->setInterval(stepInterval());
    Timer->start();
}

// May be called more than once: it runs on closing and again in the destructor, where it finds the
// timer stopped and no registration left.
void TTerminalCmdExecuteForm::endRun()
{
    Timer->stop();
    UnregisterCommunicationNotificationExecute();
    m_log.close();
    setRunActive(false);
}

void TTerminalCmdExecuteForm::EndRunExecute()
{
    endRun();
    if (!isVisible()) {
        DeleteCommandVectorExecute();
        // Deferred, because the call may come from a method or signal of this very form.
        deleteLater();
    }
}

void TTerminalCmdExecuteForm::StopSendExecute()
{
    Timer->stop();
    if (Protocol.Receive != 0)
        UnregisterCommunicationNotificationExecute();
    m_log.close();
    // The setting decides here, not isVisible. With Visible at 0 the list is dropped and close()
    // lets the form be freed once control is back in the event loop.
    if (Display.Visible != 0) {
        InitGUIControlStopExecute();
        setRunActive(false);
    } else {
        setRunActive(false);
        DeleteCommandVectorExecute();
        close();
    }
}

// The timer's slot, wrapped around TimerTimer because exceptions must not reach the event loop.
// The handlers just gather the text; the box comes after them, in failRun.
void TTerminalCmdExecuteForm::runStep()
{
    std::string failure;
    try {
        TimerTimer();
        return;
    } catch (const EX_CannotSendCommand &) {
        failure = getLangText("EXCEPTIONS", "error.cannot_send_command");
    } catch (...) {
        failure = gui::currentExceptionText();
    }
    failRun(failure);
}

void TTerminalCmdExecuteForm::failRun(const std::string &text)
{
    // The box runs the event loop, and with the timer running further steps would be taken behind
    // it.
    Timer->stop();
    // The box first: a run without a window frees the window when it stops.
    QPointer<TTerminalCmdExecuteForm> self(this);
    showError(text);
    if (self)
        gui::guarded("StopSendExecute", [this] { StopSendExecute(); });
}

void TTerminalCmdExecuteForm::showError(const std::string &text)
{
    gui::messageBox(isVisible() ? this : parentWidget(), text, getLangText("EXCEPTIONS", "error"), 16);
}

// Takes one step per tick. A command passes 1 (end of the list reached?), 2 (breakpoint?), 8 (go
// to NextState), 3 (send) and, after its pause, 3 again (move on). Two commands with Loop 1 and no
// repeat give 1, 2, 8, 3, 3, 1, 2, 8, 3, 3, 1, 4. States 5, 6 and 7 serve pause, next and
// previous.
void TTerminalCmdExecuteForm::TimerTimer()
{
    // Stopped for the length of the step: a message box shown within it runs the event loop, and a
    // second tick must not come in. The timer is started again at the end.
    Timer->stop();
    int interval = stepInterval();
    // What follows a finished command: run on, or in step mode wait in 5 for a click. NextState
    // must be 5 as well, because 5 leads to 8 and 8 would otherwise go on to the next send.
    const auto advanced = [this] {
        if (Debug.Mode == 0) {
            State = 1;
        } else {
            State = 5;
            NextState = 5;
        }
    };
    switch (State) {
    case 0:
        break;
    case 1:
        // An index past the end begins a new pass. With Repeat set and Loop 3, the passes with
        // RepeatCounter 0, 1 and 2 run and 3 ends the run; without Repeat there is one pass. An
        // empty list raises the counter at once and ends here or in state 2.
        if (static_cast<std::uint32_t>(ActualCommandIndex) >= CommandVector.size()) {
            ActualCommandIndex = 0;
            ++RepeatCounter;
        }
        if (General.Repeat != 0)
            State = RepeatCounter < General.Loop ? 2 : 4;
        else
            State = RepeatCounter == 0 ? 2 : 4;
        break;
    case 2:
        // Stays at 4 when the index has no command, and that ends the run.
        State = 4;
        if (commandAt(ActualCommandIndex)) {
            State = 8;
            if (Debug.HoldOnBreakpoint != 0 && CommandVector[ActualCommandIndex]->GetBreakpoint()) {
                // The first visit sets the flag and pauses before the command is sent. Start and
                // Next lead through state 1 back to here, and the flag then lets the command pass;
                // without it the run would stop at the same breakpoint for ever.
                if (BreakpointHold) {
                    BreakpointHold = false;
                } else {
                    BreakpointHold = true;
                    CommandControlButtonPauseClick();
                }
            }
        }
        break;
    case 3: {
        // The default of this step: without a channel, or with no command at the index, nothing
        // below changes it and the run ends.
        State = 4;
        const bool channel = KelSingleInstance<PtkInterface>::instanceExists();
        // The position equal to the index is the one that gets through. A plain access would not
        // do, because a command with Loop 0 moves the index on within the same step.
        for (std::size_t position = 0; position < CommandVector.size(); ++position) {
            if (position != static_cast<std::uint32_t>(ActualCommandIndex) || !CommandVector[position] ||
                !channel)
                continue;
            const TCommand &command = *CommandVector[position];
            // Set before the send, because handleMessage compares incoming replies with it.
            ExpectedReceive = command.GetReceive();
            // A pause of 0 would never end: it becomes one step.
            interval = command.GetTimeOut() == 0 ? stepInterval() : static_cast<int>(command.GetTimeOut());
            if (command.GetLoop() == 0) {
                // Skipped; the next position is the new index and goes in this step.
                ++ActualCommandIndex;
                interval = stepInterval();
                // With Loop 0 at position 1 the index is now 2, and the next round handles
                // position 2 at once. If no command follows, the state set here stands and state 1
                // starts the next pass or ends the run.
                advanced();
                continue;
            }
            // The visit after the pause of the last sending: a command with Loop 3 is sent with
            // the counter at 0, 1 and 2 and moves on at 3. The counter must go back to 0 together
            // with the index, or the next command would lose sendings.
            if (command.GetLoop() <= LoopCounter) {
                LoopCounter = 0;
                ++ActualCommandIndex;
                interval = stepInterval();
                advanced();
                break;
            }
            // Called before the counter is raised, since the list shows LoopCounter + 1: the first
            // sending appears as 1.
            InitGUIControlStartExecute();
            ++LoopCounter;
            // A match left from the previous sending must not be credited to this one.
            ReplyMatched = false;
            // Either number asks for an exchange that waits for the reply. With both at 0 the
            // command is just sent, and replies come in through the callback.
            if (command.GetReceiveTimeOut() != 0 || command.GetReceiveMessages() != 0) {
                SendCommandAndReceive(command.GetSend(), command.GetReceive(), command.GetReceiveTimeOut(),
                                      command.GetReceiveMessages());
            } else if (TerminalForm && TerminalForm->SendToDevice(command.GetSend()) != 0) {
                throw EX_CannotSendCommand();
            }
            // Between the sendings of one command the machine passes 8, where a click on Pause or
            // Stop takes effect. After the last one it stays in 3, so that the pause of the
            // command is kept before the index moves on.
            if (LoopCounter < command.GetLoop()) {
                if (Debug.Mode == 0) {
                    State = 8;
                } else {
                    State = 5;
                    NextState = 5;
                }
            } else {
                State = 3;
            }
            break;
        }
        break;
    }
    case 4:
        // Returns without starting the timer again, as StopSendExecute has stopped it and may have
        // closed the form.
        StopSendExecute();
        return;
    case 5:
        // NextState is still 5 unless a button has changed it, so 5 and 8 alternate until then.
        State = 8;
        InitGUIControlPauseExecute();
        break;
    case 7:
        // Once a command is finished the index points behind it, so one step back returns to the
        // command sent last. Counter 0 lets it begin with its first sending.
        --ActualCommandIndex;
        LoopCounter = 0;
        [[fallthrough]];
    case 6:
        // Step mode is switched on, and the way leads through 1 and 2 again, so that the end of
        // the list and a breakpoint are tested for the new index too.
        Debug.Mode = 1;
        State = 1;
        NextState = 3;
        break;
    case 8:
        State = NextState;
        break;
    default:
        break;
    }
    // The pause of the command just sent, or the short step interval when nothing was sent.
    Timer->setInterval(interval);
    Timer->start();
}

void TTerminalCmdExecuteForm::SendCommandAndReceive(const std::string &send, const std::string &receive,
                                                    std::uint32_t receiveTimeOut,
                                                    std::uint32_t receiveMessages)
{
    const bool telnet = TerminalForm && TerminalForm->GetCommunicationChannelType() == networkChannel;
    bool found = false;
    const auto sendIt = [&] {
        if (TerminalForm && TerminalForm->SendToDevice(send) != 0)
            throw EX_CannotSendCommand();
    };
    if (telnet) {
        KelSingleInstance<PtkTelnetClient>::User client;
        // Guard, queue mode and time limit come before the send, so that they are in place for a
        // fast reply. The guard lives to the end of the block and is released also when sendIt
        // throws.
        PtkExchangeGuard exchange(*client.get());
        client->setQueueMode();
        client->SetReceiveTimeOut(receiveTimeOut);
        sendIt();
        found = WaitForExpectedReply(receive, receiveMessages);
    } else {
        KelSingleInstance<PtkInterface>::User itf;
        PtkExchangeGuard exchange(*itf.get());
        itf->setQueueMode();
        itf->setWaitTime(receiveTimeOut);
        sendIt();
        found = WaitForExpectedReply(receive, receiveMessages);
    }
    if (found) {
        // Makes handleMessage leave other messages of this exchange without a verdict until the
        // expected one comes by.
        ReplyMatched = true;
        return;
    }
    // After the hand-on above: the messages received during the exchange
    // come before the exchange's own verdict.
    NotificationMsgQuilby none(false, NotificationMsgBase::KindReceivedTraffic, 500, "");
    // A missing reply takes the way of a received message, so that log, state column and break on
    // failure are served in one place.
    CmdExecuteNotificationCallback(&none);
}

// Takes messages one at a time until one contains the expected text, none is left, or count of
// them have been examined. With a count of 2 the second miss ends the search; with 0 one message
// is still taken and forwarded, but not compared.
bool TTerminalCmdExecuteForm::WaitForExpectedReply(const std::string &expected, std::uint32_t count)
{
    const bool telnet = TerminalForm && TerminalForm->GetCommunicationChannelType() == networkChannel;
    std::uint32_t examined = 0;
    for (;;) {
        if (telnet) {
            KelSingleInstance<PtkTelnetClient>::User client;
            auto message = client->getMessage();
            if (!message)
                return false;
            // Containing the text is enough here, while handleMessage asks for equality. The
            // matching message ends the search without being forwarded, unlike those before it.
            if (count > 0 && message->getText().find(expected) != std::string::npos)
                return true;
            ++examined;
            client->forwardMessage(std::move(message));
        } else {
            KelSingleInstance<PtkInterface>::User itf;
            auto message = itf->getMessage();
            if (!message)
                return false;
            if (count > 0 && messageText(*message).find(expected) != std::string::npos)
                return true;
            ++examined;
            itf->forwardMessage(std::move(message));
        }
        if (examined >= count)
            return false;
    }
}

// --- notifications ---

void TTerminalCmdExecuteForm::CmdExecuteNotificationCallback(NotificationMsgBase *message)
{
    if (!message || !message->isKind(NotificationMsgBase::KindTraffic))
        return;
    TTerminalCmdExecuteForm *runner = nullptr;
    {
        std::lock_guard lock(targetLock);
        if (!target)
            return;
        // The queue lock is taken inside targetLock here. No method takes the two the other way
        // round, and that must stay so, or two threads could block each other.
        target->queueMessage(*message);
        if (!gui::onWindowThread()) {
            // The runner cannot go while the lock is held; a call posted to a
            // runner that goes later is dropped with it.
            TTerminalCmdExecuteForm *form = target;
            QMetaObject::invokeMethod(
                form, [form] { form->handleQueuedMessages(); }, Qt::QueuedConnection);
            return;
        }
        // Handled after the lock is released: handling can show a box whose event loop deletes the
        // form, and the destructor takes the same lock and would wait for ever.
        runner = target;
    }
    // On the window thread, which alone frees the runner.
    runner->handleQueuedMessages();
}

void TTerminalCmdExecuteForm::queueMessage(const NotificationMsgBase &message)
{
    std::lock_guard lock(m_queueLock);
    // The time is taken on arrival, so a log entry does not depend on when the window thread gets
    // to the message.
    m_queue.push_back({message.getKind(), message.getMessageText(), m_clock()});
}

void TTerminalCmdExecuteForm::handleQueuedMessages()
{
    // A box shown while handling runs the event loop: the outer call goes on.
    if (m_handling)
        return;
    m_handling = true;
    for (;;) {
        Queued next;
        {
            // Held just long enough to take one entry, so that other threads can add messages
            // while this one is handled; the same loop picks them up.
            std::lock_guard lock(m_queueLock);
            if (m_queue.empty())
                break;
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        gui::guarded("CmdExecuteNotificationCallback", [&] { handleMessage(next); });
    }
    m_handling = false;
}

void TTerminalCmdExecuteForm::handleMessage(const Queued &message)
{
    const cmdexecute::LogFlags flags{Protocol.Date != 0, Protocol.Time != 0};
    // The kind is a bit mask. A sent message may be logged, but it goes no further unless the
    // received bit is set too.
    if (message.kind & NotificationMsgBase::KindSent) {
        if (!Protocol.FileName.empty() && Protocol.Send != 0)
            writeLog(cmdexecute::formatEntry(message.text, message.moment, flags, nullptr));
    }
    if (!(message.kind & NotificationMsgBase::KindReceived))
        return;
    // Breaks on failure when a text is expected, the exchange has not found it and this message is
    // not it. The pause takes effect when the machine next passes state 8.
    if (!ExpectedReceive.empty() && !ReplyMatched && message.text != ExpectedReceive &&
        Debug.BreakOnFaild != 0)
        CommandControlButtonPauseClick();
    // The expected message has come by, so the flag falls and this message gets its verdict below.
    // With OK expected and found, an ECHO handled first has no verdict, and the OK after it
    // passes.
    if (ReplyMatched && message.text == ExpectedReceive)
        ReplyMatched = false;
    std::string status;
    std::string shown;
    const bool verdict = !ReplyMatched && Protocol.Status != 0;
    if (verdict && KelSingleInstance<LangReader>::instanceExists()) {
        const bool pass = message.text == ExpectedReceive;
        // The log gets the fixed English word, the window the translated one.
        status = pass ? "PASS" : "FAIL";
        shown = getLangText(section, pass ? "label_state_pass" : "label_state_fail");
    }
    // A null pointer in place of the status stands for an entry without a verdict.
    if (!Protocol.FileName.empty() && Protocol.Receive != 0)
        writeLog(cmdexecute::formatEntry(message.text, message.moment, flags, verdict ? &status : nullptr));
    // Shown whether or not a log is written.
    if (verdict && isVisible() &&
        static_cast<std::uint32_t>(ActualCommandIndex) <
            static_cast<std::uint32_t>(TerminalCmdExecuteTree->topLevelItemCount())) {
        // The index moves on only in the step after the command's pause, so a reply within that
        // pause lands in the row of its own command.
        if (QTreeWidgetItem *row = TerminalCmdExecuteTree->topLevelItem(ActualCommandIndex))
            row->setText(statusColumn, fromLang(shown));
    }
}

std::string TTerminalCmdExecuteForm::logFailureText() const
{
    // The reason after the text: a missing folder and a refused path read alike otherwise.
    const std::string &reason = m_log.failure().reason;
    return withValue(getLangText("EXCEPTIONS", cannotOpenFileKey), m_log.failure().path) +
           (reason.empty() ? "" : "\n" + reason);
}

void TTerminalCmdExecuteForm::writeLog(const std::string &entry)
{
    if (!m_log.isOpen() || m_log.append(entry))
        return;
    // The first failure ends the log for the rest of the run. The flag, which StartSendExecute
    // resets, keeps it to a single message.
    m_log.close();
    if (m_logReported)
        return;
    m_logReported = true;
    // Not from inside the handling: the box runs the event loop.
    const std::string text = logFailureText();
    QTimer::singleShot(0, this, [this, text] { showError(text); });
}

// --- controls ---

void TTerminalCmdExecuteForm::CommandControlButtonStartClick()
{
    // After a request to pause the run goes on with its index, counters and log. Otherwise a run
    // that is not active starts from the beginning.
    if (PauseRequested)
        PauseRequested = false;
    else if (!runActive())
        StartSendExecute();
    NextState = 3;
    // Straight to state 1, so a wait in 5 or 8 is left with the next tick. Clearing Mode also ends
    // step mode.
    State = 1;
    Debug.Mode = 0;
}

void TTerminalCmdExecuteForm::CommandControlButtonPauseClick()
{
    // Notes the wish and nothing more: NextState is read in state 8, so a send in progress is
    // finished first. The breakpoint and the break on failure come through here too.
    PauseRequested = true;
    NextState = 5;
}

void TTerminalCmdExecuteForm::CommandControlButtonStopClick()
{
    // As with Pause the current step ends first; state 8 then leads to 4, which stops the run.
    NextState = 4;
}

void TTerminalCmdExecuteForm::CommandControlButtonNextClick()
{
    if (!runActive()) {
        StartSendExecute();
        // A new run first passes 1 and 2, then 8 leads to 6, which switches step mode on and comes
        // round to the send.
        State = 1;
    }
    NextState = 6;
}

void TTerminalCmdExecuteForm::CommandControlButtonPrevClick()
{
    if (!runActive()) {
        StartSendExecute();
        State = 1;
    }
    // Works like Next, but through 7, which first takes the index back by one.
    NextState = 7;
}

void TTerminalCmdExecuteForm::CommandAttributeLoopTimeEnabledClick()
{
    General.Repeat = CommandAttributeLoopTimeEnabled->isChecked() ? 1 : 0;
}

// Returns true to drop the key. Return and Enter take the number over at once.
bool TTerminalCmdExecuteForm::CommandAttributeLoopTimeKeyPress(int key, const QString &text)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CommandAttributeLoopTimeExit();
        return true;
    }
    if (key == Qt::Key_Backspace)
        return false;
    // Keys that type nothing (arrows, Tab) move and are kept.
    if (text.isEmpty())
        return false;
    // isDigit also accepts digits of other scripts; the limit of 128 leaves 0 to 9.
    return !(text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128);
}

void TTerminalCmdExecuteForm::CommandAttributeLoopTimeExit()
{
    bool ok = false;
    // An empty edit fails here, and so does a number beyond int: 3000000000 fits the ten
    // characters of the edit but not the type.
    const int passes = CommandAttributeLoopTime->text().toInt(&ok);
    if (!ok) {
        // No number: Loop stays, and the edit shows it again.
        CommandAttributeLoopTime->setText(QString::number(General.Loop));
        return;
    }
    General.Loop = static_cast<std::uint32_t>(passes);
}

void TTerminalCmdExecuteForm::TerminalCmdExecuteTreeItemDblClick(int itemIndex, int colIndex, int areaType,
                                                                 int button, int)
{
    if (button == leftButton && areaType == textArea)
        TerminalCmdExecuteTreeLButtonDblClkCell(itemIndex, colIndex);
}

void TTerminalCmdExecuteForm::TerminalCmdExecuteTreeLButtonDblClkCell(int itemIndex, int colIndex)
{
    try {
        if (colIndex != breakpointColumn || itemIndex < 0 || !commandAt(itemIndex))
            return;
        // The mark changes in memory, not in the file. It counts when state 2 next reaches the
        // command with HoldOnBreakpoint set, also in the middle of a run.
        TCommand &command = *CommandVector[itemIndex];
        QTreeWidgetItem *row = TerminalCmdExecuteTree->topLevelItem(itemIndex);
        if (command.GetBreakpoint()) {
            command.SetBreakpoint(false);
            if (row && !row->icon(breakpointColumn).isNull())
                row->setIcon(breakpointColumn, QIcon());
        } else {
            command.SetBreakpoint(true);
            if (row)
                row->setIcon(breakpointColumn, CmdExecuteImageList.icon(0));
        }
    } catch (...) {
    }
}

void TTerminalCmdExecuteForm::TerminalCmdExecuteTreeLButtonDblClkCellBmp(int itemIndex, int colIndex)
{
    TerminalCmdExecuteTreeLButtonDblClkCell(itemIndex, colIndex);
}

bool TTerminalCmdExecuteForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TerminalCmdExecuteTree->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The event was sent to the viewport, so its position is in the coordinates indexAt
        // expects. Outside the rows the index is invalid and the click does nothing.
        const QModelIndex index = TerminalCmdExecuteTree->indexAt(mouse->position().toPoint());
        if (index.isValid()) {
            const int pressed = mouse->button() == Qt::LeftButton ? leftButton : 2;
            gui::guarded("TerminalCmdExecuteTreeItemDblClick", [&] {
                TerminalCmdExecuteTreeItemDblClick(index.row(), index.column(), textArea, pressed, 0);
            });
        }
        // Consumed, so that the tree does not react to the double click on its own.
        return true;
    }
    if (watched == CommandAttributeLoopTime) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            bool dropped = false;
            gui::guarded("CommandAttributeLoopTimeKeyPress",
                         [&] { dropped = CommandAttributeLoopTimeKeyPress(key->key(), key->text()); });
            return dropped;
        }
        // The number is taken over when the edit loses the focus. The event is not consumed,
        // because the edit itself needs it, and goes on to the base class.
        if (event->type() == QEvent::FocusOut)
            gui::guarded("CommandAttributeLoopTimeExit", [this] { CommandAttributeLoopTimeExit(); });
    }
    return QDialog::eventFilter(watched, event);
}
