#pragma once

#include "ModuleDecisions.h"
#include "SkarnCfgConfigLayout.h"

#include <QColor>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

class QAction;
class QFrame;
class QLabel;
class SkarnCfgConfigManager;
namespace gui {
class ImageList;
}

// The frame that the graphic configurations of the connection modules
// share: a borderless window docked into the graphic tool's tab, holding a
// page control whose pages show parameters of the device's layout in plain
// controls. Each control sits on its marked group (a panel with a state
// image at its left edge) and is bound to its layout parameter (its Tag,
// kept here beside the control). Values come from the data set ACTUAL,
// compare with STANDARD and are written into ACTUAL through the package's
// configuration manager. Window thread only.
class TGraphicConfigModuleForm : public QWidget {
    Q_OBJECT
public:
    using Parameter = SkarnCfgConfigLayout::Parameter;

    // A value control on its panel.
    struct MarkedGroup {
        QFrame *panel = nullptr;
        QLabel *image = nullptr;
        QWidget *control = nullptr;
    };

    TGraphicConfigModuleForm(QWidget *owner, const QSize &clientSize, const QRect &pageControlGeometry);
    ~TGraphicConfigModuleForm() override;

    void SetCloseAction(QAction *action) { m_closeAction = action; }
    void SetPageControl(QTabWidget *pageControl) { m_hostPageControl = pageControl; }
    void SetTabSheet(QWidget *tabSheet) { m_toolTabSheet = tabSheet; }
    void SetStateImageList(const gui::ImageList *images) { m_stateImages = images; }
    void SetAvailableHeight(int height) { m_availableHeight = height; }
    void SetAvailableWidth(int width) { m_availableWidth = width; }

    // Texts, bindings and values of every page.
    virtual void InitExecute() = 0;
    virtual void InitLanguageExecute() = 0;
    // Redraws the pages a changed parameter (its dotted path of layout
    // names) belongs to.
    virtual void RefreshPagesForParameter(const std::string &path) = 0;

    // Writes the value text into ACTUAL, then (with redraw) redraws its
    // pages. A refused write is not reported; the pages are redrawn from the
    // configuration manager, so no control shows a value stored nowhere.
    void SetParameterValue(Parameter *parameter, const std::string &value, bool redraw);

    void FormActivate();
    void FormResize();
    void FormShow();

    // The parameter bound to the control; null when unbound.
    Parameter *boundParameter(const QWidget *control) const;
    // The data key of the bound parameter, empty when unbound: built once at
    // the binding, as every redraw reads each control's parameter by key.
    const std::string &boundKey(const QWidget *control) const;
    void bind(const QWidget *control, Parameter *parameter);

    bool updating() const { return m_updating; }
    bool redrawBusy() const { return m_busy; }
    QColor errorColour() const { return m_errorColour; }
    QColor differsColour() const { return m_differsColour; }

    QTabWidget *GraphicConfigPageControl = nullptr;

protected:
    // The serial-port pages use the group steps.
    friend class ModuleSerialPage;

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The form draws no focus mark of its own, so its focus coming and going
    // (at every activation change of the main window) repaints nothing.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // A panel on the parent with the 16 x 18 image at its left edge and the
    // control placed at controlGeometry inside it.
    MarkedGroup makeGroup(QWidget *parent, const QString &name, const QRect &panelGeometry, QWidget *control,
                          const QRect &controlGeometry);
    // The group in the colour of its group box, image hidden.
    void resetGroup(const MarkedGroup &group, const QColor &groupColour);
    // The mark on the group; an invalid value also marks the page's tab.
    void markGroup(const MarkedGroup &group, modulecfg::ValueMark mark, int pageIndex);
    // The tab image of a page: entry 0 of the state list for 0, none for -1.
    void setPageImage(int pageIndex, int imageIndex);
    int pageImage(int pageIndex) const;

    // A value of the bound parameter in a data set as a number; throws when
    // the text is no number (the redraw ends there).
    static std::int32_t valueOf(SkarnCfgConfigManager &manager, const std::string &key, unsigned char set);

    // The redraw of one page: the busy mark and the hourglass from here to
    // the end of the scope, on every way out; the page's tab loses its mark.
    class RedrawScope {
    public:
        RedrawScope(TGraphicConfigModuleForm &form, int pageIndex);
        ~RedrawScope();
        RedrawScope(const RedrawScope &) = delete;
        RedrawScope &operator=(const RedrawScope &) = delete;

    private:
        TGraphicConfigModuleForm &m_form;
        bool m_wasBusy;
    };

    // The updating flag for a scope, cleared on every way out.
    class UpdatingScope {
    public:
        explicit UpdatingScope(TGraphicConfigModuleForm &form) : m_form(form) { m_form.m_updating = true; }
        ~UpdatingScope() { m_form.m_updating = false; }
        UpdatingScope(const UpdatingScope &) = delete;
        UpdatingScope &operator=(const UpdatingScope &) = delete;

    private:
        TGraphicConfigModuleForm &m_form;
    };

    bool m_updating = false;
    bool m_busy = false;
    QColor m_errorColour;
    QColor m_differsColour;
    const gui::ImageList *m_stateImages = nullptr;
    QPointer<QTabWidget> m_hostPageControl;
    QPointer<QWidget> m_toolTabSheet;
    QPointer<QAction> m_closeAction;
    int m_availableHeight = 0;
    int m_availableWidth = 0;

private:
    // What a group shows: its panel colour, ParentBackground and the state
    // image (-1: hidden).
    struct GroupState {
        QColor colour;
        bool parentBackground = true;
        int image = -1;
        bool operator==(const GroupState &) const = default;
    };
    struct GroupShown {
        MarkedGroup group;
        GroupState wanted;
        GroupState shown;
        bool applied = false;
    };
    void want(const MarkedGroup &group, const GroupState &state);
    // A redraw decides each group's and tab's look step by step; the
    // widgets change once, at its end, and only where the look changed.
    void applyLooks();

    struct Binding {
        Parameter *parameter = nullptr;
        std::string key;
    };
    std::map<const QWidget *, Binding> m_tags;
    std::map<const QFrame *, GroupShown> m_groups;
    std::map<int, int> m_pageImages;
    std::map<int, int> m_pageImagesShown;
    bool m_closing = false;
};

// The colour of the state image list's entry as a 16 x 18 picture.
QPixmap stateImagePixmap(const gui::ImageList *images, int index);
