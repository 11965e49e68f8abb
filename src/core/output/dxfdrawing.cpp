#include "dxfdrawing.h"

namespace Morvide {

namespace {

constexpr int InsertionUnitsMillimetres = 4;
constexpr int MeasurementMetric = 1;
constexpr int LengthUnitsDecimal = 2;
constexpr int ColourWhite = 7; // drawn black on a white background
constexpr int PolylineClosed = 1;

// The group code of a point's x: its y is 10 more, its z 20.
constexpr int PointX = 10;

// The tags of a DXF file: group codes right-aligned in three columns, as AutoCAD writes them, each line ending in a
// line feed. Handles are given out in order.
class Tags
{
public:
    void tag(int code, const QByteArray &value)
    {
        m_text += QByteArray::number(code).rightJustified(3, ' ') + '\n' + value + '\n';
    }

    void integer(int code, int value) { tag(code, QByteArray::number(value)); }

    // Fixed to a ten-thousandth of a millimetre, with no trailing zeros but the one after the point.
    void real(int code, double value)
    {
        QByteArray text = QByteArray::number(value, 'f', 4);
        while (text.endsWith('0') && !text.endsWith(".0"))
            text.chop(1);
        tag(code, text == "-0.0" ? QByteArray("0.0") : text);
    }

    void point(int code, QPointF p)
    {
        real(code, p.x());
        real(code + 10, p.y());
    }

    void point3(int code, QPointF p)
    {
        point(code, p);
        real(code + 20, 0);
    }

    QByteArray newHandle() { return QByteArray::number(++m_lastHandle, 16).toUpper(); }
    QByteArray nextHandle() const { return QByteArray::number(m_lastHandle + 1, 16).toUpper(); }

    void beginSection(const QByteArray &name)
    {
        tag(0, "SECTION");
        tag(2, name);
    }
    void endSection() { tag(0, "ENDSEC"); }

