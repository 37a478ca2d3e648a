#include "ListPopupLines.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

class ListPopupLinesStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void gui::keepListPopupLines()
{
    if (dynamic_cast<ListPopupLinesStyle *>(QApplication::style()))
        return;
    // A new copy of the style in use: the application deletes the old one.
    QApplication::setStyle(new ListPopupLinesStyle(QStyleFactory::create(QApplication::style()->name())));
}
