/*
 * Shows a fixed-size notice of two centred lines above other windows and closes it when the window
 * loses activation. All texts are fetched once, in the constructor, and the two getters read them
 * back from the labels.
 */
#include "TPleaseWaitForm.h"

#include "LangReader.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

TPleaseWaitForm::TPleaseWaitForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PleaseWaitForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(400, 225);
    KelSingleInstance<LangReader>::User reader;
    setWindowTitle(QString::fromStdString(reader->getHeadline("PLEASE_WAIT_DIALOG")));
    m_mainInfo = new QLabel(
        QString::fromStdString(reader->getText("PLEASE_WAIT_DIALOG", "loading_program_module")), this);
    m_mainInfo->setObjectName(QStringLiteral("MainInfo"));
    QFont large = m_mainInfo->font();
    large.setPixelSize(21);
    m_mainInfo->setFont(large);
    m_subInfo = new QLabel(
        QString::fromStdString(reader->getText("PLEASE_WAIT_DIALOG", "just_a_moment_please")), this);
    m_subInfo->setObjectName(QStringLiteral("SubInfo"));
    QFont small = m_subInfo->font();
    small.setPixelSize(16);
    small.setBold(true);
    small.setItalic(true);
    m_subInfo->setFont(small);
    // Runs after both labels have their text, because the accessible name is a copy of it. Word
    // wrap lets a long translation break within the fixed width.
    for (QLabel *l : {m_mainInfo, m_subInfo}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setAccessibleName(l->text());
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_mainInfo);
    layout->addWidget(m_subInfo);
}

QString TPleaseWaitForm::mainInfo() const
{
    return m_mainInfo->text();
}

QString TPleaseWaitForm::subInfo() const
{
    return m_subInfo->text();
}

bool TPleaseWaitForm::event(QEvent *event)
{
    // The event still goes on to QDialog after the close, so the default handling is kept.
    if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QDialog::event(event);
}

void TPleaseWaitForm::FormDeactivate()
{
    // No delete-on-close attribute is set here, so this hides the form and leaves the object to
    // its owner.
    close();
}