    const QByteArray &text() const { return m_text; }

private:
    QByteArray m_text;
    int m_lastHandle = 0;
};

// Begins a table of count records: its handle, which the records name as their owner.
QByteArray beginTable(Tags &tags, const QByteArray &name, int count)
{
    const QByteArray handle = tags.newHandle();
    tags.tag(0, "TABLE");
    tags.tag(2, name);
    tags.tag(5, handle);
    tags.tag(330, "0");
    tags.tag(100, "AcDbSymbolTable");
    tags.integer(70, count);
    return handle;
}

// Begins a table's record; its own fields follow. Dimension styles give their handle with code 105.
QByteArray beginRecord(Tags &tags, const QByteArray &type, const QByteArray &table, const QByteArray &subclass,
    const QByteArray &name, int handleCode = 5)
{
    const QByteArray handle = tags.newHandle();
    tags.tag(0, type);
    tags.tag(handleCode, handle);
    tags.tag(330, table);
    tags.tag(100, "AcDbSymbolTableRecord");
    tags.tag(100, subclass);
    tags.tag(2, name);
    tags.integer(70, 0);
    return handle;
}

void endTable(Tags &tags)
{
    tags.tag(0, "ENDTAB");
}

// The active viewport shows the whole drawing.
void viewports(Tags &tags, QSizeF size)
{
    const QByteArray table = beginTable(tags, "VPORT", 1);
    beginRecord(tags, "VPORT", table, "AcDbViewportTableRecord", "*Active");
    tags.point(10, { 0, 0 });
    tags.point(11, { 1, 1 });
    tags.point(12, { size.width() / 2, size.height() / 2 });
    tags.point(13, { 0, 0 });
    tags.point(14, { 1, 1 });
    tags.point(15, { 10, 10 });
    tags.point(16, { 0, 0 }); // the view looks down the z axis
    tags.real(36, 1);
    tags.point3(17, { 0, 0 });
    constexpr double Margin = 1.1;
    tags.real(40, size.height() * Margin);
    tags.real(41, size.width() / size.height());
    tags.real(42, 50);
    tags.real(43, 0);
    tags.real(44, 0);
    tags.real(50, 0);
    tags.real(51, 0);
    endTable(tags);
}

void lineTypes(Tags &tags)
{
    const QByteArray table = beginTable(tags, "LTYPE", 3);
    for (const QByteArray name : { "ByBlock", "ByLayer", "Continuous" }) {
        beginRecord(tags, "LTYPE", table, "AcDbLinetypeTableRecord", name);
        tags.tag(3, name == "Continuous" ? "Solid line" : "");
        tags.integer(72, 'A');
        tags.integer(73, 0);
        tags.real(40, 0);
    }
    endTable(tags);
}

// Layer 0, which every DXF file has, then the drawing's own.
void layers(Tags &tags, const std::vector<QByteArray> &layers)
{
    const QByteArray table = beginTable(tags, "LAYER", int(layers.size()) + 1);
    const auto layer = [&](const QByteArray &name) {
        beginRecord(tags, "LAYER", table, "AcDbLayerTableRecord", name);
        tags.integer(62, ColourWhite);
        tags.tag(6, "Continuous");
    };
    layer("0");
    for (const QByteArray &name : layers)
        layer(name);
    endTable(tags);
}

void textStyles(Tags &tags)
{
    const QByteArray table = beginTable(tags, "STYLE", 1);
    beginRecord(tags, "STYLE", table, "AcDbTextStyleTableRecord", "Standard");
    tags.real(40, 0);
    tags.real(41, 1);
    tags.real(50, 0);
    tags.integer(71, 0);
    tags.real(42, 2.5);
    tags.tag(3, "txt");
    tags.tag(4, "");
    endTable(tags);
}

void emptyTable(Tags &tags, const QByteArray &name)
{
    beginTable(tags, name, 0);
    endTable(tags);
}

void applications(Tags &tags)
{
    const QByteArray table = beginTable(tags, "APPID", 1);
    beginRecord(tags, "APPID", table, "AcDbRegAppTableRecord", "ACAD");
    endTable(tags);
}

void dimensionStyles(Tags &tags)
{
    const QByteArray table = beginTable(tags, "DIMSTYLE", 1);
    tags.tag(100, "AcDbDimStyleTable");
    tags.integer(71, 0);
    constexpr int DimensionStyleHandle = 105;
    beginRecord(tags, "DIMSTYLE", table, "AcDbDimStyleTableRecord", "Standard", DimensionStyleHandle);
    endTable(tags);
}

// The model space's and the paper space's records, in that order.
std::pair<QByteArray, QByteArray> blockRecords(Tags &tags)
{
    const QByteArray table = beginTable(tags, "BLOCK_RECORD", 2);
    const QByteArray model = beginRecord(tags, "BLOCK_RECORD", table, "AcDbBlockTableRecord", "*Model_Space");
    const QByteArray paper = beginRecord(tags, "BLOCK_RECORD", table, "AcDbBlockTableRecord", "*Paper_Space");
    endTable(tags);
    return { model, paper };
}

// The start of a block's BLOCK or ENDBLK entity, on layer 0 of the model or the paper space.
void blockEntity(Tags &tags, const QByteArray &type, const QByteArray &record, bool paperSpace)
{
    tags.tag(0, type);
    tags.tag(5, tags.newHandle());
    tags.tag(330, record);
    tags.tag(100, "AcDbEntity");
    if (paperSpace)
        tags.integer(67, 1);
    tags.tag(8, "0");
}

// An empty block: the model space's entities are in the ENTITIES section, and the paper space has none.
void block(Tags &tags, const QByteArray &record, const QByteArray &name, bool paperSpace)
{
    blockEntity(tags, "BLOCK", record, paperSpace);
    tags.tag(100, "AcDbBlockBegin");
    tags.tag(2, name);
    tags.integer(70, 0);
    tags.point3(PointX, { 0, 0 });
    tags.tag(3, name);
    tags.tag(1, "");
    blockEntity(tags, "ENDBLK", record, paperSpace);
    tags.tag(100, "AcDbBlockEnd");
}

// The root dictionary, with the groups' dictionary that AutoCAD requires.
void objects(Tags &tags)
{
    const QByteArray root = tags.newHandle(), groups = tags.newHandle();
    tags.tag(0, "DICTIONARY");
    tags.tag(5, root);
    tags.tag(330, "0");
    tags.tag(100, "AcDbDictionary");
    tags.integer(281, 1);
    tags.tag(3, "ACAD_GROUP");
    tags.tag(350, groups);
    tags.tag(0, "DICTIONARY");
    tags.tag(5, groups);
    tags.tag(330, root);
    tags.tag(100, "AcDbDictionary");
    tags.integer(281, 1);
}

// The units, the extents and the next free handle.
QByteArray header(QSizeF size, const QByteArray &nextHandle)
{
    Tags header;
    header.beginSection("HEADER");
    header.tag(9, "$ACADVER");
    header.tag(1, "AC1015");
    header.tag(9, "$DWGCODEPAGE");
    header.tag(3, "ANSI_1252");
    header.tag(9, "$HANDSEED");
    header.tag(5, nextHandle);
    header.tag(9, "$INSUNITS");
    header.integer(70, InsertionUnitsMillimetres);
    header.tag(9, "$MEASUREMENT");
    header.integer(70, MeasurementMetric);
    header.tag(9, "$LUNITS");
    header.integer(70, LengthUnitsDecimal);
    header.tag(9, "$EXTMIN");
    header.point3(PointX, { 0, 0 });
    header.tag(9, "$EXTMAX");
    header.point3(PointX, { size.width(), size.height() });
    header.tag(9, "$LIMMIN");
    header.point(PointX, { 0, 0 });
    header.tag(9, "$LIMMAX");
    header.point(PointX, { size.width(), size.height() });
    header.endSection();
    return header.text();
}

// The empty CLASSES, the TABLES and the BLOCKS: the model space's block record, which owns the entities.
QByteArray tablesAndBlocks(Tags &tags, QSizeF size, const std::vector<QByteArray> &layerNames)
{
    tags.beginSection("CLASSES");
    tags.endSection();
    tags.beginSection("TABLES");
    viewports(tags, size);
    lineTypes(tags);
    layers(tags, layerNames);
    textStyles(tags);
    emptyTable(tags, "VIEW");
    emptyTable(tags, "UCS");
    applications(tags);
    dimensionStyles(tags);
    const auto [modelSpace, paperSpace] = blockRecords(tags);
    tags.endSection();
    tags.beginSection("BLOCKS");
    block(tags, modelSpace, "*Model_Space", false);
    block(tags, paperSpace, "*Paper_Space", true);
    tags.endSection();
    return modelSpace;
}

void lightweightPolyline(Tags &tags, const QByteArray &owner, const QByteArray &layer,
    const std::vector<QPointF> &points, bool closed, double width)
{
    tags.tag(0, "LWPOLYLINE");
    tags.tag(5, tags.newHandle());
    tags.tag(330, owner);
    tags.tag(100, "AcDbEntity");
    tags.tag(8, layer);
    tags.tag(100, "AcDbPolyline");
    tags.integer(90, int(points.size()));
    tags.integer(70, closed ? PolylineClosed : 0);
    tags.real(43, width);
    for (const QPointF &point : points)
        tags.point(PointX, point);
}

} // namespace

DxfDrawing::DxfDrawing(QSizeF size, std::vector<QByteArray> layers)
    : m_size(size)
    , m_layers(std::move(layers))
{ }

void DxfDrawing::addPolyline(size_t layer, std::vector<QPointF> points, bool closed, double width)
{
    m_polylines.push_back({ layer, std::move(points), closed, width });
}

QByteArray DxfDrawing::text() const
{
    Tags body;
    const QByteArray modelSpace = tablesAndBlocks(body, m_size, m_layers);
    body.beginSection("ENTITIES");
    for (const Polyline &polyline : m_polylines)
        lightweightPolyline(
            body, modelSpace, m_layers.at(polyline.layer), polyline.points, polyline.closed, polyline.width);
    body.endSection();
    body.beginSection("OBJECTS");
    objects(body);
    body.endSection();
    // The header comes first but is written last, once every handle is given out.
    return header(m_size, body.nextHandle()) + body.text() + "  0\nEOF\n";
}

} // namespace Morvide
