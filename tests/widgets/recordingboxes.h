#pragma once

#include "messageboxes.h"

#include <QStringList>

// Stands in for the program's modal boxes while it lives: records what they would show and answers the
// error report with a chosen button.
class RecordingBoxes : public MessageBoxes
{
public:
    RecordingBoxes() { MessageBoxes::replace(this); }
    ~RecordingBoxes() override { MessageBoxes::replace(nullptr); }
    RecordingBoxes(const RecordingBoxes &) = delete;
    RecordingBoxes &operator=(const RecordingBoxes &) = delete;

    void showMessage(const QString &text) override { messages << text; }

    ErrorChoice showErrorReport(const QString &title, const QString &text) override
    {
        errorTitles << title;
        errorTexts << text;
        return answer;
    }

    QStringList messages;
    QStringList errorTitles;
    QStringList errorTexts;
    ErrorChoice answer = ErrorChoice::Ignore;
};
