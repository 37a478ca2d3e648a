/*
 * Runs a terminal window that shows the traffic of a device and sends it typed, remembered or
 * predefined commands. Notifications come in through a static callback that only queues them under
 * a lock; a timer, started at the first paint, drains the queue, formats the messages and adds
 * them to the monitor and the trace file. Keys come in through two event filters, one for the
 * whole application and one for the window's own widgets, and end in the same send functions.
 * InitExecute registers the callback and loads texts, options and the user-command menu, while
 * FormClose stops the timer before it releases what the timer uses.
 */
#include "TTerminalForm.h"

#include "CfgQuilbyDevice.h"
#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "NotificationItem.h"
#include "StatusPanelBar.h"
#include "TCmdCfgToolTerminalTransmit.h"
#include "TTerminalCmdExecuteForm.h"
#include "TTerminalCommandUserDefineForm.h"
#include "TTerminalOptionsForm.h"
#include "TraceFolder.h"
#include "UserCommandFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

QPointer<TTerminalForm> TerminalForm;

namespace {

constexpr const char *notificationName = "Terminal";
constexpr const char *traceFileName = "terminal.txt";
constexpr int timerInterval = 100;
constexpr int transmitPanel = 9;
constexpr int receivePanel = 8;
constexpr int historySize = 10;
constexpr int maxSelectionScan = 65535;
constexpr int userCommandsPerRow = 12;
constexpr const char *tagProperty = "Tag";
// Keeps the bytes of a remembered command next to the action's caption, because the caption has
// each "&" doubled and cannot be sent.
constexpr const char *historyProperty = "command";

// The window the notification callback may reach, under its lock; the
// window's destructor clears it under the same lock.
std::mutex queueTargetLock;
// Null makes the callback drop its message. A newer window takes this place over, and the
// destructor of an older one then leaves it alone.
TTerminalForm *queueTarget = nullptr;

// Gives one byte for each Latin-1 character, the form in which typed commands are sent; characters
// beyond Latin-1 do not survive.
std::string latin1(const QString &text)
{
    return text.toLatin1().toStdString();
}

QString fromLang(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// Takes F10, F12, Ctrl+F4, Ctrl+F6 and Ctrl+F11 anywhere in the program
// while a terminal window exists, before the MDI area, the menu bar or a
// shortcut sees them, and hands them to the window's function-key handler.
class TTerminalForm::KeyboardFilter : public QObject {
public:
    KeyboardFilter() { qApp->installEventFilter(this); }
    ~KeyboardFilter() override
    {
        // The application object may already be gone when the last window is destroyed, and qApp
        // is null then.
        if (qApp)
            qApp->removeEventFilter(this);
    }

    // F10 and F12 match with or without Ctrl, the other three only with it. The remaining function
    // keys are left to TTerminalForm::eventFilter, which sees them only in the window's own
    // widgets.
    static bool matches(const QKeyEvent &key)
    {
        const bool ctrl = key.modifiers() & Qt::ControlModifier;
        switch (key.key()) {
        case Qt::Key_F10:
        case Qt::Key_F12: return true;
        case Qt::Key_F4:
        case Qt::Key_F6:
        case Qt::Key_F11: return ctrl;
        default: return false;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        // Deliveries to objects that are not widgets, such as the native window, pass through
        // untouched; the key is handled once it reaches a widget.
        if (!TerminalForm || !matches(*key) || !watched->isWidgetType())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepted here, no shortcut takes the key; the key press follows.
            event->accept();
            return true;
        }
        const int code = key->key();
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        QPointer<TTerminalForm> form = TerminalForm;
        gui::guarded("TerminalKeyboardFilter", [&] { form->TerminalCommandLineKeyDown(code, ctrl); });
        // The key is swallowed even when no command belongs to it, so F10 does not open the menu
        // bar while a terminal window exists.
        return true;
    }
};

// Builds the widgets with the monitor and the command line disabled and the timer idle; FormPaint
// enables and starts them.
TTerminalForm::TTerminalForm(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TerminalForm"));
    resize(584, 448);
    TerminalLineCountLabel = new QLabel(this);
    TerminalLineCountLabel->setObjectName(QStringLiteral("TerminalLineCountLabel"));
    TerminalLineCountLabel->move(10, 10);
    TerminalLineCount = new QLineEdit(this);
    TerminalLineCount->setObjectName(QStringLiteral("TerminalLineCount"));
    TerminalLineCount->setReadOnly(true);
    TerminalLineCount->setGeometry(208, 6, 100, TerminalLineCount->sizeHint().height());
    TerminalLineCount->setStyleSheet(QStringLiteral("QLineEdit { color: red; background: silver; }"));
    TerminalRichEdit = new QPlainTextEdit(this);
    TerminalRichEdit->setObjectName(QStringLiteral("TerminalRichEdit"));
    TerminalRichEdit->setReadOnly(true);
    TerminalRichEdit->setFont(terminallook::toFont({QStringLiteral("Terminal"), 10, 0, 0}));
    TerminalRichEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    TerminalRichEdit->setEnabled(false);
    TerminalRichEdit->move(10, 40);
    TerminalCommandLineLabel = new QLabel(QStringLiteral("Command imput"), this);
    TerminalCommandLineLabel->setObjectName(QStringLiteral("TerminalCommandLineLabel"));
    TerminalCommandLine = new QLineEdit(this);
    TerminalCommandLine->setObjectName(QStringLiteral("TerminalCommandLine"));
    TerminalCommandLine->setEnabled(false);
    TerminalCommandScrollBox = new QScrollArea(this);
    TerminalCommandScrollBox->setObjectName(QStringLiteral("TerminalCommandScrollBox"));
    TerminalCommandScrollBox->setWidgetResizable(false);
    TerminalCommandScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent, because setWidget below hands its ownership to the scroll area.
    TerminalToolCommandPanel = new QWidget;
    TerminalToolCommandPanel->setObjectName(QStringLiteral("TerminalToolCommandPanel"));
    TerminalToolCommandPanel->resize(200, 10);
    TerminalCommandScrollBox->setWidget(TerminalToolCommandPanel);
    TerminalCommandScrollBox->hide();
    // Lets eventFilter notice when the panel changes size, so that the layout can follow.
    TerminalToolCommandPanel->installEventFilter(this);

    TerminalTimer = new QTimer(this);
    TerminalTimer->setObjectName(QStringLiteral("TerminalTimer"));
    TerminalTimer->setInterval(timerInterval);
    connect(TerminalTimer, &QTimer::timeout, this, [this] { gui::guarded("TerminalTimerTimer", [this] { TerminalTimerTimer(); }); });

    const auto action = [this](const char *name, const char *caption, const char *hint) {
        auto *a = new QAction(QString::fromLatin1(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(QString::fromLatin1(hint));
        return a;
    };
    TerminalLoadFile = action("TerminalLoadFile", "Load file", "");
    TerminalSendFile = action("TerminalSendFile", "Send file...", "Send command");
    TerminalSaveAs = action("TerminalSaveAs", "Save as...", "Save terminal contents to file");
    TerminalPrint = action("TerminalPrint", "Print...", "Print terminal contents");
    TerminalClear = action("TerminalClear", "Clear", "Clear terminal");
    TerminalOptions = action("TerminalOptions", "Options...", "Terminal options");
    TerminalSendUserCommand = action("TerminalSendUserCommand", "User", "");
    TerminalDefineCommand = action("TerminalDefineCommand", "Define...", "Define command");
    TerminalSendUserInputCommand = action("TerminalSendUserInputCommand", "", "");
    connect(TerminalClear, &QAction::triggered, this, [this] { gui::guarded("TerminalClearExecute", [this] { TerminalClearExecute(TerminalClear); }); });
    connect(TerminalOptions, &QAction::triggered, this, [this] { gui::guarded("TerminalOptionsExecute", [this] { TerminalOptionsExecute(TerminalOptions); }); });
    connect(TerminalDefineCommand, &QAction::triggered, this, [this] { gui::guarded("TerminalDefineCommandExecute", [this] { TerminalDefineCommandExecute(TerminalDefineCommand); }); });

    TerminalCommandLinePopupMenu = new QMenu(this);
    TerminalCommandLinePopupMenu->setObjectName(QStringLiteral("TerminalCommandLinePopupMenu"));
    TerminalCommandLinePopupMenu->setProperty(tagProperty, 0);
    // Slots 0 to 9 get Shift+F1 to Shift+F10. Each action is added to the command line as well as
    // to the menu, because a widget shortcut works only while a widget that holds the action has
    // the focus.
    for (int i = 0; i < historySize; ++i) {
        Cmd[i] = new QAction(TerminalCommandLinePopupMenu);
        Cmd[i]->setObjectName(QStringLiteral("Cmd%1").arg(i));
        Cmd[i]->setShortcut(QKeySequence(Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_F1 + i)));
        Cmd[i]->setShortcutContext(Qt::WidgetShortcut);
        TerminalCommandLinePopupMenu->addAction(Cmd[i]);
        TerminalCommandLine->addAction(Cmd[i]);
        QAction *item = Cmd[i];
        connect(item, &QAction::triggered, this, [this, item] { gui::guarded("Cmd0Click", [&] { Cmd0Click(item); }); });
    }
    TerminalCommandLine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TerminalCommandLine, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        TerminalCommandLinePopupMenu->popup(TerminalCommandLine->mapToGlobal(at));
    });
    TerminalCommandLine->installEventFilter(this);
    TerminalLineCount->installEventFilter(this);
    TerminalRichEdit->installEventFilter(this);
    connect(TerminalRichEdit, &QPlainTextEdit::textChanged, this, &TTerminalForm::TerminalRichEditChange);
    connect(TerminalRichEdit, &QPlainTextEdit::selectionChanged, this,
            &TTerminalForm::TerminalRichEditSelectionChange);
    createFileDialogs();

    TraceFile = std::make_unique<platform::TraceFile>(traceFileName, platform::TraceOpen::Truncate);
    m_keyboardFilter = std::make_unique<KeyboardFilter>();
    // Kept at the end: once the target is set, the notification callback may reach this window, so
    // its widgets and trace file have to exist by then.
    std::lock_guard lock(queueTargetLock);
    queueTarget = this;
}

TTerminalForm::~TTerminalForm()
{
    // The filter goes first, so that no key press is handed to a window that is being taken down.
    m_keyboardFilter.reset();
    {
        // Taking the lock waits for a callback that is just queueing a message; afterwards none
        // can reach this object.
        std::lock_guard lock(queueTargetLock);
        if (queueTarget == this)
            queueTarget = nullptr;
    }
    if (TerminalForm == this)
        TerminalForm = nullptr;
}

void TTerminalForm::InitExecute()
{
    // The steps share one try, so an exception in one skips those after it; the options and
    // user-command steps catch their own. Registration comes first, so messages are collected
    // while the rest loads and wait for the first tick.
    try {
        RegisterCommunicationNotificatinExecute();
        InitFormWithActualLanguageExecute();
        InitTerminalOptionsAttributesExecute();
        InitUserDefineCommandPopupMenuExecute();
    } catch (...) {
    }
}

void TTerminalForm::RegisterCommunicationNotificatinExecute()
{
    if (!KelSingleInstance<NotificationBase>::instanceExists())
        return;
    KelSingleInstance<NotificationBase>::User notification;
    notification->registerItem(NotificationItem(notificationName, &TTerminalForm::TerminalNotificationCallback));
}

void TTerminalForm::UnregisterCommunicationNotificatinExecute()
{
    if (!KelSingleInstance<NotificationBase>::instanceExists())
        return;
    KelSingleInstance<NotificationBase>::User notification;
    // The registered item is not kept, so an equal one is built from the same name and callback.
    notification->unregisterItem(NotificationItem(notificationName, &TTerminalForm::TerminalNotificationCallback));
}

void TTerminalForm::TerminalNotificationCallback(NotificationMsgBase *message)
{
    if (!message)
        return;
    // The lock stays held during QueueMessage, so the window cannot be destroyed halfway. The
    // order is this lock first and then m_queueLock; code that holds m_queueLock must not ask for
    // this one, or the two could block each other. No widget is touched here, as the call may come
    // from another thread.
    std::lock_guard lock(queueTargetLock);
    if (queueTarget)
        queueTarget->QueueMessage(*message);
}

void TTerminalForm::QueueMessage(const NotificationMsgBase &message)
{
    std::lock_guard lock(m_queueLock);
    // After FormClose no timer drains the queue, so messages are dropped instead of piling up.
    if (!m_closed)
        m_queue.push_back({message.getKind(), message.getMessageText()});
}

std::size_t TTerminalForm::queuedCount() const
{
    std::lock_guard lock(m_queueLock);
    return m_queue.size();
}

void TTerminalForm::TerminalTimerTimer()
{
    // Stopped while it works and restarted at the end, so a slow tick is followed by a full
    // interval and ticks do not overlap.
    TerminalTimer->stop();
    std::vector<Queued> batch;
    {
        std::lock_guard lock(m_queueLock);
        // One swap takes the whole queue, so senders wait only for that moment and not for the
        // formatting. Messages that arrive meanwhile belong to the next tick.
        batch.swap(m_queue);
    }
    if (!batch.empty()) {
        m_addedThisTick = 0;
        QScrollBar *scroll = TerminalRichEdit->verticalScrollBar();
        // Has to be read before any insertion, since new lines raise the maximum and a view at the
        // end would no longer look like one.
        const bool atEnd = scroll->value() == scroll->maximum();
        QTextCursor block(TerminalRichEdit->document());
        // The document reports the batch as one change when the block ends. By then m_lineCount
        // includes every line, so the line counter is set once and to the final number.
        block.beginEditBlock();
        std::string trace;
        // A non-null pointer also tells appendLine that a tick is running, so that it gathers
        // lines instead of writing each one.
        m_traceBatch = &trace;
        for (const Queued &message : batch)
            DisplayMessage(message.kind, message.text);
        // The pointer refers to a local string, so it must be cleared before that string goes
        // away. DisplayMessage drops the exceptions of its output, so they do not jump past this
        // line.
        m_traceBatch = nullptr;
        // Lines still waiting must go in before the edit block ends and before the view is
        // scrolled.
        insertPending();
        block.endEditBlock();
        // The tick's lines in one write: the same bytes as line by line.
        if (!trace.empty() && TraceFile && TraceFile->isOpen()) {
            // TraceFile ends what it is given with a line break of its own, so the last one of the
            // batch is taken off.
            trace.pop_back();
            TraceFile->line(trace);
        }
        // Scrolled by the lines added: the view follows the new lines.
        if (m_addedThisTick > 0)
            scroll->setValue(atEnd ? scroll->maximum() : scroll->value() + m_addedThisTick);
    }
    if (!m_closed)
        TerminalTimer->start();
}

// Adds one line to the trace and to the monitor. During a tick, plain lines of the same font are
// gathered and inserted as one text; other lines go in at once.
void TTerminalForm::appendLine(const std::string &line, const terminallook::FontSpec &font)
{
    if (m_traceBatch) {
        m_traceBatch->append(line).push_back('\n');
    } else if (TraceFile && TraceFile->isOpen()) {
        TraceFile->line(line);
    }
    // Turns each byte into one character, so bytes of 0x80 and above are kept instead of being
    // read as UTF-8 sequences.
    const QString text = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    // Within a tick, lines after the first of the monitor wait to go in
    // together; a line with its own line breaks goes in alone, as those
    // would join differently with the break between lines.
    const bool ownBreaks = text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (m_traceBatch && m_lineCount > 0 && !ownBreaks) {
        // One insertion carries one format, so a change of font sends off what is waiting. Lines
        // in the fonts A, A, B, A make three insertions.
        if (m_pendingCount > 0 && !(m_pendingFont == font))
            insertPending();
        if (m_pendingCount == 0)
            m_pendingFont = font;
        m_pending += QLatin1Char('\n');
        m_pending += text;
        ++m_pendingCount;
    } else {
        // Waiting lines are older than this one and must stand above it. This also has to come
        // before formatOf below, because it may refill the shared format with the font of the
        // waiting lines.
        insertPending();
        QTextCursor cursor(TerminalRichEdit->document());
        cursor.movePosition(QTextCursor::End);
        const QTextCharFormat &format = formatOf(font);
        // An empty document already holds one block, which the first line fills; a break before it
        // would leave an empty line at the top.
        if (m_lineCount > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        cursor.insertText(text, format);
    }
    // Counted when taken and not when inserted, so the next line gets the right number while
    // earlier ones still wait.
    ++m_lineCount;
    ++m_addedThisTick;
}

// Rebuilds the format only when the font differs from that of the last call. The reference points
// to a shared member, so it is good only until the next call with another font.
const QTextCharFormat &TTerminalForm::formatOf(const terminallook::FontSpec &font)
{
    if (!m_formatValid || !(m_formatFont == font)) {
        m_format = terminallook::charFormat(font);
        m_formatFont = font;
        m_formatValid = true;
    }
    return m_format;
}

void TTerminalForm::insertPending()
{
    if (m_pendingCount == 0)
        return;
    // Each "\n" of the text makes a block as insertBlock does, of the block
    // format of the one before: the first is a plain block, as every line's.
    QTextCursor cursor(TerminalRichEdit->document());
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat &format = formatOf(m_pendingFont);
    cursor.insertBlock(QTextBlockFormat(), format);
    // The leading "\n" is skipped because insertBlock has just made that break: of "\nA\nB" only
    // "A\nB" is inserted.
    cursor.insertText(m_pending.mid(1), format);
    m_pending.clear();
    m_pendingCount = 0;
}

// Shows one queued message as up to two lines. After FormClose m_fontsValid is false and nothing
// is shown.
void TTerminalForm::DisplayMessage(std::uint32_t kind, const std::string &text)
{
    if (!m_fontsValid)
        return;
    const auto show = [&](int direction, int panel, const char *mark, const terminallook::FontSpec &font) {
        // An error ends here, so one message that fails does not take the rest of the batch with
        // it.
        try {
            if (MainStatusBar)
                MainStatusBar->setPanelText(panel, QString::fromLatin1(mark));
            // appendLine raises the count only at its end, so the number of this line is the
            // present count plus one.
            appendLine(FormatMonitorLine(direction, m_lineCount + 1, text), font);
            if (MainStatusBar)
                MainStatusBar->setPanelText(panel, QString());
        } catch (...) {
        }
    };
    const bool traffic = kind & NotificationMsgBase::KindTraffic;
    // The two tests are independent: traffic marked both as sent and as received gives two lines,
    // the sent one first, if both directions are switched on.
    if (traffic && (kind & NotificationMsgBase::KindSent) && ShowTransmit)
        show(0, transmitPanel, "Tx", TransmitTextFont);
    if (traffic && (kind & NotificationMsgBase::KindReceived) && ShowReceive)
        show(1, receivePanel, "Rx", ReceiveTextFont);
}

std::string TTerminalForm::FormatLinePrefix(int direction, int lineNumber) const
{
    // Direction 0 takes the transmit settings and any other value the receive settings, here and
    // in FormatMonitorLine.
    return terminallook::formatPrefix({ShowLineNumber, ShowDate, ShowTime, direction == 0 ? TransmitPrefix : ReceivePrefix},
                                      lineNumber);
}

std::string TTerminalForm::FormatMonitorLine(int direction, int lineNumber, const std::string &bytes) const
{
    return FormatLinePrefix(direction, lineNumber)
           + terminallook::formatData(bytes, direction == 0 ? TransmitFormat : ReceiveFormat);
}

namespace {

// Fonts, prefixes and formats apply to lines added from now on, while lines already in the monitor
// keep theirs. Background colour and word wrap change the whole monitor at once.
void copyOptions(TTerminalForm &form, const TTerminalOptionsForm &options)
{
    form.ShowTransmit = options.transmitVisible();
    form.TransmitPrefix = options.transmitInfo();
    form.TransmitFormat = options.transmitDataFormat();
    form.TransmitTextFont = options.transmitFont();
    form.ShowReceive = options.receiveVisible();
    form.ReceivePrefix = options.receiveInfo();
    form.ReceiveFormat = options.receiveDataFormat();
    form.ReceiveTextFont = options.receiveFont();
    form.ShowLineNumber = options.displayLineNumber();
    form.ShowTime = options.displayTime();
    form.ShowDate = options.displayDate();
    QPalette palette = form.TerminalRichEdit->palette();
    palette.setColor(QPalette::Base, terminallook::toColor(options.monitorColor()));
    form.TerminalRichEdit->setPalette(palette);
    form.TerminalRichEdit->setProperty("BackgroundColor", static_cast<qint64>(options.monitorColor()));
    form.TerminalRichEdit->setLineWrapMode(options.monitorWordWrap() ? QPlainTextEdit::WidgetWidth
                                                                     : QPlainTextEdit::NoWrap);
}

} // namespace

static std::unique_ptr<TTerminalOptionsForm> makeOptions(TTerminalForm &form)
{
    auto options = std::make_unique<TTerminalOptionsForm>(&form);
    // The keys, captions and colour are handed over before InitExecute, so that it runs with the
    // values of this window.
    options->TransmitKey = form.TransmitOptionsKey;
    options->ReceiveKey = form.ReceiveOptionsKey;
    options->TerminalKey = form.TerminalOptionsKey;
    options->TransmitArrowCaption = form.TransmitArrowCaption;
    options->ReceiveArrowCaption = form.ReceiveArrowCaption;
    if (form.Device) {
        constexpr std::uint32_t blueDevice = 0x2070;
        // Only the low 16 bits of the type are compared, so 0x12070 would match as well as 0x2070.
        // Without a device the form keeps its own default colour.
        options->ReceiveDefaultColor = (form.Device->getDeviceType() & 0xFFFF) == blueDevice ? 0xAA6E32 : 0x0000FF;
    }
    options->InitExecute();
    return options;
}

void TTerminalForm::InitTerminalOptionsAttributesExecute()
{
    try {
        // The options form serves here only as a reader of the settings; it is never shown and is
        // freed when the block ends.
        auto options = makeOptions(*this);
        copyOptions(*this, *options);
    } catch (...) {
    }
}

void TTerminalForm::TerminalOptionsExecute(QObject *)
{
    try {
        auto options = makeOptions(*this);
        // Cancel leaves before anything is stored or copied, so the window keeps its present
        // settings.
        if (options->exec() != QDialog::Accepted)
            return;
        options->SetRegistryOptionsExecute();
        // Initialised again after storing, so the window takes its values by the same path as at
        // the start.
        options->InitExecute();
        copyOptions(*this, *options);
    } catch (...) {
    }
}

namespace {

// The user-command editor for one use: created, handed the pop-up and the
// key, initialised, used, freed; its errors are dropped with it.
template <typename Use> void withUserCommandEditor(TTerminalForm &form, Use use)
{
    try {
        auto editor = std::make_unique<TTerminalCommandUserDefineForm>(&form);
        // Menu and key are set before InitExecute, so that they are in place when it runs.
        editor->target_popup_menu_ = form.UserCommandMenu;
        editor->registry_key_ = form.UserCommandFileKey;
        editor->InitExecute();
        use(*editor);
    } catch (...) {
    }
}

} // namespace

void TTerminalForm::InitUserDefineCommandPopupMenuExecute()
{
    withUserCommandEditor(*this, [](TTerminalCommandUserDefineForm &editor) { editor.SetUseCommandToMenuExecute(); });
}

void TTerminalForm::TerminalDefineCommandExecute(QObject *)
{
    withUserCommandEditor(*this,
                          [](TTerminalCommandUserDefineForm &editor) { editor.DisplayUserCommandDefineFormExecute(); });
}
// Terminal files and printing: TTerminalFormFiles.cpp.

void TTerminalForm::TerminalClearExecute(QObject *)
{
    TerminalRichEdit->clear();
    m_lineCount = 0;
    // clear() reports its change while m_lineCount still has the old value, so the display is
    // refreshed once more after the reset.
    TerminalRichEditChange();
    std::lock_guard lock(m_queueLock);
    // Messages still waiting are older than the clearing; left in the queue, they would appear in
    // the emptied monitor at the next tick.
    m_queue.clear();
}

void TTerminalForm::TerminalRichEditChange()
{
    TerminalLineCount->setText(QString::number(m_lineCount));
}

void TTerminalForm::TerminalRichEditSelectionChange()
{
    const QString selected = TerminalRichEdit->textCursor().selectedText().left(maxSelectionScan);
    const auto breaks = selected.count(QChar::ParagraphSeparator) + selected.count(QLatin1Char('\n'));
    TerminalLineCount->setText(QString::number(breaks >= 1 ? breaks : m_lineCount));
}

void TTerminalForm::InitFormWithActualLanguageExecute()
{
    // Without a language reader this fails, and the design-time texts stay.
    KelSingleInstance<LangReader>::User language;
    setWindowTitle(fromLang(getLangHeadline("TERMINAL")));
    TerminalCommandLineLabel->setText(fromLang(getLangText("TERMINAL", "label_cmd_input")));
    TerminalCommandLineLabel->adjustSize();
    TerminalLineCountLabel->setText(fromLang(getLangText("TERMINAL_OPTIONS", "display_line_number")));
    TerminalLineCountLabel->adjustSize();
    const std::pair<QAction *, const char *> actions[] = {
        {TerminalLoadFile, "action_file_load"},       {TerminalSendFile, "action_file_transmit"},
        {TerminalSaveAs, "action_file_save_as"},      {TerminalPrint, "action_file_print"},
        {TerminalClear, "action_terminal_clear"},     {TerminalOptions, "action_terminal_options"},
        {TerminalSendUserCommand, "action_cmd_user"}, {TerminalDefineCommand, "action_cmd_user_define"},
    };
    // The key of an action serves twice, once for its caption and once for the description used as
    // its tool tip.
    for (const auto &[a, key] : actions) {
        a->setText(fromLang(getLangText("TERMINAL", key)));
        a->setToolTip(fromLang(getLangDescription("TERMINAL", key)));
    }
}

// Places the widgets from the bottom up, and the monitor gets the height that is left. With a
// height of 448, a command line of 20 and a label of 15, the command line starts at 388, the label
// at 362, and the monitor is 311 high.
void TTerminalForm::FormResize()
{
    constexpr int bevel = 1;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    const bool maximised = sub ? sub->isMaximized() : isMaximized();
    // Outside an MDI area the window fills the available space. This can call FormResize again
    // through resizeEvent; the nested call sets the same geometry, which causes no further resize.
    if (!maximised && !sub && AvailableHeight > 0 && AvailableWidth > 0)
        setGeometry(0, 0, AvailableWidth - 4 * bevel, AvailableHeight - 4 * bevel);
    const bool scrollBar = TerminalCommandScrollBox->verticalScrollBar()->isVisible();
    TerminalCommandScrollBox->setFrameShape(scrollBar ? QFrame::Box : QFrame::NoFrame);
    // With its scroll bar showing, the box is 15 pixels wider, which the monitor gives up.
    const int boxWidth = scrollBar ? 220 : 205;
    const int commandHeight = TerminalCommandLine->sizeHint().height();
    const int commandTop = height() - commandHeight - 40;
    const int labelHeight = TerminalCommandLineLabel->sizeHint().height();
    const int labelTop = commandTop - labelHeight - 11;
    const int monitorTop = 40;
    // In a very small window the fixed parts take more than there is; negative sizes are cut to 0.
    const int monitorHeight = std::max(0, labelTop - monitorTop - 11);
    // isVisibleTo tells whether the box would appear together with the window, so the width is
    // also right before the window is on the screen.
    const int monitorWidth = TerminalCommandScrollBox->isVisibleTo(this) ? width() - boxWidth - 30 : width() - 20;
    TerminalRichEdit->setGeometry(10, monitorTop, std::max(0, monitorWidth), monitorHeight);
    TerminalCommandScrollBox->setGeometry(10 + monitorWidth + 10, monitorTop, boxWidth,
                                          std::max(0, commandTop + commandHeight - monitorTop));
    TerminalCommandLineLabel->move(10, labelTop);
    TerminalCommandLine->setGeometry(10, commandTop, std::max(0, monitorWidth), commandHeight);
}

void TTerminalForm::TerminalToolCommandPanelResize()
{
    TerminalCommandScrollBox->resize(TerminalToolCommandPanel->width() + 5, TerminalCommandScrollBox->height());
    FormResize();
}

void TTerminalForm::FormShow()
{
    // The place of an MDI sub-window is left to its area; only a window outside one is moved to
    // the corner.
    if (!qobject_cast<QMdiSubWindow *>(parentWidget()))
        move(0, 0);
    FormResize();
}

void TTerminalForm::FormActivate()
{
    if (ToolsPageControl && ToolTabSheet && ToolsPageControl->currentWidget() != ToolTabSheet)
        ToolsPageControl->setCurrentWidget(ToolTabSheet);
    // focusWidget gives the child that last had the focus within this window; if there was none,
    // the focus is left as it is.
    if (focusWidget())
        TerminalCommandLine->setFocus();
}

void TTerminalForm::FormPaint()
{
    if (!FirstPaint)
        return;
    // Cleared first, so later paints do not start this again. Until this point messages only
    // gather in the queue, and the first tick shows them together.
    FirstPaint = false;
    TerminalRichEdit->setEnabled(true);
    TerminalCommandLine->setEnabled(true);
    if (!m_closed)
        TerminalTimer->start();
}

void TTerminalForm::FormClose()
{
    if (CloseNotificationAction)
        CloseNotificationAction->trigger();
    // A command run of this window ends with it.
    for (auto *runner : findChildren<TTerminalCmdExecuteForm *>(Qt::FindDirectChildrenOnly))
        runner->EndRunExecute();
    // The timer goes first: nothing it uses is freed while it may run.
    TerminalTimer->stop();
    {
        // The flag and the emptying share one lock, so no message can slip in between them and
        // stay behind.
        std::lock_guard lock(m_queueLock);
        m_closed = true;
        m_queue.clear();
    }
    m_fontsValid = false;
    TraceFile.reset();
    // Callbacks that still arrive before this point find m_closed set, and QueueMessage drops
    // them.
    UnregisterCommunicationNotificatinExecute();
}

bool TTerminalForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        gui::guarded("FormActivate", [this] { FormActivate(); });
    return QWidget::event(event);
}

void TTerminalForm::closeEvent(QCloseEvent *event)
{
    // A window that stays alive can be closed more than once, but its resources are released only
    // the first time.
    if (!m_closed)
        gui::guarded("FormClose", [this] { FormClose(); });
    event->accept();
    // With Tag 0 the window frees itself, and its MDI frame is hidden at once. deleteLater waits
    // until Qt has finished with this event, which a direct delete would not. With another Tag the
    // object lives on after closing.
    if (Tag == 0) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->hide();
        deleteLater();
    }
}

void TTerminalForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (FirstPaint)
        FormPaint();
}

void TTerminalForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TTerminalForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

// Sorts keys by widget: the monitor handles its own, the command line looks at Enter and Escape
// first, and function keys in the command line or the line counter lead to the user commands. A
// true result keeps the key from the widget.
bool TTerminalForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TerminalToolCommandPanel && event->type() == QEvent::Resize) {
        TerminalToolCommandPanelResize();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    bool swallowed = false;
    gui::guarded("TerminalKeyDown", [&] {
        if (watched == TerminalRichEdit) {
            swallowed = TerminalRichEditKeyDown(key->key(), key->modifiers());
            return;
        }
        if (watched == TerminalCommandLine
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)) {
            // Both Enter keys arrive as 13, the carriage return code, and Escape as 27.
            swallowed = TerminalCommandLineKeyPress(key->key() == Qt::Key_Escape ? 27 : 13);
            return;
        }
        if (watched == TerminalCommandLine || watched == TerminalLineCount)
            TerminalCommandLineKeyDown(key->key(), key->modifiers() & Qt::ControlModifier);
    });
    return swallowed;
}

// --- sending ---

std::uint8_t TTerminalForm::GetCommunicationChannelType() const
{
    return currentCommunicationChannelType();
}

