#include "choiceorcolourcontrol.h"

#include "messageboxes.h"
#include "settingtable.h"
#include "swatch.h"

#include <QComboBox>

// Each choice holds its value as the setting takes it; "Colour..." holds none.
ChoiceOrColourControl::ChoiceOrColourControl(const Morvide::Setting &setting, QComboBox *box)
    : QObject(box)
    , m_box(box)
    , m_title(setting.label + QStringLiteral(" colour"))
{
    for (const Morvide::SettingChoice &choice : setting.choices)
        box->addItem(choice.label, choice.word);
    box->addItem(QStringLiteral("Colour..."));
    m_index = box->findData(setting.defaultValue());
    box->setCurrentIndex(m_index);
    connect(box, &QComboBox::currentIndexChanged, this, &ChoiceOrColourControl::chosen);
    // Only a choice of the user's opens the dialog, after the list has closed.
    connect(box, &QComboBox::activated, this, [this](int index) {
        if (!m_box->itemData(index).isValid())
            pickColour();
    });
}

QString ChoiceOrColourControl::value() const
{
    return m_box->itemData(m_index).toString();
}

// "Colour..." is no choice of its own: the picking that follows settles the choice.
void ChoiceOrColourControl::chosen(int index)
{
    if (!m_box->itemData(index).isValid())
        return;
    m_index = index;
    emit changed();
}

void ChoiceOrColourControl::pickColour()
{
    const QColor shown = m_given >= 0 ? QColor(m_box->itemData(m_given).toString()) : QColor(Qt::white);
    const std::optional<QColor> chosen = MessageBoxes::current().pickColour(m_title, shown);
    if (!chosen) {
        m_box->setCurrentIndex(m_index);
        return;
    }
    const QColor opaque = QColor(chosen->rgb());
    if (m_given < 0) {
        m_given = m_box->count() - 1;
        m_box->insertItem(m_given, QString());
    }
    m_box->setItemText(m_given, opaque.name());
    m_box->setItemIcon(m_given, swatchIcon(opaque));
    m_box->setItemData(m_given, opaque.name());
    m_box->setCurrentIndex(m_given);
}
