#pragma once

#include <QObject>

class QComboBox;

namespace Morvide {
struct Setting;
} // namespace Morvide

// A setting that takes one of its words or a colour, as Background does: a box of its choices and "Colour...",
// which picks a colour of the user's own in the colour dialog. That colour then shows as a choice of its own, a
// swatch with its #rrggbb, before "Colour..."; picking again puts another in its place.
class ChoiceOrColourControl : public QObject
{
    Q_OBJECT

public:
    // Fills box with the setting's choices, its default chosen.
    ChoiceOrColourControl(const Morvide::Setting &setting, QComboBox *box);

    // As the setting takes it: the word chosen, or the colour given as #rrggbb.
    QString value() const;

signals:
    void changed();

private:
    void chosen(int index);
    void pickColour();

    QComboBox *m_box;
    QString m_title; // of the colour dialog
    // The choice shown, kept while "Colour..." is being picked and when the picking is cancelled.
    int m_index = 0;
    int m_given = -1; // the colour given, once there is one
};
