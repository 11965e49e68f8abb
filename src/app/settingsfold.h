#pragma once

#include <QWidget>

class QGridLayout;
class QToolButton;

// A group of settings under a header that folds it away and unfolds it again, as a tree's branch does; unfolded
// at first. Its rows have a label and a control side by side, or one control across both columns.
class SettingsFold : public QWidget
{
    Q_OBJECT

public:
    SettingsFold(const QString &title, QWidget *parent);

    QToolButton *header() const { return m_header; }
    QGridLayout *rows() const { return m_rows; }

private:
    QToolButton *m_header;
    QGridLayout *m_rows;
};
