#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// A DXF file read back by ezdxf (Debian's python3-ezdxf), a reader that CAD and CAM programs' files go through: what
// it found, as JSON, and what its audit said of the file.
class EzdxfReader
{
public:
    // Debian's python3-ezdxf is for Debian's own Python, whichever python3 comes first on PATH.
    static QString python() { return QStringLiteral("/usr/bin/python3"); }

    static bool installed()
    {
        QProcess probe;
        probe.start(python(), { QStringLiteral("-c"), QStringLiteral("import ezdxf") });
        return probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // The version, the header's units and extents, the audit's errors and fixes, what ezdxf mended as it read (a
    // misplaced tag, say), the bounding box of what is drawn and the model space's entities: each one's type and
    // layer, and a polyline's points, closed flag and width.
    // Empty, with why() saying why, when ezdxf could not read the file.
    QJsonObject read(const QString &path)
    {
        static const QString script = QStringLiteral(R"(
import json, logging, re, sys
import ezdxf
from ezdxf import bbox, recover
mended = []
class Mended(logging.Handler):
    def emit(self, record):
        # A file with only the objects required leaves the others for the reader to make.
        if not re.fullmatch(r'creating \w+ dictionary', record.getMessage()):
            mended.append(record.getMessage())
logging.getLogger('ezdxf').addHandler(Mended())
logging.getLogger('ezdxf').setLevel(logging.INFO)
# Read as a whole, which fails on a file of the wrong structure, then tag by tag, which says what it mends.
ezdxf.readfile(sys.argv[1])
doc, auditor = recover.readfile(sys.argv[1])
entities = []
for e in doc.modelspace():
    entity = {'type': e.dxftype(), 'layer': e.dxf.layer}
    if e.dxftype() == 'LWPOLYLINE':
        entity.update(points=[list(p) for p in e.get_points('xy')], closed=e.closed, width=e.dxf.const_width)
    entities.append(entity)
box = bbox.extents(doc.modelspace())
print(json.dumps({
    'version': doc.dxfversion,
    'insunits': doc.header.get('$INSUNITS'),
    'measurement': doc.header.get('$MEASUREMENT'),
    'extmin': list(doc.header.get('$EXTMIN')),
    'extmax': list(doc.header.get('$EXTMAX')),
    'errors': [e.message for e in auditor.errors],
    'fixes': [f.message for f in auditor.fixes],
    'mended': mended,
    'drawn': [list(box.extmin), list(box.extmax)] if box.has_data else [],
    'entities': entities,
}))
)");
        QProcess reader;
        reader.start(python(), { QStringLiteral("-c"), script, path });
        if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
            m_why = QString::fromUtf8(reader.readAllStandardError());
            return {};
        }
        const QJsonDocument read = QJsonDocument::fromJson(reader.readAllStandardOutput());
        m_why = read.isObject() ? QString() : QStringLiteral("ezdxf's answer was no JSON object");
        return read.object();
    }

    QString why() const { return m_why; }

private:
    QString m_why;
};
