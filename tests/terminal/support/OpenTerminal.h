#pragma once

#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationQuilby.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TerminalHost.h"

#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include <string>

// The language files of the program, for the terminal's texts.
inline const std::string terminalLanguageDir = std::string(KEL_FIXTURE_DIR) + "/../../app/language/";

// A frame of the framed protocol with address mode 0, as the simulated
// device receives it.
inline std::string frame(const std::string &payload)
{
    return "\x02" + payload + "\r\n";
}

// The terminal docked in its host and opened, in English, the command line
// focused.
struct OpenTerminal {
    OpenTerminal()
    {
        host.show();
        host.dock(manager);
        manager.ActivateTabSheet();
        QTRY_VERIFY(TerminalForm && !TerminalForm->FirstPaint);
        form = TerminalForm;
        form->TerminalCommandLine->setFocus();
    }
    void type(const QString &text, int key = Qt::Key_Return)
    {
        QTest::keyClicks(form->TerminalCommandLine, text);
        QTest::keyClick(form->TerminalCommandLine, static_cast<Qt::Key>(key));
    }
    // The pop-up holds `entries` user commands naming the file, as the editor
    // fills it.
    void offer(const std::string &file, int entries)
    {
        QMenu *popup = manager.popupMenu();
        popup->clear();
        for (int i = 0; i < entries; ++i)
            popup->addAction(QStringLiteral("entry"))->setToolTip(QString::fromStdString(file));
    }
    // One of the manager's actions, by name.
    QAction *action(const char *name) const { return manager.actionList()->findChild<QAction *>(name); }
    LangReader language{terminalLanguageDir + "language_eng.txt", 0};
    NotificationQuilby notification;
    TerminalHost host;
    TTerminalManager manager;
    QPointer<TTerminalForm> form;
};