int TTerminalForm::SendToDevice(const std::string &text)
{
    // The text ends at its first zero byte, so "AB", a zero and "CD" send "AB". Without a zero
    // byte, find returns npos and substr takes everything.
    return sendOnCurrentChannel(text.substr(0, text.find('\0')));
}

void TTerminalForm::showSendError()
{
    gui::messageBox(this, getLangText("EXCEPTIONS", "error.cannot_send_command"), getLangText("EXCEPTIONS", "error"),
                    16);
}

bool TTerminalForm::sendOrReport(const std::string &text)
{
    // Starts as a failure, because an exception leaves it unchanged; only a returned 0 counts as
    // sent.
    int result = -2;
    // An exception of the channel is a command that did not go out.
    gui::guarded("SendToDevice", [&] { result = SendToDevice(text); });
    if (result != 0)
        showSendError();
    return result == 0;
}

int TTerminalForm::historyTag() const
{
    return TerminalCommandLinePopupMenu->property(tagProperty).toInt();
}

std::string TTerminalForm::historyText(const QAction *item)
{
    return item->property(historyProperty).toByteArray().toStdString();
}

// Enter sends the line, or a lone carriage return when it is empty. Escape sends its own code only
// when the line is empty.
bool TTerminalForm::TerminalCommandLineKeyPress(int key)
{
    const std::string text = latin1(TerminalCommandLine->text());
    if (key == 13) {
        if (text.empty()) {
            sendOrReport("\r");
        } else {
            // After a failed send the text stays in the line for another try and is not
            // remembered.
            if (!sendOrReport(text))
                return true;
            // The menu's tag is the next slot to fill. After slot 9 comes slot 0 again, so the
            // eleventh command replaces the first.
            const int slot = historyTag();
            if (slot >= 0 && slot < historySize) {
                QString caption = TerminalCommandLine->text();
                // A menu takes a single "&" as the mark of an access key, so it is doubled to be
                // seen as typed.
                Cmd[slot]->setText(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
                Cmd[slot]->setProperty(historyProperty, QByteArray::fromStdString(text));
                TerminalCommandLinePopupMenu->setProperty(tagProperty, slot == historySize - 1 ? 0 : slot + 1);
            } else {
                TerminalCommandLinePopupMenu->setProperty(tagProperty, 0);
            }
        }
        TerminalCommandLine->clear();
        return true;
    }
    if (key == 27 && text.empty())
        sendOrReport("\x1b");
    // Escape is not swallowed, so the line edit still gets it.
    return false;
}

void TTerminalForm::Cmd0Click(QAction *sender)
{
    TerminalSendUserInputCommandExecute(sender);
}

void TTerminalForm::TerminalSendUserInputCommandExecute(QAction *sender)
{
    // The enabled state serves as a lock: a request that comes in while another is being sent, for
    // example during its error box, is turned away.
    if (!TerminalSendUserInputCommand->isEnabled() || !sender)
        return;
    TerminalSendUserInputCommand->setEnabled(false);
    sendOrReport(historyText(sender));
    TerminalSendUserInputCommand->setEnabled(true);
}

void TTerminalForm::TerminalCommandLineKeyDown(int key, bool ctrl)
{
    if (key < Qt::Key_F1 || key > Qt::Key_F12)
        return;
    // F1 to F12 reach entries 0 to 11 and Ctrl adds 12, so F4 is entry 3 and Ctrl+F4 is entry 15.
    const int index = key - Qt::Key_F1 + (ctrl ? userCommandsPerRow : 0);
    if (!TerminalSendUserCommand->isEnabled())
        return;
    // Keeps a second function key out until this one is finished. The catch below drops errors, so
    // the action is enabled again after them too.
    TerminalSendUserCommand->setEnabled(false);
    try {
        if (UserCommandMenu && index < UserCommandMenu->actions().size()) {
            // The menu item's tool tip names the command file. It is read anew for each key press,
            // so the command sent is the one in the file now, even if the menu is older.
            const std::string file = UserCommandMenu->actions().at(index)->toolTip().toStdString();
            const std::vector<usercommands::Entry> entries = usercommands::readEntries(file);
            // The file may hold fewer entries than the menu has items; then nothing is sent.
            if (index < static_cast<int>(entries.size()))
                sendOrReport(entries[static_cast<std::size_t>(index)].command);
        }
    } catch (...) {
    }
    TerminalSendUserCommand->setEnabled(true);
}

bool TTerminalForm::TerminalRichEditKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Combinations with Ctrl stay with the monitor, so copying a selection still works and the
    // focus does not move.
    if (modifiers & Qt::ControlModifier)
        return false;
    TerminalCommandLine->setFocus();
    TerminalCommandLineKeyDown(key, false);
    // Only function keys are swallowed. Another key moves the focus but still goes to the
    // read-only monitor, so typing reaches the command line from the next key on.
    return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}
