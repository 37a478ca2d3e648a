#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A group of radio buttons in columns with one item index, -1 when none is
// chosen. clicked is sent for a user's click only; setting the index from
// code sends nothing.
class ModuleRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    ModuleRadioGroup(const QStringList &items, int columns, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    int count() const;
    QString itemText(int index) const;
    void setItemText(int index, const QString &text);
    QRadioButton *button(int index) const;

signals:
    void clicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QButtonGroup *m_group;
    int m_columns;
};
