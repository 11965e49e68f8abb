#include "settingswatch.h"

#include <QAbstractButton>
#include <QLineEdit>

SettingsWatch::SettingsWatch(QAbstractButton *live, QObject *parent)
    : QObject(parent)
    , m_live(live)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMilliseconds);
    connect(&m_pause, &QTimer::timeout, this, &SettingsWatch::rested);
    // Ticking "Live" brings the drawing up to date with the settings as they stand.
    connect(live, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            m_pause.start();
        else
            m_pause.stop();
    });
}

void SettingsWatch::watch(QLineEdit *edit)
{
    connect(edit, &QLineEdit::textChanged, this, &SettingsWatch::onChange);
}

void SettingsWatch::watch(QAbstractButton *box)
{
    connect(box, &QAbstractButton::toggled, this, &SettingsWatch::onChange);
}

void SettingsWatch::onChange()
{
    emit changed();
    if (m_live->isChecked())
        m_pause.start(); // a further change within the pause starts it again
}
