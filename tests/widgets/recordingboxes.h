#pragma once

#include "messageboxes.h"

#include <QList>
#include <QStringList>

// Stands in for the program's modal boxes while it lives: records what they would show, answers the error report
// with a chosen button and the colour dialog with the colours given, one a time, then as if cancelled.
class RecordingBoxes : public MessageBoxes
{
public:
    RecordingBoxes() { MessageBoxes::replace(this); }
    ~RecordingBoxes() override { MessageBoxes::replace(nullptr); }
    RecordingBoxes(const RecordingBoxes &) = delete;
    RecordingBoxes &operator=(const RecordingBoxes &) = delete;

    void showMessage(const QString &text) override { messages << text; }
    void showWarning(const QString &text) override { warnings << text; }

    ErrorChoice showErrorReport(const QString &title, const QString &text) override
    {
        errorTitles << title;
        errorTexts << text;
        return answer;
    }

    std::optional<QColor> pickColour(const QString &title, const QColor &) override
    {
        colourTitles << title;
        return colourAnswers.isEmpty() ? std::nullopt : std::optional(colourAnswers.takeFirst());
    }

    QStringList messages;
    QStringList warnings;
    QStringList errorTitles;
    QStringList errorTexts;
    ErrorChoice answer = ErrorChoice::Ignore;
    QStringList colourTitles;
    QList<QColor> colourAnswers;
};
