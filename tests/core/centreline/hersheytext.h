#pragma once

// Text in a single-stroke font of Debian's hershey-fonts-data: each glyph a list of pen strokes, the ground truth
// of a centreline trace of the text drawn with a pen of known width.

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <map>
#include <vector>

namespace HersheyText {

using Strokes = std::vector<QPolygonF>;

inline QString fontPath(const QString &name)
{
    return QStringLiteral("/usr/share/hershey-fonts/%1.jhf").arg(name);
}

struct Glyph
{
    int left = 0, right = 0;
    Strokes strokes;
};

// A .jhf file: per glyph a number, a count of coordinate pairs (the first the glyph's left and right), then the
// pairs as letters counted from 'R', " R" lifting the pen; a long glyph goes on on the next lines. The glyphs
// are the printable ASCII characters in order from the space.
inline std::map<char, Glyph> readFont(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::map<char, Glyph> font;
    char character = ' ';
    while (!file.atEnd()) {
        QByteArray record = file.readLine();
        record.chop(record.endsWith('\n') ? 1 : 0);
        if (record.trimmed().isEmpty())
            continue;
        const int pairs = record.mid(5, 3).trimmed().toInt();
        while (record.size() < 8 + 2 * pairs && !file.atEnd()) {
            QByteArray more = file.readLine();
            more.chop(more.endsWith('\n') ? 1 : 0);
            record += more;
        }
        const QByteArray data = record.mid(8);
        Glyph glyph { data[0] - 'R', data[1] - 'R', {} };
        QPolygonF stroke;
        for (int i = 1; i < pairs; ++i) {
            const char x = data[2 * i], y = data[2 * i + 1];
            if (x == ' ' && y == 'R') {
                if (stroke.size() > 1)
                    glyph.strokes.push_back(stroke);
                stroke.clear();
                continue;
            }
            stroke << QPointF(x - 'R', y - 'R');
        }
        if (stroke.size() > 1)
            glyph.strokes.push_back(stroke);
        font[character++] = glyph;
    }
    return font;
}

// The strokes of lines of text, scale pixels to a font unit, from origin (the first line's top left).
inline Strokes layOut(const std::map<char, Glyph> &font, const QStringList &lines, double scale, QPointF origin)
{
    Strokes strokes;
    constexpr double LineHeight = 36, Ascent = 16;
    for (int row = 0; row < lines.size(); ++row) {
        double x = origin.x();
        const double baseline = origin.y() + (row * LineHeight + Ascent) * scale;
        for (const QChar c : lines[row]) {
            const auto found = font.find(char(c.toLatin1()));
            if (found == font.end())
                continue;
            const Glyph &glyph = found->second;
            x -= glyph.left * scale;
            for (const QPolygonF &stroke : glyph.strokes) {
                QPolygonF placed;
                for (const QPointF &p : stroke)
                    placed << QPointF(x + p.x() * scale, baseline + p.y() * scale);
                strokes.push_back(placed);
            }
            x += glyph.right * scale;
        }
    }
    return strokes;
}

// The strokes drawn in black on white with a round pen of width pixels, smoothed at the edges.
inline QImage draw(const Strokes &strokes, QSize size, double width)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &stroke : strokes)
        painter.drawPolyline(stroke);
    return image;
}

} // namespace HersheyText
