#pragma once

#include "TPresentationBase.h"

#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QObject;
class QToolButton;
class QWidget;
namespace gui {
class ImageList;
}

// Shows a command chain in the terminal: an action (caption and hint from the
// language section, image from the image list) that runs the chain, an entry
// in a menu and a button stacked on a panel, both bound to the action.
//
// The panel's integer property "Tag" is the top of its next button: each
// button is placed there, 10 pixels from the left, the panel's width less 20
// wide, 22 high (the image height + 6 with an image), and the "Tag" then grows
// by the button's height and the spacing; the panel's height is kept at
// "Tag" + 10. The entry is named "MenuItem<n>" (its index in the menu), the
// button "SpeedButton<n>" (its index among the panel's children).
//
// Menu and panel are held guarded: when their window has gone, the
// presentation simply has no target any more. Without a language reader at
// construction there is no action: entry and button then carry no caption and
// run nothing. Window thread only.
class TPresentationCmdTerminal : public TPresentationCmd {
public:
    TPresentationCmdTerminal(bool visible, std::string captionKey, std::string hintKey, std::uint16_t number,
                             QMenu *menu, QWidget *toolPanel, const gui::ImageList *imageList, int imageIndex,
                             int spacing, std::string section);
    // Takes its entry out of the menu and its button off the panel (giving
    // the panel its height back), then frees the action.
    ~TPresentationCmdTerminal() override;

    // When visible: the menu entry and the button, for the targets that are
    // set. False after an exception.
    bool Present() override;
    // Runs the chain's head command; the action's handler.
    void actionExecute();
    // The caption and hint of the keys anew, after a language change: the
    // menu entry and the button follow the action.
    void relabel();
    // A new key for caption and hint (a user command's hot key in a new
    // language), then relabel.
    void rekey(std::string key);

    void setMenu(QMenu *menu) { m_menu = menu; }
    void setPanel(QWidget *panel) { m_toolPanel = panel; }
    int getImageIndex() const { return m_imageIndex; }

    QAction *action() const { return m_action; }
    const std::string &speedButtonName() const { return m_speedButtonName; }
    const std::string &menuItemName() const { return m_menuItemName; }

    // The panel's running top of the next button.
    static int panelTag(const QWidget *panel);

private:
    void presentInMenu();
    void presentOnPanel();
    void removeFromMenu();
    void removeFromPanel();

    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_toolPanel;
    const gui::ImageList *m_imageList;
    int m_imageIndex;
    int m_spacing;
    std::string m_section;
    std::unique_ptr<QObject> m_actionList;
    QAction *m_action = nullptr; // a child of the action list
    std::string m_speedButtonName;
    std::string m_menuItemName;
    // What Present made, so that only these are removed again even when
    // another entry or button came to carry the same name.
    QPointer<QAction> m_menuItem;
    QPointer<QToolButton> m_speedButton;
};
