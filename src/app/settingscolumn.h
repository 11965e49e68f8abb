#pragma once

#include "settingtable.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SettingsFold;
class UpDown;

// The trace settings' controls, made, limited and enabled from the table of settings: the three of the stored
// layout, which the window places itself, and below them every other setting the window shows, in a column that
// scrolls, folded by group. Each control takes its name, range, default, help and the rule of when it applies from
// its setting, so that a setting added to the table needs no control made by hand.
class SettingsColumn : public QObject
{
    Q_OBJECT

public:
    // The stored layout's controls are found in window by their names; the others are made in area. Tab goes from
    // one setting to the next in the table's order, and on from the last to next.
    SettingsColumn(QWidget *window, QScrollArea *area, QWidget *next);

    // Sets every setting of the window's as its controls show it, typed text included.
    void applyTo(Morvide::TraceSettings &settings) const;
    // Reads every number's typed text, which then shows the number taken.
    void takeTypedNumbers();
    // A setting's controls, its label included, are enabled while the settings are open and it applies to the
    // settings shown; shape from transparency only for a picture with transparency.
    void updateEnabled(bool open, const Morvide::TraceSettings &shown, bool pictureHasTransparency);
    void showFlag(const Morvide::Setting &setting, bool on);

signals:
    // A control changed what it shows.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A setting's controls: how the value they show is read, as the setting takes it, and how they are enabled.
    struct Row
    {
        const Morvide::Setting *setting;
        QList<QWidget *> controls;
        std::function<QString()> value;
        std::function<void(bool)> enable;
    };

    void addRow(const Morvide::Setting &setting, const QList<QWidget *> &controls, std::function<QString()> value);
    void addNumber(const Morvide::Setting &setting, QLabel *label, QLineEdit *edit, UpDown *upDown);
    void makeControls(const Morvide::Setting &setting);
    void makeNumber(const Morvide::Setting &setting);
    void makeFlag(const Morvide::Setting &setting);
    QComboBox *makeLabelledBox(const Morvide::Setting &setting, QLabel *&label);
    void makeChoice(const Morvide::Setting &setting);
    void makeChoiceOrColour(const Morvide::Setting &setting);
    void makeColourList(const Morvide::Setting &setting);
    SettingsFold *foldOf(Morvide::SettingGroup group);
    void followInTabOrder(QWidget *control);
    void scrollTo(QWidget *focused);

    QScrollArea *m_area;
    QWidget *m_body;
    QVBoxLayout *m_folds;
    QMap<Morvide::SettingGroup, SettingsFold *> m_foldOf;
    QList<Row> m_rows;
    QList<UpDown *> m_numbers;
    QWidget *m_lastInTabOrder = nullptr;
};
