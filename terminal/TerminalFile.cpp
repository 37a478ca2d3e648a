/*
 * Turns a text document into runs of equally styled text and back, and reads files and captions
 * for the code around it. One direction walks blocks and fragments, derives a style from their
 * formats and merges equal neighbours; the other cuts the runs at newlines and inserts the pieces
 * under one cursor. Text crosses as Latin-1, one byte per character, so characters outside that
 * set do not survive. The functions keep no state between calls.
 */
#include "TerminalFile.h"

#include "KelMessageBox.h"
#include "LangReader.h"
#include "TerminalLook.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace terminalfile {

namespace {

// The stored settings name wins over the family, because the family may be the real font that a
// name such as "Terminal" was mapped to. Formats without either take the document's default font.
TerminalRtf::Style styleOf(const QTextCharFormat &format, const QTextDocument &monitor)
{
    TerminalRtf::Style style;
    const QVariant name = format.property(terminallook::fontNameProperty);
    if (name.isValid())
        style.font = name.toString().toLatin1().toStdString();
    else if (format.hasProperty(QTextFormat::FontFamilies))
        style.font = format.font().family().toLatin1().toStdString();
    else
        style.font = monitor.defaultFont().family().toLatin1().toStdString();
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                         : monitor.defaultFont().pointSizeF();
    // Half points keep sizes such as 8.5, which becomes 17. A font sized in pixels reports -1
    // points and ends as 0, which formatOf takes as "no size given".
    style.halfPoints = points > 0 ? static_cast<int>(std::lround(points * 2)) : 0;
    // A system colour was already resolved to RGB when the format was made, so what comes back
    // here is a fixed colour, not the index.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        style.color = terminallook::fromColor(format.foreground().color());
    style.bold = format.fontWeight() >= QFont::Bold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    style.strike = format.fontStrikeOut();
    return style;
}

QTextCharFormat formatOf(const TerminalRtf::Style &style)
{
    if (style == TerminalRtf::Style{})
        return {}; // plain text: the monitor's default font
    QTextCharFormat format;
    if (!style.font.empty()) {
        const std::int32_t bits = (style.bold ? terminallook::styleBold : 0) |
                                  (style.italic ? terminallook::styleItalic : 0) |
                                  (style.underline ? terminallook::styleUnderline : 0) |
                                  (style.strike ? terminallook::styleStrikeOut : 0);
        // Size 0 makes toFont skip its whole-point size; the exact one follows below from the half
        // points. charFormat also stores the name where styleOf looks first.
        format = terminallook::charFormat({QString::fromLatin1(style.font), 0, style.color, bits});
    } else {
        // Setting these one by one leaves the family unset, so the document's default family still
        // applies.
        format.setForeground(terminallook::toColor(style.color));
        format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(style.italic);
        format.setFontUnderline(style.underline);
        format.setFontStrikeOut(style.strike);
    }
    if (style.halfPoints > 0)
        format.setFontPointSize(style.halfPoints / 2.0);
    return format;
}

void append(TerminalRtf::Document &runs, const TerminalRtf::Style &style, const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    // Neighbouring fragments of equal style share one run; a new run starts just where the style
    // changes.
    if (runs.empty() || !(runs.back().style == style))
        runs.push_back({style, {}});
    runs.back().text.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

TerminalRtf::Document runsOf(const QTextDocument &monitor)
{
    TerminalRtf::Document runs;
    for (QTextBlock block = monitor.begin(); block.isValid(); block = block.next()) {
        // The newline goes in front of each block but the first, so blocks "a" and "b" give "a\nb"
        // with nothing after the last line.
        if (block != monitor.begin()) {
            // Leading empty blocks have no fragments, so no run exists yet to take the newline.
            // The style comes from the current block, whose format setRuns sets through
            // insertBlock.
            if (runs.empty())
                runs.push_back({styleOf(block.charFormat(), monitor), {}});
            runs.back().text += '\n';
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                append(runs, styleOf(fragment.charFormat(), monitor), fragment.text());
        }
    }
    return runs;
}

void setRuns(QTextDocument &monitor, const TerminalRtf::Document &runs)
{
    const bool undo = monitor.isUndoRedoEnabled();
    // One edit of many lines would otherwise keep them all a second time.
    monitor.setUndoRedoEnabled(false);
    // Undo is switched off before this, and that drops the old history; restoring the setting at
    // the end does not bring it back.
    monitor.clear();
    QTextCursor cursor(&monitor);
    cursor.beginEditBlock();
    bool atStart = true; // still in the first block, with nothing in it
    for (const TerminalRtf::Run &run : runs) {
        const QTextCharFormat format = formatOf(run.style);
        const std::string &text = run.text;
        for (std::size_t from = 0;;) {
            // For "a\nb" the first pass inserts "a" and opens a block, the second inserts "b" and
            // stops at end 3. After a trailing newline the last pass inserts nothing, leaving an
            // empty last line.
            const std::size_t end = std::min(text.find('\n', from), text.size());
            if (end > from) {
                // The first block exists already after clear(), so no insertBlock gives it a
                // character format; it is set here, once, before its first text.
                if (atStart)
                    cursor.setBlockCharFormat(format);
                cursor.insertText(QString::fromLatin1(text.data() + from, static_cast<qsizetype>(end - from)),
                                  format);
                atStart = false;
            }
            if (end == text.size())
                break;
            cursor.insertBlock(QTextBlockFormat(), format);
            atStart = false;
            from = end + 1;
        }
    }
    cursor.endEditBlock();
    monitor.setUndoRedoEnabled(undo);
}

std::optional<std::string> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even on failure, so the error state must be asked. An empty file
    // is a success and gives an empty string.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes.toStdString();
}

QString projectFileOfCaption(const QString &caption)
{
    const qsizetype open = caption.indexOf(QLatin1Char('['));
    const qsizetype close = caption.indexOf(QLatin1Char(']'));
    // In "[ a.b ]" the brackets stand at 0 and 6, so 3 characters are taken from position 2. A
    // missing or earlier "]" makes the length negative and lands here too.
    if (open < 0 || close - open - 3 <= 0)
        return {};
    return caption.mid(open + 2, close - open - 3);
}

QString projectFolderFromCaption(const QString &caption)
{
    const QFileInfo file(projectFileOfCaption(caption));
    return file.isFile() ? file.absolutePath() : QString();
}

void showFileError(QWidget *owner, const char *key, const std::string &path)
{
    gui::messageBox(owner, fillPlaceholders(getLangText("EXCEPTIONS", key), {path}),
                    getLangText("EXCEPTIONS", "error"), 16);
}

} // namespace terminalfile
