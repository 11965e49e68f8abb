#pragma once

#include "drawingformats.h"

#include <QFileDialog>
#include <QStringList>

// Save as's dialog. It offers the picture's own name in the picture's folder, with the extension of the type chosen,
// among the formats the drawing can be saved as; the extension follows the type when another is chosen. Replacing a
// file is asked about (Qt's own question) unless this program wrote that file for the picture open now.
class SaveAsDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit SaveAsDialog(QWidget *parent);

    // Shows the dialog for drawing, traced from sourceFileName (empty for a pasted picture, which is offered as
    // "drawing" in the folder used last): the name chosen, or an empty string when cancelled.
    QString chooseName(const QString &sourceFileName, const Morvide::TraceResult &drawing);
    // fileName now holds the drawing of the picture open: saving over it again asks nothing.
    void rememberWritten(const QString &fileName);
    // Another picture is open: the files written before hold another picture's drawing.
    void forgetWritten();

protected:
    void accept() override;

private:
    void followSelectedFilter(const QString &filter);
    QString selectedExtension() const;

    QList<Morvide::DrawingFormat> shownFormats;
    QStringList writtenFiles; // as resolvedPath() gives them
};
